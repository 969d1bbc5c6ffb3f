/*
 * Takes, tests and lists advisory locks on whole files. Every lock goes through LockDescriptor,
 * which tries a non-blocking flock first. If the file system refuses flock for any reason other
 * than a holder, it takes an open-file-description lock over the whole file instead. Create and
 * Lock first release what the object held, open the file with OpenEntry, lock it and pass the
 * descriptor to Hold, which records whether the lock was taken; Release closes the descriptor.
 * Test and Holders are static and keep no state.
 */
#include "platform/FileLock.h"

#include "platform/FolderEntry.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

// 0 when locked, else the errno: EWOULDBLOCK when another holder has it.
int LockDescriptor(int fd, bool writable)
{
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return 0;
    const int cause = errno;
    if (cause == EWOULDBLOCK)
        return cause;
    // Some file systems refuse flock but lock ranges; both kinds belong to the open file.
    struct flock range {};
    // Zeroed l_start and l_len cover the whole file, even bytes written past its current end.
    // fcntl takes a write lock only on a descriptor open for writing and a read lock only on one
    // open for reading, so `writable` must match how the file was opened.
    range.l_type = writable ? F_WRLCK : F_RDLCK;
    range.l_whence = SEEK_SET;
    do
        result = ::fcntl(fd, F_OFD_SETLK, &range);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return 0;
    // A holder's conflict shows here as EAGAIN or EACCES and is reported as EWOULDBLOCK, as flock
    // reports it; any other failure returns flock's own errno, not fcntl's.
    return errno == EAGAIN || errno == EACCES ? EWOULDBLOCK : cause;
}

}  // namespace

CFileLock::~CFileLock() { Release(); }

CFileLock::Result CFileLock::Test(int fd)
{
    const int refused = LockDescriptor(fd, false);
    if (refused == EWOULDBLOCK)
        return Result::Busy;
    if (refused != 0)
        return Result::Unsupported;
    (void)::flock(fd, LOCK_UN);
    struct flock range {};
    range.l_type = F_UNLCK;
    range.l_whence = SEEK_SET;
    (void)::fcntl(fd, F_OFD_SETLK, &range);
    return Result::Locked;
}

std::vector<long> CFileLock::Holders(const SFileIdentity& file)
{
    std::vector<long> holders;
    const dev_t device = static_cast<dev_t>(file.device);
    // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10953212 0 EOF"; a waiter's line has "->" after its number.
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
    {
        std::istringstream fields(line);
        std::string number, kind, advisory, access, pid, where;
        if (!(fields >> number >> kind) || kind == "->" || !(fields >> advisory >> access >> pid >> where))
            continue;
        const std::size_t first = where.find(':');
        const std::size_t second = where.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        char* end = nullptr;
        const unsigned long major = std::strtoul(where.c_str(), &end, 16);
        const unsigned long minor = std::strtoul(where.c_str() + first + 1, &end, 16);
        const unsigned long long inode = std::strtoull(where.c_str() + second + 1, &end, 10);
        // The fields of `where` are major and minor in hexadecimal and the inode in decimal:
        // fe:00:10953212 gives major 254, minor 0 and inode 10953212, compared with the identity's
        // device split the same way.
        if (major != ::major(device) || minor != ::minor(device) || inode != file.inode)
            continue;
        const long holder = std::strtol(pid.c_str(), &end, 10);
        // A number not above 0 is kept as 0, so after the sort and unique every unnamed holder
        // becomes a single 0 entry.
        holders.push_back(holder > 0 ? holder : 0);
    }
    // Read while locks come and go, the list may show one line twice.
    std::sort(holders.begin(), holders.end());
    holders.erase(std::unique(holders.begin(), holders.end()), holders.end());
    return holders;
}

CFileLock::Result CFileLock::Create(int folder, const std::string& name, mode_t mode)
{
    Release();
    m_error = 0;
    // O_EXCL makes an existing name fail with EEXIST instead of locking a file someone else made;
    // an empty name is refused before any call and reported as ENOENT.
    const int fd = name.empty() ? -1 : OpenEntry(folder, name, O_RDWR | O_CREAT | O_EXCL, mode);
    if (fd < 0)
    {
        m_error = name.empty() ? ENOENT : errno;
        return Result::Failed;
    }
    const int refused = LockDescriptor(fd, true);
    // Only the descriptor is closed here: the new file stays on disk for the holder that locked it
    // first.
    if (refused == EWOULDBLOCK)
    {
        ::close(fd);
        return Result::Busy;
    }
    return Hold(fd, refused);
}

CFileLock::Result CFileLock::Lock(int folder, const std::string& name, EAccess access)
{
    Release();
    m_error = 0;
    if (name.empty())
    {
        m_error = ENOENT;
        return Result::Failed;
    }
    // A holder that removes the file, or another program that replaces it, between our open and
    // our lock leaves us a file no longer at the name: open again, a few times at most.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const int flags = access == EAccess::read ? O_RDONLY : O_WRONLY;
        const int fd = OpenEntry(folder, name, flags, 0);
        if (fd < 0)
        {
            m_error = errno;
            return Result::Failed;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        {
            m_error = S_ISDIR(opened.st_mode) ? EISDIR : EINVAL;
            ::close(fd);
            return Result::Failed;
        }
        const int refused = LockDescriptor(fd, access != EAccess::read);
        if (refused == EWOULDBLOCK)
        {
            ::close(fd);
            return Result::Busy;
        }
        // The name is checked only once the lock is held, because a file swapped in before then
        // would be locked in place of the one the name now names; a file left unlocked
        // (Unsupported) is not checked.
        if (refused == 0 && !IsEntry(fd, folder, name))
        {
            ::close(fd);
            continue;
        }
        return Hold(fd, refused);
    }
    m_error = EAGAIN;
    return Result::Failed;
}

CFileLock::Result CFileLock::Hold(int fd, int refused)
{
    m_fd = fd;
    m_locked = refused == 0;
    m_error = refused;
    return m_locked ? Result::Locked : Result::Unsupported;
}

void CFileLock::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // m_error is left as it was, so Error() still explains the last result after the descriptor is
    // closed.
    m_fd = -1;
    m_locked = false;
}

}  // namespace platform
