#pragma once

#include "gui/core/UiDispatcher.h"

#include <atomic>
#include <functional>
#include <memory>

namespace Application_Velmar {

// Posts calls to the user-interface thread on behalf of an owner that may go away first:
// once closed, calls posted and not yet run are dropped instead of reaching a dead owner.
class CUiPoster {
public:
    explicit CUiPoster(Outils_Application::IUiDispatcher& dispatcher)
        : m_dispatcher(dispatcher), m_open(std::make_shared<std::atomic<bool>>(true)) {}
    CUiPoster(const CUiPoster&) = delete;
    CUiPoster& operator=(const CUiPoster&) = delete;
    ~CUiPoster() { Close(); }

    // Any thread.
    void Post(std::function<void()> call) {
        m_dispatcher.Post([open = m_open, call = std::move(call)] {
            if (open->load())
                call();
        });
    }
    // On the user-interface thread: nothing posted before runs any more.
    void Close() { m_open->store(false); }
    bool IsOpen() const { return m_open->load(); }

private:
    Outils_Application::IUiDispatcher& m_dispatcher;
    std::shared_ptr<std::atomic<bool>> m_open;
};

} // namespace Application_Velmar
