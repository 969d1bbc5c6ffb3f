#pragma once

#include "gui/core/PixelRect.h"
#include "gui/viewing/plot/widgets/CursorInteractor.h"

namespace Presentation_Velmar_Graphics {
class CVlm1DGraphPortlet;
}

namespace Application_Velmar {

class CVlmView1D;

// What the three tools of the graph view share: selecting a graph or a curve, resizing a graph
// by its bottom border, the time cursor following the mouse, the legend hover and the keys.
// Every handler consumes its event.
class CVlmView1DInteractor : public Outils_Application::CCursorInteractor {
    DECLARE_DYNAMIC_CLASS(CVlmView1DInteractor)
public:
    using SMouseFlags = Outils_Application::SMouseFlags;

    CVlmView1DInteractor(CVlmView1D* view, const QCursor& cursor);

    void OnKeyDown(int key, int repeatCount, Qt::KeyboardModifiers modifiers, bool& handled) override;
    void OnLButtonDown(SMouseFlags flags, const QPoint& point, bool& handled) override;
    void OnLButtonUp(SMouseFlags flags, const QPoint& point, bool& handled) override;
    void OnRButtonDown(SMouseFlags flags, const QPoint& point, bool& handled) override;
    void OnMouseMove(SMouseFlags flags, const QPoint& point, bool& handled) override;
    void OnCaptureChanged(QWidget* newOwner, bool& handled) override;
    void OnMouseLeave(bool& handled) override;

    Presentation_Velmar_Graphics::CVlm1DGraphPortlet* GetResizedGraph() const { return m_resized; }
    // The view forgets a graph it deletes.
    void ForgetGraph(const Presentation_Velmar_Graphics::CVlm1DGraphPortlet* graph);

protected:
    CVlmView1D* View() const { return m_view1D; }
    // Shows a cursor on the view now.
    void ShowCursor(const QCursor& cursor) const;

private:
    // The graph whose bottom border lies within 3 pixels of the point, when it is resizable.
    Presentation_Velmar_Graphics::CVlm1DGraphPortlet* BorderAt(const QPoint& point) const;
    void SelectAt(const QPoint& point);

    CVlmView1D* m_view1D;
    Presentation_Velmar_Graphics::CVlm1DGraphPortlet* m_resized = nullptr;
    Presentation::SPixelRect m_startRect;
};

// The pointer tool: the common behaviour under the arrow.
class CVlmView1DInteractorSelect : public CVlmView1DInteractor {
    DECLARE_DYNAMIC_CLASS(CVlmView1DInteractorSelect)
public:
    explicit CVlmView1DInteractorSelect(CVlmView1D* view);
};

// The pan tool: dragging in a plotting area moves the graph's ranges, and on release every
// graph takes the new span.
class CVlmView1DInteractorPan : public CVlmView1DInteractor {
    DECLARE_DYNAMIC_CLASS(CVlmView1DInteractorPan)
public:
    explicit CVlmView1DInteractorPan(CVlmView1D* view);

    void OnLButtonDown(SMouseFlags flags, const QPoint& point, bool& handled) override;
    void OnLButtonUp(SMouseFlags flags, const QPoint& point, bool& handled) override;
    void OnMouseMove(SMouseFlags flags, const QPoint& point, bool& handled) override;
    void OnCaptureChanged(QWidget* newOwner, bool& handled) override;

    bool IsPanning() const { return m_panning; }

private:
    bool m_panning = false;
};

// The zoom tool: a click zooms in about the point, a dragged box zooms to the box.
class CVlmView1DInteractorZoom : public CVlmView1DInteractor {
    DECLARE_DYNAMIC_CLASS(CVlmView1DInteractorZoom)
public:
    explicit CVlmView1DInteractorZoom(CVlmView1D* view);

    void OnLButtonDown(SMouseFlags flags, const QPoint& point, bool& handled) override;
    void OnLButtonUp(SMouseFlags flags, const QPoint& point, bool& handled) override;
    void OnMouseMove(SMouseFlags flags, const QPoint& point, bool& handled) override;
    void OnCaptureChanged(QWidget* newOwner, bool& handled) override;

    bool IsZooming() const { return m_zooming; }

private:
    bool m_zooming = false;
};

} // namespace Application_Velmar
