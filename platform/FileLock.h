#pragma once

#include <string>

namespace platform
{

// An advisory lock on a file, held until Release or destruction, that tells a writer of the
// file that another one already writes it. It is taken on an open file description (flock), so
// two holders in one process exclude each other as two processes do; it ends with the process.
class CFileLock
{
public:
    enum class Result
    {
        Locked,  // held
        Busy,    // another holder has it
        Failed,  // the file could not be opened (missing, not a regular file, no right) or locked
    };

    CFileLock() = default;
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;
    ~CFileLock();

    // Opens the file, creating it empty when `create` and it is missing, and locks it without
    // waiting. The lock covers the file the path names once it is held: a file removed or put
    // in its place meanwhile is opened again.
    Result Lock(const std::string& path, bool create);
    bool IsLocked() const { return m_fd >= 0; }
    // True when Lock created the file.
    bool Created() const { return m_created; }
    // Gives the locked file the name `aside` (which must be free) and puts a new empty file,
    // locked in its turn and counted as created, at the path: the path never names a file that
    // another writer could lock meanwhile. False with the system's reason when the file stays
    // where it is.
    bool SetAside(const std::string& aside, std::string& error);
    // The name SetAside gives the new file until it takes the path: only a holder of the path's
    // lock makes it, so one found by the next holder is the leftover of a holder that died.
    static std::string SetAsideScratchName(const std::string& path) { return path + ".new"; }
    // Removes the file while the lock is held, when Lock created it and it is still empty and
    // still at its path; then releases the lock. True when removed.
    bool RemoveCreatedEmptyFile();
    void Release();

private:
    int m_fd = -1;
    bool m_created = false;
    std::string m_path;
};

}  // namespace platform
