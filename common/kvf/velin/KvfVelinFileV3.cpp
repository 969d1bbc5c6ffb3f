/*
 * Implements the version 3 input packet file on top of CKvfFile. A fixed table of 22 known
 * channels gives each slot a name, description and packet type, and MakeChannel builds the
 * structured channel class matching a slot's packet type. Create writes a new header in which
 * every channel's id is its slot. ReadHeader instead binds each channel entry read from the file
 * to a free slot with the same name and packet type. Both keep m_slots (by slot) and m_byId (by
 * channel id) in step, and the lookups read only these two.
 */
#include "common/kvf/velin/KvfVelinFileV3.h"

#include "common/kvf/KvfStatusItems.h"
#include "common/kvf/velin/VelinPackets.h"

namespace Persistance_Kvf_Velin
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

// Row order must follow E_velinChannel, since slots index this array directly. Several rows share
// a packet type, as the three GPS rows share 3.
constexpr SChannelRow kChannels[E_velinChannelCount] = {
    {"IMU", "IMU data", 0},
    {"DVL_BT", "Dvl bottom track mode", 1},
    {"DVL_WT", "Dvl water track mode", 1},
    {"EM_LOG_1", "EM Log #1", 2},
    {"GPS_1", "GPS #1", 3},
    {"GPS_2", "GPS #2", 3},
    {"GPS_3", "GPS #3", 3},
    {"DEPTH", "Depth sensor", 4},
    {"USBL_1", "Usbl #1", 5},
    {"USBL_2", "Usbl #2", 5},
    {"USBL_3", "Usbl #3", 5},
    {"LBL", "Lbl", 6},
    {"UTC", "UTC synchronisation", 7},
    {"ODOMETER", "Odometer", 8},
    {"SYNCHRO_1", "External synchronisation #1", 9},
    {"SYNCHRO_2", "External synchronisation #2", 9},
    {"SYNCHRO_3", "External synchronisation #3", 9},
    {"SYNCHRO_4", "External synchronisation #4", 9},
    {"TAVIX_NAV", "INS navigation output", 10},
    {"TEMPERATURE", "Temperature", 15},
    {"PLATFORM_ORIENT", "Platform orientation", 16},
    {"EM_LOG_2", "EM Log #2", 2},
};
}  // namespace

CKvfVelinFileV3::CKvfVelinFileV3() = default;

CKvfVelinFileV3::~CKvfVelinFileV3() { m_byId.clear(); }

// The slot is not range-checked here, unlike in GetChannel, so it must lie in 0 to 21.
const char* CKvfVelinFileV3::ChannelName(E_velinChannel slot) { return kChannels[slot].name; }
const char* CKvfVelinFileV3::ChannelDescription(E_velinChannel slot) { return kChannels[slot].description; }
std::uint16_t CKvfVelinFileV3::ChannelPacketType(E_velinChannel slot) { return kChannels[slot].packetType; }

// Matches the versions of the layouts MakeChannel uses for each type. For example, GPS (type 3)
// uses CKvfVelinGpsPacketV2, version 2. Any other type returns 0 and is not checked.
std::uint32_t CKvfVelinFileV3::RequiredVersion(std::uint16_t packetType)
{
    switch (packetType)
    {
    case 0: case 3: case 7: case 8: case 9: case 10: return 2;
    case 1: case 2: case 4: case 5: case 6: case 15: case 16: return 1;
    default: return 0;
    }
}

const std::vector<std::uint8_t>& CKvfVelinFileV3::DefinitionsBlock()
{
    // Built once on the first call, then shared. The 13 layouts are appended in packet-type order,
    // and 13 is the count Create writes as definitionCount.
    static const std::vector<std::uint8_t> block = [] {
        std::vector<std::uint8_t> bytes;
        CKvfVelinImuPacketV2::Layout().AppendDefinition(bytes);
        CKvfVelinDvlPacketV1::Layout().AppendDefinition(bytes);
        CKvfVelinEMLogPacketV1::Layout().AppendDefinition(bytes);
        CKvfVelinGpsPacketV2::Layout().AppendDefinition(bytes);
        CKvfVelinDepthPacketV1::Layout().AppendDefinition(bytes);
        CKvfVelinUsblPacketV1::Layout().AppendDefinition(bytes);
        CKvfVelinLblPacketV1::Layout().AppendDefinition(bytes);
        CKvfVelinUtcPacketV2::Layout().AppendDefinition(bytes);
        CKvfVelinOdometerPacketV2::Layout().AppendDefinition(bytes);
        CKvfVelinSynchroPacketV2::Layout().AppendDefinition(bytes);
        CKvfVelinTavixNavPacketV2::Layout().AppendDefinition(bytes);
        CKvfVelinTemperaturePacketV1::Layout().AppendDefinition(bytes);
        CKvfPlatformOrientationPacketV1::Layout().AppendDefinition(bytes);
        return bytes;
    }();
    return block;
}

CKvfChannel* CKvfVelinFileV3::MakeChannel(E_velinChannel slot, std::uint16_t id, const std::string& description)
{
    const std::string name = kChannels[slot].name;
    // The channel's class is chosen by packet type, so the three GPS slots all get GPS channels.
    // Type 16 and any unlisted type fall to the default.
    const int type = kChannels[slot].packetType;
    switch (type)
    {
    case 0: return new CKvfStructuredChannel<CKvfVelinImuPacketV2>(name, id, description, type, this);
    case 1: return new CKvfStructuredChannel<CKvfVelinDvlPacketV1>(name, id, description, type, this);
    case 2: return new CKvfStructuredChannel<CKvfVelinEMLogPacketV1>(name, id, description, type, this);
    case 3: return new CKvfStructuredChannel<CKvfVelinGpsPacketV2>(name, id, description, type, this);
    case 4: return new CKvfStructuredChannel<CKvfVelinDepthPacketV1>(name, id, description, type, this);
    case 5: return new CKvfStructuredChannel<CKvfVelinUsblPacketV1>(name, id, description, type, this);
    case 6: return new CKvfStructuredChannel<CKvfVelinLblPacketV1>(name, id, description, type, this);
    case 7: return new CKvfStructuredChannel<CKvfVelinUtcPacketV2>(name, id, description, type, this);
    case 8: return new CKvfStructuredChannel<CKvfVelinOdometerPacketV2>(name, id, description, type, this);
    case 9: return new CKvfStructuredChannel<CKvfVelinSynchroPacketV2>(name, id, description, type, this);
    case 10: return new CKvfStructuredChannel<CKvfVelinTavixNavPacketV2>(name, id, description, type, this);
    case 15: return new CKvfStructuredChannel<CKvfVelinTemperaturePacketV1>(name, id, description, type, this);
    default: return new CKvfStructuredChannel<CKvfPlatformOrientationPacketV1>(name, id, description, type, this);
    }
}

bool CKvfVelinFileV3::Create(const S_kvfFileHeader& header)
{
    // Works on a copy so the caller's header keeps its counts. The table and definitions written
    // below must agree with these two counts.
    S_kvfFileHeader copy = header;
    copy.channelCount = E_velinChannelCount;
    copy.definitionCount = 13;
    std::array<S_kvfChannelEntry, E_velinChannelCount> entries{};
    for (int slot = 0; slot < E_velinChannelCount; ++slot)
    {
        const auto s = static_cast<E_velinChannel>(slot);
        const auto id = static_cast<std::uint16_t>(slot);
        entries[slot].channelId = id;
        CopyFixedText(entries[slot].name, sizeof entries[slot].name, kChannels[slot].name, true);
        CopyFixedText(entries[slot].description, sizeof entries[slot].description, kChannels[slot].description, true);
        entries[slot].packetType = kChannels[slot].packetType;
        // Slots already bound keep their channel. Only empty slots get a new one, with an id equal
        // to the slot.
        if (m_slots[slot] == nullptr)
        {
            CKvfChannel* channel = MakeChannel(s, id, std::string());
            AddChannel(channel);
            m_slots[slot] = channel;
            m_byId[id] = channel;
        }
    }
    const std::vector<std::uint8_t>& definitions = DefinitionsBlock();
    return WriteHeader(copy, entries.data(), definitions.data(), definitions.size());
}

bool CKvfVelinFileV3::ReadHeader(S_kvfFileHeader& header, bool& unsupported)
{
    unsupported = false;
    std::uint8_t headerBytes[S_kvfFileHeader::kSize];
    // A file too short for the fixed header is a plain read failure, not an unsupported one.
    if (!ReadRaw(headerBytes, sizeof headerBytes))
        return false;
    header.Decode(headerBytes);
    for (std::uint16_t c = 0; c < header.channelCount; ++c)
    {
        std::uint8_t entryBytes[S_kvfChannelEntry::kSize];
        // A channel table cut short counts as another kind of file.
        if (!ReadRaw(entryBytes, sizeof entryBytes))
        {
            unsupported = true;
            return false;
        }
        S_kvfChannelEntry entry;
        entry.Decode(entryBytes);
        const std::string name = FixedText(entry.name, sizeof entry.name);
        int found = -1;
        // A match needs the same name and packet type in a still-empty slot. So a second entry
        // named GPS_1 finds no slot and makes the file unsupported.
        for (int slot = 0; slot < E_velinChannelCount; ++slot)
        {
            if (name == kChannels[slot].name && entry.packetType == kChannels[slot].packetType &&
                m_slots[slot] == nullptr)
            {
                found = slot;
                break;
            }
        }
        // Two channels sharing an id would make their packets indistinguishable.
        if (found < 0 || m_byId.count(entry.channelId) != 0)
        {
            unsupported = true;
            return false;
        }
        // The id comes from the file, so here ids need not equal slots.
        CKvfChannel* channel = MakeChannel(static_cast<E_velinChannel>(found), entry.channelId,
                                           FixedText(entry.description, sizeof entry.description));
        AddChannel(channel);
        m_slots[found] = channel;
        m_byId[entry.channelId] = channel;
    }
    // Definitions follow the channel table, and failing to read them is a plain failure.
    if (!ReadDefinitions(header.definitionCount))
        return false;
    for (const auto& definition : GetDefinitions())
    {
        // Example: a GPS definition (type 3) of version 1 needs version 2, so the file is
        // unsupported. A type-11 definition is never checked.
        const std::uint32_t required = RequiredVersion(definition->GetPacketType());
        if (required != 0 && definition->GetVersion() != required)
        {
            unsupported = true;
            return false;
        }
    }
    return true;
}

CKvfChannel* CKvfVelinFileV3::GetChannelByName(const std::string& name) const
{
    // Linear search in id order, where the first channel with that name wins.
    for (const auto& [id, channel] : m_byId)
        if (channel->GetName() == name)
            return channel;
    return nullptr;
}

CKvfChannel* CKvfVelinFileV3::GetChannelById(std::uint16_t id) const
{
    const auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

CKvfChannel* CKvfVelinFileV3::GetChannel(E_velinChannel slot) const
{
    // Out-of-range and unbound slots both give null.
    return slot >= 0 && slot < E_velinChannelCount ? m_slots[slot] : nullptr;
}

// Status items come from the shared tables, and packet types outside 1 to 10 have none.
int CKvfVelinFileV3::GetStatusCount(std::uint16_t packetType) const { return InputStatusCount(packetType); }

bool CKvfVelinFileV3::GetStatusInfo(std::uint16_t packetType, std::uint32_t item, std::string& shortName,
                                    std::string& description, int& valueCount) const
{
    return InputStatusInfo(packetType, item, shortName, description, valueCount);
}

}  // namespace Persistance_Kvf_Velin
