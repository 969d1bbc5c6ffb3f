/*
 * Starts a child process that opens the file, or opens it and takes an exclusive flock on it, as
 * the given user and group, and reports back over a pipe the pid of the process that holds it.
 * With EHold::inherited, the child forks a grandchild that keeps the descriptor and lock and
 * pauses, writes the grandchild's pid, then exits. LetGo kills that holder and reaps it only when
 * it is this process's own child. ProgramOf reads a process's name from /proc.
 */
#include "testsupport/process/FileHolder.h"

#include <csignal>
#include <fstream>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport
{

CFileHolder::CFileHolder(const std::string& file, EHold how, uid_t user, gid_t group)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return;
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(pipe[0]);
        // Groups are set first and the user last, because once the uid is dropped the process can
        // no longer change its groups; user 0 skips all three calls and keeps this process's ids.
        const bool became = user == 0 || (::setgroups(1, &group) == 0 && ::setresgid(group, group, group) == 0 &&
                                          ::setresuid(user, user, user) == 0);
        const int fd = became ? ::open(file.c_str(), O_RDONLY | O_CLOEXEC) : -1;
        // The flock is non-blocking, so a file already locked elsewhere yields -1 at once instead
        // of waiting.
        pid_t holder = fd >= 0 && (how == EHold::open || ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? ::getpid() : -1;
        if (holder > 0 && how == EHold::inherited)
        {
            holder = ::fork();
            if (holder == 0)
                for (;;)
                    ::pause();
        }
        (void)!::write(pipe[1], &holder, sizeof holder);
        if (how == EHold::inherited)
            ::_exit(0);
        for (;;)
            ::pause();
    }
    ::close(pipe[1]);
    pid_t holder = -1;
    // A short read, as when the child died before writing, counts as failure.
    if (child <= 0 || ::read(pipe[0], &holder, sizeof holder) != sizeof holder)
        holder = -1;
    ::close(pipe[0]);
    if (child > 0 && how == EHold::inherited)
        ::waitpid(child, nullptr, 0);
    else if (child > 0 && holder <= 0)
    {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    m_pid = holder;
    // An inherited holder is the grandchild, not this process's child, so LetGo must not waitpid
    // it.
    m_child = how != EHold::inherited;
}

void CFileHolder::LetGo()
{
    if (m_pid > 0)
    {
        ::kill(m_pid, SIGKILL);
        if (m_child)
            ::waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
}

std::string ProgramOf(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

} // namespace testsupport
