/*
 * Manages the four channels of version 2 output files. A fixed table gives each channel's name,
 * description and packet type. MakeChannel builds the typed channel object for a table row,
 * registers it with the base file and indexes it by id. Create writes a header holding all four
 * rows under ids 0 to 3 plus the packed definitions, making the channel objects first if none
 * exist. ReadHeader goes the other way: it matches each stored channel entry to a table row, then
 * checks each definition's version. Lookups by id or name go through m_byId, which only
 * MakeChannel fills.
 */
#include "common/kvf/velout/KvfVeloutFileV2.h"

#include "common/kvf/KvfStatusItems.h"

#include <array>

namespace Persistance_Kvf_Velout
{
using namespace Persistance_Kvf;

namespace
{
struct SChannelRow
{
    const char* name;
    const char* description;
    std::uint16_t packetType;
};

// Row order is the `which` index of MakeChannel and the channel id Create writes, so rows 0 to 3
// line up with kStandardId to kStatesId.
constexpr SChannelRow kChannels[4] = {
    {"KALFUS_STD", "Kalfus default output format", 11},
    {"KALFUS_MSG", "Kalfus informations", 12},
    {"KALFUS_EXT", "Kalfus extended packet format (for fusion purposes)", 13},
    {"KALFUS_STA", "Kalfus kalman states packet format (for fusion purposes)", 14},
};
}  // namespace

CKvfVeloutFileV2::CKvfVeloutFileV2() = default;

CKvfVeloutFileV2::~CKvfVeloutFileV2() { m_byId.clear(); }

// Gives the version each packet type's definition must carry; 0 means no check, which covers any
// type outside the table.
std::uint32_t CKvfVeloutFileV2::RequiredVersion(std::uint16_t packetType)
{
    switch (packetType)
    {
    case 11: return 2;
    case 12: case 13: case 14: return 1;
    default: return 0;
    }
}

const std::vector<std::uint8_t>& CKvfVeloutFileV2::DefinitionsBlock()
{
    // Built once on first call. The four layouts are appended in table-row order, which matches
    // the definitionCount of 4 that Create writes.
    static const std::vector<std::uint8_t> block = [] {
        std::vector<std::uint8_t> bytes;
        CKvfVeloutKalfusStdPacketV2::Layout().AppendDefinition(bytes);
        CKvfVeloutKalfusMsgPacketV1::Layout().AppendDefinition(bytes);
        CKvfVeloutKalfusExtPacketV1::Layout().AppendDefinition(bytes);
        CKvfVeloutKalfusStatesPacketV1::Layout().AppendDefinition(bytes);
        return bytes;
    }();
    return block;
}

// `which` selects both the table row and the typed channel class, and any value other than 0 to 2
// makes the states channel. The new channel is kept in its member pointer, handed to AddChannel
// and entered in m_byId, replacing any earlier entry under the same id.
bool CKvfVeloutFileV2::MakeChannel(int which, std::uint16_t id, const std::string& description)
{
    const std::string name = kChannels[which].name;
    const int type = kChannels[which].packetType;
    CKvfChannel* channel = nullptr;
    switch (which)
    {
    case 0:
        channel = m_standard = new CKvfStructuredChannel<CKvfVeloutKalfusStdPacketV2>(name, id, description, type, this);
        break;
    case 1:
        channel = m_message = new CKvfStructuredChannel<CKvfVeloutKalfusMsgPacketV1>(name, id, description, type, this);
        break;
    case 2:
        channel = m_extended = new CKvfStructuredChannel<CKvfVeloutKalfusExtPacketV1>(name, id, description, type, this);
        break;
    default:
        channel = m_states = new CKvfVeloutStatesChannel(name, id, description, type, this);
        break;
    }
    AddChannel(channel);
    m_byId[id] = channel;
    return true;
}

bool CKvfVeloutFileV2::Create(const S_kvfFileHeader& header)
{
    S_kvfFileHeader copy = header;
    copy.channelCount = 4;
    copy.definitionCount = 4;
    std::array<S_kvfChannelEntry, 4> entries{};
    for (int c = 0; c < 4; ++c)
    {
        entries[c].channelId = static_cast<std::uint16_t>(c);
        CopyFixedText(entries[c].name, sizeof entries[c].name, kChannels[c].name, true);
        CopyFixedText(entries[c].description, sizeof entries[c].description, kChannels[c].description, true);
        entries[c].packetType = kChannels[c].packetType;
    }
    // Channels are made only while none exist, so calling Create after ReadHeader or a second time
    // does not duplicate them. Channels made here get empty descriptions, while the written
    // entries carry the table's descriptions.
    if (m_standard == nullptr && m_message == nullptr && m_extended == nullptr && m_states == nullptr)
        for (int c = 0; c < 4; ++c)
            MakeChannel(c, static_cast<std::uint16_t>(c), std::string());
    const std::vector<std::uint8_t>& definitions = DefinitionsBlock();
    return WriteHeader(copy, entries.data(), definitions.data(), definitions.size());
}

bool CKvfVeloutFileV2::ReadHeader(S_kvfFileHeader& header, bool& unsupported)
{
    unsupported = false;
    std::uint8_t headerBytes[S_kvfFileHeader::kSize];
    if (!ReadRaw(headerBytes, sizeof headerBytes))
        return false;
    header.Decode(headerBytes);
    // A short read of any channel entry counts as unsupported, whereas a short main header block
    // only returns false.
    for (std::uint16_t c = 0; c < header.channelCount; ++c)
    {
        std::uint8_t entryBytes[S_kvfChannelEntry::kSize];
        if (!ReadRaw(entryBytes, sizeof entryBytes))
        {
            unsupported = true;
            return false;
        }
        S_kvfChannelEntry entry;
        entry.Decode(entryBytes);
        const std::string name = FixedText(entry.name, sizeof entry.name);
        const CKvfChannel* const pointers[4] = {m_standard, m_message, m_extended, m_states};
        int found = -1;
        for (int k = 0; k < 4; ++k)
        {
            // An entry matches a row only if both its name and its packet type agree, and only
            // while that row's channel is still unmade, so a repeated channel name is rejected
            // like an unknown one.
            if (name == kChannels[k].name && pointers[k] == nullptr && entry.packetType == kChannels[k].packetType)
            {
                found = k;
                break;
            }
        }
        // Two channels sharing an id would make their packets indistinguishable.
        if (found < 0 || m_byId.count(entry.channelId) != 0)
        {
            unsupported = true;
            return false;
        }
        MakeChannel(found, entry.channelId, FixedText(entry.description, sizeof entry.description));
    }
    // A failure here returns false without setting unsupported.
    if (!ReadDefinitions(header.definitionCount))
        return false;
    for (const auto& definition : GetDefinitions())
    {
        const std::uint32_t required = RequiredVersion(definition->GetPacketType());
        if (required != 0 && definition->GetVersion() != required)
        {
            unsupported = true;
            return false;
        }
    }
    return true;
}

CKvfChannel* CKvfVeloutFileV2::GetChannelByName(const std::string& name) const
{
    // Linear scan in ascending id order; the first channel with that name wins.
    for (const auto& [id, channel] : m_byId)
        if (channel->GetName() == name)
            return channel;
    return nullptr;
}

CKvfChannel* CKvfVeloutFileV2::GetChannelById(std::uint16_t id) const
{
    const auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

// Only the standard packet carries algorithm status items; every other type reports none, matching
// the message and extended packets' GetStatusValue.
int CKvfVeloutFileV2::GetStatusCount(std::uint16_t packetType) const
{
    return packetType == E_kvfPacketKalfusStd ? kAlgorithmStatusItemCount : 0;
}

bool CKvfVeloutFileV2::GetStatusInfo(std::uint16_t packetType, std::uint32_t item, std::string& shortName,
                                     std::string& description, int& valueCount) const
{
    if (packetType != E_kvfPacketKalfusStd || item >= static_cast<std::uint32_t>(kAlgorithmStatusItemCount))
        return false;
    return AlgorithmStatusInfo(static_cast<int>(item), shortName, description, valueCount);
}

}  // namespace Persistance_Kvf_Velout
