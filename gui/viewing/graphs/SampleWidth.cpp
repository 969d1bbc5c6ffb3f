/*
 * Turns the first graph's width and the visible span into the time one sample covers, clamped to
 * at least one tick and to what 64 bits hold.
 */
#include "gui/viewing/graphs/SampleWidth.h"

#include <cmath>
#include <cstdint>

namespace Application_Velmar {

using Outils_Temps::CDateTimeSpan;

CDateTimeSpan ComputeSampleWidth(const SSampleWidthInput& input)
{
    if (!input.hasGraph)
        return CDateTimeSpan(CDateTimeSpan::kTicksPerSecond);
    // A shown legend takes 152 pixels off, a hidden one 2: content 1052 with legend gives 900
    // pixels, and a 9000-tick span then gives 10 ticks.
    double pixels = (double(input.contentWidth) + (input.legendShown ? 0.0 : 150.0) - 152.0) / input.subSamplingRatio;
    if (!(pixels >= 1.0))
        pixels = 1.0; // also NaN
    const double span =
        static_cast<double>(input.visibleEnd.GetTicks()) - static_cast<double>(input.visibleStart.GetTicks());
    const double width = std::trunc(span / pixels);
    if (!(width >= 1.0))
        return CDateTimeSpan(1);
    if (width >= 9223372036854775807.0)
        return CDateTimeSpan(INT64_MAX);
    return CDateTimeSpan(static_cast<std::int64_t>(width));
}

} // namespace Application_Velmar
