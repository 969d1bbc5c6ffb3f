#pragma once

#include "common/time/DateTimeSpan.h"
#include "model/base/VlmObject.h"

#include <memory>
#include <string>

namespace Persistance_Kvf {
class CKvfFile;
class IKvfReaderSource;
} // namespace Persistance_Kvf

namespace Metier_Velmar {

using Outils_Temps::CDateTimeSpan;

class CVlmSimulationParameters;
class CVlmDataFile;
class CVlmSensor;

// One channel of a data file, as the file's channel table names it.
class CVlmDataFileChannel : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmDataFileChannel)
public:
    CVlmDataFileChannel() = default;
    CVlmDataFileChannel(CVlmDataFile* owner, std::uint16_t channelId, const std::string& name,
                        const std::string& description)
        : m_owner(owner), m_channelId(channelId), m_name(name), m_description(description)
    {
    }

    void Serialize(CArchive& ar) override;

    CVlmDataFile* m_owner = nullptr; // back-pointer, stored
    std::uint16_t m_channelId = 0;
    std::string m_name;
    std::string m_description;
};

// A packet file of the project. Its path is stored relative to the archive file's folder
// whenever possible, and a relative stored path is resolved against the folder of the
// archive being read.
class CVlmDataFile : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmDataFile)
public:
    CVlmDataFile() = default;
    CVlmDataFile(const std::string& path, CVlmSimulationParameters* owner) : m_owner(owner), m_path(path) {}

    void Serialize(CArchive& ar) override;

    // Editor members. In the windowed program a channel's description names the sensor
    // class that reads it ("CVlmSensorGps"), empty for channels no sensor reads.
    CVlmDataFileChannel* AddChannel(std::uint16_t channelId, const std::string& name, const std::string& description);
    // The first channel described with the sensor's class name.
    CVlmDataFileChannel* FindChannelForSensor(const CVlmSensor& sensor) const;
    CVlmDataFileChannel* FindChannelById(std::uint16_t channelId) const;
    CVlmDataFileChannel* FindChannelByName(const std::string& name) const; // case-sensitive
    // True for the main input and output files, and for a file a sensor reads.
    bool IsReferenced() const;
    // True for its parameters' output data file (the result file the engine writes).
    bool IsOutputDataFile() const;
    // The packet file, opened read-only with its header, channel table and definitions read:
    // an output file for the output data file, an input file otherwise. Null when it cannot be
    // opened or read, or is of a version this build does not read. Bytes come from `source`
    // (the file system when null).
    std::unique_ptr<Persistance_Kvf::CKvfFile> OpenPacketFile(Persistance_Kvf::IKvfReaderSource* source = nullptr) const;
    // The same for a path and kind taken earlier (a worker thread must not read the model).
    static std::unique_ptr<Persistance_Kvf::CKvfFile> OpenPacketFile(const std::string& path, bool output,
                                                                     Persistance_Kvf::IKvfReaderSource* source);

    CVlmSimulationParameters* m_owner = nullptr; // back-pointer, stored
    std::string m_path;
    std::vector<std::unique_ptr<CVlmDataFileChannel>> m_channels;
    CDateTimeSpan m_timeOffset;
};

// The sensor class that reads channels of a packet type ("CVlmSensorDvl" for 1), empty for
// the types no sensor reads.
std::string SensorClassOfPacketType(std::uint16_t packetType);

// Appends to `file` the channels of the channel table of the packet file at `path`: id,
// name (up to its first NUL, Windows-1252) and the sensor class of its packet type. The
// channels read before a failure stay. False when the file does not open, its header is
// short or an entry is cut.
bool ReadChannelTable(const std::string& path, CVlmDataFile& file);

} // namespace Metier_Velmar
