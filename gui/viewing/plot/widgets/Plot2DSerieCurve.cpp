/*
 * Paints a curve series. BuildCurveGeometry turns the data source into pixel points and an
 * optional envelope polygon, which the series keeps between draws. Each unbroken run of finite
 * points is then drawn as a polyline or a cardinal spline, and the envelope is filled over it.
 * SetColor keeps the line pen and the envelope colour in step with the series colour.
 */
#include "gui/viewing/plot/widgets/Plot2DSerieCurve.h"

#include "gui/viewing/plot/Plot2DDrawingSettings.h"
#include "gui/viewing/plot/Plot2DPalette.h"
#include "gui/viewing/plot/widgets/Plot2D.h"
#include "gui/viewing/plot/widgets/Plot2DQt.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <span>

namespace Outils_Plot2D {

IMPLEMENT_DYNAMIC_CLASS(CPlot2DSerieCurve, CPlot2DSerie)

namespace {

// Draws the points from `first` to `last` (excluded), two at least, all finite.
void DrawRun(QPainter& painter, const std::vector<PointF>& points, std::size_t first, std::size_t last, bool smooth)
{
    // A run of one point draws nothing, so a sample isolated between breaks does not show.
    if (last - first < 2)
        return;
    if (smooth) {
        const std::vector<PointF> beziers =
            CardinalSplineBeziers(std::span<const PointF>(points.data() + first, last - first));
        // beziers[0] is the start point, and each following triple gives one cubic segment's two
        // control points and its end point; a trailing remainder shorter than three is not drawn.
        QPainterPath path(ToQPointF(beziers[0]));
        for (std::size_t i = 1; i + 2 < beziers.size(); i += 3)
            path.cubicTo(ToQPointF(beziers[i]), ToQPointF(beziers[i + 1]), ToQPointF(beziers[i + 2]));
        painter.drawPath(path);
        return;
    }
    QPolygonF polyline;
    polyline.reserve(static_cast<qsizetype>(last - first));
    for (std::size_t i = first; i < last; ++i)
        polyline.append(ToQPointF(points[i]));
    painter.drawPolyline(polyline);
}

} // namespace

CPlot2DSerieCurve::CPlot2DSerieCurve(const CPlot2D& plot, std::string title)
    : CPlot2DSerie(plot, std::move(title)), m_linePen(QBrush(Qt::black), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)
{
    // Goes through SetColor so both the pen and the envelope colour take the palette colour
    // instead of staying black.
    CPlot2DSerieCurve::SetColor(NextCurveSerieColor());
}

void CPlot2DSerieCurve::SetColor(Presentation::Argb color)
{
    CPlot2DSerie::SetColor(color);
    m_linePen.setColor(ToQColor(color));
    m_envelopeColor = ToQColor(EnvelopeColor(color));
}

void CPlot2DSerieCurve::Draw(QPainter& painter)
{
    const RectF area = m_plot.GetPlottingArea().GetRect();
    if (!HasArea(area))
        return;
    painter.save();
    painter.setClipRect(ToQRectF(area), Qt::IntersectClip);
    if (BuildCurveGeometry(GetDataSource(), m_plot.GetHorizontalAxis().GetScale(),
                           m_plot.GetVerticalAxis().GetScale(), area, m_geometry)) {
        painter.setPen(m_linePen);
        painter.setBrush(Qt::NoBrush);
        const std::vector<PointF>& points = m_geometry.points;
        const bool smooth = GetSmoothCurves();
        std::size_t first = 0;
        // Looping one past the end flushes the last run, and each non-finite point ends a run and
        // is skipped: finite, finite, NaN, finite, finite, finite draws runs [0, 2) and [3, 6).
        for (std::size_t i = 0; i <= points.size(); ++i) {
            if (i == points.size() || !IsFinite(points[i])) {
                DrawRun(painter, points, first, i, smooth);
                first = i + 1;
            }
        }
        // The envelope goes over the line, which shows through it.
        if (!m_geometry.envelope.empty()) {
            QPolygonF polygon;
            polygon.reserve(static_cast<qsizetype>(m_geometry.envelope.size()));
            // Non-finite corners are dropped from the polygon rather than breaking it.
            for (const PointF& corner : m_geometry.envelope)
                if (IsFinite(corner))
                    polygon.append(ToQPointF(corner));
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_envelopeColor);
            painter.drawPolygon(polygon, Qt::OddEvenFill);
        }
    }
    painter.restore();
}

} // namespace Outils_Plot2D
