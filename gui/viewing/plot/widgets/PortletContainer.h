#pragma once

class QWidget;

namespace Presentation {

class CPortlet;

// The view that hosts portlets.
class IPortletContainer {
public:
    virtual ~IPortletContainer() = default;

    // Schedules a repaint of the portlet's rectangle.
    virtual void InvalidatePortlet(CPortlet* portlet) = 0;
    // The hosting window (for fonts and text measures); null when there is none yet.
    virtual QWidget* GetWindow() = 0;
};

} // namespace Presentation
