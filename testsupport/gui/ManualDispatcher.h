#pragma once

#include "gui/core/UiDispatcher.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace testsupport {

// A user-interface queue that tests pump by hand. Posts are accepted from any thread; the
// calls run only inside Pump*, on the pumping thread, in posting order.
class ManualDispatcher final : public Outils_Application::IUiDispatcher {
public:
    void Post(std::function<void()> call) override;

    // Runs every queued call, including those posted while pumping; returns how many ran.
    std::size_t Pump();
    // Pumps until `done` is true or `timeout` passes, waiting for posts in between.
    // True when `done` became true.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Calls waiting to run.
    std::size_t Pending() const;
    // Calls posted since construction.
    std::size_t Posted() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_queue;
    std::size_t m_postedCount = 0;
};

} // namespace testsupport
