#include "platform/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

int OpenFile(const std::string& path, int flags)
{
    int fd = -1;
    do
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True while `fd` is the file that `path` names.
bool StillAtPath(int fd, const std::string& path, struct stat& opened)
{
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && SameFile(opened, named);
}

}  // namespace

CFileLock::~CFileLock() { Release(); }

CFileLock::Result CFileLock::Lock(const std::string& path, bool create)
{
    Release();
    if (path.empty())
        return Result::Failed;
    // A holder that removes the file, or another program that replaces it, between our open and
    // our lock leaves us a file no longer at the path: open again, a few times at most.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        bool created = false;
        int fd = create ? OpenFile(path, O_RDWR | O_CREAT | O_EXCL) : -1;
        if (fd >= 0)
            created = true;
        else
            fd = OpenFile(path, O_RDWR);
        // A file this user may only read can still be locked; its writer will fail on its own.
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            fd = OpenFile(path, O_RDONLY);
        if (fd < 0)
        {
            if (errno == ENOENT && create)
                continue;  // removed between the two opens
            return Result::Failed;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        {
            ::close(fd);
            return Result::Failed;
        }
        int locked = -1;
        do
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0)
        {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? Result::Busy : Result::Failed;
        }
        if (!StillAtPath(fd, path, opened))
        {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_created = created;
        m_path = path;
        return Result::Locked;
    }
    return Result::Failed;
}

bool CFileLock::SetAside(const std::string& aside, std::string& error)
{
    error.clear();
    struct stat opened {};
    if (m_fd < 0 || !StillAtPath(m_fd, m_path, opened))
    {
        error = std::strerror(m_fd < 0 ? EBADF : ESTALE);
        return false;
    }
    const std::string fresh = SetAsideScratchName(m_path);
    ::unlink(fresh.c_str());
    const int fd = OpenFile(fresh, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0)
    {
        error = std::strerror(errno);
        return false;
    }
    // The reason of the failed call, and the new file gone.
    const auto fail = [&](int cause) {
        error = std::strerror(cause);
        ::close(fd);
        ::unlink(fresh.c_str());
        return false;
    };
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(errno);
    // The locked file takes its second name first; the new one then replaces it at the path in
    // one step. Without hard links (some file systems) it moves, and the path is free between
    // the two renames.
    const bool linked = ::link(m_path.c_str(), aside.c_str()) == 0;
    if (!linked && (errno == EEXIST || ::rename(m_path.c_str(), aside.c_str()) != 0))
        return fail(errno);
    if (::rename(fresh.c_str(), m_path.c_str()) != 0)
    {
        const int cause = errno;
        if (linked)
            ::unlink(aside.c_str());
        else
            ::rename(aside.c_str(), m_path.c_str());
        return fail(cause);
    }
    ::close(m_fd);
    m_fd = fd;
    m_created = true;
    return true;
}

bool CFileLock::RemoveCreatedEmptyFile()
{
    bool removed = false;
    struct stat opened {};
    if (m_fd >= 0 && m_created && StillAtPath(m_fd, m_path, opened) && opened.st_size == 0)
        removed = ::unlink(m_path.c_str()) == 0;
    Release();
    return removed;
}

void CFileLock::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_created = false;
    m_path.clear();
}

}  // namespace platform
