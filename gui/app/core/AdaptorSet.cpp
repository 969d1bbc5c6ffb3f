/*
 * Builds and configures the program's shared formatting adaptors. RegisterUnits loads fixed unit
 * tables into each physical-value adaptor and selects a default unit. ApplyConfiguration then
 * overwrites separators, precisions, selected units and notations from the configuration's
 * "adaptors" section. Call RegisterUnits first: a configured unit is selected by its symbol, so it
 * must already be registered, and a later RegisterUnits would reselect the defaults. The
 * misalignment and lever-arm adaptors get the same table and the same settings on each of their
 * three components.
 */
#include "gui/app/core/AdaptorSet.h"

#include "adaptors/config/XmlConfigAdditions.h"
#include "adaptors/text/Utf8.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"

#include <algorithm>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace Application_Velmar {

using namespace Application_Velmar_Configuration;
using Application::CXmlConfigValue;

namespace {

constexpr double kPi = std::numbers::pi;

// One unit of a table. The rows read as shown value = stored value × multiplier ÷ divisor, where
// the stored value is in the table's first unit. So 1 m shows as 1 × 100 ÷ 2.54 ≈ 39.37 in, and 1
// m/s shows as 3600 ÷ 1852 ≈ 1.944 kt.
struct UnitRow {
    const char* symbol;
    const char* name;
    double divisor;
    double multiplier;
};

const std::vector<UnitRow> kLengthUnits = {
    {"m", "meter", 1, 1},          {"cm", "centimeter", 1, 100}, {"km", "kilometer", 1000, 1},
    {"in", "inch", 2.54, 100},     {"ft", "foot", 30.48, 100},   {"mi", "mile", 1609.344, 1},
    {"yd", "yard", 91.44, 100},
};
// Angles are stored in degrees, so 180° shows as 180 × π ÷ 180 = π rad.
const std::vector<UnitRow> kAngleUnits = {{"°", "degree", 1, 1}, {"rad", "radian", 180, kPi}};
const std::vector<UnitRow> kSpeedUnits = {{"m/s", "meter per second", 1, 1}, {"kt", "knot", 1852, 3600}};
const std::vector<UnitRow> kSecondUnits = {{"s", "second", 1, 1}};

// Adds the rows in table order, then selects `selected` by its symbol.
void Register(CPhysicalValueAdaptor& adaptor, const std::vector<UnitRow>& units, const char* selected)
{
    for (const UnitRow& unit : units)
        adaptor.AddUnit(unit.symbol, unit.divisor, unit.multiplier, 0.0, unit.name);
    adaptor.SetUnit(selected);
}

// Registers the same table on components 0, 1 and 2, and each selects the same unit.
template <class ThreeComponents>
void RegisterEach(ThreeComponents& adaptor, const std::vector<UnitRow>& units, const char* selected)
{
    for (std::size_t i = 0; i < 3; ++i)
        Register(adaptor.Component(i), units, selected);
}

// A one-character setting as the adaptors hold it (one UTF-16 unit); a character beyond
// that takes the default's.
char16_t Char16Of(const CXmlConfigValue& value)
{
    const char32_t c = Application::GetChar(value);
    if (c <= 0xFFFF)
        return static_cast<char16_t>(c);
    const std::u32string fallback = Metier_UserInterface_Text::DecodeUtf8All(value.GetDefaultText());
    // If the default text is empty, or its first character is also beyond 0xFFFF, the result is
    // '?'.
    return !fallback.empty() && fallback[0] <= 0xFFFF ? static_cast<char16_t>(fallback[0]) : u'?';
}

// Dates and spans print at most seven decimals: a precision read as unsigned, then capped.
int CappedPrecision(std::int32_t precision)
{
    // A negative precision wraps to a large unsigned value and so is capped too: -1 becomes
    // 4294967295, then 7. A precision of 3 stays 3.
    return static_cast<int>(std::min<std::uint32_t>(static_cast<std::uint32_t>(precision), 7u));
}

// Used for every physical-value adaptor and for each component of the three-component ones. The
// section's precision is passed as read, without the cap that dates and spans get.
void ApplyUnitSettings(CPhysicalValueAdaptor& adaptor, const CVlmCnfAdaptorUnit& section)
{
    adaptor.SetPrecision(section.m_precision->GetLong());
    adaptor.SetUnit(Application::GetString(*section.m_unit));
}

} // namespace

// The simulation-time adaptor keeps the addresses of the span and date members and starts in
// elapsed-time mode. ApplyConfiguration later sets its configured mode.
CVlmAdaptorSet::CVlmAdaptorSet() : m_simulationTime(&m_dateTimeSpan, &m_dateTime, CVlmSimulationTimeAdaptor::ElapsedTime)
{
}

void CVlmAdaptorSet::RegisterUnits()
{
    Register(m_rate, kSecondUnits, "s");
    Register(m_altitude, kLengthUnits, "m");
    RegisterEach(m_misalignment, kAngleUnits, "°");
    // Misalignment angles default to three decimals. ApplyConfiguration replaces this with the
    // configured misalignment precision.
    for (std::size_t i = 0; i < 3; ++i)
        m_misalignment.Component(i).SetPrecision(3);
    RegisterEach(m_leverArm, kLengthUnits, "m");
    Register(m_currentSpeed, kSpeedUnits, "m/s");
    Register(m_currentTime, kSecondUnits, "s");
    Register(m_linearSpeed, kSpeedUnits, "m/s");
    Register(m_linearAcceleration, {{"m/s2", "meter per square second", 1, 1}, {"ft/s2", "feet per square second", 30.48, 100}},
             "m/s2");
    // 1 rad/s shows as 648000 ÷ π ≈ 206265 °/h, because 648000 = 180 × 3600.
    Register(m_angularSpeed, {{"rad/s", "radian per second", 1, 1}, {"°/h", "degree per hour", kPi, 648000}}, "rad/s");
    // Only the distance adaptor adds the nautical mile, and it does so on a copy of the shared
    // length table.
    std::vector<UnitRow> distanceUnits = kLengthUnits;
    distanceUnits.push_back({"nm", "nautical mile", 1852, 1});
    Register(m_distance, distanceUnits, "m");
    Register(m_attitude, kAngleUnits, "°");
    Register(m_crossvariance, {{"m²", "square meter", 1, 1}}, "m²");
    // Scale factors are held as fractions (1 keeps a value, 0.008 adds 0.8 %) and shown in percent.
    Register(m_scaleFactor, {{"%", "percent", 1, 100}}, "%");
    // Drift is stored in seconds, so 0.002 s shows as 2 ms under the default unit.
    Register(m_timeDrift, {{"µs", "microsecond", 1, 1000000}, {"ms", "milisecond", 1, 1000}, {"s", "second", 1, 1}}, "ms");
    // Raw increments of the input file: one milliarcsecond and 1e-7 m/s.
    Register(m_rawFogMeasurement,
             {{"rad", "radian", 648000000, kPi}, {"mrad", "miliradian", 648000, kPi}, {"µrad", "microradian", 648, kPi},
              {"°", "degree", 3600000, 1}},
             "rad");
    // One count is 1e-7 m/s, so 25 counts show as 25 ÷ 10 = 2.5 µm/s. In the same way, one angular
    // count above shows as π ÷ 648000000 rad.
    Register(m_rawAccMeasurement,
             {{"m/s", "meter per second", 10000000, 1}, {"mm/s", "millimeter per second", 10000, 1},
              {"µm/s", "micrometer per second", 10, 1}},
             "µm/s");
}

void CVlmAdaptorSet::ApplyConfiguration(const CVlmCnfConfigFile& configuration)
{
    const CVlmCnfAdaptors& section = *configuration.m_adaptors;

    // One decimal separator is shared by every numeric adaptor, including the span's unit adaptor
    // and each three-component part. The geographic coordinates take their own separator from
    // their sub-section.
    const char16_t separator = Char16Of(*section.m_decimalSeparator);
    CPhysicalValueAdaptor* const units[] = {
        &m_rate,         &m_altitude,           &m_scaleFactor,   &m_currentSpeed,
        &m_currentTime,  &m_linearSpeed,        &m_linearAcceleration, &m_angularSpeed,
        &m_distance,     &m_attitude,           &m_crossvariance, &m_timeDrift,
        &m_rawFogMeasurement, &m_rawAccMeasurement, &m_dateTimeSpan.GetUnitAdaptor(),
    };
    for (CPhysicalValueAdaptor* adaptor : units)
        adaptor->SetDecimalSeparator(separator);
    for (std::size_t i = 0; i < 3; ++i) {
        m_misalignment.Component(i).SetDecimalSeparator(separator);
        m_leverArm.Component(i).SetDecimalSeparator(separator);
    }
    m_dateTime.SetDecimalSeparator(separator);
    m_dateTimeSpan.SetDecimalSeparator(separator);

    ApplyUnitSettings(m_rate, *section.m_rate);
    ApplyUnitSettings(m_altitude, *section.m_altitude);
    ApplyUnitSettings(m_scaleFactor, *section.m_scaleFactor);
    ApplyUnitSettings(m_currentSpeed, *section.m_currentSpeed);
    ApplyUnitSettings(m_currentTime, *section.m_currentTime);
    ApplyUnitSettings(m_linearSpeed, *section.m_linearSpeed);
    ApplyUnitSettings(m_linearAcceleration, *section.m_linearAcceleration);
    ApplyUnitSettings(m_angularSpeed, *section.m_angularSpeed);
    ApplyUnitSettings(m_distance, *section.m_distance);
    ApplyUnitSettings(m_attitude, *section.m_attitude);
    ApplyUnitSettings(m_crossvariance, *section.m_crossvariance);
    ApplyUnitSettings(m_timeDrift, *section.m_timeDrift);
    ApplyUnitSettings(m_rawFogMeasurement, *section.m_rawFogMeasurement);
    ApplyUnitSettings(m_rawAccMeasurement, *section.m_rawAccMeasurement);
    // The one misalignment section and the one lever-arm section each serve all three components.
    for (std::size_t i = 0; i < 3; ++i) {
        ApplyUnitSettings(m_misalignment.Component(i), *section.m_misalignment);
        ApplyUnitSettings(m_leverArm.Component(i), *section.m_leverArm);
    }

    // The mode word's code ("elapsedTime" 0, "utcTime" 1) is passed as is.
    m_simulationTime.SetMode(section.m_simulationTime->m_mode->GetCode());

    const CVlmCnfAdaptorDateTime& dateTime = *section.m_dateTime;
    // Notation codes are cast straight to the adaptor enumerations, so the order of the
    // configuration word lists decides which notation each word selects.
    m_dateTime.SetNotation(static_cast<Metier_UserInterface_Text::DateNotation>(dateTime.m_dateNotation->GetCode()));
    m_dateTime.SetPrecision(CappedPrecision(dateTime.m_precision->GetLong()));
    m_dateTime.SetDateSeparator(Char16Of(*dateTime.m_dateSeparator));
    m_dateTime.SetHourSeparator(Char16Of(*dateTime.m_hourSeparator));

    const CVlmCnfAdaptorDateTimeSpan& span = *section.m_dateTimeSpan;
    m_dateTimeSpan.SetNotation(static_cast<Metier_UserInterface_Text::SpanNotation>(span.m_spanNotation->GetCode()));
    // The span's unit adaptor takes this precision as read; only the span text itself is capped at
    // seven.
    const std::int32_t spanPrecision = span.m_precision->GetLong();
    m_dateTimeSpan.SetPrecision(CappedPrecision(spanPrecision));
    m_dateTimeSpan.GetUnitAdaptor().SetPrecision(spanPrecision);
    m_dateTimeSpan.SetHourSeparator(Char16Of(*dateTime.m_hourSeparator));
    m_dateTimeSpan.GetUnitAdaptor().SetUnit(Application::GetString(*span.m_unit));

    const CVlmCnfAdaptorGeographicPosition& position = *section.m_geographicPosition;
    // Latitude and longitude receive identical settings from the one geographic-position section.
    for (auto* coordinate : {&m_geographicPosition.Latitude(), &m_geographicPosition.Longitude()}) {
        coordinate->SetDecimalSeparator(Char16Of(*position.m_decimalSeparator));
        coordinate->SetNotation(static_cast<Metier_UserInterface_Text::CoordinateNotation>(position.m_notation->GetCode()));
        coordinate->SetPrecision(position.m_precision->GetLong());
        coordinate->SetMathematicalSign(position.m_useMathematicalSign->GetBool());
        coordinate->SetDegreeSign(Char16Of(*position.m_degreesSeparator));
        coordinate->SetMinuteSign(Char16Of(*position.m_minutesSeparator));
    }
}

} // namespace Application_Velmar
