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
    void Serialize(CArchive& ar) override;

    std::string m_eventId;
};

class CVlmSensorGps : public CVlmSensor {
    DECLARE_SERIAL_CLASS(CVlmSensorGps)
public:
    CVlmSensorGps();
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
