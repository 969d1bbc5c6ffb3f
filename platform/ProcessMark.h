#pragma once

#include "platform/FileIdentity.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform
{

// What tells one process from any other, on this machine and across its restarts: the boot it
// runs in, its number, and when it started (a number is given again to a later process); then
// the machine, the process-number space and the clocks it runs in, which tell whether this process
// can see it and read its start as it did.
struct SProcessMark
{
    std::string boot;
    std::int64_t pid = 0;
    std::uint64_t start = 0;  // clock ticks after the boot
    std::string machine;      // the machine (its id and host name); empty when not known (an older record)
    std::uint64_t space = 0;  // the process-number space (pid namespace); 0 when not known
    std::string host;         // the machine's host name, for messages
    std::uint64_t clock = 0;  // the clocks' space (time namespace), in which its start is told; 0 when not known

    bool IsKnown() const { return !boot.empty() && pid > 0; }
};

SProcessMark CurrentProcessMark();

enum class EProcessState
{
    running,  // it still runs, seen from here
    ended,    // it ended: no process has its number, or a later one has, or its machine has restarted
    unseen,   // another machine's, another process-number space's, or one whose start is told by other
              // clocks while a process has its number: it cannot be told from here
    hidden,   // a process has its number that this one may not look at (/proc mounted with hidepid):
              // it may be the one
};
// A mark without its machine (an older record) is taken for this machine's; one without its clocks'
// space, for one of this process's clocks.
EProcessState ProcessState(const SProcessMark& mark);
// Whether the mark is of this machine (one without its machine is).
bool IsThisMachine(const SProcessMark& mark);
// The user a process of this machine runs as (its effective user), -1 when it cannot be told.
std::int64_t ProcessUser(std::int64_t pid);
// The program a process of this machine runs, as the system names it (its name's first 15
// characters); empty when it cannot be told.
std::string ProcessProgram(std::int64_t pid);
// Whether a process of this machine may have open the file `file`, whose name in its folder is
// `name`: it has a file of that identity open, or one under that name, letter case aside, in any
// folder (another mount of the folder shows it as another file). Its descriptors are told by what
// the system keeps of them, never by a look into their file systems (one may hang): where the
// system does not give a descriptor's inode, by its name alone (MayBeTheFile). True where its
// open files cannot be looked at (another user's process); false once it has ended.
bool MayHaveOpen(std::int64_t pid, const SFileIdentity& file, const std::string& name);

// What the system keeps of one open descriptor of a process: the text of its link in
// /proc/<pid>/fd, and from its fdinfo its mount's number and its inode where the system gives them
// (before Linux 5.14 it gives no inode).
struct SOpenDescriptor
{
    std::string link;  // empty when it could not be read
    std::optional<std::uint64_t> mount;
    std::optional<std::uint64_t> inode;
};
// Whether the descriptor may be the file `file`, named `name` in its folder: its link's last name
// is `name`, letter case aside, or it has the file's inode on the file's device. `mountDevice`
// gives the device of a mount by its number as the process sees it (none where it no longer shows
// the mount, which may be the file's); asked only for a descriptor of the file's inode. Without its
// inode a descriptor is told by its link's text alone; one whose link could not be read either
// may be the file.
bool MayBeTheFile(const SOpenDescriptor& descriptor, const SFileIdentity& file, const std::string& name,
                  const std::function<std::optional<std::uint64_t>(std::uint64_t)>& mountDevice);

}  // namespace platform
