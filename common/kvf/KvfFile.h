#pragma once

#include "common/kvf/KvfDefinition.h"
#include "common/kvf/KvfFilePosition.h"
#include "common/kvf/KvfReader.h"
#include "common/kvf/KvfRecords.h"
#include "platform/File.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Persistance_Kvf
{

class CKvfChannel;

// An open packet file: header block, appends with channel links, and the reads that the
// channel walks build on. Used by one thread at a time.
//
// Appends are gathered in memory and written in blocks; Flush() or Close() writes them and
// reports a failed write. Reads go through a block cache that follows a growing file.
class CKvfFile
{
public:
    CKvfFile();
    CKvfFile(const CKvfFile&) = delete;
    CKvfFile& operator=(const CKvfFile&) = delete;
    // Writes pending appends (errors cannot be reported here: call Close() to know them).
    virtual ~CKvfFile();

    virtual CKvfChannel* GetChannelByName(const std::string& name) const;
    virtual CKvfChannel* GetChannelById(std::uint16_t id) const;
    virtual int GetStatusCount(std::uint16_t packetType) const;
    virtual bool GetStatusInfo(std::uint16_t packetType, std::uint32_t item, std::string& shortName,
                               std::string& description, int& valueCount) const;

    // create: new or truncated file, read and write, others may read. Otherwise: read only,
    // others may go on writing.
    bool Open(const std::string& path, bool create);
    // Read and write over a file the caller opened (the descriptor is taken), cut to nothing;
    // `path` names it in messages.
    bool Open(int fd, const std::string& path);
    // Read only, over the given reader (the file system's or a stand-in); false for null.
    bool Open(std::unique_ptr<IKvfReader> reader);
    // Writes pending appends and closes; false when a write or the close failed.
    bool Close();
    // Writes pending appends and link patches; false when a write failed. The file is then cut
    // back to its last complete packet and the pending packets are kept for the next Flush.
    bool Flush();
    bool IsOpen() const { return m_file.IsOpen() || m_reader != nullptr; }
    // What made a write fail: "<path>: <the system's reason>", the path alone when the system
    // gave no reason (the file was not writable, a packet too large).
    std::string DescribeWriteFailure() const;
    // The system's error of the last open, write, truncation or close of the file that failed;
    // 0 when none did.
    int GetSystemError() const { return m_file.GetLastError(); }
    // Device and inode of the file read; unknown when closed or not a file.
    platform::SFileIdentity GetIdentity() const;

    // Header, channel table and definitions block (heads and field entries one after another,
    // definitionsSize bytes). Counts come from the header.
    bool WriteHeader(const S_kvfFileHeader& header, const S_kvfChannelEntry* channels,
                     const std::uint8_t* definitions, std::size_t definitionsSize);
    // Appends one packet at the end of the file and links it to the channel's previous packet.
    bool AppendPacket(std::uint16_t channelId, const void* data, std::uint32_t size);

    bool ReadPacketHead(S_kvfPacketHead& head);
    bool ReadPacketTrail(S_kvfPacketTrail& trail);
    static bool IsValidPacket(const S_kvfPacketHead& head, const S_kvfPacketTrail& trail);

    CKvfFilePosition GetFirstPacketPosition();
    CKvfFilePosition GetEndPosition() const;
    bool ReadDefinitions(std::uint16_t count);
    const std::vector<std::unique_ptr<CKvfPacketDefinition>>& GetDefinitions() const { return m_definitions; }
    // Takes ownership.
    void AddChannel(CKvfChannel* channel);
    const std::vector<std::unique_ptr<CKvfChannel>>& GetChannels() const { return m_channels; }
    // From the current pointer backwards: the highest position holding a complete packet.
    // On success the pointer is at its head.
    bool FindLastPacket(S_kvfPacketHead& head);
    // From the current pointer forwards: the first offset where a complete packet starts (a
    // "$$" head of total length 28 or more whose trail agrees). The pointer is left there.
    // False at the end of the file.
    bool ScanToNextPacket(S_kvfPacketHead& head);

    // The shared file pointer.
    std::int64_t GetPointer() const { return m_pointer; }
    void SetPointer(std::int64_t position) { m_pointer = position; }

    // Positioned access used by the channels.
    bool ReadExactAt(std::int64_t position, void* buffer, std::size_t size);
    bool ReadHeadAt(std::int64_t position, S_kvfPacketHead& head);
    bool ReadTrailAt(std::int64_t position, S_kvfPacketTrail& trail);
    bool WriteAt(std::int64_t position, const void* data, std::size_t size);
    // Drops cached bytes so that the next reads see what another writer has added or patched.
    void InvalidateCache() { m_cacheLength = 0; }

protected:
    // Reads the header block's header and channel entries in order for the file classes.
    bool ReadRaw(void* buffer, std::size_t size);

private:
    struct SAppendState
    {
        std::uint16_t channelId;
        std::int64_t last;
        std::uint32_t count;
    };
    struct SPatch
    {
        std::int64_t position;
        std::uint32_t value;
    };

    SAppendState& AppendStateOf(std::uint16_t channelId);
    std::int64_t CachedRead(std::int64_t position, void* buffer, std::size_t size);
    std::int64_t ReadFromSource(std::int64_t position, void* buffer, std::size_t size);
    // A complete packet (head and agreeing trail) at position, ending at or before end.
    bool ReadPacketWithin(std::int64_t position, std::int64_t end, S_kvfPacketHead& head);

    std::unique_ptr<IKvfReader> m_reader;  // reads go here when set

    platform::CFile m_file;
    std::string m_path;
    bool m_writable = false;
    std::int64_t m_pointer = 0;
    CKvfFilePosition m_firstPacket;

    std::vector<SAppendState> m_appendState;
    std::vector<std::uint8_t> m_pending;
    std::vector<SPatch> m_patches;
    std::int64_t m_pendingStart = 0;  // file offset of m_pending[0]: the end of written data
    std::int64_t m_end = 0;           // end of the file including pending appends

    std::vector<std::uint8_t> m_cache;
    std::int64_t m_cacheStart = 0;
    std::size_t m_cacheLength = 0;

    std::vector<std::unique_ptr<CKvfChannel>> m_channels;
    std::vector<std::unique_ptr<CKvfPacketDefinition>> m_definitions;
};

}  // namespace Persistance_Kvf
