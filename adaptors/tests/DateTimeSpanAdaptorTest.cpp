/*
 * Tests the span adaptor on tick counts of ten million per second. It formats them as "[days
 * ]hh:mm:ss[.fraction]" at a set precision, or as a total in the current unit of its unit adaptor.
 * It parses both forms back, and a span formatted at precision 7 must parse back to the same tick
 * count.
 */
#include "adaptors/time/DateTimeSpanAdaptor.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Metier_UserInterface_Text;
using Outils_Temps::CDateTimeSpan;

namespace {

// Ticks per second; the cases write spans as seconds times kSecond plus spare ticks, e.g. 93'784 s
// is 1 day, 2 h, 3 min and 4 s.
constexpr std::int64_t kSecond = 10'000'000;

TEST(DateTimeSpanAdaptor, FormatsDaysHoursMinutesSeconds)
{
    // Precision rounds the fraction and can carry into the next field: 59.9999 s at precision 2
    // gives "00:01:00.00". Precision 9 still prints seven digits, one tick being 0.0000001 s.
    // INT64_MIN is formatted without overflowing its sign.
    const struct {
        std::int64_t ticks;
        int precision;
        const char* expected;
    } cases[] = {
        {93'784 * kSecond + 5'000'000, 3, "1 02:03:04.500"},
        {-2'500'000, 3, "-00:00:00.250"},
        {6'000'000, 0, "00:00:01"},
        {59 * kSecond + 9'999'000, 2, "00:01:00.00"},
        {0, 3, "00:00:00.000"},
        {86'399 * kSecond, 3, "23:59:59.000"},
        {12 * 86'400 * kSecond + 1, 9, "12 00:00:00.0000001"},
        {INT64_MIN, 0, "-10675199 02:48:05"},
    };
    for (const auto& c : cases) {
        CDateTimeSpanAdaptor a;
        a.SetPrecision(c.precision);
        std::string text;
        EXPECT_TRUE(a.Format(CDateTimeSpan(c.ticks), text));
        EXPECT_EQ(text, c.expected) << c.ticks;
    }
}

TEST(DateTimeSpanAdaptor, FormatsTotalElapsedTimeInTheCurrentUnit)
{
    CDateTimeSpanAdaptor a;
    a.SetNotation(SpanNotation::TotalElapsedTime);
    std::string text;
    // The same text is overwritten by each call. 90 s in "min" is 1.5, printed with three decimals
    // and the symbol.
    a.Format(CDateTimeSpan(90 * kSecond), text);
    EXPECT_EQ(text, "90.000 s");
    ASSERT_TRUE(a.GetUnitAdaptor().SetUnit("min"));
    a.Format(CDateTimeSpan(90 * kSecond), text);
    EXPECT_EQ(text, "1.500 min");
    // The second constructor argument marks the span invalid, and the total notation then prints a
    // fixed text.
    a.Format(CDateTimeSpan(0, CDateTimeSpan::kInvalid), text);
    EXPECT_EQ(text, "invalid span");
}

TEST(DateTimeSpanAdaptor, ParsesBothForms)
{
    // The expected cases: "02:03" lacks a seconds field and is refused. Text after the seconds is
    // ignored. A bare number is read as seconds. A number followed by a unit symbol is converted.
    // Hours past 23, minutes past 59, an unknown unit, a day count or number too large, and any
    // missing field are refused.
    const struct {
        const char* text;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {"1 02:03:04", 93'784 * kSecond},
        {"02:03:04.5", 7'384 * kSecond + 5'000'000},
        {"-0:00:01.5", -15'000'000},
        {"+1h02m03", 3'723 * kSecond},
        {"00:00:01abc", kSecond},
        {"02:03", std::nullopt},
        {"90", 90 * kSecond},
        {"1.5 min", 90 * kSecond},
        {"2 h", 7'200 * kSecond},
        {"250 ms", 2'500'000},
        {"-1.5 h", -5'400 * kSecond},
        {"24:00:00", std::nullopt},
        {"00:60:00", std::nullopt},
        {"1 week", std::nullopt},
        {"", std::nullopt},
        {"4294967295 00:00:00", std::nullopt},
        {"1e300", std::nullopt},
        {":00:01", std::nullopt},
        {"-:00:01", std::nullopt},
        {"1::01", std::nullopt},
        {"1 :00:01", std::nullopt},
        {"00:00:x", std::nullopt},
    };
    const CDateTimeSpanAdaptor a;
    for (const auto& c : cases) {
        // The span starts at 777 ticks, so a refused text is seen to leave it untouched and still
        // valid.
        CDateTimeSpan out(777);
        EXPECT_EQ(a.Parse(c.text, out), c.expected.has_value()) << c.text;
        EXPECT_EQ(out.GetTicks(), c.expected.value_or(777)) << c.text;
        EXPECT_TRUE(out.IsValid());
    }
}

TEST(DateTimeSpanAdaptor, FormattedSpansReadBack)
{
    CDateTimeSpanAdaptor a;
    a.SetPrecision(7);
    // -400 days minus 3 ticks checks a negative day count together with the lowest fractional
    // digit.
    for (std::int64_t ticks : {0LL, 1LL, -1LL, 93'784LL * kSecond + 5'000'000, -400LL * 86'400 * kSecond - 3}) {
        std::string text;
        a.Format(CDateTimeSpan(ticks), text);
        CDateTimeSpan back;
        ASSERT_TRUE(a.Parse(text, back)) << text;
        EXPECT_EQ(back.GetTicks(), ticks) << text;
    }
}

} // namespace
