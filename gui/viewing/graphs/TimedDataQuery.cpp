/*
 * Implements the time search of the timed query. It has a cancel flag set from any thread and
 * consumed by the loader, the conversion to file time, and the read of the channel's end packets.
 * Bisect then searches between those ends, starting from the cache's known bounds, and can feed
 * every packet it reads back into the cache.
 */
#include "gui/viewing/graphs/TimedDataQuery.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfPacket.h"
#include "gui/viewing/graphs/ChannelTimeOffset.h"

namespace Application_Velmar {

using namespace Persistance_Kvf;

CVlmTimedDataQuery::CVlmTimedDataQuery(CKvfFileCache* cache, CVlmDataFile* dataFile, std::uint16_t channelId,
                                       IKvfReaderSource* source)
    : CVlmDataQuery(cache, dataFile, channelId, source),
      m_timeOffset(Metier_Velmar_Graphics::ChannelTimeOffset(dataFile, channelId)) {}

void CVlmTimedDataQuery::RequestAbort() { m_cancel.store(true, std::memory_order_release); }

bool CVlmTimedDataQuery::CancelRequested() {
    // The relaxed load skips the atomic exchange while no cancel is pending. The exchange clears
    // the flag, so each request stops only one search.
    return m_cancel.load(std::memory_order_relaxed) && m_cancel.exchange(false, std::memory_order_acquire);
}

CDateTimeSpan CVlmTimedDataQuery::ToFileTime(const CDateTimeSpan& projectTime) const {
    return projectTime - m_timeOffset;
}

bool CVlmTimedDataQuery::ReadDated(CKvfChannel& channel, CKvfPacket& packet, S_kvfPacketHead& head,
                                   CDateTimeSpan& date) {
    // Fails when the read fails or the packet has no date in field 0.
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

bool CVlmTimedDataQuery::Bisect(CKvfChannel& channel, CKvfPacket& buffer, const CDateTimeSpan& time, bool storePairs,
                                bool stopAtTime, STimedPacket& low, STimedPacket& high, bool& aborted) {
    // Cache bounds, when valid, replace the caller's ends so the search starts narrower.
    const STimeLookup known = LookupTimeIndex(channel, time);
    if (known.exact) {
        low = high = STimedPacket{known.exactIndex, time};
        return true;
    }
    if (known.lowerTime.IsValid())
        low = STimedPacket{known.lowerIndex, known.lowerTime};
    if (known.upperTime.IsValid())
        high = STimedPacket{known.upperIndex, known.upperTime};
    for (;;) {
        if (CancelRequested()) {
            aborted = true;
            return false;
        }
        // 64-bit arithmetic: the middle of two 32-bit indexes never wraps.
        const std::uint64_t lowIndex = low.index;
        const std::uint64_t highIndex = high.index;
        // Stops when the bounds are neighbours or crossed: low 10 and high 11 end the search,
        // while 10 and 13 read packet 11.
        if (highIndex <= lowIndex + 1)
            break;
        if (stopAtTime && (SameTime(low.time, time) || SameTime(high.time, time)))
            break;
        const auto middle = static_cast<std::uint32_t>((lowIndex + highIndex) >> 1);
        S_kvfPacketHead head;
        CDateTimeSpan date;
        if (!channel.SeekToIndex(middle) || !ReadDated(channel, buffer, head, date))
            return false;
        if (storePairs)
            StoreTimeIndex(head.index, date);
        // A packet outside the open bracket would not narrow it, so the search gives up instead of
        // going on.
        if (head.index <= lowIndex || head.index >= highIndex)
            return false;
        // A packet or target time without a valid date becomes the high bound.
        if (date.IsValid() && time.IsValid() && date <= time)
            low = STimedPacket{head.index, date};
        else
            high = STimedPacket{head.index, date};
    }
    return true;
}

} // namespace Application_Velmar
