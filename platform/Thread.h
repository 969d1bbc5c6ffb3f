#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace platform {

// One run of a function on its own thread, with a running state that the owner can test
// without blocking. The object never outlives its thread: the destructor waits for it, so
// it must not be destroyed by its own thread.
class Thread {
public:
    Thread() = default;
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts `body` on a new thread. False while a previous run is still going, or when the
    // thread cannot be created. An ended previous run is joined first.
    bool Start(std::function<int()> body);

    // True from a successful Start until the body has returned.
    bool IsRunning() const;
    // True while a thread was started and not yet joined (running or ended).
    bool HasHandle() const { return m_thread.joinable(); }
    // Waits for the running body to return and forgets the thread. Never call it from the
    // thread itself.
    void Join();
    // The body's result once it has returned; 0 before.
    int ExitCode() const { return m_exitCode.load(); }
    // True when called on this object's own thread.
    bool IsCurrentThread() const;

private:
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_exitCode{0};
};

// Gives up the rest of the current time slice.
void YieldThread();

} // namespace platform
