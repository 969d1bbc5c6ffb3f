#pragma once

#include "gui/core/Clock.h"

#include <chrono>

namespace Application_Velmar {

// The stop requests sent to one child run. From the second request on, once the first is
// more than kFrozenSeconds old, the child counts as frozen and the user may have it terminated.
class CStopEscalation {
public:
    static constexpr std::chrono::milliseconds kStopWait{200};
    static constexpr int kFrozenSeconds = 5;
    // What a terminated child is left to wind down before it is killed.
    static constexpr std::chrono::milliseconds kTerminateGrace{3000};

    explicit CStopEscalation(const Outils_Application::IClock& clock) : m_clock(clock) {}

    void Reset()
    {
        m_requests = 0;
        m_terminated = false;
    }

    // Sends a stop through sendStop, leaves the child kStopWait to act on it and counts it.
    // True when the child looks frozen.
    template <typename SendStop>
    bool Request(SendStop&& sendStop)
    {
        if (m_requests == 0)
            m_firstSecond = WholeSecondsNow();
        sendStop();
        Wait();
        ++m_requests;
        return m_requests > 1 && WholeSecondsNow() - m_firstSecond > kFrozenSeconds;
    }

    void MarkTerminated()
    {
        m_terminated = true;
        m_terminatedAt = m_clock.Now();
    }
    unsigned RequestCount() const { return m_requests; }
    bool StopAsked() const { return m_requests > 0; }
    bool Terminated() const { return m_terminated; }
    // True once kTerminateGrace has passed since the child was terminated.
    bool KillDue() const { return m_terminated && m_clock.Now() - m_terminatedAt >= kTerminateGrace; }

private:
    long long WholeSecondsNow() const;
    static void Wait();

    const Outils_Application::IClock& m_clock;
    unsigned m_requests = 0;
    long long m_firstSecond = 0;
    bool m_terminated = false;
    Outils_Application::IClock::TimePoint m_terminatedAt{};
};

} // namespace Application_Velmar
