#pragma once

#include "gui/core/Colors.h"
#include "gui/viewing/plot/widgets/Plot2DArea.h"

#include <QFont>

#include <functional>

class QPaintDevice;

namespace Outils_Plot2D {

class CPlot2D;
class CPlot2DSerie;
class CWrappedText;

// The plot's list of series: a colour swatch and the title of each series, one entry below
// the other; the hot series (under the mouse) and the selected one are highlighted.
class CPlot2DLegend : public CPlot2DArea {
    DECLARE_DYNAMIC_CLASS(CPlot2DLegend)
public:
    CPlot2DLegend(const CPlot2D& plot, const RectF& rect);

    // In the plot's coordinates; entries and titles clipped to the legend's rectangle. A title
    // takes at most two lines and ends at the last whole word that fits.
    void Draw(QPainter& painter) const;
    // The series whose entry holds `point` (plot coordinates), titles measured on the screen;
    // null between entries and outside them.
    CPlot2DSerie* HitTest(const PointF& point) const;

    const QFont& GetFont() const { return m_font; }
    void SetFont(const QFont& font) { m_font = font; }

private:
    // Lays out the entries from the top, each with its series, its top and its title.
    void ForEachEntry(QPaintDevice* device,
                      const std::function<bool(CPlot2DSerie&, float top, const CWrappedText& title)>& entry) const;

    const CPlot2D& m_plot;
    QFont m_font;
    Presentation::Argb m_framePenColor;
    Presentation::Argb m_textColor;
};

} // namespace Outils_Plot2D
