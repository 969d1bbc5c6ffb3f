/*
 * The base panel has no margins and draws no frame or content; derived panels override those
 * three. Draw, GetContentRect and PointToContent each read the margins again on every call, so all
 * three follow whatever an override returns. The selection and drop-highlight setters ask the
 * container for a repaint only when the flag changes, and Invalidate does nothing while the panel
 * has no container.
 */
#include "gui/viewing/plot/widgets/Portlet.h"

#include "gui/viewing/plot/widgets/PortletContainer.h"

#include <QPainter>

namespace Presentation {

IMPLEMENT_DYNAMIC_CLASS(CPortlet, Persistance::CObject)

void CPortlet::SetRect(const SPixelRect& rect) { m_rect = rect; }

void CPortlet::GetMargins(int& left, int& top, int& right, int& bottom) const
{
    left = 0;
    top = 0;
    right = 0;
    bottom = 0;
}

void CPortlet::DrawFrame(QPainter& painter) {}

void CPortlet::DrawContent(QPainter& painter) {}

void CPortlet::Draw(QPainter& painter)
{
    // The saved transform undoes both translations, the rectangle's corner and then the margins,
    // so the host's next portlet is not drawn shifted.
    const QTransform saved = painter.worldTransform();
    painter.translate(m_rect.left, m_rect.top);
    DrawFrame(painter);
    int left = 0, top = 0, right = 0, bottom = 0;
    GetMargins(left, top, right, bottom);
    painter.translate(left, top);
    DrawContent(painter);
    painter.setWorldTransform(saved);
}

SPixelRect CPortlet::GetContentRect() const
{
    int left = 0, top = 0, right = 0, bottom = 0;
    GetMargins(left, top, right, bottom);
    // Example: a 100 x 50 rectangle with margins 5, 10, 5, 10 gives a content size of 90 x 30.
    return {0, 0, m_rect.Width() - left - right, m_rect.Height() - top - bottom};
}

void CPortlet::PointToContent(QPoint& point) const
{
    int left = 0, top = 0, right = 0, bottom = 0;
    GetMargins(left, top, right, bottom);
    // Example: a rectangle at (200, 40) with left margin 4 and top margin 6 turns the host point
    // (210, 50) into (6, 4).
    point -= QPoint(m_rect.left + left, m_rect.top + top);
}

void CPortlet::SetSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    Invalidate();
}

void CPortlet::SetDropHighlight(bool highlight)
{
    if (m_dropHighlight == highlight)
        return;
    m_dropHighlight = highlight;
    Invalidate();
}

void CPortlet::Invalidate()
{
    if (m_container != nullptr)
        m_container->InvalidatePortlet(this);
}

} // namespace Presentation
