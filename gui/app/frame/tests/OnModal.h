#pragma once
// Acts on a modal dialog from a test while the dialog's own event loop runs.

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <functional>

namespace apptest {

// Runs `action` on the modal dialog of class T once it is shown.
template <class T>
void OnModal(std::function<void(T*)> action)
{
    auto* timer = new QTimer();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action]() {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

} // namespace apptest
