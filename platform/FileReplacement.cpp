/*
 * Folder-relative file helpers that take names under a folder descriptor and report failure as
 * false with errno kept. OpenEntry and IsEntry open a name without following a link and check that
 * it still names the open file. MayReplaceEntry and IsWriteProtected answer permission questions
 * before a change, and UniqueFileName, CopyFileAttributes and CopyFileContents make and fill a new
 * file. ReplaceKeepingAside puts a replacement under a name while the old file stays under a
 * second name, using RenameNoReplace and SyncFile as its steps.
 */
#include "platform/FileReplacement.h"

#include "platform/Pipe.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform
{

namespace
{

constexpr const char* kAccessAcl = "system.posix_acl_access";

bool Retry(int result) { return result != 0 && errno == EINTR; }

// Six characters of [A-Za-z0-9], random where the system gives randomness.
std::string RandomEnd()
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, 6> bytes {};
    if (::getrandom(bytes.data(), bytes.size(), GRND_NONBLOCK) != static_cast<ssize_t>(bytes.size()))
    {
        // Without randomness, the bytes come from the process id and a counter raised on each
        // call, so successive calls in one process start from different values.
        static unsigned counter = 0;
        unsigned value = static_cast<unsigned>(::getpid()) * 2654435761U + ++counter * 40503U;
        for (auto& byte : bytes)
        {
            byte = static_cast<unsigned char>(value);
            value = value * 1103515245U + 12345U;
        }
    }
    std::string end;
    // The alphabet has 62 characters once the terminator is left out: byte 0 gives 'A', 61 gives
    // '9' and 62 gives 'A' again.
    for (const unsigned char byte : bytes)
        end += kAlphabet[byte % (sizeof kAlphabet - 1)];
    return end;
}

bool RenameAt(int folder, const std::string& from, const std::string& to, unsigned flags)
{
    int result = 0;
    do
        result = ::renameat2(folder, from.c_str(), folder, to.c_str(), flags);
    while (Retry(result));
    return result == 0;
}

// The system lacks the call or the file system the operation: another way may serve.
bool Unavailable(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS || error == EINVAL ||
           error == EMLINK || error == EXDEV;
}

}  // namespace

int OpenEntry(int folder, const std::string& name, int flags, mode_t mode)
{
    int fd = -1;
    do
        fd = ::openat(folder, name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
    while (fd < 0 && errno == EINTR);
    // O_NONBLOCK is always added so that opening a FIFO or device does not wait; it is cleared
    // afterwards unless the caller asked for it, and a failed fcntl closes the descriptor with its
    // errno saved.
    if (fd >= 0 && (flags & O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    {
        const int cause = errno;
        ::close(fd);
        errno = cause;
        return -1;
    }
    return fd;
}

bool IsEntry(int fd, int folder, const std::string& name)
{
    SPathStatus opened;
    SPathStatus named;
    return QueryOpenStatus(fd, opened) && QueryEntryStatus(folder, name, named) && opened.IsSameFile(named);
}

bool IsWriteProtected(int folder, const std::string& name, const SPathStatus& status)
{
    return (status.mode & 0222) == 0 || ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0;
}

bool MayReplaceEntry(int folder, const SPathStatus& file, int& error)
{
    if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0)
    {
        error = errno;
        return false;
    }
    struct stat status {};
    if (::fstat(folder, &status) != 0)
    {
        error = errno;
        return false;
    }
    const uid_t user = ::geteuid();
    // In a sticky folder only root, the file's owner or the folder's owner may replace the entry:
    // uid 1000 replacing a file of uid 1001 in a root-owned sticky folder gets EPERM.
    if ((status.st_mode & S_ISVTX) != 0 && user != 0 && file.owner != user && status.st_uid != user)
    {
        error = EPERM;
        return false;
    }
    return true;
}

std::string UniqueFileName(const std::string& base) { return base + RandomEnd(); }

bool IsUniqueFileName(const std::string& base, const std::string& name)
{
    constexpr std::size_t kLetters = 6;
    if (name.size() != base.size() + kLetters || name.compare(0, base.size(), base) != 0)
        return false;
    for (std::size_t i = base.size(); i < name.size(); ++i)
    {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

bool CopyFileAttributes(int from, int to)
{
    struct stat status {};
    if (::fstat(from, &status) != 0)
        return false;
    // The owner only for a privileged user; the group for any member of it.
    if (::fchown(to, status.st_uid, status.st_gid) != 0)
        (void)::fchown(to, static_cast<uid_t>(-1), status.st_gid);
    // The mode is set after the chown, because a chown may clear the set-user-ID and set-group-ID
    // bits that this fchmod then sets back.
    if (::fchmod(to, status.st_mode & 07777) != 0)
        return false;
    const int saved = errno;
    std::array<char, 4096> acl {};
    // The ACL copy is best effort: a file with no ACL, or one larger than the 4096-byte buffer,
    // fails here and is skipped, and errno is put back to its value after fchmod.
    const ssize_t size = ::fgetxattr(from, kAccessAcl, acl.data(), acl.size());
    if (size > 0)
        (void)::fsetxattr(to, kAccessAcl, acl.data(), static_cast<std::size_t>(size), 0);
    errno = saved;
    return true;
}

bool CopyFileContents(int from, int to)
{
    if (::ftruncate(to, 0) != 0)
        return false;
    loff_t in = 0;
    loff_t out = 0;
    for (;;)
    {
        // The kernel moves `in` and `out` forward by what it copied, at most 1 << 30 bytes per
        // call, and the loop by hand below starts from those offsets so nothing is copied twice.
        const ssize_t n = ::copy_file_range(from, &in, to, &out, 1 << 30, 0);
        if (n == 0)
            return true;
        if (n > 0)
            continue;
        if (errno == EINTR)
            continue;
        // Only an unavailable call or EBADF falls through to the copy by hand; any other error
        // ends the copy with false.
        if (!Unavailable(errno) && errno != EBADF)
            return false;
        break;  // copied by hand from where it stopped
    }
    std::array<char, 1 << 16> buffer {};
    for (;;)
    {
        const long n = ReadAt(from, buffer.data(), buffer.size(), static_cast<std::uint64_t>(in));
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (::lseek(to, out, SEEK_SET) < 0 || !WriteAll(to, buffer.data(), static_cast<std::size_t>(n)))
            return false;
        in += n;
        out += n;
    }
}

long ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset)
{
    ssize_t n = 0;
    do
        n = ::pread(fd, buffer, size, static_cast<off_t>(offset));
    while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

bool ReadStart(int fd, std::size_t limit, std::string& bytes)
{
    bytes.clear();
    std::array<char, 4096> buffer {};
    while (bytes.size() < limit)
    {
        // Each read starts at the count already held and asks only for what remains: a limit of
        // 10000 reads 4096, 4096, then 1808.
        const long n = ReadAt(fd, buffer.data(), std::min(buffer.size(), limit - bytes.size()), bytes.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return true;
}

// Leaves the old file under `aside` and the file `replacement` under `name`, trying three ways in
// turn. If the second step of a way fails, its first step is undone and the failing errno is
// restored. A folder sync between the steps puts the first change on disk before the second.
bool ReplaceKeepingAside(int folder, const std::string& name, const std::string& aside,
                         const std::string& replacement)
{
    // A folder that cannot be synced is written as the system goes; the steps still hold.
    const auto sync = [folder] {
        const int saved = errno;
        (void)SyncFile(folder);
        errno = saved;
    };
    int result = 0;
    do
        result = ::linkat(folder, name.c_str(), folder, aside.c_str(), 0);
    while (Retry(result));
    // The hard link keeps `name` on the old file while `aside` is added, and the rename then
    // changes what `name` holds in one step, so `name` is never missing. An existing `aside` makes
    // linkat fail with EEXIST, which is not an unavailable cause, so the whole call fails.
    if (result == 0)
    {
        sync();
        if (RenameAt(folder, replacement, name, 0))
            return true;
        const int cause = errno;
        ::unlinkat(folder, aside.c_str(), 0);
        errno = cause;
        return false;
    }
    if (!Unavailable(errno))
        return false;
    // When linking fails for an unavailable cause, the exchange puts the new file under `name` and
    // the old one under `replacement`, which is then renamed to `aside`; if that fails, the two
    // are exchanged back.
    if (RenameAt(folder, replacement, name, RENAME_EXCHANGE))
    {
        sync();
        if (RenameNoReplace(folder, replacement, aside))
            return true;
        const int cause = errno;
        RenameAt(folder, replacement, name, RENAME_EXCHANGE);
        errno = cause;
        return false;
    }
    if (!Unavailable(errno))
        return false;
    // In the last way the old file moves to `aside` first, so `name` is missing until the next
    // rename, and it is moved back if that rename fails.
    if (!RenameNoReplace(folder, name, aside))
        return false;
    sync();
    if (RenameAt(folder, replacement, name, 0))
        return true;
    const int cause = errno;
    RenameAt(folder, aside, name, 0);
    errno = cause;
    return false;
}

bool RenameNoReplace(int folder, const std::string& from, const std::string& to)
{
    if (RenameAt(folder, from, to, RENAME_NOREPLACE))
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != ENOTSUP)
        return false;
    struct stat status {};
    if (::fstatat(folder, to.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
    {
        errno = EEXIST;
        return false;
    }
    return RenameAt(folder, from, to, 0);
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
            // A write that makes no progress is given EIO so the caller has an errno to report.
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Truncating drops a longer old tail: 100 bytes rewritten with 40 end at 40, and empty content
    // leaves an empty file.
    int result = 0;
    do
        result = ::ftruncate(fd, static_cast<off_t>(content.size()));
    while (Retry(result));
    if (result != 0)
        return false;
    do
        result = ::fdatasync(fd);
    while (Retry(result));
    return result == 0;
}

bool SyncFile(int fd)
{
    int result = 0;
    do
        result = ::fsync(fd);
    while (Retry(result));
    return result == 0;
}

}  // namespace platform
