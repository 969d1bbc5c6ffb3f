#pragma once

#include "common/archive/Object.h"
#include "gui/core/Colors.h"
#include "gui/viewing/plot/Plot2DScale.h"
#include "gui/viewing/plot/Plot2DValueFormater.h"
#include "gui/viewing/plot/widgets/Plot2DGrid.h"
#include "gui/viewing/plot/widgets/Plot2DPen.h"

#include <QFont>
#include <QSizeF>

#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace Outils_Plot2D {

class CPlot2D;

// One axis of a plot: its scale, the formatter of its tick labels, its grid and an optional
// axis pen (without it there is no axis line and no tick mark). Owns all of them.
class CPlot2DAxis : public Persistance::CObject {
    DECLARE_DYNAMIC_CLASS(CPlot2DAxis)
public:
    enum E_orientation { Horizontal = 0, Vertical = 1 };

    // A linear scale 0 to 100 by 10, the "%.2f" formatter, the default font, dark blue labels.
    CPlot2DAxis(E_orientation orientation, const CPlot2D& plot);

    E_orientation GetOrientation() const { return m_orientation; }

    // Each replaces, and deletes, the one set before; null removes it.
    void SetScale(std::unique_ptr<CPlot2DScale> scale) { m_scale = std::move(scale); }
    void SetFormater(std::unique_ptr<CPlot2DValueFormater> formater) { m_formater = std::move(formater); }
    void SetAxisPen(std::unique_ptr<CPlot2DPen> pen) { m_axisPen = std::move(pen); }
    CPlot2DScale* GetScale() const { return m_scale.get(); }
    CPlot2DValueFormater* GetFormater() const { return m_formater.get(); }
    const CPlot2DPen* GetAxisPen() const { return m_axisPen.get(); }
    CPlot2DGrid& GetGrid() { return m_grid; }
    const CPlot2DGrid& GetGrid() const { return m_grid; }

    const QFont& GetFont() const { return m_font; }
    void SetFont(const QFont& font) { m_font = font; }
    Presentation::Argb GetLabelColor() const { return m_labelColor; }
    void SetLabelColor(Presentation::Argb color) { m_labelColor = color; }

    // The grid, the axis line and the ticks with their labels, around the plotting area.
    // Horizontal labels hang centred below their tick and are left out, with their tick mark,
    // when they would pass either end of the area; vertical labels end left of their tick,
    // centred on it, and are drawn only while a series of the plot holds data.
    void Draw(QPainter& painter) const;

    struct STickLabel {
        double tick = 0.0;
        std::string text; // empty without a formatter
    };
    // The scale's ticks in order with their labels, no two neighbours alike (FormatTickLabels).
    std::vector<STickLabel> GetTickLabels() const;

    // The largest width and the largest height of the tick labels, measured on the screen;
    // (0, 0) without a scale or a formatter.
    QSizeF GetMaxLabelSize() const;
    // The size of "Test" in the axis font, measured on the screen.
    QSizeF GetTextSize() const;

private:
    E_orientation m_orientation;
    const CPlot2D& m_plot;
    std::unique_ptr<CPlot2DScale> m_scale;
    std::unique_ptr<CPlot2DValueFormater> m_formater;
    QFont m_font;
    Presentation::Argb m_labelColor;
    CPlot2DGrid m_grid;
    std::unique_ptr<CPlot2DPen> m_axisPen;
};

} // namespace Outils_Plot2D
