/*
 * Checks tick walks, pixel mappings and 32-bit truncation, mostly on degenerate input that must
 * not loop, produce NaN or overflow. Ticks keeps at most `limit` ticks of a walk, so a walk that
 * ends only after very many ticks shows up as a full vector; the degenerate cases expect fewer.
 */
#include "gui/viewing/plot/Plot2DNumbers.h"
#include "gui/viewing/plot/Plot2DScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Outils_Plot2D;

namespace {

std::vector<double> Ticks(const CPlot2DScale& scale, std::size_t limit = 100000)
{
    std::vector<double> ticks;
    ForEachTick(scale, [&](double tick) {
        if (ticks.size() < limit)
            ticks.push_back(tick);
    });
    return ticks;
}

} // namespace

TEST(Plot2DScaleTest, LinearTicksFromAMultipleOfTheStepAreTwoStepsApart)
{
    const CPlot2DLinearScale scale(0.0, 100.0, 10.0);
    // FirstTick leaves 0 as it is, then each NextTick adds 20; 100 is within the maximum and 120
    // is refused.
    EXPECT_EQ(Ticks(scale), (std::vector<double>{0, 20, 40, 60, 80, 100}));
    const CPlot2DLinearScale negative(-35.0, 35.0, 10.0);
    // FirstTick gives ceil(-3.5) * 10 = -30; NextTick goes from -30 to -10, and from 30 it reaches
    // 50, which is past 35.
    EXPECT_EQ(Ticks(negative), (std::vector<double>{-30, -10, 10, 30}));
    double next = 0.0;
    EXPECT_FALSE(scale.NextTick(100.0, next));
    EXPECT_EQ(next, 120.0); // past the maximum: computed, then refused
}

TEST(Plot2DScaleTest, LinearTicksEndForEveryDegenerateScale)
{
    struct Case {
        const char* name;
        double minimum, maximum, step;
    } cases[] = {
        {"step 0", 0.0, 100.0, 0.0},
        {"tiny range", 0.0, 1e-300, 2e-301},
        {"subnormal range", 0.0, 1e-320, 1e-321},
        {"far from zero", 1e15, 1e15 + 1.0, 0.2},
        {"step too small for the value", 1e15, 2e15, 1e-3},
        {"negative step", 0.0, 100.0, -10.0},
        {"NaN step", 0.0, 100.0, std::nan("")},
        {"infinite range", -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 1.0},
        {"NaN bounds", std::nan(""), std::nan(""), 1.0},
    };
    for (const Case& c : cases) {
        const CPlot2DLinearScale scale(c.minimum, c.maximum, c.step);
        const std::vector<double> ticks = Ticks(scale);
        EXPECT_LT(ticks.size(), 100000u) << c.name;
        for (double tick : ticks)
            EXPECT_TRUE(std::isfinite(tick)) << c.name;
    }
    // A range far from zero keeps its first tick and stops where the quotient leaves 32 bits.
    EXPECT_EQ(Ticks(CPlot2DLinearScale(1e15, 1e15 + 1.0, 0.2)), (std::vector<double>{1e15}));
    // A range of five steps walked two steps at a time from 0 gives 0, 4e-301 and 8e-301.
    EXPECT_EQ(Ticks(CPlot2DLinearScale(0.0, 1e-300, 2e-301)).size(), 3u);
}

TEST(Plot2DScaleTest, LinearPixelsAndTheirInverse)
{
    CPlot2DLinearScale scale(-10.0, 30.0, 5.0);
    // (0 + 10) / 40 * 200 = 50.
    EXPECT_FLOAT_EQ(scale.ValueToPixel(0.0, 200.0F), 50.0F);
    EXPECT_DOUBLE_EQ(scale.PixelToValue(50.0F, 200.0F), 0.0);
    EXPECT_FLOAT_EQ(scale.PixelToValue(0.0F, 0.0F), -10.0); // no length: the minimum
    scale.SetRange(7.0, 7.0);
    EXPECT_EQ(scale.ValueToPixel(7.0, 200.0F), 0.0F); // empty range: 0, never NaN
    EXPECT_EQ(scale.ValueToPixel(9.0, 200.0F), 0.0F);
    scale.SetRange(5.0, -5.0); // order not checked
    EXPECT_EQ(scale.GetMinimum(), 5.0);
    // Reversed bounds: (-5 - 5) / -10 * 100 = 100, so the mapping simply runs the other way.
    EXPECT_FLOAT_EQ(scale.ValueToPixel(-5.0, 100.0F), 100.0F);
}

TEST(Plot2DScaleTest, ChronogramCategoriesAreBandsAroundIntegers)
{
    CPlot2DChronogramScale scale;
    // -0.4 + 0.5 truncates to 0 and 2.6 + 0.5 to 3, giving four categories.
    scale.SetRange(-0.4, 2.6);
    EXPECT_EQ(scale.GetMinimum(), 0.0);
    EXPECT_EQ(scale.GetMaximum(), 3.0);
    EXPECT_FLOAT_EQ(scale.ValueToPixel(1.0, 400.0F), 400.0F * 1.5F / 4.0F);
    EXPECT_FLOAT_EQ(scale.ValueToPixel(1.3, 400.0F), 400.0F * 1.5F / 4.0F);
    // 4 * 160 / 400 = 1.6, truncated to category 1.
    EXPECT_EQ(scale.PixelToValue(160.0F, 400.0F), 1.0);
    EXPECT_EQ(scale.PixelToValue(5.0F, 0.0F), 0.0);
    EXPECT_EQ(Ticks(scale), (std::vector<double>{0, 1, 2, 3}));
    // Bound + 0.5 is truncated toward zero, not floored: -1.2 gives category 0, not -1.
    scale.SetRange(-1.2, 0.0);
    EXPECT_EQ(scale.GetMinimum(), 0.0);
}

TEST(Plot2DScaleTest, ChronogramNeverConvertsNaNOrOverflowsItsCategories)
{
    CPlot2DChronogramScale scale;
    scale.SetRange(std::nan(""), 1e300);
    EXPECT_EQ(scale.GetMinimum(), 0.0);
    EXPECT_EQ(scale.GetMaximum(), 2147483647.0);
    double next = 0.0;
    EXPECT_FALSE(scale.NextTick(2147483647.0, next));
    EXPECT_FALSE(scale.NextTick(1e300, next));
    scale.SetRange(0.0, 3.0);
    // NaN becomes category 0: (0 + 0.5) / 4 * 100 = 12.5.
    EXPECT_FLOAT_EQ(scale.ValueToPixel(std::nan(""), 100.0F), 12.5F); // category 0
    // 1 - 2 + 1 = 0 categories.
    scale.SetRange(2.0, 1.0); // no category: pixel 0 rather than a division by zero
    EXPECT_EQ(scale.ValueToPixel(1.0, 100.0F), 0.0F);
}

TEST(Plot2DScaleTest, TruncationSaturatesAndRefusesWhatDoesNotFit)
{
    EXPECT_EQ(TruncateToInt32(-2.7), -2);
    EXPECT_EQ(TruncateToInt32(1e20), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(TruncateToInt32(-1e20), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(TruncateToInt32(std::nan("")), 0);
    double truncated = 0.0;
    // -2147483648.9 lies inside the open bound -2147483649 and truncates to the int32 minimum.
    EXPECT_TRUE(TruncateInInt32(-2147483648.9, truncated));
    EXPECT_EQ(truncated, -2147483648.0);
    EXPECT_FALSE(TruncateInInt32(2147483648.0, truncated));
    EXPECT_FALSE(TruncateInInt32(std::numeric_limits<double>::infinity(), truncated));
}
