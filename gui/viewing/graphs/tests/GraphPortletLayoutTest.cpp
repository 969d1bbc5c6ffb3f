/*
 * Checks the portlet geometry functions against fixed numbers for a 400 × 150 content with
 * 40-pixel vertical labels and 13-pixel horizontal labels. The numbers cover the plot, legend and
 * plotting rectangles, reading times from pixels and percents from times, and the preferred height
 * of an enum graph.
 */
#include "gui/viewing/graphs/GraphPortletLayout.h"

#include <gtest/gtest.h>

using namespace Presentation_Velmar_Graphics;

TEST(GraphPortletLayoutTest, TableOfBothKindsWithAndWithoutLegend)
{
    struct Case {
        E_graphPortletKind kind;
        bool legend;
        RectF plot;
        RectF legendRect;
        RectF plottingArea;
    };
    // Content 400 x 150, vertical labels 40 wide, horizontal labels 13 high.
    const Case cases[] = {
        {E_graphPortletKind::Enum, true, {0, 0, 400, 150}, {0, 2, 150, 146}, {190, 2, 208, 131}},
        {E_graphPortletKind::Enum, false, {0, 0, 400, 150}, {0, 2, 150, 146}, {40, 2, 358, 131}},
        {E_graphPortletKind::Measure, true, {0, 0, 399, 149}, {0, 2, 150, 145}, {190, 2, 207, 130}},
        {E_graphPortletKind::Measure, false, {0, 0, 399, 149}, {0, 2, 150, 145}, {40, 2, 357, 130}},
    };
    // With a legend the plotting area starts at 150 + 40 = 190 and is 400 − 190 − 2 = 208 wide.
    // Without one it starts at 40 and is 358 wide. Measure portlets expect a plot one pixel
    // smaller each way.
    for (const Case& c : cases) {
        const SGraphPortletLayout layout = LayOutGraphPortlet(c.kind, 400, 150, 40, 13.0F, c.legend);
        EXPECT_EQ(layout.plot, c.plot);
        EXPECT_EQ(layout.legend, c.legendRect);
        // Kind and legend flag are streamed so a failing row can be identified.
        EXPECT_EQ(layout.plottingArea, c.plottingArea) << static_cast<int>(c.kind) << c.legend;
    }
    // Narrower than the legend: no room left for the plotting area.
    EXPECT_LE(LayOutGraphPortlet(E_graphPortletKind::Measure, 100, 150, 0, 13.0F, true).plottingArea.width, 0.0F);
}

TEST(GraphPortletLayoutTest, PointToTimeReadsTheTimeAxis)
{
    const SVisibleSpan range{CDateTimeSpan(1'000), CDateTimeSpan(3'000)};
    const STimeAxis axis = TimeAxisOf(400, 40, true);
    EXPECT_EQ(axis.left, 190);
    EXPECT_EQ(axis.width, 208);
    EXPECT_EQ(TimeAxisOf(400, 40, false).left, 40);
    EXPECT_EQ(TimeAxisOf(400, 40, false).width, 358);

    CDateTimeSpan time(-1);
    // Worked case: 190 is the axis's left edge, so it reads the range start 1,000. Pixel 52 of 208
    // is a quarter of the 2,000-tick range, giving 1,500. Pixel 398 = 190 + 208 reads the end.
    EXPECT_TRUE(PointToTime(axis, 190, range, time));
    EXPECT_EQ(time.GetTicks(), 1'000);
    EXPECT_TRUE(PointToTime(axis, 190 + 52, range, time)); // a quarter
    EXPECT_EQ(time.GetTicks(), 1'500);
    EXPECT_TRUE(PointToTime(axis, 398, range, time));
    EXPECT_EQ(time.GetTicks(), 3'000);
    time = CDateTimeSpan(-1);
    // Pixels 189 and 399 lie just outside the axis.
    EXPECT_FALSE(PointToTime(axis, 189, range, time));
    EXPECT_FALSE(PointToTime(axis, 399, range, time));
    // An axis without pixels reads no time (instead of dividing by zero).
    EXPECT_FALSE(PointToTime(TimeAxisOf(152, 0, true), 150, range, time));
    EXPECT_FALSE(PointToTime(TimeAxisOf(100, 0, true), 150, range, time));
    EXPECT_EQ(time.GetTicks(), -1);
}

TEST(GraphPortletLayoutTest, TimesArePercentagesOfTheRange)
{
    const SVisibleSpan range{CDateTimeSpan(1'000), CDateTimeSpan(3'000)};
    double percent = -1.0;
    // 500 ticks past a start of 1,000 over 2,000 ticks is 25 percent. A time before the start
    // gives a negative percent, and an empty range gives none.
    EXPECT_TRUE(TimeToPercent(CDateTimeSpan(1'500), range, percent));
    EXPECT_DOUBLE_EQ(percent, 25.0);
    EXPECT_TRUE(TimeToPercent(CDateTimeSpan(500), range, percent));
    EXPECT_DOUBLE_EQ(percent, -25.0);
    EXPECT_FALSE(TimeToPercent(CDateTimeSpan(500), SVisibleSpan{CDateTimeSpan(7), CDateTimeSpan(7)}, percent));
}

TEST(GraphPortletLayoutTest, EnumGraphHeightGivesEachState1Point2Lines)
{
    // 4 x 1.2 x 13 + 21 + 6 + 13 = 102.4, rounded.
    EXPECT_EQ(EnumGraphPreferredHeight(4, 13.0F, 13.0F, 21), 102);
    EXPECT_EQ(EnumGraphPreferredHeight(1, 15.0F, 15.0F, 21), 60); // 18 + 42 = 60
    // An overflowing height is clamped to the largest int.
    EXPECT_EQ(EnumGraphPreferredHeight(2'000'000'000, 13.0F, 13.0F, 21), std::numeric_limits<int>::max());
}
