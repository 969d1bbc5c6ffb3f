#include "gui/viewing/graphs/TimedDataQuery.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfPacket.h"
#include "gui/viewing/graphs/ChannelTimeOffset.h"

namespace Application_Velmar {

using namespace Persistance_Kvf;

namespace {
bool SameTime(const CDateTimeSpan& a, const CDateTimeSpan& b) {
    return a.IsValid() && b.IsValid() && a.GetTicks() == b.GetTicks();
}
} // namespace

CVlmTimedDataQuery::CVlmTimedDataQuery(CKvfFileCache* cache, CVlmDataFile* dataFile, std::uint16_t channelId,
                                       IKvfReaderSource* source)
    : CVlmDataQuery(cache, dataFile, channelId, source),
      m_timeOffset(Metier_Velmar_Graphics::ChannelTimeOffset(dataFile, channelId)) {}

void CVlmTimedDataQuery::RequestAbort() { m_cancel.store(true, std::memory_order_release); }

bool CVlmTimedDataQuery::CancelRequested() {
    return m_cancel.load(std::memory_order_relaxed) && m_cancel.exchange(false, std::memory_order_acquire);
}

CDateTimeSpan CVlmTimedDataQuery::ToFileTime(const CDateTimeSpan& projectTime) const {
    return projectTime - m_timeOffset;
}

bool CVlmTimedDataQuery::ReadDated(CKvfChannel& channel, CKvfPacket& packet, S_kvfPacketHead& head,
                                   CDateTimeSpan& date) {
    return channel.ReadNext(packet, &head) && packet.GetDateValue(0, date);
}

bool CVlmTimedDataQuery::ReadEnds(CKvfChannel& channel, CKvfPacket& buffer, STimedPacket& first, STimedPacket& last) {
    S_kvfPacketHead head;
    if (!RewindChannel(channel) || !ReadDated(channel, buffer, head, first.time))
        return false;
    first.index = head.index;
    if (!SeekLastPacket(channel) || !ReadDated(channel, buffer, head, last.time))
        return false;
    last.index = head.index;
    return true;
}

CVlmTimedDataQuery::E_search CVlmTimedDataQuery::Bisect(CKvfChannel& channel, CKvfPacket& buffer,
                                                        const CDateTimeSpan& time, bool storePairs, bool stopAtTime,
                                                        STimedPacket& low, STimedPacket& high) {
    const STimeLookup known = LookupTimeIndex(channel, time);
    if (known.exact) {
        low = high = STimedPacket{known.exactIndex, time};
        return E_search::found;
    }
    if (known.lowerTime.IsValid())
        low = STimedPacket{known.lowerIndex, known.lowerTime};
    if (known.upperTime.IsValid())
        high = STimedPacket{known.upperIndex, known.upperTime};
    for (;;) {
        if (CancelRequested())
            return E_search::aborted;
        // 64-bit arithmetic: the middle of two 32-bit indexes never wraps.
        const std::uint64_t lowIndex = low.index;
        const std::uint64_t highIndex = high.index;
        if (highIndex <= lowIndex + 1)
            break;
        if (stopAtTime && (SameTime(low.time, time) || SameTime(high.time, time)))
            break;
        const auto middle = static_cast<std::uint32_t>((lowIndex + highIndex) >> 1);
        S_kvfPacketHead head;
        CDateTimeSpan date;
        if (!channel.SeekToIndex(middle) || !ReadDated(channel, buffer, head, date))
            return E_search::failed;
        if (storePairs)
            StoreTimeIndex(head.index, date);
        if (head.index <= lowIndex || head.index >= highIndex)
            return E_search::failed;
        if (date.IsValid() && time.IsValid() && date <= time)
            low = STimedPacket{head.index, date};
        else
            high = STimedPacket{head.index, date};
    }
    return E_search::found;
}

} // namespace Application_Velmar
