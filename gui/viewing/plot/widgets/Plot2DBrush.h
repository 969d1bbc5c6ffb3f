#pragma once

#include "common/archive/Object.h"
#include "gui/core/Colors.h"
#include "gui/viewing/plot/Plot2DGeometry.h"

class QPainter;

namespace Outils_Plot2D {

// Fills the rectangles of the plot's areas.
class CPlot2DBrush : public Persistance::CObject {
    DECLARE_DYNAMIC_CLASS(CPlot2DBrush)
public:
    virtual void Fill(QPainter& painter, const RectF& rect) const = 0;
};

class CPlot2DSolidBrush : public CPlot2DBrush {
    DECLARE_DYNAMIC_CLASS(CPlot2DSolidBrush)
public:
    explicit CPlot2DSolidBrush(Presentation::Argb color) : m_color(color) {}

    void Fill(QPainter& painter, const RectF& rect) const override;
    Presentation::Argb GetColor() const { return m_color; }

private:
    Presentation::Argb m_color;
};

// Direction of a linear gradient across the filled rectangle.
enum class E_linearGradientMode { Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal };

// A gradient from the first colour to the second laid across each filled rectangle, repeated
// beyond it.
class CPlot2DLinearGradientBrush : public CPlot2DBrush {
    DECLARE_DYNAMIC_CLASS(CPlot2DLinearGradientBrush)
public:
    CPlot2DLinearGradientBrush(Presentation::Argb first, Presentation::Argb second, E_linearGradientMode mode)
        : m_first(first), m_second(second), m_mode(mode)
    {
    }

    void Fill(QPainter& painter, const RectF& rect) const override;

private:
    Presentation::Argb m_first;
    Presentation::Argb m_second;
    E_linearGradientMode m_mode;
};

} // namespace Outils_Plot2D
