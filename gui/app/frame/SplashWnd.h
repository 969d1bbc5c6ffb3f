#pragma once

#include <QPointer>
#include <QSplashScreen>
#include <QTimer>

namespace Application_Velmar {

// The start-up picture: a shaped window (its magenta parts see-through) on the user-interface
// thread. It closes on its timer, set by the application once the main window is shown or
// for one second by a click, and then brings the main window forward.
class CSplashWnd : public QSplashScreen {
    Q_OBJECT
public:
    explicit CSplashWnd(const QImage& picture);
    ~CSplashWnd() override;

    // The main window brought forward when the splash closes.
    void SetMainWindow(QWidget* window) { m_mainWindow = window; }
    // Closes the splash `delayMs` from now (0: at once).
    void CloseAfter(int delayMs);
    bool IsClosing() const { return m_timer.isActive(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void CloseNow();

    QPointer<QWidget> m_mainWindow;
    QTimer m_timer;
};

// The splash of this process: made and shown on the first call, the same one until it has
// closed.
CSplashWnd* ShowSplash(const QString& versionText);
// The splash now shown, or null.
CSplashWnd* CurrentSplash();
// Gives the splash the main window and closes it `delayMs` from now; nothing without a splash.
void HideSplash(QWidget* mainWindow, int delayMs);

} // namespace Application_Velmar
