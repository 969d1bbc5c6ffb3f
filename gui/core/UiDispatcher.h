#pragma once

#include <functional>

namespace Outils_Application {

// Runs calls on the user-interface thread. Worker threads never touch windows, the document
// or the model: they post a call here instead. Calls run in the order they were posted.
class IUiDispatcher {
public:
    virtual ~IUiDispatcher() = default;
    // Queues `call` for the user-interface thread; callable from any thread.
    virtual void Post(std::function<void()> call) = 0;
};

} // namespace Outils_Application
