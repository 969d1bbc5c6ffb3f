#pragma once

#include "gui/viewing/plot/Plot2DCurveGeometry.h"
#include "gui/viewing/plot/widgets/Plot2DSerie.h"

#include <QColor>
#include <QPen>

namespace Outils_Plot2D {

// A line through the samples, as a cardinal spline or a polyline by the smooth-curves
// setting, with the translucent envelope between each sample's minimum and maximum filled over
// it when the source has extrema. Takes the next palette colour when built.
class CPlot2DSerieCurve : public CPlot2DSerie {
    DECLARE_DYNAMIC_CLASS(CPlot2DSerieCurve)
public:
    CPlot2DSerieCurve(const CPlot2D& plot, std::string title);

    // Clipped to the plotting area; nothing without a source, either scale, or room in the
    // area. A sample whose position is not a finite number breaks the line.
    void Draw(QPainter& painter) override;
    // The line takes the colour; the envelope its red, green and blue with the envelope alpha.
    void SetColor(Presentation::Argb color) override;

    const QPen& GetLinePen() const { return m_linePen; }
    const QColor& GetEnvelopeColor() const { return m_envelopeColor; }

private:
    // Kept between drawings, remade when the sample count changes.
    CPlot2DCurveGeometry m_geometry;
    QPen m_linePen;
    QColor m_envelopeColor;
};

} // namespace Outils_Plot2D
