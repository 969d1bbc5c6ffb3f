#pragma once

#include "gui/viewing/plot/Plot2DGeometry.h"

#include <span>
#include <vector>

namespace Outils_Plot2D {

class CPlot2DDataSource;
class CPlot2DScale;

// What a curve series draws: one point per sample and, when the source has extrema, the
// envelope polygon of four points per sample, running along the minima from the first sample
// to the last (two corners per sample, half a sample width either side) and back along the
// maxima. The line is drawn first and the translucent envelope over it.
struct CPlot2DCurveGeometry {
    std::vector<PointF> points;
    std::vector<PointF> envelope; // empty without extrema
};

// Fills `geometry` for the plotting area `area` (X, Y, W, H): a sample (x, y) is at
// (X + xs(x), Y + H - ys(y)), xs and ys being the scales' ValueToPixel over W and H. A sample
// that cannot be read keeps the coordinates read last (zero before the first). The buffers
// are reused when the sample count has not changed. False, and nothing to draw, without a
// source or either scale.
bool BuildCurveGeometry(const CPlot2DDataSource* source, const CPlot2DScale* horizontal, const CPlot2DScale* vertical,
                        const RectF& area, CPlot2DCurveGeometry& geometry);

// The cardinal spline through `points` as cubic Bézier segments: the first point, then for
// each segment its two control points and its end point (3n - 2 points; empty below two
// points). The tangent at a point is `tension` times the chord between its neighbours (at an
// end, between the point and its neighbour); 0.5 is the usual smooth curve.
std::vector<PointF> CardinalSplineBeziers(std::span<const PointF> points, float tension = 0.5F);

} // namespace Outils_Plot2D
