#include "gui/viewing/DataFileAnalyzerThread.h"

#include "common/kvf/KvfFile.h"
#include "model/files/DataFile.h"

#include <vector>

namespace Application_Velmar {

using namespace Persistance_Kvf;

CVlmDataFileAnalyzerThread::CVlmDataFileAnalyzerThread(CVlmDataFile* dataFile,
                                                       std::shared_ptr<CDataFileNoticePoster> notices,
                                                       DocumentGeneration generation, IKvfReaderSource* source)
    : m_dataFile(dataFile), m_notices(std::move(notices)), m_generation(generation), m_source(source),
      m_path(dataFile != nullptr ? dataFile->m_path : std::string()) {}

CVlmDataFileAnalyzerThread::~CVlmDataFileAnalyzerThread() { Terminate(); }

bool CVlmDataFileAnalyzerThread::Start() {
    if (IsRunning())
        return false;
    m_path = m_dataFile != nullptr ? m_dataFile->m_path : std::string();
    m_stop.store(false);
    return CThread::Start();
}

bool CVlmDataFileAnalyzerThread::Stop() {
    m_stop.store(true);
    platform::YieldThread();
    return CThread::Stop();
}

std::unique_ptr<CKvfFile> CVlmDataFileAnalyzerThread::OpenFile(const std::string& path) {
    IKvfReaderSource& source = m_source != nullptr ? *m_source : CKvfFileReaderSource::Instance();
    auto reader = source.Open(path);
    if (!reader)
        return nullptr;
    auto file = std::make_unique<CKvfFile>();
    if (!file->Open(std::move(reader)))
        return nullptr;
    return file;
}

bool CVlmDataFileAnalyzerThread::OnPacket(CKvfFile&, const S_kvfPacketHead& head, const std::uint8_t*, std::size_t) {
    if (!m_reported.test(head.channelId)) {
        m_reported.set(head.channelId);
        if (m_notices)
            m_notices->PostChannelFound(m_generation, m_dataFile, head.channelId);
    }
    return true;
}

int CVlmDataFileAnalyzerThread::Run() {
    std::unique_ptr<CKvfFile> file = OpenFile(m_path);
    if (!file)
        return 0;
    std::int64_t position = m_resume.load();
    if (position == 0)
        position = file->GetFirstPacketPosition();
    if (position == 0)
        return 0;
    std::int64_t end = file->GetEndPosition();
    std::vector<std::uint8_t> payload;
    while (!m_stop.load(std::memory_order_relaxed)) {
        S_kvfPacketHead head;
        if (!file->ReadHeadAt(position, head) || !head.HasMark() || head.totalLength < kPacketOverhead)
            break;
        // A payload beyond the end of the file is a packet still being written (or damage):
        // nothing is allocated for it. A packet cut after its payload is still reported.
        const std::int64_t headAndPayload = head.totalLength - S_kvfPacketTrail::kSize;
        if (headAndPayload > end - position) {
            end = file->GetEndPosition();
            if (headAndPayload > end - position)
                break;
        }
        const std::size_t size = head.totalLength - kPacketOverhead;
        if (payload.size() < size)
            payload.resize(size);
        if (!file->ReadExactAt(position + static_cast<std::int64_t>(S_kvfPacketHead::kSize), payload.data(), size))
            break;
        if (!OnPacket(*file, head, payload.data(), size))
            break;
        S_kvfPacketTrail trail;
        if (!file->ReadTrailAt(position + head.totalLength - S_kvfPacketTrail::kSize, trail) || !trail.HasMark() ||
            trail.totalLength < kPacketOverhead || trail.channelId != head.channelId ||
            trail.totalLength != head.totalLength)
            break;
        position += head.totalLength;
        m_resume.store(position, std::memory_order_relaxed);
    }
    return 0;
}

} // namespace Application_Velmar
