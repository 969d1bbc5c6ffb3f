/*
 * Zoom, pan and fit arithmetic for a graph's time range in ticks and a measure graph's value
 * range. Every operation computes its new bounds in locals. It commits them only through
 * SetTimeRange or SetValueRange, so a refused result leaves the range as it was.
 */
#include "gui/viewing/graphs/GraphPortletRanges.h"

#include "gui/viewing/plot/Plot2DDataSource.h"
#include "gui/viewing/plot/Plot2DScale.h"

#include <algorithm>
#include <cmath>

namespace Presentation_Velmar_Graphics {

using Application_Velmar::ToTicks;

namespace {

// Strict order: equal bounds are refused as well as reversed ones, so a length used later as a
// divisor is never zero.
bool SetTimeRange(SVisibleSpan& range, std::int64_t start, std::int64_t end)
{
    if (!(start < end))
        return false;
    range.start = CDateTimeSpan(start);
    range.end = CDateTimeSpan(end);
    return true;
}

bool SetValueRange(SValueRange& range, double minimum, double maximum)
{
    // Written negated so that NaN bounds fail too.
    if (!(std::isfinite(minimum) && std::isfinite(maximum) && minimum < maximum))
        return false;
    range = {minimum, maximum};
    return true;
}

} // namespace

bool ZoomTimeRangeAt(SVisibleSpan& range, const CDateTimeSpan& t, double factor)
{
    if (!range.start.IsValid() || !range.end.IsValid())
        return false;
    const double at = static_cast<double>(t.GetTicks());
    std::int64_t before = 0;
    std::int64_t after = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
    // Example: range 0 to 1000, t 400, factor 0.5: before 200, after 300, new range 200 to 700.
    // Factor 0 gives an empty range, which is refused.
    if (!ToTicks((at - static_cast<double>(range.start.GetTicks())) * factor, before) ||
        !ToTicks((static_cast<double>(range.end.GetTicks()) - at) * factor, after) ||
        __builtin_sub_overflow(t.GetTicks(), before, &start) || __builtin_add_overflow(t.GetTicks(), after, &end))
        return false;
    return SetTimeRange(range, start, end);
}

bool ZoomTimeRangeTo(SVisibleSpan& range, const CDateTimeSpan& from, const CDateTimeSpan& to)
{
    // Swapped bounds are refused, not reordered.
    return from.IsValid() && to.IsValid() && SetTimeRange(range, from.GetTicks(), to.GetTicks());
}

bool PanTimeRange(SVisibleSpan& range, int dx, float plottingWidth)
{
    std::int64_t length = 0;
    std::int64_t shift = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
    // Example: length 1000 ticks, dx 60, width 600: shift 100, so 0 to 1000 becomes -100 to 900.
    if (!(plottingWidth > 0.0F) || !Application_Velmar::SpanLength(range, length) ||
        !ToTicks(static_cast<double>(length) * dx / plottingWidth, shift) ||
        __builtin_sub_overflow(range.start.GetTicks(), shift, &start) ||
        __builtin_sub_overflow(range.end.GetTicks(), shift, &end))
        return false;
    return SetTimeRange(range, start, end);
}

bool ZoomValueRangeAt(SValueRange& range, double v, double factor)
{
    // Example: 0 to 10 about 2 with factor 2 gives -2 to 18.
    return SetValueRange(range, v - (v - range.minimum) * factor, v + (range.maximum - v) * factor);
}

bool ZoomValueRange(SValueRange& range, double factor)
{
    // Example: 0 to 10 with factor 0.5: centre 5, half 2.5, result 2.5 to 7.5. A negative factor
    // reverses the bounds and is refused.
    const double centre = (range.minimum + range.maximum) / 2.0;
    const double half = (range.maximum - range.minimum) * factor / 2.0;
    return SetValueRange(range, centre - half, centre + half);
}

bool ScrollValueRange(SValueRange& range, double factor)
{
    // A negative factor moves the range down: 0 to 10 with -0.1 becomes -1 to 9.
    const double shift = (range.maximum - range.minimum) * factor;
    return SetValueRange(range, range.minimum + shift, range.maximum + shift);
}

bool PanValueRange(SValueRange& range, const Outils_Plot2D::CPlot2DScale& scale, float height, int dy)
{
    if (!(height > 0.0F))
        return false;
    const float moved = static_cast<float>(dy);
    // Each bound goes to pixels and back through the same scale, so the move follows the scale's
    // mapping rather than a fixed value step.
    return SetValueRange(range, scale.PixelToValue(scale.ValueToPixel(range.minimum, height) + moved, height),
                         scale.PixelToValue(scale.ValueToPixel(range.maximum, height) + moved, height));
}

bool FitValueRange(std::span<const Outils_Plot2D::CPlot2DDataSource* const> sources, SValueRange& range)
{
    bool found = false;
    double smallest = 0.0;
    double largest = 0.0;
    // Reads one sample through `getter` and widens the range by its value.
    const auto take = [&](auto getter, std::uint32_t index) {
        double x = 0.0, y = 0.0;
        if (!getter(index, x, y) || !std::isfinite(y))
            return;
        // The first readable finite value seeds both bounds; later values only widen them.
        smallest = found ? std::min(smallest, y) : y;
        largest = found ? std::max(largest, y) : y;
        found = true;
    };
    for (const Outils_Plot2D::CPlot2DDataSource* source : sources) {
        if (source == nullptr)
            continue;
        const bool extrema = source->HasExtremum();
        const std::uint32_t count = source->GetCount();
        for (std::uint32_t i = 0; i < count; ++i) {
            take([source](std::uint32_t n, double& x, double& y) { return source->GetValue(n, x, y); }, i);
            if (!extrema)
                continue;
            take([source](std::uint32_t n, double& x, double& y) { return source->GetMinimum(n, x, y); }, i);
            take([source](std::uint32_t n, double& x, double& y) { return source->GetMaximum(n, x, y); }, i);
        }
    }
    if (!found)
        return false;
    if (smallest == largest) {
        // Examples: 5 gives 4.5 to 5.5, -20 gives -22 to -18 and 0 gives -10 to 10. Without this
        // widening, the equal bounds would be refused.
        const double widening = smallest == 0.0 ? 10.0 : std::abs(smallest) / 10.0;
        smallest -= widening;
        largest += widening;
    }
    return SetValueRange(range, smallest, largest);
}

} // namespace Presentation_Velmar_Graphics
