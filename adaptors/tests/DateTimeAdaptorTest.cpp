/*
 * Checks date formatting in each notation and separator setting, parsing with calendar and field
 * checks, and what the copy constructor carries over. Date builds expected values, and a tick
 * sentinel proves that a refused parse leaves its output untouched.
 */
#include "adaptors/time/DateTimeAdaptor.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Metier_UserInterface_Text;
using Outils_Temps::CDateTime;

namespace {

// Ticks are the sub-second part: 2'500'000 formats as .250 and 5'000'000 as .5, so a second holds
// 10,000,000 ticks.
CDateTime Date(int y, int mo, int d, int h, int mi, int s, std::int32_t ticks = 0)
{
    CDateTime t;
    t.SetDateTime(static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(mo), static_cast<std::uint16_t>(d),
                  static_cast<std::uint16_t>(h), static_cast<std::uint16_t>(mi), static_cast<std::uint16_t>(s), ticks);
    return t;
}

struct FormatCase {
    DateNotation notation;
    bool showTime;
    int precision;
    bool twoDigitYear;
    char16_t dateTimeSeparator;
    CDateTime date;
    const char* expected;
};

TEST(DateTimeAdaptor, FormatsEveryNotation)
{
    using N = DateNotation;
    const CDateTime d = Date(2011, 6, 28, 8, 59, 13, 2'500'000);
    // Worked numbers: 08:59:13 is 8×3600 + 59×60 + 13 = 32353 seconds of day. 205153 − 32353 =
    // 172800, two days, so Tuesday counts as day 2. Precision 9 and -1 both give seven decimals,
    // the tick resolution. 23:59:59.9996 rounded to three decimals carries into the next year.
    // Compact runs two-digit year, month, day, hour, minute and second, with two fractional digits
    // here.
    const FormatCase cases[] = {
        {N::DayMonthYear, true, 3, false, u' ', d, "28/06/2011 08:59:13.250"},
        {N::MonthDayYear, true, 3, false, u' ', d, "06/28/2011 08:59:13.250"},
        {N::YearMonthDay, true, 3, false, u' ', d, "2011/06/28 08:59:13.250"},
        {N::DayMonthYear, false, 3, false, u' ', d, "28/06/2011"},
        {N::DayMonthYear, true, 0, false, u' ', d, "28/06/2011 08:59:13"},
        {N::DayMonthYear, true, 3, true, u'T', d, "28/06/11T08:59:13.250"},
        {N::DayMonthYear, true, 9, false, u' ', d, "28/06/2011 08:59:13.2500000"},
        {N::DayMonthYear, true, -1, false, u' ', d, "28/06/2011 08:59:13.2500000"},
        {N::Compact, false, 3, false, u' ', d, "11062808591325"},
        {N::SecondsOfDay, false, 3, false, u' ', d, "32353"},
        // 2011-06-28 is a Tuesday.
        {N::SecondsOfWeek, false, 3, false, u' ', d, "205153"},
        {N::SecondsOfDay, true, 2, false, u' ', d, "32353.25"},
        {N::UnixTime, true, 2, false, u' ', Date(1970, 1, 2, 0, 0, 1, 5'000'000), "86401.50"},
        {N::UnixTime, true, 1, false, u' ', Date(1969, 12, 31, 23, 59, 59), "-1.0"},
        {N::DayMonthYear, true, 3, false, u' ', Date(2010, 12, 31, 23, 59, 59, 9'996'000), "01/01/2011 00:00:00.000"},
        {N::DayMonthYear, true, 3, false, u' ', CDateTime(), "invalid date"},
    };
    for (const auto& c : cases) {
        CDateTimeAdaptor a;
        a.SetNotation(c.notation);
        a.SetShowTime(c.showTime);
        a.SetPrecision(c.precision);
        a.SetTwoDigitYear(c.twoDigitYear);
        a.SetDateTimeSeparator(c.dateTimeSeparator);
        std::string text;
        // Format returns true even for an invalid date, writing "invalid date".
        EXPECT_TRUE(a.Format(c.date, text));
        EXPECT_EQ(text, c.expected) << static_cast<int>(c.notation);
    }
}

TEST(DateTimeAdaptor, SeparatorsFollowTheSettings)
{
    CDateTimeAdaptor a;
    a.SetDateSeparator(u'.');
    a.SetHourSeparator(u'h');
    a.SetDecimalSeparator(u',');
    std::string text;
    a.Format(Date(2011, 6, 28, 8, 59, 13, 2'500'000), text);
    // The hour separator sits between all three time fields, and the same settings parse the text
    // back to the exact ticks.
    EXPECT_EQ(text, "28.06.2011 08h59h13,250");
    CDateTime back;
    ASSERT_TRUE(a.Parse(text, back));
    EXPECT_EQ(back.GetTicks(), Date(2011, 6, 28, 8, 59, 13, 2'500'000).GetTicks());
}

TEST(DateTimeAdaptor, ParsesDatesAndTimesWithCalendarChecks)
{
    using N = DateNotation;
    // The parser also takes '-', h and m as separators and surrounding blanks. A time is required
    // with show time on and refused with it off. Two-digit years map into the 2000s (99 gives
    // 2099), and seven fractional digits is the limit. Years 1600 and 67547, a T, trailing text
    // and Unix time all fail.
    const struct {
        N notation;
        bool showTime;
        const char* text;
        std::optional<CDateTime> expected;
    } cases[] = {
        {N::DayMonthYear, true, "28/06/2011 08:59:13", Date(2011, 6, 28, 8, 59, 13)},
        {N::DayMonthYear, true, "  28-06-2011 08h59m13\t", Date(2011, 6, 28, 8, 59, 13)},
        {N::DayMonthYear, true, "28/06/2011", std::nullopt},
        {N::DayMonthYear, false, "28/06/2011", Date(2011, 6, 28, 0, 0, 0)},
        {N::DayMonthYear, false, "28/06/2011 08:00:00", std::nullopt},
        {N::DayMonthYear, true, "31/02/2011 00:00:00", std::nullopt},
        {N::DayMonthYear, true, "29/02/2012 00:00:00", Date(2012, 2, 29, 0, 0, 0)},
        {N::DayMonthYear, true, "28/06/11 00:00:00", Date(2011, 6, 28, 0, 0, 0)},
        {N::DayMonthYear, true, "28/06/99 00:00:00", Date(2099, 6, 28, 0, 0, 0)},
        {N::DayMonthYear, true, "28/06/2011 08:59:13.12345678", std::nullopt},
        {N::DayMonthYear, true, "28/06/2011 23:59:59.9999999", Date(2011, 6, 28, 23, 59, 59, 9'999'999)},
        {N::DayMonthYear, true, "28/06/2011 08:59:13,5", Date(2011, 6, 28, 8, 59, 13, 5'000'000)},
        {N::DayMonthYear, true, "28/06/2011 24:00:00", std::nullopt},
        {N::DayMonthYear, true, "28/06/2011 08:60:00", std::nullopt},
        {N::DayMonthYear, true, "28/06/2011 08:59:60", std::nullopt},
        {N::DayMonthYear, true, "28/13/2011 08:59:13", std::nullopt},
        {N::DayMonthYear, true, "00/06/2011 08:59:13", std::nullopt},
        {N::DayMonthYear, true, "28/06/2011T08:59:13", std::nullopt},
        {N::DayMonthYear, true, "28/06/2011 08:59:13 x", std::nullopt},
        {N::DayMonthYear, true, "28/06/67547 08:59:13", std::nullopt},
        {N::DayMonthYear, true, "28/06/1600 08:59:13", std::nullopt},
        // Every field needs a digit: an omitted one is not 0.
        {N::DayMonthYear, true, "28/06/ 08:00:00", std::nullopt},
        {N::DayMonthYear, true, "/06/2011 08:00:00", std::nullopt},
        {N::DayMonthYear, true, "28/06/2011 ::", std::nullopt},
        {N::DayMonthYear, true, "28/06/2011 08::00", std::nullopt},
        {N::DayMonthYear, true, "28/06/2011 08:00:", std::nullopt},
        {N::DayMonthYear, false, "28//2011", std::nullopt},
        {N::MonthDayYear, true, "06/28/2011 08:59:13", Date(2011, 6, 28, 8, 59, 13)},
        {N::YearMonthDay, true, "2011-06-28 08:59:13", Date(2011, 6, 28, 8, 59, 13)},
        {N::UnixTime, true, "1309251553", std::nullopt},
        {N::UnixTime, false, "28/06/2011", std::nullopt},
    };
    for (const auto& c : cases) {
        CDateTimeAdaptor a;
        a.SetNotation(c.notation);
        a.SetShowTime(c.showTime);
        // 12345 ticks act as a sentinel that any refused text must leave unchanged.
        CDateTime out(12345);
        EXPECT_EQ(a.Parse(c.text, out), c.expected.has_value()) << c.text;
        if (c.expected) {
            EXPECT_TRUE(out.IsValid()) << c.text;
            EXPECT_EQ(out.GetTicks(), c.expected->GetTicks()) << c.text;
        } else {
            EXPECT_EQ(out.GetTicks(), 12345u) << c.text;
        }
    }
}

TEST(DateTimeAdaptor, CopyKeepsTheNotationButNotYearWidthNorDateTimeSeparator)
{
    CDateTimeAdaptor a;
    a.SetNotation(DateNotation::YearMonthDay);
    a.SetPrecision(1);
    a.SetHourSeparator(u'-');
    a.SetTwoDigitYear(true);
    a.SetDateTimeSeparator(u'T');
    // The copy comes back with two-digit year false and separator ' ', whatever the source held.
    const CDateTimeAdaptor b(a);
    EXPECT_EQ(b.GetNotation(), DateNotation::YearMonthDay);
    EXPECT_EQ(b.GetPrecision(), 1);
    EXPECT_EQ(b.GetHourSeparator(), u'-');
    EXPECT_FALSE(b.GetTwoDigitYear());
    EXPECT_EQ(b.GetDateTimeSeparator(), u' ');
}

} // namespace
