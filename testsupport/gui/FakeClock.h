#pragma once

#include "gui/core/Clock.h"

#include <atomic>
#include <chrono>

namespace testsupport {

// A clock that moves only when the test says so.
class FakeClock final : public Outils_Application::IClock {
public:
    TimePoint Now() const override { return TimePoint(std::chrono::nanoseconds(m_ns.load())); }
    void Advance(std::chrono::nanoseconds by) { m_ns += by.count(); }

private:
    std::atomic<long long> m_ns{1'000'000'000};
};

} // namespace testsupport
