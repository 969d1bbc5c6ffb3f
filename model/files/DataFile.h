#pragma once

#include "common/time/DateTimeSpan.h"
#include "model/base/VlmObject.h"

#include <string>

namespace Metier_Velmar {

using Outils_Temps::CDateTimeSpan;

class CVlmSimulationParameters;
class CVlmDataFile;

// One channel of a data file, as the file's channel table names it.
class CVlmDataFileChannel : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmDataFileChannel)
public:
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

    CVlmSimulationParameters* m_owner = nullptr; // back-pointer, stored
    std::string m_path;
    std::vector<std::unique_ptr<CVlmDataFileChannel>> m_channels;
    CDateTimeSpan m_timeOffset;
};

} // namespace Metier_Velmar
