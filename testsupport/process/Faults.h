#pragma once

#include <string>
#include <vector>

namespace testsupport
{

// Faults injected into a child: the environment that preloads the fault library with rules
// separated by ';', each "<call>[:<path-end>]=<action>[@<count>]". <call> is flock, lock (fcntl
// record locks), link, rename, exchange (renameat2 with flags), unlink, fsync (and fdatasync),
// tmpfile (an O_TMPFILE open), fchown or setxattr; <action> an errno name (the call fails
// without being made), kill or stop (SIGKILL or SIGSTOP once the call has succeeded). With
// @<count> the action applies to the count-th matching call alone; without it an errno to each
// one, kill and stop to the first. The library reports a rule it cannot read on standard error
// and ignores it.
class CFaults
{
public:
    explicit CFaults(std::string rules);

    // "NAME=value" entries to add to the child's environment: the preloaded library (ahead of
    // any this process preloads), the rules, and the sanitizer option that lets a library load
    // ahead of its runtime.
    std::vector<std::string> Environment() const;

private:
    std::string m_rules;
};

// Two such environments as one, for a child that preloads both libraries: the LD_PRELOAD and
// ASAN_OPTIONS entries are joined with ':', each part once; for another name the second entry
// replaces the first.
std::vector<std::string> MergeEnvironments(const std::vector<std::string>& first,
                                           const std::vector<std::string>& second);

}  // namespace testsupport
