#include "platform/FileLock.h"

#include "platform/FileReplacement.h"

#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

constexpr const char* kShortBase = ".lock.";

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
    range.l_type = writable ? F_WRLCK : F_RDLCK;
    range.l_whence = SEEK_SET;
    do
        result = ::fcntl(fd, F_OFD_SETLK, &range);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return 0;
    return errno == EAGAIN || errno == EACCES ? EWOULDBLOCK : cause;
}

// The file system has no unnamed files, or no way to link one from /proc.
bool NoUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == ENOTSUP || error == EISDIR || error == EINVAL || error == ENOENT ||
           error == EPERM || error == EXDEV || error == EMLINK || error == ENOSYS;
}

void CloseKeepingErrno(int fd)
{
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

std::string OwnNameBase(int folder, const std::string& name)
{
    const long nameMax = ::fpathconf(folder, _PC_NAME_MAX);
    return nameMax <= 0 || static_cast<long>(name.size()) + 7 <= nameMax ? name + "." : kShortBase;
}

// Writes `content`, then gives the file exactly `mode` (whatever the file-creation mask), and
// locks it: false (errno kept) on a failed call or when another holder has it (`refused`
// EWOULDBLOCK).
bool Prepare(int fd, const std::string& content, mode_t mode, int& refused)
{
    if (!WriteWhole(fd, content) || ::fchmod(fd, mode) != 0)
        return false;
    refused = LockDescriptor(fd, true);
    return refused != EWOULDBLOCK;
}

bool LinkUnnamed(int fd, int folder, const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    int linked = 0;
    do
        linked = ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW);
    while (linked != 0 && errno == EINTR);
    return linked == 0;
}

bool ExchangeNames(int folder, const std::string& one, const std::string& other)
{
    int result = 0;
    do
        result = ::renameat2(folder, one.c_str(), folder, other.c_str(), RENAME_EXCHANGE);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

}  // namespace

CFileLock::~CFileLock() { Release(); }

bool CFileLock::IsOwnName(const std::string& name, const std::string& candidate)
{
    return IsUniqueFileName(name + ".", candidate) || IsUniqueFileName(kShortBase, candidate);
}

int CFileLock::MakeUnderOwnName(int folder, const std::string& name, const std::string& content, mode_t mode,
                                bool unnamedFirst, std::string& own, int& refused)
{
    const std::string base = OwnNameBase(folder, name);
    int fd = unnamedFirst ? OpenEntry(folder, ".", O_TMPFILE | O_RDWR, mode) : -1;
    if (fd >= 0 && !Prepare(fd, content, mode, refused))
    {
        m_error = refused == EWOULDBLOCK ? EWOULDBLOCK : errno;
        ::close(fd);
        return -1;
    }
    if (unnamedFirst && fd < 0 && !NoUnnamedFiles(errno))
    {
        m_error = errno;
        return -1;
    }
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        own = UniqueFileName(base);
        if (fd >= 0)
        {
            if (LinkUnnamed(fd, folder, own))
                return fd;
            if (errno == EEXIST)
                continue;
            if (!NoUnnamedFiles(errno))
                break;
            // Unnamed but not linkable here: made under its name instead.
            ::close(fd);
            fd = -1;
        }
        // Without permissions until it holds its content: an empty file of ours under such a
        // name tells a kill in between, never a file of the user's.
        const int made = OpenEntry(folder, own, O_RDWR | O_CREAT | O_EXCL, 0);
        if (made < 0 && errno == EEXIST)
            continue;
        if (made < 0)
            break;
        if (Prepare(made, content, mode, refused))
            return made;
        m_error = refused == EWOULDBLOCK ? EWOULDBLOCK : errno;
        ::unlinkat(folder, own.c_str(), 0);
        ::close(made);
        return -1;
    }
    m_error = errno;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

CFileLock::Result CFileLock::Create(int folder, const std::string& name, const std::string& content, mode_t mode)
{
    Release();
    m_error = 0;
    if (name.empty())
    {
        m_error = ENOENT;
        return Result::Failed;
    }
    int refused = 0;
    int fd = OpenEntry(folder, ".", O_TMPFILE | O_RDWR, mode);
    if (fd >= 0)
    {
        if (!Prepare(fd, content, mode, refused))
        {
            m_error = refused == EWOULDBLOCK ? EWOULDBLOCK : errno;
            ::close(fd);
            return Result::Failed;
        }
        if (LinkUnnamed(fd, folder, name))
            return Hold(fd, refused);
        m_error = errno;
        ::close(fd);
        if (m_error == EEXIST || !NoUnnamedFiles(m_error))
            return Result::Failed;
    }
    else if (!NoUnnamedFiles(errno))
    {
        m_error = errno;
        return Result::Failed;
    }

    // Written under a name of its own, which goes once the file has its name (or could not).
    std::string own;
    fd = MakeUnderOwnName(folder, name, content, mode, false, own, refused);
    if (fd < 0)
        return Result::Failed;
    int linked = 0;
    do
        linked = ::linkat(folder, own.c_str(), folder, name.c_str(), 0);
    while (linked != 0 && errno == EINTR);
    const bool named = linked == 0 || (NoUnnamedFiles(errno) && errno != ENOENT && RenameNoReplace(folder, own, name));
    m_error = errno;
    ::unlinkat(folder, own.c_str(), 0);
    if (!named)
    {
        CloseKeepingErrno(fd);
        return Result::Failed;
    }
    return Hold(fd, refused);
}

CFileLock::Result CFileLock::Exchange(int folder, const std::string& name, const std::string& content, mode_t mode,
                                      const SFileIdentity& expected)
{
    Release();
    m_error = 0;
    if (name.empty())
    {
        m_error = ENOENT;
        return Result::Failed;
    }
    std::string own;
    int refused = 0;
    const int fd = MakeUnderOwnName(folder, name, content, mode, true, own, refused);
    if (fd < 0)
        return Result::Failed;
    if (!ExchangeNames(folder, own, name))
    {
        m_error = errno;
        ::unlinkat(folder, own.c_str(), 0);
        ::close(fd);
        return Result::Failed;
    }
    // Won when the file we took the name from is the one expected.
    SPathStatus taken;
    if (QueryEntryStatus(folder, own, taken) && taken.identity.IsSameFile(expected))
    {
        ::unlinkat(folder, own.c_str(), 0);
        return Hold(fd, refused);
    }
    // Another file had the name: it gets it back, and ours goes.
    if (ExchangeNames(folder, own, name))
        ::unlinkat(folder, own.c_str(), 0);
    ::close(fd);
    m_error = EEXIST;
    return Result::Busy;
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
        const int fd = OpenEntry(folder, name, access == EAccess::read ? O_RDONLY : O_RDWR, 0);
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
    m_fd = -1;
    m_locked = false;
}

}  // namespace platform
