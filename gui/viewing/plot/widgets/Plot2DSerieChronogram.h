#pragma once

#include "gui/viewing/plot/widgets/Plot2DSerie.h"

#include <QColor>
#include <QPen>

namespace Outils_Plot2D {

// The step line of discrete states, with a full-height band where the states changed within
// samples. Pen and band both take the series colour, alpha included; black until set.
class CPlot2DSerieChronogram : public CPlot2DSerie {
    DECLARE_DYNAMIC_CLASS(CPlot2DSerieChronogram)
public:
    CPlot2DSerieChronogram(const CPlot2D& plot, std::string title);

    // Clipped to the plotting area; nothing without a source, either scale, or room in the area.
    void Draw(QPainter& painter) override;
    void SetColor(Presentation::Argb color) override;

private:
    QPen m_pen;
    QColor m_brushColor;
};

} // namespace Outils_Plot2D
