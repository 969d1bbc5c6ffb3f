#pragma once

#include "gui/viewing/DataQuery.h"

#include <atomic>
#include <cstdint>

namespace Persistance_Kvf {
class CKvfPacket;
struct S_kvfPacketHead;
} // namespace Persistance_Kvf

namespace Application_Velmar {

// A data query that finds the packets of a channel by their time: the channel's first and last
// packets, then a bisection over packet indexes that starts from the cache's nearest known
// packets. Times are asked in project time and searched in file time, the data file's and the
// first bound sensor's offsets taken off; the offsets are taken at construction, on the
// user-interface thread, with the rest of what the query reads of the project.
class CVlmTimedDataQuery : public CVlmDataQuery {
public:
    // Asks the running search or sampling to stop at its next turn; never waits.
    void RequestAbort() override;

    // Project time minus file time for the channel, as taken at construction.
    const CDateTimeSpan& GetTimeOffset() const { return m_timeOffset; }

protected:
    CVlmTimedDataQuery(CKvfFileCache* cache, CVlmDataFile* dataFile, std::uint16_t channelId,
                       Persistance_Kvf::IKvfReaderSource* source);

    // A packet of the channel: its index in the channel and its date (invalid when unknown).
    struct STimedPacket {
        std::uint32_t index = 0;
        CDateTimeSpan time{0, CDateTimeSpan::kInvalid};
    };
    // A cancel request, consumed when seen (as an auto-reset event).
    bool CancelRequested();
    // Invalid when the offset or the time is, or the difference leaves 64 bits.
    CDateTimeSpan ToFileTime(const CDateTimeSpan& projectTime) const;
    // The packet at the cursor into `packet`, with its head and date.
    static bool ReadDated(Persistance_Kvf::CKvfChannel& channel, Persistance_Kvf::CKvfPacket& packet,
                          Persistance_Kvf::S_kvfPacketHead& head, CDateTimeSpan& date);
    // The channel's first and last packets, read into `buffer`.
    bool ReadEnds(Persistance_Kvf::CKvfChannel& channel, Persistance_Kvf::CKvfPacket& buffer, STimedPacket& first,
                  STimedPacket& last);
    // Narrows [low, high] (the channel's ends on entry) to two neighbouring packets around
    // `time`, the low one not later than it; on a cache hit both are the packet of that time.
    // With storePairs every packet read goes into the cache; with stopAtTime the search ends as
    // soon as a bound carries the time. False when a read fails, a packet read lies out of its
    // bracket, or a cancel stops the search (aborted then set).
    bool Bisect(Persistance_Kvf::CKvfChannel& channel, Persistance_Kvf::CKvfPacket& buffer, const CDateTimeSpan& time,
                bool storePairs, bool stopAtTime, STimedPacket& low, STimedPacket& high, bool& aborted);
    // Both valid and equal.
    static bool SameTime(const CDateTimeSpan& a, const CDateTimeSpan& b) {
        return a.IsValid() && b.IsValid() && a.GetTicks() == b.GetTicks();
    }

private:
    CDateTimeSpan m_timeOffset;
    std::atomic<bool> m_cancel{false};
};

} // namespace Application_Velmar
