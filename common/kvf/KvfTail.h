#pragma once

#include <cstdint>

namespace Persistance_Kvf
{

class CKvfFile;

// The end of a packet file as a reader finds it. A file cut while it was written or copied
// ends with the first bytes of a packet: its last complete packet then ends before the file.
struct SKvfTail
{
    bool torn = false;           // bytes after the last complete packet (or no complete packet)
    bool hasPacket = false;      // a complete packet was found
    std::int64_t lastDate = 0;   // date of the last complete packet, 100 ns ticks
    std::int64_t wholeEnd = 0;   // where the complete packets end: the first torn byte, or the end
    // The torn bytes begin with a packet cut in its trail only, its head and payload whole: a
    // reader that takes the payload before the trail still reads it, dated tornDate.
    bool payloadWhole = false;
    std::int64_t tornDate = 0;
};

// Looks at the end of an open file whose header was read. False when it cannot be read. The
// file pointer is left where it was.
bool InspectTail(CKvfFile& file, SKvfTail& tail);

}  // namespace Persistance_Kvf
