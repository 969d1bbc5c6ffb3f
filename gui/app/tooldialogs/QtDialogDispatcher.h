#pragma once

#include "gui/core/UiDispatcher.h"

class QObject;

namespace Application_Velmar {

// Posts calls to the thread of a window (the user-interface thread), where they run in
// posting order from its event loop; the calls still queued when the window goes are dropped.
// Nothing may post once the window's destruction has begun: owners stop their posting
// threads first.
class CQtDialogDispatcher final : public Outils_Application::IUiDispatcher {
public:
    explicit CQtDialogDispatcher(QObject* window) : m_window(window) {}

    void Post(std::function<void()> call) override;

private:
    QObject* m_window;
};

} // namespace Application_Velmar
