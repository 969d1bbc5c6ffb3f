/*
 * Reads the command-line options that exporters share, each through
 * CConverterCommandLine::TakeValue, which tells apart an absent option, an option without a value,
 * and a value taken. Seconds go through SecondsToSpan, dates through ParseUtcText and integers
 * through TextToInt. The small Scan helpers move one pointer through the /utc text in the order of
 * its "%d-%d-%dT%d:%d:%lf" pattern, and each fails without consuming input it cannot read.
 */
#include "exporters/framework/options/ExporterOptions.h"

#include "common/types/NumberParsers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <ostream>

namespace Application
{
using Outils_Temps::CDateTime;
using Outils_Temps::CDateTimeSpan;

namespace
{
using EValue = CConverterCommandLine::EValue;

// Returns false so a caller can write return Fail(...). The flush puts the message out at once.
bool Fail(std::ostream& err, const char* message)
{
    err << message << '\n' << std::flush;
    return false;
}

// An absent option returns true without touching span, so the caller's default stays, for example
// NotGivenSpan. A text that is no number, or one too large for 64-bit ticks, gives the incorrect
// message.
bool TakeSeconds(CConverterCommandLine& line, const char* name, CDateTimeSpan& span, std::ostream& err,
                 const char* missing, const char* incorrect)
{
    std::string text;
    switch (line.TakeValue(name, text))
    {
    case EValue::absent:
        return true;
    case EValue::missing:
        return Fail(err, missing);
    case EValue::taken:
        break;
    }
    double seconds = 0.0;
    if (!ParseDouble(text, seconds) || !SecondsToSpan(seconds, span))
        return Fail(err, incorrect);
    return true;
}

// scanf's "%d": optional blanks, sign, at least one digit.
bool ScanInt(const char*& p, const char* end, long long& value)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f'))
        ++p;
    const char* start = p;
    // std::from_chars accepts a minus but not a plus, so a plus is stepped over here.
    if (p < end && *p == '+')
        ++p, ++start;
    auto [next, ec] = std::from_chars(start, end, value);
    if (ec != std::errc() || next == start)
        return false;
    p = next;
    return true;
}

bool ScanChar(const char*& p, const char* end, char c)
{
    if (p >= end || *p != c)
        return false;
    ++p;
    return true;
}

// scanf's "%lf" for plain decimal numbers.
bool ScanDouble(const char*& p, const char* end, double& value)
{
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    const char* start = p;
    // from_chars does not depend on the C locale, so "03.25" keeps its point under a decimal-comma
    // locale. Only blanks and tabs are skipped before the seconds, not every space character as in
    // ScanInt.
    if (p < end && *p == '+')
        ++start;
    auto [next, ec] = std::from_chars(start, end, value, std::chars_format::general);
    if (ec != std::errc())
        return false;
    p = next;
    return true;
}
}  // namespace

CDateTimeSpan NotGivenSpan() { return CDateTimeSpan(0, CDateTimeSpan::kInvalid); }

bool SecondsToSpan(double seconds, CDateTimeSpan& span)
{
    // Truncation goes toward zero: 100.5 s gives 1005000000 ticks, 0.00000009 s gives 0, and
    // -2.00000019 s gives -20000001.
    const double ticks = std::trunc(seconds * 1e7);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(ticks) || ticks >= 9223372036854775808.0 || ticks < -9223372036854775808.0)
        return false;
    span = CDateTimeSpan(static_cast<std::int64_t>(ticks));
    return true;
}

int TextToInt(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    // Reading stops at the first non-digit: "  12abc" gives 12, and "abc" gives 0.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        // Capping the value at INT_MAX + 1 keeps the long long from overflowing however many
        // digits follow, while still letting a minus sign reach INT_MIN. A positive INT_MAX + 1 is
        // lowered to INT_MAX below, so 99999999999999999999 gives 2147483647.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

bool ParseUtcText(const std::string& text, CDateTime& utc)
{
    const char* p = text.data();
    const char* end = p + text.size();
    long long year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double seconds = 0.0;
    // "%d-%d-%dT%d:%d:%lf": what follows the seconds is not looked at.
    if (!ScanInt(p, end, year) || !ScanChar(p, end, '-') || !ScanInt(p, end, month) || !ScanChar(p, end, '-') ||
        !ScanInt(p, end, day) || !ScanChar(p, end, 'T') || !ScanInt(p, end, hour) || !ScanChar(p, end, ':') ||
        !ScanInt(p, end, minute) || !ScanChar(p, end, ':') || !ScanDouble(p, end, seconds))
        return false;
    // Each field must fit the unsigned 16 bits it is narrowed to below, so a year of 99999 fails
    // here instead of wrapping.
    auto field = [](long long v) { return v >= 0 && v <= 0xFFFF; };
    if (!field(year) || !field(month) || !field(day) || !field(hour) || !field(minute) || !std::isfinite(seconds) ||
        seconds < 0.0 || seconds >= 60.0)
        return false;
    // The fraction of the seconds becomes 100-ns ticks: 3.25 gives 3 whole seconds and 2500000
    // ticks.
    const double whole = std::trunc(seconds);
    const auto ticks = static_cast<std::int32_t>(std::trunc((seconds - whole) * 1e7));
    CDateTime date;
    date.SetDateTime(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                     static_cast<std::uint16_t>(day), static_cast<std::uint16_t>(hour),
                     static_cast<std::uint16_t>(minute), static_cast<std::uint16_t>(whole), ticks);
    // Any other reason a date is wrong is left to the date's own IsValid. utc is written only on
    // success, so a rejected text leaves it as it was.
    if (!date.IsValid())
        return false;
    utc = date;
    return true;
}

bool TakeChannelOption(CConverterCommandLine& line, std::string& channel, std::ostream& err)
{
    std::string text;
    switch (line.TakeValue("/c", text))
    {
    case EValue::absent:
        // The option is required, so its absence fails, with a different message from a /c given
        // without a value.
        return Fail(err, "Error, command line syntax is not valid ! Channel is missing (/c option).");
    case EValue::missing:
        return Fail(err, "Error, channel is not valid.");
    case EValue::taken:
        break;
    }
    // The table's spelling is stored, not the text as typed, so gps_2 is kept as GPS_2.
    static const char* const names[] = {"GPS_1", "GPS_2", "GPS_3", "USBL_1", "USBL_2", "USBL_3", "TAVIX_NAV"};
    for (const char* name : names)
    {
        if (EqualsNoCase(text, name))
        {
            channel = name;
            return true;
        }
    }
    return Fail(err, "Error, channel is not valid.");
}

bool TakeDecimationOption(CConverterCommandLine& line, int& decimation, std::ostream& err)
{
    std::string text;
    switch (line.TakeValue("/dec", text))
    {
    case EValue::absent:
        return true;
    case EValue::missing:
        return Fail(err, "Error : decimation value is missing !");
    case EValue::taken:
        break;
    }
    // Every value is accepted: a text without digits gives 0 and an out-of-range number saturates.
    decimation = TextToInt(text);
    return true;
}

bool TakeLeverArmOption(CConverterCommandLine& line, int& point, std::ostream& err)
{
    std::string text;
    switch (line.TakeValue("/lv", text))
    {
    case EValue::absent:
        return true;
    case EValue::missing:
        return Fail(err, "Error : lever arm identifier is missing !");
    case EValue::taken:
        break;
    }
    const int value = TextToInt(text);
    // The range is tested after TextToInt, so a text without digits reads as 0 and is accepted.
    if (value < 0 || value > 3)
        return Fail(err, "Error : lever arm must be an integer value between 0 and 3 !");
    point = value;
    return true;
}

bool TakeFromOption(CConverterCommandLine& line, CDateTimeSpan& from, std::ostream& err)
{
    return TakeSeconds(line, "/from", from, err, "Error : from time is missing !", "Error : from time is not correct !");
}

bool TakeToOption(CConverterCommandLine& line, CDateTimeSpan& to, std::ostream& err)
{
    return TakeSeconds(line, "/to", to, err, "Error : to time is missing !", "Error : to time is not correct !");
}

bool TakeTimeOffsetOption(CConverterCommandLine& line, CDateTimeSpan& offset, std::ostream& err)
{
    return TakeSeconds(line, "/toffset", offset, err, "Error : time offset is missing !",
                       "Error : time offset is not correct !");
}

bool TakeUtcOption(CConverterCommandLine& line, SUtcOrigin& origin, std::ostream& err)
{
    std::string text;
    switch (line.TakeValue("/utc", text))
    {
    case EValue::absent:
        return true;
    case EValue::missing:
        return Fail(err, "Error : utc date/time is missing !");
    case EValue::taken:
        break;
    }
    CDateTime utc;
    if (!ParseUtcText(text, utc))
        return Fail(err, "Error : utc date/time is not correct !");
    origin.utc = utc;
    // The given UTC holds at file time 0.
    origin.fileTime = CDateTimeSpan(0);
    return true;
}

}  // namespace Application
