#pragma once

#include "common/time/DateTime.h"
#include "common/types/Position.h"
#include "model/files/DataFile.h"
#include "model/ins/TavixConfiguration.h"
#include "model/periods/Period.h"
#include "model/sensors/Sensor.h"

namespace Metier_Velmar_Regles {
class CVlmRule;
class CVlmRuleViolation;
}

namespace Persistance {
class CInsWebConfigurationFile;
}

namespace Metier_Velmar {

class CVlmSensorDepth;
class CVlmSensorDvl;
class CVlmSensorEMLog;
class CVlmSensorEventMarker;
class CVlmSensorGps;
class CVlmSensorLbl;
class CVlmSensorOdometer;
class CVlmSensorPlatformOrientation;
class CVlmSensorUsbl;

// Root of the processing parameters: what one processing run needs. The parameters file
// holds exactly one of these.
class CVlmSimulationParameters : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmSimulationParameters)
public:
    CVlmSimulationParameters();
    ~CVlmSimulationParameters() override;
    CVlmSimulationParameters(const CVlmSimulationParameters&) = delete;
    CVlmSimulationParameters& operator=(const CVlmSimulationParameters&) = delete;

    void Serialize(CArchive& ar) override;

    // Appends one rule of each of the sixteen kinds, in evaluation order, and makes the rule
    // of usable values that the editor runs after them.
    void CreateRules();
    // True for the land and airborne systems (equipment codes 13, 14 and 15).
    bool IsLandOrAirborneIns() const;

    // Editor members, used by the windowed program only.

    // A new project: its main input file (channels read from the file's channel table; none
    // when it cannot be read) and its result file, the editor's defaults, the rules.
    CVlmSimulationParameters(const std::string& mainInputPath, const std::string& outputPath);
    // Runs every rule in order (all of them, whatever fails), then the rule of usable values;
    // true when none appended.
    bool Validate(std::vector<Metier_Velmar_Regles::CVlmRuleViolation>& violations) const;

    // An additional data file and its channels; null when the path is already one of the
    // project's (compared exactly) or its channel table cannot be read whole.
    CVlmDataFile* AddDataFile(const std::string& path);
    // Deletes an additional data file that nothing references; false otherwise.
    bool RemoveDataFile(CVlmDataFile* file);

    // A sensor of a kind may be added while the project has fewer than the kind's limit (GPS
    // and USBL 3, event markers 4, others 1). An added sensor is bound to the first channel
    // of its kind in the main input file, even one another sensor reads; null without one.
    bool CanAddSensorGps() const;
    bool CanAddSensorDvl() const;
    bool CanAddSensorEMLog() const;
    bool CanAddSensorDepth() const;
    bool CanAddSensorUsbl() const;
    bool CanAddSensorLbl() const;
    bool CanAddSensorOdometer() const;
    bool CanAddSensorEventMarker() const;
    bool CanAddSensorPlatformOrientation() const;
    CVlmSensorGps* AddSensorGps();
    CVlmSensorDvl* AddSensorDvl();
    CVlmSensorEMLog* AddSensorEMLog();
    CVlmSensorDepth* AddSensorDepth();
    CVlmSensorUsbl* AddSensorUsbl();
    CVlmSensorLbl* AddSensorLbl();
    CVlmSensorOdometer* AddSensorOdometer();
    CVlmSensorEventMarker* AddSensorEventMarker();
    CVlmSensorPlatformOrientation* AddSensorPlatformOrientation();
    // Takes a sensor out of the list and hands it over (the caller deletes it once nothing
    // refers to it); null when it is not in the list.
    std::unique_ptr<CVlmSensor> RemoveSensor(CVlmSensor* sensor);

    // New periods (bounds 0) appended to their lists; no altitude mode for the land and
    // airborne systems.
    CVlmZupt* AddZupt();
    CVlmOutputRate* AddOutputRate();
    CVlmAltitudeMode* AddAltitudeMode();
    // Take a period out of its list as RemoveSensor does.
    std::unique_ptr<CVlmZupt> RemoveZupt(CVlmZupt* period);
    std::unique_ptr<CVlmOutputRate> RemoveOutputRate(CVlmOutputRate* period);
    std::unique_ptr<CVlmAltitudeMode> RemoveAltitudeMode(CVlmAltitudeMode* period);

    // The first sensor reading channel `channelId` of `file`.
    CVlmSensor* FindSensorByChannel(const CVlmDataFile* file, std::uint16_t channelId) const;

    // Imports of the INS's own configuration into a new project: the INI form (false when
    // a value does not read; what was read before stays) and the web-interface export
    // (always true).
    bool ImportIniConfiguration(const std::string& path);
    bool ImportWebConfiguration(const Persistance::CInsWebConfigurationFile& file);

    std::int32_t m_processingMode = 0;       // 0 forward only; 1 forward, backward and merge
    std::int32_t m_heaveAlgorithm = 0;       // 0 none, 1 real time, 2 delayed
    std::int32_t m_seaState = 1;             // 0 slight .. 3 harbours and channels, 4 automatic
    std::int32_t m_gpsAltitudeReference = 0; // 0 mean sea level, 1 ellipsoid
    Metier_Positioning::CPosition m_referencePosition{-4.5, 48.3, 0.0, 0};
    double m_defaultOutputRate = 1.0; // seconds between outputs where no output-rate period applies
    CDateTimeSpan m_simulationBegin;
    CDateTimeSpan m_simulationEnd;
    std::vector<std::unique_ptr<CVlmOutputRate>> m_outputRates;
    std::vector<std::unique_ptr<CVlmZupt>> m_zupts;
    std::vector<std::unique_ptr<CVlmAltitudeMode>> m_altitudeModes;
    std::vector<std::unique_ptr<CVlmSensor>> m_sensors;
    std::unique_ptr<CVlmTavixConfiguration> m_insConfiguration;
    std::unique_ptr<CVlmDataFile> m_inputDataFile;
    std::unique_ptr<CVlmDataFile> m_outputDataFile;
    std::vector<std::unique_ptr<CVlmDataFile>> m_externalDataFiles;
    std::vector<std::unique_ptr<Metier_Velmar_Regles::CVlmRule>> m_rules; // never stored
    std::unique_ptr<Metier_Velmar_Regles::CVlmRule> m_valueRule;          // never stored
    bool m_timeOriginKnown = false;
    Outils_Temps::CDateTime m_timeOrigin; // UTC date of mission time zero
    std::int32_t m_imuDataFrequency = 0;  // Hz of the main input file's IMU, 0 unknown; never stored

    // Objects of a loaded file that no other object owns but that are referenced (a channel
    // of a data file no longer in the parameters); kept so that references stay valid.
    std::vector<std::unique_ptr<Persistance::CObject>> m_unownedObjects;
};

} // namespace Metier_Velmar
