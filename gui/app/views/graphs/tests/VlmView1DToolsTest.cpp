// The graph view's tools: the wheel, the keys of every tool, the border resize, the pan and the
// zoom, and the time cursor given to the value view.
#include "gui/viewing/graphs/widgets/tests/GraphPortletFixture.h"
#include "gui/viewing/plot/widgets/Plot2DSerieCurve.h"
#include "View1DProject.h"
#include "gui/app/shell/CommandIds.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace view1dtest;
using Outils_Application::SMouseFlags;
using Persistance_Kvf_Velin::E_velinGps1;

namespace {

// Fixture: a view holding three graphs for altitude, depth and latitude, resized so that they
// overflow vertically. The wheel and border tests depend on that scrolling.
class View1DToolsTest : public View1DTest {
protected:
    void SetUp() override
    {
        View1DTest::SetUp();
        view->resize(640, 300);
        for (auto* definition : {GpsAltitude(), Depth(), Latitude()})
            DropAtEnd(definition);
        // If Settle fails, the setup stops here, and no test runs on a view whose data has not
        // arrived.
        ASSERT_TRUE(Settle());
        // A zero maximum would mean nothing scrolls, and the scroll checks below would pass or
        // fail for the wrong reason.
        ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
    }
    // A point of the graph's plotting area, in client coordinates, a fraction across it.
    QPoint InPlot(const CVlm1DGraphPortlet* graph, double across = 0.5) const
    {
        const QRectF area = graphtest::PlottingAreaInHost(*graph);
        // The plotting area is in host coordinates. Subtracting the scroll gives viewport
        // coordinates: with the area's centre at y 400 and scroll 24, y is 376.
        return {int(area.left() + across * area.width()), int(area.center().y()) - view->ScrollPosition()};
    }
    static SMouseFlags Left() { return {Qt::LeftButton, Qt::NoModifier}; }
    static SMouseFlags None() { return {}; }
    std::int64_t SpanLength() const
    {
        // Ticks of the visible span. The zoom test reads 1.25 s as 12'500'000 ticks, so kSecond is
        // 10'000'000.
        return view->GetVisibleSpan().end.GetTicks() - view->GetVisibleSpan().start.GetTicks();
    }
    double ValueHeight(CVlm1DGraphMeasurePortlet* graph) const
    {
        return graph->GetValueRange().maximum - graph->GetValueRange().minimum;
    }
};

} // namespace

TEST_F(View1DToolsTest, TheWheelScrollsTwelvePixelsANotchAndTheCursorFollows)
{
    view->show();
    const QPoint point = InPlot(view->GetGraphs()[1].get(), 0.25);
    // Qt counts 120 per wheel notch, so -240 is two notches down. At 12 pixels each, that gives
    // the 24 expected below.
    QWheelEvent wheel(point, view->viewport()->mapToGlobal(point), QPoint(), QPoint(0, -240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_EQ(view->ScrollPosition(), 24);
    CDateTimeSpan expected(0);
    // The expected time is read after the scroll: the cursor takes the time now under the same
    // viewport point.
    ASSERT_TRUE(view->TimeAtPoint(point, expected));
    EXPECT_EQ(view->GetCursorTime().GetTicks(), expected.GetTicks());
    for (const auto& graph : view->GetGraphs())
        EXPECT_EQ(graph->GetCursorTime().GetTicks(), expected.GetTicks());
    QWheelEvent back(point, view->viewport()->mapToGlobal(point), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &back);
    // +120 is one notch back, so 24 - 12 = 12.
    EXPECT_EQ(view->ScrollPosition(), 12);
}

TEST_F(View1DToolsTest, EveryToolTakesTheKeysOfTheScaleCommands)
{
    // The scale keys must work the same under the pointer, pan and zoom tools.
    for (int tool : {ID_MODE_POINTER, ID_MODE_NAVIGATION, ID_MODE_ZOOM}) {
        SCOPED_TRACE(tool);
        view->OnTool(tool);
        auto* graph = Measure(0);
        view->SelectPortlet(graph);
        view->OnHorizontalViewAll();
        const std::int64_t span = SpanLength();
        // The full extent is 10 s, so the halving below gives an exact 5 s.
        ASSERT_EQ(span, 10 * kSecond);

        QTest::keyClick(view.get(), Qt::Key_Z, Qt::ShiftModifier);
        EXPECT_EQ(SpanLength(), span / 2);
        QTest::keyClick(view.get(), Qt::Key_U, Qt::ShiftModifier);
        EXPECT_EQ(SpanLength(), span);
        // The scroll moves the span away, so Shift+F has something to restore: it brings the start
        // back to the full extent's start at 10 s.
        view->OnLeftScroll();
        QTest::keyClick(view.get(), Qt::Key_F, Qt::ShiftModifier);
        EXPECT_EQ(view->GetVisibleSpan().start.GetTicks(), 10 * kSecond);

        graph->AutoScaleVertical();
        const double height = ValueHeight(graph);
        // A zero height would make the halving checks pass trivially.
        ASSERT_GT(height, 0.0);
        QTest::keyClick(view.get(), Qt::Key_Z);
        EXPECT_DOUBLE_EQ(ValueHeight(graph), height / 2);
        QTest::keyClick(view.get(), Qt::Key_U);
        EXPECT_DOUBLE_EQ(ValueHeight(graph), height);
        QTest::keyClick(view.get(), Qt::Key_Z);
        // F refits to the autoscaled height, not to the halved height left by Z.
        QTest::keyClick(view.get(), Qt::Key_F);
        EXPECT_DOUBLE_EQ(ValueHeight(graph), height);
        const double minimum = graph->GetValueRange().minimum;
        QTest::keyClick(view.get(), Qt::Key_Up);
        // Up lifts the range by a quarter of its height: with height 8, the minimum rises by 2.
        EXPECT_DOUBLE_EQ(graph->GetValueRange().minimum, minimum + 0.25 * height);
        QTest::keyClick(view.get(), Qt::Key_Down);
        EXPECT_DOUBLE_EQ(graph->GetValueRange().minimum, minimum);
        const CDateTimeSpan start = view->GetVisibleSpan().start;
        QTest::keyClick(view.get(), Qt::Key_Right);
        // Right moves the start later by a quarter of the span: 2.5 s for a 10 s span.
        EXPECT_EQ(view->GetVisibleSpan().start.GetTicks(), start.GetTicks() + span / 4);
        QTest::keyClick(view.get(), Qt::Key_Left);
        EXPECT_EQ(view->GetVisibleSpan().start.GetTicks(), start.GetTicks());
    }
}

TEST_F(View1DToolsTest, DeleteWithThePanToolRemovesTheSelectedCurveThenTheGraph)
{
    auto* graph = Measure(1);
    // Dropping inside an existing graph adds a second curve to it instead of a new graph.
    ASSERT_TRUE(view->Drop(Inside(graph), GpsAltitude(project.Extra())));
    auto* model = ModelOf(graph);
    ASSERT_EQ(model->m_curves.size(), 2u);
    ASSERT_TRUE(Settle()); // the series come with the data
    view->OnTool(ID_MODE_NAVIGATION);
    view->SelectPortlet(graph);
    // With a curve selected in the plot, Delete removes that curve and keeps the graph.
    graph->GetPlot().SetSelectedSerie(graph->GetSerie(model->m_curves[1].get()));
    QTest::keyClick(view.get(), Qt::Key_Delete);
    ASSERT_EQ(model->m_curves.size(), 1u);
    EXPECT_EQ(view->GetGraphs().size(), 3u);
    // No curve is selected any more, so Backspace removes the selected graph itself, and its model
    // loses its portlet.
    QTest::keyClick(view.get(), Qt::Key_Backspace);
    EXPECT_EQ(view->GetGraphs().size(), 2u);
    EXPECT_EQ(view->PortletOf(model), nullptr);
}

TEST_F(View1DToolsTest, TheBottomBorderResizesAndScrollsAndALostCaptureRestoresIt)
{
    auto* graph = Measure(0);
    const int bottom = graph->GetRect().bottom;
    const int x = 300;
    // From 2 pixels above to 1 pixel below the bottom edge a click starts a resize.
    for (int dy : {-3, 2}) {
        view->RouteMouseButton(Qt::LeftButton, CVlmView1D::E_mouseAction::Down, Left(), {x, bottom + dy});
        EXPECT_EQ(view->GetPointerTool().GetResizedGraph(), nullptr) << dy;
        view->RouteMouseButton(Qt::LeftButton, CVlmView1D::E_mouseAction::Up, None(), {x, bottom + dy});
    }
    for (int dy : {-2, 1}) {
        // Clearing the selection shows that the click on the border selects the graph.
        view->SelectPortlet(nullptr);
        view->RouteMouseButton(Qt::LeftButton, CVlmView1D::E_mouseAction::Down, Left(), {x, bottom + dy});
        EXPECT_EQ(view->GetPointerTool().GetResizedGraph(), graph) << dy;
        EXPECT_EQ(view->GetSelectedGraph(), graph);
        EXPECT_TRUE(view->HasCapture());
        view->RouteMouseButton(Qt::LeftButton, CVlmView1D::E_mouseAction::Up, None(), {x, bottom + dy});
        EXPECT_FALSE(view->HasCapture());
    }

    const int height = graph->GetRect().Height();
    const int nextTop = view->GetGraphs()[1]->GetRect().top;
    view->RouteMouseButton(Qt::LeftButton, CVlmView1D::E_mouseAction::Down, Left(), {x, bottom - 1});
    // Growing by 20 pixels pushes the next graph down by the same 20.
    view->RouteMouseMove(Left(), {x, bottom + 20});
    EXPECT_EQ(graph->GetRect().Height(), height + 20);
    EXPECT_EQ(view->GetGraphs()[1]->GetRect().top, nextTop + 20);
    // Below the window: 5 pixels more and 5 pixels of scroll per move.
    const int scroll = view->ScrollPosition();
    // The pointer is 30 pixels below the viewport, yet growth and scroll are 5 each, not the
    // distance.
    view->RouteMouseMove(Left(), {x, view->viewport()->height() + 30});
    EXPECT_EQ(graph->GetRect().Height(), height + 25);
    EXPECT_EQ(view->ScrollPosition(), scroll + 5);
    view->ReleaseCapture(); // the capture goes elsewhere
    EXPECT_EQ(view->GetPointerTool().GetResizedGraph(), nullptr);
    // Losing capture undoes the whole resize, not only the last step: the height and the next
    // graph's top are back to their values before the press.
    EXPECT_EQ(graph->GetRect().Height(), height);
    EXPECT_EQ(view->GetGraphs()[1]->GetRect().top, nextTop);
}

TEST_F(View1DToolsTest, APanGivesEveryGraphTheNewSpanAndAsksForWhatIsMissing)
{
    view->OnTool(ID_MODE_NAVIGATION);
    auto* graph = Measure(0);
    const std::int64_t start = view->GetVisibleSpan().start.GetTicks();
    const QPoint from = InPlot(graph, 0.6);
    view->RouteMouseButton(Qt::LeftButton, CVlmView1D::E_mouseAction::Down, Left(), from);
    EXPECT_TRUE(view->GetPanTool().IsPanning());
    // Dragging 60 pixels left shows later times, so the start grows while the length stays 10 s.
    const QPoint to = from - QPoint(60, 0);
    view->RouteMouseMove(Left(), from - QPoint(30, 0));
    view->RouteMouseMove(Left(), to);
    EXPECT_EQ(view->GetVisibleSpan().start.GetTicks(), start); // the view's span follows on release
    view->RouteMouseButton(Qt::LeftButton, CVlmView1D::E_mouseAction::Up, None(), to);
    EXPECT_FALSE(view->GetPanTool().IsPanning());
    EXPECT_GT(view->GetVisibleSpan().start.GetTicks(), start);
    EXPECT_EQ(SpanLength(), 10 * kSecond);
    // Each graph, not only the one dragged, receives the same span.
    for (const auto& other : view->GetGraphs()) {
        CDateTimeSpan s, e;
        other->GetTimeRange(s, e);
        EXPECT_EQ(s.GetTicks(), view->GetVisibleSpan().start.GetTicks());
        EXPECT_EQ(e.GetTicks(), view->GetVisibleSpan().end.GetTicks());
    }
    // Both channels' datasets end before the new span does.
    EXPECT_EQ(view->GetPendingQueries().size(), 2u);
    // Settle must still succeed with the two queries outstanding.
    ASSERT_TRUE(Settle());
}

TEST_F(View1DToolsTest, AZoomClickStopsAtOneSecondAndABoxHasNoLimit)
{
    view->OnTool(ID_MODE_ZOOM);
    auto* graph = Measure(0);
    const QPoint point = InPlot(graph);
    view->RouteMouseButton(Qt::LeftButton, CVlmView1D::E_mouseAction::Down, Left(), point);
    EXPECT_TRUE(view->GetZoomTool().IsZooming());
    view->RouteMouseButton(Qt::LeftButton, CVlmView1D::E_mouseAction::Up, None(), point);
    // A click without movement halves the span around the point: 10 s becomes 5 s, within 2 ticks
    // of rounding.
    EXPECT_NEAR(SpanLength(), 5 * kSecond, 2); // about the time under the point, in whole ticks
    // These clicks give 2.5 s and 1.25 s. A third would give 0.625 s, below one second, so it is
    // refused rather than clamped to one second.
    for (int i = 0; i < 3; ++i) {
        view->RouteMouseButton(Qt::LeftButton, CVlmView1D::E_mouseAction::Down, Left(), point);
        view->RouteMouseButton(Qt::LeftButton, CVlmView1D::E_mouseAction::Up, None(), point);
    }
    // 5 s, 2.5 s, 1.25 s, and no further.
    EXPECT_NEAR(SpanLength(), 12'500'000, 4);
    CDateTimeSpan s, e;
    graph->GetTimeRange(s, e);
    // The graph's own time range follows the view's span.
    EXPECT_EQ(e.GetTicks() - s.GetTicks(), SpanLength());

    // A box a few pixels wide, dragged beyond the plot's right edge: clamped to the area.
    const QRectF area = graphtest::PlottingAreaInHost(*graph);
    view->RouteMouseButton(Qt::LeftButton, CVlmView1D::E_mouseAction::Down, Left(), point);
    view->RouteMouseMove(Left(), point + QPoint(3, 10));
    EXPECT_TRUE(view->HasZoomBox());
    view->RouteMouseButton(Qt::LeftButton, CVlmView1D::E_mouseAction::Up, None(), point + QPoint(3, 10));
    // A 3 pixel wide box goes below one second, so the one-second stop applies to clicks only.
    EXPECT_LT(SpanLength(), kSecond);
    EXPECT_GT(SpanLength(), 0);
    view->RouteMouseButton(Qt::LeftButton, CVlmView1D::E_mouseAction::Down, Left(), point);
    // The pointer ends 100 pixels past the plotting area's right edge.
    view->RouteMouseMove(Left(), QPoint(int(area.right()) + 100, point.y() + 5));
    view->ReleaseCapture(); // lost capture: the box ends at the client corner, clamped
    EXPECT_FALSE(view->HasZoomBox());
    EXPECT_FALSE(view->GetZoomTool().IsZooming());
}

TEST_F(View1DToolsTest, TheCursorFollowsTheMouseAndGivesTheValueViewItsInstant)
{
    // The value view lives on the stack. It is added to the document and linked both ways with the
    // graph view.
    CVlmViewValue values(project.Services());
    project.document->AddView(&values);
    values.OnInitialUpdate();
    view->SetValueView(&values);
    values.SetGraphView(view.get());
    const QPoint point = InPlot(Measure(2), 0.3);
    // A move with no button pressed is enough to move the cursor and pass its time to the value
    // view.
    view->RouteMouseMove(None(), point);
    CDateTimeSpan expected(0);
    ASSERT_TRUE(view->TimeAtPoint(point, expected));
    EXPECT_EQ(view->GetCursorTime().GetTicks(), expected.GetTicks());
    ASSERT_TRUE(values.IsInstantSet());
    EXPECT_EQ(values.GetInstant().GetTicks(), expected.GetTicks());
    // Unlinked and removed before the local is destroyed, so neither the view nor the document
    // keeps a pointer to it.
    view->SetValueView(nullptr);
    values.DetachQueries();
    project.document->RemoveView(&values);
}
