// Preloaded into the windowed program under test (LD_PRELOAD), presses one of its buttons as the
// operator would: PRESS holds the button's object name ("process"). Once the program waits in its
// main loop, with no modal dialog open, the first time a button of that name is shown and enabled
// it is clicked, once. The test then acts on a program it knows where it stands.
#include <QAbstractButton>
#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

void PressWhenShown()
{
    const QString name = qEnvironmentVariable("PRESS");
    if (name.isEmpty())
        return;
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [timer, name] {
        // Not in a loop of the start-up (a project still opening) nor under a dialog.
        if (QThread::currentThread()->loopLevel() != 1 || QApplication::activeModalWidget() != nullptr)
            return;
        for (QWidget* window : QApplication::topLevelWidgets())
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>(name))
                if (button->isVisible() && button->isEnabled()) {
                    timer->stop();
                    timer->deleteLater();
                    button->click();
                    return;
                }
    });
    timer->start(100);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(PressWhenShown)
