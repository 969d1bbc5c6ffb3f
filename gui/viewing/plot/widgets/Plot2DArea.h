#pragma once

#include "common/archive/Object.h"
#include "gui/viewing/plot/Plot2DGeometry.h"
#include "gui/viewing/plot/widgets/Plot2DBrush.h"
#include "gui/viewing/plot/widgets/Plot2DPen.h"

#include <memory>

class QPainter;

namespace Outils_Plot2D {

// A rectangle of the plot with an optional background and border, both owned.
class CPlot2DArea : public Persistance::CObject {
    DECLARE_DYNAMIC_CLASS(CPlot2DArea)
public:
    explicit CPlot2DArea(const RectF& rect) : m_rect(rect) {}

    const RectF& GetRect() const { return m_rect; }
    void SetRect(const RectF& rect) { m_rect = rect; }
    // Left and top edges inside, right and bottom edges outside.
    bool Contains(float x, float y) const { return m_rect.Contains(x, y); }

    // Each replaces, and deletes, the one set before; null removes it.
    void SetBackgroundBrush(std::unique_ptr<CPlot2DBrush> brush) { m_background = std::move(brush); }
    void SetBorderPen(std::unique_ptr<CPlot2DPen> pen) { m_border = std::move(pen); }
    const CPlot2DBrush* GetBackgroundBrush() const { return m_background.get(); }
    const CPlot2DPen* GetBorderPen() const { return m_border.get(); }

protected:
    // Fills the rectangle with the background and outlines it with the border, each when set;
    // nothing when the rectangle has no positive width and height.
    void FillAndOutline(QPainter& painter) const;

private:
    RectF m_rect;
    std::unique_ptr<CPlot2DBrush> m_background;
    std::unique_ptr<CPlot2DPen> m_border;
};

} // namespace Outils_Plot2D
