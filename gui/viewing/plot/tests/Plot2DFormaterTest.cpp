#include "gui/viewing/plot/Plot2DDrawingSettings.h"
#include "gui/viewing/plot/Plot2DPalette.h"
#include "gui/viewing/plot/Plot2DValueFormater.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

using namespace Outils_Plot2D;

namespace {

// The windowed program runs under the user's locale; labels must still use '.'.
class DecimalCommaLocale {
public:
    DecimalCommaLocale()
    {
        for (const char* name : {"fr_FR.UTF-8", "de_DE.UTF-8"})
            if (std::setlocale(LC_ALL, name))
                return;
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, "C"); }
};

} // namespace

TEST(Plot2DFormaterTest, SimpleLabelsHaveTwoDecimalsWithAPoint)
{
    DecimalCommaLocale locale;
    const CPlot2DSimpleFormater formater;
    EXPECT_EQ(formater.Format(3.14159), "3.14");
    EXPECT_EQ(formater.Format(-0.005), "-0.01");
    EXPECT_EQ(formater.Format(100.0), "100.00");
}

TEST(Plot2DFormaterTest, NeighbouringTickLabelsGetDecimalsUntilTheyDiffer)
{
    DecimalCommaLocale locale;
    const CPlot2DSimpleFormater simple;
    CPlot2DChronogramFormater categories;
    categories.SetLabel(0, "Off");
    struct Case {
        const CPlot2DValueFormater* formater;
        std::vector<double> ticks;
        std::vector<std::string> labels;
    } cases[] = {
        // Two decimals make 0.035 and 0.045 both "0.04": one more for every label of the axis.
        {&simple, {0.035, 0.04, 0.045, 0.05}, {"0.035", "0.040", "0.045", "0.050"}},
        {&simple, {0.0340, 0.0341}, {"0.0340", "0.0341"}},
        // Labels that already differ keep the formatter's own decimals; equal labels that are
        // not neighbours are left too (they cannot come from increasing ticks).
        {&simple, {1.0, 2.0, 3.0}, {"1.00", "2.00", "3.00"}},
        {&simple, {1.0, 2.0, 1.0}, {"1.00", "2.00", "1.00"}},
        {&simple, {5.0}, {"5.00"}},
        {&simple, {}, {}},
        // A tick step beyond what the added decimals show: the most decimals.
        {&simple, {1.0, 1.0 + 1e-16}, {"1.00000000000000", "1.00000000000000"}},
        // A formatter without decimals to add gives its own labels.
        {&categories, {0.0, 0.2}, {"Off", "Off"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTickLabels(*c.formater, c.ticks), c.labels) << ::testing::PrintToString(c.ticks);
}

TEST(Plot2DFormaterTest, ChronogramLabelsNameTheirCategory)
{
    CPlot2DChronogramFormater formater;
    formater.SetLabel(0, "Off");
    formater.SetLabel(1, "On");
    struct Case {
        double value;
        const char* label;
    } cases[] = {{0.0, "Off"}, {0.49, "Off"}, {0.5, "On"}, {1.2, "On"}, {2.0, "2"}, {-1.7, "-1"}, {1e300, "2147483647"}};
    for (const Case& c : cases)
        EXPECT_EQ(formater.Format(c.value), c.label) << c.value;
}

TEST(Plot2DFormaterTest, CurveSeriesTakeThePaletteInTurnAndWrapAfterEleven)
{
    const Argb first = NextCurveSerieColor();
    std::size_t at = 0;
    while (kCurveSeriePalette[at] != first)
        ++at;
    for (std::size_t i = 1; i <= 11; ++i)
        EXPECT_EQ(NextCurveSerieColor(), kCurveSeriePalette[(at + i) % 11]) << i;
    EXPECT_EQ(kCurveSeriePalette[0], 0xFF4682B4u);
    EXPECT_EQ(kCurveSeriePalette[10], 0xFFBA55D3u);
}

TEST(Plot2DFormaterTest, EnvelopeTakesTheSerieColourWithTheEnvelopeAlpha)
{
    EXPECT_EQ(GetEnvelopeAlpha(), 200);
    EXPECT_TRUE(GetSmoothCurves());
    EXPECT_EQ(EnvelopeColor(0xFF4682B4u), 0xC84682B4u);
    SetEnvelopeAlpha(0x40);
    SetSmoothCurves(false);
    EXPECT_EQ(EnvelopeColor(0x12345678u), 0x40345678u);
    EXPECT_FALSE(GetSmoothCurves());
    SetEnvelopeAlpha(200);
    SetSmoothCurves(true);
}
