#pragma once

#include "gui/core/Colors.h"
#include "gui/viewing/plot/widgets/Plot2DArea.h"

#include <QFont>

#include <QString>

#include <functional>
#include <vector>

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
    // is wrapped at words on as many lines as it needs, whole.
    void Draw(QPainter& painter) const;
    struct SEntry {
        CPlot2DSerie* serie = nullptr;
        RectF title;        // the box of the title's lines, in the plot's coordinates
        QString shownText;  // the title as its lines show it
    };
    // The entries in order, laid out as Draw lays them out on `device` (null: the screen).
    std::vector<SEntry> GetEntries(QPaintDevice* device = nullptr) const;
    // The height from the legend's top that its entries take, with the space below the last
    // one: the owner gives the legend that much to show every entry.
    float GetEntriesHeight(QPaintDevice* device = nullptr) const;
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
