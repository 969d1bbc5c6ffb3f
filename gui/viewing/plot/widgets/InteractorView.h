#pragma once

#include "gui/viewing/plot/widgets/Interactor.h"

#include <QAbstractScrollArea>

#include <cstdint>

namespace Outils_Application {

// A scrolling view whose keyboard and mouse go to one current interactor. Keys reach the view,
// mouse events its viewport; each is handed to the interactor first, and takes the view's
// default path only when the interactor leaves it unhandled (or there is none).
//
// The view does not own its interactors: a derived view keeps them as members and gives up
// the current one (SetInteractor(nullptr)) in its destructor.
class CInteractorView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CInteractorView(QWidget* parent = nullptr);
    ~CInteractorView() override;

    // Deactivates the current interactor, then makes `interactor` current and activates it.
    void SetInteractor(CInteractor* interactor);
    CInteractor* GetInteractor() const { return m_interactor; }

    // The mouse capture: the viewport takes every mouse event until ReleaseCapture, or until
    // the view loses the focus, its window is deactivated or another view captures the mouse.
    // Each end reaches the interactor as a capture change.
    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const;

    enum class E_mouseAction { Down, Up, DoubleClick };

    // The routing of one event each: true when the current interactor handled it. The events
    // of the view come this way; tests and derived views may call them directly.
    bool RouteKeyDown(int key, int repeatCount, Qt::KeyboardModifiers modifiers);
    bool RouteKeyUp(int key, int repeatCount, Qt::KeyboardModifiers modifiers);
    // Left, middle and right buttons; other buttons are never handled.
    bool RouteMouseButton(Qt::MouseButton button, E_mouseAction action, SMouseFlags flags, const QPoint& point);
    bool RouteMouseMove(SMouseFlags flags, const QPoint& point);
    // `result` is the interactor's answer when handled.
    bool RouteMouseWheel(SMouseFlags flags, std::int16_t delta, const QPoint& screenPoint, bool& result);
    bool RouteSetCursor(QWidget* window, E_cursorHit hit, QEvent::Type event, bool& result);
    bool RouteCaptureChanged(QWidget* newOwner);
    bool RouteMouseLeave();

protected:
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Asks the interactor for the cursor; unhandled, the window shows its default cursor.
    void UpdateCursor(QEvent::Type event);
    // Ends the capture and tells the interactor.
    void LoseCapture(QWidget* newOwner);

    CInteractor* m_interactor = nullptr;
};

} // namespace Outils_Application
