#pragma once

#include <cstdint>
#include <string>

namespace platform
{

// What tells one process from any other, on this machine and across its restarts: the boot it
// runs in, its number, and when it started (a number is given again to a later process).
struct SProcessMark
{
    std::string boot;
    std::int64_t pid = 0;
    std::uint64_t start = 0;  // clock ticks after the boot

    bool IsKnown() const { return !boot.empty() && pid > 0; }
};

SProcessMark CurrentProcessMark();

// True when the process still runs on this machine in this boot. A mark of another boot (or
// another machine) names no process that can be seen: false.
bool IsRunningProcess(const SProcessMark& mark);

}  // namespace platform
