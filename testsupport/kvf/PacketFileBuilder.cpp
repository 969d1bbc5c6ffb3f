/*
 * Assembles packet files in memory so that reader tests control every byte. The header part
 * (channel table and definitions) must be complete before the first packet. Each packet offset is
 * HeaderSize plus the packet's position in m_packets, and those offsets are kept in m_offsets and
 * in the per-channel states. AddPacket keeps each channel's index and its back and forward links
 * as it appends. Bytes and Write emit the header block followed by the packet area, and the Patch
 * methods change the packet area afterwards using whole-file offsets.
 */
#include "testsupport/kvf/PacketFileBuilder.h"

#include "common/kvf/ByteOrder.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "testsupport/kvf/KvfFixtures.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace testsupport {

using namespace Persistance_Kvf;

namespace {
// Zero-fills the field, then copies at most capacity bytes; a text as long as the field leaves no
// terminating zero, and a longer one is cut.
void CopyBytes(char* dest, std::size_t capacity, const std::string& text) {
    std::memset(dest, 0, capacity);
    std::memcpy(dest, text.data(), std::min(capacity, text.size()));
}
} // namespace

CPacketFileBuilder CPacketFileBuilder::Velin() {
    using Persistance_Kvf_Velin::CKvfVelinFileV3;
    using Persistance_Kvf_Velin::E_velinChannel;
    CPacketFileBuilder builder;
    // Channel ids equal the slot numbers, 0 up to E_velinChannelCount - 1.
    for (int slot = 0; slot < Persistance_Kvf_Velin::E_velinChannelCount; ++slot) {
        const auto s = static_cast<E_velinChannel>(slot);
        builder.AddChannel(static_cast<std::uint16_t>(slot), CKvfVelinFileV3::ChannelName(s),
                           CKvfVelinFileV3::ChannelDescription(s), CKvfVelinFileV3::ChannelPacketType(s));
    }
    builder.AddDefinitionBlock(CKvfVelinFileV3::DefinitionsBlock(), 13);
    return builder;
}

CPacketFileBuilder CPacketFileBuilder::Velout() {
    using Persistance_Kvf_Velout::CKvfVeloutFileV2;
    CPacketFileBuilder builder;
    // Packet types 11 to 14 go with the four standard output channels; the block below is counted
    // as 4 definitions.
    builder.AddChannel(CKvfVeloutFileV2::kStandardId, "KALFUS_STD", "Kalfus default output format", 11);
    builder.AddChannel(CKvfVeloutFileV2::kMessageId, "KALFUS_MSG", "Kalfus informations", 12);
    builder.AddChannel(CKvfVeloutFileV2::kExtendedId, "KALFUS_EXT", "Kalfus extended packet format (for fusion purposes)", 13);
    builder.AddChannel(CKvfVeloutFileV2::kStatesId, "KALFUS_STA", "Kalfus kalman states packet format (for fusion purposes)", 14);
    builder.AddDefinitionBlock(CKvfVeloutFileV2::DefinitionsBlock(), 4);
    return builder;
}

void CPacketFileBuilder::AddChannel(std::uint16_t id, const std::string& name, const std::string& description,
                                    std::uint16_t packetType) {
    // Adding header content after a packet would move the header's end, leaving every recorded
    // packet offset pointing at the wrong bytes.
    if (!m_packets.empty())
        throw std::logic_error("channels go before the packets");
    S_kvfChannelEntry entry;
    entry.channelId = id;
    CopyBytes(entry.name, sizeof entry.name, name);
    CopyBytes(entry.description, sizeof entry.description, description);
    entry.packetType = packetType;
    m_channels.push_back(entry);
}

void CPacketFileBuilder::AddDefinition(std::uint16_t packetType, std::uint32_t version,
                                       const std::vector<SField>& fields) {
    if (!m_packets.empty())
        throw std::logic_error("definitions go before the packets");
    S_kvfDefinitionHead head;
    head.packetType = packetType;
    head.version = version;
    head.fieldCount = static_cast<std::uint16_t>(fields.size());
    std::size_t at = m_definitions.size();
    // Grows the buffer by one head plus one entry per field, then encodes each in place at `at`;
    // fieldCount is cut to 16 bits, so more than 65535 fields would disagree with the entries
    // written.
    m_definitions.resize(at + S_kvfDefinitionHead::kSize + fields.size() * S_kvfFieldEntry::kSize);
    head.Encode(m_definitions.data() + at);
    at += S_kvfDefinitionHead::kSize;
    for (const SField& field : fields) {
        S_kvfFieldEntry entry;
        CopyBytes(entry.name, sizeof entry.name, field.name);
        entry.fieldType = field.type;
        entry.elementCount = field.elementCount;
        CopyBytes(entry.description, sizeof entry.description, field.description);
        entry.measureKind = field.measureKind;
        entry.Encode(m_definitions.data() + at);
        at += S_kvfFieldEntry::kSize;
    }
    ++m_definitionCount;
}

void CPacketFileBuilder::AddDefinitionBlock(const std::vector<std::uint8_t>& block, std::uint16_t count) {
    if (!m_packets.empty())
        throw std::logic_error("definitions go before the packets");
    m_definitions.insert(m_definitions.end(), block.begin(), block.end());
    // The count wraps at 65536, like the 16-bit header field it feeds.
    m_definitionCount = static_cast<std::uint16_t>(m_definitionCount + count);
}

std::vector<std::uint8_t> CPacketFileBuilder::HeaderBlock() const {
    S_kvfFileHeader header = MakeKvfHeader();
    header.channelCount = static_cast<std::uint16_t>(m_channels.size());
    header.definitionCount = m_definitionCount;
    // Header first, channel entries right after it at fixed strides, then the definitions
    // appended; the total equals HeaderSize.
    std::vector<std::uint8_t> bytes(S_kvfFileHeader::kSize + m_channels.size() * S_kvfChannelEntry::kSize);
    header.Encode(bytes.data());
    for (std::size_t c = 0; c < m_channels.size(); ++c)
        m_channels[c].Encode(bytes.data() + S_kvfFileHeader::kSize + c * S_kvfChannelEntry::kSize);
    bytes.insert(bytes.end(), m_definitions.begin(), m_definitions.end());
    return bytes;
}

std::int64_t CPacketFileBuilder::HeaderSize() const {
    return static_cast<std::int64_t>(S_kvfFileHeader::kSize + m_channels.size() * S_kvfChannelEntry::kSize +
                                     m_definitions.size());
}

CPacketFileBuilder::SChannelState& CPacketFileBuilder::StateOf(std::uint16_t channelId) {
    for (SChannelState& state : m_states)
        if (state.id == channelId)
            return state;
    // A channel seen for the first time starts with no previous packet (last = -1) and index 0.
    m_states.push_back({channelId});
    return m_states.back();
}

std::int64_t CPacketFileBuilder::AddPacket(std::uint16_t channelId, const std::vector<std::uint8_t>& payload) {
    const std::int64_t base = HeaderSize();
    // The packet area starts at HeaderSize: with a 1000-byte header and a first packet of 40 bytes
    // in all, packets land at 1000 and 1040.
    const std::int64_t offset = base + static_cast<std::int64_t>(m_packets.size());
    SChannelState& state = StateOf(channelId);
    S_kvfPacketHead head;
    head.channelId = channelId;
    head.totalLength = static_cast<std::uint32_t>(payload.size()) + kPacketOverhead;
    head.index = state.count;
    // Distance back to the channel's previous packet, 0 for its first; a channel with packets at
    // 1000 and 1100 gets 100 here.
    head.backOffset = state.last >= 0 ? static_cast<std::uint32_t>(offset - state.last) : 0;
    S_kvfPacketTrail trail;
    trail.channelId = channelId;
    trail.totalLength = head.totalLength;
    const std::size_t at = m_packets.size();
    m_packets.resize(at + head.totalLength);
    head.Encode(m_packets.data() + at);
    if (!payload.empty())
        std::memcpy(m_packets.data() + at + S_kvfPacketHead::kSize, payload.data(), payload.size());
    trail.Encode(m_packets.data() + at + S_kvfPacketHead::kSize + payload.size());
    // Writes the same distance into bytes 16 to 19 of the previous packet's head, the forward
    // link, so a walk in either direction reaches this packet.
    if (state.last >= 0)
        LittleEndian::PutU32(m_packets.data() + (state.last - base) + 16, static_cast<std::uint32_t>(offset - state.last));
    state.last = offset;
    ++state.count;
    m_offsets.push_back(offset);
    return offset;
}

std::int64_t CPacketFileBuilder::AddDatedPacket(std::uint16_t channelId, std::int64_t ticks, std::uint32_t size) {
    // The payload pattern is seeded with the channel id's low byte, so the payloads of two
    // channels differ unless their ids agree modulo 256.
    return AddPacket(channelId, MakeDatedPayload(size, ticks, static_cast<std::uint8_t>(channelId)));
}

std::vector<std::int64_t> CPacketFileBuilder::ChannelOffsets(std::uint16_t channelId) const {
    std::vector<std::int64_t> offsets;
    const std::int64_t base = HeaderSize();
    // Reads each packet's channel id back from bytes 2 and 3 of its head, so an id changed with
    // PatchU16 moves that packet to the new channel here.
    for (std::int64_t offset : m_offsets)
        if (LittleEndian::GetU16(m_packets.data() + (offset - base) + 2) == channelId)
            offsets.push_back(offset);
    return offsets;
}

std::vector<std::uint8_t> CPacketFileBuilder::Bytes() const {
    std::vector<std::uint8_t> bytes = HeaderBlock();
    bytes.insert(bytes.end(), m_packets.begin(), m_packets.end());
    return bytes;
}

bool CPacketFileBuilder::Write(const std::filesystem::path& path) const {
    const std::vector<std::uint8_t> bytes = Bytes();
    // Truncates any existing file; the result is the stream state after the write, false when
    // opening or writing failed.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

void CPacketFileBuilder::PatchU32(std::int64_t offset, std::uint32_t value) {
    // Offsets count from the start of the file, so the header size is subtracted; the offset must
    // lie in the packet area, and the header cannot be patched this way.
    LittleEndian::PutU32(m_packets.data() + (offset - HeaderSize()), value);
}

void CPacketFileBuilder::PatchU16(std::int64_t offset, std::uint16_t value) {
    LittleEndian::PutU16(m_packets.data() + (offset - HeaderSize()), value);
}

void CPacketFileBuilder::PatchByte(std::int64_t offset, std::uint8_t value) {
    m_packets[static_cast<std::size_t>(offset - HeaderSize())] = value;
}

} // namespace testsupport
