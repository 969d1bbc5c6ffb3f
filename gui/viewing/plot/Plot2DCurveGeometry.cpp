/*
 * Builds the pixel geometry of a curve from a data source and two scales, and turns a polyline
 * into cubic Bézier control points. BuildCurveGeometry fills the caller's geometry with one point
 * per sample and, when the source has extrema, an envelope polygon around the minima and maxima; a
 * reused geometry is resized to the new count. CardinalSplineBeziers works on any span of points,
 * such as those curve points.
 */
#include "gui/viewing/plot/Plot2DCurveGeometry.h"

#include "gui/viewing/plot/Plot2DDataSource.h"
#include "gui/viewing/plot/Plot2DScale.h"

#include <cstddef>

namespace Outils_Plot2D {

namespace {

// Keeps the coordinates read last when the sample cannot be read.
template <class Getter>
void ReadSample(Getter getter, std::uint32_t index, double& x, double& y)
{
    double readX = x;
    double readY = y;
    if (getter(index, readX, readY)) {
        x = readX;
        y = readY;
    }
}

} // namespace

bool BuildCurveGeometry(const CPlot2DDataSource* source, const CPlot2DScale* horizontal, const CPlot2DScale* vertical,
                        const RectF& area, CPlot2DCurveGeometry& geometry)
{
    if (source == nullptr || horizontal == nullptr || vertical == nullptr) {
        geometry.points.clear();
        geometry.envelope.clear();
        return false;
    }
    // Half a sample in pixels, used to widen each extremum into a short horizontal segment.
    const float halfWidth = horizontal->ValueToPixel(source->GetSampleWidth() / 2.0, area.width);
    const std::uint32_t count = source->GetCount();
    const bool extrema = source->HasExtremum();
    geometry.points.resize(count);
    geometry.envelope.resize(extrema ? std::size_t{4} * count : 0);

    const auto toPixel = [&](double x, double y) {
        return PointF{area.x + horizontal->ValueToPixel(x, area.width),
                      area.y + area.height - vertical->ValueToPixel(y, area.height)};
    };
    double x = 0.0, y = 0.0, minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    // Minima fill the envelope from the front and maxima from the back, so in order it runs along
    // the minima left to right and back along the maxima. With 2 samples last is 7: the low points
    // take 0 to 3, sample 1's highs take 4 and 5, and sample 0's take 6 and 7. With no samples the
    // loop never uses last.
    const std::size_t last = std::size_t{4} * count - 1;
    for (std::uint32_t i = 0; i < count; ++i) {
        ReadSample([source](std::uint32_t n, double& a, double& b) { return source->GetValue(n, a, b); }, i, x, y);
        geometry.points[i] = toPixel(x, y);
        if (!extrema)
            continue;
        ReadSample([source](std::uint32_t n, double& a, double& b) { return source->GetMinimum(n, a, b); }, i, minX,
                   minY);
        ReadSample([source](std::uint32_t n, double& a, double& b) { return source->GetMaximum(n, a, b); }, i, maxX,
                   maxY);
        const PointF low = toPixel(minX, minY);
        const PointF high = toPixel(maxX, maxY);
        const std::size_t k = std::size_t{2} * i;
        geometry.envelope[k] = {low.x - halfWidth, low.y};
        geometry.envelope[k + 1] = {low.x + halfWidth, low.y};
        geometry.envelope[last - k] = {high.x - halfWidth, high.y};
        geometry.envelope[last - k - 1] = {high.x + halfWidth, high.y};
    }
    return true;
}

std::vector<PointF> CardinalSplineBeziers(std::span<const PointF> points, float tension)
{
    std::vector<PointF> beziers;
    const std::size_t count = points.size();
    if (count < 2)
        return beziers;
    // The first point, then two control points and an end point per segment: 1 + 3 (count - 1).
    beziers.reserve(3 * count - 2);
    // A control point lies a third of the tangent away from its end point.
    const float k = tension / 3.0F;
    // The tangent is the difference of the two neighbours, with an end point standing in for its
    // missing neighbour.
    const auto tangent = [&](std::size_t i) {
        const PointF& before = points[i == 0 ? 0 : i - 1];
        const PointF& after = points[i + 1 == count ? i : i + 1];
        return PointF{after.x - before.x, after.y - before.y};
    };
    beziers.push_back(points[0]);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const PointF from = tangent(i);
        const PointF to = tangent(i + 1);
        // With tension 1 and points (0,0), (3,0), (6,3), the tangents are (3,0) and (6,3), giving
        // the controls (1,0) and (1,-1).
        beziers.push_back({points[i].x + k * from.x, points[i].y + k * from.y});
        beziers.push_back({points[i + 1].x - k * to.x, points[i + 1].y - k * to.y});
        beziers.push_back(points[i + 1]);
    }
    return beziers;
}

} // namespace Outils_Plot2D
