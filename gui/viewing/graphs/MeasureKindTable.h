#pragma once

#include <cstdint>
#include <string>

namespace Application_Velmar {

// Which of the application's shared value adaptors shows the values of a measure kind.
enum class E_measureAdaptor {
    None, // plain numbers
    Latitude,
    Longitude,
    Distance,
    Crossvariance,
    LinearSpeed,
    LinearAcceleration,
    AngularSpeed,
    Altitude,
    Attitude,
    ScaleFactor,
    TimeDrift,
    RawFogMeasurement,
    RawAccMeasurement,
};

// How the values of a measure kind are shown: every value is multiplied by the factor, then
// written by the adaptor.
struct SMeasureKindFormat {
    E_measureAdaptor adaptor = E_measureAdaptor::None;
    double factor = 1.0;
    bool operator==(const SMeasureKindFormat&) const = default;
};

// Raw IMU increments are shown as rates when the raw-data setting is off, a project is open
// and the IMU data frequency of its main input file is known (not 0).
bool RawImuConversionApplies(bool rawImuDataSetting, bool projectOpen, std::int32_t imuDataFrequency);

// The adaptor and factor of a measure kind. With the raw-IMU conversion, gyro increments in
// milliarcseconds per sample become radians per second (angular speed) and accelerometer
// increments of 1e-7 m/s per sample become m/s² (linear acceleration).
SMeasureKindFormat MeasureKindFormat(std::int32_t measureKind, bool rawImuConversion, std::int32_t imuDataFrequency);

// The title of a measure graph: the kind's name for kinds 0 to 25, else "Unsupported nature"
// with the kind.
std::string MeasureGraphTitle(std::int32_t measureKind);

} // namespace Application_Velmar
