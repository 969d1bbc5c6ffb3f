/*
 * Scans a data file's packets on a worker thread, reporting each channel the first time it is seen
 * and recording the dates of the first and last packet. Start copies the data file's path and
 * marks the span as scanning. Run calls Scan, then, under m_spanLock, stores the dates and marks
 * the span known only if the walk reached the end of the data having seen a date. Scan resumes at
 * the position kept in m_resume after the last whole packet, so a later run continues where an
 * earlier one stopped. GetPacketSpan reads the state and dates under the same lock for other
 * threads.
 */
#include "gui/viewing/DataFileAnalyzerThread.h"

#include "common/kvf/ByteOrder.h"
#include "common/kvf/KvfFile.h"
#include "model/files/DataFile.h"

#include <vector>

namespace Application_Velmar {

using namespace Persistance_Kvf;
using Outils_Application::PacketSpan;

CVlmDataFileAnalyzerThread::CVlmDataFileAnalyzerThread(CVlmDataFile* dataFile,
                                                       std::shared_ptr<CDataFileNoticePoster> notices,
                                                       DocumentGeneration generation, IKvfReaderSource* source)
    : m_dataFile(dataFile), m_notices(std::move(notices)), m_generation(generation), m_source(source),
      m_path(dataFile != nullptr ? dataFile->m_path : std::string()) {}

CVlmDataFileAnalyzerThread::~CVlmDataFileAnalyzerThread() { Terminate(); }

bool CVlmDataFileAnalyzerThread::Start() {
    if (IsRunning())
        return false;
    // The path is copied here so the worker never reads it from the data file while it runs.
    m_path = m_dataFile != nullptr ? m_dataFile->m_path : std::string();
    m_stop.store(false);
    // Set before the run begins, so that its end is never overwritten.
    PacketSpan::State before;
    {
        std::lock_guard lock(m_spanLock);
        before = m_spanState;
        m_spanState = PacketSpan::State::Scanning;
    }
    if (CThread::Start())
        return true;
    std::lock_guard lock(m_spanLock);
    // When the thread fails to start, the earlier state comes back so the span isn't left
    // scanning.
    m_spanState = before;
    return false;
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
    // A channel is posted only the first time m_reported sees it; its later packets pass without a
    // notice.
    if (!m_reported.test(head.channelId)) {
        m_reported.set(head.channelId);
        if (m_notices)
            m_notices->PostChannelFound(m_generation, m_dataFile, head.channelId);
    }
    return true;
}

PacketSpan CVlmDataFileAnalyzerThread::GetPacketSpan() const {
    std::lock_guard lock(m_spanLock);
    PacketSpan span;
    span.state = m_spanState;
    if (span.state == PacketSpan::State::Known) {
        span.first = Outils_Temps::CDateTimeSpan(m_dates.first);
        span.last = Outils_Temps::CDateTimeSpan(m_dates.last);
    }
    return span;
}

int CVlmDataFileAnalyzerThread::Run() {
    SDates dates;
    {
        std::lock_guard lock(m_spanLock);
        // The scan starts from the dates of earlier runs, so a resumed walk keeps the first date
        // and moves the last one.
        dates = m_dates;
    }
    const E_scanEnd end = Scan(dates);
    {
        std::lock_guard lock(m_spanLock);
        m_dates = dates;
        // Damage may hide later packets: the span is only known from a walk to the end.
        m_spanState = end == E_scanEnd::EndOfData && dates.dated ? PacketSpan::State::Known
                                                                 : PacketSpan::State::Unknown;
    }
    // A stopped scan posts nothing; damage and end of data both post the analyzer's end.
    if (end != E_scanEnd::Stopped && m_notices)
        m_notices->PostAnalyzerEnded(m_generation, m_dataFile);
    return 0;
}

CVlmDataFileAnalyzerThread::E_scanEnd CVlmDataFileAnalyzerThread::Scan(SDates& dates) {
    std::unique_ptr<CKvfFile> file = OpenFile(m_path);
    if (!file)
        return E_scanEnd::Damage;
    // Zero means no resume point. If the file also gives no first packet position, it counts as
    // damaged.
    std::int64_t position = m_resume.load();
    if (position == 0)
        position = file->GetFirstPacketPosition();
    if (position == 0)
        return E_scanEnd::Damage;
    std::int64_t end = file->GetEndPosition();
    std::vector<std::uint8_t> payload;
    while (!m_stop.load(std::memory_order_relaxed)) {
        S_kvfPacketHead head;
        // An unreadable head is the end of the data when fewer than S_kvfPacketHead::kSize bytes
        // remain after position, and damage otherwise.
        if (!file->ReadHeadAt(position, head))
            return file->GetEndPosition() - position < static_cast<std::int64_t>(S_kvfPacketHead::kSize)
                       ? E_scanEnd::EndOfData
                       : E_scanEnd::Damage;
        if (!head.HasMark() || head.totalLength < kPacketOverhead)
            return E_scanEnd::Damage;
        // A payload beyond the end of the file is a packet still being written (or damage):
        // nothing is allocated for it. A packet cut after its payload is still reported.
        const std::int64_t headAndPayload = head.totalLength - S_kvfPacketTrail::kSize;
        // The cached end is re-read only when a packet seems to overrun it, since the file may
        // still be growing.
        if (headAndPayload > end - position) {
            end = file->GetEndPosition();
            if (headAndPayload > end - position)
                return E_scanEnd::EndOfData;
        }
        // The payload is totalLength less kPacketOverhead; the buffer only grows, so it is reused
        // across packets.
        const std::size_t size = head.totalLength - kPacketOverhead;
        if (payload.size() < size)
            payload.resize(size);
        if (!file->ReadExactAt(position + static_cast<std::int64_t>(S_kvfPacketHead::kSize), payload.data(), size))
            return E_scanEnd::Damage;
        if (!OnPacket(*file, head, payload.data(), size))
            return E_scanEnd::Damage;
        // The next packet begins totalLength bytes after this one, and the trail fills the last
        // S_kvfPacketTrail::kSize bytes before it.
        const std::int64_t next = position + head.totalLength;
        S_kvfPacketTrail trail;
        if (!file->ReadTrailAt(next - S_kvfPacketTrail::kSize, trail))
            return next > file->GetEndPosition() ? E_scanEnd::EndOfData : E_scanEnd::Damage;
        // The trail must repeat the head's channel and length, or the packet is treated as damage.
        if (!trail.HasMark() || trail.totalLength < kPacketOverhead || trail.channelId != head.channelId ||
            trail.totalLength != head.totalLength)
            return E_scanEnd::Damage;
        // Every packet begins with its date.
        if (size >= sizeof(std::int64_t)) {
            // The date is the payload's first eight bytes, little-endian. Only the first dated
            // packet sets first, while every dated packet sets last; shorter payloads leave both
            // unchanged.
            const std::int64_t date = LittleEndian::GetI64(payload.data());
            if (!dates.dated)
                dates.first = date;
            dates.dated = true;
            dates.last = date;
        }
        position = next;
        // The position is saved only after the trail checked out, so a later run resumes on a
        // packet boundary.
        m_resume.store(position, std::memory_order_relaxed);
    }
    return E_scanEnd::Stopped;
}

} // namespace Application_Velmar
