/*
 * Lays out and paints one plot axis around the plot's plotting area. Draw paints the grid first,
 * then the axis line, then a short tick mark and a label for each tick from GetTickLabels.
 * GetTickLabels pairs each tick the scale walks with the formatter's text, and GetMaxLabelSize
 * measures those same labels. The scale, formatter and axis pen are each optional, and a missing
 * one removes its part of the drawing.
 */
#include "gui/viewing/plot/widgets/Plot2DAxis.h"

#include "gui/viewing/plot/widgets/Plot2D.h"
#include "gui/viewing/plot/widgets/Plot2DQt.h"
#include "gui/viewing/plot/widgets/Plot2DText.h"

#include <QPainter>

#include <algorithm>
#include <limits>

namespace Outils_Plot2D {

IMPLEMENT_DYNAMIC_CLASS(CPlot2DAxis, Persistance::CObject)

CPlot2DAxis::CPlot2DAxis(E_orientation orientation, const CPlot2D& plot)
    : m_orientation(orientation), m_plot(plot), m_scale(std::make_unique<CPlot2DLinearScale>(0.0, 100.0, 10.0)),
      m_formater(std::make_unique<CPlot2DSimpleFormater>()), m_font(DefaultGuiFont()),
      m_labelColor(Presentation::MakeArgb(255, 0, 0, 120)), m_grid(*this)
{
}

std::vector<CPlot2DAxis::STickLabel> CPlot2DAxis::GetTickLabels() const
{
    std::vector<STickLabel> labels;
    if (!m_scale)
        return labels;
    std::vector<double> ticks;
    ForEachTick(*m_scale, [&](double tick) { ticks.push_back(tick); });
    std::vector<std::string> texts;
    if (m_formater)
        texts = FormatTickLabels(*m_formater, ticks);
    labels.reserve(ticks.size());
    // If the formatter returned fewer texts than there are ticks, the extra ticks get empty text
    // rather than being dropped, so there is still one label per tick.
    for (std::size_t i = 0; i < ticks.size(); ++i)
        labels.push_back({ticks[i], i < texts.size() ? std::move(texts[i]) : std::string()});
    return labels;
}

void CPlot2DAxis::Draw(QPainter& painter) const
{
    const RectF area = m_plot.GetPlottingArea().GetRect();
    // A plotting area without room has no place for ticks: nothing is drawn around it.
    if (!HasArea(area))
        return;
    QPaintDevice* device = painter.device();
    // Half the font's line spacing, used as the minimum gap between horizontal labels and as the
    // room a vertical label needs above its tick.
    const float halfHeight = FontHeight(m_font, device) / 2.0F;
    m_grid.Draw(painter, area);

    const bool horizontal = m_orientation == Horizontal;
    const float left = area.x;
    const float right = area.x + area.width;
    const float top = area.y;
    const float bottom = area.y + area.height;
    if (m_axisPen) {
        painter.setPen(m_axisPen->GetPen());
        if (horizontal)
            painter.drawLine(QPointF(left, bottom), QPointF(right, bottom));
        else
            painter.drawLine(QPointF(left, top), QPointF(left, bottom));
    }
    if (!m_scale)
        return;
    painter.setFont(m_font);
    const QColor labelColor = ToQColor(m_labelColor);
    const bool hasData = m_plot.HasData();
    const float length = horizontal ? area.width : area.height;
    // Labels closer than this to the previous one are left out so that none overlap on a narrow axis.
    const double labelGap = halfHeight;
    // Right edge of the last horizontal label drawn; it starts at minus infinity, so the first
    // label that fits the area is always drawn.
    double lastLabelRight = -std::numeric_limits<double>::infinity();
    for (const STickLabel& label : GetTickLabels()) {
        const float position = m_scale->ValueToPixel(label.tick, length);
        if (horizontal) {
            const QPointF anchor(left + position, bottom + 3.0F);
            // Without a formatter, a horizontal tick gets neither a label nor a tick mark.
            if (!m_formater)
                continue;
            const QString text = ToQString(label.text);
            const QSizeF size = MeasureText(m_font, text, device);
            const QRectF box(anchor.x() - size.width() / 2.0, anchor.y(), size.width(), size.height());
            // A label that would stick out past either end of the area is skipped together with
            // its tick mark.
            if (!(box.left() >= left && box.right() <= right))
                continue;
            // With a 16-pixel line spacing the gap is 8, so after a label ending at x 120 the next
            // one must start at 128 or later; a label that is too close is left out, but its tick
            // mark below is still drawn.
            if (box.left() >= lastLabelRight + labelGap) {
                painter.setPen(labelColor);
                painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text);
                lastLabelRight = box.right();
            }
            if (m_axisPen) {
                painter.setPen(m_axisPen->GetPen());
                painter.drawLine(anchor, QPointF(anchor.x(), bottom - 2.0F));
            }
        } else {
            const QPointF anchor(left - 3.0F, bottom - position);
            // The tick must leave half a line of room above it inside the area and must not fall
            // below the bottom; while the plot has no data, the vertical axis shows no ticks or
            // labels.
            if (!(anchor.y() - halfHeight >= top && anchor.y() <= bottom) || !hasData)
                continue;
            if (m_axisPen) {
                painter.setPen(m_axisPen->GetPen());
                painter.drawLine(anchor, QPointF(left + 2.0F, anchor.y()));
            }
            // Vertical labels are not thinned by the gap; each is right-aligned to end at the
            // anchor and centred on its tick.
            if (m_formater) {
                const QString text = ToQString(label.text);
                const QSizeF size = MeasureText(m_font, text, device);
                const QRectF box(anchor.x() - size.width(), anchor.y() - size.height() / 2.0, size.width(),
                                 size.height());
                painter.setPen(labelColor);
                painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, text);
            }
        }
    }
}

QSizeF CPlot2DAxis::GetMaxLabelSize() const
{
    QSizeF largest(0.0, 0.0);
    if (!m_scale || !m_formater)
        return largest;
    for (const STickLabel& label : GetTickLabels()) {
        const QSizeF size = MeasureText(m_font, ToQString(label.text), nullptr);
        // The width and height are maxima taken separately, so the result can combine one label's
        // width with another label's height.
        largest = QSizeF(std::max(largest.width(), size.width()), std::max(largest.height(), size.height()));
    }
    return largest;
}

QSizeF CPlot2DAxis::GetTextSize() const { return MeasureText(m_font, QStringLiteral("Test"), nullptr); }

} // namespace Outils_Plot2D
