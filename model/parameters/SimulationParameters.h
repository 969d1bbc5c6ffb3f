#pragma once

#include "common/time/DateTime.h"
#include "common/types/Position.h"
#include "model/files/DataFile.h"
#include "model/ins/TavixConfiguration.h"
#include "model/periods/Period.h"
#include "model/sensors/Sensor.h"

namespace Metier_Velmar_Regles {
class CVlmRule;
}

namespace Metier_Velmar {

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

    // Appends one rule of each of the sixteen kinds, in evaluation order.
    void CreateRules();
    // True for the land and airborne systems (equipment codes 13, 14 and 15).
    bool IsLandOrAirborneIns() const;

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
    bool m_timeOriginKnown = false;
    Outils_Temps::CDateTime m_timeOrigin; // UTC date of mission time zero

    // Objects of a loaded file that no other object owns but that are referenced (a channel
    // of a data file no longer in the parameters); kept so that references stay valid.
    std::vector<std::unique_ptr<Persistance::CObject>> m_unownedObjects;
};

} // namespace Metier_Velmar
