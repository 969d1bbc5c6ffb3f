/*
 * Checks ComputeSampleWidth, which divides the visible time span by the plot's usable pixel
 * columns and scales the result by the sub-sampling ratio. With 1152 pixels and the legend shown,
 * 1000 columns remain, so 100 s gives 0.1 s. A hidden legend leaves 1000 columns out of 1002.
 * Without a graph the width is one second, and degenerate inputs are held to one column and one
 * tick.
 */
#include "gui/viewing/graphs/SampleWidth.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Application_Velmar;
using Outils_Temps::CDateTimeSpan;

TEST(SampleWidthTest, OneSamplePerPixelColumnOfThePlot)
{
    // Ticks per second come from the time class, so the cases follow its resolution.
    constexpr std::int64_t kSecond = CDateTimeSpan::kTicksPerSecond;
    struct Case {
        const char* name;
        SSampleWidthInput input;
        std::int64_t ticks;
    } cases[] = {
        {"no graph", {false, 1152, true, 1.0, CDateTimeSpan(0), CDateTimeSpan(100 * kSecond)}, kSecond},
        {"legend shown", {true, 1152, true, 1.0, CDateTimeSpan(0), CDateTimeSpan(100 * kSecond)}, kSecond / 10},
        {"legend hidden", {true, 1002, false, 1.0, CDateTimeSpan(0), CDateTimeSpan(100 * kSecond)}, kSecond / 10},
        {"sub-sampling ratio", {true, 1152, true, 2.0, CDateTimeSpan(0), CDateTimeSpan(100 * kSecond)}, kSecond / 5},
        {"truncated to ticks", {true, 155, true, 1.0, CDateTimeSpan(0), CDateTimeSpan(10)}, 3},
        // Held at one pixel and one tick whatever the inputs.
        {"plot narrower than the legend", {true, 100, true, 1.0, CDateTimeSpan(5), CDateTimeSpan(50)}, 45},
        {"span shorter than the pixels", {true, 1152, true, 1.0, CDateTimeSpan(0), CDateTimeSpan(500)}, 1},
        {"empty span", {true, 1152, true, 1.0, CDateTimeSpan(7), CDateTimeSpan(7)}, 1},
        {"reversed span", {true, 1152, true, 1.0, CDateTimeSpan(70), CDateTimeSpan(7)}, 1},
        {"ratio 0", {true, 1152, true, 0.0, CDateTimeSpan(0), CDateTimeSpan(100 * kSecond)}, 1},
        {"ratio NaN", {true, 1152, true, std::nan(""), CDateTimeSpan(0), CDateTimeSpan(100)}, 100},
        {"widest span",
         {true, 153, true, 1.0, CDateTimeSpan(INT64_MIN), CDateTimeSpan(INT64_MAX)},
         INT64_MAX},
    };
    // Case "truncated to ticks": 155 pixels leave 3 columns, and 10 ticks / 3 truncates to 3.
    for (const Case& c : cases)
        EXPECT_EQ(ComputeSampleWidth(c.input).GetTicks(), c.ticks) << c.name;
}
