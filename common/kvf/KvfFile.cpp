/*
 * CKvfFile opens a packet file in one of three ways: by path, by adopting a descriptor that it
 * first empties, or through an IKvfReader for reading only. A writer writes the header block
 * first, then appends packets to a pending buffer; Flush writes that buffer at the file's end and
 * only afterwards the link patches for packets already written. Per-channel append state gives
 * each packet its index and back link and links the previous packet forward to it. Reads go
 * through a block cache, and a writable file flushes before any read so that readers see every
 * appended packet.
 */
#include "common/kvf/KvfFile.h"

#include "common/kvf/ByteOrder.h"
#include "common/kvf/KvfChannel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace Persistance_Kvf
{
namespace
{
// Pending bytes are written out before they would grow past 1 MiB.
constexpr std::size_t kFlushThreshold = 1024 * 1024;
// Reads of more than half a block (32 KiB) bypass the cache.
constexpr std::size_t kCacheBlock = 64 * 1024;
// FindLastPacket reads the file backwards in steps of this many bytes.
constexpr std::size_t kScanBlock = 4096;
}  // namespace

// A position taken from a closed file is 0, which reads as unset.
CKvfFilePosition::CKvfFilePosition(const CKvfFile& file) : m_offset(file.IsOpen() ? file.GetPointer() : 0) {}

CKvfFile::CKvfFile() = default;

CKvfFile::~CKvfFile()
{
    Flush();
    m_file.Close();
}

CKvfChannel* CKvfFile::GetChannelByName(const std::string&) const { return nullptr; }
CKvfChannel* CKvfFile::GetChannelById(std::uint16_t) const { return nullptr; }
int CKvfFile::GetStatusCount(std::uint16_t) const { return 0; }
bool CKvfFile::GetStatusInfo(std::uint16_t, std::uint32_t, std::string&, std::string&, int&) const { return false; }

bool CKvfFile::Open(const std::string& path, bool create)
{
    // The first-packet position is forgotten even when the open fails, so it is worked out again
    // from the header of whatever file is opened next.
    m_firstPacket = 0;
    // While a reader is held, the object cannot be opened again until Close releases it.
    if (m_reader != nullptr)
        return false;
    // Named even when it cannot be opened, for DescribeWriteFailure.
    m_path = path;
    // Only a created file is writable; any other is opened for shared reading.
    if (!m_file.Open(path, create ? platform::CFile::Mode::CreateReadWrite : platform::CFile::Mode::OpenReadShared))
        return false;
    m_writable = create;
    m_pointer = 0;
    m_pendingStart = 0;
    m_end = 0;
    m_cacheLength = 0;
    return true;
}

// The descriptor is owned from here on: every failure path closes it, and success hands it to
// m_file.
bool CKvfFile::Open(int fd, const std::string& path)
{
    m_firstPacket = 0;
    if (m_reader != nullptr)
    {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_path = path;
    // A negative descriptor leaves cut at -1, so the open fails.
    int cut = -1;
    if (fd >= 0)
    {
        do
            cut = ::ftruncate(fd, 0);
        while (cut != 0 && errno == EINTR);
    }
    if (cut != 0 || !m_file.Adopt(fd))
    {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_writable = true;
    m_pointer = 0;
    m_pendingStart = 0;
    m_end = 0;
    m_cacheLength = 0;
    return true;
}

bool CKvfFile::Open(std::unique_ptr<IKvfReader> reader)
{
    m_firstPacket = 0;
    // A reader is refused while a file is open by either route.
    if (reader == nullptr || m_file.IsOpen() || m_reader != nullptr)
        return false;
    m_reader = std::move(reader);
    m_writable = false;
    m_pointer = 0;
    m_pendingStart = 0;
    m_end = 0;
    m_cacheLength = 0;
    return true;
}

platform::SFileIdentity CKvfFile::GetIdentity() const
{
    if (m_reader != nullptr)
        return m_reader->Identity();
    platform::SFileIdentity identity;
    m_file.GetIdentity(identity);
    return identity;
}

std::string CKvfFile::DescribeWriteFailure() const
{
    const int cause = m_file.GetLastError();
    return cause != 0 ? m_path + ": " + std::strerror(cause) : m_path;
}

std::int64_t CKvfFile::ReadFromSource(std::int64_t position, void* buffer, std::size_t size)
{
    return m_reader != nullptr ? m_reader->ReadAt(position, buffer, size) : m_file.ReadAt(position, buffer, size);
}

bool CKvfFile::Close()
{
    const bool flushed = Flush();
    m_reader.reset();
    m_cacheLength = 0;
    const bool closed = m_file.Close();
    m_writable = false;
    return flushed && closed;
}

// Linear search by channel id; an unknown channel starts with index 0 and no previous packet. The
// reference returned stays valid only until the next new channel is added, since push_back may
// move the vector.
CKvfFile::SAppendState& CKvfFile::AppendStateOf(std::uint16_t channelId)
{
    for (SAppendState& state : m_appendState)
        if (state.channelId == channelId)
            return state;
    m_appendState.push_back({channelId, 0, 0});
    return m_appendState.back();
}

bool CKvfFile::Flush()
{
    if (m_pending.empty() && m_patches.empty())
        return true;
    // The pending bytes belong at m_pendingStart, the file offset just past everything already
    // written.
    if (!m_file.WriteAt(m_pendingStart, m_pending.data(), m_pending.size()))
    {
        // Cut the torn bytes away so that nothing half-written stays in the file. The packets
        // stay pending (their appends succeeded) and the next Flush writes them again.
        m_file.Truncate(m_pendingStart);
        m_cacheLength = 0;
        return false;
    }
    // Links to the new packets are written after the packets themselves, so that a reader
    // never follows a link to bytes that are not there yet.
    bool ok = true;
    std::size_t done = 0;
    // done counts the patches written, so that only those are dropped below.
    for (; done < m_patches.size(); ++done)
    {
        std::uint8_t bytes[4];
        LittleEndian::PutU32(bytes, m_patches[done].value);
        if (!m_file.WriteAt(m_patches[done].position, bytes, sizeof bytes))
        {
            ok = false;
            break;
        }
    }
    // The packets are in the file even when a patch failed, so the pending start moves past them.
    m_pendingStart += static_cast<std::int64_t>(m_pending.size());
    m_pending.clear();
    // A link that could not be written is tried again; until then readers scan forward.
    m_patches.erase(m_patches.begin(), m_patches.begin() + static_cast<std::ptrdiff_t>(done));
    // The file's bytes changed, so the cache no longer matches them.
    m_cacheLength = 0;
    return ok;
}

bool CKvfFile::WriteHeader(const S_kvfFileHeader& header, const S_kvfChannelEntry* channels,
                           const std::uint8_t* definitions, std::size_t definitionsSize)
{
    // Pending packets are written first; the header then goes at the shared pointer, which is 0
    // right after an open.
    if (!m_file.IsOpen() || !m_writable || !Flush())
        return false;
    if (header.channelCount > 0 && channels == nullptr)
        return false;
    // Check that the block holds every definition the header announces before writing it.
    std::size_t used = 0;
    // Each definition takes its head plus fieldCount field entries; with three fields that is the
    // head size plus three entry sizes. used never exceeds definitionsSize, so the subtractions
    // cannot wrap.
    for (std::uint16_t d = 0; d < header.definitionCount; ++d)
    {
        if (definitions == nullptr || definitionsSize - used < S_kvfDefinitionHead::kSize)
            return false;
        S_kvfDefinitionHead head;
        head.Decode(definitions + used);
        const std::size_t length = S_kvfDefinitionHead::kSize + std::size_t{head.fieldCount} * S_kvfFieldEntry::kSize;
        if (definitionsSize - used < length)
            return false;
        used += length;
    }
    std::vector<std::uint8_t> block(S_kvfFileHeader::kSize + std::size_t{header.channelCount} * S_kvfChannelEntry::kSize);
    header.Encode(block.data());
    for (std::uint16_t c = 0; c < header.channelCount; ++c)
        channels[c].Encode(block.data() + S_kvfFileHeader::kSize + std::size_t{c} * S_kvfChannelEntry::kSize);
    // Only the bytes of the announced definitions are written; anything after them in the block is
    // left out.
    if (used > 0)
        block.insert(block.end(), definitions, definitions + used);
    if (!m_file.WriteAt(m_pointer, block.data(), block.size()))
        return false;
    m_pointer += static_cast<std::int64_t>(block.size());
    // The packets start right after the header block; a nonzero m_end also tells AppendPacket that
    // the header is written.
    m_firstPacket = m_pointer;
    m_pendingStart = m_pointer;
    m_end = m_pointer;
    m_cacheLength = 0;
    return true;
}

bool CKvfFile::AppendPacket(std::uint16_t channelId, const void* data, std::uint32_t size)
{
    // The size limit keeps the total length, payload plus overhead, within 32 bits.
    if (!m_file.IsOpen() || !m_writable || size > 0xFFFFFFFFU - kPacketOverhead || (size > 0 && data == nullptr))
        return false;
    if (m_end == 0)
        return false;  // no header block written
    const std::uint32_t total = size + kPacketOverhead;
    // Write out what is gathered before it grows past the threshold. When that fails, this
    // packet is not appended: the caller learns it here, and the packets gathered before it
    // stay pending for the next Flush.
    if (!m_pending.empty() && m_pending.size() + total > kFlushThreshold && !Flush())
        return false;
    SAppendState& state = AppendStateOf(channelId);
    // Always at the end of the file, whatever the shared pointer holds.
    const std::int64_t position = m_end;

    S_kvfPacketHead head;
    head.channelId = channelId;
    head.totalLength = total;
    head.index = state.count;
    // The back link measures the distance to this channel's previous packet; the channel's first
    // packet has none.
    head.backOffset = state.last != 0 ? LinkOffset(position - state.last) : 0;
    head.forwardOffset = 0;
    S_kvfPacketTrail trail;
    trail.channelId = channelId;
    trail.totalLength = total;

    // Head, payload and trail are laid out in order in the pending buffer.
    const std::size_t at = m_pending.size();
    m_pending.resize(at + total);
    std::uint8_t* out = m_pending.data() + at;
    head.Encode(out);
    if (size > 0)
        std::memcpy(out + S_kvfPacketHead::kSize, data, size);
    trail.Encode(out + S_kvfPacketHead::kSize + size);

    // The channel's previous packet gets a link to this one at byte 16 of its head: patched in
    // place while it is still pending, otherwise queued for Flush to write after the new packets.
    if (state.last != 0)
    {
        const std::uint32_t link = LinkOffset(position - state.last);
        if (state.last >= m_pendingStart)
            LittleEndian::PutU32(m_pending.data() + (state.last - m_pendingStart) + 16, link);
        else
            m_patches.push_back({state.last + 16, link});
    }
    state.last = position;
    ++state.count;
    m_end += total;
    m_pointer = m_end;
    return true;
}

std::int64_t CKvfFile::CachedRead(std::int64_t position, void* buffer, std::size_t size)
{
    if (position < 0)
        return -1;
    // A writer flushes first, so that reads see the packets still pending.
    if (m_writable && !m_pending.empty() && !Flush())
        return -1;
    const std::int64_t cacheEnd = m_cacheStart + static_cast<std::int64_t>(m_cacheLength);
    if (m_cacheLength > 0 && position >= m_cacheStart && position + static_cast<std::int64_t>(size) <= cacheEnd)
    {
        std::memcpy(buffer, m_cache.data() + (position - m_cacheStart), size);
        return static_cast<std::int64_t>(size);
    }
    // Large requests are not cached and leave the cached block as it is.
    if (size > kCacheBlock / 2)
        return ReadFromSource(position, buffer, size);
    // Refill a block aligned below the position, large enough to hold the request.
    const std::int64_t start = position - (position % static_cast<std::int64_t>(kCacheBlock / 2));
    const std::size_t length = kCacheBlock + static_cast<std::size_t>(position - start);
    if (m_cache.size() < length)
        m_cache.resize(length);
    const std::int64_t got = ReadFromSource(start, m_cache.data(), length);
    if (got < 0)
    {
        m_cacheLength = 0;
        return -1;
    }
    m_cacheStart = start;
    m_cacheLength = static_cast<std::size_t>(got);
    // Near the end of the source fewer bytes may come back; the count returned can be short or 0.
    const std::int64_t available = std::max<std::int64_t>(0, got - (position - start));
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(available, static_cast<std::int64_t>(size)));
    if (n > 0)
        std::memcpy(buffer, m_cache.data() + (position - start), n);
    return static_cast<std::int64_t>(n);
}

bool CKvfFile::ReadExactAt(std::int64_t position, void* buffer, std::size_t size)
{
    if (!IsOpen())
        return false;
    // A zero-byte read succeeds without touching the source.
    if (size == 0)
        return true;
    // A short read counts as failure.
    return CachedRead(position, buffer, size) == static_cast<std::int64_t>(size);
}

bool CKvfFile::ReadHeadAt(std::int64_t position, S_kvfPacketHead& head)
{
    std::uint8_t bytes[S_kvfPacketHead::kSize];
    if (!ReadExactAt(position, bytes, sizeof bytes))
        return false;
    head.Decode(bytes);
    return true;
}

bool CKvfFile::ReadTrailAt(std::int64_t position, S_kvfPacketTrail& trail)
{
    std::uint8_t bytes[S_kvfPacketTrail::kSize];
    if (!ReadExactAt(position, bytes, sizeof bytes))
        return false;
    trail.Decode(bytes);
    return true;
}

bool CKvfFile::WriteAt(std::int64_t position, const void* data, std::size_t size)
{
    // Pending packets are written first, so a rewrite never lands on bytes still waiting to be
    // written.
    if (!m_file.IsOpen() || !m_writable || !Flush())
        return false;
    m_cacheLength = 0;
    if (!m_file.WriteAt(position, data, size))
        return false;
    m_pointer = position + static_cast<std::int64_t>(size);
    return true;
}

// The shared pointer moves only when all bytes were read.
bool CKvfFile::ReadRaw(void* buffer, std::size_t size)
{
    if (!ReadExactAt(m_pointer, buffer, size))
        return false;
    m_pointer += static_cast<std::int64_t>(size);
    return true;
}

bool CKvfFile::ReadPacketHead(S_kvfPacketHead& head)
{
    if (!ReadHeadAt(m_pointer, head))
        return false;
    m_pointer += S_kvfPacketHead::kSize;
    return true;
}

bool CKvfFile::ReadPacketTrail(S_kvfPacketTrail& trail)
{
    if (!ReadTrailAt(m_pointer, trail))
        return false;
    m_pointer += S_kvfPacketTrail::kSize;
    return true;
}

// The packet must also end at or before end; its head and trail must both be present and agree.
bool CKvfFile::ReadPacketWithin(std::int64_t position, std::int64_t end, S_kvfPacketHead& head)
{
    S_kvfPacketTrail trail;
    return ReadHeadAt(position, head) && head.HasMark() && head.totalLength >= kPacketOverhead &&
           position + static_cast<std::int64_t>(head.totalLength) <= end &&
           ReadTrailAt(position + head.totalLength - S_kvfPacketTrail::kSize, trail) && IsValidPacket(head, trail);
}

// Both marks must be present, and the head and trail must agree on channel and length.
bool CKvfFile::IsValidPacket(const S_kvfPacketHead& head, const S_kvfPacketTrail& trail)
{
    return head.HasMark() && head.totalLength >= kPacketOverhead && trail.HasMark() &&
           trail.totalLength >= kPacketOverhead && head.channelId == trail.channelId &&
           head.totalLength == trail.totalLength;
}

CKvfFilePosition CKvfFile::GetFirstPacketPosition()
{
    if (m_firstPacket.IsSet())
        return m_firstPacket;
    std::uint8_t bytes[S_kvfFileHeader::kSize];
    if (!ReadExactAt(0, bytes, sizeof bytes))
        return 0;
    S_kvfFileHeader header;
    header.Decode(bytes);
    // The packets start after the header, the channel entries and every definition with its field
    // entries; the sum is cached once found.
    std::int64_t position = S_kvfFileHeader::kSize + std::int64_t{header.channelCount} * S_kvfChannelEntry::kSize;
    for (std::uint16_t d = 0; d < header.definitionCount; ++d)
    {
        std::uint8_t headBytes[S_kvfDefinitionHead::kSize];
        if (!ReadExactAt(position, headBytes, sizeof headBytes))
            return 0;
        S_kvfDefinitionHead head;
        head.Decode(headBytes);
        position += S_kvfDefinitionHead::kSize + std::int64_t{head.fieldCount} * S_kvfFieldEntry::kSize;
    }
    // The definitions must be all there: their last byte is inside the file.
    std::uint8_t last = 0;
    // While the definitions are not all in the file, 0 is returned and nothing is cached, so a
    // later call tries again.
    if (position > 0 && !ReadExactAt(position - 1, &last, 1))
        return 0;
    m_firstPacket = position;
    return m_firstPacket;
}

CKvfFilePosition CKvfFile::GetEndPosition() const
{
    if (!IsOpen())
        return 0;
    // A writer counts its pending bytes as part of the file; a reader goes by the source's current
    // size.
    if (m_writable)
        return m_end;
    const std::int64_t size = m_reader != nullptr ? m_reader->Size() : m_file.Size();
    return size > 0 ? size : 0;
}

// Definitions are read in turn from the shared pointer. On failure, those read so far stay in
// m_definitions and the pointer stays where the failed read began.
bool CKvfFile::ReadDefinitions(std::uint16_t count)
{
    for (std::uint16_t d = 0; d < count; ++d)
    {
        std::uint8_t headBytes[S_kvfDefinitionHead::kSize];
        if (!ReadRaw(headBytes, sizeof headBytes))
            return false;
        S_kvfDefinitionHead head;
        head.Decode(headBytes);
        auto definition = std::make_unique<CKvfPacketDefinition>(head);
        for (std::uint16_t f = 0; f < head.fieldCount; ++f)
        {
            std::uint8_t entryBytes[S_kvfFieldEntry::kSize];
            if (!ReadRaw(entryBytes, sizeof entryBytes))
                return false;
            S_kvfFieldEntry entry;
            entry.Decode(entryBytes);
            definition->AddField(entry);
        }
        m_definitions.push_back(std::move(definition));
    }
    return true;
}

void CKvfFile::AddChannel(CKvfChannel* channel)
{
    // A null channel is ignored.
    if (channel != nullptr)
        m_channels.emplace_back(channel);
}

// From the shared pointer, searches back for the last whole packet that ends at or before it,
// treating each two-dollar-sign pair as a candidate head. On success the pointer is left on that
// packet; otherwise it stays where the search began.
bool CKvfFile::FindLastPacket(S_kvfPacketHead& head)
{
    const std::int64_t end = m_pointer;
    // Fewer than two bytes cannot hold the two-byte mark.
    if (end < 2)
        return false;
    // Never below the first packet: header bytes could look like a mark.
    const std::int64_t floor = GetFirstPacketPosition();
    std::uint8_t block[kScanBlock + 1];
    // The byte just above the current block, so that a "$$" across two blocks is seen.
    int above = -1;
    std::int64_t top = end;
    while (top > floor && top >= 1)
    {
        const std::int64_t start = std::max<std::int64_t>(floor, top - static_cast<std::int64_t>(kScanBlock));
        const std::size_t length = static_cast<std::size_t>(top - start);
        if (!ReadExactAt(start, block, length))
            return false;
        for (std::size_t k = length; k-- > 0;)
        {
            // The last byte of a block pairs with the first byte of the block above it, read on
            // the previous round; in the topmost block there is none, so above is -1 there.
            const bool pair = block[k] == '$' && (k + 1 < length ? block[k + 1] == '$' : above == '$');
            if (!pair)
                continue;
            const std::int64_t candidate = start + static_cast<std::int64_t>(k);
            S_kvfPacketHead found;
            // A candidate whose head or trail is not all there (a write under way) is passed
            // over, and the search goes on below it.
            if (!ReadPacketWithin(candidate, end, found))
                continue;
            head = found;
            m_pointer = candidate;
            return true;
        }
        // The lowest byte of this block pairs with the last byte of the next block down.
        above = block[0];
        top = start;
    }
    m_pointer = end;
    return false;
}

}  // namespace Persistance_Kvf
