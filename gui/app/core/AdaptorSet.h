#pragma once

#include "adaptors/coordinates/GeographicPositionAdaptor.h"
#include "adaptors/numeric/PhysicalValueAdaptor.h"
#include "adaptors/positioning/ThreeComponentAdaptor.h"
#include "adaptors/time/DateTimeAdaptor.h"
#include "adaptors/time/DateTimeSpanAdaptor.h"
#include "gui/app/model/SimulationTimeAdaptor.h"

namespace Application_Velmar_Configuration {
class CVlmCnfConfigFile;
}

namespace Application_Velmar {

using Metier_UserInterface_Text::CDateTimeAdaptor;
using Metier_UserInterface_Text::CDateTimeSpanAdaptor;
using Metier_UserInterface_Text::CGeographicPositionAdaptor;
using Metier_UserInterface_Text::CLeverArmAdaptor;
using Metier_UserInterface_Text::CMisalignmentAdaptor;
using Metier_UserInterface_Text::CPhysicalValueAdaptor;
using Metier_Velmar::CVlmSimulationTimeAdaptor;

// The application's shared value adaptors: every view, row and dialog formats and parses
// values with these objects, and the settings dialog changes them in place. Not copyable:
// the simulation-time adaptor refers to the date and span members.
class CVlmAdaptorSet {
public:
    CVlmAdaptorSet();
    CVlmAdaptorSet(const CVlmAdaptorSet&) = delete;
    CVlmAdaptorSet& operator=(const CVlmAdaptorSet&) = delete;

    // Registers the units of every unit adaptor and selects the program's default units.
    void RegisterUnits();
    // Applies section "adaptors" of the configuration: separators, precisions, units and
    // notations. A unit the adaptor does not know leaves its unit unchanged.
    void ApplyConfiguration(const Application_Velmar_Configuration::CVlmCnfConfigFile& configuration);

    CPhysicalValueAdaptor& GetRateAdaptor() { return m_rate; }
    CVlmSimulationTimeAdaptor& GetSimulationTimeAdaptor() { return m_simulationTime; }
    CDateTimeAdaptor& GetDateTimeAdaptor() { return m_dateTime; }
    CDateTimeSpanAdaptor& GetDateTimeSpanAdaptor() { return m_dateTimeSpan; }
    CGeographicPositionAdaptor& GetGeographicPositionAdaptor() { return m_geographicPosition; }
    CPhysicalValueAdaptor& GetAltitudeAdaptor() { return m_altitude; }
    CMisalignmentAdaptor& GetMisalignmentAdaptor() { return m_misalignment; }
    CLeverArmAdaptor& GetLeverArmAdaptor() { return m_leverArm; }
    CPhysicalValueAdaptor& GetScaleFactorAdaptor() { return m_scaleFactor; }
    CPhysicalValueAdaptor& GetCurrentSpeedAdaptor() { return m_currentSpeed; }
    CPhysicalValueAdaptor& GetCurrentTimeAdaptor() { return m_currentTime; }
    CPhysicalValueAdaptor& GetLinearSpeedAdaptor() { return m_linearSpeed; }
    CPhysicalValueAdaptor& GetLinearAccelerationAdaptor() { return m_linearAcceleration; }
    CPhysicalValueAdaptor& GetAngularSpeedAdaptor() { return m_angularSpeed; }
    CPhysicalValueAdaptor& GetDistanceAdaptor() { return m_distance; }
    CPhysicalValueAdaptor& GetAttitudeAdaptor() { return m_attitude; }
    CPhysicalValueAdaptor& GetCrossvarianceAdaptor() { return m_crossvariance; }
    CPhysicalValueAdaptor& GetTimeDriftAdaptor() { return m_timeDrift; }
    CPhysicalValueAdaptor& GetRawFogMeasurementAdaptor() { return m_rawFogMeasurement; }
    CPhysicalValueAdaptor& GetRawAccMeasurementAdaptor() { return m_rawAccMeasurement; }

private:
    CPhysicalValueAdaptor m_rate;
    CVlmSimulationTimeAdaptor m_simulationTime;
    CDateTimeAdaptor m_dateTime;
    CDateTimeSpanAdaptor m_dateTimeSpan;
    CGeographicPositionAdaptor m_geographicPosition;
    CPhysicalValueAdaptor m_altitude;
    CMisalignmentAdaptor m_misalignment;
    CLeverArmAdaptor m_leverArm;
    CPhysicalValueAdaptor m_scaleFactor;
    CPhysicalValueAdaptor m_currentSpeed;
    CPhysicalValueAdaptor m_currentTime;
    CPhysicalValueAdaptor m_linearSpeed;
    CPhysicalValueAdaptor m_linearAcceleration;
    CPhysicalValueAdaptor m_angularSpeed;
    CPhysicalValueAdaptor m_distance;
    CPhysicalValueAdaptor m_attitude;
    CPhysicalValueAdaptor m_crossvariance;
    CPhysicalValueAdaptor m_timeDrift;
    CPhysicalValueAdaptor m_rawFogMeasurement;
    CPhysicalValueAdaptor m_rawAccMeasurement;
};

} // namespace Application_Velmar
