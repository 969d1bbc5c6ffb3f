// Reference renderings of a measure graph and an enum graph in a host window, saved for review
// by eye when INERTIAL_SCREENSHOTS_DIR is set.
#include "gui/app/core/AdaptorSet.h"
#include "gui/app/model/SimulationTimeText.h"
#include "gui/viewing/DataModel.h"
#include "gui/viewing/graphs/Vlm1DGraphEnum.h"
#include "gui/viewing/graphs/Vlm1DGraphMeasure.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphEnumPortlet.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphMeasurePortlet.h"
#include "gui/viewing/graphs/widgets/tests/GraphPortletFixture.h"
#include "model/files/DataFile.h"
#include "model/parameters/SimulationParameters.h"
#include "testsupport/gui/qt/QtTestMain.h"

#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

using namespace Presentation_Velmar_Graphics;
using namespace graphtest;
using Metier_Velmar_Graphics::CVlm1DCurve;
using Presentation::SPixelRect;

namespace {

// A window that draws its portlets one below the other, as the graph view does.
class PortletHost : public QWidget, public Presentation::IPortletContainer {
public:
    // Any invalidation repaints the whole host rather than one portlet's rectangle, so every
    // portlet is drawn again each time.
    void InvalidatePortlet(Presentation::CPortlet*) override { update(); }
    QWidget* GetWindow() override { return this; }

    // Not owned; paintEvent draws them in this order, so a later portlet would paint over an
    // earlier one where their rectangles overlapped.
    std::vector<CVlm1DGraphPortlet*> portlets;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Portlets draw only inside their own rectangles, so this white fill is what shows in the
        // 4-pixel gaps between and around them.
        painter.fillRect(rect(), QColor(255, 255, 255));
        for (CVlm1DGraphPortlet* portlet : portlets)
            portlet->Draw(painter);
    }
};

// Depth of a towed body over two minutes, with the spread of each second.
std::unique_ptr<CVlm1DGraphDataset> DepthProfile(Metier_Velmar::CVlmDataFile* file, std::uint16_t channel,
                                                 double mean, double swing, double period, double spread)
{
    // The dataset spans 0 to 120 seconds in 1-second steps, matching the 120 samples added below,
    // one at each whole second.
    auto dataset = std::make_unique<CVlm1DGraphDataset>(file, channel, CDateTimeSpan(0), CDateTimeSpan(120 * kS),
                                                        CDateTimeSpan(kS));
    CVlm1DGraphDataset::PacketList samples, minima, maxima;
    for (int i = 0; i < 120; ++i) {
        // A slow sine of amplitude swing plus a fast ripple of 0.6; with mean 52, swing 6 and
        // period 14, second 0 gives exactly 52.
        const double depth = mean + swing * std::sin(i / period) + 0.6 * std::sin(i * 1.7);
        // The half-width of the min/max band swings between 0.5 and 1.5 times spread, so a spread
        // of 0.8 gives a band of half-width 0.4 to 1.2.
        const double wobble = spread * (1.0 + 0.5 * std::sin(i / 7.0));
        samples.push_back(DepthPacket(i * kS, static_cast<float>(depth)));
        minima.push_back(DepthPacket(i * kS, static_cast<float>(depth - wobble)));
        maxima.push_back(DepthPacket(i * kS, static_cast<float>(depth + wobble)));
    }
    dataset->SetSamples(std::move(samples));
    dataset->SetMinima(std::move(minima));
    dataset->SetMaxima(std::move(maxima));
    return dataset;
}

} // namespace

TEST(GraphPortletRenderingTest, MeasureGraphWithTwoCurvesAndEnumGraphWithFourStates)
{
    Application_Velmar::CVlmAdaptorSet adaptors;
    adaptors.RegisterUnits();
    const Metier_Velmar::CVlmSimulationTimeText timeText(adaptors.GetSimulationTimeAdaptor());
    Metier_Velmar::CVlmSimulationParameters parameters;
    Metier_Velmar::CVlmDataFile file("mission.velin", &parameters);

    Metier_Velmar_Graphics::CVlm1DGraphMeasure measureGraph(nullptr, 14);
    measureGraph.m_curves.push_back(std::make_unique<CVlm1DCurve>(&measureGraph, &file, kDepthChannel,
                                                                  CKvfVelinDepthPacketV1::E_depth,
                                                                  "Depth sensor - Depth"));
    // Channel 5 is also the channel of the second dataset built below, so each curve has a dataset
    // of its own channel.
    measureGraph.m_curves.push_back(std::make_unique<CVlm1DCurve>(
        &measureGraph, &file, 5, CKvfVelinDepthPacketV1::E_depth, "Pressure sensor of the towed body - Depth"));
    // Kept for its field index, which the echo marker below names.
    CVlm1DCurve* first = measureGraph.m_curves[0].get();

    Metier_Velmar_DataModel::CVlmDataModel model;
    auto layer = std::make_unique<Metier_Velmar_DataModel::CVlmDataLayer>("GPS", "", &file, kGpsChannel);
    Metier_Velmar_DataModel::CVlmEnumDef* modes = layer->AddEnumDef("Mode", "GPS mode", kGpsModeItem);
    // The GPS samples below take mode values 0 to 3, one for each of these four literals.
    for (const char* name : {"No fix", "Autonomous", "Differential", "RTK fixed"})
        modes->AddLiteral(name, "");
    // The model takes the layer; the enum portlet is given this model below.
    model.m_layers.push_back(std::move(layer));
    Metier_Velmar_Graphics::CVlm1DGraphEnum enumGraph("GPS - Mode", nullptr, &file, kGpsChannel, kGpsModeItem,
                                                      "GPS - Mode");

    PortletHost host;
    host.resize(760, 400);
    // The measure portlet fills y 4 to 244 and the enum portlet y 248 to 360, leaving a 4-pixel
    // gap; both end 4 pixels from the 760-pixel width.
    CVlm1DGraphMeasurePortlet measure(SPixelRect{4, 4, 756, 244}, &host, &measureGraph,
                                      &adaptors.GetAltitudeAdaptor(), &timeText, &parameters, 1.0);
    CVlm1DGraphEnumPortlet enumPortlet(SPixelRect{4, 248, 756, 360}, &host, &enumGraph, &timeText, &parameters,
                                       &model);
    measure.SetTitle("Depth");
    enumPortlet.SetTitle("GPS - Mode");
    host.portlets = {&measure, &enumPortlet};
    // The same 0 to 120 second range on both portlets keeps their time axes aligned.
    for (CVlm1DGraphPortlet* portlet : host.portlets)
        portlet->SetTimeRange(CDateTimeSpan(0), CDateTimeSpan(120 * kS));

    auto depth = DepthProfile(&file, kDepthChannel, 52.0, 6.0, 14.0, 0.8);
    auto pressure = DepthProfile(&file, 5, 47.0, 4.0, 9.0, 1.2);
    measure.AttachDataset(depth.get());
    measure.AttachDataset(pressure.get());
    std::vector<SModeSample> states;
    for (int i = 0; i < 120; ++i) {
        // Mode 0 for seconds 0 to 14, 1 for 15 to 39, 2 for 40 to 74, 3 for 75 to 99, then 2 again
        // for 100 to 119.
        const auto mode = static_cast<std::uint8_t>(i < 15 ? 0 : i < 40 ? 1 : i < 75 ? 2 : i < 100 ? 3 : 2);
        // At seconds 40, 75 and 76 the last two values are 1 and 3 instead of repeating the mode;
        // everywhere else all three equal the mode.
        states.push_back(i == 40 || i == 75 || i == 76 ? SModeSample{mode, 1, 3} : SModeSample{mode, mode, mode});
    }
    auto gps = GpsDataset(&file, states);
    enumPortlet.AttachDataset(gps.get());

    // Margins made equal, as the view does.
    const int margin = std::max(measure.GetVerticalLabelWidth(), enumPortlet.GetVerticalLabelWidth());
    for (CVlm1DGraphPortlet* portlet : host.portlets) {
        portlet->SetLeftMargin(margin + 6);
        // Relayout follows the margin change, and both portlets get the same margin so their
        // plotting areas start at the same x.
        portlet->Relayout();
        portlet->SetCursorTime(CDateTimeSpan(70 * kS));
    }
    ASSERT_EQ(measure.GetPlot().GetSeries().size(), 2U);
    ASSERT_NE(enumPortlet.GetSerie(), nullptr);
    // The DepthProfile formula for the first dataset (mean 52, swing 6, period 14) at second 40,
    // without the wobble, so the echo sits on the sample value.
    const double value = 52.0 + 6.0 * std::sin(40 / 14.0) + 0.6 * std::sin(40 * 1.7);
    measure.SetEcho(true, &file, kDepthChannel, first->m_fieldIndex, CDateTimeSpan(40 * kS), value);
    measure.HoverLegendAt(QPoint(40, 12));
    // Shrinks the 400-pixel host to the enum portlet's bottom plus 4, 364 pixels, so no blank
    // strip is grabbed below it.
    host.resize(760, enumPortlet.GetRect().bottom + 4);

    const QImage image = host.grab().toImage();
    // More than half of the 760 by 364 pixels must be counted by CountOtherPixels, so a grab that
    // is mostly blank fails.
    EXPECT_GT(CountOtherPixels(image, image.rect()), image.width() * image.height() / 2);
    testsupport::SaveScreenshot(host, "graph-portlets");

    // The same graphs without their legends, and loading.
    for (CVlm1DGraphPortlet* portlet : host.portlets) {
        // Both the flag and ApplyLegendVisibility are called for each portlet before the second
        // screenshot.
        portlet->SetShowLegend(false);
        portlet->ApplyLegendVisibility();
        portlet->SetLoading(true);
    }
    testsupport::SaveScreenshot(host, "graph-portlets-loading");
}
