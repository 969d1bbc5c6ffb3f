/*
 * Checks the horizontal span commands on tick values. Zoom keeps the centre and will not go below
 * one second. Unzoom has no such floor. Scroll moves by a fraction of the span, and View All needs
 * a period of at least one second. Every result that would leave the 64-bit tick range is refused
 * and leaves the span as it was.
 */
#include "gui/viewing/graphs/HorizontalSpanCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Application_Velmar;

namespace {

constexpr std::int64_t kSecond = kOneSecondTicks;

SVisibleSpan Span(std::int64_t start, std::int64_t end) { return {CDateTimeSpan(start), CDateTimeSpan(end)}; }

void ExpectSpan(const SVisibleSpan& span, std::int64_t start, std::int64_t end)
{
    EXPECT_EQ(span.start.GetTicks(), start);
    EXPECT_EQ(span.end.GetTicks(), end);
}

} // namespace

TEST(HorizontalSpanCommandsTest, ZoomKeepsTheCentreAndStopsAtOneSecond)
{
    SVisibleSpan span = Span(0, 15 * kSecond / 10); // 1.5 s
    ASSERT_TRUE(CanZoomHorizontal(span));
    // Halving 1.5 s would give 0.75 s, so the span is held at 1 s about its centre of 0.75 s.
    EXPECT_TRUE(ZoomHorizontal(span, 0.5));
    ExpectSpan(span, 2'500'000, 12'500'000); // 1 s about 0.75 s
    // At exactly one second no further zoom is allowed and the span stays.
    EXPECT_FALSE(CanZoomHorizontal(span));
    EXPECT_FALSE(ZoomHorizontal(span, 0.5));
    ExpectSpan(span, 2'500'000, 12'500'000);

    span = Span(100 * kSecond, 200 * kSecond);
    // A 100 s span halved about its centre of 150 s gives 125 to 175 s.
    EXPECT_TRUE(ZoomHorizontal(span, 0.5));
    ExpectSpan(span, 125 * kSecond, 175 * kSecond);
}

TEST(HorizontalSpanCommandsTest, UnzoomHasNoOneSecondRule)
{
    SVisibleSpan span = Span(0, 10 * kSecond);
    // Unzooming by 2 doubles the span about its centre of 5 s.
    EXPECT_TRUE(UnzoomHorizontal(span, 2.0));
    ExpectSpan(span, -5 * kSecond, 15 * kSecond);

    span = Span(0, kSecond / 2);
    EXPECT_TRUE(UnzoomHorizontal(span, 0.5)); // an unzoom factor below 1 shrinks, without a floor
    // Here half a second is halved about its centre of 0.25 s.
    ExpectSpan(span, 2'500'000 - 1'250'000, 2'500'000 + 1'250'000);
}

TEST(HorizontalSpanCommandsTest, ScrollMovesByAFractionOfTheSpan)
{
    SVisibleSpan span = Span(100 * kSecond, 200 * kSecond);
    // Without the flag the span moves earlier by a quarter of 100 s; with it, later by the same
    // amount.
    EXPECT_TRUE(ScrollHorizontal(span, 0.25, false));
    ExpectSpan(span, 75 * kSecond, 175 * kSecond);
    EXPECT_TRUE(ScrollHorizontal(span, 0.25, true));
    ExpectSpan(span, 100 * kSecond, 200 * kSecond);
    span = Span(0, 3);
    // The call still returns true although the span does not move.
    EXPECT_TRUE(ScrollHorizontal(span, 0.25, true)); // 0.75 tick: truncated
    ExpectSpan(span, 0, 3);
}

TEST(HorizontalSpanCommandsTest, ViewAllNeedsAPeriodOfOneSecond)
{
    SVisibleSpan span = Span(5, 6);
    // A period shorter than one second and a period with an invalid end are both refused. A period
    // of exactly one second becomes the span.
    EXPECT_FALSE(ViewAllHorizontal(span, CDateTimeSpan(0), CDateTimeSpan(kSecond - 1)));
    ExpectSpan(span, 5, 6);
    EXPECT_FALSE(ViewAllHorizontal(span, CDateTimeSpan(0), CDateTimeSpan(0, CDateTimeSpan::kInvalid)));
    EXPECT_TRUE(ViewAllHorizontal(span, CDateTimeSpan(-kSecond), CDateTimeSpan(0)));
    ExpectSpan(span, -kSecond, 0);
}

TEST(HorizontalSpanCommandsTest, ResultsBeyondTheTickRangeLeaveTheSpanAlone)
{
    const double factors[] = {1e300, std::numeric_limits<double>::infinity(), std::nan("")};
    for (double factor : factors) {
        SVisibleSpan span = Span(0, 100 * kSecond);
        // Huge, infinite and NaN factors are refused by both unzoom and scroll.
        EXPECT_FALSE(UnzoomHorizontal(span, factor)) << factor;
        EXPECT_FALSE(ScrollHorizontal(span, factor, true)) << factor;
        ExpectSpan(span, 0, 100 * kSecond);
    }
    SVisibleSpan edge = Span(std::numeric_limits<std::int64_t>::max() - 10 * kSecond,
                             std::numeric_limits<std::int64_t>::max());
    // Doubling ten seconds that end at the largest tick would run past the 64-bit tick range.
    EXPECT_FALSE(UnzoomHorizontal(edge, 2.0));
    SVisibleSpan wide = Span(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
    EXPECT_FALSE(ZoomHorizontal(wide, 0.5)); // its length does not fit in 64 bits
}
