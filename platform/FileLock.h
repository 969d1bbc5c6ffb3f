#pragma once

#include "platform/FileIdentity.h"

#include <fcntl.h>

#include <string>
#include <vector>

namespace platform
{

// An advisory lock on a file, held until Release or destruction, that tells a writer that
// another one already works there. It is taken on an open file description (flock, else an
// open-file-description lock), so two holders in one process exclude each other as two processes
// do; it ends with the process. The file is named relative to a folder descriptor (AT_FDCWD for
// a path) and is never followed through a symbolic link.
class CFileLock
{
public:
    enum class Result
    {
        Locked,       // held
        Busy,         // another holder has it
        Unsupported,  // the file is open but its file system cannot lock it: held open, unlocked
        Failed,       // the file could not be opened (missing, not a regular file, no right)
    };
    enum class EAccess
    {
        read,       // read only is enough (to tell whether another holder has it)
        writeOnly,  // write only (a file made without read permission)
    };

    CFileLock() = default;
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;
    ~CFileLock();

    // Opens the file and locks it without waiting. The lock covers the file the name names once
    // it is held: a file removed or put in its place meanwhile is opened again. A file opened for
    // reading only takes a shared lock where the file system has no flock: it still tells a
    // holder that writes.
    Result Lock(int folder, const std::string& name, EAccess access);
    // Makes a new file under `name` (never opened over one that is there: Failed with Error()
    // EEXIST), with `mode` as the file-creation mask leaves it, and locks it. Busy when another
    // holder locked it first (it is left where it is).
    Result Create(int folder, const std::string& name, mode_t mode);
    // Whether another holder has the lock of the open file `fd`: Busy, Locked (free: taken and
    // given back at once), or Unsupported where its file system cannot lock.
    static Result Test(int fd);
    // The processes of this machine that hold a lock on `file`, as the system lists them
    // (/proc/locks): their numbers, each once, 0 for a holder it does not name (an
    // open-file-description lock). Empty when none is listed: free, or held from elsewhere.
    static std::vector<long> Holders(const SFileIdentity& file);
    bool IsOpen() const { return m_fd >= 0; }
    bool IsLocked() const { return m_fd >= 0 && m_locked; }
    int Descriptor() const { return m_fd; }
    // The system's error of the open that failed, or of the lock the file system refused.
    int Error() const { return m_error; }
    void Release();

private:
    // Keeps the open file: locked, or where `refused` (the lock's errno) held open unlocked.
    Result Hold(int fd, int refused);
    int m_fd = -1;
    bool m_locked = false;
    int m_error = 0;
};

}  // namespace platform
