/*
 * Gives KVF tests byte-vector versions of the test-support file helpers and a builder for a raw
 * header block. The block is a header record, then one channel entry per row, then one definition
 * head per row followed by zeroed room for its field entries. The counts written into the header
 * can be set apart from the rows actually emitted. That lets a test build a block whose declared
 * counts disagree with its content.
 */
#pragma once

#include "common/kvf/ByteOrder.h"
#include "common/kvf/KvfRecords.h"
#include "testsupport/TempDir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvftest {

// The file content arrives as a string and is copied byte for byte into the vector.
inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    const std::string s = testsupport::ReadFileBytes(path);
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

inline bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    return testsupport::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

// A name longer than 16 bytes is cut to 16 when the entry is built.
struct ChannelRow {
    std::uint16_t id;
    std::string name;
    std::uint16_t packetType;
};

struct DefinitionRow {
    std::uint16_t packetType;
    std::uint32_t version;
    std::uint16_t fieldCount;
};

// A raw header block with the given channel table and definitions (field entries zeroed).
inline std::vector<std::uint8_t> MakeHeaderBlock(const std::vector<ChannelRow>& channels,
                                                 const std::vector<DefinitionRow>& definitions,
                                                 int channelCount = -1, int definitionCount = -1) {
    using namespace Persistance_Kvf;
    S_kvfFileHeader header;
    // A negative count means "use the row count"; any other value is written as given. With 2 rows
    // and channelCount 5, the header claims 5 channels while only 2 entries follow. The cast keeps
    // only the low 16 bits.
    header.channelCount = static_cast<std::uint16_t>(channelCount < 0 ? channels.size() : channelCount);
    header.definitionCount = static_cast<std::uint16_t>(definitionCount < 0 ? definitions.size() : definitionCount);
    // The buffer starts as just the encoded header; each entry or head is encoded at the old end
    // after a resize.
    std::vector<std::uint8_t> bytes(S_kvfFileHeader::kSize);
    header.Encode(bytes.data());
    for (const ChannelRow& c : channels) {
        S_kvfChannelEntry entry;
        entry.channelId = c.id;
        std::memcpy(entry.name, c.name.data(), std::min<std::size_t>(16, c.name.size()));
        entry.packetType = c.packetType;
        const std::size_t at = bytes.size();
        bytes.resize(at + S_kvfChannelEntry::kSize);
        entry.Encode(bytes.data() + at);
    }
    for (const DefinitionRow& d : definitions) {
        S_kvfDefinitionHead head;
        head.packetType = d.packetType;
        head.version = d.version;
        head.fieldCount = d.fieldCount;
        const std::size_t at = bytes.size();
        // The resize makes room for the head plus fieldCount field entries, but only the head is
        // encoded. The new bytes are value-initialised, so the field entries stay zero. With
        // fieldCount 3 the block grows by kSize + 3 * S_kvfFieldEntry::kSize. Widening to size_t
        // happens before the multiply.
        bytes.resize(at + S_kvfDefinitionHead::kSize + std::size_t{d.fieldCount} * S_kvfFieldEntry::kSize);
        head.Encode(bytes.data() + at);
    }
    return bytes;
}

} // namespace kvftest
