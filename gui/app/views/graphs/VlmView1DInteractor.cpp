/*
 * Handles mouse and keys for the graph view's tools. The base class selects graphs and legend
 * entries, moves the view's time cursor, hovers legends and maps keys to view commands. It also
 * resizes a resizable graph dragged by its bottom border: m_resized and m_startRect carry that
 * drag through button down, moves, button up and capture loss. The pan and zoom tools first call
 * the base handler on button down. They start their own drag only when no resize began, then route
 * moves, releases and capture loss to that drag until it ends.
 */
#include "gui/app/views/graphs/VlmView1DInteractor.h"

#include "gui/viewing/graphs/widgets/Vlm1DGraphMeasurePortlet.h"
#include "gui/app/views/graphs/VlmView1D.h"
#include "gui/app/views/metadata/MetadataArtwork.h"

#include <QGuiApplication>
#include <QScrollBar>

#include <cstdlib>

namespace Application_Velmar {

using Presentation_Velmar_Graphics::CVlm1DGraphMeasurePortlet;
using Presentation_Velmar_Graphics::CVlm1DGraphPortlet;

IMPLEMENT_DYNAMIC_CLASS(CVlmView1DInteractor, Outils_Application::CCursorInteractor)
IMPLEMENT_DYNAMIC_CLASS(CVlmView1DInteractorSelect, CVlmView1DInteractor)
IMPLEMENT_DYNAMIC_CLASS(CVlmView1DInteractorPan, CVlmView1DInteractor)
IMPLEMENT_DYNAMIC_CLASS(CVlmView1DInteractorZoom, CVlmView1DInteractor)

namespace {

// The test is strict, so a point counts as on the border only when it is 0 to 2 pixels from the
// bottom edge.
constexpr int kBorderReach = 3;
// Pixels added to the graph's height, and to the scroll position, on each move while a resize drag
// is below the viewport.
constexpr int kGrowStep = 5;

bool AnyButton(Qt::MouseButtons buttons)
{
    // Extra mouse buttons do not count.
    return (buttons & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)) != 0;
}

} // namespace

CVlmView1DInteractor::CVlmView1DInteractor(CVlmView1D* view, const QCursor& cursor)
    : CCursorInteractor(view, cursor), m_view1D(view)
{
}

// Clears the resize target when the view deletes it, so later moves, releases or capture loss
// never touch a freed graph.
void CVlmView1DInteractor::ForgetGraph(const CVlm1DGraphPortlet* graph)
{
    if (m_resized == graph)
        m_resized = nullptr;
}

void CVlmView1DInteractor::ShowCursor(const QCursor& cursor) const
{
    if (m_view1D != nullptr)
        m_view1D->viewport()->setCursor(cursor);
}

CVlm1DGraphPortlet* CVlmView1DInteractor::BorderAt(const QPoint& point) const
{
    CVlm1DGraphPortlet* graph = m_view1D->HitTestPortlet(point, 2);
    if (graph == nullptr || !graph->IsResizable())
        return nullptr;
    // Graph rectangles are in content coordinates, so the scroll position is added to the viewport
    // y. For example, y 100 at scroll 250 gives 350; a bottom at 352 is 2 away, which is a hit.
    const int y = point.y() + m_view1D->ScrollPosition();
    return std::abs(graph->GetRect().bottom - y) < kBorderReach ? graph : nullptr;
}

void CVlmView1DInteractor::SelectAt(const QPoint& point)
{
    CVlm1DGraphPortlet* graph = m_view1D->HitTestPortlet(point, 0);
    m_view1D->SelectPortlet(graph);
    if (auto* measure = dynamic_cast<CVlm1DGraphMeasurePortlet*>(graph)) {
        // The legend hit test gets the point in content coordinates, then in the graph's own
        // coordinates.
        QPoint content(point.x(), point.y() + m_view1D->ScrollPosition());
        measure->PointToContent(content);
        measure->SelectLegendAt(content);
    }
}

void CVlmView1DInteractor::OnKeyDown(int key, int, Qt::KeyboardModifiers modifiers, bool& handled)
{
    // Every key is consumed, including keys with no action. With Shift, F, U and Z act on the
    // horizontal axis; without it, on the vertical axis.
    handled = true;
    const bool shift = (modifiers & Qt::ShiftModifier) != 0;
    CVlmView1D& view = *m_view1D;
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete: view.OnRemove(); break;
    case Qt::Key_Left: view.OnLeftScroll(); break;
    case Qt::Key_Right: view.OnRightScroll(); break;
    case Qt::Key_Up: view.OnUpScroll(); break;
    case Qt::Key_Down: view.OnDownScroll(); break;
    case Qt::Key_F: shift ? view.OnHorizontalViewAll() : view.OnVerticalViewAll(); break;
    case Qt::Key_U: shift ? view.OnHorizontalUnzoom() : view.OnVerticalUnzoom(); break;
    case Qt::Key_Z: shift ? view.OnHorizontalZoom() : view.OnVerticalZoom(); break;
    default: break;
    }
}

void CVlmView1DInteractor::OnLButtonDown(SMouseFlags, const QPoint& point, bool& handled)
{
    handled = true;
    // A second press during a resize is ignored.
    if (m_resized != nullptr)
        return;
    if (CVlm1DGraphPortlet* graph = BorderAt(point)) {
        m_view1D->SelectPortlet(graph);
        ShowCursor(Qt::SizeVerCursor);
        m_startRect = graph->GetRect();
        m_resized = graph;
        // Capture keeps moves arriving after the pointer leaves the viewport. m_startRect serves
        // both the height computation and the restore when capture is lost.
        m_view1D->SetCapture();
        return;
    }
    SelectAt(point);
    ShowCursor(GetCursor());
}

void CVlmView1DInteractor::OnLButtonUp(SMouseFlags, const QPoint&, bool& handled)
{
    handled = true;
    if (m_resized == nullptr)
        return;
    // m_resized is cleared before ReleaseCapture. A capture change caused by that release then
    // finds no resize and keeps the new size instead of undoing it.
    m_resized = nullptr;
    m_view1D->ReleaseCapture();
}

void CVlmView1DInteractor::OnRButtonDown(SMouseFlags, const QPoint& point, bool& handled)
{
    handled = true;
    if (m_resized == nullptr)
        SelectAt(point);
}

void CVlmView1DInteractor::OnMouseMove(SMouseFlags flags, const QPoint& point, bool& handled)
{
    handled = true;
    CVlmView1D& view = *m_view1D;
    CDateTimeSpan time(0);
    // The time cursor follows every move, in every state, whenever the point maps to a time.
    if (view.TimeAtPoint(point, time))
        view.SetCursorTime(time);
    if (m_resized != nullptr) {
        const QRect client = view.viewport()->rect();
        if (client.contains(point)) {
            // The new height runs from the graph's original top to the pointer in content
            // coordinates. For example, y 120, scroll 200 and top 250 give 70. A height of zero or
            // less is skipped.
            const int height = point.y() + view.ScrollPosition() - m_startRect.top;
            if (height > 0) {
                view.ResizePortlet(m_resized, m_startRect.Width(), height);
                view.Repaint();
            }
            ShowCursor(Qt::SizeVerCursor);
        } else if (point.y() <= client.bottom()) {
            ShowCursor(MetadataDragCursor(false));
        } else {
            // Below the viewport, each move grows the current height by 5 and scrolls 5, so the
            // graph keeps growing while the pointer moves there.
            const auto& rect = m_resized->GetRect();
            view.ResizePortlet(m_resized, rect.Width(), rect.Height() + kGrowStep);
            view.SetScrollPosition(view.ScrollPosition() + kGrowStep);
            view.Repaint();
            ShowCursor(Qt::SizeVerCursor);
        }
        return;
    }
    // While a button is held without a resize, only the tool cursor is shown; the border hint and
    // legend hover wait for release.
    if (AnyButton(flags.buttons)) {
        ShowCursor(GetCursor());
        return;
    }
    ShowCursor(BorderAt(point) != nullptr ? QCursor(Qt::SizeVerCursor) : GetCursor());
    view.HoverLegends(point);
}

void CVlmView1DInteractor::OnCaptureChanged(QWidget*, bool& handled)
{
    handled = true;
    if (m_resized == nullptr)
        return;
    CVlm1DGraphPortlet* graph = m_resized;
    m_resized = nullptr;
    // Losing capture mid-resize cancels it by restoring the size from button down.
    m_view1D->ResizePortlet(graph, m_startRect.Width(), m_startRect.Height());
    m_view1D->Repaint();
}

void CVlmView1DInteractor::OnMouseLeave(bool& handled)
{
    handled = true;
    m_view1D->ClearLegendHover();
}

CVlmView1DInteractorSelect::CVlmView1DInteractorSelect(CVlmView1D* view)
    : CVlmView1DInteractor(view, QCursor(Qt::ArrowCursor))
{
}

CVlmView1DInteractorPan::CVlmView1DInteractorPan(CVlmView1D* view)
    : CVlmView1DInteractor(view, QCursor(Qt::OpenHandCursor))
{
}

void CVlmView1DInteractorPan::OnLButtonDown(SMouseFlags flags, const QPoint& point, bool& handled)
{
    CVlmView1DInteractor::OnLButtonDown(flags, point, handled);
    // The base handler runs first and may have started a border resize. Panning begins only when
    // it did not, and when BeginPan accepts the point.
    if (!m_panning && GetResizedGraph() == nullptr && View()->BeginPan(point)) {
        m_panning = true;
        View()->SetCapture();
    }
}

void CVlmView1DInteractorPan::OnLButtonUp(SMouseFlags flags, const QPoint& point, bool& handled)
{
    if (!m_panning) {
        CVlmView1DInteractor::OnLButtonUp(flags, point, handled);
        return;
    }
    handled = true;
    if (View()->HasPan())
        View()->EndPan(point);
    // m_panning is cleared before ReleaseCapture, so OnCaptureChanged does not end the pan a
    // second time.
    m_panning = false;
    View()->ReleaseCapture();
}

void CVlmView1DInteractorPan::OnMouseMove(SMouseFlags flags, const QPoint& point, bool& handled)
{
    // Without a pan, the base behaviour applies: time cursor, resize, border hint and legend
    // hover. During a pan, moves only drive the pan.
    if (!m_panning) {
        CVlmView1DInteractor::OnMouseMove(flags, point, handled);
        return;
    }
    handled = true;
    View()->MovePan(point);
}

void CVlmView1DInteractorPan::OnCaptureChanged(QWidget* newOwner, bool& handled)
{
    if (m_panning) {
        // Ends the pan with the point (0,0), since no release position exists here. The base
        // handler then cancels any resize.
        if (View()->HasPan())
            View()->EndPan(QPoint(0, 0));
        m_panning = false;
    }
    CVlmView1DInteractor::OnCaptureChanged(newOwner, handled);
}

CVlmView1DInteractorZoom::CVlmView1DInteractorZoom(CVlmView1D* view)
    : CVlmView1DInteractor(view, QCursor(Qt::CrossCursor))
{
}

void CVlmView1DInteractorZoom::OnLButtonDown(SMouseFlags flags, const QPoint& point, bool& handled)
{
    CVlmView1DInteractor::OnLButtonDown(flags, point, handled);
    // As with panning, a zoom box starts only if no resize began and BeginZoomBox accepts the
    // point.
    if (!m_zooming && GetResizedGraph() == nullptr && View()->BeginZoomBox(point)) {
        m_zooming = true;
        View()->SetCapture();
    }
}

void CVlmView1DInteractorZoom::OnLButtonUp(SMouseFlags flags, const QPoint& point, bool& handled)
{
    if (!m_zooming) {
        CVlmView1DInteractor::OnLButtonUp(flags, point, handled);
        return;
    }
    handled = true;
    if (View()->HasZoomBox())
        View()->EndZoomBox(point);
    // Cleared before ReleaseCapture for the same reason as in the pan tool.
    m_zooming = false;
    View()->ReleaseCapture();
}

void CVlmView1DInteractorZoom::OnMouseMove(SMouseFlags flags, const QPoint& point, bool& handled)
{
    if (!m_zooming) {
        CVlmView1DInteractor::OnMouseMove(flags, point, handled);
        return;
    }
    handled = true;
    // The repaint draws the box at its new extent.
    View()->TrackZoomBox(point);
    View()->Repaint();
}

void CVlmView1DInteractorZoom::OnCaptureChanged(QWidget* newOwner, bool& handled)
{
    if (m_zooming) {
        // The box is ended with (0,0) when capture is lost, before the base handler cancels any
        // resize.
        if (View()->HasZoomBox())
            View()->EndZoomBox(QPoint(0, 0));
        m_zooming = false;
    }
    CVlmView1DInteractor::OnCaptureChanged(newOwner, handled);
}

} // namespace Application_Velmar
