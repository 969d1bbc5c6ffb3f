#pragma once

#include "gui/viewing/plot/widgets/Portlet.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPen>

#include <string>

namespace Presentation {

// A portlet with a one-pixel border and a 20-pixel title bar, in blue while the portlet is
// selected or is the target of a drag, in grey otherwise.
class CFramePortlet : public CPortlet {
    DECLARE_DYNAMIC_CLASS(CFramePortlet)
public:
    // The title font is the host window's (the application's without a window).
    CFramePortlet(IPortletContainer* container, const SPixelRect& rect);

    // 1, 21, 1, 1: the border, and the title bar above the content.
    void GetMargins(int& left, int& top, int& right, int& bottom) const override;
    void DrawFrame(QPainter& painter) override;

    const std::string& GetTitle() const { return m_title; }
    void SetTitle(std::string title) { m_title = std::move(title); }
    const QFont& GetTitleFont() const { return m_titleFont; }

private:
    QPen m_normalPen;
    QPen m_highlightPen;
    QLinearGradient m_normalTitleBrush;
    QLinearGradient m_highlightTitleBrush;
    QColor m_titleTextColor;
    QFont m_titleFont;
    std::string m_title;
};

} // namespace Presentation
