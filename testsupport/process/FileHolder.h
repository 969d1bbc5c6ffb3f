#pragma once

#include <string>

#include <sys/types.h>

namespace testsupport
{

// How a process holds a file.
enum class EHold
{
    open,      // open for reading, not locked
    locked,    // open and locked (flock), as any user who may read a file may lock it
    inherited, // locked by a process that then forked and ended: its child holds the lock, and the
               // system still names the ended one as the holder
};

// A process that holds `file` as `how` says until it is let go or destroyed, as `user` of `group`
// (root: as this process is).
class CFileHolder
{
public:
    CFileHolder(const std::string& file, EHold how, uid_t user = 0, gid_t group = 0);
    ~CFileHolder() { LetGo(); }
    CFileHolder(const CFileHolder&) = delete;
    CFileHolder& operator=(const CFileHolder&) = delete;

    // The process that holds it, -1 when it could not be held.
    pid_t Pid() const { return m_pid; }
    void LetGo();

private:
    pid_t m_pid = -1;
    bool m_child = false; // a child of this process's, to be waited for
};

// The program a process runs, as the system names it (/proc/<pid>/comm); empty when it has ended.
std::string ProgramOf(pid_t pid);

} // namespace testsupport
