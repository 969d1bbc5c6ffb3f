/*
 * Measures text and lays it out with the font metrics of a given paint device, or of the screen
 * when the device is null, and wraps titles into lines with Qt's text layout.
 */
#include "gui/viewing/plot/widgets/Plot2DText.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>

namespace Outils_Plot2D {

namespace {

QFontMetricsF Metrics(const QFont& font, QPaintDevice* device)
{
    return device != nullptr ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

} // namespace

QFont DefaultGuiFont() { return QGuiApplication::font(); }

float FontHeight(const QFont& font, QPaintDevice* device)
{
    return static_cast<float>(Metrics(font, device).lineSpacing());
}

QSizeF MeasureText(const QFont& font, const QString& text, QPaintDevice* device)
{
    const QFontMetricsF metrics = Metrics(font, device);
    // The height is one line's spacing whatever the text is; the width is how far its characters
    // advance.
    return {metrics.horizontalAdvance(text), metrics.lineSpacing()};
}

CWrappedText::CWrappedText(const QFont& font, const QString& text, float width, int maxLines, QPaintDevice* device)
    : m_layout(text, font, device)
{
    // Empty text or no allowed lines leaves the line count at zero, so GetShownText returns an
    // empty string.
    if (text.isEmpty() || maxLines <= 0)
        return;
    QTextOption option;
    // Breaks at word boundaries, and inside a word that is too long for the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout.setTextOption(option);
    m_layout.beginLayout();
    const qreal lineWidth = std::max(0.0F, width);
    const qreal lineSpacing = Metrics(font, device).lineSpacing();
    qreal widest = 0.0;
    for (; m_lines < maxLines; ++m_lines) {
        QTextLine line = m_layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        // Lines are stacked at the font's line spacing, so three lines at 16 pixels give a height
        // of 48.
        line.setPosition(QPointF(0.0, m_lines * lineSpacing));
        widest = std::max(widest, line.naturalTextWidth());
    }
    m_layout.endLayout();
    m_size = QSizeF(widest, m_lines * lineSpacing);
}

QString CWrappedText::GetShownText() const
{
    if (m_lines == 0)
        return {};
    const QTextLine last = m_layout.lineAt(m_lines - 1);
    // The text up to the end of the last laid-out line, which is all of it unless maxLines stopped
    // the layout.
    return m_layout.text().left(last.textStart() + last.textLength());
}

void CWrappedText::Draw(QPainter& painter, const QPointF& topLeft) const
{
    m_layout.draw(&painter, topLeft);
}

} // namespace Outils_Plot2D
