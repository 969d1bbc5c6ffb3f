#pragma once

#include "gui/core/UiDispatcher.h"

#include <QObject>

namespace Application_Velmar {

// Runs posted calls on the thread of the object it is created on (the user-interface thread),
// as queued calls of its event loop: in posting order, after the calls posted before. Calls
// still queued when the dispatcher is destroyed do not run.
class CQtUiDispatcher final : public QObject, public Outils_Application::IUiDispatcher {
    Q_OBJECT
public:
    explicit CQtUiDispatcher(QObject* parent = nullptr) : QObject(parent) {}

    // Any thread.
    void Post(std::function<void()> call) override;
};

} // namespace Application_Velmar
