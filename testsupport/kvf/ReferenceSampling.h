#pragma once

#include "common/kvf/KvfPacket.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Persistance_Kvf {
class CKvfFile;
}

namespace testsupport {

using PacketVector = std::vector<std::unique_ptr<Persistance_Kvf::CKvfPacket>>;

// Every packet of a channel in order, read by a walk from the channel's first packet.
PacketVector ReadChannelPackets(Persistance_Kvf::CKvfFile& file, std::uint16_t channelId);

// Field i of a packet as a number: integers, reals and dates (ticks); none for a field the
// packet cannot give as one value.
std::optional<double> FieldNumber(const Persistance_Kvf::CKvfPacket& packet, int i);

// One sample of the graphs' sampling, worked out by brute force over every packet.
struct SReferenceSample {
    std::size_t sample = 0;    // index of the representative packet
    std::int64_t date = 0;     // of the minimum and maximum packets
    // Per field (0 unused): the smallest and largest values of the sample's packets, statuses
    // ANDed and ORed, NaN only when every value is NaN; none for fields not given as numbers.
    std::vector<std::optional<double>> minimum, maximum;
};

// The samples of the span [fileStart, fileEnd] at `width` ticks each: the packets from the last
// one at or before the start (the first when none) to the first one at or after the end (the
// last when none), grouped by bucket round(t - start) / width, a packet whose bucket is not
// greater than the group's joining it; each group's representative is its packet nearest to
// the bucket's time (the earlier on a tie).
std::vector<SReferenceSample> ReferenceSampling(const PacketVector& packets, std::int64_t fileStart,
                                                std::int64_t fileEnd, std::int64_t width);

// The packet nearest to t among packets in time order (the earlier on a tie); none outside them.
std::optional<std::size_t> ReferenceNearest(const PacketVector& packets, std::int64_t t);

} // namespace testsupport
