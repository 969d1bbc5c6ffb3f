/*
 * Maps each measure kind to the adaptor and factor that display its values, and to the title of
 * its graph. Raw IMU increments can optionally be converted into rates.
 */
#include "gui/viewing/graphs/MeasureKindTable.h"

#include "common/kvf/KvfRecords.h"
#include "gui/core/StringTable.h"

namespace Application_Velmar {

using namespace Persistance_Kvf;

namespace {

constexpr int kUnsupportedKindText = 770;
constexpr int kFirstKindText = 771;
constexpr std::int32_t kLastTitledKind = 25;

// Degrees to radians and milliarcseconds per degree; only the raw gyro conversion uses them.
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kMilliarcsecondsPerDegree = 3600000.0;
constexpr double kAccelerometerIncrementsPerMetrePerSecond = 10000000.0;

} // namespace

bool RawImuConversionApplies(bool rawImuDataSetting, bool projectOpen, std::int32_t imuDataFrequency)
{
    // All three conditions must hold, since a frequency of 0 gives no rate.
    return !rawImuDataSetting && projectOpen && imuDataFrequency != 0;
}

SMeasureKindFormat MeasureKindFormat(std::int32_t measureKind, bool rawImuConversion, std::int32_t imuDataFrequency)
{
    using A = E_measureAdaptor;
    switch (measureKind) {
    case E_kvfMeasureLatitude:
        return {A::Latitude, 1.0};
    case E_kvfMeasureLongitude:
        return {A::Longitude, 1.0};
    case E_kvfMeasurePositionStdDev:
    case E_kvfMeasureLength:
    case E_kvfMeasureRangeStdDev:
        return {A::Distance, 1.0};
    case E_kvfMeasurePositionCovariance:
        return {A::Crossvariance, 1.0};
    case E_kvfMeasureSpeed:
    case E_kvfMeasureSpeedStdDev:
        return {A::LinearSpeed, 1.0};
    case E_kvfMeasureAcceleration:
    case 8: // acceleration standard deviation
        return {A::LinearAcceleration, 1.0};
    case E_kvfMeasureRotation:
    case 10: // angular speed standard deviation
        return {A::AngularSpeed, 1.0};
    case E_kvfMeasureAltitude:
    case E_kvfMeasureDepth:
    case E_kvfMeasureAltitudeStdDev:
        return {A::Altitude, 1.0};
    case E_kvfMeasureAngle:
    case E_kvfMeasureAngleStdDev:
        return {A::Attitude, 1.0};
    case E_kvfMeasureFactor:
        return {A::ScaleFactor, 1.0};
    case E_kvfMeasureClockDrift:
        return {A::TimeDrift, 1.0};
    case E_kvfMeasureRawGyro:
        if (rawImuConversion)
            return {A::AngularSpeed, imuDataFrequency * kRadiansPerDegree / kMilliarcsecondsPerDegree};
        return {A::RawFogMeasurement, 1.0};
    case E_kvfMeasureRawAcc:
        if (rawImuConversion)
            return {A::LinearAcceleration, imuDataFrequency / kAccelerometerIncrementsPerMetrePerSecond};
        return {A::RawAccMeasurement, 1.0};
    default:
        // Unlisted kinds show plain numbers, unscaled.
        return {A::None, 1.0};
    }
}

std::string MeasureGraphTitle(std::int32_t measureKind)
{
    // Kind titles are consecutive texts from kFirstKindText, so kind 3 reads text kFirstKindText +
    // 3. Negative kinds and kinds past kLastTitledKind get the fallback text with the number.
    if (measureKind >= 0 && measureKind <= kLastTitledKind)
        return Outils_Application::LoadString(kFirstKindText + measureKind);
    return Outils_Application::FormatMessageText(kUnsupportedKindText, {std::to_string(measureKind)});
}

} // namespace Application_Velmar
