// Positioning a channel on its n-th packet, and the walks that take a head along.
#include "common/kvf/KvfChannel.h"

#include "common/kvf/KvfFile.h"

namespace Persistance_Kvf
{
namespace
{
// A packet of the channel that bounds the search.
struct SBound
{
    std::uint32_t index = 0;
    std::int64_t offset = 0;
    S_kvfPacketHead head;
};
}  // namespace

bool CKvfChannel::ReadOwnHead(std::int64_t position, S_kvfPacketHead& head)
{
    return position > 0 && m_file->ReadHeadAt(position, head) && head.HasMark() &&
           head.totalLength >= kPacketOverhead && head.channelId == m_id;
}

void CKvfChannel::SetFirstPosition(CKvfFilePosition position)
{
    // Only a position that holds the channel's first packet is kept; Rewind(head) checks it
    // again, since the file may have changed since.
    S_kvfPacketHead head;
    const bool first = position.IsSet() && m_file != nullptr && ReadOwnHead(position, head) && head.index == 0 &&
                       head.backOffset == 0;
    m_first = first ? position : CKvfFilePosition();
    m_rewindResume = 0;
}

bool CKvfChannel::Rewind(S_kvfPacketHead& head)
{
    if (m_file == nullptr)
        return false;
    // A first position given from outside must hold the channel's first packet; otherwise it
    // is forgotten and the packet found by scanning.
    if (m_first.IsSet() && (!ReadOwnHead(m_first, head) || head.index != 0 || head.backOffset != 0))
        SetFirstPosition(0);
    if (!Rewind())
        return false;
    if (!ReadOwnHead(m_cursor, head))
    {
        SetFirstPosition(0);
        m_cursor = 0;
        return false;
    }
    m_file->SetPointer(m_cursor);
    return true;
}

bool CKvfChannel::SeekLast(S_kvfPacketHead& head)
{
    if (!SeekLast())
        return false;
    if (!ReadOwnHead(m_cursor, head))
        return false;
    m_file->SetPointer(m_cursor);
    return true;
}

bool CKvfChannel::SeekToIndex(std::uint32_t n)
{
    if (m_file == nullptr)
        return false;
    if (n == 0)
        return Rewind();

    // What the cursor already tells: the index of the packet it is on.
    S_kvfPacketHead head;
    bool known = false;
    std::uint32_t c = 0;
    const std::int64_t cursor = m_cursor;
    if (m_cursor.IsSet() && m_file->ReadHeadAt(cursor, head))
    {
        if (!head.HasMark() || head.totalLength < kPacketOverhead)
            return false;
        if (head.channelId == m_id)
        {
            known = true;
            c = head.index;
            if (c == n)
            {
                m_file->SetPointer(cursor);
                return true;
            }
        }
    }

    SBound lower;
    SBound upper;
    if (known && c < n)
    {
        lower = {c, cursor, head};
        if (!SeekLast(upper.head))
            return false;
        upper.index = upper.head.index;
        upper.offset = m_cursor;
    }
    else if (known && c > n)
    {
        upper = {c, cursor, head};
        if (!Rewind(lower.head))
            return false;
        lower.offset = m_cursor;
    }
    else
    {
        if (!Rewind(lower.head))
            return false;
        lower.offset = m_cursor;
        if (!SeekLast(upper.head))
            return false;
        upper.index = upper.head.index;
        upper.offset = m_cursor;
    }
    m_previous = 0;
    if (upper.index == n)
    {
        m_cursor = upper.offset;
        const std::uint32_t back = upper.head.backOffset;
        m_previous = back != 0 && back < upper.offset ? upper.offset - back : 0;
        m_file->SetPointer(m_cursor);
        return true;
    }

    // Each round closes the bounds in on n, in index and in offset, or fails: a file whose
    // indexes are not consecutive and increasing cannot make the search go round forever.
    for (;;)
    {
        if (!(lower.index < n && n < upper.index && lower.offset < upper.offset))
            return false;
        const std::int64_t gap = upper.offset - lower.offset;
        const std::int64_t span = std::int64_t{upper.index} - lower.index;
        const std::int64_t ahead = std::int64_t{n} - lower.index;
        // Links that do not stay within the bounds are not followed.
        const std::uint32_t back = upper.head.backOffset;
        const std::int64_t beforeUpper = back != 0 && back < gap ? upper.offset - back : upper.offset;
        const std::uint32_t forward = lower.head.forwardOffset;
        const std::int64_t afterLower =
            lower.offset + (forward != 0 && forward < gap ? std::int64_t{forward} : std::int64_t{lower.head.totalLength});

        std::int64_t estimate = lower.offset + (gap / span) * ahead;
        if (estimate > beforeUpper)
            // Near the upper bound: the spacing of the packets below it.
            estimate = lower.offset + ((beforeUpper - lower.offset) / (span - 1)) * ahead;
        if (estimate < afterLower)
            estimate = afterLower;

        m_file->SetPointer(estimate);
        S_kvfPacketHead found;
        if (!m_file->ScanToNextPacket(found))
            return false;
        std::int64_t p = m_file->GetPointer();
        // Walk on to the channel's next packet.
        while (found.channelId != m_id)
        {
            p += found.totalLength;
            if (!m_file->ReadHeadAt(p, found) || !found.HasMark() || found.totalLength < kPacketOverhead)
                return false;
        }
        if (found.index == upper.index && p == upper.offset)
        {
            // Landed on the upper bound: take the channel's packet before it.
            if (found.backOffset != 0 && found.backOffset < gap && ReadOwnHead(p - found.backOffset, head))
                p -= found.backOffset;
            else if (!WalkBack(p, head, true))
                return false;
            found = head;
        }
        const std::uint32_t e = found.index;
        if (e == n)
        {
            m_cursor = p;
            m_previous = found.backOffset != 0 && found.backOffset < p ? p - found.backOffset : 0;
            m_file->SetPointer(p);
            return true;
        }
        // A neighbour of n: one link away, when the link leads to packet n.
        if (e == n + 1 && found.backOffset != 0 && found.backOffset < p && ReadOwnHead(p - found.backOffset, head) &&
            head.index == n)
        {
            m_cursor = p - found.backOffset;
            m_file->SetPointer(m_cursor);
            return true;
        }
        if (e + 1 == n && found.forwardOffset != 0 && ReadOwnHead(p + found.forwardOffset, head) && head.index == n)
        {
            m_cursor = p + found.forwardOffset;
            m_file->SetPointer(m_cursor);
            return true;
        }
        if (e < n)
        {
            if (e <= lower.index || p <= lower.offset)
                return false;
            lower = {e, p, found};
        }
        else
        {
            if (e >= upper.index || p >= upper.offset)
                return false;
            upper = {e, p, found};
        }
    }
}

}  // namespace Persistance_Kvf
