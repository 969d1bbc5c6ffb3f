/*
 * Throttles progress reports using a tick source that can be injected. Due compares the current
 * tick with the tick of the last report.
 */
#include "importers/framework/converter/ProgressClock.h"

#include <chrono>

namespace Application
{

std::uint64_t SteadyMilliseconds()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

CProgressClock::CProgressClock(std::uint64_t intervalMs, TickSource ticks)
    : m_interval(intervalMs), m_ticks(std::move(ticks))
{
    Restart();
}

void CProgressClock::Restart() { m_last = m_ticks(); }

bool CProgressClock::Due()
{
    const std::uint64_t now = m_ticks();
    // The test is strictly greater: with an interval of 250 and the last tick at 1000, 1250 is not
    // due but 1251 is. A tick below the last one is due at once and becomes the new base.
    if (now < m_last || now - m_last > m_interval)
    {
        m_last = now;
        return true;
    }
    return false;
}

}  // namespace Application
