#pragma once

#include "common/types/LeverArm.h"
#include "common/types/Misalignment.h"
#include "model/sensors/Sensor.h"
#include "model/values/SensorValues.h"
#include "model/values/StdDevInstructions.h"

namespace Metier_Velmar {

using Metier_Positioning::CLeverArm;
using Metier_Positioning::CMisalignment;

// The nine sensor kinds. Every owned object is present after construction or loading;
// standard-deviation instructions created by a sensor are its default instructions.

class CVlmSensorDepth : public CVlmSensor {
    DECLARE_SERIAL_CLASS(CVlmSensorDepth)
public:
    CVlmSensorDepth();
    // A new sensor of the project with the editor's defaults and rejection groups.
    explicit CVlmSensorDepth(CVlmSimulationParameters* parameters);
    void Serialize(CArchive& ar) override;
    bool ImportWebConfiguration(const Persistance::CInsWebConfigurationFile& configuration,
                                std::int32_t externalSensorIndex) override;
    bool ImportIniConfiguration(const std::string& iniPath, const std::string& section) override;

    std::unique_ptr<CLeverArm> m_leverArm;
    std::unique_ptr<CVlmDepthStdDevInstruction> m_instruction;
};

class CVlmSensorEMLog : public CVlmSensor {
    DECLARE_SERIAL_CLASS(CVlmSensorEMLog)
public:
    CVlmSensorEMLog();
    // A new sensor of the project with the editor's defaults and rejection groups.
    explicit CVlmSensorEMLog(CVlmSimulationParameters* parameters);
    void Serialize(CArchive& ar) override;
    bool ImportWebConfiguration(const Persistance::CInsWebConfigurationFile& configuration,
                                std::int32_t externalSensorIndex) override;
    bool ImportIniConfiguration(const std::string& iniPath, const std::string& section) override;

    std::unique_ptr<CLeverArm> m_leverArm;
    std::unique_ptr<CVlmEMLogStdDevInstruction> m_instruction;
};

class CVlmSensorLbl : public CVlmSensor {
    DECLARE_SERIAL_CLASS(CVlmSensorLbl)
public:
    CVlmSensorLbl();
    // A new sensor of the project with the editor's defaults and rejection groups.
    explicit CVlmSensorLbl(CVlmSimulationParameters* parameters);
    void Serialize(CArchive& ar) override;
    bool ImportWebConfiguration(const Persistance::CInsWebConfigurationFile& configuration,
                                std::int32_t externalSensorIndex) override;
    bool ImportIniConfiguration(const std::string& iniPath, const std::string& section) override;

    std::unique_ptr<CLeverArm> m_leverArm;
    std::unique_ptr<CVlmLblStdDevInstruction> m_instruction;
};

class CVlmSensorDvl : public CVlmSensor {
    DECLARE_SERIAL_CLASS(CVlmSensorDvl)
public:
    CVlmSensorDvl();
    // A new sensor of the project with the editor's defaults and rejection groups.
    explicit CVlmSensorDvl(CVlmSimulationParameters* parameters);
    void Serialize(CArchive& ar) override;
    bool ImportWebConfiguration(const Persistance::CInsWebConfigurationFile& configuration,
                                std::int32_t externalSensorIndex) override;
    bool ImportIniConfiguration(const std::string& iniPath, const std::string& section) override;

    std::unique_ptr<CLeverArm> m_leverArm;
    std::unique_ptr<CMisalignment> m_misalignment;
    double m_scaleFactor = 0.0; // relative: the measurement is scaled by 1 + factor
    std::unique_ptr<CVlmCurrentModeling> m_currentModel;
    std::unique_ptr<CVlmSpeedBias> m_speedBias;
    std::unique_ptr<CVlmDvlStdDevInstruction> m_bottomTrackInstruction;
    std::unique_ptr<CVlmDvlStdDevInstruction> m_waterTrackInstruction;
};

class CVlmSensorEventMarker : public CVlmSensor {
    DECLARE_SERIAL_CLASS(CVlmSensorEventMarker)
public:
    CVlmSensorEventMarker() = default;
    explicit CVlmSensorEventMarker(CVlmSimulationParameters* parameters) : CVlmSensor(parameters) {}
    void Serialize(CArchive& ar) override;

    std::string m_eventId;
};

class CVlmSensorGps : public CVlmSensor {
    DECLARE_SERIAL_CLASS(CVlmSensorGps)
public:
    CVlmSensorGps();
    // A new sensor of the project with the editor's defaults and rejection groups.
    explicit CVlmSensorGps(CVlmSimulationParameters* parameters);
    void Serialize(CArchive& ar) override;
    bool ImportWebConfiguration(const Persistance::CInsWebConfigurationFile& configuration,
                                std::int32_t externalSensorIndex) override;
    bool ImportIniConfiguration(const std::string& iniPath, const std::string& section) override;

    std::unique_ptr<CLeverArm> m_leverArm;
    std::unique_ptr<CVlmGpsStdDevInstruction> m_instruction;
    std::unique_ptr<CVlmGpsStdDevThreshold> m_threshold;
};

class CVlmSensorOdometer : public CVlmSensor {
    DECLARE_SERIAL_CLASS(CVlmSensorOdometer)
public:
    CVlmSensorOdometer();
    // A new sensor of the project with the editor's defaults and rejection groups.
    explicit CVlmSensorOdometer(CVlmSimulationParameters* parameters);
    void Serialize(CArchive& ar) override;
    bool ImportWebConfiguration(const Persistance::CInsWebConfigurationFile& configuration,
                                std::int32_t externalSensorIndex) override;
    bool ImportIniConfiguration(const std::string& iniPath, const std::string& section) override;

    std::unique_ptr<CLeverArm> m_leverArm;
    std::unique_ptr<CMisalignment> m_misalignment;
    double m_scaleFactor = 0.0;
    std::unique_ptr<CVlmOdometerStdDevInstruction> m_instruction;
};

class CVlmSensorPlatformOrientation : public CVlmSensor {
    DECLARE_SERIAL_CLASS(CVlmSensorPlatformOrientation)
public:
    CVlmSensorPlatformOrientation();
    // A new sensor of the project with the editor's defaults and rejection groups.
    explicit CVlmSensorPlatformOrientation(CVlmSimulationParameters* parameters);
    void Serialize(CArchive& ar) override;
    bool ImportIniConfiguration(const std::string& iniPath, const std::string& section) override;

    std::unique_ptr<CLeverArm> m_insLeverArm;
    std::unique_ptr<CLeverArm> m_platformLeverArm;
    std::unique_ptr<CMisalignment> m_insMisalignment;
    std::unique_ptr<CMisalignment> m_platformMisalignment;
};

class CVlmSensorUsbl : public CVlmSensor {
    DECLARE_SERIAL_CLASS(CVlmSensorUsbl)
public:
    CVlmSensorUsbl();
    // A new sensor of the project with the editor's defaults and rejection groups.
    explicit CVlmSensorUsbl(CVlmSimulationParameters* parameters);
    void Serialize(CArchive& ar) override;
    bool ImportWebConfiguration(const Persistance::CInsWebConfigurationFile& configuration,
                                std::int32_t externalSensorIndex) override;
    bool ImportIniConfiguration(const std::string& iniPath, const std::string& section) override;

    std::int32_t m_number = 0; // stored, not used by the processing
    std::unique_ptr<CLeverArm> m_leverArm;
    std::string m_transponderCode;
    std::unique_ptr<CVlmUsblStdDevInstruction> m_instruction;
};

} // namespace Metier_Velmar
