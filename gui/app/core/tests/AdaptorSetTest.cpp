/*
 * Checks that the adaptor set, once its units are registered and a configuration object is
 * applied, formats values with the expected units, precisions and separators. A shared table pairs
 * each unit adaptor with a value and the text it gives under the default configuration. The
 * adaptor is reached through a getter, or through a lambda that picks a vector component. Tests
 * walk that table and also probe the date, span, simulation-time and geographic adaptors. Each
 * test builds its adaptors by calling RegisterUnits and then ApplyConfiguration, and any setting a
 * test changes is written into the configuration before that call.
 */
#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/core/AdaptorSet.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>

using namespace Application_Velmar;
using namespace Application_Velmar_Configuration;
using Metier_UserInterface_Text::CPhysicalValueAdaptor;

namespace {

// One row per unit adaptor: name labels failures, and value is formatted and compared with
// defaultText.
struct UnitCase {
    const char* name;
    // A std::function returning a reference lets plain member getters and component-picking
    // lambdas share one column, and Format then acts on the adaptor held by the set itself.
    std::function<CPhysicalValueAdaptor&(CVlmAdaptorSet&)> adaptor;
    double value; // in the adaptor's base unit
    const char* defaultText; // with the default configuration
};

// The unit adaptors of the set, one row each (the three components of lever arms and
// misalignments are checked on their first component and compared below).
const UnitCase kUnitCases[] = {
    {"rate", &CVlmAdaptorSet::GetRateAdaptor, 2.5, "2.50 s"},
    {"altitude", &CVlmAdaptorSet::GetAltitudeAdaptor, 12.3456, "12.346 m"},
    {"misalignment", [](CVlmAdaptorSet& s) -> CPhysicalValueAdaptor& { return s.GetMisalignmentAdaptor().Heading(); },
     1.5, "1.500 °"},
    {"leverArm", [](CVlmAdaptorSet& s) -> CPhysicalValueAdaptor& { return s.GetLeverArmAdaptor().LengthXV3(); }, -0.25,
     "-0.250 m"},
    {"scaleFactor", &CVlmAdaptorSet::GetScaleFactorAdaptor, 0.008, "0.80 %"}, // a fraction shown in percent
    {"currentSpeed", &CVlmAdaptorSet::GetCurrentSpeedAdaptor, 1.0, "1.00 m/s"},
    {"currentTime", &CVlmAdaptorSet::GetCurrentTimeAdaptor, 3600.4, "3600 s"},
    {"linearSpeed", &CVlmAdaptorSet::GetLinearSpeedAdaptor, 2.0, "2.00 m/s"},
    {"linearAcceleration", &CVlmAdaptorSet::GetLinearAccelerationAdaptor, 9.81, "9.81 m/s2"},
    {"angularSpeed", &CVlmAdaptorSet::GetAngularSpeedAdaptor, 1e-4, "20.6 °/h"},
    {"distance", &CVlmAdaptorSet::GetDistanceAdaptor, 1852.0, "1852.00 m"},
    {"attitude", &CVlmAdaptorSet::GetAttitudeAdaptor, 45.0, "45.000 °"},
    {"crossvariance", &CVlmAdaptorSet::GetCrossvarianceAdaptor, 0.126, "0.13 m²"},
    {"timeDrift", &CVlmAdaptorSet::GetTimeDriftAdaptor, 0.0015, "1.500 ms"},
    {"rawFogMeasurement", &CVlmAdaptorSet::GetRawFogMeasurementAdaptor, 1000.0, "4.848 µrad"},
    {"rawAccMeasurement", &CVlmAdaptorSet::GetRawAccMeasurementAdaptor, 25.0, "0.003 mm/s"},
};

class AdaptorSetTest : public ::testing::Test {
protected:
    // Registers units first and applies the configuration second, the same order every test here
    // uses; tests that edit configuration do so before calling this.
    void Apply()
    {
        set.RegisterUnits();
        set.ApplyConfiguration(configuration);
    }
    CXmlConfigValue& Value(CXmlConfigValue* value) { return *value; }

    // Starts at its defaults; set reads it only through Apply.
    CVlmCnfConfigFile configuration;
    CVlmAdaptorSet set;
};

} // namespace

TEST_F(AdaptorSetTest, DefaultConfigurationGivesTheProgramsNotations)
{
    Apply();
    for (const UnitCase& c : kUnitCases) {
        std::string text;
        // ASSERT ends the test at the first row whose Format fails. The rows show rounding to the
        // configured precision: altitude 12.3456 at 3 digits gives 12.346, currentTime 3600.4 at 0
        // digits gives 3600, and scaleFactor 0.008 times 100 at 2 digits gives 0.80.
        ASSERT_TRUE(c.adaptor(set).Format(c.value, text)) << c.name;
        EXPECT_EQ(text, c.defaultText) << c.name;
    }
    // The table holds only one component of each vector adaptor, so components 1 and 2 are checked
    // here: misalignments must share component 0's unit, and lever arms must keep precision 3.
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(set.GetMisalignmentAdaptor().Component(i).GetCurrentUnit(),
                  set.GetMisalignmentAdaptor().Component(0).GetCurrentUnit());
        EXPECT_EQ(set.GetLeverArmAdaptor().Component(i).GetPrecision(), 3);
    }
    // Mode 0 goes with the file's default word elapsedTime, since utcTime gives 1 below. The
    // delegate adaptors are compared by address, so they must be the set's own instances and not
    // copies.
    EXPECT_EQ(set.GetSimulationTimeAdaptor().GetMode(), 0);
    EXPECT_EQ(set.GetSimulationTimeAdaptor().GetDateAdaptor(), &set.GetDateTimeAdaptor());
    EXPECT_EQ(set.GetSimulationTimeAdaptor().GetSpanAdaptor(), &set.GetDateTimeSpanAdaptor());

    std::string text;
    set.GetDateTimeAdaptor().Format(Outils_Temps::CDateTime(132'000'000'000'000'000ULL), text);
    EXPECT_EQ(text, "17/04/2019 18:40:00.000");
    // 36'005'000'000 ticks print as one hour and half a second, so one second is 10'000'000 ticks
    // here.
    set.GetDateTimeSpanAdaptor().Format(Outils_Temps::CDateTimeSpan(36'005'000'000LL), text);
    EXPECT_EQ(text, "01:00:00.500");
    // In degreesMinutes notation the 0.5 degree becomes 30 minutes, shown with 3 decimals and N
    // for a positive latitude.
    set.GetGeographicPositionAdaptor().Latitude().Format(45.5, text);
    EXPECT_EQ(text, "45°30.000 N");
}

TEST_F(AdaptorSetTest, SettingsOfTheFileAreApplied)
{
    auto& a = *configuration.m_adaptors;
    // Two separate separators are set. The set-wide one drives the unit adaptors, and the
    // geographic one affects only positions, as the ',' and ';' outputs below show.
    Application::SetString(*a.m_decimalSeparator, ",");
    Application::SetString(*a.m_altitude->m_unit, "ft");
    Application::SetString(*a.m_altitude->m_precision, "1");
    Application::SetString(*a.m_leverArm->m_unit, "cm");
    Application::SetString(*a.m_rawAccMeasurement->m_unit, "furlong/s"); // not a unit: keeps "µm/s"
    Application::SetString(*a.m_geographicPosition->m_decimalSeparator, ";");
    Application::SetString(*a.m_geographicPosition->m_notation, "degrees");
    Application::SetString(*a.m_simulationTime->m_mode, "utcTime");
    Application::SetString(*a.m_dateTimeSpan->m_spanNotation, "totalElapsedTime");
    Application::SetString(*a.m_dateTimeSpan->m_unit, "min");
    Application::SetString(*a.m_dateTime->m_hourSeparator, "h");
    Apply();

    std::string text;
    // 1 m is about 3.28 ft, which rounds to one digit and is written with the comma as 3,3.
    set.GetAltitudeAdaptor().Format(1.0, text);
    EXPECT_EQ(text, "3,3 ft");
    // Only the unit changes, so precision stays at its default of 3 and 1 m gives 100,000 cm.
    set.GetLeverArmAdaptor().LengthXV2().Format(1.0, text);
    EXPECT_EQ(text, "100,000 cm");
    // This agrees with the default row: 2.5 µm/s is 0.0025 mm/s, which rounds to 0.003 at 3
    // digits.
    set.GetRawAccMeasurementAdaptor().Format(25.0, text);
    EXPECT_EQ(text, "2,500 µm/s");
    set.GetRateAdaptor().Format(1.0, text); // its default "m" names no unit: "s" stays
    EXPECT_EQ(text, "1,00 s");
    // The degrees notation shows decimal degrees. With the default of no mathematical sign, -2.25
    // becomes 2;250 W.
    set.GetGeographicPositionAdaptor().Longitude().Format(-2.25, text);
    EXPECT_EQ(text, "2;250 W");
    // 36'000'000'000 ticks are one hour. Total elapsed time in minutes shows it as 60, at the
    // default precision of 3.
    set.GetDateTimeSpanAdaptor().Format(Outils_Temps::CDateTimeSpan(36'000'000'000LL), text);
    EXPECT_EQ(text, "60,000 min");
    // The hour separator was set on the dateTime section yet is read from the span adaptor, so the
    // span takes it from the dateTime settings.
    EXPECT_EQ(set.GetDateTimeSpanAdaptor().GetHourSeparator(), u'h');
    EXPECT_EQ(set.GetSimulationTimeAdaptor().GetMode(), 1);
}

// Precisions 12 and -1 both leave the date and span adaptors at 7, while the span's unit adaptor
// gets the configured number unchanged.
TEST_F(AdaptorSetTest, DatePrecisionIsCappedWhileTheSpanUnitAdaptorTakesItWhole)
{
    for (const char* precision : {"12", "-1"}) {
        // Fresh objects for each value keep the second pass from starting with the first pass's
        // settings.
        CVlmCnfConfigFile file;
        CVlmAdaptorSet adaptors;
        Application::SetString(*file.m_adaptors->m_dateTime->m_precision, precision);
        Application::SetString(*file.m_adaptors->m_dateTimeSpan->m_precision, precision);
        adaptors.RegisterUnits();
        adaptors.ApplyConfiguration(file);
        EXPECT_EQ(adaptors.GetDateTimeAdaptor().GetPrecision(), 7) << precision;
        EXPECT_EQ(adaptors.GetDateTimeSpanAdaptor().GetPrecision(), 7) << precision;
        EXPECT_EQ(adaptors.GetDateTimeSpanAdaptor().GetUnitAdaptor().GetPrecision(), std::stoi(precision));
        std::string text;
        // One tick past a whole second shows up as the seventh fraction digit, which proves 7
        // digits are in use for both inputs.
        adaptors.GetDateTimeAdaptor().Format(Outils_Temps::CDateTime(132'000'000'000'000'001ULL), text);
        EXPECT_EQ(text, "17/04/2019 18:40:00.0000001") << precision;
    }
}

// Formatting must not follow the C locale's decimal point. Texts produced under the starting
// locale are compared with those of a new set built after switching to a decimal-comma locale.
TEST_F(AdaptorSetTest, SameTextsUnderADecimalCommaLocale)
{
    Apply();
    std::vector<std::string> before;
    for (const UnitCase& c : kUnitCases) {
        std::string text;
        c.adaptor(set).Format(c.value, text);
        before.push_back(text);
    }
    // Copied into a string because the buffer that setlocale returns can be overwritten by the
    // next setlocale call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // Tries two decimal-comma locales. If neither is installed, the locale is unchanged and the
    // test is skipped.
    if (!std::setlocale(LC_ALL, "fr_FR.UTF-8") && !std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale";
    // A new set is built under the comma locale so that unit registration and configuration
    // reading also run under it.
    CVlmCnfConfigFile file;
    CVlmAdaptorSet adaptors;
    adaptors.RegisterUnits();
    adaptors.ApplyConfiguration(file);
    for (std::size_t i = 0; i < std::size(kUnitCases); ++i) {
        std::string text;
        kUnitCases[i].adaptor(adaptors).Format(kUnitCases[i].value, text);
        EXPECT_EQ(text, before[i]) << kUnitCases[i].name;
    }
    // Restores the starting locale for later tests in the process. EXPECT failures do not return
    // early, so this line is always reached once the locale has been switched.
    std::setlocale(LC_ALL, saved.c_str());
}
