/*
 * Turns Qt key, mouse, wheel, enter and leave events of a scroll view into calls on its current
 * interactor. Key events arrive through event() and mouse ones through viewportEvent(). Each
 * passes through a Route method and falls back to QAbstractScrollArea when there is no interactor
 * or it leaves the event unhandled. A file-wide pointer records the single view holding the mouse
 * capture. SetCapture takes the capture from any other view, and LoseCapture is where the grab is
 * released and the interactor is told.
 */
#include "gui/viewing/plot/widgets/InteractorView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

namespace Outils_Application {

namespace {

// The view holding the mouse capture; one at a time, as the mouse grab.
CInteractorView* g_capturingView = nullptr;

// For a press, buttons() already holds the pressed button; for a release it no longer does.
SMouseFlags FlagsOf(const QSinglePointEvent& event) { return {event.buttons(), event.modifiers()}; }

} // namespace

CInteractorView::CInteractorView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // Moves without a button reach the interactor, as the time cursor and hovers need.
    viewport()->setMouseTracking(true);
}

CInteractorView::~CInteractorView()
{
    // The interactors may be gone already: the capture ends without telling them.
    m_interactor = nullptr;
    // Clearing the pointer keeps a later SetCapture on another view from calling LoseCapture on
    // this destroyed one; a grab held by another view is left alone.
    if (g_capturingView == this) {
        g_capturingView = nullptr;
        viewport()->releaseMouse();
    }
}

void CInteractorView::SetInteractor(CInteractor* interactor)
{
    // The old interactor is deactivated before the new one is set, so two are never active at
    // once; setting the same interactor again deactivates and reactivates it, and null just
    // deactivates.
    if (m_interactor != nullptr)
        m_interactor->Deactivate();
    m_interactor = interactor;
    if (m_interactor != nullptr)
        m_interactor->Activate();
}

void CInteractorView::SetCapture()
{
    // Capturing again is a no-op, so the interactor gets no capture change about its own view.
    if (g_capturingView == this)
        return;
    // The previous holder's interactor learns of the loss with this viewport as the new owner.
    if (g_capturingView != nullptr)
        g_capturingView->LoseCapture(viewport());
    g_capturingView = this;
    viewport()->grabMouse();
}

void CInteractorView::ReleaseCapture()
{
    // A view without the capture does nothing, so it cannot release another view's grab.
    if (g_capturingView == this)
        LoseCapture(nullptr);
}

bool CInteractorView::HasCapture() const { return g_capturingView == this; }

void CInteractorView::LoseCapture(QWidget* newOwner)
{
    // The pointer is cleared before notifying, so an OnCaptureChanged that asks HasCapture sees
    // false, and one that calls SetCapture grabs anew.
    g_capturingView = nullptr;
    viewport()->releaseMouse();
    RouteCaptureChanged(newOwner);
}

// Each route starts with handled true: an interactor that consumes an event need not say so,
// one that passes it on says false (as the base handlers do).

bool CInteractorView::RouteKeyDown(int key, int repeatCount, Qt::KeyboardModifiers modifiers)
{
    if (m_interactor == nullptr)
        return false;
    bool handled = true;
    m_interactor->OnKeyDown(key, repeatCount, modifiers, handled);
    return handled;
}

bool CInteractorView::RouteKeyUp(int key, int repeatCount, Qt::KeyboardModifiers modifiers)
{
    if (m_interactor == nullptr)
        return false;
    bool handled = true;
    m_interactor->OnKeyUp(key, repeatCount, modifiers, handled);
    return handled;
}

bool CInteractorView::RouteMouseButton(Qt::MouseButton button, E_mouseAction action, SMouseFlags flags,
                                       const QPoint& point)
{
    if (m_interactor == nullptr)
        return false;
    using Handler = void (CInteractor::*)(SMouseFlags, const QPoint&, bool&);
    struct ButtonHandlers {
        Handler down, up, doubleClick;
    };
    // Value-initialised to null member pointers; the default case returns before any of them could
    // be called.
    ButtonHandlers handlers{};
    switch (button) {
    case Qt::LeftButton:
        handlers = {&CInteractor::OnLButtonDown, &CInteractor::OnLButtonUp, &CInteractor::OnLButtonDblClk};
        break;
    case Qt::MiddleButton:
        handlers = {&CInteractor::OnMButtonDown, &CInteractor::OnMButtonUp, &CInteractor::OnMButtonDblClk};
        break;
    case Qt::RightButton:
        handlers = {&CInteractor::OnRButtonDown, &CInteractor::OnRButtonUp, &CInteractor::OnRButtonDblClk};
        break;
    default:
        return false;
    }
    // Example: a right-button release picks OnRButtonUp; any action that is neither Down nor Up
    // counts as a double click.
    const Handler handler = action == E_mouseAction::Down ? handlers.down
                            : action == E_mouseAction::Up ? handlers.up
                                                          : handlers.doubleClick;
    bool handled = true;
    (m_interactor->*handler)(flags, point, handled);
    return handled;
}

bool CInteractorView::RouteMouseMove(SMouseFlags flags, const QPoint& point)
{
    if (m_interactor == nullptr)
        return false;
    bool handled = true;
    m_interactor->OnMouseMove(flags, point, handled);
    return handled;
}

bool CInteractorView::RouteMouseWheel(SMouseFlags flags, std::int16_t delta, const QPoint& screenPoint, bool& result)
{
    if (m_interactor == nullptr)
        return false;
    bool handled = true;
    const bool answer = m_interactor->OnMouseWheel(flags, delta, screenPoint, handled);
    // The caller's `result` is untouched unless the interactor handled the event, so its initial
    // value stands otherwise.
    if (handled)
        result = answer;
    return handled;
}

bool CInteractorView::RouteSetCursor(QWidget* window, E_cursorHit hit, QEvent::Type event, bool& result)
{
    if (m_interactor == nullptr)
        return false;
    bool handled = true;
    const bool answer = m_interactor->OnSetCursor(window, hit, event, handled);
    if (handled)
        result = answer;
    return handled;
}

bool CInteractorView::RouteCaptureChanged(QWidget* newOwner)
{
    if (m_interactor == nullptr)
        return false;
    bool handled = true;
    m_interactor->OnCaptureChanged(newOwner, handled);
    return handled;
}

bool CInteractorView::RouteMouseLeave()
{
    if (m_interactor == nullptr)
        return false;
    bool handled = true;
    m_interactor->OnMouseLeave(handled);
    return handled;
}

void CInteractorView::UpdateCursor(QEvent::Type event)
{
    bool result = false;
    // Unsetting clears any cursor a previous interactor, for example a cursor interactor, left on
    // the viewport; the answer in `result` is not used.
    if (!RouteSetCursor(viewport(), E_cursorHit::Client, event, result))
        viewport()->unsetCursor();
}

bool CInteractorView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const E_mouseAction action = event->type() == QEvent::MouseButtonPress     ? E_mouseAction::Down
                                     : event->type() == QEvent::MouseButtonRelease ? E_mouseAction::Up
                                                                                   : E_mouseAction::DoubleClick;
        // The cursor is asked for before the press handler runs, so an interactor can change it
        // for the press; while the mouse is captured it is not asked again.
        if (event->type() == QEvent::MouseButtonPress && !HasCapture())
            UpdateCursor(event->type());
        // The viewport position is rounded to whole pixels by toPoint().
        if (RouteMouseButton(mouse->button(), action, FlagsOf(*mouse), mouse->position().toPoint())) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The cursor is asked for as the mouse moves, except while it is captured.
        if (!HasCapture())
            UpdateCursor(event->type());
        if (RouteMouseMove(FlagsOf(*mouse), mouse->position().toPoint())) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Only the vertical wheel is used, clamped before narrowing: a delta of 40000 becomes
        // 32767 instead of wrapping to a negative value.
        const int delta = std::clamp(wheel->angleDelta().y(), int(std::numeric_limits<std::int16_t>::min()),
                                     int(std::numeric_limits<std::int16_t>::max()));
        bool result = false;
        if (RouteMouseWheel(FlagsOf(*wheel), static_cast<std::int16_t>(delta), wheel->globalPosition().toPoint(),
                            result)) {
            // A handled wheel still tells Qt whether it was used; left unaccepted, Qt may pass it
            // on to the parent widget.
            event->setAccepted(result);
            return true;
        }
        break;
    }
    case QEvent::Enter:
        // Entering asks for the cursor at once, before any move, and the event still goes on to
        // the base class.
        UpdateCursor(event->type());
        break;
    case QEvent::Leave:
        // Only a handled leave keeps the event from the base class.
        if (RouteMouseLeave())
            return true;
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool CInteractorView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Key events come to the view itself rather than to its viewport, hence their handling
        // here instead of in viewportEvent.
        const bool handled = event->type() == QEvent::KeyPress
                                 ? RouteKeyDown(key->key(), key->count(), key->modifiers())
                                 : RouteKeyUp(key->key(), key->count(), key->modifiers());
        if (handled) {
            event->accept();
            return true;
        }
        break;
    }
    // The interactor hears of the loss with no new owner, and the event still reaches the base
    // class.
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
        // Losing the focus or the active window ends the capture.
        if (HasCapture())
            LoseCapture(nullptr);
        break;
    default:
        break;
    }
    return QAbstractScrollArea::event(event);
}

} // namespace Outils_Application
