/*
 * Examines, reads and replaces regular files by path. ExamineFile and ReadWholeFile describe
 * anything that is not a regular file through KindOf and NotRegularText. ReadWholeFile sizes its
 * buffer from fstat and fails when the file shrinks or grows while it is read. ReplaceFileContents
 * writes a sibling made by CreateSibling, syncs and closes it, renames it over the path, and
 * unlinks it on any failure.
 */
#include "platform/FileContents.h"

#include "platform/Pipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform
{
namespace
{

// A new file beside path, created exclusively; -1 when none could be made.
int CreateSibling(const std::string& path, std::string& sibling)
{
    // Shared by all threads and atomic, so two calls in one process never build the same name; the
    // process id keeps processes apart. Example: "data.cfg" in process 4120 first gives
    // "data.cfg.tmp4120-0".
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        sibling = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Any error other than a name collision ends the attempts, with errno left for the
        // caller's message; after 100 collisions errno is EEXIST.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "a special file";
}

std::string NotRegularText(mode_t mode)
{
    return "not a regular file (" + KindOf(mode) + ")";
}

}  // namespace

EFileState ExamineFile(const std::string& path, std::string& reason)
{
    reason.clear();
    // An empty path is reported as missing with the ENOENT text, without asking the system.
    if (path.empty())
    {
        reason = std::strerror(ENOENT);
        return EFileState::missing;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
    {
        const int cause = errno;
        reason = std::strerror(cause);
        // ENOTDIR, where a part of the path is a file, also counts as missing; EACCES, ELOOP and
        // the like count as unreachable.
        return cause == ENOENT || cause == ENOTDIR ? EFileState::missing : EFileState::unreachable;
    }
    if (!S_ISREG(info.st_mode))
    {
        reason = NotRegularText(info.st_mode);
        return EFileState::notRegular;
    }
    return EFileState::regular;
}

EReadWholeFile ReadWholeFile(const std::string& path, std::uint64_t maxSize, std::string& bytes, std::string* reason)
{
    bytes.clear();
    if (reason != nullptr)
        reason->clear();
    // O_NONBLOCK keeps a FIFO from blocking the open; the FIFO is then refused as not regular.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        if (reason != nullptr)
            *reason = std::strerror(errno);
        return EReadWholeFile::cannotOpen;
    }
    struct stat info {};
    EReadWholeFile result = EReadWholeFile::ok;
    if (::fstat(fd, &info) != 0)
    {
        if (reason != nullptr)
            *reason = std::strerror(errno);
        result = EReadWholeFile::cannotOpen;
    }
    else if (!S_ISREG(info.st_mode))
    {
        if (reason != nullptr)
            *reason = NotRegularText(info.st_mode);
        result = EReadWholeFile::cannotOpen;
    }
    else if (static_cast<std::uint64_t>(info.st_size) > maxSize)
        result = EReadWholeFile::tooLarge;
    else
    {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < bytes.size())
        {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        char extra = 0;
        // The one-byte read past the expected end catches growth. Example: fstat says 100 bytes,
        // 100 are read, and this read returns 1, so the result is cannotRead.
        if (done != bytes.size() || ::read(fd, &extra, 1) != 0)
            result = EReadWholeFile::cannotRead;
    }
    ::close(fd);
    // The caller gets no partial content on any failure.
    if (result != EReadWholeFile::ok)
        bytes.clear();
    return result;
}

bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string& error)
{
    std::string sibling;
    const int fd = CreateSibling(path, sibling);
    if (fd < 0)
    {
        error = "cannot create a file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat existing {};
    // stat follows a link, so the sibling gets the mode of its target; when nothing is at the
    // path, the sibling keeps 0666 less the umask.
    if (::stat(path.c_str(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);
    int cause = 0;
    // errno is read at once, before close or unlink can overwrite it.
    if (!WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0)
        cause = errno;
    if (::close(fd) != 0 && cause == 0)
        cause = errno;
    // The rename happens only after a full write, sync and close, so the path names either the old
    // file or the complete new one.
    if (cause == 0 && ::rename(sibling.c_str(), path.c_str()) != 0)
        cause = errno;
    if (cause != 0)
    {
        ::unlink(sibling.c_str());
        error = "cannot write " + path + ": " + std::strerror(cause);
        return false;
    }
    return true;
}

bool IsRegularFile(const std::string& path)
{
    std::string reason;
    return ExamineFile(path, reason) == EFileState::regular;
}

}  // namespace platform
