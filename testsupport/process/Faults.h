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
    // `holdFolder`: where the hold file lives (see Hold); none when empty.
    explicit CFaults(std::string rules, const std::string& holdFolder = {});
    ~CFaults();
    CFaults(const CFaults&) = delete;
    CFaults& operator=(const CFaults&) = delete;

    // "NAME=value" entries to add to the child's environment: the preloaded library (ahead of
    // any this process preloads), the rules, the hold file, and the sanitizer option that lets a
    // library load ahead of its runtime.
    std::vector<std::string> Environment() const;
    // Sets them in this process's environment, for children it starts later; restores it at
    // destruction. Call before this process starts threads that read the environment.
    void Export();

    // While held, the thread that a stop rule stopped stays in its call once the child is
    // continued; the child's other threads go on.
    bool Hold() const;
    void Release() const;

private:
    std::string m_rules;
    std::string m_hold;
    std::vector<std::pair<std::string, std::string>> m_saved; // name, old value ("\1" unset)
};

// Two such environments as one, for a child that preloads both libraries: the LD_PRELOAD and
// ASAN_OPTIONS entries are joined with ':', each part once; for another name the second entry
// replaces the first.
std::vector<std::string> MergeEnvironments(const std::vector<std::string>& first,
                                           const std::vector<std::string>& second);

}  // namespace testsupport
