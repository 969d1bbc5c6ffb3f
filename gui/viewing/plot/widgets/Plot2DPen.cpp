/*
 * Wraps a QPen; the colour-and-width constructor makes a solid pen with square caps and miter
 * joins.
 */
#include "gui/viewing/plot/widgets/Plot2DPen.h"

#include "gui/viewing/plot/widgets/Plot2DQt.h"

namespace Outils_Plot2D {

IMPLEMENT_DYNAMIC_CLASS(CPlot2DPen, Persistance::CObject)

CPlot2DPen::CPlot2DPen(Presentation::Argb color, float width)
    : m_pen(QBrush(ToQColor(color)), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)
{
}

} // namespace Outils_Plot2D
