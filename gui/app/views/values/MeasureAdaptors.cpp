/*
 * Maps a measure kind's adaptor slot to the shared adaptor of that kind held by the application's
 * adaptor set. The value view reads the slot from the measure kind format and passes the returned
 * pointer to the value text formatter, so a null result leaves the value unadapted.
 */
#include "gui/app/views/values/MeasureAdaptors.h"

#include "gui/app/core/AdaptorSet.h"

namespace Application_Velmar {

const Metier_UserInterface_Text::CNumericValueAdaptor* MeasureAdaptor(CVlmAdaptorSet& adaptors, E_measureAdaptor slot)
{
    switch (slot) {
    case E_measureAdaptor::None:
        return nullptr;
    // Latitude and longitude share one geographic position adaptor, and each is reached through
    // its own accessor on it.
    case E_measureAdaptor::Latitude:
        return &adaptors.GetGeographicPositionAdaptor().Latitude();
    case E_measureAdaptor::Longitude:
        return &adaptors.GetGeographicPositionAdaptor().Longitude();
    case E_measureAdaptor::Distance:
        return &adaptors.GetDistanceAdaptor();
    case E_measureAdaptor::Crossvariance:
        return &adaptors.GetCrossvarianceAdaptor();
    case E_measureAdaptor::LinearSpeed:
        return &adaptors.GetLinearSpeedAdaptor();
    case E_measureAdaptor::LinearAcceleration:
        return &adaptors.GetLinearAccelerationAdaptor();
    case E_measureAdaptor::AngularSpeed:
        return &adaptors.GetAngularSpeedAdaptor();
    case E_measureAdaptor::Altitude:
        return &adaptors.GetAltitudeAdaptor();
    case E_measureAdaptor::Attitude:
        return &adaptors.GetAttitudeAdaptor();
    case E_measureAdaptor::ScaleFactor:
        return &adaptors.GetScaleFactorAdaptor();
    case E_measureAdaptor::TimeDrift:
        return &adaptors.GetTimeDriftAdaptor();
    case E_measureAdaptor::RawFogMeasurement:
        return &adaptors.GetRawFogMeasurementAdaptor();
    case E_measureAdaptor::RawAccMeasurement:
        return &adaptors.GetRawAccMeasurementAdaptor();
    }
    // Reached only by a slot value outside the listed enumerators, which is then treated like
    // None.
    return nullptr;
}

} // namespace Application_Velmar
