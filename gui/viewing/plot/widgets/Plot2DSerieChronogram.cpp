/*
 * Paints a chronogram series as the step lines and filled bands that BuildChronogramStrokes builds
 * from the series' data source, both axis scales and the plotting area, clipped to that area.
 */
#include "gui/viewing/plot/widgets/Plot2DSerieChronogram.h"

#include "gui/viewing/plot/Plot2DChronogramGeometry.h"
#include "gui/viewing/plot/widgets/Plot2D.h"
#include "gui/viewing/plot/widgets/Plot2DQt.h"

#include <QPainter>

namespace Outils_Plot2D {

IMPLEMENT_DYNAMIC_CLASS(CPlot2DSerieChronogram, CPlot2DSerie)

CPlot2DSerieChronogram::CPlot2DSerieChronogram(const CPlot2D& plot, std::string title)
    : CPlot2DSerie(plot, std::move(title)), m_pen(QBrush(Qt::black), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin),
      m_brushColor(Qt::black)
{
}

void CPlot2DSerieChronogram::SetColor(Presentation::Argb color)
{
    // The base colour, the pen and the band fill change together, so the legend swatch matches the
    // drawing.
    CPlot2DSerie::SetColor(color);
    m_pen.setColor(ToQColor(color));
    m_brushColor = ToQColor(color);
}

void CPlot2DSerieChronogram::Draw(QPainter& painter)
{
    const RectF area = m_plot.GetPlottingArea().GetRect();
    if (!HasArea(area))
        return;
    // Saving first lets restore undo the clip, pen and brush for the caller.
    painter.save();
    painter.setClipRect(ToQRectF(area), Qt::IntersectClip);
    painter.setPen(m_pen);
    // With no brush set, the drawRect below only outlines each band in the pen, after fillRect has
    // filled it.
    painter.setBrush(Qt::NoBrush);
    for (const CPlot2DChronogramStroke& stroke : BuildChronogramStrokes(
             GetDataSource(), m_plot.GetHorizontalAxis().GetScale(), m_plot.GetVerticalAxis().GetScale(), area)) {
        // Line strokes use their from and to points; any other stroke is a band, drawn only when
        // both its top-left and bottom-right corners are finite.
        if (stroke.kind == CPlot2DChronogramStroke::Line) {
            // A step without length adds nothing (and would be drawn as a stray dot off the level).
            if (IsFinite(stroke.from) && IsFinite(stroke.to) && !(stroke.from == stroke.to))
                painter.drawLine(ToQPointF(stroke.from), ToQPointF(stroke.to));
        } else if (IsFinite({stroke.band.x, stroke.band.y}) &&
                   IsFinite({stroke.band.x + stroke.band.width, stroke.band.y + stroke.band.height})) {
            const QRectF band = ToQRectF(stroke.band);
            painter.fillRect(band, m_brushColor);
            painter.drawRect(band);
        }
    }
    painter.restore();
}

} // namespace Outils_Plot2D
