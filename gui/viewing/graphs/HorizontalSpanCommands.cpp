/*
 * Horizontal zoom, unzoom, scroll and view-all on a visible time span. Zoom and unzoom share
 * Rescale, which recentres the span; the one-second floor applies only to zooming.
 */
#include "gui/viewing/graphs/HorizontalSpanCommands.h"

#include <cmath>

namespace Application_Velmar {

namespace {

bool Rescale(SVisibleSpan& span, double factor, bool zoom)
{
    std::int64_t length = 0;
    // Same test as CanZoomHorizontal, so a zoom the command would not offer leaves the span
    // unchanged.
    if (!SpanLength(span, length) || (zoom && length <= kOneSecondTicks))
        return false;
    std::int64_t centre = 0;
    std::int64_t width = 0;
    // Adding 0.5 before the conversion to ticks rounds a non-negative centre half up.
    if (!ToTicks((static_cast<double>(span.start.GetTicks()) + static_cast<double>(span.end.GetTicks())) * 0.5 + 0.5,
                 centre) ||
        !ToTicks(factor * static_cast<double>(length), width))
        return false;
    // Example: a 10 s span zoomed by 0.05 would be 0.5 s wide, so it is held at one second.
    if (zoom && width < kOneSecondTicks)
        width = kOneSecondTicks;
    std::int64_t start = 0;
    std::int64_t end = 0;
    // Half the width goes on each side, so an odd width loses one tick.
    if (__builtin_sub_overflow(centre, width / 2, &start) || __builtin_add_overflow(centre, width / 2, &end))
        return false;
    span.start = CDateTimeSpan(start);
    span.end = CDateTimeSpan(end);
    return true;
}

} // namespace

bool CanZoomHorizontal(const SVisibleSpan& span)
{
    std::int64_t length = 0;
    return SpanLength(span, length) && length > kOneSecondTicks;
}

bool ZoomHorizontal(SVisibleSpan& span, double factor) { return Rescale(span, factor, true); }

bool UnzoomHorizontal(SVisibleSpan& span, double factor) { return Rescale(span, factor, false); }

bool ScrollHorizontal(SVisibleSpan& span, double factor, bool later)
{
    std::int64_t length = 0;
    if (!SpanLength(span, length))
        return false;
    // Example: a 4 s span with factor 0.25 moves 1 s later, or 1 s earlier.
    const double shift = (later ? factor : -factor) * static_cast<double>(length);
    std::int64_t start = 0;
    std::int64_t end = 0;
    if (!ToTicks(static_cast<double>(span.start.GetTicks()) + shift, start) ||
        !ToTicks(static_cast<double>(span.end.GetTicks()) + shift, end))
        return false;
    span.start = CDateTimeSpan(start);
    span.end = CDateTimeSpan(end);
    return true;
}

bool ViewAllHorizontal(SVisibleSpan& span, const CDateTimeSpan& begin, const CDateTimeSpan& end)
{
    const SVisibleSpan period{begin, end};
    std::int64_t length = 0;
    if (!SpanLength(period, length) || length < kOneSecondTicks)
        return false;
    span = period;
    return true;
}

} // namespace Application_Velmar
