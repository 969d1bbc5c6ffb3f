/*
 * Draws one grid line per scale tick across the plotting area, reading the owning axis's scale and
 * orientation on every draw.
 */
#include "gui/viewing/plot/widgets/Plot2DGrid.h"

#include "gui/viewing/plot/Plot2DScale.h"
#include "gui/viewing/plot/widgets/Plot2DAxis.h"

#include <QPainter>

namespace Outils_Plot2D {

IMPLEMENT_DYNAMIC_CLASS(CPlot2DGrid, Persistance::CObject)

void CPlot2DGrid::Draw(QPainter& painter, const RectF& area) const
{
    const CPlot2DScale* scale = m_axis.GetScale();
    if (scale == nullptr || !m_pen)
        return;
    painter.setPen(m_pen->GetPen());
    const bool horizontal = m_axis.GetOrientation() == CPlot2DAxis::Horizontal;
    ForEachTick(*scale, [&](double tick) {
        if (horizontal) {
            const float x = area.x + scale->ValueToPixel(tick, area.width);
            painter.drawLine(QPointF(x, area.y), QPointF(x, area.y + area.height));
        } else {
            // Pixels count up from the bottom, so they are subtracted from the bottom edge: with
            // area y 10 and height 200, pixel 50 gives y 160.
            const float y = area.y + area.height - scale->ValueToPixel(tick, area.height);
            painter.drawLine(QPointF(area.x + area.width, y), QPointF(area.x, y));
        }
    });
}

} // namespace Outils_Plot2D
