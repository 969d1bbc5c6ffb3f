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
        while (m_file->ReadHeadAt(position, head) && head.HasMark() && head.totalLength >= kPacketOverhead)
        {
            if (head.channelId == m_id)
            {
                m_first = position;
                m_cursor = position;
                m_file->SetPointer(position);
                return true;
            }
            position += head.totalLength;
        }
        m_rewindResume = position;
    }
    m_cursor = 0;
    m_first = 0;
    m_file->InvalidateCache();
    return false;
}

bool CKvfChannel::LocateNext(std::int64_t& position, S_kvfPacketHead& head)
{
    if (m_file == nullptr)
        return false;
    if (!m_cursor.IsSet() && !Rewind())
        return false;
    std::int64_t q = m_cursor;
    // Scan forward over other channels' packets; a head that cannot be read yet (end of the
    // data) or that is damaged stops the scan where it is, so a later call resumes there.
    for (;;)
    {
        if (!m_file->ReadHeadAt(q, head) || !head.HasMark() || head.totalLength < kPacketOverhead)
        {
            m_cursor = q;
            m_file->SetPointer(q);
            // The next try reads the file again: a writer may have completed or rewritten it.
            m_file->InvalidateCache();
            return false;
        }
        if (head.channelId == m_id)
            break;
        q += head.totalLength;
    }
    m_cursor = q;
    S_kvfPacketTrail trail;
    if (!m_file->ReadTrailAt(q + head.totalLength - S_kvfPacketTrail::kSize, trail) ||
        !CKvfFile::IsValidPacket(head, trail))
    {
        m_file->SetPointer(q);
        m_file->InvalidateCache();
        return false;
    }
    position = q;
    return true;
}

void CKvfChannel::CommitNext(std::int64_t position, const S_kvfPacketHead& head)
{
    if (position > m_lastSeen)
        m_lastSeen = position;
    m_previous = position;
    if (head.forwardOffset != 0)
        m_cursor = position + head.forwardOffset;
    else
        m_cursor = position + head.totalLength;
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
    for (;;)
    {
        S_kvfPacketTrail trail;
        if (q - static_cast<std::int64_t>(S_kvfPacketTrail::kSize) < floor ||
            !m_file->ReadTrailAt(q - S_kvfPacketTrail::kSize, trail) || !trail.HasMark() ||
            trail.totalLength < kPacketOverhead || q - static_cast<std::int64_t>(trail.totalLength) < floor)
            return false;
        q -= trail.totalLength;
        if (!m_file->ReadHeadAt(q, head) || !CKvfFile::IsValidPacket(head, trail))
            return false;
        if (head.channelId == m_id)
        {
            position = q;
            return true;
        }
    }
}

bool CKvfChannel::LocatePrevious(std::int64_t& position, S_kvfPacketHead& head)
{
    if (m_file == nullptr)
        return false;
    if (m_previous.IsSet())
    {
        if (!ReadCompletePacket(m_previous, head) || head.channelId != m_id)
            return false;
        position = m_previous;
        return true;
    }
    position = m_cursor;
    return WalkBack(position, head, true);
}

void CKvfChannel::CommitPrevious(std::int64_t position, const S_kvfPacketHead& head)
{
    m_cursor = position;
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
    if (m_file == nullptr)
        return false;
    // Another program may have appended or patched since the cached bytes were read.
    m_file->InvalidateCache();
    S_kvfPacketHead head;
    const std::int64_t end = m_file->GetEndPosition();
    // The last packet seen is still the last unless a newer one was linked to it since. When
    // it is no longer whole (the file was cut shorter or rewritten), search from the end.
    if (m_lastSeen.IsSet() && m_file->ReadHeadAt(m_lastSeen, head) && head.HasMark() &&
        head.totalLength >= kPacketOverhead && m_lastSeen + static_cast<std::int64_t>(head.totalLength) <= end &&
        head.forwardOffset == 0 && head.channelId == m_id)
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
