/*
 * Finds, on the loader thread, the packet of one channel nearest a project instant, then tells the
 * view, which takes it with TakePacket. Execute opens the packet file, looks up the channel by id
 * and calls FindNearestPacket. That method reads the first and last packet times, answers directly
 * when the instant equals either end, and otherwise bisects to bracket the instant and keeps the
 * nearer bound. m_packet holds the result until it is taken.
 */
#include "gui/viewing/values/ViewValueDataQuery.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfFile.h"
#include "common/kvf/KvfPacket.h"

namespace Application_Velmar {

using namespace Persistance_Kvf;

CVlmViewValueDataQuery::CVlmViewValueDataQuery(IVlmViewValueQueryClient* view, CKvfFileCache* cache,
                                               const CDateTimeSpan& instant, CVlmDataFile* dataFile,
                                               std::uint16_t channelId, IKvfReaderSource* source)
    : CVlmTimedDataQuery(cache, dataFile, channelId, source), m_view(view), m_instant(instant) {}

CVlmViewValueDataQuery::~CVlmViewValueDataQuery() = default;

bool CVlmViewValueDataQuery::Execute(bool& aborted) {
    aborted = false;
    // Reset first, so a failed or out-of-range run never hands back a packet from an earlier run.
    m_packet.reset();
    std::unique_ptr<CKvfFile> file = OpenPacketFile();
    if (!file)
        return false;
    CKvfChannel* channel = file->GetChannelById(m_channelId);
    return channel != nullptr && FindNearestPacket(*channel, aborted);
}

void CVlmViewValueDataQuery::OnCompleted(bool) {
    if (m_view != nullptr)
        m_view->OnValueQueryCompleted(this);
}

void CVlmViewValueDataQuery::OnAborted() {
    if (m_view != nullptr)
        m_view->OnValueQueryAborted(this);
}

std::unique_ptr<CKvfPacket> CVlmViewValueDataQuery::TakePacket() { return std::move(m_packet); }

bool CVlmViewValueDataQuery::FindNearestPacket(CKvfChannel& channel, bool& aborted) {
    // The project instant converted to file time; it may come out invalid, which is checked below.
    const CDateTimeSpan t = ToFileTime(m_instant);
    std::unique_ptr<CKvfPacket> packet(channel.CreatePacket());
    if (!packet)
        return false;
    STimedPacket first, last;
    if (!ReadEnds(channel, *packet, first, last))
        return false;
    S_kvfPacketHead head;
    CDateTimeSpan date;
    if (!t.IsValid())
        return true; // an instant beyond what file times can hold: no value
    // When an end time is invalid, the range check and the exact-end shortcuts are skipped and
    // bisection starts from the raw ends.
    if (first.time.IsValid() && last.time.IsValid()) {
        if (last.time < t || t < first.time)
            return true; // outside the data: no value
        if (SameTime(t, first.time)) {
            if (!RewindChannel(channel) || !ReadDated(channel, *packet, head, date))
                return false;
            m_packet = std::move(packet);
            return true;
        }
        if (SameTime(t, last.time)) {
            if (!SeekLastPacket(channel) || !ReadDated(channel, *packet, head, date))
                return false;
            m_packet = std::move(packet);
            return true;
        }
    }
    STimedPacket low = first;
    STimedPacket high = last;
    if (!Bisect(channel, *packet, t, false, true, low, high, aborted))
        return false;
    // The nearer bound; ties go to the earlier packet.
    bool takeLow = SameTime(low.time, t);
    if (!takeLow && !SameTime(high.time, t))
        takeLow = t - low.time <= high.time - t;
    // The chosen index is read again, so the packet kept is the chosen one, whatever Bisect last
    // read into it.
    if (!channel.SeekToIndex(takeLow ? low.index : high.index) || !ReadDated(channel, *packet, head, date))
        return false;
    m_packet = std::move(packet);
    return true;
}

} // namespace Application_Velmar
