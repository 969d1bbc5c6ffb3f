#pragma once

#include <chrono>

namespace Outils_Application {

// Monotonic time as the windowed program measures waits and timeouts.
class IClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~IClock() = default;
    virtual TimePoint Now() const = 0;
};

// The machine's monotonic clock.
class CSteadyClock final : public IClock {
public:
    TimePoint Now() const override { return std::chrono::steady_clock::now(); }
    // One shared instance for owners given no other clock.
    static const IClock& Instance();
};

} // namespace Outils_Application
