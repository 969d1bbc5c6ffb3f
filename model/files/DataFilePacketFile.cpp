/*
 * Opens the packet file behind a data file. The output data file of its parameters opens as a
 * Velout version 2 file and any other as a Velin version 3 file, with bytes read through the
 * caller's source or through the file-system source. The member overload only reads the path and
 * kind from the model, so the static overload can run from a thread that must not touch it.
 */
#include "model/files/DataFile.h"

#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "model/parameters/SimulationParameters.h"

namespace Metier_Velmar {

namespace {
// Returns null when the source cannot open the path, the file will not take the reader, or the
// header cannot be read. The header and the unsupported flag serve only as that check and are then
// dropped.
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
    // An identity test: true only when this very object is the one its owner holds as the output
    // data file. A file without an owner is never the output.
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

} // namespace Metier_Velmar
