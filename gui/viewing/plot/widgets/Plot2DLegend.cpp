/*
 * Lays out and paints the plot's legend, with one entry per series in the plot's order: a colour
 * swatch and a title wrapped to the legend's width. ForEachEntry is the single layout walk that
 * Draw, GetEntries, GetEntriesHeight and HitTest all use, so they agree on positions when they
 * measure on the same device. Positions are legend-local and are shifted by the legend's top-left
 * corner.
 */
#include "gui/viewing/plot/widgets/Plot2DLegend.h"

#include "gui/viewing/plot/widgets/Plot2D.h"
#include "gui/viewing/plot/widgets/Plot2DQt.h"
#include "gui/viewing/plot/widgets/Plot2DText.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace Outils_Plot2D {

IMPLEMENT_DYNAMIC_CLASS(CPlot2DLegend, CPlot2DArea)

namespace {

using Presentation::MakeArgb;

// Entries: a swatch at x 5, the title from x 22, 5 pixels apart. A title takes the lines it
// needs: cut, titles that differ at their end (north, east) would read the same.
constexpr float kTitleLeft = 22.0F;
// The title's 22-pixel start plus a 5-pixel right margin, taken off the legend's width to give the
// wrap width.
constexpr float kTitleRightRoom = 27.0F;
constexpr float kSpacing = 5.0F;
// No practical line limit, so titles are never cut.
constexpr int kTitleLines = std::numeric_limits<int>::max();

// Fills a row with a top-to-bottom gradient and outlines it with a 1-pixel pen; the brush is reset
// so the outline does not refill the row.
void Highlight(QPainter& painter, const RectF& rect, Presentation::Argb from, Presentation::Argb to)
{
    CPlot2DLinearGradientBrush(from, to, E_linearGradientMode::Vertical).Fill(painter, rect);
    painter.setPen(QPen(ToQColor(MakeArgb(255, 153, 222, 254)), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(ToQRectF(rect));
}

} // namespace

CPlot2DLegend::CPlot2DLegend(const CPlot2D& plot, const RectF& rect)
    : CPlot2DArea(rect), m_plot(plot), m_font(DefaultGuiFont()), m_framePenColor(MakeArgb(255, 0, 0, 120)),
      m_textColor(MakeArgb(255, 0, 0, 120))
{
}

void CPlot2DLegend::ForEachEntry(
    QPaintDevice* device, const std::function<bool(CPlot2DSerie&, float, const CWrappedText&)>& entry) const
{
    // Each entry's top moves down by its title height, truncated to whole pixels, plus the
    // spacing: a 31.2-high title at top 5 puts the next top at 41.
    float y = kSpacing;
    for (const auto& serie : m_plot.GetSeries()) {
        const CWrappedText title(m_font, ToQString(serie->GetTitle()), GetRect().width - kTitleRightRoom, kTitleLines,
                                 device);
        if (!entry(*serie, y, title))
            return;
        y += std::trunc(static_cast<float>(title.GetSize().height())) + kSpacing;
    }
}

std::vector<CPlot2DLegend::SEntry> CPlot2DLegend::GetEntries(QPaintDevice* device) const
{
    std::vector<SEntry> entries;
    const RectF& rect = GetRect();
    ForEachEntry(device, [&](CPlot2DSerie& serie, float top, const CWrappedText& title) {
        const QSizeF size = title.GetSize();
        // The box width is the widest wrapped line, not the wrap width, and its position is moved
        // into plot coordinates.
        entries.push_back({&serie,
                           RectF{rect.x + kTitleLeft, rect.y + top, static_cast<float>(size.width()),
                                 static_cast<float>(size.height())},
                           title.GetShownText()});
        return true;
    });
    return entries;
}

float CPlot2DLegend::GetEntriesHeight(QPaintDevice* device) const
{
    // Starting at the top spacing means a legend with no series still reports 5.
    float bottom = kSpacing;
    ForEachEntry(device, [&](CPlot2DSerie&, float top, const CWrappedText& title) {
        bottom = top + std::trunc(static_cast<float>(title.GetSize().height())) + kSpacing;
        return true;
    });
    return bottom;
}

void CPlot2DLegend::Draw(QPainter& painter) const
{
    FillAndOutline(painter);
    const RectF& rect = GetRect();
    painter.save();
    painter.setClipRect(ToQRectF(rect), Qt::IntersectClip);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(rect.x, rect.y);
    painter.setFont(m_font);
    const QColor frameColor = ToQColor(m_framePenColor);
    const QColor textColor = ToQColor(m_textColor);
    ForEachEntry(painter.device(), [&](CPlot2DSerie& serie, float y, const CWrappedText& title) {
        // The highlight row is inset 3 pixels from each side and reaches 2 pixels above and below
        // the title's lines.
        const RectF highlight{3.0F, y - 2.0F, rect.width - 6.0F, static_cast<float>(title.GetSize().height()) + 4.0F};
        const bool selected = &serie == m_plot.GetSelectedSerie();
        // A selected series gets only the selection highlight, even when it is also hot.
        if (&serie == m_plot.GetHotSerie() && !selected)
            Highlight(painter, highlight, MakeArgb(255, 245, 250, 255), MakeArgb(255, 215, 235, 255));
        if (selected)
            Highlight(painter, highlight, MakeArgb(255, 250, 250, 250), MakeArgb(255, 210, 210, 210));
        const QRectF swatch(5.0, y, 12.0, 12.0);
        painter.fillRect(swatch, ToQColor(serie.GetColor()));
        painter.setPen(QPen(frameColor, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(swatch);
        painter.setPen(textColor);
        title.Draw(painter, QPointF(kTitleLeft, y));
        return true;
    });
    painter.restore();
}

CPlot2DSerie* CPlot2DLegend::HitTest(const PointF& point) const
{
    const RectF& rect = GetRect();
    const float x = point.x - rect.x;
    const float y = point.y - rect.y;
    CPlot2DSerie* found = nullptr;
    ForEachEntry(nullptr, [&](CPlot2DSerie& serie, float top, const CWrappedText& title) {
        // Only the title's lines count vertically, so the gaps between entries and the highlight
        // margins miss; horizontally, the 5-pixel side margins miss too.
        if (kSpacing <= x && x < rect.width - kSpacing && top <= y &&
            y < top + static_cast<float>(title.GetSize().height())) {
            found = &serie;
            return false;
        }
        return true;
    });
    return found;
}

} // namespace Outils_Plot2D
