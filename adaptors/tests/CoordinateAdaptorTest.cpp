/*
 * Checks coordinate formatting and parsing against worked cases, for latitudes and longitudes
 * separately. It also checks that formatted text in every notation reads back within 1e-6 degree,
 * and shows the defaults of the latitude and longitude pair in CGeographicPositionAdaptor.
 */
#include "adaptors/coordinates/GeographicPositionAdaptor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Metier_UserInterface_Text;

namespace {

struct FormatCase {
    bool latitude;
    CoordinateNotation notation;
    int precision;
    bool mathematical;
    bool blank;
    double value;
    const char* expected;
};

TEST(LatitudeLongitudeAdaptor, FormatsEachNotationAndHemisphere)
{
    using N = CoordinateNotation;
    // Latitudes get two degree digits and longitudes three. A negative value takes S or W unless
    // the mathematical sign is on, which prints '-' and drops the hemisphere. With blank off, the
    // minute or degree sign and the hemisphere follow directly. Worked: 0.5020575 degree is
    // 30.12345 minutes, and 0.12345 minute is 7.407 seconds, shown as 07.4. 48.99999999 gives
    // 59.9999994 minutes, which rounds to 60.00000 and carries to 49°00.
    const FormatCase cases[] = {
        {true, N::DegreesMinutes, 5, false, true, 48.5020575, "48\u00B030.12345 N"},
        {false, N::DegreesMinutes, 5, false, true, -2.5, "002\u00B030.00000 W"},
        {true, N::Nmea, 5, false, true, 48.5020575, "4830.12345,N"},
        {false, N::Nmea, 5, false, true, -2.5, "00230.00000,W"},
        {true, N::DegreesMinutesSeconds, 1, false, true, 48.5020575, "48\u00B030'07.4 N"},
        {true, N::DegreesMinutes, 5, false, true, 48.99999999, "49\u00B000.00000 N"},
        {true, N::DegreesMinutes, 5, false, true, -5.1, "05\u00B006.00000 S"},
        {true, N::Degrees, 5, false, true, -48.5, "48.50000 S"},
        {true, N::Degrees, 5, false, false, 48.5, "48.50000\u00B0N"},
        {true, N::DegreesMinutes, 2, false, false, 48.5, "48\u00B030.00'N"},
        {true, N::DegreesMinutesSeconds, 1, false, false, 48.5020575, "48\u00B030'07.4\"N"},
        {true, N::DegreesMinutes, 2, true, true, -48.5, "-48\u00B030.00"},
        {false, N::DegreesMinutes, 2, true, false, 120.25, "120\u00B015.00'"},
        {false, N::DegreesMinutesSeconds, 0, false, true, 10.999999, "011\u00B000'00 E"},
        // Minutes that round up to 10 keep their two digits.
        {true, N::DegreesMinutes, 2, false, true, 1.0 + 9.999 / 60.0, "01\u00B010.00 N"},
    };
    for (const auto& c : cases) {
        CLatitudeLongitudeAdaptor a(c.latitude);
        a.SetNotation(c.notation);
        a.SetPrecision(c.precision);
        a.SetMathematicalSign(c.mathematical);
        a.SetBlankBeforeHemisphere(c.blank);
        std::string text;
        EXPECT_TRUE(a.Format(c.value, text));
        EXPECT_EQ(text, c.expected) << c.value;
    }
}

TEST(LatitudeLongitudeAdaptor, ParsesTheWaysOfTypingALatitude)
{
    const std::string overlong(309, '9');  // past the range of a double
    // NMEA digits split as DDMM: 4830.5 is 48 degrees and 30.5 minutes. Minutes above 59 are
    // accepted there (4875.0,N is 48 + 75/60 = 49.25), while 48°60 and a seconds field of 60 are
    // refused. A hemisphere letter sets the sign, before or after the number, in either case.
    const struct {
        std::string text;
        std::optional<double> expected;
    } cases[] = {
        {"48\u00B030.12345 N", 48.5020575},
        {"N 48 30.12345", 48.5020575},
        {"48d30m7.4", 48.0 + (30.0 + 7.4 / 60.0) / 60.0},
        {"48 30 7", 48.0 + (30.0 + 7.0 / 60.0) / 60.0},
        {"4830.12345,N", 48.5020575},
        {"48.5020575", 48.5020575},
        {"48,5", 48.5},
        {"-48.5", -48.5},
        {"s 12\u00B030'", -12.5},
        {"12.5s", -12.5},
        {"0", 0.0},
        {"S 0", 0.0},
        {"4830.5", 48.0 + 30.5 / 60.0},
        {"4875.0,N", 49.25},
        {"90", 90.0},
        {"-90", -90.0},
        {"48\u00B0 30.5' N", std::nullopt},
        {"48\u00B030'15.5\"E", std::nullopt},
        {"91", std::nullopt},
        {"48\u00B060", std::nullopt},
        {"48 59 60", std::nullopt},
        {"48x30", std::nullopt},
        {".5", std::nullopt},
        {"48..5", std::nullopt},
        {"48.5.5", std::nullopt},
        {"", std::nullopt},
        {"N", std::nullopt},
        {"1 2 3 4 5", std::nullopt},
        {overlong, std::nullopt},
        {"N " + overlong, std::nullopt},
        {"48 " + overlong, std::nullopt},
        {"48 30 " + overlong, std::nullopt},
        {overlong + ".5", std::nullopt},
    };
    const CLatitudeLongitudeAdaptor a(true);
    for (const auto& c : cases) {
        // -999 is a sentinel: each refused text must leave the output untouched.
        double v = -999;
        EXPECT_EQ(a.ParseCoordinate(c.text, v), c.expected.has_value()) << c.text;
        if (c.expected)
            EXPECT_NEAR(v, *c.expected, 1e-9) << c.text;
        else
            EXPECT_EQ(v, -999) << c.text;
    }
}

TEST(LatitudeLongitudeAdaptor, ParsesLongitudesWithTheirOwnHemispheresAndNmeaWidth)
{
    // Longitude NMEA needs three degree digits, so 04830.5 parses but 4830.5 does not. 180 is
    // accepted with W, and N is refused for a longitude.
    const struct {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"002\u00B030.00000 W", -2.5},
        {"00230.00000,W", -2.5},
        {"04830.5", 48.0 + 30.5 / 60.0},
        {"4830.5", std::nullopt},
        {"E 179.5", 179.5},
        {"w180", -180.0},
        {"180.0001", std::nullopt},
        {"12 N", std::nullopt},
    };
    const CLatitudeLongitudeAdaptor a(false);
    for (const auto& c : cases) {
        double v = -999;
        EXPECT_EQ(a.ParseCoordinate(c.text, v), c.expected.has_value()) << c.text;
        if (c.expected) {
            EXPECT_NEAR(v, *c.expected, 1e-9) << c.text;
        }
    }
}

TEST(LatitudeLongitudeAdaptor, FormattedTextReadsBack)
{
    using N = CoordinateNotation;
    for (N notation : {N::Degrees, N::DegreesMinutes, N::DegreesMinutesSeconds, N::Nmea}) {
        for (bool latitude : {true, false}) {
            for (double v : {-47.123456, 0.0, 3.000001, 89.99}) {
                CLatitudeLongitudeAdaptor a(latitude);
                a.SetNotation(notation);
                // Precision keeps rounding under the 1e-6 tolerance: 0.001 second is about 2.8e-7
                // degree, and 1e-6 minute or degree is smaller.
                a.SetPrecision(notation == N::DegreesMinutesSeconds ? 3 : 6);
                std::string text;
                a.Format(v, text);
                double back = 999;
                ASSERT_TRUE(a.ParseCoordinate(text, back)) << text;
                EXPECT_NEAR(back, v, 1e-6) << text;
            }
        }
    }
}

TEST(GeographicPositionAdaptor, PairsALatitudeAndALongitudeAdaptor)
{
    CGeographicPositionAdaptor p;
    EXPECT_TRUE(p.Latitude().IsLatitude());
    EXPECT_FALSE(p.Longitude().IsLatitude());
    // The pair's defaults: latitude precision 5, longitude notation DegreesMinutes, degree sign
    // U+00B0.
    EXPECT_EQ(p.Latitude().GetPrecision(), 5);
    EXPECT_EQ(p.Longitude().GetNotation(), CoordinateNotation::DegreesMinutes);
    EXPECT_EQ(p.Longitude().GetDegreeSign(), u'\u00B0');
}

} // namespace
