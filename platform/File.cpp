/*
 * Wraps one POSIX descriptor as a random-access regular file. Open picks the open flags from the
 * mode and keeps the descriptor only when it names a regular file; ReadAt, WriteAt, Size and
 * Truncate then work on that descriptor with explicit offsets and retry calls interrupted by a
 * signal. m_lastError holds the errno of the last failed Open, write, truncation or close, and
 * m_created tells whether the last Open made the file. Adopt and Release hand a descriptor in or
 * out without closing it, and the destructor closes whatever is still held.
 */
#include "platform/File.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

CFile::~CFile() { Close(); }

bool CFile::Open(const std::string& path, Mode mode)
{
    // An object that already holds a descriptor refuses a second Open and leaves m_lastError
    // alone, so the held file stays usable.
    if (m_fd >= 0 || path.empty())
        return false;
    // Cleared first so that a failed Open never reports a creation.
    m_created = false;
    // Non-blocking only while opening, so that a FIFO given as a path cannot hang the caller;
    // anything but a regular file is refused below.
    const auto openWith = [&path](int flags) {
        int fd = -1;
        do
            fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
        while (fd < 0 && errno == EINTR);
        return fd;
    };
    int fd = -1;
    switch (mode)
    {
    case Mode::CreateReadWrite:
        fd = openWith(O_RDWR | O_CREAT | O_TRUNC);
        break;
    case Mode::OpenReadShared:
        fd = openWith(O_RDONLY);
        break;
    case Mode::KeepOrCreateReadWrite:
        // Made here only when nothing was there; a link that leads nowhere is followed to make
        // its target, which is new too.
        fd = openWith(O_RDWR | O_CREAT | O_EXCL);
        // Only a successful exclusive create counts as made here.
        m_created = fd >= 0;
        if (fd < 0 && errno == EEXIST)
            fd = openWith(O_RDWR);
        // O_EXCL refuses any link, even one that leads nowhere, so the EEXIST retry then fails
        // with ENOENT for a dangling link, and this third try creates its target.
        if (fd < 0 && errno == ENOENT)
        {
            fd = openWith(O_RDWR | O_CREAT);
            m_created = fd >= 0;
        }
        break;
    }
    // errno still comes from the last open tried.
    if (fd < 0)
    {
        m_created = false;
        m_lastError = errno;
        return false;
    }
    struct stat info {};
    // After the checks O_NONBLOCK is cleared, so later reads and writes block normally. A FIFO
    // path opens without waiting, then fails S_ISREG here and reports EINVAL.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    {
        // A folder or a device in the file's place says so rather than the last call's errno.
        m_lastError = S_ISDIR(info.st_mode) ? EISDIR : S_ISREG(info.st_mode) ? errno : EINVAL;
        ::close(fd);
        m_created = false;
        return false;
    }
    m_fd = fd;
    m_lastError = 0;
    return true;
}

bool CFile::Adopt(int fd)
{
    if (m_fd >= 0 || fd < 0)
        return false;
    m_fd = fd;
    m_lastError = 0;
    return true;
}

int CFile::Release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

bool CFile::Close()
{
    if (m_fd < 0)
        return true;
    const int result = ::close(m_fd);
    // Marked closed whatever close returned, so neither a later Close nor the destructor closes
    // the same number again.
    m_fd = -1;
    if (result != 0)
        m_lastError = errno;
    return result == 0;
}

// pread may return fewer bytes than asked, so the loop continues from the byte reached. Example: a
// 10-byte file read at offset 8 for 4 bytes gets 2, the next pread returns 0, and the result is 2.
// Read failures do not touch m_lastError.
std::int64_t CFile::ReadAt(std::int64_t offset, void* buffer, std::size_t size) const
{
    if (m_fd < 0 || offset < 0)
        return -1;
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size)
    {
        const ssize_t n = ::pread(m_fd, out + done, size - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

bool CFile::WriteAt(std::int64_t offset, const void* data, std::size_t size)
{
    if (m_fd < 0 || offset < 0)
        return false;
    const auto* in = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < size)
    {
        const ssize_t n = ::pwrite(m_fd, in + done, size - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            m_lastError = errno;
            return false;
        }
        // A write that makes no progress is reported as EIO instead of looping forever; bytes
        // already written stay in the file.
        if (n == 0)
        {
            m_lastError = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::int64_t CFile::Size() const
{
    if (m_fd < 0)
        return -1;
    struct stat info {};
    // fstat runs on each call, so growth by another process shows at once.
    if (::fstat(m_fd, &info) != 0)
        return -1;
    return static_cast<std::int64_t>(info.st_size);
}

bool CFile::Truncate(std::int64_t size)
{
    if (m_fd < 0 || size < 0)
        return false;
    int result = 0;
    do
        result = ::ftruncate(m_fd, static_cast<off_t>(size));
    while (result != 0 && errno == EINTR);
    if (result != 0)
        m_lastError = errno;
    return result == 0;
}

bool PathIdentity(const std::string& path, SFileIdentity& identity)
{
    SPathStatus status;
    if (!QueryPathStatus(path, status))
        return false;
    identity = status.identity;
    return true;
}

bool IsSameFile(const std::string& first, const std::string& second)
{
    SFileIdentity a, b;
    // Compares the whole identity, creation time included; false as soon as either path names
    // nothing.
    return PathIdentity(first, a) && PathIdentity(second, b) && a == b;
}

}  // namespace platform
