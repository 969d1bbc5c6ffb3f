#pragma once

#include "common/time/DateTime.h"
#include "common/types/ObjetMetier.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Metier_UserInterface_Text {

// Stored as a 32-bit integer. The first four have the setting words "dayMonthYear",
// "monthDayYear", "yearMonthDay" and "unixTime"; the last three only format.
enum class DateNotation : std::int32_t {
    DayMonthYear = 0,
    MonthDayYear = 1,
    YearMonthDay = 2,
    UnixTime = 3,
    Compact = 4,           // yymmddhhmmss and two fraction digits
    SecondsOfDay = 5,      // whole seconds since midnight
    SecondsOfWeek = 6,     // whole seconds since Sunday 00:00
};

struct SDateFields {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
};

struct STimeFields {
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint32_t ticks = 0;
};

// Prints and reads absolute dates and times in the user's notation.
class CDateTimeAdaptor : public Metier::CObjetMetier {
    DECLARE_SERIAL_CLASS(CDateTimeAdaptor)
public:
    CDateTimeAdaptor() = default;
    // Two-digit year and the date/time separator are not copied: they take their defaults.
    CDateTimeAdaptor(const CDateTimeAdaptor& other);
    CDateTimeAdaptor& operator=(const CDateTimeAdaptor&) = default;

    void Serialize(Persistance::CArchive& ar) override;

    bool Format(const Outils_Temps::CDateTime& date, std::string& text) const;
    // The date is written only on success.
    bool Parse(std::string_view text, Outils_Temps::CDateTime& date) const;

    // Three numbers separated by '/', '-' or the date separator, ordered by the notation;
    // pos moves past the third.
    static bool ParseDate(std::u32string_view text, std::size_t& pos, DateNotation notation,
                          char16_t dateSeparator, SDateFields& fields);
    // Hours, minutes, seconds and an optional fraction of up to seven digits.
    static bool ParseTime(std::u32string_view text, std::size_t& pos, char16_t hourSeparator,
                          STimeFields& fields);

    DateNotation GetNotation() const { return m_notation; }
    void SetNotation(DateNotation notation) { m_notation = notation; }
    bool GetShowTime() const { return m_showTime; }
    void SetShowTime(bool show) { m_showTime = show; }
    int GetPrecision() const { return m_precision; }
    void SetPrecision(int precision) { m_precision = precision; }
    char16_t GetDateSeparator() const { return m_dateSeparator; }
    void SetDateSeparator(char16_t c) { m_dateSeparator = c; }
    char16_t GetHourSeparator() const { return m_hourSeparator; }
    void SetHourSeparator(char16_t c) { m_hourSeparator = c; }
    char16_t GetDecimalSeparator() const { return m_decimalSeparator; }
    void SetDecimalSeparator(char16_t c) { m_decimalSeparator = c; }
    char16_t GetLocaleDecimalPoint() const { return m_localeDecimalPoint; }
    bool GetTwoDigitYear() const { return m_twoDigitYear; }
    void SetTwoDigitYear(bool on) { m_twoDigitYear = on; }
    char16_t GetDateTimeSeparator() const { return m_dateTimeSeparator; }
    void SetDateTimeSeparator(char16_t c) { m_dateTimeSeparator = c; }

protected:
    DateNotation m_notation = DateNotation::DayMonthYear;
    bool m_showTime = true;
    std::int32_t m_precision = 3;
    char16_t m_dateSeparator = u'/';
    char16_t m_hourSeparator = u':';
    char16_t m_decimalSeparator = u'.';
    char16_t m_localeDecimalPoint = u'.';
    bool m_twoDigitYear = false;
    char16_t m_dateTimeSeparator = u' ';
};

} // namespace Metier_UserInterface_Text
