/*
 * Tests the time-axis behaviour of the 1D graph portlet through a subclass that holds no data, so
 * layout, the conversion between points and times, zoom, pan, cursor and loading drawing depend
 * only on the time range. The fixture lays out a measure portlet with a 40-pixel left margin and a
 * range of 0 to 2080 ticks, and the expected numbers in the tests follow from that layout. The
 * narrow test builds its own portlets of both kinds. Drawings are made with the fixture header's
 * DrawPortlet and checked pixel by pixel.
 */
#include "gui/viewing/graphs/widgets/Vlm1DGraphPortlet.h"
#include "gui/viewing/graphs/widgets/tests/GraphPortletFixture.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

using namespace Presentation_Velmar_Graphics;
using Presentation::SPixelRect;
using graphtest::CountColor;
using graphtest::FakeContainer;

namespace {

// The time-range behaviour shared by both kinds, without data.
class TimeOnlyPortlet : public CVlm1DGraphPortlet {
public:
    TimeOnlyPortlet(const SPixelRect& rect, Presentation::IPortletContainer* container, E_graphPortletKind kind)
        : CVlm1DGraphPortlet(rect, container, kind)
    {
        // Lays the plot out at construction, so the geometry the tests query exists before any
        // other call.
        Relayout();
    }

    // Dataset and time-offset notifications are ignored, since this portlet holds no data.
    void AttachDataset(CVlm1DGraphDataset*) override {}
    void DetachDataset(CVlm1DGraphDataset*) override {}
    void OnDataFileTimeOffsetChanged(Metier_Velmar::CVlmDataFile*) override {}
    void OnSensorTimeOffsetChanged(Metier_Velmar::CVlmSensor*) override {}
    // Only the horizontal factor is used: zooming and panning act on the time range alone, and the
    // vertical arguments are ignored.
    void ZoomAt(int x, int, double& horizontalFactor, double&) override { ZoomTimeAt(x, horizontalFactor); }
    void ZoomToRect(const SPixelRect& rect) override { ZoomTimeToRect(rect); }
    void Pan(int dx, int) override { PanTime(dx); }
    // No graph object stands behind this portlet.
    Metier_Velmar_Graphics::CVlm1DGraph* GetGraph() override { return nullptr; }
};

// Returns the start of the current range in ticks; EndOf below returns the end.
std::int64_t StartOf(const CVlm1DGraphPortlet& portlet)
{
    CDateTimeSpan start, end;
    portlet.GetTimeRange(start, end);
    return start.GetTicks();
}
std::int64_t EndOf(const CVlm1DGraphPortlet& portlet)
{
    CDateTimeSpan start, end;
    portlet.GetTimeRange(start, end);
    return end.GetTicks();
}

QImage Draw(CVlm1DGraphPortlet& portlet, int width, int height) { return graphtest::DrawPortlet(portlet, width, height); }

// A measure portlet at (10, 10) whose content is 400 x 150; vertical labels 40 wide.
class GraphPortletTest : public ::testing::Test {
protected:
    GraphPortletTest()
    {
        // Relayout must follow the margin change for the plot to use it; the range is set
        // afterwards.
        portlet.SetLeftMargin(40);
        portlet.Relayout();
        portlet.SetTimeRange(CDateTimeSpan(0), CDateTimeSpan(2'080));
    }

    FakeContainer container;
    // The corners are inclusive, as the narrow test's pixel checks show.
    TimeOnlyPortlet portlet{SPixelRect{10, 10, 412, 182}, &container, E_graphPortletKind::Measure};
};

} // namespace

TEST_F(GraphPortletTest, PlotIsLaidOutInTheContentArea)
{
    const auto& plot = portlet.GetPlot();
    EXPECT_EQ(plot.GetRect(), (Outils_Plot2D::RectF{0, 0, 399, 149}));
    EXPECT_EQ(plot.GetLegend().GetRect(), (Outils_Plot2D::RectF{0, 2, 150, 145}));
    const float labelHeight = static_cast<float>(plot.GetHorizontalAxis().GetMaxLabelSize().height());
    // The plotting area starts after the 150-wide legend and the 40-wide vertical labels, at x
    // 190, and its height leaves room for the time labels under it.
    EXPECT_EQ(plot.GetPlottingArea().GetRect(), (Outils_Plot2D::RectF{190, 2, 207, 145 - labelHeight - 2}));
    // Hiding the legend takes effect only once ApplyLegendVisibility runs; the area then starts at
    // the margin and is 150 pixels wider (357 = 207 + 150).
    portlet.SetShowLegend(false);
    portlet.ApplyLegendVisibility();
    EXPECT_FALSE(plot.IsLegendVisible());
    EXPECT_EQ(plot.GetPlottingArea().GetRect().x, 40.0F);
    EXPECT_EQ(plot.GetPlottingArea().GetRect().width, 357.0F);
    EXPECT_EQ(portlet.GetPreferredHeight(), 120);
    EXPECT_TRUE(portlet.IsResizable());
}

TEST_F(GraphPortletTest, PointsOfTheHostGiveTimesAndAreKeptInThePlottingArea)
{
    // The content starts at (11, 31); the time axis at content x 190 over 208 pixels.
    CDateTimeSpan time;
    // PointToTime takes a content x: 208 pixels cover 2080 ticks, so 10 ticks per pixel and an
    // offset of 52 give 520; x 189, left of the axis, gives no time.
    EXPECT_TRUE(portlet.PointToTime(190 + 52, time));
    EXPECT_EQ(time.GetTicks(), 520);
    EXPECT_FALSE(portlet.PointToTime(189, time));

    // IsInPlottingArea takes host points, and the column at 190 + 207 counts as outside.
    EXPECT_TRUE(portlet.IsInPlottingArea(11 + 190, 31 + 2));
    EXPECT_FALSE(portlet.IsInPlottingArea(11 + 189, 31 + 2));
    EXPECT_FALSE(portlet.IsInPlottingArea(11 + 190 + 207, 31 + 2));
    QPoint point(0, 500);
    // A point outside is moved to the nearest edge: x up to the area's left, y down to its bottom.
    portlet.ClampToPlottingArea(point);
    const auto& area = portlet.GetPlot().GetPlottingArea().GetRect();
    EXPECT_EQ(point, QPoint(11 + 190, 31 + 2 + static_cast<int>(area.height)));
    point = QPoint(300, 40);
    portlet.ClampToPlottingArea(point);
    EXPECT_EQ(point, QPoint(300, 40));
}

TEST_F(GraphPortletTest, ZoomKeepsThePointInPlaceAndPanMovesByTheRange)
{
    // Halving around time 520, a quarter of the way along the axis, leaves 1040 ticks with 520
    // still at a quarter: 520 - 260 = 260 to 1300.
    double fx = 0.5, fy = 0.5;
    // Host x of the time 520: a quarter of the axis.
    portlet.ZoomAt(11 + 190 + 52, 60, fx, fy);
    EXPECT_EQ(StartOf(portlet), 260);
    EXPECT_EQ(EndOf(portlet), 1'300);
    // A factor of 0 or a box without width leaves the range.
    fx = 0.0;
    portlet.ZoomAt(11 + 190 + 52, 60, fx, fy);
    portlet.ZoomToRect(SPixelRect{250, 40, 250, 80});
    EXPECT_EQ(StartOf(portlet), 260);
    EXPECT_EQ(EndOf(portlet), 1'300);
    // A box over the first 104 of the 208 pixels keeps half of the 1040 ticks: 260 to 780.
    portlet.ZoomToRect(SPixelRect{11 + 190, 40, 11 + 190 + 104, 80});
    EXPECT_EQ(StartOf(portlet), 260);
    EXPECT_EQ(EndOf(portlet), 780);
    // Dragging right by the whole plotting width shows the range before.
    portlet.Pan(207, 0);
    // Dragging 207 pixels shifts the range by its whole 520 ticks: 260 - 520 = -260.
    EXPECT_EQ(StartOf(portlet), -260);
    EXPECT_EQ(EndOf(portlet), 260);
}

TEST_F(GraphPortletTest, CursorIsDrawnOnlyWithinTheRange)
{
    const QColor red(255, 0, 0);
    portlet.SetCursorTime(CDateTimeSpan(1'040)); // the middle
    QImage image = Draw(portlet, 430, 200);
    const auto& area = portlet.GetPlot().GetPlottingArea().GetRect();
    const int x = 11 + 190 + 103;
    EXPECT_EQ(image.pixelColor(x, 31 + 2 + static_cast<int>(area.height / 2)), red);
    // The line covers each row of the plotting area including both ends, hence height + 1 pixels.
    EXPECT_EQ(CountColor(image, red), static_cast<int>(area.height) + 1) << "one line across the plotting area";

    // One tick outside either end of the range draws no cursor.
    for (const std::int64_t outside : {-1LL, 2'081LL}) {
        portlet.SetCursorTime(CDateTimeSpan(outside));
        EXPECT_EQ(CountColor(Draw(portlet, 430, 200), red), 0) << outside;
    }
    portlet.SetCursorTime(CDateTimeSpan(1'040));
    portlet.SetCursorVisible(false);
    EXPECT_EQ(CountColor(Draw(portlet, 430, 200), red), 0);
    portlet.SetCursorVisible(true);
    portlet.SetTimeRange(CDateTimeSpan(1'040), CDateTimeSpan(1'040)); // a range without length
    EXPECT_EQ(CountColor(Draw(portlet, 430, 200), red), 0);
}

TEST_F(GraphPortletTest, LoadingIsCentredBelowTheMiddleOfTheContent)
{
    // The loading text is found as the bounding box of the pixels that differ from a drawing
    // without it.
    const QImage without = Draw(portlet, 430, 200);
    portlet.SetLoading(true);
    const QImage with = Draw(portlet, 430, 200);
    QRect text;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixelColor(x, y) != without.pixelColor(x, y))
                text = text.united(QRect(x, y, 1, 1));
    ASSERT_FALSE(text.isEmpty());
    // The content area is 400 x 150 from (11, 31): its centre is (211, 106).
    EXPECT_NEAR((text.left() + text.right() + 1) / 2.0, 211.0, 2.0);
    EXPECT_GE(text.top(), 106);
    // Its top lies between the centre row and the centre plus one ascent, so the text starts below
    // the middle.
    EXPECT_LE(text.top(), 106 + QFontMetricsF(portlet.GetTextFont()).ascent());
}

// For both kinds, a 101 x 121 portlet with a long legend title, a cursor and the loading text on
// must still draw only inside its rectangle.
TEST(GraphPortletNarrowTest, NarrowPortletWithLegendDrawsOnlyInsideItsRectangle)
{
    FakeContainer container;
    for (const E_graphPortletKind kind : {E_graphPortletKind::Measure, E_graphPortletKind::Enum}) {
        TimeOnlyPortlet portlet(SPixelRect{20, 20, 120, 140}, &container, kind);
        portlet.SetTimeRange(CDateTimeSpan(0), CDateTimeSpan(1'000));
        portlet.SetCursorTime(CDateTimeSpan(500));
        portlet.SetLoading(true);
        portlet.GetPlot().AddCurveSerie("a curve with a long title");
        const QImage image = Draw(portlet, 300, 200);
        // Something is drawn inside the rectangle, and nothing in any of the four strips around
        // it.
        EXPECT_GT(CountOtherPixels(image, QRect(20, 20, 101, 121)), 0);
        // The frame's outline takes the right and bottom edges, nothing goes further.
        EXPECT_EQ(CountOtherPixels(image, QRect(121, 0, 179, 200)), 0);
        EXPECT_EQ(CountOtherPixels(image, QRect(0, 141, 300, 59)), 0);
        EXPECT_EQ(CountOtherPixels(image, QRect(0, 0, 20, 200)), 0);
        EXPECT_EQ(CountOtherPixels(image, QRect(0, 0, 300, 20)), 0);

        CDateTimeSpan time;
        // At this size the test expects no time for a point, and panning must leave the range
        // unchanged.
        EXPECT_FALSE(portlet.PointToTime(50, time));
        portlet.Pan(10, 0);
        EXPECT_EQ(StartOf(portlet), 0);
        EXPECT_EQ(EndOf(portlet), 1'000);
    }
}
