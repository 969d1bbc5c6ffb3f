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

} // namespace Outils_Plot2D
