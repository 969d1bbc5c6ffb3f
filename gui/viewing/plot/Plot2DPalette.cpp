/*
 * Hands the palette colours to curve series in turn through one process-wide counter.
 */
#include "gui/viewing/plot/Plot2DPalette.h"

namespace Outils_Plot2D {

namespace {
std::size_t g_nextCurveSerieColor = 0;
}

Argb NextCurveSerieColor()
{
    const Argb color = kCurveSeriePalette[g_nextCurveSerieColor];
    // Going from index 10 back to 0 keeps the counter a valid index into the 11 colours.
    g_nextCurveSerieColor = (g_nextCurveSerieColor + 1) % kCurveSeriePalette.size();
    return color;
}

} // namespace Outils_Plot2D
