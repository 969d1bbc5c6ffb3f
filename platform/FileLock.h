#pragma once

#include "platform/FileIdentity.h"

#include <fcntl.h>

#include <string>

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
        Busy,         // another holder has it (Exchange: another file has the name)
        Unsupported,  // the file is open but its file system cannot lock it: held open, unlocked
        Failed,       // the file could not be opened (missing, not a regular file, no right)
    };
    enum class EAccess
    {
        write,  // read and write
        read,   // read only is enough (to tell whether another holder has it)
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
    // Makes the file under `name` holding `content`, with exactly the permissions `mode`, on disk
    // and locked before the name appears, so that the name never shows an empty or partial file:
    // written without a name then linked to it, or where the file system cannot, under a name of
    // its own ("<name>.XXXXXX", see IsOwnName) then linked or renamed to it. Failed with Error()
    // EEXIST when a file has the name already (nothing is left behind).
    Result Create(int folder, const std::string& name, const std::string& content, mode_t mode);
    // The same file made in place of the one `name` names, only while that is `expected`: made
    // under a name of its own, then the two names exchanged in one call that only one of several
    // callers can win. The file that was there keeps the name of our own until it is removed.
    // Busy when another file had the name (it gets it back, and ours goes); Failed with Error()
    // ENOENT when nothing has the name, or the system's error (no exchange of names on this file
    // system: EINVAL, ENOSYS, EOPNOTSUPP).
    Result Exchange(int folder, const std::string& name, const std::string& content, mode_t mode,
                    const SFileIdentity& expected);
    Result Lock(const std::string& path, EAccess access) { return Lock(AT_FDCWD, path, access); }
    bool IsOpen() const { return m_fd >= 0; }
    bool IsLocked() const { return m_fd >= 0 && m_locked; }
    int Descriptor() const { return m_fd; }
    // The system's error of the open that failed, or of the lock the file system refused.
    int Error() const { return m_error; }
    void Release();

    // The names Create and Exchange give their file before it has its own: `name` and six
    // letters, or ".lock." and six letters where the first would be too long. A file made under
    // such a name has no permissions until it holds its content. True when `candidate` has that
    // form for `name`.
    static bool IsOwnName(const std::string& name, const std::string& candidate);

private:
    // Keeps the open file: locked, or where `refused` (the lock's errno) held open unlocked.
    Result Hold(int fd, int refused);
    // A new file holding `content` under a name of its own, locked where the file system can:
    // made without a name then linked (`unnamedFirst`, where the file system can), else made
    // under the name. -1 with m_error.
    int MakeUnderOwnName(int folder, const std::string& name, const std::string& content, mode_t mode,
                         bool unnamedFirst, std::string& own, int& refused);

    int m_fd = -1;
    bool m_locked = false;
    int m_error = 0;
};

}  // namespace platform
