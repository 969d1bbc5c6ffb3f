#pragma once

#include "gui/core/UiDispatcher.h"

#include <functional>
#include <memory>

namespace Application_Velmar {

// Posts calls to the user-interface thread for an object that may be destroyed while some
// are still queued: once the poster is gone, its queued calls do nothing. Post may be called
// from any thread; the poster is destroyed on the user-interface thread.
class CGuardedPoster {
public:
    // Without a dispatcher nothing is posted.
    explicit CGuardedPoster(Outils_Application::IUiDispatcher* dispatcher) : m_dispatcher(dispatcher) {}
    ~CGuardedPoster() { *m_alive = false; }
    CGuardedPoster(const CGuardedPoster&) = delete;
    CGuardedPoster& operator=(const CGuardedPoster&) = delete;

    bool CanPost() const { return m_dispatcher != nullptr; }

    void Post(std::function<void()> call)
    {
        if (m_dispatcher == nullptr)
            return;
        m_dispatcher->Post([alive = m_alive, call = std::move(call)]() {
            if (*alive)
                call();
        });
    }

private:
    Outils_Application::IUiDispatcher* m_dispatcher;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true); // read on the user-interface thread
};

} // namespace Application_Velmar
