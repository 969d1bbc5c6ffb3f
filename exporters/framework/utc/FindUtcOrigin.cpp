/*
 * Finds the first UTC packet of a packet file by stepping from head to head, starting at the first
 * packet, and decodes its little-endian payload into a file time and a UTC date. It then maps
 * later file times to UTC from that pair. FindUtcOrigin reads with ReadExactAt and leaves the file
 * pointer just past the UTC payload. UtcOfFileTime needs only the origin and file time that
 * FindUtcOrigin produced.
 */
#include "exporters/framework/utc/FindUtcOrigin.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfFile.h"
#include "common/kvf/KvfRecords.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Application
{
using Outils_Temps::CDateTime;
using Outils_Temps::CDateTimeSpan;

namespace
{
// Heads read at most, the UTC packet's included: a UTC packet at the 1001st head is accepted, one
// at the 1002nd is not.
constexpr int kMaxHeads = 1001;
constexpr std::size_t kUtcPayloadSize = 31;

// Little-endian: bytes 0x34 0x12 give 0x1234. U64 and F32 read the same byte order.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint64_t U64(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    // Walks from the last byte down, so byte 0 ends up lowest.
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

float F32(const std::uint8_t* p)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    float value;
    // memcpy takes the bits as a float without an aliasing cast; NaN patterns pass through and are
    // caught by the isfinite check later.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
}  // namespace

bool FindUtcOrigin(Persistance_Kvf::CKvfFile& file, CDateTime& origin, CDateTimeSpan& originFileTime)
{
    const Persistance_Kvf::CKvfChannel* utc = file.GetChannelByName("UTC");
    if (!utc)
        return false;
    // Each head starts where the previous one started plus its totalLength.
    std::int64_t position = file.GetFirstPacketPosition();
    Persistance_Kvf::S_kvfPacketHead head;
    bool found = false;
    for (int i = 0; i < kMaxHeads; ++i)
    {
        std::uint8_t bytes[Persistance_Kvf::S_kvfPacketHead::kSize];
        // A head cut off by the end of the file ends the search as a failure.
        if (!file.ReadExactAt(position, bytes, sizeof bytes))
            return false;
        head.Decode(bytes);
        if (head.channelId == utc->GetId())
        {
            found = true;
            break;
        }
        // A length shorter than a packet frame would never move on.
        if (head.totalLength < Persistance_Kvf::kPacketOverhead)
            return false;
        position += head.totalLength;
    }
    if (!found)
        return false;

    std::uint8_t payload[kUtcPayloadSize];
    // The payload follows the head directly; a file cut inside it fails here.
    if (!file.ReadExactAt(position + Persistance_Kvf::S_kvfPacketHead::kSize, payload, sizeof payload))
        return false;
    file.SetPointer(position + Persistance_Kvf::S_kvfPacketHead::kSize + sizeof payload);

    // Bytes 0 to 7 hold the packet's file time in ticks.
    originFileTime = CDateTimeSpan(static_cast<std::int64_t>(U64(payload)));
    // Seconds are the float at byte 19; the year is read at byte 13, and month, day, hour and
    // minute at bytes 15 to 18.
    const double seconds = F32(payload + 19);
    CDateTime date;  // invalid unless the fields make a date
    // These bounds keep the casts below defined: a NaN, negative or 65536-or-more value skips
    // SetDateTime and leaves date invalid.
    if (std::isfinite(seconds) && seconds >= 0.0 && seconds < 65536.0)
    {
        const double whole = std::trunc(seconds);
        // Example: 3.25 s gives whole = 3 and 0.25 * 1e7 = 2,500,000 ticks.
        date.SetDateTime(U16(payload + 13), payload[15], payload[16], payload[17], payload[18],
                         static_cast<std::uint16_t>(whole), static_cast<std::int32_t>((seconds - whole) * 1e7));
    }
    // Written even when invalid, so the caller's origin is invalid after this failure.
    origin = date;
    // A packet whose fields make no date gives no origin.
    return date.IsValid();
}

CDateTime UtcOfFileTime(const CDateTime& origin, const CDateTimeSpan& originFileTime, const CDateTimeSpan& date)
{
    // Example: origin 10:22:03.25 at file time 100 s, with date 101.5 s, gives elapsed 1.5 s and
    // 10:22:04.75.
    const CDateTimeSpan elapsed = date - originFileTime;
    // An elapsed span that is not valid gives a default, invalid date.
    if (!elapsed.IsValid())
        return CDateTime();
    return origin + elapsed;
}

}  // namespace Application
