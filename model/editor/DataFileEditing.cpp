/*
 * Fills a data file's channel list from an input file's header and channel table, describing each
 * channel by the sensor class name matching its packet type, and looks channels up by id, name or
 * that class name. IsReferenced asks the owning parameters whether the file is still in use.
 */
#include "common/archive/TextEncoding.h"
#include "common/kvf/KvfRecords.h"
#include "model/files/DataFile.h"
#include "model/parameters/SimulationParameters.h"

#include <cstring>
#include <fstream>

namespace Metier_Velmar {

std::string SensorClassOfPacketType(std::uint16_t packetType)
{
    switch (packetType) {
    case 1: return "CVlmSensorDvl";
    case 2: return "CVlmSensorEMLog";
    case 3: return "CVlmSensorGps";
    case 4: return "CVlmSensorDepth";
    case 5: return "CVlmSensorUsbl";
    case 6: return "CVlmSensorLbl";
    case 8: return "CVlmSensorOdometer";
    case 9: return "CVlmSensorEventMarker";
    case 16: return "CVlmSensorPlatformOrientation";
    // Other packet types, such as 7, get an empty description.
    default: return {};
    }
}

bool ReadChannelTable(const std::string& path, CVlmDataFile& file)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // The fixed-size header is followed by channelCount fixed-size entries; a short read returns
    // false, keeping the channels already added.
    std::uint8_t headerBytes[Persistance_Kvf::S_kvfFileHeader::kSize];
    if (!in.read(reinterpret_cast<char*>(headerBytes), sizeof headerBytes))
        return false;
    Persistance_Kvf::S_kvfFileHeader header;
    header.Decode(headerBytes);
    for (std::uint16_t i = 0; i < header.channelCount; ++i) {
        std::uint8_t entryBytes[Persistance_Kvf::S_kvfChannelEntry::kSize];
        if (!in.read(reinterpret_cast<char*>(entryBytes), sizeof entryBytes))
            return false;
        Persistance_Kvf::S_kvfChannelEntry entry;
        entry.Decode(entryBytes);
        // strnlen bounds a name that fills its field; names are converted from Windows-1252 to
        // UTF-8.
        const std::size_t length = ::strnlen(entry.name, sizeof entry.name);
        file.AddChannel(entry.channelId, Persistance::Cp1252ToUtf8(std::string_view(entry.name, length)),
                        SensorClassOfPacketType(entry.packetType));
    }
    return true;
}

CVlmDataFileChannel* CVlmDataFile::AddChannel(std::uint16_t channelId, const std::string& name,
                                              const std::string& description)
{
    // The channel records this file as its owner; the pointer returned stays valid while the
    // channel stays in the list.
    m_channels.push_back(std::make_unique<CVlmDataFileChannel>(this, channelId, name, description));
    return m_channels.back().get();
}

CVlmDataFileChannel* CVlmDataFile::FindChannelForSensor(const CVlmSensor& sensor) const
{
    const char* className = sensor.GetRuntimeClass()->m_lpszClassName;
    for (const auto& channel : m_channels) {
        // Compares the sensor's runtime class name with the description; with several channels of
        // one type, the first in the table wins.
        if (channel->m_description == className)
            return channel.get();
    }
    return nullptr;
}

CVlmDataFileChannel* CVlmDataFile::FindChannelById(std::uint16_t channelId) const
{
    for (const auto& channel : m_channels) {
        if (channel->m_channelId == channelId)
            return channel.get();
    }
    return nullptr;
}

CVlmDataFileChannel* CVlmDataFile::FindChannelByName(const std::string& name) const
{
    for (const auto& channel : m_channels) {
        if (channel->m_name == name)
            return channel.get();
    }
    return nullptr;
}

bool CVlmDataFile::IsReferenced() const
{
    if (m_owner == nullptr)
        return false;
    // A file is in use as the main input, the output, or the owner of any sensor's channel; one
    // with no owner never is.
    if (this == m_owner->m_inputDataFile.get() || this == m_owner->m_outputDataFile.get())
        return true;
    for (const auto& sensor : m_owner->m_sensors) {
        if (sensor->m_channel != nullptr && sensor->m_channel->m_owner == this)
            return true;
    }
    return false;
}

} // namespace Metier_Velmar
