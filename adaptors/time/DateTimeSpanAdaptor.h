#pragma once

#include "adaptors/numeric/PhysicalValueAdaptor.h"
#include "common/time/DateTimeSpan.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Metier_UserInterface_Text {

// Stored as a 32-bit integer; setting words "dayHourMinuteSecond" and "totalElapsedTime".
enum class SpanNotation : std::int32_t {
    DayHourMinuteSecond = 0,
    TotalElapsedTime = 1,
};

// Prints and reads durations and time stamps, as days, hours, minutes and seconds or as a
// quantity of time in the unit adaptor's current unit (base unit the second).
class CDateTimeSpanAdaptor : public Metier::CObjetMetier {
    DECLARE_SERIAL_CLASS(CDateTimeSpanAdaptor)
public:
    CDateTimeSpanAdaptor();

    // The unit adaptor is not stored.
    void Serialize(Persistance::CArchive& ar) override;

    bool Format(const Outils_Temps::CDateTimeSpan& span, std::string& text) const;
    // The span is written only on success.
    bool Parse(std::string_view text, Outils_Temps::CDateTimeSpan& span) const;
    // "[-][days ]hh:mm:ss[.fffffff]"; what follows the seconds is not examined.
    bool ParseDayHourMinuteSecond(std::string_view text, Outils_Temps::CDateTimeSpan& span) const;

    SpanNotation GetNotation() const { return m_notation; }
    void SetNotation(SpanNotation notation) { m_notation = notation; }
    int GetPrecision() const { return m_precision; }
    void SetPrecision(int precision) { m_precision = precision; }
    char16_t GetHourSeparator() const { return m_hourSeparator; }
    void SetHourSeparator(char16_t c) { m_hourSeparator = c; }
    char16_t GetDecimalSeparator() const { return m_decimalSeparator; }
    void SetDecimalSeparator(char16_t c) { m_decimalSeparator = c; }
    char16_t GetLocaleDecimalPoint() const { return m_localeDecimalPoint; }
    CPhysicalValueAdaptor& GetUnitAdaptor() { return m_unitAdaptor; }
    const CPhysicalValueAdaptor& GetUnitAdaptor() const { return m_unitAdaptor; }

protected:
    SpanNotation m_notation = SpanNotation::DayHourMinuteSecond;
    std::int32_t m_precision = 3;
    char16_t m_hourSeparator = u':';
    char16_t m_decimalSeparator = u'.';
    char16_t m_localeDecimalPoint = u'.';
    CPhysicalValueAdaptor m_unitAdaptor;
};

} // namespace Metier_UserInterface_Text
