#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport
{

// Faults injected into a child: the environment that preloads the fault library with rules
// separated by ';', each "<call>[:<path-end>]=<action>[@<count>]". <call> is flock, lock (fcntl
// record locks), link, rename, exchange (renameat2 with flags), unlink, fsync (and fdatasync),
// tmpfile (an O_TMPFILE open), fchown, setxattr, write (write, pwrite, writev, pwritev: data
// written to the file a descriptor names), or:
//  - folder: any call that creates, names, renames, removes, syncs or changes the metadata of an
//    entry of a folder, or syncs the folder: opens with O_CREAT or O_TMPFILE, mkdir(at),
//    link(at), rename(at, at2), unlink(at) of a file, rmdir and unlinkat of a folder, fsync and
//    fdatasync of a file or a folder,
//    ftruncate, fchmod(at), fchown(at), (f)setxattr. Its <path-end> ends the folder's absolute
//    path (the entry's parent, or the folder an fsync or an O_TMPFILE open is on); a call
//    counts once, whichever of its entries match;
//  - protected: an O_CREAT open, without O_EXCL, of an existing regular file that the kernel
//    refuses when fs.protected_regular is 2 (another's file in a sticky folder others or the
//    group may write, the folder's owner's excepted);
//  - statfs: statfs and fstatfs, whose action may also be "nfs" or "fuse": every matching call
//    shows that file system (a share whose locks may reach this machine alone).
// A '*' in <path-end> stands for any characters but '/' ("write:/.mission.velout.*": writes to
// a run's new result, whatever the name it made up).
// <action> is an errno name (the call fails without being made), kill or stop (SIGKILL or
// SIGSTOP once the call has succeeded; for a folder rule once it has returned), or count (the
// rule only counts). With @<count> the action applies to the count-th matching call alone;
// without it an errno to each one, kill and stop to the first. A call counts for each rule it
// matches; the first due in the list acts. The library reports a rule it cannot read on
// standard error and ignores it.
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

    // Has the library keep, in `folder`, the number of calls the first folder or write rule has
    // counted (faults.count, rewritten as each is counted, before it is made) and a line per such
    // call, "<n> <function> <path>[ <path>]" with each entry's absolute path (faults.trace); removes
    // what an earlier run left. Call before Environment or Export. Each process that loads the
    // library counts its own calls.
    void RecordFolderCalls(const std::string& folder);
    // That number as the last run left it; 0 when it counted none.
    std::uint64_t FolderCalls() const;
    // Those lines, in order.
    std::vector<std::string> FolderCallTrace() const;

private:
    std::string m_rules;
    std::string m_hold;
    std::string m_count;
    std::string m_trace;
    std::vector<std::pair<std::string, std::string>> m_saved; // name, old value ("\1" unset)
};

// Two such environments as one, for a child that preloads both libraries: the LD_PRELOAD and
// ASAN_OPTIONS entries are joined with ':', each part once; for another name the second entry
// replaces the first.
std::vector<std::string> MergeEnvironments(const std::vector<std::string>& first,
                                           const std::vector<std::string>& second);

}  // namespace testsupport
