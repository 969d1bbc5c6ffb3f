/*
 * Unit tests for the record helpers. They cover angle interpolation that wraps at a limit,
 * building a user rotation from a misalignment, rotating a record's attitude and its deviations,
 * and turning an attitude into a matrix and back. They also cover interpolating a whole record
 * between two dates, filling the UTC fields from an origin, and cutting a sensor name to its
 * field.
 */
#include "engine/writers/KalfusRecord.h"

#include "common/types/Misalignment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Application_Kalfus;
using Outils_Temps::CDateTime;
using Outils_Temps::CDateTimeSpan;
using Std = CKalfusStdRecord;

namespace {

// Reads field i as a double into a value that starts at 0.
double D(const Std& r, int i)
{
    double v = 0;
    r.GetDoubleValue(i, v);
    return v;
}

} // namespace

// Each case gives the two angles, the fraction, the wrap limit and the expected result. 350 and 10
// meet at 0 going across north, not at 180. At limit 180, 170 and -170 meet at -180. Fractions 0
// and 1 return the two ends unchanged.
TEST(KalfusRecord, AngleInterpolationStaysInItsRange)
{
    struct Case {
        double a, b, f, limit, expected;
    } cases[] = {
        {350, 10, 0.5, 360, 0},      // heading across north
        {170, -170, 0.5, 180, -180}, // roll across +-180
        {10, 30, 0.5, 360, 20},
        {-179, 179, 0.0, 180, -179},
        {-179, 179, 1.0, 180, 179},
        {90, 90, 0.25, 360, 90},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(InterpolateAngle(c.a, c.b, c.f, c.limit), c.expected, 1e-9) << c.a << " " << c.b;
}

TEST(KalfusRecord, NoRotationForZeroMisalignment)
{
    // Both a null pointer and an all-zero misalignment give an empty optional, so no rotation is
    // applied.
    EXPECT_FALSE(MakeUserRotation(nullptr).has_value());
    Metier_Positioning::CMisalignment zero(0, 0, 0);
    EXPECT_FALSE(MakeUserRotation(&zero).has_value());
}

TEST(KalfusRecord, HeadingMisalignmentAddsToHeading)
{
    Metier_Positioning::CMisalignment m(90, 0, 0);
    const auto r0 = MakeUserRotation(&m);
    ASSERT_TRUE(r0.has_value());
    Std record;
    record.SetDoubleValue(Std::E_heading, 10);
    record.SetDoubleValue(Std::E_stdDevRoll, 0.1);
    record.SetDoubleValue(Std::E_stdDevPitch, 0.2);
    record.SetDoubleValue(Std::E_stdDevHeading, 0.3);
    RotateAttitude(record, *r0);
    EXPECT_NEAR(D(record, Std::E_heading), 100, 1e-9);
    EXPECT_NEAR(D(record, Std::E_roll), 0, 1e-9);
    EXPECT_NEAR(D(record, Std::E_pitch), 0, 1e-9);
    // A heading rotation swaps the roll and pitch deviations.
    EXPECT_NEAR(D(record, Std::E_stdDevRoll), 0.2, 1e-9);
    EXPECT_NEAR(D(record, Std::E_stdDevPitch), 0.1, 1e-9);
    // The heading deviation is the same after a rotation about the heading axis.
    EXPECT_NEAR(D(record, Std::E_stdDevHeading), 0.3, 1e-9);
}

TEST(KalfusRecord, AttitudeRoundTripsThroughItsMatrix)
{
    const double h = 1.2, r = -0.4, p = 0.3;
    double h2 = 0, r2 = 0, p2 = 0;
    // The tolerance of 1e-12 expects the round trip to give back the three angles all but exactly.
    ExtractAttitude(AttitudeMatrix(h, r, p), h2, r2, p2);
    EXPECT_NEAR(h2, h, 1e-12);
    EXPECT_NEAR(r2, r, 1e-12);
    EXPECT_NEAR(p2, p, 1e-12);
}

TEST(KalfusRecord, InterpolationAtEndsAndMiddle)
{
    Std p, c, out;
    p.SetDateValue(Std::E_date, CDateTimeSpan(1000));
    c.SetDateValue(Std::E_date, CDateTimeSpan(2000));
    p.SetDoubleValue(Std::E_latitude0, 40);
    c.SetDoubleValue(Std::E_latitude0, 41);
    p.SetDoubleValue(Std::E_longitude0, 179.5);
    c.SetDoubleValue(Std::E_longitude0, -179.5);
    p.SetFloatValue(Std::E_altitude0, 10);
    c.SetFloatValue(Std::E_altitude0, 20);
    p.SetULongValue(Std::E_algorithmStatus1, 1);
    c.SetULongValue(Std::E_algorithmStatus1, 4);

    // The first call is at the earlier record's date, so the latitude must equal the first
    // record's value.
    InterpolateRecord(p, c, CDateTimeSpan(1000), false, CDateTime(), out);
    EXPECT_DOUBLE_EQ(D(out, Std::E_latitude0), 40);
    InterpolateRecord(p, c, CDateTimeSpan(2000), false, CDateTime(), out);
    EXPECT_DOUBLE_EQ(D(out, Std::E_latitude0), 41);
    InterpolateRecord(p, c, CDateTimeSpan(1500), false, CDateTime(), out);
    EXPECT_DOUBLE_EQ(D(out, Std::E_latitude0), 40.5);
    // Longitudes 179.5 and -179.5 meet at the antimeridian, so the middle is either +180 or -180,
    // and only its magnitude is checked.
    EXPECT_NEAR(std::fabs(D(out, Std::E_longitude0)), 180, 1e-9);
    float alt = 0;
    out.GetFloatValue(Std::E_altitude0, alt);
    EXPECT_FLOAT_EQ(alt, 15);
    std::uint32_t status = 0;
    out.GetULongValue(Std::E_algorithmStatus1, status);
    // At the midpoint the status is 5, which is neither side's value, so it is combined from both
    // records rather than taken from one.
    EXPECT_EQ(status, 5u);
    // The interpolated record carries the requested date, 1500 ticks.
    EXPECT_EQ(out.GetDate().GetTicks(), 1500);
}

TEST(KalfusRecord, UtcFieldsFromOrigin)
{
    Std r;
    CDateTime origin;
    origin.SetDateTime(2024, 3, 5, 23, 59, 58);
    // 23:59:58 plus 3.5 s is 00:00:01.5 on the next day, which moves the date from March 5 to
    // March 6.
    FillUtc(r, true, origin, CDateTimeSpan(35000000)); // +3.5 s
    std::uint16_t year = 0;
    std::uint8_t month = 0, day = 0, hour = 0, minute = 0;
    float second = 0;
    r.GetUShortValue(Std::E_utcYear, year);
    r.GetUCharValue(Std::E_utcMonth, month);
    r.GetUCharValue(Std::E_utcDay, day);
    r.GetUCharValue(Std::E_utcHour, hour);
    r.GetUCharValue(Std::E_utcMinute, minute);
    r.GetFloatValue(Std::E_utcSecond, second);
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(day, 6);
    EXPECT_EQ(hour, 0);
    EXPECT_EQ(minute, 0);
    EXPECT_FLOAT_EQ(second, 1.5f);

    // When the flag is false, the year and seconds are set to 0 rather than left from the previous
    // call.
    FillUtc(r, false, origin, CDateTimeSpan(0));
    r.GetUShortValue(Std::E_utcYear, year);
    r.GetFloatValue(Std::E_utcSecond, second);
    EXPECT_EQ(year, 0);
    EXPECT_EQ(second, 0.0f);

    // A default CDateTime as origin makes the sum an invalid date, so the fields get the markers
    // 0xFFFF, 255 and -1.
    FillUtc(r, true, CDateTime(), CDateTimeSpan(0)); // invalid sum
    r.GetUShortValue(Std::E_utcYear, year);
    r.GetUCharValue(Std::E_utcMonth, month);
    r.GetFloatValue(Std::E_utcSecond, second);
    EXPECT_EQ(year, 0xFFFF);
    EXPECT_EQ(month, 255);
    EXPECT_EQ(second, -1.0f);
}

TEST(KalfusRecord, SensorNameCutToElevenCharacters)
{
    Std r;
    SetSensor(r, "ABCDEFGHIJKLMNOP", 7);
    // The sensor field is read in place as a C string, so the 11 characters must be followed by a
    // terminating zero inside the field.
    const char* field = reinterpret_cast<const char*>(r.GetData() + Std::Layout().GetOffset(Std::E_sensor));
    EXPECT_EQ(std::string(field), "ABCDEFGHIJK");
    std::uint32_t data = 0;
    r.GetULongValue(Std::E_sensorData, data);
    EXPECT_EQ(data, 7u);
}
