/*
 * Draws CPlot2D instances into white images and checks individual pixels and counts of ink. The
 * tests cover which axis labels and tick marks are left out, grids without data, curve envelopes,
 * chronogram bands and levels, and the cycling of the curve palette. They also cover plotting
 * areas with no room, empty ranges and non-finite samples, hit tests, and label sizes measured in
 * the axis font. Each test builds its own plot; the smooth-curve switch is global and is set back
 * to true afterwards.
 */
#include "PixelProbe.h"

#include "gui/viewing/plot/Plot2DDrawingSettings.h"
#include "gui/viewing/plot/Plot2DPalette.h"
#include "gui/viewing/plot/tests/FakeDataSource.h"
#include "gui/viewing/plot/widgets/Plot2D.h"
#include "gui/viewing/plot/widgets/Plot2DQt.h"
#include "gui/viewing/plot/widgets/Plot2DSerieChronogram.h"
#include "gui/viewing/plot/widgets/Plot2DSerieCurve.h"
#include "gui/viewing/plot/widgets/Plot2DText.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

using namespace Outils_Plot2D;
using Presentation::MakeArgb;

namespace {

const QColor kRed(255, 0, 0);
// The green is distinct from the red, so grid lines and axis lines can be told apart.
const QColor kGreen(0, 160, 0);

// A one-pixel pen in the given colour.
std::unique_ptr<CPlot2DPen> Pen(const QColor& color) { return std::make_unique<CPlot2DPen>(ToArgb(color), 1.0F); }

QImage Draw(CPlot2D& plot, int width, int height)
{
    QImage image = BlankImage(width, height);
    QPainter painter(&image);
    plot.Draw(painter);
    // The painter is ended before the image is returned, so the returned image holds the finished
    // drawing.
    painter.end();
    return image;
}

// A plot over the whole image; the plotting area at (40, 10), 400 x 100; no legend.
class Plot2DAxisDrawTest : public ::testing::Test {
protected:
    Plot2DAxisDrawTest()
    {
        plot.GetPlottingArea().SetRect(area);
        // The legend is hidden so that none of its pixels fall in the regions being checked.
        plot.SetLegendVisible(false);
    }

    QImage Draw() { return ::Draw(plot, 480, 150); }

    const RectF area{40.0F, 10.0F, 400.0F, 100.0F};
    CPlot2D plot{RectF{0.0F, 0.0F, 480.0F, 150.0F}};
};

} // namespace

TEST_F(Plot2DAxisDrawTest, HorizontalLabelsPassingAnEdgeAreLeftOutWithTheirTickMarks)
{
    plot.GetHorizontalAxis().SetAxisPen(Pen(kRed));
    const QImage image = Draw();
    // Ticks 0, 20, ..., 100 (every second step) at x 40, 120, ..., 440. The labels of 0 and 100
    // would be centred on the edges of the area.
    const int bottom = 110;
    EXPECT_EQ(image.pixelColor(100, bottom), kRed) << "axis line";
    for (int x : {120, 200, 280, 360})
        EXPECT_EQ(image.pixelColor(x, bottom + 2), kRed) << "tick mark at " << x;
    // The edge ticks go together with their labels.
    EXPECT_NE(image.pixelColor(40, bottom + 2), kRed);
    EXPECT_NE(image.pixelColor(440, bottom + 2), kRed);

    const QFontMetricsF metrics(plot.GetHorizontalAxis().GetFont());
    // The strip from one pixel inside the left edge to half the width of "0.00" is where the left
    // half of a label centred on 0 would fall.
    const int half = static_cast<int>(metrics.horizontalAdvance("0.00") / 2.0);
    const int labelTop = bottom + 3;
    const int labelHeight = static_cast<int>(std::ceil(metrics.lineSpacing()));
    EXPECT_EQ(CountOtherPixels(image, QRect(41, labelTop, half - 1, labelHeight)), 0) << "label of 0";
    EXPECT_GT(CountOtherPixels(image, QRect(120 - half, labelTop, 2 * half, labelHeight)), 0) << "label of 20";
}

TEST_F(Plot2DAxisDrawTest, HorizontalLabelsTooCloseToTheirNeighbourAreLeftOutButKeepTheirTickMarks)
{
    // Ticks every 4 units, 16 pixels apart: far less than a label's width.
    plot.GetHorizontalAxis().SetScale(std::make_unique<CPlot2DLinearScale>(0.0, 100.0, 2.0));
    plot.GetHorizontalAxis().SetAxisPen(Pen(kRed));
    const QImage image = Draw();
    const int bottom = 110;
    for (int x : {56, 72, 88, 104})
        EXPECT_EQ(image.pixelColor(x, bottom + 2), kRed) << "tick mark at " << x;

    // Columns of the label band holding ink, grouped into labels separated by blank columns.
    const QFontMetricsF metrics(plot.GetHorizontalAxis().GetFont());
    const int labelTop = bottom + 3;
    const int labelHeight = static_cast<int>(std::ceil(metrics.lineSpacing()));
    // Blank runs shorter than half the font height, less one, are treated as the space inside a
    // label rather than a gap between labels.
    const int gap = static_cast<int>(metrics.height() / 2.0) - 1;
    int labels = 0;
    // Starting at `gap` lets the first inked column count as a label.
    int blank = gap;
    for (int x = 40; x <= 440; ++x) {
        const bool ink = CountOtherPixels(image, QRect(x, labelTop, 1, labelHeight)) > 0;
        if (ink && blank >= gap)
            ++labels;
        blank = ink ? 0 : blank + 1;
    }
    const int labelWidth = static_cast<int>(metrics.horizontalAdvance("00.00"));
    // Integer bounds: with a label 30 wide and a gap of 5, 400 / 35 = 11, so 9 to 12 labels pass.
    EXPECT_GE(labels, 400 / (labelWidth + gap) - 2) << "labels spread over the axis";
    EXPECT_LE(labels, 400 / (labelWidth + gap) + 1) << "labels never run into each other";
}

TEST_F(Plot2DAxisDrawTest, VerticalAxisWithoutDataHasItsGridButNoLabelsNorTickMarks)
{
    CPlot2DAxis& vertical = plot.GetVerticalAxis();
    vertical.GetGrid().SetPen(Pen(kGreen));
    vertical.SetAxisPen(Pen(kRed));
    // Columns 0 to 36, left of the area, where vertical labels would go.
    const QRect labelColumn(0, 0, 37, 150);
    // Tick 20 lies 20 pixels above the bottom of the area.
    QImage image = Draw();
    // On the 0 to 100 scale over 100 pixels, tick 20 lies at 110 - 20 = 90.
    EXPECT_EQ(image.pixelColor(240, 90), kGreen) << "grid line";
    EXPECT_EQ(image.pixelColor(41, 90), kGreen) << "grid line";
    EXPECT_EQ(image.pixelColor(40, 60), kRed) << "axis line";
    EXPECT_NE(image.pixelColor(38, 90), kRed) << "tick mark";
    EXPECT_EQ(CountOtherPixels(image, labelColumn), 0);

    // A series without data (a channel with nothing in view) gives the values no labels either.
    CPlot2DSerieCurve* serie = plot.AddCurveSerie("any");
    image = Draw();
    EXPECT_NE(image.pixelColor(38, 90), kRed) << "tick mark";
    EXPECT_EQ(CountOtherPixels(image, labelColumn), 0);
    // A data source with no samples counts the same as no data.
    serie->SetDataSource(std::make_unique<FakeDataSource>(std::vector<FakeDataSource::Sample>{}, false, 1.0));
    image = Draw();
    EXPECT_EQ(CountOtherPixels(image, labelColumn), 0) << "no sample";

    // A single sample is enough for tick marks and labels to appear.
    serie->SetDataSource(std::make_unique<FakeDataSource>(std::vector<FakeDataSource::Sample>{{50, 50}}, false, 1.0));
    image = Draw();
    EXPECT_EQ(image.pixelColor(38, 90), kRed) << "tick mark";
    EXPECT_GT(CountOtherPixels(image, labelColumn), 0) << "labels";
}

TEST(Plot2DSerieDrawTest, EnvelopeIsFilledOverTheLineWithTheEnvelopeAlpha)
{
    for (const bool smooth : {true, false}) {
        // The switch is global; it is set back to true after the loop so later tests start from
        // the default.
        SetSmoothCurves(smooth);
        CPlot2D plot(RectF{0.0F, 0.0F, 100.0F, 100.0F});
        plot.SetLegendVisible(false);
        plot.GetVerticalAxis().SetScale(std::make_unique<CPlot2DLinearScale>(0.0, 100.0, 10.0));
        CPlot2DSerieCurve* curve = plot.AddCurveSerie("curve");
        curve->SetColor(MakeArgb(255, 0, 0, 255));
        // Samples 10 wide at 25 and 75, value 50 between 30 and 70: the envelope covers x 20 to
        // 80 and y 30 to 70, the line runs along y 50.
        curve->SetDataSource(std::make_unique<FakeDataSource>(
            std::vector<FakeDataSource::Sample>{{25, 50, 30, 70}, {75, 50, 30, 70}}, true, 10.0));
        const QImage image = Draw(plot, 100, 100);
        // The expected colour assumes an envelope alpha of 200 over white. Near allows for
        // rounding in the fill.
        EXPECT_TRUE(Near(image.pixelColor(50, 40), Blend(QColor(0, 0, 255), 200, Qt::white)))
            << smooth << ' ' << ::testing::PrintToString(image.pixelColor(50, 40));
        EXPECT_TRUE(Near(image.pixelColor(50, 50), QColor(0, 0, 255))) << smooth;
        EXPECT_EQ(image.pixelColor(50, 20), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(10, 50), QColor(Qt::white));

        // Without extrema only the line is drawn.
        curve->SetDataSource(std::make_unique<FakeDataSource>(
            std::vector<FakeDataSource::Sample>{{25, 50}, {75, 50}}, false, 10.0));
        const QImage lineOnly = Draw(plot, 100, 100);
        EXPECT_EQ(lineOnly.pixelColor(50, 40), QColor(Qt::white));
        EXPECT_EQ(lineOnly.pixelColor(50, 50), QColor(0, 0, 255));
    }
    SetSmoothCurves(true);
}

TEST(Plot2DSerieDrawTest, ChronogramBandRunsFromItsFirstMixedSampleToTheNextSingleState)
{
    CPlot2D plot(RectF{0.0F, 0.0F, 100.0F, 40.0F});
    plot.SetLegendVisible(false);
    auto scale = std::make_unique<CPlot2DChronogramScale>();
    scale->SetRange(0.0, 3.0); // four states, 10 pixels each: levels 25 (1) and 15 (2)
    plot.GetVerticalAxis().SetScale(std::move(scale));
    CPlot2DSerieChronogram* chronogram = plot.AddChronogramSerie("states");
    const QColor grey(128, 128, 128);
    chronogram->SetColor(ToArgb(grey));
    // Samples with equal low and high values are single states and draw a level. The one at 15
    // spans 0 to 2 and the one at 25 spans 1 to 3, so together they make the band.
    chronogram->SetDataSource(std::make_unique<FakeDataSource>(
        std::vector<FakeDataSource::Sample>{{5, 1, 1, 1}, {15, 1, 0, 2}, {25, 2, 1, 3}, {35, 2, 2, 2}, {45, 2, 2, 2}},
        true, 10.0));
    const QImage image = Draw(plot, 100, 40);
    // The band: x 10 (left edge of the first mixed sample) to 30 (left edge of the next
    // single-state one), y 5 to 35.
    for (int x : {11, 20, 29})
        for (int y : {6, 20, 34})
            EXPECT_EQ(image.pixelColor(x, y), grey) << x << ", " << y;
    EXPECT_EQ(image.pixelColor(5, 25), grey) << "level before the band";
    EXPECT_EQ(image.pixelColor(5, 20), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(35, 15), grey) << "level after the band";
    EXPECT_EQ(image.pixelColor(35, 20), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(20, 3), QColor(Qt::white));
    // The last sample at 45, 10 wide, ends at 50.
    EXPECT_EQ(CountOtherPixels(image, QRect(51, 0, 49, 40)), 0) << "nothing after the last sample";
}

TEST(Plot2DSerieDrawTest, ChronogramLevelAcrossSamplesIsOneLineWithoutStrayDots)
{
    // A plotting area half a pixel down puts the level between two pixel rows.
    CPlot2D plot(RectF{0.0F, 0.0F, 100.0F, 41.0F});
    plot.SetLegendVisible(false);
    // The area starts half a pixel down, inside a plot one pixel taller than 40 to make room for
    // it.
    plot.GetPlottingArea().SetRect(RectF{0.0F, 0.5F, 100.0F, 40.0F});
    auto scale = std::make_unique<CPlot2DChronogramScale>();
    scale->SetRange(0.0, 3.0);
    plot.GetVerticalAxis().SetScale(std::move(scale));
    CPlot2DSerieChronogram* chronogram = plot.AddChronogramSerie("states");
    chronogram->SetDataSource(std::make_unique<FakeDataSource>(
        std::vector<FakeDataSource::Sample>{{5, 1}, {15, 1}, {25, 1}, {35, 1}}, false, 10.0));
    const QImage image = Draw(plot, 100, 41);
    // Level 1 at y 25.5: one row of pixels from x 0 to 40, and nothing else.
    const int row = image.pixelColor(20, 25) == QColor(Qt::black) ? 25 : 26;
    EXPECT_EQ(CountOtherPixels(image, QRect(0, row, 41, 1)), 41);
    // The whole image holds exactly the row's 41 pixels, so there is no ink anywhere else.
    EXPECT_EQ(CountOtherPixels(image, QRect(0, 0, 100, 41)), 41);
}

TEST(Plot2DSerieDrawTest, TheTwelfthCurveTakesTheFirstColourAgain)
{
    CPlot2D plot(RectF{0.0F, 0.0F, 100.0F, 100.0F});
    std::vector<Presentation::Argb> colors;
    // Twelve curves against a palette of eleven colours: the twelfth wraps round to the first.
    for (int i = 0; i < 12; ++i)
        colors.push_back(plot.AddCurveSerie("c")->GetColor());
    EXPECT_EQ(colors[11], colors[0]);
    for (int i = 1; i < 11; ++i)
        EXPECT_NE(colors[i], colors[0]);
    // The counter runs through the palette in its order.
    const auto first = std::find(kCurveSeriePalette.begin(), kCurveSeriePalette.end(), colors[0]);
    ASSERT_NE(first, kCurveSeriePalette.end());
    // The second curve takes the entry after the first curve's, taken modulo 11.
    EXPECT_EQ(colors[1], kCurveSeriePalette[(first - kCurveSeriePalette.begin() + 1) % 11]);
    CPlot2DSerieCurve* curve = plot.AddCurveSerie("c");
    curve->SetColor(MakeArgb(255, 1, 2, 3));
    // The envelope keeps the curve's RGB values and takes the envelope alpha.
    EXPECT_EQ(curve->GetEnvelopeColor(), QColor(1, 2, 3, GetEnvelopeAlpha()));
}

TEST(Plot2DDrawTest, PlottingAreaWithoutRoomDrawsNothingOutsideThePlot)
{
    // The plotting area of a plot too narrow for it: its width comes out negative.
    for (const float width : {-52.0F, 0.0F}) {
        CPlot2D plot(RectF{0.0F, 0.0F, 100.0F, 60.0F});
        plot.SetLegendVisible(false);
        // The area starts at x 150, beyond the 100-wide plot.
        plot.GetPlottingArea().SetRect(RectF{150.0F, 2.0F, width, 40.0F});
        plot.GetPlottingArea().SetBackgroundBrush(std::make_unique<CPlot2DSolidBrush>(MakeArgb(255, 0, 0, 255)));
        plot.GetPlottingArea().SetBorderPen(Pen(kRed));
        plot.SetBackgroundBrush(std::make_unique<CPlot2DSolidBrush>(MakeArgb(255, 250, 250, 250)));
        for (CPlot2DAxis* axis : {&plot.GetHorizontalAxis(), &plot.GetVerticalAxis()}) {
            axis->SetAxisPen(Pen(kRed));
            axis->GetGrid().SetPen(Pen(kGreen));
        }
        plot.AddCurveSerie("c")->SetDataSource(std::make_unique<FakeDataSource>(
            std::vector<FakeDataSource::Sample>{{0, 0, -5, 5}, {100, 100, 95, 105}}, true, 10.0));
        plot.AddChronogramSerie("s")->SetDataSource(
            std::make_unique<FakeDataSource>(std::vector<FakeDataSource::Sample>{{0, 0}, {100, 1}}, false, 10.0));
        const QImage image = Draw(plot, 300, 100);
        // Nothing at all is drawn right of the plot.
        EXPECT_EQ(CountOtherPixels(image, QRect(100, 0, 200, 100)), 0) << width;
        // Inside the plot only its own grey background shows.
        EXPECT_EQ(CountOtherPixels(image, QRect(0, 0, 100, 60), QColor(250, 250, 250)), 0) << width;
    }
}

TEST(Plot2DDrawTest, EmptyRangesAndNonFiniteSamplesDrawWithoutFailing)
{
    CPlot2D plot(RectF{0.0F, 0.0F, 100.0F, 100.0F});
    // A horizontal range of zero width together with NaN and infinite values; the test only
    // requires that drawing completes.
    plot.GetHorizontalAxis().SetScale(std::make_unique<CPlot2DLinearScale>(50.0, 50.0, 10.0));
    plot.GetVerticalAxis().SetScale(std::make_unique<CPlot2DLinearScale>(0.0, 100.0, 10.0));
    CPlot2DSerieCurve* curve = plot.AddCurveSerie("c");
    curve->SetDataSource(std::make_unique<FakeDataSource>(
        std::vector<FakeDataSource::Sample>{{50, 10, 0, 20}, {50, NAN, NAN, NAN}, {50, INFINITY, 0, 1e300}}, true,
        10.0));
    curve->SetColor(MakeArgb(255, 0, 0, 255));
    Draw(plot, 100, 100);

    // A sample that is not a number breaks the line; the runs on either side are drawn.
    plot.GetHorizontalAxis().SetScale(std::make_unique<CPlot2DLinearScale>(0.0, 100.0, 10.0));
    curve->SetDataSource(std::make_unique<FakeDataSource>(
        std::vector<FakeDataSource::Sample>{{10, 50}, {30, 50}, {50, NAN}, {70, 50}, {90, 50}}, false, 1.0));
    plot.SetLegendVisible(false);
    const QImage image = Draw(plot, 100, 100);
    EXPECT_EQ(image.pixelColor(20, 50), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(80, 50), QColor(0, 0, 255));
    // The NaN sample at 50 leaves a gap between the two runs.
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));
}

TEST(Plot2DDrawTest, HitTestComparesTheRectanglesAsStored)
{
    CPlot2D plot(RectF{100.0F, 100.0F, 200.0F, 100.0F});
    // The rectangles are stored as given and each one is tested on its own: the area at (100, 2)
    // overlaps the legend but not the plot.
    plot.GetPlottingArea().SetRect(RectF{100.0F, 2.0F, 100.0F, 100.0F});
    plot.GetLegend().SetRect(RectF{0.0F, 2.0F, 150.0F, 100.0F});
    EXPECT_EQ(plot.HitTest({250.0F, 150.0F}), CPlot2D::kHitPlot);
    // (120, 50) lies inside the area and the legend but above the plot, which starts at y 100.
    EXPECT_EQ(plot.HitTest({120.0F, 50.0F}), CPlot2D::kHitPlottingArea | CPlot2D::kHitLegend);
    EXPECT_EQ(plot.HitTest({120.0F, 101.0F}), CPlot2D::kHitPlottingArea | CPlot2D::kHitLegend | CPlot2D::kHitPlot);
    // The plot spans 100 to 300 and 100 to 200, so (300, 200) lies just outside both ranges.
    EXPECT_EQ(plot.HitTest({300.0F, 200.0F}), 0) << "right and bottom edges are outside";
    plot.SetLegendVisible(false);
    // A hidden legend is no longer hit, even at a point inside its rectangle.
    EXPECT_EQ(plot.HitTest({10.0F, 10.0F}), 0);
}

TEST(Plot2DDrawTest, MaxLabelSizeAndTextSizeAreMeasuredInTheAxisFont)
{
    CPlot2D plot(RectF{0.0F, 0.0F, 100.0F, 100.0F});
    CPlot2DAxis& axis = plot.GetVerticalAxis();
    const QFontMetricsF metrics(axis.GetFont());
    // Ticks 0, 20, ..., 100: "100.00" is the widest label.
    EXPECT_DOUBLE_EQ(axis.GetMaxLabelSize().width(), metrics.horizontalAdvance("100.00"));
    EXPECT_DOUBLE_EQ(axis.GetMaxLabelSize().height(), metrics.lineSpacing());
    EXPECT_DOUBLE_EQ(axis.GetTextSize().height(), metrics.lineSpacing());
    EXPECT_DOUBLE_EQ(axis.GetTextSize().width(), metrics.horizontalAdvance("Test"));
    // Without a formatter, or without a scale, the label size is zero.
    axis.SetFormater(nullptr);
    EXPECT_EQ(axis.GetMaxLabelSize(), QSizeF(0.0, 0.0));
    axis.SetFormater(std::make_unique<CPlot2DSimpleFormater>());
    axis.SetScale(nullptr);
    EXPECT_EQ(axis.GetMaxLabelSize(), QSizeF(0.0, 0.0));
}
