#pragma once

#include "common/time/DateTimeSpan.h"
#include "model/base/VlmObject.h"
#include "model/rejection/Rejection.h"

#include <string>

namespace Persistance {
class CInsWebConfigurationFile;
}

namespace Metier_Velmar {

using Outils_Temps::CDateTimeSpan;

class CVlmSimulationParameters;
class CVlmDataFileChannel;

// Description of one aiding sensor: where its packets are, its clock offset, its
// rejection groups and whether the results get a record at each of its measurements.
class CVlmSensor : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmSensor)
public:
    CVlmSensor() = default;
    // A sensor of the project `parameters`: no channel, offset 0, no synchronized output.
    explicit CVlmSensor(CVlmSimulationParameters* parameters) : m_parameters(parameters) {}

    void Serialize(CArchive& ar) override;

    // Appends a rejection group of this sensor, without instructions.
    CVlmRejectionGroup* AddRejectionGroup(const std::string& name);

    // Settings taken from the INS configuration (web-interface export, or INI file
    // section). The base takes nothing and answers true.
    virtual bool ImportWebConfiguration(const Persistance::CInsWebConfigurationFile& configuration,
                                        std::int32_t externalSensorIndex);
    virtual bool ImportIniConfiguration(const std::string& iniPath, const std::string& section);

    CVlmSimulationParameters* m_parameters = nullptr; // back-pointer, stored
    CVlmDataFileChannel* m_channel = nullptr;         // not owned; owned by its data file
    CDateTimeSpan m_timeOffset;
    std::vector<std::unique_ptr<CVlmRejectionGroup>> m_rejectionGroups;
    bool m_synchronizedOutput = false;
};

} // namespace Metier_Velmar
