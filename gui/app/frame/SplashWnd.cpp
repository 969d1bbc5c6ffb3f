/*
 * Keeps at most one splash per process in a guarded pointer. ShowSplash makes and shows it.
 * HideSplash gives it the main window and starts its close timer. Because the window deletes
 * itself when closed, the pointer turns null again afterwards. Closing, whether by the timer or
 * through destruction, raises and activates the main window so that it is not left behind the
 * splash.
 */
#include "gui/app/frame/SplashWnd.h"

#include "gui/app/frame/ProductArtwork.h"

#include <QApplication>
#include <QBitmap>
#include <QMouseEvent>

namespace Application_Velmar {

namespace {

// QPointer becomes null once the splash, deleted on close, is destroyed, so a later ShowSplash
// makes a fresh one instead of returning a dead window.
QPointer<CSplashWnd> g_splash;

} // namespace

CSplashWnd::CSplashWnd(const QImage& picture) : QSplashScreen(QPixmap::fromImage(picture))
{
    setWindowTitle(QStringLiteral("Welcome"));
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("splash"));
    // Magenta pixels are cut out of the window.
    setMask(QPixmap::fromImage(picture).createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CSplashWnd::CloseNow);
}

CSplashWnd::~CSplashWnd()
{
    if (m_mainWindow) {
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
}

void CSplashWnd::CloseAfter(int delayMs)
{
    if (delayMs <= 0) {
        CloseNow();
        return;
    }
    m_timer.start(delayMs);
}

void CSplashWnd::mousePressEvent(QMouseEvent* event)
{
    // Not QSplashScreen's: a click closes the splash one second later.
    if (event->button() == Qt::LeftButton)
        m_timer.start(1000);
    event->accept();
}

void CSplashWnd::CloseNow()
{
    if (m_mainWindow) {
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
    close();
}

CSplashWnd* ShowSplash(const QString& versionText)
{
    if (g_splash)
        return g_splash.data();
    auto* splash = new CSplashWnd(SplashPicture(versionText));
    g_splash = splash;
    splash->show();
    // Lets the new window paint before start-up goes on without returning to the event loop.
    QApplication::processEvents();
    return splash;
}

CSplashWnd* CurrentSplash() { return g_splash.data(); }

void HideSplash(QWidget* mainWindow, int delayMs)
{
    if (!g_splash)
        return;
    g_splash->SetMainWindow(mainWindow);
    g_splash->CloseAfter(delayMs);
}

} // namespace Application_Velmar
