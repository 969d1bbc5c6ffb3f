#include "common/kvf/KvfChannel.h"

#include "common/kvf/KvfFile.h"
#include "common/kvf/KvfPacket.h"

#include <algorithm>
#include <cstring>

namespace Persistance_Kvf
{

CKvfChannel::CKvfChannel(const std::string& name, std::uint16_t id, const std::string& description, int packetType,
                         CKvfFile* file)
    : m_id(id), m_name(name), m_description(description), m_packetType(packetType), m_file(file)
{
}

bool CKvfChannel::ReadCompletePacket(std::int64_t position, S_kvfPacketHead& head)
{
    S_kvfPacketTrail trail;
    return m_file->ReadHeadAt(position, head) && head.HasMark() && head.totalLength >= kPacketOverhead &&
           m_file->ReadTrailAt(position + head.totalLength - S_kvfPacketTrail::kSize, trail) &&
           CKvfFile::IsValidPacket(head, trail);
}

bool CKvfChannel::Rewind()
{
    m_previous = 0;
    m_linkFallback = 0;
    if (m_file == nullptr)
        return false;
    if (m_first.IsSet())
    {
        m_cursor = m_first;
        m_file->SetPointer(m_first);
        return true;
    }
    std::int64_t position = m_file->GetFirstPacketPosition();
    if (position != 0)
    {
        // Packets are only ever appended: a scan that found nothing need not look again at
        // what it has passed over.
        if (m_rewindResume > position)
            position = m_rewindResume;
        S_kvfPacketHead head;
        if (ScanForward(position, head))
        {
            m_first = position;
            m_cursor = position;
            m_file->SetPointer(position);
            return true;
        }
        m_rewindResume = position;
    }
    m_cursor = 0;
    m_first = 0;
    m_file->InvalidateCache();
    return false;
}

bool CKvfChannel::SearchNextPacket(std::int64_t from, std::int64_t& found)
{
    const std::int64_t pointer = m_file->GetPointer();
    m_file->SetPointer(from + 1);
    S_kvfPacketHead head;
    const bool any = m_file->ScanToNextPacket(head);
    found = m_file->GetPointer();
    m_file->SetPointer(pointer);
    return any;
}

bool CKvfChannel::ScanForward(std::int64_t& position, S_kvfPacketHead& head)
{
    for (;;)
    {
        if (!ReadCompletePacket(position, head))
        {
            // Bytes that are not a whole packet: the end of the data, a packet still being
            // written, or damage. Only a whole packet further on shows that they are damage,
            // and only if they are still not whole once that packet is seen: a writer may have
            // completed them since the first look.
            std::int64_t next = 0;
            if (!SearchNextPacket(position, next))
                return false;
            m_file->InvalidateCache();
            if (!ReadCompletePacket(position, head))
            {
                m_skipped += next - position;
                position = next;
                continue;
            }
        }
        if (head.channelId == m_id)
            return true;
        position += head.totalLength;
    }
}

bool CKvfChannel::LocateNext(std::int64_t& position, S_kvfPacketHead& head)
{
    if (m_file == nullptr)
        return false;
    if (!m_cursor.IsSet() && !Rewind())
        return false;
    std::int64_t q = m_cursor;
    // A forward link must lead to a whole packet of this channel. A damaged one is bridged by
    // scanning on from the packet that held it, which loses nothing.
    const std::int64_t fallback = m_linkFallback;
    m_linkFallback = 0;
    if (fallback != 0)
    {
        // A good link leads straight to the packet: no need to read it twice.
        if (ReadCompletePacket(q, head) && head.channelId == m_id)
        {
            m_cursor = q;
            position = q;
            return true;
        }
        q = fallback;
    }
    if (!ScanForward(q, head))
    {
        // Stop where the data ends, so that a later call resumes there; that call reads the
        // file again, as a writer may have completed or rewritten it meanwhile.
        m_cursor = q;
        m_file->SetPointer(q);
        m_file->InvalidateCache();
        return false;
    }
    m_cursor = q;
    position = q;
    return true;
}

void CKvfChannel::CommitNext(std::int64_t position, const S_kvfPacketHead& head)
{
    if (position > m_lastSeen)
        m_lastSeen = position;
    m_previous = position;
    if (head.forwardOffset != 0)
    {
        m_cursor = position + head.forwardOffset;
        m_linkFallback = position + head.totalLength;
    }
    else
    {
        m_cursor = position + head.totalLength;
        m_linkFallback = 0;
    }
    m_file->SetPointer(m_cursor);
}

bool CKvfChannel::ReadNext(void* buffer, std::uint32_t size, std::uint32_t& read, S_kvfPacketHead* head)
{
    std::int64_t position = 0;
    S_kvfPacketHead found;
    if (!LocateNext(position, found))
        return false;
    const std::uint32_t n = std::min(size, found.totalLength - kPacketOverhead);
    if (n > 0 && (buffer == nullptr || !m_file->ReadExactAt(position + S_kvfPacketHead::kSize, buffer, n)))
        return false;
    read = n;
    CommitNext(position, found);
    if (head != nullptr)
        *head = found;
    return true;
}

bool CKvfChannel::ReadNext(CKvfPacket& packet, S_kvfPacketHead* head)
{
    std::uint32_t read = 0;
    if (!ReadNext(packet.GetData(), packet.GetSize(), read, head))
        return false;
    // A shorter stored payload must not leave the previous packet's bytes behind.
    if (read < packet.GetSize())
        std::memset(packet.GetData() + read, 0, packet.GetSize() - read);
    return true;
}

bool CKvfChannel::WalkBack(std::int64_t& position, S_kvfPacketHead& head, bool skipFirst)
{
    const std::int64_t floor = m_file->GetFirstPacketPosition();
    std::int64_t q = position;
    bool haveHead = !skipFirst;
    if (haveHead && head.channelId == m_id)
        return true;
    // In front of the first packet lie the definitions: the walk ends there.
    while (q - static_cast<std::int64_t>(S_kvfPacketTrail::kSize) >= floor)
    {
        S_kvfPacketTrail trail;
        if (m_file->ReadTrailAt(q - S_kvfPacketTrail::kSize, trail) && trail.HasMark() &&
            trail.totalLength >= kPacketOverhead && q - static_cast<std::int64_t>(trail.totalLength) >= floor &&
            m_file->ReadHeadAt(q - trail.totalLength, head) && CKvfFile::IsValidPacket(head, trail))
        {
            q -= trail.totalLength;
        }
        else
        {
            // Damaged bytes before q: go on from the last whole packet that ends below them.
            m_file->SetPointer(q);
            if (!m_file->FindLastPacket(head))
                return false;
            const std::int64_t found = m_file->GetPointer();
            m_skipped += q - (found + static_cast<std::int64_t>(head.totalLength));
            q = found;
        }
        if (head.channelId == m_id)
        {
            position = q;
            return true;
        }
    }
    return false;
}

bool CKvfChannel::LocatePrevious(std::int64_t& position, S_kvfPacketHead& head)
{
    if (m_file == nullptr)
        return false;
    // A back link must lead to a whole packet of this channel; a damaged one is bridged by
    // walking back from the cursor.
    if (m_previous.IsSet() && m_previous < m_cursor && ReadCompletePacket(m_previous, head) && head.channelId == m_id)
    {
        position = m_previous;
        return true;
    }
    position = m_cursor;
    return WalkBack(position, head, true);
}

void CKvfChannel::CommitPrevious(std::int64_t position, const S_kvfPacketHead& head)
{
    m_cursor = position;
    m_linkFallback = 0;
    m_file->SetPointer(position);
    m_previous = head.backOffset != 0 && head.backOffset < position ? position - head.backOffset : 0;
}

void CKvfChannel::FailPrevious()
{
    m_file->SetPointer(m_cursor);
    m_previous = 0;
}

bool CKvfChannel::ReadPrevious(void* buffer, std::uint32_t size, std::uint32_t& read, S_kvfPacketHead* head)
{
    if (!m_cursor.IsSet())
    {
        m_previous = 0;
        return false;
    }
    std::int64_t position = 0;
    S_kvfPacketHead found;
    if (!LocatePrevious(position, found))
    {
        FailPrevious();
        return false;
    }
    const std::uint32_t n = std::min(size, found.totalLength - kPacketOverhead);
    if (n > 0 && (buffer == nullptr || !m_file->ReadExactAt(position + S_kvfPacketHead::kSize, buffer, n)))
    {
        FailPrevious();
        return false;
    }
    read = n;
    CommitPrevious(position, found);
    if (head != nullptr)
        *head = found;
    return true;
}

bool CKvfChannel::ReadPrevious(CKvfPacket& packet, S_kvfPacketHead* head)
{
    std::uint32_t read = 0;
    if (!ReadPrevious(packet.GetData(), packet.GetSize(), read, head))
        return false;
    if (read < packet.GetSize())
        std::memset(packet.GetData() + read, 0, packet.GetSize() - read);
    return true;
}

bool CKvfChannel::SeekLast()
{
    m_previous = 0;
    m_linkFallback = 0;
    if (m_file == nullptr)
        return false;
    // Another program may have appended or patched since the cached bytes were read.
    m_file->InvalidateCache();
    S_kvfPacketHead head;
    const std::int64_t end = m_file->GetEndPosition();
    // The last packet seen is still the last unless a newer one was linked to it since. When
    // it is no longer whole (the file was cut shorter or rewritten), or when a newer packet
    // could lie too far away for a link (files over 4 GiB), search from the end.
    if (m_lastSeen.IsSet() && end - m_lastSeen <= static_cast<std::int64_t>(0xFFFFFFFFU) &&
        m_file->ReadHeadAt(m_lastSeen, head) && head.HasMark() && head.totalLength >= kPacketOverhead &&
        m_lastSeen + static_cast<std::int64_t>(head.totalLength) <= end && head.forwardOffset == 0 &&
        head.channelId == m_id)
    {
        m_cursor = m_lastSeen;
        m_file->SetPointer(m_cursor);
        return true;
    }
    if (end == 0)
        return false;
    std::int64_t last = 0;
    S_kvfPacketTrail trail;
    if (end >= static_cast<std::int64_t>(kPacketOverhead) && m_file->ReadTrailAt(end - S_kvfPacketTrail::kSize, trail) &&
        trail.HasMark() && trail.totalLength >= kPacketOverhead && trail.totalLength <= end &&
        m_file->ReadHeadAt(end - trail.totalLength, head) && CKvfFile::IsValidPacket(head, trail))
    {
        last = end - trail.totalLength;
    }
    else
    {
        m_file->SetPointer(end);
        if (!m_file->FindLastPacket(head))
            return false;
        last = m_file->GetPointer();
    }
    if (last < m_file->GetFirstPacketPosition())
        return false;
    if (!WalkBack(last, head, false))
        return false;
    m_cursor = last;
    m_lastSeen = last;
    m_file->SetPointer(last);
    return true;
}

bool CKvfChannel::RewritePrevious(const void* data, std::uint32_t size)
{
    if (!m_cursor.IsSet() || m_file == nullptr)
        return false;
    std::int64_t position = 0;
    S_kvfPacketHead head;
    if (!LocatePrevious(position, head) || size > head.totalLength - kPacketOverhead || (size > 0 && data == nullptr))
    {
        m_file->SetPointer(m_cursor);
        return false;
    }
    if (!m_file->WriteAt(position + S_kvfPacketHead::kSize, data, size))
    {
        m_file->SetPointer(m_cursor);
        return false;
    }
    return true;
}

}  // namespace Persistance_Kvf
