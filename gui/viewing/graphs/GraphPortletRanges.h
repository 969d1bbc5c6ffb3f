#pragma once

#include "gui/viewing/graphs/VisibleSpan.h"

#include <span>

namespace Outils_Plot2D {
class CPlot2DDataSource;
class CPlot2DScale;
} // namespace Outils_Plot2D

namespace Presentation_Velmar_Graphics {

using Application_Velmar::CDateTimeSpan;
using Application_Velmar::SVisibleSpan;

// The zoom and pan arithmetic of a graph's time range and of a measure graph's value range.
// Each operation leaves its range unchanged, and answers false, when the result would be
// empty or reversed (a factor of 0, a box without width or height, an axis without pixels)
// or would not be whole ticks within 64 bits, so nothing ever divides by zero later.

// About `t`: start := t - trunc((t - start) * factor), end := t + trunc((end - t) * factor);
// t keeps its place on the axis.
bool ZoomTimeRangeAt(SVisibleSpan& range, const CDateTimeSpan& t, double factor);
// From `from` to `to`.
bool ZoomTimeRangeTo(SVisibleSpan& range, const CDateTimeSpan& from, const CDateTimeSpan& to);
// Dragging by dx pixels over an axis `plottingWidth` pixels long: the range moves back by
// trunc(length * dx / width) ticks, so dragging right shows earlier times.
bool PanTimeRange(SVisibleSpan& range, int dx, float plottingWidth);

struct SValueRange {
    double minimum = 0.0;
    double maximum = 0.0;
};

// About the value v: minimum := v - (v - minimum) * factor, maximum := v + (maximum - v) * factor.
bool ZoomValueRangeAt(SValueRange& range, double v, double factor);
// To `factor` times the range about its centre.
bool ZoomValueRange(SValueRange& range, double factor);
// Moves the range by `factor` times its length.
bool ScrollValueRange(SValueRange& range, double factor);
// Dragging by dy pixels: each bound moves to the value dy pixels further along `scale`, which
// shows `range` over `height` pixels.
bool PanValueRange(SValueRange& range, const Outils_Plot2D::CPlot2DScale& scale, float height, int dy);

// The range of every value and, for sources with extrema, every minimum and maximum of the
// sources, skipping samples that cannot be read and values that are not finite. A single
// value v widens to v -/+ |v| / 10, or to -10 and 10 for 0. False without any value.
bool FitValueRange(std::span<const Outils_Plot2D::CPlot2DDataSource* const> sources, SValueRange& range);

} // namespace Presentation_Velmar_Graphics
