/*
 * Sets the stored cursor on the given widget only for a client-area hit with a widget, yet every
 * request reports both handled and true.
 */
#include "gui/viewing/plot/widgets/CursorInteractor.h"

#include <QWidget>

namespace Outils_Application {

IMPLEMENT_DYNAMIC_CLASS(CCursorInteractor, CInteractor)

bool CCursorInteractor::OnSetCursor(QWidget* window, E_cursorHit hit, QEvent::Type, bool& handled)
{
    handled = true;
    if (hit == E_cursorHit::Client && window != nullptr)
        window->setCursor(m_cursor);
    return true;
}

} // namespace Outils_Application
