#pragma once

#include <cstdint>
#include <functional>

namespace Application
{

// Millisecond tick counter of the progress reports; steady, but tests may replace it.
using TickSource = std::function<std::uint64_t()>;
std::uint64_t SteadyMilliseconds();

// Decides when a progress report is due: more than the interval after the last one, or as
// soon as the tick counter has gone back. The first report comes one interval after Restart.
class CProgressClock
{
public:
    explicit CProgressClock(std::uint64_t intervalMs, TickSource ticks = SteadyMilliseconds);

    void Restart();
    // True when a report is due; the time of the report is then remembered.
    bool Due();

private:
    std::uint64_t m_interval;
    TickSource m_ticks;
    std::uint64_t m_last = 0;
};

}  // namespace Application
