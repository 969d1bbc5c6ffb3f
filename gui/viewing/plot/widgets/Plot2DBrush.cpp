/*
 * Fills plot rectangles with a single colour or with a two-colour linear gradient whose direction
 * comes from the brush's mode.
 */
#include "gui/viewing/plot/widgets/Plot2DBrush.h"

#include "gui/viewing/plot/widgets/Plot2DQt.h"

#include <QLinearGradient>
#include <QPainter>

namespace Outils_Plot2D {

IMPLEMENT_DYNAMIC_CLASS(CPlot2DBrush, Persistance::CObject)
IMPLEMENT_DYNAMIC_CLASS(CPlot2DSolidBrush, CPlot2DBrush)
IMPLEMENT_DYNAMIC_CLASS(CPlot2DLinearGradientBrush, CPlot2DBrush)

void CPlot2DSolidBrush::Fill(QPainter& painter, const RectF& rect) const
{
    painter.fillRect(ToQRectF(rect), ToQColor(m_color));
}

void CPlot2DLinearGradientBrush::Fill(QPainter& painter, const RectF& rect) const
{
    const QRectF r = ToQRectF(rect);
    // The gradient line runs from the top-left to the top-right corner unless the mode moves it:
    // to the bottom-left for vertical, to the bottom-right for forward diagonal, or from top-right
    // to bottom-left for backward diagonal.
    QPointF from = r.topLeft();
    QPointF to = r.topRight();
    switch (m_mode) {
    case E_linearGradientMode::Horizontal:
        break;
    case E_linearGradientMode::Vertical:
        to = r.bottomLeft();
        break;
    case E_linearGradientMode::ForwardDiagonal:
        to = r.bottomRight();
        break;
    case E_linearGradientMode::BackwardDiagonal:
        from = r.topRight();
        to = r.bottomLeft();
        break;
    }
    QLinearGradient gradient(from, to);
    gradient.setColorAt(0.0, ToQColor(m_first));
    gradient.setColorAt(1.0, ToQColor(m_second));
    gradient.setSpread(QGradient::RepeatSpread);
    painter.fillRect(r, gradient);
}

} // namespace Outils_Plot2D
