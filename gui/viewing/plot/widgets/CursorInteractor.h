#pragma once

#include "gui/viewing/plot/widgets/Interactor.h"

#include <QCursor>

namespace Outils_Application {

// An interactor that shows its own cursor over the view's client area while it is current.
class CCursorInteractor : public CInteractor {
    DECLARE_DYNAMIC_CLASS(CCursorInteractor)
public:
    // A system cursor (Qt::ArrowCursor, ...) or one made from a picture of the program.
    CCursorInteractor(CInteractorView* view, const QCursor& cursor) : CInteractor(view), m_cursor(cursor) {}

    const QCursor& GetCursor() const { return m_cursor; }

    // Always handled, so that the view changes no cursor either: over the client area the
    // window takes the interactor's cursor, elsewhere it keeps its own.
    bool OnSetCursor(QWidget* window, E_cursorHit hit, QEvent::Type event, bool& handled) override;

private:
    QCursor m_cursor;
};

} // namespace Outils_Application
