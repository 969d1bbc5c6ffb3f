#pragma once

#include "common/kvf/KvfRecords.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Builds packet files byte by byte for the readers' tests: any channel table and definitions,
// packets linked as the writer links them, and the damage a test needs (patch the bytes at a
// packet's offset, or cut the file).
class CPacketFileBuilder {
public:
    struct SField {
        SField(std::string name_, std::uint8_t type_ = Persistance_Kvf::E_kvfFieldF64, std::uint32_t elementCount_ = 1,
               std::string description_ = {}, std::uint8_t measureKind_ = 0)
            : name(std::move(name_)), type(type_), elementCount(elementCount_), description(std::move(description_)),
              measureKind(measureKind_) {}
        std::string name;
        std::uint8_t type;
        std::uint32_t elementCount;
        std::string description;
        std::uint8_t measureKind;
    };

    // The input file's 22 channels and 13 definitions, as a new input file has them.
    static CPacketFileBuilder Velin();
    // The output file's 4 channels and definitions.
    static CPacketFileBuilder Velout();

    // Header block, before the first packet. Texts are taken as bytes (code page 1252).
    void AddChannel(std::uint16_t id, const std::string& name, const std::string& description,
                    std::uint16_t packetType);
    void AddDefinition(std::uint16_t packetType, std::uint32_t version, const std::vector<SField>& fields);
    // Definitions already encoded (heads and entries), counted as `count` definitions.
    void AddDefinitionBlock(const std::vector<std::uint8_t>& block, std::uint16_t count);

    // Appends a packet of the channel, with the next index of the channel, its back link and
    // the forward link of the channel's previous packet. Returns its offset in the file.
    std::int64_t AddPacket(std::uint16_t channelId, const std::vector<std::uint8_t>& payload);
    // A packet dated `ticks` with a payload of `size` bytes.
    std::int64_t AddDatedPacket(std::uint16_t channelId, std::int64_t ticks, std::uint32_t size);

    // The whole file: header block, then the packets.
    std::vector<std::uint8_t> Bytes() const;
    bool Write(const std::filesystem::path& path) const;
    // Offset of the first packet.
    std::int64_t HeaderSize() const;
    // Offsets of the packets in order, and of the channel's packets.
    const std::vector<std::int64_t>& PacketOffsets() const { return m_offsets; }
    std::vector<std::int64_t> ChannelOffsets(std::uint16_t channelId) const;

    // Overwrites bytes of the packet area (offset counted in the whole file).
    void PatchU32(std::int64_t offset, std::uint32_t value);
    void PatchU16(std::int64_t offset, std::uint16_t value);
    void PatchByte(std::int64_t offset, std::uint8_t value);

private:
    struct SChannelState {
        std::uint16_t id;
        std::int64_t last = -1;
        std::uint32_t count = 0;
    };
    SChannelState& StateOf(std::uint16_t channelId);
    std::vector<std::uint8_t> HeaderBlock() const;

    std::vector<Persistance_Kvf::S_kvfChannelEntry> m_channels;
    std::vector<std::uint8_t> m_definitions;
    std::uint16_t m_definitionCount = 0;
    std::vector<std::uint8_t> m_packets; // from the first packet on
    std::vector<std::int64_t> m_offsets;
    std::vector<SChannelState> m_states;
};

} // namespace testsupport
