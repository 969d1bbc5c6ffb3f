/*
 * Finds where a packet file's complete packets end. InspectTail seeks to the end and lets
 * FindLastPacket find the last complete packet, then compares where that packet ends with the
 * file's end. When bytes are left over, it checks whether the torn packet lacks only its trail,
 * and it restores the file pointer before returning.
 */
#include "common/kvf/KvfTail.h"

#include "common/kvf/ByteOrder.h"
#include "common/kvf/KvfFile.h"

namespace Persistance_Kvf
{

bool InspectTail(CKvfFile& file, SKvfTail& tail)
{
    tail = SKvfTail();
    if (!file.IsOpen())
        return false;
    const std::int64_t first = file.GetFirstPacketPosition();
    const std::int64_t end = file.GetEndPosition();
    if (first <= 0)
        return false;
    tail.wholeEnd = end;
    if (end <= first)
        return true;
    const std::int64_t pointer = file.GetPointer();
    file.SetPointer(end);
    S_kvfPacketHead head;
    bool ok = true;
    if (file.FindLastPacket(head))
    {
        const std::int64_t position = file.GetPointer();
        tail.hasPacket = true;
        // Example: a packet at 1000 of total length 64, in a file ending at 1070, ends at 1064,
        // which leaves 6 torn bytes.
        tail.torn = position + static_cast<std::int64_t>(head.totalLength) < end;
        tail.wholeEnd = position + static_cast<std::int64_t>(head.totalLength);
        std::uint8_t date[8];
        // The date is the first 8 payload bytes. A packet too short to hold one is not an error,
        // but a failed read of a date that fits makes the result false.
        if (head.totalLength >= kPacketOverhead + sizeof date &&
            file.ReadExactAt(position + S_kvfPacketHead::kSize, date, sizeof date))
            tail.lastDate = LittleEndian::GetI64(date);
        else
            ok = head.totalLength < kPacketOverhead + sizeof date;
    }
    else
    {
        tail.torn = true;
        tail.wholeEnd = first;
    }
    std::uint8_t date[8];
    if (tail.torn && file.ReadHeadAt(tail.wholeEnd, head) && head.HasMark() &&
        head.totalLength >= kPacketOverhead + sizeof date &&
        tail.wholeEnd + static_cast<std::int64_t>(head.totalLength - S_kvfPacketTrail::kSize) <= end &&
        file.ReadExactAt(tail.wholeEnd + S_kvfPacketHead::kSize, date, sizeof date))
    {
        tail.payloadWhole = true;
        tail.tornDate = LittleEndian::GetI64(date);
    }
    file.SetPointer(pointer);
    return ok;
}

}  // namespace Persistance_Kvf
