#pragma once

#include "engine/configuration/KlfCnfConfigFile.h"
#include "engine/core/KlfCore.h"
#include "engine/periods/KlfPeriodManager.h"
#include "engine/sensors/KlfSensor.h"
#include "model/periods/Period.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Metier_Velmar {
class CVlmSimulationParameters;
}

namespace Application_Kalfus {

// What a job builds from the processing parameters and the engine configuration before its
// passes: the sensor processors, the ZUPT, output-rate and altitude-mode period managers, and
// the estimation core's configuration for the forward and the backward pass.
class CKlfJobSetup {
public:
    using SensorList = std::vector<std::unique_ptr<Metier_Kalfus::CKlfSensor>>;

    // Parameters, configuration and core are not owned and outlive the set-up.
    CKlfJobSetup(const Metier_Velmar::CVlmSimulationParameters& parameters,
                 Application_Kalfus_Configuration::CKlfCnfConfigFile& configuration, IKlfCore& core);

    // Refuses parameters that would crash or corrupt a run: a sensor without a channel, a
    // missing rejection group, more sensors of a kind than the core has channels, an output
    // rate of zero or not finite, an end before the start, an unknown INS type code, a period
    // that does not end after it begins, an output rate not positive or under one tick. False
    // with the reason.
    static bool CheckParameters(const Metier_Velmar::CVlmSimulationParameters& parameters, std::string& message);

    void CreateSensors();
    void LoadZuptPeriods();
    void LoadOutputRatePeriods();
    void LoadAltitudeModePeriods();

    // Configures the core for the forward pass; `openWriters` runs where the result writers are
    // opened and its answer is the set-up's. A refusal of the core ends the set-up before the
    // writers open, with the reason in GetError.
    bool InitForward(int imuRate, const std::function<bool()>& openWriters);
    // Configures the core for the backward pass from the state the forward pass left.
    bool InitBackward(int imuRate);
    // Why the last set-up failed when the core refused it; empty otherwise.
    const std::string& GetError() const { return m_error; }

    SensorList& GetSensors() { return m_sensors; }
    Metier_Kalfus::CKlfPeriodManager<Metier_Velmar::CVlmZupt>& GetZuptPeriods() { return m_zupts; }
    Metier_Kalfus::CKlfPeriodManager<Metier_Velmar::CVlmOutputRate>& GetOutputRatePeriods() { return m_outputRates; }
    Metier_Kalfus::CKlfPeriodManager<Metier_Velmar::CVlmAltitudeMode>& GetAltitudeModePeriods()
    {
        return m_altitudeModes;
    }
    bool GetForceAltitudeModeGps() const { return m_forceAltitudeModeGps; }
    bool GetAltitudeWarning() const { return m_altitudeWarning; }
    void SetAltitudeWarning(bool warning) { m_altitudeWarning = warning; }
    bool IsTwoPass() const;
    // The result writers' heave flag (heave algorithm 1).
    bool HasHeaveOutput() const;

    // Equipment codes of the land and airborne systems.
    static bool IsLandOrAirborne(int equipmentCode) { return equipmentCode >= 13 && equipmentCode <= 15; }

private:
    bool SetInsType();          // steps shared by both passes: type, state groups, creation
    void ConfigureChannels();   // noises, resets, points, geometry, processors, convergence

    const Metier_Velmar::CVlmSimulationParameters& m_parameters;
    Application_Kalfus_Configuration::CKlfCnfConfigFile& m_configuration;
    IKlfCore& m_core;
    int m_imuRate = 0;
    SensorList m_sensors;
    Metier_Kalfus::CKlfPeriodManager<Metier_Velmar::CVlmZupt> m_zupts;
    Metier_Kalfus::CKlfPeriodManager<Metier_Velmar::CVlmOutputRate> m_outputRates;
    Metier_Kalfus::CKlfPeriodManager<Metier_Velmar::CVlmAltitudeMode> m_altitudeModes;
    bool m_forceAltitudeModeGps = false;
    bool m_altitudeWarning = false;
    std::string m_error;
};

} // namespace Application_Kalfus
