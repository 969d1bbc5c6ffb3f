#pragma once

#include "gui/viewing/plot/Plot2DGeometry.h"

#include <vector>

namespace Outils_Plot2D {

class CPlot2DDataSource;
class CPlot2DScale;

// One stroke of a chronogram, in drawing order: a line of the pen, or a full-height band
// (filled with the brush and outlined with the pen) where the states changed within samples.
struct CPlot2DChronogramStroke {
    enum E_kind { Line, Band };
    E_kind kind = Line;
    PointF from; // Line
    PointF to;   // Line
    RectF band;  // Band

    bool operator==(const CPlot2DChronogramStroke&) const = default;
};

// The step line of a chronogram over the plotting area `area`. A sample is mixed when the
// source has extrema and its maximum's y differs from its minimum's. Single-state samples
// draw steps (and, when a sample is at least a pixel wide, a level across it); a run of mixed
// samples becomes one band from the left edge of its first sample to the left edge of the
// next single-state sample, or to the right edge of the last sample. A sample that cannot be
// read keeps the coordinates read last. Empty without a source or either scale.
std::vector<CPlot2DChronogramStroke> BuildChronogramStrokes(const CPlot2DDataSource* source,
                                                            const CPlot2DScale* horizontal,
                                                            const CPlot2DScale* vertical, const RectF& area);

} // namespace Outils_Plot2D
