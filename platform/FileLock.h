#pragma once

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
        Busy,         // another holder has it
        Unsupported,  // the file is open but its file system cannot lock it: held open, unlocked
        Failed,       // the file could not be opened (missing, not a regular file, no right)
    };
    enum class EAccess
    {
        create,  // read and write, created empty when missing
        write,   // read and write, must exist
        read,    // read only is enough (to tell whether another holder has it)
    };

    CFileLock() = default;
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;
    ~CFileLock();

    // Opens the file and locks it without waiting. The lock covers the file the name names once
    // it is held: a file removed or put in its place meanwhile is opened again. A file opened for
    // reading only takes a shared lock where the file system has no flock: it still tells a
    // holder that writes.
    Result Lock(int folder, const std::string& name, EAccess access, mode_t createMode = 0666);
    // Makes the file under `name` holding `content`, on disk and locked before the name appears,
    // so that the name never shows an empty or partial file: written without a name then linked
    // to it, or where the file system cannot, under a name of its own then linked or renamed to
    // it. Failed with Error() EEXIST when a file has the name already (nothing is left behind).
    Result Create(int folder, const std::string& name, const std::string& content, mode_t mode);
    Result Lock(const std::string& path, EAccess access) { return Lock(AT_FDCWD, path, access); }
    bool IsOpen() const { return m_fd >= 0; }
    bool IsLocked() const { return m_fd >= 0 && m_locked; }
    int Descriptor() const { return m_fd; }
    // True when Lock or Create made the file.
    bool Created() const { return m_created; }
    // The system's error of the open that failed, or of the lock the file system refused.
    int Error() const { return m_error; }
    // Removes the file while it is still held and still at its name, then releases it: a holder
    // that waited for it finds it gone and makes its own. False with the system's error kept.
    bool Remove();
    void Release();

private:
    // Keeps the open file: locked, or where `refused` (the lock's errno) held open unlocked.
    Result Hold(int fd, int folder, const std::string& name, bool created, int refused);

    int m_fd = -1;
    int m_folder = AT_FDCWD;
    bool m_locked = false;
    bool m_created = false;
    int m_error = 0;
    std::string m_name;
};

}  // namespace platform
