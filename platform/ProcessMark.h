#pragma once

#include <cstdint>
#include <string>

namespace platform
{

// What tells one process from any other, on this machine and across its restarts: the boot it
// runs in, its number, and when it started (a number is given again to a later process); then
// the machine and the process-number space it runs in, which tell whether this process can see it.
struct SProcessMark
{
    std::string boot;
    std::int64_t pid = 0;
    std::uint64_t start = 0;  // clock ticks after the boot
    std::string machine;      // the machine (its id and host name); empty when not known (an older record)
    std::uint64_t space = 0;  // the process-number space (pid namespace); 0 when not known
    std::string host;         // the machine's host name, for messages

    bool IsKnown() const { return !boot.empty() && pid > 0; }
};

SProcessMark CurrentProcessMark();

enum class EProcessState
{
    running,  // it still runs, seen from here
    ended,    // it ended: gone from this boot, or its machine has restarted since
    unseen,   // another machine's, or another process-number space's: it cannot be told from here
};
// A mark without its machine (an older record) is taken for this machine's.
EProcessState ProcessState(const SProcessMark& mark);
// Whether the mark is of this machine (one without its machine is).
bool IsThisMachine(const SProcessMark& mark);
// The user a process of this machine runs as (its effective user), -1 when it cannot be told.
std::int64_t ProcessUser(std::int64_t pid);

}  // namespace platform
