#pragma once

#include "common/archive/Object.h"
#include "gui/viewing/plot/Plot2DGeometry.h"
#include "gui/viewing/plot/widgets/Plot2DPen.h"

#include <memory>

class QPainter;

namespace Outils_Plot2D {

class CPlot2DAxis;

// Lines across the plotting area at the ticks of one axis: vertical lines for the horizontal
// axis, horizontal lines for the vertical one. Drawn only with a scale and a pen.
class CPlot2DGrid : public Persistance::CObject {
    DECLARE_DYNAMIC_CLASS(CPlot2DGrid)
public:
    explicit CPlot2DGrid(const CPlot2DAxis& axis) : m_axis(axis) {}

    // Replaces, and deletes, the pen set before; null removes it.
    void SetPen(std::unique_ptr<CPlot2DPen> pen) { m_pen = std::move(pen); }
    const CPlot2DPen* GetPen() const { return m_pen.get(); }

    // `area` is the plotting area.
    void Draw(QPainter& painter, const RectF& area) const;

private:
    const CPlot2DAxis& m_axis;
    std::unique_ptr<CPlot2DPen> m_pen;
};

} // namespace Outils_Plot2D
