/*
 * Converts absolute dates between CDateTime and text in the layouts of DateNotation, and stores
 * its settings in an archive. Format turns the tick count into calendar fields and computes the
 * sub-second fraction first, so that a rounding carry can move the whole second forward before any
 * field is printed. It then lays the fields out for the notation. Parse decodes UTF-8 to code
 * points and chains ParseDate with ParseTime when the time is shown, and only blanks may follow.
 * The static parsers move pos only on success, so a caller keeps its position when they fail.
 */
#include "adaptors/time/DateTimeAdaptor.h"

#include "adaptors/text/NumberText.h"
#include "adaptors/text/Utf8.h"
#include "adaptors/time/TimeText.h"
#include "common/time/Calendar.h"

namespace Metier_UserInterface_Text {

using Outils_Temps::CDateTime;
using Outils_Temps::SCalendarFields;

namespace {

// One tick is 100 ns.
constexpr std::uint64_t kTicksPerSecond = 10'000'000;
// The epoch is a whole number of seconds, so a tick count modulo kTicksPerSecond gives the same
// fraction whether it is measured from this epoch or from tick zero.
constexpr std::uint64_t kUnixEpochTicks = 116'444'736'000'000'000ULL; // 1970-01-01 00:00:00

// Replaces each occurrence of point in UTF-8 text with separator. The text is returned unchanged
// when the two are equal.
std::string ReplacePoint(std::string text, char16_t point, char16_t separator)
{
    if (point == separator)
        return text;
    const std::string p = Utf8Of(point);
    const std::string s = Utf8Of(separator);
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // Matches the whole UTF-8 sequence of point, so a multi-byte point is replaced as a unit.
        // Near the end, compare shortens the range, so a partial match there fails and the byte is
        // copied as is.
        if (text.compare(i, p.size(), p) == 0) {
            out += s;
            i += p.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

} // namespace

CDateTimeAdaptor::CDateTimeAdaptor(const CDateTimeAdaptor& other)
    : m_notation(other.m_notation)
    , m_showTime(other.m_showTime)
    , m_precision(other.m_precision)
    , m_dateSeparator(other.m_dateSeparator)
    , m_hourSeparator(other.m_hourSeparator)
    , m_decimalSeparator(other.m_decimalSeparator)
    , m_localeDecimalPoint(other.m_localeDecimalPoint)
{
}

bool CDateTimeAdaptor::Format(const CDateTime& date, std::string& text) const
{
    SCalendarFields fields;
    // A date that cannot be turned into calendar fields still returns true, with a fixed text in
    // place of the date, so Format never reports failure.
    if (!date.IsValid() || !Outils_Temps::TicksToCalendar(date.GetTicks(), fields)) {
        text = "invalid date";
        return true;
    }
    std::uint64_t ticks = date.GetTicks();

    // Seconds since the Unix epoch are printed with m_precision decimals. The decimal point that
    // FormatFixed prints is then replaced with the user's decimal separator. This notation never
    // uses the calendar fields.
    if (m_notation == DateNotation::UnixTime) {
        const CDateTime epoch(kUnixEpochTicks);
        const double seconds = (date - epoch).GetTotalSeconds();
        text = ReplacePoint(FormatFixed(seconds, m_precision), m_localeDecimalPoint, m_decimalSeparator);
        return true;
    }

    const bool compact = m_notation == DateNotation::Compact;
    std::string fraction;
    // Compact always carries two fraction digits with no separator. The other notations carry the
    // fraction only when the time is shown.
    if (m_showTime || compact) {
        bool carry = false;
        fraction = SecondFraction(static_cast<std::uint32_t>(ticks % kTicksPerSecond), compact ? 2 : m_precision,
                                  m_decimalSeparator, compact, carry);
        // Rounding can reach a whole second. For example, 23:59:59 plus 9,999,999 ticks at
        // precision 3 prints as ".000" with carry set. One second is added and the fields are
        // recomputed, so the text reads the next day at 00:00:00.000.
        if (carry) {
            ticks += kTicksPerSecond;
            if (!Outils_Temps::TicksToCalendar(ticks, fields)) {
                text = "invalid date";
                return true;
            }
        }
    }

    const std::string dd = Padded(fields.day, 2);
    const std::string mm = Padded(fields.month, 2);
    // With m_twoDigitYear, 2011 prints as "11". Otherwise the year is padded to at least four
    // digits.
    const std::string yyyy = m_twoDigitYear ? Padded(fields.year % 100, 2) : Padded(fields.year, 4);
    const std::string d = Utf8Of(m_dateSeparator);
    const std::string h = Utf8Of(m_hourSeparator);
    // For example, 08:59:13 gives (8*60+59)*60+13 = 32353.
    const std::int64_t secondsOfDay = (static_cast<std::int64_t>(fields.hour) * 60 + fields.minute) * 60 + fields.second;

    switch (m_notation) {
    case DateNotation::Compact:
        // Compact ignores the separators and m_twoDigitYear. For 2011-06-28 08:59:13.25 it prints
        // "110628085913" and then "25".
        text = Padded(fields.year % 100, 2) + mm + dd + Padded(fields.hour, 2) + Padded(fields.minute, 2)
               + Padded(fields.second, 2);
        break;
    case DateNotation::SecondsOfDay:
        text = std::to_string(secondsOfDay);
        break;
    case DateNotation::SecondsOfWeek:
        // Adds fields.dayOfWeek whole days of 86400 seconds to the seconds of the day.
        text = std::to_string(secondsOfDay + static_cast<std::int64_t>(fields.dayOfWeek) * 86400);
        break;
    // Covers DayMonthYear and every other notation value not handled above.
    default:
        if (m_notation == DateNotation::MonthDayYear)
            text = mm + d + dd + d + yyyy;
        else if (m_notation == DateNotation::YearMonthDay)
            text = yyyy + d + mm + d + dd;
        else
            text = dd + d + mm + d + yyyy;
        if (m_showTime)
            text += Utf8Of(m_dateTimeSeparator) + Padded(fields.hour, 2) + h + Padded(fields.minute, 2) + h
                    + Padded(fields.second, 2);
        break;
    }
    // The fraction is empty unless it was computed above. When precision 0 prints no point, it is
    // also empty.
    text += fraction;
    return true;
}

bool CDateTimeAdaptor::ParseDate(std::u32string_view text, std::size_t& pos, DateNotation notation,
                                 char16_t dateSeparator, SDateFields& fields)
{
    // Unix time has no three-field date form, so it cannot be parsed here.
    if (notation == DateNotation::UnixTime)
        return false;
    std::uint32_t n[3] = {0, 0, 0};
    std::size_t p = pos;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (p >= text.size())
                return false;
            const char32_t c = text[p];
            // '/' and '-' are always accepted, whatever the configured separator is.
            if (c != U'/' && c != U'-' && c != static_cast<char32_t>(dateSeparator))
                return false;
            ++p;
        }
        // Larger numbers would wrap into plausible fields: refuse them.
        if (!ScanDigits(text, p, 0xFFFF, n[i]))
            return false;
    }
    std::uint32_t year = 0;
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    if (notation == DateNotation::MonthDayYear) {
        month = n[0]; day = n[1]; year = n[2];
    } else if (notation == DateNotation::YearMonthDay) {
        year = n[0]; month = n[1]; day = n[2];
    } else {
        day = n[0]; month = n[1]; year = n[2];
    }
    // This is only a coarse range check. Whether the day exists in that month, such as 31/02, is
    // left to CalendarToTicks.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    // A year below 100 is taken as 20yy, so "28/06/11" reads as 2011.
    if (year < 100)
        year += 2000;
    SCalendarFields calendar;
    calendar.year = static_cast<std::uint16_t>(year);
    calendar.month = static_cast<std::uint16_t>(month);
    calendar.day = static_cast<std::uint16_t>(day);
    std::uint64_t ticks = 0;
    if (!Outils_Temps::CalendarToTicks(calendar, ticks))
        return false;
    fields.year = calendar.year;
    fields.month = calendar.month;
    fields.day = calendar.day;
    // pos advances only once every check has passed.
    pos = p;
    return true;
}

bool CDateTimeAdaptor::ParseTime(std::u32string_view text, std::size_t& pos, char16_t hourSeparator,
                                 STimeFields& fields)
{
    const char32_t sep = hourSeparator;
    std::size_t p = pos;
    std::uint32_t hour = 0;
    std::uint32_t minute = 0;
    std::uint32_t second = 0;
    if (!ScanDigits(text, p, 0xFFFF, hour))
        return false;
    // Between hours and minutes the parser accepts ':', '-', 'H', 'h' or the configured separator.
    // Between minutes and seconds it accepts 'M' or 'm' in place of the letters. For example,
    // "08h59m13,25" reads as 8, 59, 13 with 2,500,000 ticks.
    if (p >= text.size() || !(text[p] == U':' || text[p] == U'-' || text[p] == U'H' || text[p] == U'h' || text[p] == sep))
        return false;
    ++p;
    if (!ScanDigits(text, p, 0xFFFF, minute))
        return false;
    if (p >= text.size() || !(text[p] == U':' || text[p] == U'-' || text[p] == U'M' || text[p] == U'm' || text[p] == sep))
        return false;
    ++p;
    if (!ScanDigits(text, p, 0xFFFF, second))
        return false;
    std::uint32_t ticks = 0;
    // The fraction is consumed before the range checks, so pos ends after it on success.
    ScanTickFraction(text, p, ticks);
    if (hour >= 24 || minute >= 60 || second >= 60)
        return false;
    fields.hour = static_cast<std::uint16_t>(hour);
    fields.minute = static_cast<std::uint16_t>(minute);
    fields.second = static_cast<std::uint16_t>(second);
    fields.ticks = ticks;
    pos = p;
    return true;
}

bool CDateTimeAdaptor::Parse(std::string_view text, CDateTime& date) const
{
    // Code points let a multi-byte separator be compared as a single character.
    const std::u32string s = DecodeUtf8All(text);
    std::size_t pos = 0;
    SkipBlanks(s, pos);
    SDateFields d;
    if (!ParseDate(s, pos, m_notation, m_dateSeparator, d))
        return false;
    STimeFields t;
    // When the time is not shown, t keeps its zero defaults and the result is midnight.
    if (m_showTime) {
        SkipBlanks(s, pos);
        if (!ParseTime(s, pos, m_hourSeparator, t))
            return false;
    }
    SkipBlanks(s, pos);
    // Anything other than blanks after the date or time rejects the whole text.
    if (pos != s.size())
        return false;
    CDateTime result;
    result.SetDateTime(d.year, d.month, d.day, t.hour, t.minute, t.second, static_cast<std::int32_t>(t.ticks));
    // SetDateTime's result is checked through IsValid, and date stays untouched on failure.
    if (!result.IsValid())
        return false;
    date = result;
    return true;
}

} // namespace Metier_UserInterface_Text

namespace Metier_UserInterface_Text {

IMPLEMENT_SERIAL_CLASS(CDateTimeAdaptor, Metier::CObjetMetier, 1)

void CDateTimeAdaptor::Serialize(Persistance::CArchive& ar)
{
    if (ar.IsStoring()) {
        // The format version is written first. Readers accept versions 1 to 4 and fill in fields
        // that older versions lack.
        ar.WriteInt(4);
        Metier::CObjetMetier::Serialize(ar);
        ar.WriteInt(static_cast<std::int32_t>(m_notation));
        ar.WriteBool(m_showTime);
        ar.WriteWord(m_dateSeparator);
        ar.WriteWord(m_hourSeparator);
        ar.WriteWord(m_decimalSeparator);
        ar.WriteInt(m_precision);
        ar.WriteBool(m_twoDigitYear);
        ar.WriteWord(m_dateTimeSeparator);
        return;
    }
    const std::int32_t version = ar.ReadInt();
    Metier::CObjetMetier::Serialize(ar);
    // The version is read before the base class, in the same order it was written.
    Metier::CheckVersion(ar, version, 1, 4, "CDateTimeAdaptor");
    m_notation = static_cast<DateNotation>(ar.ReadInt());
    // Each field added after version 1 falls back to the constructor default when the archive is
    // older. Reads must stay in the order of the writes above.
    m_showTime = version >= 2 ? ar.ReadBool() : true;
    m_dateSeparator = ar.ReadWord();
    m_hourSeparator = ar.ReadWord();
    m_decimalSeparator = version >= 2 ? ar.ReadWord() : u'.';
    m_precision = ar.ReadInt();
    m_twoDigitYear = version >= 3 ? ar.ReadBool() : false;
    m_dateTimeSeparator = version >= 4 ? ar.ReadWord() : u' ';
}

} // namespace Metier_UserInterface_Text
