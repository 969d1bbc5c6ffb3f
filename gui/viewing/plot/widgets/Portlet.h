#pragma once

#include "common/archive/Object.h"
#include "gui/core/PixelRect.h"

#include <QPoint>

class QPainter;

namespace Presentation {

class IPortletContainer;

// A rectangular panel that a view draws and hit-tests itself. Its rectangle is in the host's
// content coordinates (the host scrolls them); margins separate the content area, which has
// its own coordinates with the origin at its top-left corner.
class CPortlet : public Persistance::CObject {
    DECLARE_DYNAMIC_CLASS(CPortlet)
public:
    CPortlet(IPortletContainer* container, const SPixelRect& rect) : m_container(container), m_rect(rect) {}

    virtual void SetRect(const SPixelRect& rect);
    // Left, top, right and bottom margins around the content area; none in the base.
    virtual void GetMargins(int& left, int& top, int& right, int& bottom) const;
    // In portlet coordinates (origin at the rectangle's corner); the base draws nothing.
    virtual void DrawFrame(QPainter& painter);
    // In content coordinates; the base draws nothing. Not clipped.
    virtual void DrawContent(QPainter& painter);

    // The host's one way to draw the portlet: the frame, then the content, each moved to its
    // origin; the painter's transform is given back as it was.
    void Draw(QPainter& painter);

    const SPixelRect& GetRect() const { return m_rect; }
    // The content area in content coordinates: (0, 0) to the rectangle's size less the margins.
    SPixelRect GetContentRect() const;
    // From the host's content coordinates into the portlet's.
    void PointToContent(QPoint& point) const;

    bool IsSelected() const { return m_selected; }
    bool HasDropHighlight() const { return m_dropHighlight; }
    // Each repaints the portlet only when the flag changes.
    void SetSelected(bool selected);
    void SetDropHighlight(bool highlight);
    // Asks the host to repaint the portlet.
    void Invalidate();

    IPortletContainer* GetContainer() const { return m_container; }

private:
    IPortletContainer* m_container;
    SPixelRect m_rect;
    bool m_selected = false;
    bool m_dropHighlight = false;
};

} // namespace Presentation
