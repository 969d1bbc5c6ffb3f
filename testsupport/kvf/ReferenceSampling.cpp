/*
 * Computes the samples a graph should show for a time span by plain loops over every packet,
 * giving tests a reference to compare the real sampling against. ReadChannelPackets loads a
 * channel's packets. ReferenceSampling picks the packets covering the span, groups them into
 * buckets of `width` ticks and takes each group's representative and per-field extremes.
 * ReferenceNearest finds the packet closest to a time. Every date is field 0 of a packet, read by
 * DateOf.
 */
#include "testsupport/kvf/ReferenceSampling.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfFile.h"
#include "common/kvf/KvfRecords.h"

#include <cmath>
#include <cstdlib>

namespace testsupport {

using namespace Persistance_Kvf;

namespace {

// Field 0 holds the packet's date; its ticks are what the sampling compares.
std::int64_t DateOf(const CKvfPacket& packet) {
    Outils_Temps::CDateTimeSpan date;
    packet.GetDateValue(0, date);
    return date.GetTicks();
}

} // namespace

PacketVector ReadChannelPackets(CKvfFile& file, std::uint16_t channelId) {
    PacketVector packets;
    CKvfChannel* channel = file.GetChannelById(channelId);
    if (channel == nullptr || !channel->Rewind())
        return packets;
    // Each packet gets its own object from CreatePacket; the walk ends at the first failed read
    // and returns what was read so far.
    for (;;) {
        std::unique_ptr<CKvfPacket> packet(channel->CreatePacket());
        if (!packet || !channel->ReadNext(*packet))
            return packets;
        packets.push_back(std::move(packet));
    }
}

std::optional<double> FieldNumber(const CKvfPacket& packet, int i) {
    int type = 0, count = 0, kind = 0;
    if (!packet.GetFieldInfo(i, type, count, kind))
        return std::nullopt;
    if (type == E_kvfFieldChar) {
        char c = 0;
        if (!packet.GetCharValue(i, c))
            return std::nullopt;
        // Going through signed char makes byte values above 127 negative, so 200 reads as -56.
        return static_cast<double>(static_cast<signed char>(c));
    }
    double value = 0.0;
    if (!packet.GetDoubleValue(i, value))
        return std::nullopt;
    return value;
}

std::vector<SReferenceSample> ReferenceSampling(const PacketVector& packets, std::int64_t fileStart,
                                                std::int64_t fileEnd, std::int64_t width) {
    std::vector<SReferenceSample> samples;
    if (packets.empty())
        return samples;
    std::size_t first = 0;
    // Keeps overwriting, so with packets in time order it lands on the last one dated at or before
    // the start; it stays 0 when there is none.
    for (std::size_t i = 0; i < packets.size(); ++i)
        if (DateOf(*packets[i]) <= fileStart)
            first = i;
    std::size_t last = packets.size() - 1;
    for (std::size_t i = first; i < packets.size(); ++i)
        if (DateOf(*packets[i]) >= fileEnd) {
            last = i;
            break;
        }

    // Groups of packets, in order.
    std::vector<std::vector<std::size_t>> groups;
    std::vector<std::int64_t> numbers;
    for (std::size_t i = first; i <= last; ++i) {
        const long double d = static_cast<long double>(DateOf(*packets[i])) - fileStart;
        // Rounds to the nearest bucket: with start 0 and width 10, a date of 14 gives (14 + 5) /
        // 10 = 1.9, bucket 1, and 15 gives bucket 2; dates well before the start give negative
        // values, clamped to bucket 0.
        std::int64_t k = static_cast<std::int64_t>((d + width / 2) / width);
        if (k < 0)
            k = 0;
        // A packet whose bucket is not above the current group's joins that group, so an
        // out-of-order date never opens an earlier bucket.
        if (groups.empty() || k > numbers.back()) {
            groups.push_back({});
            numbers.push_back(k);
        }
        groups.back().push_back(i);
    }

    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::int64_t bucketTime = fileStart + numbers[g] * width;
        SReferenceSample sample;
        sample.sample = groups[g].front();
        // Strict less-than keeps the earlier packet on a tie.
        for (std::size_t i : groups[g])
            if (std::llabs(DateOf(*packets[i]) - bucketTime) < std::llabs(DateOf(*packets[sample.sample]) - bucketTime))
                sample.sample = i;
        // A lone packet keeps its own date; a group of several is dated at its bucket's time.
        sample.date = groups[g].size() == 1 ? DateOf(*packets[groups[g].front()]) : bucketTime;
        const CKvfPacket& head = *packets[groups[g].front()];
        const int fields = head.GetFieldCount();
        sample.minimum.assign(static_cast<std::size_t>(fields), std::nullopt);
        sample.maximum.assign(static_cast<std::size_t>(fields), std::nullopt);
        // Starts at 1 because field 0 is the date; field kinds come from the group's first packet.
        for (int f = 1; f < fields; ++f) {
            int type = 0, count = 0, kind = 0;
            head.GetFieldInfo(f, type, count, kind);
            std::optional<double> low, high;
            bool readable = true;
            for (std::size_t i : groups[g]) {
                const std::optional<double> v = FieldNumber(*packets[i], f);
                if (!v) {
                    readable = false;
                    break;
                }
                if (kind == E_kvfMeasureStatus) {
                    const auto bits = static_cast<std::uint64_t>(*v);
                    // Status fields combine bit by bit: values 6 and 3 give a minimum of 6 AND 3 =
                    // 2 and a maximum of 6 OR 3 = 7.
                    low = low ? static_cast<double>(static_cast<std::uint64_t>(*low) & bits) : *v;
                    high = high ? static_cast<double>(static_cast<std::uint64_t>(*high) | bits) : *v;
                } else {
                    // A NaN low is replaced by any value, and a NaN value never replaces an
                    // existing one, so the result is NaN only when every value was NaN.
                    if (!low || std::isnan(*low) || *v < *low)
                        low = std::isnan(*v) && low ? *low : *v;
                    if (!high || std::isnan(*high) || *v > *high)
                        high = std::isnan(*v) && high ? *high : *v;
                }
            }
            // One unreadable value leaves the field's minimum and maximum empty for the whole
            // group.
            if (readable) {
                sample.minimum[static_cast<std::size_t>(f)] = low;
                sample.maximum[static_cast<std::size_t>(f)] = high;
            }
        }
        samples.push_back(std::move(sample));
    }
    return samples;
}

std::optional<std::size_t> ReferenceNearest(const PacketVector& packets, std::int64_t t) {
    // Times before the first packet's date or after the last's give none; the scan keeps the
    // earlier packet on a tie.
    if (packets.empty() || t < DateOf(*packets.front()) || t > DateOf(*packets.back()))
        return std::nullopt;
    std::size_t best = 0;
    for (std::size_t i = 1; i < packets.size(); ++i)
        if (std::llabs(DateOf(*packets[i]) - t) < std::llabs(DateOf(*packets[best]) - t))
            best = i;
    return best;
}

} // namespace testsupport
