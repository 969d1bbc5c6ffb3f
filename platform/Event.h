#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

// A signal between threads. An auto-reset event lets one successful wait through per Set and
// clears itself; a manual-reset event stays set until Reset.
class Event {
public:
    explicit Event(bool manualReset = false, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();

    // Waits until the event is set or the timeout passes; true when it was set (an auto-reset
    // event is cleared by the successful wait). A zero timeout only tests.
    bool Wait(std::chrono::milliseconds timeout);
    // Waits without limit.
    void Wait();

    // True when set; never clears the event.
    bool IsSet() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    const bool m_manualReset;
    bool m_set;
};

} // namespace platform
