#include "gui/viewing/plot/widgets/Plot2DArea.h"

#include "gui/viewing/plot/widgets/Plot2DQt.h"

#include <QPainter>

namespace Outils_Plot2D {

IMPLEMENT_DYNAMIC_CLASS(CPlot2DArea, Persistance::CObject)

void CPlot2DArea::FillAndOutline(QPainter& painter) const
{
    // A rectangle without room draws nothing, rather than spill to the other side of its corner.
    if (!HasArea(m_rect))
        return;
    if (m_background)
        m_background->Fill(painter, m_rect);
    if (m_border) {
        painter.setPen(m_border->GetPen());
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(ToQRectF(m_rect));
    }
}

} // namespace Outils_Plot2D
