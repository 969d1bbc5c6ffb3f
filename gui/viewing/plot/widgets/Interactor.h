#pragma once

#include "common/archive/Object.h"

#include <QEvent>
#include <QPoint>

#include <cstdint>

class QWidget;

namespace Outils_Application {

class CInteractorView;

// The mouse buttons held and the keyboard modifiers of a mouse event.
struct SMouseFlags {
    Qt::MouseButtons buttons = Qt::NoButton;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Where the mouse is when the cursor is asked for: over the view's client area, or over its
// border or another part that is not drawn by the view.
enum class E_cursorHit { Client, NonClient };

// One mouse-and-keyboard strategy of a view. Every handler says through `handled` whether it
// consumed the event; the base handles nothing, and unhandled events take the view's default
// path. Points are in the view's client (viewport) coordinates, except the wheel's, which is
// a screen point.
class CInteractor : public Persistance::CObject {
    DECLARE_DYNAMIC_CLASS(CInteractor)
public:
    explicit CInteractor(CInteractorView* view = nullptr) : m_view(view) {}

    CInteractorView* GetView() const { return m_view; }

    // When the interactor becomes, and stops being, the view's current one.
    virtual void Activate() {}
    virtual void Deactivate() {}

    virtual void OnKeyDown(int key, int repeatCount, Qt::KeyboardModifiers modifiers, bool& handled);
    virtual void OnKeyUp(int key, int repeatCount, Qt::KeyboardModifiers modifiers, bool& handled);
    virtual void OnLButtonDown(SMouseFlags flags, const QPoint& point, bool& handled);
    virtual void OnLButtonUp(SMouseFlags flags, const QPoint& point, bool& handled);
    virtual void OnLButtonDblClk(SMouseFlags flags, const QPoint& point, bool& handled);
    virtual void OnMButtonDown(SMouseFlags flags, const QPoint& point, bool& handled);
    virtual void OnMButtonUp(SMouseFlags flags, const QPoint& point, bool& handled);
    virtual void OnMButtonDblClk(SMouseFlags flags, const QPoint& point, bool& handled);
    virtual void OnRButtonDown(SMouseFlags flags, const QPoint& point, bool& handled);
    virtual void OnRButtonUp(SMouseFlags flags, const QPoint& point, bool& handled);
    virtual void OnRButtonDblClk(SMouseFlags flags, const QPoint& point, bool& handled);
    virtual void OnMouseMove(SMouseFlags flags, const QPoint& point, bool& handled);
    // `delta` in eighths of a degree (120 a notch); the result is whether the wheel was used.
    virtual bool OnMouseWheel(SMouseFlags flags, std::int16_t delta, const QPoint& screenPoint, bool& handled);
    // `window` is the widget under the mouse, `event` the mouse event that asks for the cursor.
    virtual bool OnSetCursor(QWidget* window, E_cursorHit hit, QEvent::Type event, bool& handled);
    // The view lost the mouse capture; `newOwner` is the widget that took it, if known.
    virtual void OnCaptureChanged(QWidget* newOwner, bool& handled);
    virtual void OnMouseLeave(bool& handled);

protected:
    CInteractorView* m_view;
};

} // namespace Outils_Application
