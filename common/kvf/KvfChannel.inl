#pragma once

#include "common/kvf/KvfFile.h"

namespace Persistance_Kvf
{

template <class P>
bool CKvfVariableSizeChannel<P>::ReadNext(P& packet)
{
    std::int64_t position = 0;
    S_kvfPacketHead head;
    if (!LocateNext(position, head))
        return false;
    // The length is backed by the bytes of a complete packet in the file, so it is safe to
    // allocate from it.
    const std::uint32_t payload = head.totalLength - kPacketOverhead;
    if (payload != packet.GetSize())
        packet.Resize(payload);
    if (!m_file->ReadExactAt(position + S_kvfPacketHead::kSize, packet.GetData(), payload) || !packet.IsConsistent())
    {
        m_cursor = position;
        return false;
    }
    CommitNext(position, head);
    return true;
}

template <class P>
bool CKvfVariableSizeChannel<P>::ReadPrevious(P& packet)
{
    if (!m_cursor.IsSet())
    {
        m_previous = 0;
        return false;
    }
    std::int64_t position = 0;
    S_kvfPacketHead head;
    if (!LocatePrevious(position, head))
    {
        FailPrevious();
        return false;
    }
    const std::uint32_t payload = head.totalLength - kPacketOverhead;
    if (payload != packet.GetSize())
        packet.Resize(payload);
    if (!m_file->ReadExactAt(position + S_kvfPacketHead::kSize, packet.GetData(), payload) || !packet.IsConsistent())
    {
        FailPrevious();
        return false;
    }
    CommitPrevious(position, head);
    return true;
}

}  // namespace Persistance_Kvf
