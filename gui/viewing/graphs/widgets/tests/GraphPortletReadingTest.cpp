// What a graph gives the eye to read: value labels that tell their ticks apart, legend entries
// that name every curve whole, and neither running into the other.
#include "adaptors/numeric/PhysicalValueAdaptor.h"
#include "gui/viewing/graphs/Vlm1DCurve.h"
#include "gui/viewing/graphs/Vlm1DGraphMeasure.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphMeasurePortlet.h"
#include "gui/viewing/graphs/widgets/tests/GraphPortletFixture.h"
#include "gui/viewing/plot/widgets/Plot2DQt.h"
#include "model/files/DataFile.h"
#include "model/parameters/SimulationParameters.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <algorithm>
#include <set>
#include <string>

using namespace Presentation_Velmar_Graphics;
using namespace graphtest;
using Metier_Velmar_Graphics::CVlm1DCurve;
using Presentation::SPixelRect;

namespace {

const QColor kLabelGreen(0, 170, 0);

// Ink of one hue: a channel well above both others.
bool IsBlueInk(const QColor& c) { return c.blue() - std::max(c.red(), c.green()) > 40; }
bool IsGreenInk(const QColor& c) { return c.green() - std::max(c.red(), c.blue()) > 40; }

template <class Test>
QRect InkBox(const QImage& image, const QRect& within, Test&& ink)
{
    QRect box;
    const QRect inside = within.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (ink(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Runs of rows holding ink within `column`: one per label of a vertical axis.
int InkBands(const QImage& image, const QRect& column)
{
    int bands = 0;
    bool previous = false;
    for (int y = column.top(); y <= column.bottom(); ++y) {
        const bool ink = CountOtherPixels(image, QRect(column.left(), y, column.width(), 1), QColor(250, 250, 250)) > 0;
        if (ink && !previous)
            ++bands;
        previous = ink;
    }
    return bands;
}

// A graph of the north and east position standard deviations of a result file, 0.034 to
// 0.050 m, in metres with two decimals, as the view makes it: 150 pixels high, the legend
// shown, the vertical labels' room as the portlet asks. Labels are drawn in green, the legend
// in its own dark blue.
class GraphReadingTest : public ::testing::Test {
protected:
    GraphReadingTest()
    {
        distance.AddUnit("m", 1.0, 1.0, 0.0, "metre");
        distance.SetPrecision(2);
        north = AddCurve(CKvfVelinDepthPacketV1::E_depth, "Post-processing standard - Std. dev. north");
        east = AddCurve(CKvfVelinDepthPacketV1::E_stdDevDepth, "Post-processing standard - Std. dev. east");
        portlet = std::make_unique<CVlm1DGraphMeasurePortlet>(SPixelRect{10, 10, 612, 160}, &container, &graph,
                                                              &distance, nullptr, nullptr, 1.0);
        portlet->SetCursorVisible(false);
        portlet->SetTimeRange(CDateTimeSpan(0), CDateTimeSpan(10 * kS));
        portlet->GetPlot().GetVerticalAxis().SetLabelColor(Outils_Plot2D::ToArgb(kLabelGreen));
        portlet->GetPlot().GetHorizontalAxis().SetLabelColor(Outils_Plot2D::ToArgb(kLabelGreen));

        dataset = std::make_unique<CVlm1DGraphDataset>(&file, kDepthChannel, CDateTimeSpan(0), CDateTimeSpan(10 * kS),
                                                       CDateTimeSpan(kS));
        CVlm1DGraphDataset::PacketList samples;
        for (int i = 0; i <= 10; ++i)
            samples.push_back(DepthPacket(i * kS, 0.034F + 0.0016F * static_cast<float>(i),
                                          0.036F + 0.0012F * static_cast<float>(i)));
        dataset->SetSamples(std::move(samples));
        portlet->AttachDataset(dataset.get());
        AlignMargin();
    }

    CVlm1DCurve* AddCurve(std::uint16_t channel, std::uint32_t field, const char* title)
    {
        graph.m_curves.push_back(std::make_unique<CVlm1DCurve>(&graph, &file, channel, field, title));
        CVlm1DCurve* curve = graph.m_curves.back().get();
        curve->m_color = 0x000000FF; // red: neither blue nor green ink
        return curve;
    }
    CVlm1DCurve* AddCurve(std::uint32_t field, const char* title) { return AddCurve(kDepthChannel, field, title); }

    // As the view does after data arrived.
    void AlignMargin()
    {
        portlet->SetLeftMargin(portlet->GetVerticalLabelWidth());
        portlet->Relayout();
    }

    QRect ContentInHost() const
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        portlet->GetMargins(left, top, right, bottom);
        const SPixelRect& rect = portlet->GetRect();
        return QRect(rect.left + left, rect.top + top, rect.Width() - left - right, rect.Height() - top - bottom);
    }

    QImage Draw() const { return DrawPortlet(*portlet, 640, portlet->GetRect().bottom + 10); }

    FakeContainer container;
    Metier_UserInterface_Text::CPhysicalValueAdaptor distance;
    Metier_Velmar::CVlmSimulationParameters parameters;
    Metier_Velmar::CVlmDataFile file{"mission.velout", &parameters};
    Metier_Velmar_Graphics::CVlm1DGraphMeasure graph{nullptr, 3};
    CVlm1DCurve* north = nullptr;
    CVlm1DCurve* east = nullptr;
    std::unique_ptr<CVlm1DGraphDataset> dataset;
    std::unique_ptr<CVlm1DGraphMeasurePortlet> portlet;
};

} // namespace

TEST_F(GraphReadingTest, NeighbouringValueLabelsNeverReadTheSame)
{
    ASSERT_TRUE(portlet->IsRangeFitted());
    EXPECT_NEAR(portlet->GetValueRange().minimum, 0.034, 1e-6);
    EXPECT_NEAR(portlet->GetValueRange().maximum, 0.050, 1e-6);
    // At two decimals the ticks of 0.035 and 0.045 both read "0.04 m": one more decimal for
    // every label, and a label on every step.
    const auto labels = portlet->GetPlot().GetVerticalAxis().GetTickLabels();
    std::vector<std::string> texts;
    for (const auto& label : labels)
        texts.push_back(label.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"0.035 m", "0.040 m", "0.045 m", "0.050 m"}));

    // Each label is drawn, one below the other in the column left of the plotting area.
    const QImage image = Draw();
    const QRectF area = PlottingAreaInHost(*portlet);
    const QRect column(static_cast<int>(area.left()) - portlet->GetLeftMargin(), static_cast<int>(area.top()),
                       portlet->GetLeftMargin() - 2, static_cast<int>(area.height()) + 1);
    const QFontMetricsF metrics(portlet->GetPlot().GetVerticalAxis().GetFont());
    // The top label would stand half above the area: it is left out, as every axis does.
    int visible = 0;
    for (const auto& label : labels) {
        const float y = portlet->GetPlot().GetVerticalAxis().GetScale()->ValueToPixel(
            label.tick, static_cast<float>(area.height()));
        if (area.height() - y - metrics.lineSpacing() / 2.0 >= 0.0)
            ++visible;
    }
    EXPECT_GE(visible, 3);
    EXPECT_EQ(InkBands(image, column), visible);

    // The user's precision stays the floor: labels that differ keep it.
    portlet->ZoomVertical(100.0);
    for (const auto& label : portlet->GetPlot().GetVerticalAxis().GetTickLabels())
        EXPECT_EQ(label.text.find('.') + 5, label.text.size()) << label.text; // "0.20 m"
}

TEST_F(GraphReadingTest, LegendNamesEveryCurveWholeApartFromTheAxisLabels)
{
    // A third curve on a channel that has no data in view still has its entry. Its name is
    // long enough that the legend needs more than the graph's 150 pixels, and a word too long
    // for a line fills its lines up to the column's edge.
    AddCurve(9, CKvfVelinDepthPacketV1::E_depth,
             "Towed body pressure sensor - Std.dev.of.the.depth.below.the.surface.of.the.sea.in.metres");
    portlet->ShowCurves();
    const std::vector<Outils_Plot2D::CPlot2DLegend::SEntry> entries = portlet->GetPlot().GetLegend().GetEntries();
    ASSERT_EQ(entries.size(), 3U);
    std::set<std::string> shown;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].shownText.simplified().toStdString(), graph.m_curves[i]->m_title);
        shown.insert(entries[i].shownText.toStdString());
    }
    EXPECT_EQ(shown.size(), 3U);

    // The graph asks for the height that shows every entry; given it, none is cut.
    const int preferred = portlet->GetPreferredHeight();
    EXPECT_GT(preferred, 150);
    SPixelRect rect = portlet->GetRect();
    rect.bottom = rect.top + preferred;
    portlet->SetRect(rect);
    const Outils_Plot2D::RectF& legend = portlet->GetPlot().GetLegend().GetRect();
    for (const auto& entry : portlet->GetPlot().GetLegend().GetEntries())
        EXPECT_LE(entry.title.y + entry.title.height, legend.y + legend.height) << entry.shownText.toStdString();

    // In the picture the legend's ink and the labels' ink stand apart.
    const QImage image = Draw();
    const QRect content = ContentInHost();
    const QRectF area = PlottingAreaInHost(*portlet);
    const QRect legendInk =
        InkBox(image, QRect(content.left(), content.top(), static_cast<int>(area.left()) - content.left(), content.height()),
               IsBlueInk);
    const QRect labelInk = InkBox(image, content, IsGreenInk);
    ASSERT_FALSE(legendInk.isNull());
    ASSERT_FALSE(labelInk.isNull());
    EXPECT_FALSE(legendInk.intersects(labelInk));
    EXPECT_GE(labelInk.left() - legendInk.right(), 12) << "legend ends at " << legendInk.right() << ", labels start at "
                                                      << labelInk.left();
    // The last entry's last line is drawn.
    const auto last = portlet->GetPlot().GetLegend().GetEntries().back();
    const QFontMetricsF metrics(portlet->GetPlot().GetLegend().GetFont());
    const int lastLine = content.top() + static_cast<int>(last.title.y + last.title.height - metrics.lineSpacing());
    EXPECT_GT(CountOtherPixels(image, QRect(content.left() + 22, lastLine, 120, static_cast<int>(metrics.lineSpacing())),
                               QColor(250, 250, 250)),
              0);
}
