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

bool WriteWhole(int fd, const std::string& content)
{
    std::size_t done = 0;
    while (done < content.size())
    {
        const ssize_t n = ::pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    int result = 0;
    do
        result = ::fdatasync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0;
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

}  // namespace

CFileLock::~CFileLock() { Release(); }

CFileLock::Result CFileLock::Create(int folder, const std::string& name, const std::string& content, mode_t mode)
{
    Release();
    m_error = 0;
    if (name.empty())
    {
        m_error = ENOENT;
        return Result::Failed;
    }
    const auto ready = [&](int fd, int& refused) {
        if (!WriteWhole(fd, content))
            return false;
        refused = LockDescriptor(fd, true);
        return refused != EWOULDBLOCK;
    };
    const auto held = [&](int fd, int refused) { return Hold(fd, folder, name, true, refused); };

    int refused = 0;
    int fd = OpenEntry(folder, ".", O_TMPFILE | O_RDWR, mode);
    if (fd >= 0)
    {
        if (!ready(fd, refused))
        {
            m_error = errno;
            ::close(fd);
            return Result::Failed;
        }
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        int linked = 0;
        do
            linked = ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW);
        while (linked != 0 && errno == EINTR);
        if (linked == 0)
            return held(fd, refused);
        m_error = errno;
        ::close(fd);
        fd = -1;
        if (m_error == EEXIST || !NoUnnamedFiles(m_error))
            return Result::Failed;
    }
    else if (!NoUnnamedFiles(errno))
    {
        m_error = errno;
        return Result::Failed;
    }

    // Written under a name of its own, which goes once the file has its name (or could not).
    const long nameMax = ::fpathconf(folder, _PC_NAME_MAX);
    const std::string base = nameMax <= 0 || static_cast<long>(name.size()) + 7 <= nameMax ? name + "." : ".lock.";
    std::string scratch;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        scratch = UniqueFileName(base);
        fd = OpenEntry(folder, scratch, O_RDWR | O_CREAT | O_EXCL, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
    {
        m_error = errno;
        return Result::Failed;
    }
    bool named = ready(fd, refused);
    if (named)
    {
        int linked = 0;
        do
            linked = ::linkat(folder, scratch.c_str(), folder, name.c_str(), 0);
        while (linked != 0 && errno == EINTR);
        named = linked == 0 || (NoUnnamedFiles(errno) && errno != ENOENT && RenameNoReplace(folder, scratch, name));
    }
    m_error = errno;
    ::unlinkat(folder, scratch.c_str(), 0);
    if (!named)
    {
        CloseKeepingErrno(fd);
        return Result::Failed;
    }
    return held(fd, refused);
}

CFileLock::Result CFileLock::Lock(int folder, const std::string& name, EAccess access, mode_t createMode)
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
        bool created = false;
        bool existed = false;
        int fd = -1;
        if (access == EAccess::create)
        {
            fd = OpenEntry(folder, name, O_RDWR | O_CREAT | O_EXCL, createMode);
            created = fd >= 0;
            existed = fd < 0 && errno == EEXIST;
        }
        if (fd < 0 && (access != EAccess::create || existed))
            fd = OpenEntry(folder, name, access == EAccess::read ? O_RDONLY : O_RDWR, 0);
        if (fd < 0)
        {
            if (errno == ENOENT && existed)
                continue;  // removed between the two opens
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
        return Hold(fd, folder, name, created, refused);
    }
    m_error = EAGAIN;
    return Result::Failed;
}

CFileLock::Result CFileLock::Hold(int fd, int folder, const std::string& name, bool created, int refused)
{
    m_fd = fd;
    m_folder = folder;
    m_created = created;
    m_locked = refused == 0;
    m_error = refused;
    m_name = name;
    return m_locked ? Result::Locked : Result::Unsupported;
}

bool CFileLock::Remove()
{
    bool removed = false;
    if (m_fd >= 0 && IsEntry(m_fd, m_folder, m_name))
    {
        removed = ::unlinkat(m_folder, m_name.c_str(), 0) == 0;
        if (!removed)
            m_error = errno;
    }
    Release();
    return removed;
}

void CFileLock::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_folder = AT_FDCWD;
    m_locked = false;
    m_created = false;
    m_name.clear();
}

}  // namespace platform
