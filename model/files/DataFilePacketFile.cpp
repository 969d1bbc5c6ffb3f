#include "model/files/DataFile.h"

#include "common/kvf/ByteOrder.h"
#include "common/kvf/KvfTail.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "model/parameters/SimulationParameters.h"

namespace Metier_Velmar {

namespace {
template <class File>
std::unique_ptr<Persistance_Kvf::CKvfFile> OpenAs(const std::string& path, Persistance_Kvf::IKvfReaderSource& source) {
    auto reader = source.Open(path);
    if (!reader)
        return nullptr;
    auto file = std::make_unique<File>();
    if (!file->Open(std::move(reader)))
        return nullptr;
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    if (!file->ReadHeader(header, unsupported))
        return nullptr;
    return file;
}
} // namespace

bool CVlmDataFile::IsOutputDataFile() const {
    return m_owner != nullptr && m_owner->m_outputDataFile.get() == this;
}

std::unique_ptr<Persistance_Kvf::CKvfFile> CVlmDataFile::OpenPacketFile(Persistance_Kvf::IKvfReaderSource* source) const {
    return OpenPacketFile(m_path, IsOutputDataFile(), source);
}

std::unique_ptr<Persistance_Kvf::CKvfFile> CVlmDataFile::OpenPacketFile(const std::string& path, bool output,
                                                                        Persistance_Kvf::IKvfReaderSource* source) {
    Persistance_Kvf::IKvfReaderSource& from =
        source != nullptr ? *source : Persistance_Kvf::CKvfFileReaderSource::Instance();
    if (output)
        return OpenAs<Persistance_Kvf_Velout::CKvfVeloutFileV2>(path, from);
    return OpenAs<Persistance_Kvf_Velin::CKvfVelinFileV3>(path, from);
}

bool CVlmDataFile::ReadPacketDates(CDateTimeSpan& first, CDateTimeSpan& last,
                                   Persistance_Kvf::IKvfReaderSource* source) const {
    using namespace Persistance_Kvf;
    const auto file = OpenPacketFile(source);
    SKvfTail tail;
    if (!file || !InspectTail(*file, tail) || !tail.hasPacket)
        return false;
    // Every packet begins with its date.
    file->SetPointer(file->GetFirstPacketPosition());
    S_kvfPacketHead head;
    std::uint8_t date[8];
    if (!file->ScanToNextPacket(head) || head.totalLength < kPacketOverhead + sizeof date ||
        !file->ReadExactAt(file->GetPointer() + S_kvfPacketHead::kSize, date, sizeof date))
        return false;
    first = CDateTimeSpan(LittleEndian::GetI64(date));
    last = CDateTimeSpan(tail.lastDate);
    return true;
}

} // namespace Metier_Velmar
