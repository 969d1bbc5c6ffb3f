/*
 * Paints a portlet's frame: a one-pixel outline, a gradient title bar under a dividing line, and
 * the title wrapped to the lines the bar can hold. The constructor builds a grey and a blue set of
 * pens and gradients once. DrawFrame picks one set on each call from the selection and
 * drop-highlight state. GetMargins keeps the portlet's content clear of those pixels.
 */
#include "gui/viewing/plot/widgets/FramePortlet.h"

#include "gui/viewing/plot/widgets/PortletContainer.h"
#include "gui/viewing/plot/widgets/Plot2DText.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

namespace Presentation {

IMPLEMENT_DYNAMIC_CLASS(CFramePortlet, CPortlet)

namespace {

constexpr int kTitleBarHeight = 20;

QLinearGradient TitleGradient(const QColor& top, const QColor& bottom)
{
    // The gradient spans y 0 to 20 in painter coordinates, so it matches the bar only while the
    // painter sits at the portlet's corner.
    QLinearGradient gradient(0.0, 0.0, 0.0, kTitleBarHeight);
    gradient.setColorAt(0.0, top);
    gradient.setColorAt(1.0, bottom);
    gradient.setSpread(QGradient::RepeatSpread);
    return gradient;
}

QPen FramePen(const QColor& color) { return QPen(QBrush(color), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin); }

QFont WindowFont(IPortletContainer* container)
{
    // Without a container, or a container without a window, the plot's default GUI font is used.
    QWidget* window = container != nullptr ? container->GetWindow() : nullptr;
    return window != nullptr ? window->font() : Outils_Plot2D::DefaultGuiFont();
}

} // namespace

CFramePortlet::CFramePortlet(IPortletContainer* container, const SPixelRect& rect)
    : CPortlet(container, rect), m_normalPen(FramePen(QColor(150, 150, 150))),
      m_highlightPen(FramePen(QColor(0, 0, 200))),
      m_normalTitleBrush(TitleGradient(QColor(250, 250, 250), QColor(200, 200, 200))),
      m_highlightTitleBrush(TitleGradient(QColor(245, 250, 255), QColor(150, 200, 250))),
      m_titleTextColor(0, 0, 120), m_titleFont(WindowFont(container))
{
}

void CFramePortlet::GetMargins(int& left, int& top, int& right, int& bottom) const
{
    left = 1;
    top = kTitleBarHeight + 1;
    right = 1;
    bottom = 1;
}

void CFramePortlet::DrawFrame(QPainter& painter)
{
    const bool highlight = IsSelected() || HasDropHighlight();
    const int width = GetRect().Width();
    const int height = GetRect().Height();
    // Returns before save(), so an empty or inverted rectangle leaves no unmatched restore().
    if (width <= 0 || height <= 0)
        return;
    // Pen, brush, font and render hint changes stay inside this call and are undone by restore().
    painter.save();
    painter.setPen(highlight ? m_highlightPen : m_normalPen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0, 0, width, height));
    painter.drawLine(QPointF(0, kTitleBarHeight), QPointF(width, kTitleBarHeight));
    // The fill starts one pixel in and stops at the dividing line, so it does not paint over the
    // outline or the line drawn just before.
    painter.fillRect(QRectF(1, 1, width - 1, kTitleBarHeight - 1),
                     highlight ? m_highlightTitleBrush : m_normalTitleBrush);

    // The title keeps to whole lines of the title bar.
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const float lineHeight = Outils_Plot2D::FontHeight(m_titleFont, painter.device());
    // Example: a 15-pixel line height gives floor(20 / 15) = 1 line; a non-positive height gives 0
    // lines rather than dividing by it.
    const int lines = lineHeight > 0.0F ? static_cast<int>(std::floor(kTitleBarHeight / lineHeight)) : 0;
    const Outils_Plot2D::CWrappedText title(m_titleFont, Outils_Plot2D::ToQString(m_title), static_cast<float>(width),
                                            lines, painter.device());
    painter.setFont(m_titleFont);
    painter.setPen(m_titleTextColor);
    title.Draw(painter, QPointF(5, 5));
    painter.restore();
}

} // namespace Presentation
