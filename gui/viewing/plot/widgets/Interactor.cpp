/*
 * Default handlers for every event: each one clears `handled`, and the view's routes preset that
 * flag to true. As a result, a derived interactor overrides only the events it wants, and every
 * other event falls back to the view's own path.
 */
#include "gui/viewing/plot/widgets/Interactor.h"

namespace Outils_Application {

IMPLEMENT_DYNAMIC_CLASS(CInteractor, Persistance::CObject)

void CInteractor::OnKeyDown(int, int, Qt::KeyboardModifiers, bool& handled) { handled = false; }
void CInteractor::OnKeyUp(int, int, Qt::KeyboardModifiers, bool& handled) { handled = false; }
void CInteractor::OnLButtonDown(SMouseFlags, const QPoint&, bool& handled) { handled = false; }
void CInteractor::OnLButtonUp(SMouseFlags, const QPoint&, bool& handled) { handled = false; }
void CInteractor::OnLButtonDblClk(SMouseFlags, const QPoint&, bool& handled) { handled = false; }
void CInteractor::OnMButtonDown(SMouseFlags, const QPoint&, bool& handled) { handled = false; }
void CInteractor::OnMButtonUp(SMouseFlags, const QPoint&, bool& handled) { handled = false; }
void CInteractor::OnMButtonDblClk(SMouseFlags, const QPoint&, bool& handled) { handled = false; }
void CInteractor::OnRButtonDown(SMouseFlags, const QPoint&, bool& handled) { handled = false; }
void CInteractor::OnRButtonUp(SMouseFlags, const QPoint&, bool& handled) { handled = false; }
void CInteractor::OnRButtonDblClk(SMouseFlags, const QPoint&, bool& handled) { handled = false; }
void CInteractor::OnMouseMove(SMouseFlags, const QPoint&, bool& handled) { handled = false; }

// The false return matters little: the routes copy the answer only when `handled` stays true, and
// here it never does.
bool CInteractor::OnMouseWheel(SMouseFlags, std::int16_t, const QPoint&, bool& handled)
{
    handled = false;
    return false;
}

// Clearing `handled` makes UpdateCursor unset the viewport's cursor, so a window without a cursor
// interactor shows its default one.
bool CInteractor::OnSetCursor(QWidget*, E_cursorHit, QEvent::Type, bool& handled)
{
    handled = false;
    return false;
}

void CInteractor::OnCaptureChanged(QWidget*, bool& handled) { handled = false; }
void CInteractor::OnMouseLeave(bool& handled) { handled = false; }

} // namespace Outils_Application
