#pragma once

#include "common/kvf/KvfFilePosition.h"
#include "common/kvf/KvfRecords.h"

#include <cstdint>
#include <string>

namespace Persistance_Kvf
{

class CKvfFile;
class CKvfPacket;

// A cursor over the packets of one channel of an open packet file. Walks follow the channel's
// links and fall back on scanning where a link is missing, not written yet or damaged, so that
// a file still being appended to reads like a finished one. A walk that meets bytes which do
// not read as a whole packet searches on for the next whole packet and counts what it passed
// over (GetSkippedBytes). Calls answer false at the end of the data or on a packet they cannot
// read; none loops without moving on or reads past what the file holds.
class CKvfChannel
{
public:
    CKvfChannel(const std::string& name, std::uint16_t id, const std::string& description, int packetType,
                CKvfFile* file);
    CKvfChannel(const CKvfChannel&) = delete;
    CKvfChannel& operator=(const CKvfChannel&) = delete;
    virtual ~CKvfChannel() = default;

    // A new packet of the channel's class, owned by the caller; null for the plain channel.
    virtual CKvfPacket* CreatePacket() const { return nullptr; }

    std::uint16_t GetId() const { return m_id; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetDescription() const { return m_description; }
    int GetPacketType() const { return m_packetType; }
    CKvfFile* GetFile() const { return m_file; }
    CKvfFilePosition GetCursor() const { return m_cursor; }

    bool ReadNext(void* buffer, std::uint32_t size, std::uint32_t& read, S_kvfPacketHead* head = nullptr);
    // Into the packet's payload; bytes past a shorter stored payload are cleared.
    bool ReadNext(CKvfPacket& packet, S_kvfPacketHead* head = nullptr);
    bool ReadPrevious(void* buffer, std::uint32_t size, std::uint32_t& read, S_kvfPacketHead* head = nullptr);
    bool ReadPrevious(CKvfPacket& packet, S_kvfPacketHead* head = nullptr);
    bool Rewind();
    bool SeekLast();
    // As Rewind and SeekLast, giving the head of the packet reached.
    bool Rewind(S_kvfPacketHead& head);
    bool SeekLast(S_kvfPacketHead& head);
    // Puts the cursor on the channel's packet of index n (0-based) by interpolation over the
    // packet links, so that the next forward read returns it. False when n is beyond the
    // channel's last packet or the file cannot be read there; never loops on a file whose
    // indexes are not consecutive.
    bool SeekToIndex(std::uint32_t n);

    // Positions remembered elsewhere (a cache shared by the readers of a file): the first and
    // last packets of the channel. A position that does not hold that packet is not used.
    CKvfFilePosition GetFirstPosition() const { return m_first; }
    void SetFirstPosition(CKvfFilePosition position);
    void SetLastPosition(CKvfFilePosition position) { m_lastSeen = position; }
    // The channel's packet before the cursor, 0 when not known.
    CKvfFilePosition GetPreviousPosition() const { return m_previous; }
    // Overwrites the payload of the packet before the cursor; never beyond that payload.
    bool RewritePrevious(const void* data, std::uint32_t size);

    // Bytes that the walks of this channel have passed over because they did not read as whole
    // packets (damaged heads, trails or stretches of the file). It never decreases: a caller
    // compares it before and after a walk to learn that data was skipped there. A damaged link
    // alone skips nothing: the walk scans for the next packet instead.
    std::int64_t GetSkippedBytes() const { return m_skipped; }

protected:
    // The packet at or after the cursor, complete (head and trail valid).
    bool LocateNext(std::int64_t& position, S_kvfPacketHead& head);
    void CommitNext(std::int64_t position, const S_kvfPacketHead& head);
    // The packet before the cursor, complete.
    bool LocatePrevious(std::int64_t& position, S_kvfPacketHead& head);
    void CommitPrevious(std::int64_t position, const S_kvfPacketHead& head);
    void FailPrevious();
    // The packet of this channel at or before position, walking back through trails.
    bool WalkBack(std::int64_t& position, S_kvfPacketHead& head, bool skipFirst);
    bool ReadCompletePacket(std::int64_t position, S_kvfPacketHead& head);
    // Head of a packet of this channel at position: marked, long enough, this channel's id.
    bool ReadOwnHead(std::int64_t position, S_kvfPacketHead& head);
    // The first whole packet, of any channel, that starts after from.
    bool SearchNextPacket(std::int64_t from, std::int64_t& found);
    // From position on, the next whole packet of this channel, passing over (and counting) bytes
    // that lie before a whole packet without being one. False at the end of the data, with
    // position where the readable packets end.
    bool ScanForward(std::int64_t& position, S_kvfPacketHead& head);

    std::uint16_t m_id;
    std::string m_name;
    std::string m_description;
    int m_packetType;
    CKvfFile* m_file;
    CKvfFilePosition m_cursor;
    CKvfFilePosition m_first;
    CKvfFilePosition m_lastSeen;
    CKvfFilePosition m_previous;
    CKvfFilePosition m_rewindResume;  // where a fruitless search for the first packet stopped
    CKvfFilePosition m_linkFallback;  // after a followed forward link: where the scan goes on if it is bad
    std::int64_t m_skipped = 0;
};

// A channel whose packets are all of the fixed-size class P.
template <class P>
class CKvfStructuredChannel : public CKvfChannel
{
public:
    using CKvfChannel::CKvfChannel;
    CKvfPacket* CreatePacket() const override { return new P; }
};

// A channel of variable-size packets of class P; the reads resize P to the packet read.
// P provides Resize(bytes) and IsConsistent().
template <class P>
class CKvfVariableSizeChannel : public CKvfChannel
{
public:
    using CKvfChannel::CKvfChannel;
    using CKvfChannel::ReadNext;
    using CKvfChannel::ReadPrevious;

    // False for a packet whose stored sizes disagree with its length (the cursor stays on it).
    bool ReadNext(P& packet);
    bool ReadPrevious(P& packet);
};

}  // namespace Persistance_Kvf

#include "common/kvf/KvfChannel.inl"
