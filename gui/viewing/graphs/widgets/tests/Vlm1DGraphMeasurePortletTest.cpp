// The measure graph's portlet: its series on the datasets, the value range, echoes and legend.
#include "gui/viewing/graphs/Vlm1DGraphDataSource.h"
#include "gui/viewing/graphs/Vlm1DGraphMeasure.h"
#include "gui/viewing/graphs/Vlm1DGraphSimulationTimeScale.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphMeasurePortlet.h"
#include "gui/viewing/graphs/widgets/tests/GraphPortletFixture.h"
#include "gui/viewing/plot/widgets/Plot2DSerieCurve.h"
#include "model/files/DataFile.h"
#include "model/parameters/SimulationParameters.h"
#include "model/sensors/Sensor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Presentation_Velmar_Graphics;
using namespace graphtest;
using Metier_Velmar_Graphics::CVlm1DCurve;
using Metier_Velmar_Graphics::CVlm1DGraphMeasure;
using Presentation::SPixelRect;

namespace {

// Gives null when the curve has no series, or when the series has no source of the measure kind.
const CVlm1DGraphDataSource* SourceOf(const CVlm1DGraphMeasurePortlet& portlet, CVlm1DCurve* curve)
{
    const auto* serie = portlet.GetSerie(curve);
    return serie != nullptr ? dynamic_cast<const CVlm1DGraphDataSource*>(serie->GetDataSource()) : nullptr;
}

// A measure graph of three curves: depth and its standard deviation on the depth channel, and
// the depth of channel 5. The portlet sits at (10, 10), its content 400 x 150 from (11, 31),
// vertical labels 40 wide, the legend shown, 10 s in view.
class MeasurePortletTest : public ::testing::Test {
protected:
    // The three curves are added before the portlet is built. Their order (depth, stdDev, other)
    // is the order the series and legend entries take.
    MeasurePortletTest()
    {
        depth = AddCurve(kDepthChannel, CKvfVelinDepthPacketV1::E_depth, "Depth");
        stdDev = AddCurve(kDepthChannel, CKvfVelinDepthPacketV1::E_stdDevDepth, "Std. dev. depth");
        other = AddCurve(5, CKvfVelinDepthPacketV1::E_depth, "Other depth");
        portlet = MakePortlet(1.0);
    }

    // The curve is owned by graph.m_curves. The returned pointer stays valid until the graph drops
    // it.
    CVlm1DCurve* AddCurve(std::uint16_t channel, std::uint32_t field, const char* title)
    {
        graph.m_curves.push_back(std::make_unique<CVlm1DCurve>(&graph, &file, channel, field, title));
        return graph.m_curves.back().get();
    }

    // The value factor is applied on top of each curve's own m_scale: the source's factor is
    // valueFactor × m_scale.
    std::unique_ptr<CVlm1DGraphMeasurePortlet> MakePortlet(double valueFactor, SPixelRect rect = {10, 10, 412, 182})
    {
        auto made = std::make_unique<CVlm1DGraphMeasurePortlet>(rect, &container, &graph, nullptr, nullptr, nullptr,
                                                                valueFactor);
        made->SetLeftMargin(40);
        made->Relayout();
        made->SetTimeRange(CDateTimeSpan(0), CDateTimeSpan(10 * kS));
        return made;
    }

    // The host y of a value, and the value at a host y, on the portlet's vertical scale.
    double HostY(double value) const
    {
        const QRectF area = PlottingAreaInHost(*portlet);
        const auto* scale = portlet->GetPlot().GetVerticalAxis().GetScale();
        // ValueToPixel counts up from the area's bottom. Subtracting it from the bottom gives the
        // host y, where y grows downwards.
        return area.top() + area.height() - scale->ValueToPixel(value, static_cast<float>(area.height()));
    }

    // `parameters` comes before `file` and `file` before `graph`, since each takes the previous
    // one's address. `portlet` is last, so it is destroyed first.
    FakeContainer container;
    Metier_Velmar::CVlmSimulationParameters parameters;
    Metier_Velmar::CVlmDataFile file{"mission.velin", &parameters};
    CVlm1DGraphMeasure graph{nullptr, 14};
    CVlm1DCurve* depth = nullptr;
    CVlm1DCurve* stdDev = nullptr;
    CVlm1DCurve* other = nullptr;
    std::unique_ptr<CVlm1DGraphMeasurePortlet> portlet;
};

} // namespace

TEST_F(MeasurePortletTest, EachCurveOfTheChannelGetsASeriesOnTheDataset)
{
    depth->m_color = 0x00123456; // a colour reference: red 0x56, green 0x34, blue 0x12
    // With the factor 2.0 used below, stdDev's source gets 2.0 × -1 = -2.
    stdDev->m_scale = -1.0;
    file.m_timeOffset = CDateTimeSpan(3 * kS);
    // The portlet is rebuilt so that the factor 2.0 and the 3 s file offset are in place before
    // anything is attached. The old portlet is destroyed here.
    portlet = MakePortlet(2.0);

    // Every curve has its series, and so its legend entry, before any data, in the graph's order.
    const auto& series = portlet->GetPlot().GetSeries();
    ASSERT_EQ(series.size(), 3U);
    EXPECT_EQ(series[0].get(), portlet->GetSerie(depth));
    EXPECT_EQ(series[1].get(), portlet->GetSerie(stdDev));
    EXPECT_EQ(series[2].get(), portlet->GetSerie(other));
    EXPECT_EQ(portlet->GetSerie(depth)->GetTitle(), "Depth");
    // The ARGB value is opaque, with the colour reference's bytes read as red 0x56, green 0x34,
    // blue 0x12.
    EXPECT_EQ(portlet->GetSerie(depth)->GetColor(), 0xFF563412U);
    EXPECT_EQ(portlet->GetSerie(stdDev)->GetTitle(), "Std. dev. depth");
    for (const auto& serie : series)
        EXPECT_EQ(serie->GetDataSource(), nullptr);

    // Channel 9 matches none of the curves. The dataset stays unused, and with no data nothing is
    // fitted.
    auto stranger = DepthDataset(&file, 9, {1.0F, 2.0F});
    portlet->AttachDataset(stranger.get());
    EXPECT_EQ(portlet->GetSerie(depth)->GetDataSource(), nullptr);
    EXPECT_FALSE(stranger->IsInUse());
    EXPECT_FALSE(portlet->IsRangeFitted());

    auto first = DepthDataset(&file, kDepthChannel, {10.0F, 20.0F, 30.0F});
    portlet->AttachDataset(first.get());
    ASSERT_EQ(series.size(), 3U);
    EXPECT_EQ(portlet->GetSerie(other)->GetDataSource(), nullptr) << "another channel";
    // `other` reads channel 5, so only depth and stdDev take a reference: two in all.
    EXPECT_EQ(first->GetUseCount(portlet.get()), 2) << "one reference per curve";
    for (CVlm1DCurve* curve : {depth, stdDev}) {
        const CVlm1DGraphDataSource* source = SourceOf(*portlet, curve);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->GetDataset(), first.get());
        EXPECT_EQ(source->GetFieldIndex(), static_cast<std::int32_t>(curve->m_fieldIndex));
        EXPECT_EQ(source->GetTimeOffset().GetTicks(), 3 * kS);
        EXPECT_EQ(source->GetRangeEnd().GetTicks(), 10 * kS);
        EXPECT_EQ(source->GetValueFactor(), 2.0 * curve->m_scale);
    }
    // Fitted once, to the first data: the depths times the value factor.
    EXPECT_TRUE(portlet->IsRangeFitted());
    // The fit reads the depths 10 to 30 times the factor 2, which gives 20 to 60.
    EXPECT_DOUBLE_EQ(portlet->GetValueRange().minimum, 20.0);
    EXPECT_DOUBLE_EQ(portlet->GetValueRange().maximum, 60.0);

    // A second dataset of the channel replaces the first; the range the user chose stays.
    portlet->ZoomVertical(2.0);
    const SValueRange chosen = portlet->GetValueRange();
    auto second = DepthDataset(&file, kDepthChannel, {100.0F, 200.0F});
    portlet->AttachDataset(second.get());
    EXPECT_FALSE(first->IsInUse());
    EXPECT_EQ(second->GetUseCount(portlet.get()), 2);
    EXPECT_EQ(SourceOf(*portlet, depth)->GetDataset(), second.get());
    EXPECT_EQ(SourceOf(*portlet, stdDev)->GetDataset(), second.get());
    EXPECT_EQ(portlet->GetPlot().GetSeries().size(), 3U);
    EXPECT_DOUBLE_EQ(portlet->GetValueRange().minimum, chosen.minimum);
    EXPECT_DOUBLE_EQ(portlet->GetValueRange().maximum, chosen.maximum);
    // Attached again, it is counted once per curve still.
    portlet->AttachDataset(second.get());
    EXPECT_EQ(second->GetUseCount(portlet.get()), 2);

    // Detaching drops both references and clears each source, but the three series and their
    // legend entries stay.
    portlet->DetachDataset(second.get());
    EXPECT_FALSE(second->IsInUse());
    EXPECT_EQ(portlet->GetPlot().GetSeries().size(), 3U) << "the series stay, without data";
    EXPECT_EQ(portlet->GetSerie(depth)->GetDataSource(), nullptr);
    EXPECT_EQ(portlet->GetDataset(depth), nullptr);
}

TEST_F(MeasurePortletTest, FittingTakesTheFiniteValuesAndWidensASingleOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Cases where all finite values are equal are widened. The data shows ±10 % of the value (-5
    // gives -5.5 to -4.5, 200 gives 180 to 220), and ±10 about 0. NaN and infinity are skipped,
    // and when only NaN is left the default 0 to 100 range stays even though it counts as fitted.
    struct SCase {
        std::vector<float> depths;
        double minimum, maximum;
    } cases[] = {
        {{-5.0F, -5.0F}, -5.5, -4.5},
        {{0.0F}, -10.0, 10.0},
        {{200.0F, 200.0F, 200.0F}, 180.0, 220.0},
        {{1.0F, nan, 3.0F, inf}, 1.0, 3.0},
        {{nan}, 0.0, 100.0}, // nothing to fit: the range stays
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.depths));
        // A fresh portlet for each case, since a portlet fits only its first data.
        portlet = MakePortlet(1.0);
        auto dataset = DepthDataset(&file, kDepthChannel, c.depths);
        portlet->AttachDataset(dataset.get());
        EXPECT_TRUE(portlet->IsRangeFitted());
        EXPECT_DOUBLE_EQ(portlet->GetValueRange().minimum, c.minimum);
        EXPECT_DOUBLE_EQ(portlet->GetValueRange().maximum, c.maximum);
        // Even a widened or unchanged range must give the axis a finite tick step.
        EXPECT_TRUE(std::isfinite(portlet->GetPlot().GetVerticalAxis().GetScale()->GetStep()));
    }
    // The step follows the range: 0 to 1 is not labelled every 10.
    portlet = MakePortlet(1.0);
    auto dataset = DepthDataset(&file, kDepthChannel, {0.0F, 1.0F});
    portlet->AttachDataset(dataset.get());
    EXPECT_LT(portlet->GetPlot().GetVerticalAxis().GetScale()->GetStep(), 1.0);
    // Extrema count as values.
    CVlm1DGraphDataset::PacketList minima, maxima;
    minima.push_back(DepthPacket(0, -4.0F));
    minima.push_back(DepthPacket(kS, 0.5F));
    maxima.push_back(DepthPacket(0, 0.0F));
    maxima.push_back(DepthPacket(kS, 9.0F));
    dataset->SetMinima(std::move(minima));
    dataset->SetMaxima(std::move(maxima));
    portlet->AutoScaleVertical();
    EXPECT_DOUBLE_EQ(portlet->GetValueRange().minimum, -4.0);
    EXPECT_DOUBLE_EQ(portlet->GetValueRange().maximum, 9.0);
}

TEST_F(MeasurePortletTest, ZoomAndPanMoveTheValueRangeWithTheTimeRange)
{
    const QRectF area = PlottingAreaInHost(*portlet);
    // The default view is 0 to 10 s, so a quarter of the width is 2.5 s.
    const int x = static_cast<int>(area.left() + area.width() / 4.0); // 2.5 s
    CDateTimeSpan t;
    QPoint content(x, 0);
    // Host coordinates are first turned into content coordinates, because PointToTime takes a
    // content x.
    portlet->PointToContent(content);
    ASSERT_TRUE(portlet->PointToTime(content.x(), t));
    const int y = static_cast<int>(std::lround(HostY(40.0)));
    // `v` is the value read back at the rounded pixel, so the expected ranges below use it rather
    // than exactly 40.
    const double v = portlet->GetPlot().GetVerticalAxis().GetScale()->PixelToValue(
        static_cast<float>(area.top() + area.height() - y), static_cast<float>(area.height()));

    double fx = 0.5, fy = 0.5;
    portlet->ZoomAt(x, y, fx, fy);
    // Zooming by 0.5 about `v` halves each side's distance to it. With v = 40 on 0 to 100, the
    // range becomes 20 to 70. With t = 2.5 s, time goes from 0 to 10 s to 1.25 to 6.25 s, in
    // integer ticks.
    EXPECT_NEAR(portlet->GetValueRange().minimum, v - v * 0.5, 1e-9);
    EXPECT_NEAR(portlet->GetValueRange().maximum, v + (100.0 - v) * 0.5, 1e-9);
    CDateTimeSpan start, end;
    portlet->GetTimeRange(start, end);
    EXPECT_EQ(start.GetTicks(), t.GetTicks() - t.GetTicks() / 2);
    EXPECT_EQ(end.GetTicks(), t.GetTicks() + (10 * kS - t.GetTicks()) / 2);

    // A factor of 0 or a box without width or height changes neither range.
    const SValueRange before = portlet->GetValueRange();
    fx = 0.0;
    fy = 0.0;
    // A factor of 0 would collapse both ranges to a point, so it must be ignored.
    portlet->ZoomAt(x, y, fx, fy);
    // The first box has no width and the second has no height.
    portlet->ZoomToRect(SPixelRect{x, 40, x, 120});
    portlet->ZoomToRect(SPixelRect{x, 60, x + 50, 60});
    EXPECT_EQ(portlet->GetValueRange().minimum, before.minimum);
    EXPECT_EQ(portlet->GetValueRange().maximum, before.maximum);
    CDateTimeSpan start2, end2;
    portlet->GetTimeRange(start2, end2);
    EXPECT_EQ(start2.GetTicks(), start.GetTicks());
    EXPECT_EQ(end2.GetTicks(), end.GetTicks());

    // The box's top and bottom give the value range, the smaller value at the bottom.
    SValueRange range = portlet->GetValueRange();
    // The box spans from the 75 % value at the top to the 25 % value at the bottom. On 20 to 70,
    // that is 57.5 down to 32.5.
    const int top = static_cast<int>(std::lround(HostY(range.minimum + (range.maximum - range.minimum) * 0.75)));
    const int bottom = static_cast<int>(std::lround(HostY(range.minimum + (range.maximum - range.minimum) * 0.25)));
    portlet->ZoomToRect(SPixelRect{static_cast<int>(area.left()), top, static_cast<int>(area.right()), bottom});
    const auto* scale = portlet->GetPlot().GetVerticalAxis().GetScale();
    const auto valueAt = [&](int hostY) {
        // The inverse of the linear mapping, applied to the rounded pixels, so the expectation
        // includes the rounding of `top` and `bottom`.
        return range.minimum + (area.top() + area.height() - hostY) / area.height() * (range.maximum - range.minimum);
    };
    EXPECT_NEAR(scale->GetMinimum(), valueAt(bottom), 1e-6);
    EXPECT_NEAR(scale->GetMaximum(), valueAt(top), 1e-6);

    // Dragging down by half the height shows the values half a range higher; dragging right by
    // the whole width shows the time range before.
    range = portlet->GetValueRange();
    portlet->GetTimeRange(start, end);
    portlet->Pan(static_cast<int>(area.width()), static_cast<int>(area.height() / 2.0));
    // Pan takes whole pixels, so the vertical move is truncated before being scaled by range /
    // height. Dragging right by a full width moves the time back by one full span.
    const double moved = (range.maximum - range.minimum) * std::trunc(area.height() / 2.0) / area.height();
    EXPECT_NEAR(portlet->GetValueRange().minimum, range.minimum + moved, 1e-6);
    EXPECT_NEAR(portlet->GetValueRange().maximum, range.maximum + moved, 1e-6);
    portlet->GetTimeRange(start2, end2);
    EXPECT_EQ(start2.GetTicks(), start.GetTicks() - (end.GetTicks() - start.GetTicks()));
}

TEST_F(MeasurePortletTest, ValueRangeZoomsAboutItsCentreAndScrolls)
{
    // The unfitted range is 0 to 100. Zooming by 0.5 about its centre 50 gives 25 to 75. Scrolling
    // by 0.1 of the 50 span moves it up by 5, to 30 to 80.
    portlet->ZoomVertical(0.5);
    EXPECT_DOUBLE_EQ(portlet->GetValueRange().minimum, 25.0);
    EXPECT_DOUBLE_EQ(portlet->GetValueRange().maximum, 75.0);
    portlet->ScrollVertical(0.1);
    EXPECT_DOUBLE_EQ(portlet->GetValueRange().minimum, 30.0);
    EXPECT_DOUBLE_EQ(portlet->GetValueRange().maximum, 80.0);
    portlet->ZoomVertical(0.0); // an empty range is refused
    EXPECT_DOUBLE_EQ(portlet->GetValueRange().minimum, 30.0);
    EXPECT_DOUBLE_EQ(portlet->GetValueRange().maximum, 80.0);
}

TEST_F(MeasurePortletTest, TimeRangeAndTimeOffsetsReachTheSourcesAndEchoes)
{
    auto dataset = DepthDataset(&file, kDepthChannel, {1.0F, 2.0F});
    portlet->AttachDataset(dataset.get());
    // The new range reaches every source and the horizontal time scale.
    portlet->SetTimeRange(CDateTimeSpan(4 * kS), CDateTimeSpan(54 * kS));
    EXPECT_EQ(SourceOf(*portlet, depth)->GetRangeStart().GetTicks(), 4 * kS);
    EXPECT_EQ(SourceOf(*portlet, stdDev)->GetRangeEnd().GetTicks(), 54 * kS);
    const auto* timeScale =
        dynamic_cast<const CVlm1DGraphSimulationTimeScale*>(portlet->GetPlot().GetHorizontalAxis().GetScale());
    ASSERT_NE(timeScale, nullptr);
    EXPECT_EQ(timeScale->m_rangeStart.GetTicks(), 4 * kS);
    EXPECT_EQ(timeScale->m_rangeEnd.GetTicks(), 54 * kS);
    EXPECT_EQ(timeScale->GetStepSpan().GetTicks(), 10 * kS) << "50 s in view: a step of 10 s";
    EXPECT_DOUBLE_EQ(timeScale->GetStep(), 20.0);

    // The echo is set before the offset changes, so its stored offset has to follow as well.
    portlet->SetEcho(true, &file, kDepthChannel, depth->m_fieldIndex, CDateTimeSpan(5 * kS), 1.5);
    file.m_timeOffset = CDateTimeSpan(2 * kS);
    portlet->OnDataFileTimeOffsetChanged(&file);
    EXPECT_EQ(SourceOf(*portlet, depth)->GetTimeOffset().GetTicks(), 2 * kS);
    EXPECT_EQ(SourceOf(*portlet, stdDev)->GetTimeOffset().GetTicks(), 2 * kS);
    EXPECT_EQ(portlet->GetEchoes().front().timeOffset.GetTicks(), 2 * kS);

    // A sensor reading the depth channel adds its own offset.
    parameters.m_sensors.push_back(std::make_unique<Metier_Velmar::CVlmSensor>(&parameters));
    Metier_Velmar::CVlmSensor* sensor = parameters.m_sensors.back().get();
    // This sensor reads the depth channel of the portlet's own file. Its 1 s adds to the file's 2
    // s, giving 3 s.
    sensor->m_channel = file.AddChannel(kDepthChannel, "Depth", "");
    sensor->m_timeOffset = CDateTimeSpan(kS);
    Metier_Velmar::CVlmDataFile elsewhere("extra.velin", &parameters);
    Metier_Velmar::CVlmSensor stranger(&parameters);
    // The stranger's channel belongs to another file, so its offset change must be ignored.
    stranger.m_channel = elsewhere.AddChannel(kDepthChannel, "Depth", "");
    portlet->OnSensorTimeOffsetChanged(&stranger);
    EXPECT_EQ(SourceOf(*portlet, depth)->GetTimeOffset().GetTicks(), 2 * kS) << "another file's sensor";
    portlet->OnSensorTimeOffsetChanged(sensor);
    EXPECT_EQ(SourceOf(*portlet, depth)->GetTimeOffset().GetTicks(), 3 * kS);
    EXPECT_EQ(portlet->GetEchoes().front().timeOffset.GetTicks(), 3 * kS);
}

TEST_F(MeasurePortletTest, EchoesFollowTheCurvesOfTheGraph)
{
    // With m_scale -1 and factor 3, an echo value of 2.0 becomes 2 × 3 × -1 = -6, and 4.0 becomes
    // -12.
    depth->m_scale = -1.0;
    file.m_timeOffset = CDateTimeSpan(kS);
    portlet = MakePortlet(3.0);
    // Both calls below repaint, even though neither stores an echo.
    const int before = container.invalidated;
    portlet->SetEcho(true, &file, kDepthChannel, 99, CDateTimeSpan(5 * kS), 2.0);
    EXPECT_TRUE(portlet->GetEchoes().empty()) << "no curve draws that field";
    portlet->SetEcho(false, &file, kDepthChannel, depth->m_fieldIndex, CDateTimeSpan(5 * kS), 2.0);
    EXPECT_TRUE(portlet->GetEchoes().empty());
    EXPECT_EQ(container.invalidated, before + 2) << "each call repaints";

    portlet->SetEcho(true, &file, kDepthChannel, depth->m_fieldIndex, CDateTimeSpan(5 * kS), 2.0);
    ASSERT_EQ(portlet->GetEchoes().size(), 1U);
    const auto& echo = portlet->GetEchoes().front();
    EXPECT_EQ(echo.curve, depth);
    EXPECT_EQ(echo.time.GetTicks(), 5 * kS);
    EXPECT_EQ(echo.timeOffset.GetTicks(), kS);
    EXPECT_DOUBLE_EQ(echo.value, -6.0);
    // A new echo for the same curve replaces the old one rather than adding a second.
    portlet->SetEcho(true, &file, kDepthChannel, depth->m_fieldIndex, CDateTimeSpan(7 * kS), 4.0);
    ASSERT_EQ(portlet->GetEchoes().size(), 1U);
    EXPECT_EQ(portlet->GetEchoes().front().time.GetTicks(), 7 * kS);
    EXPECT_DOUBLE_EQ(portlet->GetEchoes().front().value, -12.0);
    portlet->SetEcho(true, &file, 5, other->m_fieldIndex, CDateTimeSpan(7 * kS), 4.0);
    // Clearing depth's echo keeps only the echo of `other` on channel 5.
    portlet->SetEcho(false, &file, kDepthChannel, depth->m_fieldIndex, CDateTimeSpan(0), 0.0);
    ASSERT_EQ(portlet->GetEchoes().size(), 1U);
    EXPECT_EQ(portlet->GetEchoes().front().curve, other);

    // Removing a curve takes its echoes, its series and its reference along.
    auto dataset = DepthDataset(&file, 5, {1.0F});
    portlet->AttachDataset(dataset.get());
    ASSERT_NE(portlet->GetSerie(other), nullptr);
    portlet->RemoveCurve(other);
    EXPECT_TRUE(portlet->GetEchoes().empty());
    EXPECT_EQ(portlet->GetSerie(other), nullptr);
    EXPECT_EQ(portlet->GetPlot().GetSeries().size(), 2U);
    EXPECT_FALSE(dataset->IsInUse());
}

TEST_F(MeasurePortletTest, EchoIsACircleClippedToThePlottingAreaAndTheCursorALine)
{
    const QColor echoColor(0, 170, 0);
    Presentation::SGraphDrawingStyles styles;
    styles.echoColor = Presentation::MakeArgb(255, 0, 170, 0);
    styles.echoMarkerSize = 6.0F;
    styles.cursorColor = Presentation::MakeArgb(255, 200, 0, 200);
    // The styles apply within this scope, and the portlet is rebuilt after they are set.
    ScopedDrawingStyles scoped(styles);
    portlet = MakePortlet(1.0);
    // 25 s lies outside the 0 to 10 s view, so no cursor is drawn.
    portlet->SetCursorTime(CDateTimeSpan(25 * kS)); // out of view
    const QRectF area = PlottingAreaInHost(*portlet);

    // At 5 s and the value 50: the middle of the plotting area.
    portlet->SetEcho(true, &file, kDepthChannel, depth->m_fieldIndex, CDateTimeSpan(5 * kS), 50.0);
    QImage image = DrawPortlet(*portlet, 430, 200);
    const QPointF centre = area.center();
    // A 17 by 17 box around the centre holds every echo pixel of a 6-pixel marker. The centre
    // pixel itself is not echo-coloured.
    const QRect around(static_cast<int>(centre.x()) - 8, static_cast<int>(centre.y()) - 8, 17, 17);
    EXPECT_GT(CountColor(image, echoColor, around), 20);
    EXPECT_EQ(CountColor(image, echoColor), CountColor(image, echoColor, around));
    EXPECT_NE(image.pixelColor(centre.toPoint()), echoColor) << "a circle, not a disc";
    EXPECT_EQ(CountColor(image, QColor(200, 0, 200)), 0) << "no cursor outside the range";

    // At the top of the value range the upper half of the circle is cut off.
    portlet->SetEcho(true, &file, kDepthChannel, depth->m_fieldIndex, CDateTimeSpan(5 * kS), 100.0);
    portlet->SetCursorTime(CDateTimeSpan(5 * kS));
    image = DrawPortlet(*portlet, 430, 200);
    const int top = static_cast<int>(area.top());
    // Value 100 is the top of the range. No echo pixel lies above the area, and part of the lower
    // half shows in its first 10 rows.
    EXPECT_EQ(CountColor(image, echoColor, QRect(0, 0, 430, top)), 0);
    EXPECT_GT(CountColor(image, echoColor, QRect(0, top, 430, 10)), 5);
    // At least the area height minus 12 pixels of cursor are visible. Fewer than the full height,
    // because the echo covers the line where they cross.
    EXPECT_GT(CountColor(image, QColor(200, 0, 200)), static_cast<int>(area.height()) - 12)
        << "the cursor line, under the echo where they cross";

    // Out of the time range, no echo.
    portlet->SetEcho(true, &file, kDepthChannel, depth->m_fieldIndex, CDateTimeSpan(11 * kS), 50.0);
    EXPECT_EQ(CountColor(DrawPortlet(*portlet, 430, 200), echoColor), 0);

    // A time that overflows with the channel's offset, or a value without a pixel: no echo.
    file.m_timeOffset = CDateTimeSpan(kS);
    portlet->OnDataFileTimeOffsetChanged(&file);
    // Adding the 1 s offset to the largest tick count overflows, and no echo is drawn.
    portlet->SetEcho(true, &file, kDepthChannel, depth->m_fieldIndex,
                     CDateTimeSpan(std::numeric_limits<std::int64_t>::max()), 50.0);
    EXPECT_EQ(CountColor(DrawPortlet(*portlet, 430, 200), echoColor), 0);
    portlet->SetEcho(true, &file, kDepthChannel, depth->m_fieldIndex, CDateTimeSpan(4 * kS),
                     std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(CountColor(DrawPortlet(*portlet, 430, 200), echoColor), 0);
}

TEST_F(MeasurePortletTest, LegendEntriesAreHoveredAndSelected)
{
    auto dataset = DepthDataset(&file, kDepthChannel, {1.0F, 2.0F});
    portlet->AttachDataset(dataset.get());
    const auto& plot = portlet->GetPlot();
    // Find a point on each entry with the legend's own layout, one between them and one below.
    QPoint onDepth, onStdDev, between;
    const auto& legendRect = plot.GetLegend().GetRect();
    for (int y = static_cast<int>(legendRect.y); y < static_cast<int>(legendRect.y + legendRect.height); ++y) {
        const auto* serie = plot.GetLegend().HitTest({40.0F, static_cast<float>(y)});
        if (serie == portlet->GetSerie(depth) && onDepth.isNull())
            onDepth = QPoint(40, y);
        else if (serie == portlet->GetSerie(stdDev) && onStdDev.isNull())
            onStdDev = QPoint(40, y);
        else if (serie == nullptr && !onDepth.isNull() && onStdDev.isNull())
            between = QPoint(40, y);
    }
    ASSERT_FALSE(onDepth.isNull());
    ASSERT_FALSE(onStdDev.isNull());
    ASSERT_FALSE(between.isNull());
    const QPoint inPlottingArea(250, 60);

    int repaints = container.invalidated;
    // Each hover that changes the hot series repaints once; hovering the same entry again does
    // not.
    portlet->HoverLegendAt(onDepth);
    EXPECT_EQ(plot.GetHotSerie(), portlet->GetSerie(depth));
    EXPECT_EQ(container.invalidated, ++repaints);
    portlet->HoverLegendAt(onDepth);
    EXPECT_EQ(container.invalidated, repaints) << "unchanged: no repaint";
    portlet->HoverLegendAt(between);
    EXPECT_EQ(plot.GetHotSerie(), nullptr);
    EXPECT_EQ(container.invalidated, ++repaints);
    portlet->HoverLegendAt(onStdDev);
    portlet->HoverLegendAt(inPlottingArea);
    EXPECT_EQ(plot.GetHotSerie(), nullptr);
    // Hovering stdDev, then the plotting area, changes the hot series twice, giving two repaints.
    repaints += 2;
    EXPECT_EQ(container.invalidated, repaints);

    portlet->SelectLegendAt(onStdDev);
    EXPECT_EQ(portlet->GetSelectedCurve(), stdDev);
    EXPECT_EQ(container.invalidated, ++repaints);
    // A click off the legend leaves the selection as it is. A click on the legend's empty row
    // clears it.
    portlet->SelectLegendAt(inPlottingArea);
    EXPECT_EQ(portlet->GetSelectedCurve(), stdDev) << "off the legend nothing changes";
    portlet->SelectLegendAt(between);
    EXPECT_EQ(portlet->GetSelectedCurve(), nullptr);
    portlet->SelectLegendAt(onDepth);
    EXPECT_EQ(portlet->GetSelectedCurve(), depth);
    // Selecting `between` (cleared) and then depth are two changes, each with a repaint.
    repaints += 2;
    portlet->ClearLegendSelection();
    portlet->ClearLegendSelection();
    EXPECT_EQ(portlet->GetSelectedCurve(), nullptr);
    EXPECT_EQ(container.invalidated, ++repaints) << "the second clear has nothing to clear";

    // A hidden legend takes no hover and no selection.
    portlet->HoverLegendAt(onDepth);
    portlet->SetShowLegend(false);
    portlet->ApplyLegendVisibility();
    EXPECT_EQ(plot.GetHotSerie(), nullptr);
    portlet->SelectLegendAt(onDepth);
    EXPECT_EQ(portlet->GetSelectedCurve(), nullptr);
    portlet->HoverLegendAt(onDepth);
    EXPECT_EQ(plot.GetHotSerie(), nullptr);
}

TEST_F(MeasurePortletTest, UpdatedCurveShowsItsNewTitleAndColour)
{
    auto dataset = DepthDataset(&file, kDepthChannel, {1.0F});
    portlet->AttachDataset(dataset.get());
    depth->m_title = "Depth (m)";
    // The colour reference 0x000000FF is shown on the series as opaque red, 0xFFFF0000, and the
    // pen uses it too.
    depth->m_color = 0x000000FF; // red as a colour reference
    portlet->UpdateCurve(depth);
    portlet->UpdateCurve(other); // no series: nothing
    EXPECT_EQ(portlet->GetSerie(depth)->GetTitle(), "Depth (m)");
    EXPECT_EQ(portlet->GetSerie(depth)->GetColor(), 0xFFFF0000U);
    EXPECT_EQ(portlet->GetSerie(depth)->GetLinePen().color(), QColor(255, 0, 0));
}

TEST_F(MeasurePortletTest, NarrowPortletAndEmptyRangesDrawOnlyInsideTheRectangle)
{
    // The rect runs from 20,20 to 120,140, edges included. That is why the ink check uses a 101 by
    // 121 box and the blank checks start at x 121 and y 141.
    portlet = MakePortlet(1.0, SPixelRect{20, 20, 120, 140});
    auto dataset = DepthDataset(&file, kDepthChannel, {1.0F, 5.0F, 2.0F});
    portlet->AttachDataset(dataset.get());
    portlet->SetEcho(true, &file, kDepthChannel, depth->m_fieldIndex, CDateTimeSpan(kS), 5.0);
    portlet->SetCursorTime(CDateTimeSpan(kS));
    // Loading state, a zero-width box zoom, a zero-factor zoom and a pan are all applied before
    // drawing, and none of them may draw outside the rect.
    portlet->SetLoading(true);
    portlet->ZoomToRect(SPixelRect{50, 50, 50, 90});
    double fx = 0.0, fy = 0.0;
    portlet->ZoomAt(60, 60, fx, fy);
    portlet->Pan(10, 10);
    for (const bool emptyRange : {false, true}) {
        // The second pass uses an empty 1 s to 1 s time range.
        if (emptyRange)
            portlet->SetTimeRange(CDateTimeSpan(kS), CDateTimeSpan(kS));
        const QImage image = DrawPortlet(*portlet, 300, 200);
        EXPECT_GT(CountOtherPixels(image, QRect(20, 20, 101, 121)), 0);
        EXPECT_EQ(CountOtherPixels(image, QRect(121, 0, 179, 200)), 0);
        EXPECT_EQ(CountOtherPixels(image, QRect(0, 141, 300, 59)), 0);
        EXPECT_EQ(CountOtherPixels(image, QRect(0, 0, 20, 200)), 0);
        EXPECT_EQ(CountOtherPixels(image, QRect(0, 0, 300, 20)), 0);
    }
    // After these degenerate zooms and pans, the value range is still finite.
    EXPECT_TRUE(std::isfinite(portlet->GetValueRange().minimum));
    EXPECT_TRUE(std::isfinite(portlet->GetValueRange().maximum));
}
