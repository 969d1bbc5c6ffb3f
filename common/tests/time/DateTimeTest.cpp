/*
 * Tests CDateTime and CDateTimeSpan, which count ticks of 100 ns (7'890'000 ticks give 0.789 s),
 * with tick 0 falling in 1601. Dates are unsigned tick counts; spans are signed counts that carry
 * a status. Arithmetic that leaves the range, or takes an invalid operand, yields an invalid
 * result instead of wrapping. Ordering comparisons involving an invalid span are false. Calendar
 * parts, day of week, fractional seconds and a locale-independent text form are checked at
 * boundaries.
 */
#include "common/time/DateTime.h"
#include "common/time/DateTimeSpan.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>

using Outils_Temps::CDateTime;
using Outils_Temps::CDateTimeSpan;

namespace
{
// Used as the status, the second constructor argument, to build an invalid span.
constexpr std::int64_t kInvalid = CDateTimeSpan::kInvalid;
// 2^62: adding two of them gives 2^63, one past the int64 maximum, while adding its negation gives
// 0.
constexpr std::int64_t k62 = std::int64_t{1} << 62;
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// ticks is a plain int, so a negative value reaches SetDateTime and borrows from the seconds.
CDateTime Make(int y, int mo, int d, int h, int mi, int s, int ticks = 0)
{
    CDateTime t;
    t.SetDateTime(static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(mo), static_cast<std::uint16_t>(d),
                  static_cast<std::uint16_t>(h), static_cast<std::uint16_t>(mi), static_cast<std::uint16_t>(s), ticks);
    return t;
}
}  // namespace

TEST(DateTimeTest, DefaultsAndGetSecond)
{
    CDateTime date;
    EXPECT_FALSE(date.IsValid());
    // A default date is invalid and its getters return -1.
    EXPECT_EQ(date.GetSecond(), -1.0);
    EXPECT_EQ(date.GetYear(), -1);
    CDateTimeSpan span;
    // Unlike a date, a default span is valid and zero.
    EXPECT_TRUE(span.IsValid());
    EXPECT_EQ(span.GetTicks(), 0);

    const CDateTime t = Make(2020, 5, 17, 12, 34, 56, 7'890'000);
    ASSERT_TRUE(t.IsValid());
    EXPECT_NEAR(t.GetSecond(), 56.789, 1e-9);
    const CDateTime last = Make(2020, 5, 17, 23, 59, 59, 9'999'999);
    // 9'999'999 ticks is one tick short of a second, so the value stays below 60.
    EXPECT_LT(last.GetSecond(), 60.0);
    EXPECT_NEAR(last.GetSecond(), 59.9999999, 1e-9);
}

TEST(DateTimeTest, CalendarRoundTripAndChecks)
{
    EXPECT_EQ(CDateTime(0).GetYear(), 1601);
    EXPECT_EQ(CDateTime(0).GetDayOfWeek(), 1);  // Monday
    // 2000-01-01 is a Saturday; 116444736000000000 is 1970-01-01.
    const CDateTime y2k = Make(2000, 1, 1, 0, 0, 0);
    EXPECT_EQ(y2k.GetDayOfWeek(), 6);
    EXPECT_EQ(Make(1970, 1, 1, 0, 0, 0).GetTicks(), 116444736000000000ULL);
    EXPECT_FALSE(Make(2011, 2, 29, 0, 0, 0).IsValid());
    // A date before the 1601 tick origin cannot be represented.
    EXPECT_FALSE(Make(1600, 12, 31, 0, 0, 0).IsValid());
    EXPECT_FALSE(Make(2020, 1, 1, 24, 0, 0).IsValid());
    const CDateTime leap = Make(2012, 2, 29, 12, 0, 0, 5'000'000);
    ASSERT_TRUE(leap.IsValid());
    EXPECT_EQ(leap.GetYear(), 2012);
    EXPECT_EQ(leap.GetMonth(), 2);
    EXPECT_EQ(leap.GetDay(), 29);
    EXPECT_DOUBLE_EQ(leap.GetSecond(), 0.5);
    // One tick before 12:00:00 lands on 11:59:59.9999999.
    const CDateTime before = Make(2012, 2, 29, 12, 0, 0, -1);
    EXPECT_NEAR(before.GetSecond(), 59.9999999, 1e-9);
    EXPECT_EQ(Make(30827, 12, 31, 23, 59, 59).GetYear(), 30827);
    // A date with the top bit set is not decoded into a calendar year.
    EXPECT_EQ(CDateTime(0x8000000000000000ULL).GetYear(), -1);
}

TEST(DateTimeTest, DatePlusSpan)
{
    struct Case
    {
        std::uint64_t date;
        std::int64_t ticks;
        std::int32_t spanStatus;
        bool valid;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {1000, 0, 0, true, 1000},
        {1000, 5, 0, true, 1005},
        {1000, -5, 0, true, 995},
        {~0ULL - 1, 2, 0, false, 0},  // past 2^64 - 1
        {3, -4, 0, false, 0},         // below 0
        {1000, 5, -1, false, 0},      // an invalid span gives an invalid date
    };
    for (const Case& c : cases)
    {
        const CDateTime r = CDateTime(c.date) + CDateTimeSpan(c.ticks, c.spanStatus);
        EXPECT_EQ(r.IsValid(), c.valid) << c.date << " + " << c.ticks;
        if (c.valid)
        {
            EXPECT_EQ(r.GetTicks(), c.expected);
        }
        // Subtracting the negated span must agree with adding the span.
        const CDateTime m = CDateTime(c.date) - CDateTimeSpan(-c.ticks, c.spanStatus);
        EXPECT_EQ(m.IsValid(), c.valid && c.ticks != kMin) << c.date << " - " << -c.ticks;
    }
    // A default, invalid date stays invalid after any addition.
    EXPECT_FALSE((CDateTime() + CDateTimeSpan(1)).IsValid());
}

TEST(DateTimeTest, DateDifference)
{
    const CDateTimeSpan d = Make(2011, 1, 1, 0, 0, 0) - Make(2011, 1, 2, 0, 0, 0);
    EXPECT_TRUE(d.IsValid());
    // One day is 86'400 s * 10^7 ticks; it is negative because the earlier date comes first.
    EXPECT_EQ(d.GetTicks(), -864'000'000'000LL);
    EXPECT_FALSE((CDateTime() - CDateTime(5)).IsValid());
    // A difference of 2^64 - 1 ticks does not fit a signed span.
    EXPECT_FALSE((CDateTime(~0ULL) - CDateTime(0)).IsValid());
    // The int64 maximum minus one still fits, so the span stays valid.
    const CDateTimeSpan edge = CDateTime(9'223'372'036'854'775'806ULL) - CDateTime(0);
    EXPECT_TRUE(edge.IsValid());
}

TEST(DateTimeSpanTest, SumDifferenceAndOverflow)
{
    struct Case
    {
        std::int64_t a;
        std::int32_t sa;
        char op;
        std::int64_t b;
        std::int32_t sb;
        bool valid;
        std::int64_t expected;
    };
    const Case cases[] = {
        {k62, 0, '+', k62, 0, false, 0},
        {k62, 0, '+', -k62, 0, true, 0},
        {kMin, 0, '+', -1, 0, false, 0},
        {kMax, 0, '-', -1, 0, false, 0},
        {kMin, 0, '-', 1, 0, false, 0},
        {0, 0, '-', kMin, 0, false, 0},
        {-5, 0, '-', 7, 0, true, -12},
        {5, -1, '+', 1, 0, false, 0},
        {5, 0, '-', 1, -1, false, 0},
    };
    for (const Case& c : cases)
    {
        const CDateTimeSpan a(c.a, c.sa), b(c.b, c.sb);
        const CDateTimeSpan r = c.op == '+' ? a + b : a - b;
        EXPECT_EQ(r.IsValid(), c.valid) << c.a << c.op << c.b;
        if (c.valid)
        {
            EXPECT_EQ(r.GetTicks(), c.expected);
        }
        // The compound operators must report the same validity as the binary ones.
        CDateTimeSpan inPlace = a;
        if (c.op == '+')
            inPlace += b;
        else
            inPlace -= b;
        EXPECT_EQ(inPlace.IsValid(), c.valid);
    }
}

TEST(DateTimeSpanTest, Comparisons)
{
    const CDateTimeSpan one(1), two(2), invalid(1, kInvalid);
    EXPECT_TRUE(one < two);
    EXPECT_FALSE(two < one);
    EXPECT_FALSE(one < CDateTimeSpan(1));
    EXPECT_TRUE(one <= CDateTimeSpan(1));
    EXPECT_TRUE(two > one);
    // An invalid span is neither less nor greater than anything, so both directions are false.
    EXPECT_FALSE(invalid < two);
    EXPECT_FALSE(two < invalid);
    EXPECT_FALSE(invalid > one);
    EXPECT_FALSE(invalid <= two);
    // Equality does hold between two spans with the same ticks and the same invalid status.
    EXPECT_TRUE(invalid == CDateTimeSpan(1, kInvalid));
    EXPECT_FALSE(invalid == one);
}

TEST(DateTimeSpanTest, Components)
{
    CDateTimeSpan s;
    // 1 day 2 h 3 min 4 s plus 5'000'000 ticks: 86'400 + 7'200 + 180 + 4 + 0.5 = 93'784.5 s.
    s.SetDateTimeSpan(1, 2, 3, 4, 5'000'000);
    EXPECT_DOUBLE_EQ(s.GetTotalSeconds(), 93'784.5);
    EXPECT_EQ(s.GetHours(), 2);
    EXPECT_EQ(s.GetMinutes(), 3);
    EXPECT_DOUBLE_EQ(s.GetSeconds(), 4.5);
    // -5'400 s; each component carries the sign, giving -1 h and -30 min.
    const CDateTimeSpan negative(-54'000'000'000LL);  // -1.5 h
    EXPECT_EQ(negative.GetHours(), -1);
    EXPECT_EQ(negative.GetMinutes(), -30);
    CDateTimeSpan minutes;
    // 90 minutes are normalised into 1 h and 30 min.
    minutes.SetDateTimeSpan(0, 0, 90, 0, 0);
    EXPECT_EQ(minutes.GetHours(), 1);
    EXPECT_EQ(minutes.GetMinutes(), 30);
}

TEST(DateTimeSpanTest, TextForm)
{
    struct Case
    {
        std::int64_t ticks;
        const char* text;
    };
    // Seconds with seven decimals, one per tick digit: kMax / 10^7 gives 922337203685.4775807.
    const Case cases[] = {
        {0, "0.0000000"},
        {123'456'789, "12.3456789"},
        {-1, "-0.0000001"},
        {-123'456'789, "-12.3456789"},
        {kMax, "922337203685.4775807"},
        {kMin, "-922337203685.4775808"},
    };
    // The current numeric locale is saved so that it can be restored after the loop.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // Under a decimal-comma locale the text must still use '.'; if the locale is missing,
    // setlocale fails and the current locale stays.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a decimal-comma locale when installed
    for (const Case& c : cases)
        EXPECT_EQ(Outils_Temps::SpanTicksToString(c.ticks), c.text);
    std::setlocale(LC_NUMERIC, saved.c_str());
}
