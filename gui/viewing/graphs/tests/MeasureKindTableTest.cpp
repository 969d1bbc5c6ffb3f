/*
 * Checks the measure-kind lookups against fixed tables. Each kind from 0 to 25 maps to a display
 * adaptor with a factor, and to a graph title. Kinds outside that range give the None adaptor with
 * factor 1, or an "Unsupported nature N" title. For the raw IMU kinds 24 and 25,
 * RawImuConversionApplies decides whether increments are scaled into rates, and the factor then
 * grows with the frequency.
 */
#include "gui/viewing/graphs/MeasureKindTable.h"

#include <gtest/gtest.h>

using namespace Application_Velmar;
using A = E_measureAdaptor;

TEST(MeasureKindTableTest, EveryKindHasItsAdaptor)
{
    // Indexed by kind: entry k is the adaptor expected for kind k with conversion off, so 24 and
    // 25 stay raw measurements here. Several kinds share one adaptor, e.g. 5 and 6 are both
    // LinearSpeed.
    const A expected[] = {A::None,         A::Latitude,           A::Longitude,          A::Distance,
                          A::Crossvariance, A::LinearSpeed,       A::LinearSpeed,        A::LinearAcceleration,
                          A::LinearAcceleration, A::AngularSpeed, A::AngularSpeed,       A::None,
                          A::None,         A::Altitude,           A::Altitude,           A::Altitude,
                          A::Attitude,     A::Attitude,           A::Distance,           A::Distance,
                          A::None,         A::ScaleFactor,        A::None,               A::TimeDrift,
                          A::RawFogMeasurement, A::RawAccMeasurement};
    // With conversion off, every known kind keeps a factor of 1 whatever frequency is passed.
    for (std::int32_t kind = 0; kind < 26; ++kind)
        EXPECT_EQ(MeasureKindFormat(kind, false, 200), (SMeasureKindFormat{expected[kind], 1.0})) << kind;
    // Kinds on both sides of 0..25 fall back to None even with conversion requested, so the flag
    // never gives a factor to an unknown kind.
    for (std::int32_t kind : {-1, 26, 255, 1000})
        EXPECT_EQ(MeasureKindFormat(kind, true, 200), (SMeasureKindFormat{A::None, 1.0})) << kind;
}

TEST(MeasureKindTableTest, RawImuIncrementsBecomeRatesWhenTheFrequencyIsKnown)
{
    struct Case {
        bool rawImuData;
        bool projectOpen;
        std::int32_t frequency;
        SMeasureKindFormat gyro;
        SMeasureKindFormat accelerometer;
    } cases[] = {
        {false, true, 200, {A::AngularSpeed, 200 * 0.017453292519943295 / 3600000.0}, {A::LinearAcceleration, 2e-5}},
        {false, true, 25, {A::AngularSpeed, 25 * 0.017453292519943295 / 3600000.0}, {A::LinearAcceleration, 2.5e-6}},
        {true, true, 200, {A::RawFogMeasurement, 1.0}, {A::RawAccMeasurement, 1.0}},
        {false, true, 0, {A::RawFogMeasurement, 1.0}, {A::RawAccMeasurement, 1.0}},
        {false, false, 200, {A::RawFogMeasurement, 1.0}, {A::RawAccMeasurement, 1.0}},
    };
    for (const Case& c : cases) {
        // The rows show the flag is true only for processed data with an open project and a
        // non-zero frequency. At 200 Hz the gyro factor is 200 × (π/180) / 3 600 000 and the
        // accelerometer factor is 200 × 1e-7 = 2e-5.
        const bool conversion = RawImuConversionApplies(c.rawImuData, c.projectOpen, c.frequency);
        const SMeasureKindFormat gyro = MeasureKindFormat(24, conversion, c.frequency);
        const SMeasureKindFormat accelerometer = MeasureKindFormat(25, conversion, c.frequency);
        EXPECT_EQ(gyro.adaptor, c.gyro.adaptor) << c.frequency;
        // EXPECT_DOUBLE_EQ allows a few ulps, since the products are not exact in binary.
        EXPECT_DOUBLE_EQ(gyro.factor, c.gyro.factor) << c.frequency;
        EXPECT_EQ(accelerometer.adaptor, c.accelerometer.adaptor) << c.frequency;
        EXPECT_DOUBLE_EQ(accelerometer.factor, c.accelerometer.factor) << c.frequency;
    }
    // One gyro increment of 1 mas at 200 Hz is 200 mas/s.
    EXPECT_NEAR(MeasureKindFormat(24, true, 200).factor, 200.0 / 3600000.0 * 3.14159265358979 / 180.0, 1e-18);
}

TEST(MeasureKindTableTest, GraphTitlesComeFromTheStringTable)
{
    const char* titles[] = {"Unknown",
                            "Latitude",
                            "Longitude",
                            "Position standard deviation",
                            "Position cross variance",
                            "Linear speed",
                            "Linear speed standard deviation",
                            "Linar acceleration",
                            "Linar acceleration standard deviation",
                            "Angular speed",
                            "Angular speed standard deviation",
                            "Temperature",
                            "Sound velocity",
                            "Altitude",
                            "Immersion",
                            "Altitude or immersion standard deviation",
                            "Attitude",
                            "Attitude standard deviation",
                            "Distance",
                            "Distance standard deviation",
                            "Time length",
                            "Scale factor",
                            "Enumeration",
                            "Time drift",
                            "Raw fog measurement",
                            "Raw acc measurement"};
    // Titles are compared exactly as the string table spells them, so a change to the table must
    // change this list too.
    for (std::int32_t kind = 0; kind < 26; ++kind)
        EXPECT_EQ(MeasureGraphTitle(kind), titles[kind]) << kind;
    // Unknown kinds, negative ones included, get their own number in the title.
    EXPECT_EQ(MeasureGraphTitle(26), "Unsupported nature 26");
    EXPECT_EQ(MeasureGraphTitle(-3), "Unsupported nature -3");
}
