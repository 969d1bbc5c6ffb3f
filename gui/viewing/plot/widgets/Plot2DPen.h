#pragma once

#include "common/archive/Object.h"
#include "gui/core/Colors.h"

#include <QPen>

namespace Outils_Plot2D {

// A pen handed to the plot, which owns it.
class CPlot2DPen : public Persistance::CObject {
    DECLARE_DYNAMIC_CLASS(CPlot2DPen)
public:
    // Solid, of the given colour and width.
    CPlot2DPen(Presentation::Argb color, float width);
    explicit CPlot2DPen(const QPen& pen) : m_pen(pen) {}

    const QPen& GetPen() const { return m_pen; }
    QPen& GetPen() { return m_pen; }

private:
    QPen m_pen;
};

} // namespace Outils_Plot2D
