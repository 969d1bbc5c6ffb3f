/*
 * Turns a data source's samples into chronogram strokes in plotting-area pixels through the
 * horizontal and vertical scales. It walks the samples once, keeping the pixel point the next step
 * or band starts from and whether the previous sample was mixed, so each line or band is emitted
 * when a later sample closes it.
 */
#include "gui/viewing/plot/Plot2DChronogramGeometry.h"

#include "gui/viewing/plot/Plot2DDataSource.h"
#include "gui/viewing/plot/Plot2DScale.h"

namespace Outils_Plot2D {

std::vector<CPlot2DChronogramStroke> BuildChronogramStrokes(const CPlot2DDataSource* source,
                                                            const CPlot2DScale* horizontal,
                                                            const CPlot2DScale* vertical, const RectF& area)
{
    std::vector<CPlot2DChronogramStroke> strokes;
    if (source == nullptr || horizontal == nullptr || vertical == nullptr)
        return strokes;
    // Both maps add the area's origin; ys flips y so that larger values sit higher on screen.
    const auto xs = [&](double x) { return area.x + horizontal->ValueToPixel(x, area.width); };
    const auto ys = [&](double y) { return area.y + area.height - vertical->ValueToPixel(y, area.height); };
    const auto line = [&](PointF from, PointF to) {
        strokes.push_back({CPlot2DChronogramStroke::Line, from, to, {}});
    };
    // Bands span the vertical scale's whole range.
    const float top = ys(vertical->GetMaximum());
    const float bottom = ys(vertical->GetMinimum());
    const auto band = [&](float left, float right) {
        strokes.push_back({CPlot2DChronogramStroke::Band, {}, {}, RectF{left, top, right - left, bottom - top}});
    };

    const double sampleWidth = source->GetSampleWidth();
    // Wide when half a sample maps to at least half a pixel; a 3-pixel sample gives 1.5 and gets a
    // level across its width, while a narrower one is drawn at its centre only.
    const bool wide = horizontal->ValueToPixel(sampleWidth / 2.0, area.width) >= 0.5F;
    const bool extrema = source->HasExtremum();
    const std::uint32_t count = source->GetCount();
    PointF previous;
    bool previousMixed = false;
    float right = 0.0F;
    double x = 0.0, y = 0.0, minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    for (std::uint32_t i = 0; i < count; ++i) {
        double a = x, b = y;
        if (source->GetValue(i, a, b)) {
            x = a;
            y = b;
        }
        bool mixed = false;
        if (extrema) {
            a = minX, b = minY;
            if (source->GetMinimum(i, a, b))
                minX = a, minY = b;
            a = maxX, b = maxY;
            if (source->GetMaximum(i, a, b))
                maxX = a, maxY = b;
            mixed = maxY != minY;
        }
        float left = xs(x);
        right = left;
        if (wide) {
            left = xs(x - sampleWidth / 2.0);
            right = xs(x + sampleWidth / 2.0);
        }
        const float level = ys(y);
        // From a single-state sample the level runs to this sample's left edge, then a vertical
        // step joins the new level if it differs; a band is closed here when a mixed run ends.
        if (i > 0) {
            if (previousMixed && !mixed)
                band(previous.x, left);
            if (!previousMixed) {
                line(previous, {left, previous.y});
                if (level != previous.y)
                    line({left, previous.y}, {left, level});
            }
        }
        // A mixed run keeps the point of its first sample, which is where its band starts.
        if (mixed) {
            if (!previousMixed)
                previous = {left, level};
        } else {
            if (wide)
                line({left, level}, {right, level});
            previous = {right, level};
        }
        previousMixed = mixed;
    }
    // A run still open after the last sample ends at that sample's right edge; with no samples
    // previousMixed stays false and nothing is added.
    if (previousMixed)
        band(previous.x, right);
    return strokes;
}

} // namespace Outils_Plot2D
