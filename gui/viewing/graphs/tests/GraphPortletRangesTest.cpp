/*
 * Checks the range helpers of the graph portlets. These zoom, pan and fit the time span and the
 * value range, and each worked number is stated beside its call. Every refused call has to return
 * false and leave its range untouched.
 */
#include "gui/viewing/graphs/GraphPortletRanges.h"
#include "gui/viewing/plot/Plot2DScale.h"
#include "gui/viewing/plot/tests/FakeDataSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Presentation_Velmar_Graphics;
using Sample = FakeDataSource::Sample;

namespace {

SVisibleSpan Range(std::int64_t start, std::int64_t end) { return {CDateTimeSpan(start), CDateTimeSpan(end)}; }

} // namespace

TEST(GraphPortletRangesTest, ZoomAtATimeKeepsItInPlace)
{
    SVisibleSpan range = Range(0, 1'000);
    // Zooming by 0.5 at 200 puts the start at 200 − 0.5 × 200 = 100 and the end at 200 + 0.5 × 800
    // = 600.
    ASSERT_TRUE(ZoomTimeRangeAt(range, CDateTimeSpan(200), 0.5));
    EXPECT_EQ(range.start.GetTicks(), 100);
    EXPECT_EQ(range.end.GetTicks(), 600);
    // 200 stays at a fifth of the range.
    EXPECT_EQ((200 - range.start.GetTicks()) * 5, range.end.GetTicks() - range.start.GetTicks());
    // Factor 2 at the same time undoes the zoom: 200 − 2 × 100 = 0 and 200 + 2 × 400 = 1,000.
    ASSERT_TRUE(ZoomTimeRangeAt(range, CDateTimeSpan(200), 2.0));
    EXPECT_EQ(range.start.GetTicks(), 0);
    EXPECT_EQ(range.end.GetTicks(), 1'000);

    // A factor of 0 (or one that reverses the range) leaves it as it is.
    for (const double factor : {0.0, -1.0, std::nan("")}) {
        EXPECT_FALSE(ZoomTimeRangeAt(range, CDateTimeSpan(200), factor));
        EXPECT_EQ(range.start.GetTicks(), 0);
        EXPECT_EQ(range.end.GetTicks(), 1'000);
    }
    // A result beyond the 64-bit tick range is refused.
    EXPECT_FALSE(ZoomTimeRangeAt(range, CDateTimeSpan(INT64_MAX), 1e30));
    // An empty target span is refused, while a non-empty one becomes the range.
    EXPECT_FALSE(ZoomTimeRangeTo(range, CDateTimeSpan(300), CDateTimeSpan(300)));
    EXPECT_TRUE(ZoomTimeRangeTo(range, CDateTimeSpan(300), CDateTimeSpan(400)));
    EXPECT_EQ(range.start.GetTicks(), 300);
}

TEST(GraphPortletRangesTest, PanningByTheWholeWidthShiftsTheRangeByItsLength)
{
    SVisibleSpan range = Range(1'000, 2'000);
    // Dragging the full 208-pixel width to the right moves the range 1,000 ticks earlier. Dragging
    // 52 pixels to the left moves it a quarter later, to a start of 250.
    ASSERT_TRUE(PanTimeRange(range, 208, 208.0F));
    EXPECT_EQ(range.start.GetTicks(), 0);
    EXPECT_EQ(range.end.GetTicks(), 1'000);
    ASSERT_TRUE(PanTimeRange(range, -52, 208.0F));
    EXPECT_EQ(range.start.GetTicks(), 250);
    // An axis without pixels does not move the range (instead of dividing by zero).
    EXPECT_FALSE(PanTimeRange(range, 10, 0.0F));
    EXPECT_FALSE(PanTimeRange(range, 10, -52.0F));
    EXPECT_EQ(range.start.GetTicks(), 250);
}

TEST(GraphPortletRangesTest, ValueRangeZoomScrollAndPan)
{
    SValueRange range{0.0, 100.0};
    // Zooming by 0.5 at 20 gives a minimum of 20 − 0.5 × 20 = 10 and a maximum of 20 + 0.5 × 80 =
    // 60.
    ASSERT_TRUE(ZoomValueRangeAt(range, 20.0, 0.5));
    EXPECT_DOUBLE_EQ(range.minimum, 10.0);
    EXPECT_DOUBLE_EQ(range.maximum, 60.0);
    // Zooming by 2 about the centre 35 doubles the half-width of 25 to 50, giving −15 to 85.
    ASSERT_TRUE(ZoomValueRange(range, 2.0));
    EXPECT_DOUBLE_EQ(range.minimum, -15.0);
    EXPECT_DOUBLE_EQ(range.maximum, 85.0);
    // Scrolling by 0.25 moves the range up a quarter of its 100, that is 25.
    ASSERT_TRUE(ScrollValueRange(range, 0.25));
    EXPECT_DOUBLE_EQ(range.minimum, 10.0);
    EXPECT_DOUBLE_EQ(range.maximum, 110.0);
    EXPECT_FALSE(ZoomValueRangeAt(range, 20.0, 0.0));
    EXPECT_FALSE(ZoomValueRange(range, 0.0));
    EXPECT_FALSE(ScrollValueRange(range, INFINITY));
    EXPECT_DOUBLE_EQ(range.minimum, 10.0);
    EXPECT_DOUBLE_EQ(range.maximum, 110.0);

    // Over 200 pixels the range of 100 moves by half a value per pixel.
    Outils_Plot2D::CPlot2DLinearScale scale(10.0, 110.0, 10.0);
    // 20 pixels at half a value per pixel move the range up by 10.
    ASSERT_TRUE(PanValueRange(range, scale, 200.0F, 20));
    EXPECT_DOUBLE_EQ(range.minimum, 20.0);
    EXPECT_DOUBLE_EQ(range.maximum, 120.0);
    EXPECT_FALSE(PanValueRange(range, scale, 0.0F, 20));
}

TEST(GraphPortletRangesTest, FittingTakesEveryValueAndExtremumAndWidensASingleValue)
{
    struct Case {
        double value;
        double minimum;
        double maximum;
    };
    // A single value is widened by a tenth of its size on each side (−5 by 0.5, 200 by 20), and
    // zero is widened by 10.
    for (const Case& c : {Case{-5.0, -5.5, -4.5}, Case{0.0, -10.0, 10.0}, Case{200.0, 180.0, 220.0}}) {
        const FakeDataSource source({{0, c.value}, {50, c.value}}, false, 1.0);
        const std::vector<const Outils_Plot2D::CPlot2DDataSource*> sources{&source};
        SValueRange range;
        ASSERT_TRUE(FitValueRange(sources, range)) << c.value;
        EXPECT_DOUBLE_EQ(range.minimum, c.minimum);
        EXPECT_DOUBLE_EQ(range.maximum, c.maximum);
    }

    // Extrema count, unreadable samples and values that are not numbers do not.
    const FakeDataSource withExtrema({{0, 1, -3, 2}, {10, NAN, NAN, INFINITY}, {20, 99, 99, 99, false}}, true, 1.0);
    const FakeDataSource plain({{0, 4}}, false, 1.0);
    // A null source in the list is skipped.
    const std::vector<const Outils_Plot2D::CPlot2DDataSource*> sources{&withExtrema, nullptr, &plain};
    SValueRange range;
    // −3 comes from the first sample's extremum and 4 from the plain source. The sample holding 99
    // is flagged unreadable and does not count.
    ASSERT_TRUE(FitValueRange(sources, range));
    EXPECT_DOUBLE_EQ(range.minimum, -3.0);
    EXPECT_DOUBLE_EQ(range.maximum, 4.0);

    // Nothing to fit: the range stays.
    const FakeDataSource empty({}, true, 1.0);
    const FakeDataSource unreadable({{0, NAN}}, false, 1.0);
    const std::vector<const Outils_Plot2D::CPlot2DDataSource*> none{&empty, &unreadable};
    range = {1.0, 2.0};
    // With nothing readable the fit fails, and the range keeps its 1 to 2.
    EXPECT_FALSE(FitValueRange(none, range));
    EXPECT_DOUBLE_EQ(range.minimum, 1.0);
}
