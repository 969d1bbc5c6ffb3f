/*
 * Operations on names under a folder descriptor, each reporting failure as false with errno kept,
 * plus questions about the file system under an open file. RenameToNewName and ExchangeEntries
 * move names. WriteWhole and AppendSynced both write through WriteFrom and sync through SyncData.
 * KeepsOwnersAndModes and LocksReachEveryMachine compare statfs's f_type with the constants at the
 * top, ShowsOwners builds on KeepsOwnersAndModes, and OthersMayReplaceAnyEntry uses IsOfGroup.
 */
#include "platform/FolderEntry.h"


#include <algorithm>
#include <array>
#include <vector>
#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform
{

namespace
{

constexpr const char* kAccessAcl = "system.posix_acl_access";

// These are statfs f_type values named by file system, matched alongside the linux/magic.h macros
// in the switches below.
constexpr unsigned long kExfat = 0x2011BAB0;
constexpr unsigned long kNtfs = 0x5346544E;
constexpr unsigned long kNtfs3 = 0x7366746E;
constexpr unsigned long kCifs = 0xFF534D42;
constexpr unsigned long kSmb2 = 0xFE534D42;
constexpr unsigned long kFuse = 0x65735546;
constexpr unsigned long kCeph = 0x00C36400;
constexpr unsigned long kGfs2 = 0x01161970;
constexpr unsigned long kOcfs2 = 0x7461636F;
constexpr unsigned long kLustre = 0x0BD00BD0;

bool Retry(int result) { return result != 0 && errno == EINTR; }

bool IsOfGroup(gid_t group)
{
    // The effective group is checked first, then the supplementary list: a getgroups call with
    // size 0 gives the count, and the search covers only the entries the second call filled.
    if (::getegid() == group)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// Six characters of [A-Za-z0-9], random where the system gives randomness.
std::string RandomEnd()
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, 6> bytes {};
    // Without randomness, the bytes come from the process id and a counter raised on each call.
    // The alphabet has 62 letters once the terminator is left out, so byte 0 gives 'A' and byte 62
    // gives 'A' again.
    if (::getrandom(bytes.data(), bytes.size(), GRND_NONBLOCK) != static_cast<ssize_t>(bytes.size()))
    {
        static unsigned counter = 0;
        unsigned value = static_cast<unsigned>(::getpid()) * 2654435761U + ++counter * 40503U;
        for (auto& byte : bytes)
        {
            byte = static_cast<unsigned char>(value);
            value = value * 1103515245U + 12345U;
        }
    }
    std::string end;
    for (const unsigned char byte : bytes)
        end += kAlphabet[byte % (sizeof kAlphabet - 1)];
    return end;
}

}  // namespace

int OpenEntry(int folder, const std::string& name, int flags, mode_t mode)
{
    int fd = -1;
    do
        fd = ::openat(folder, name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
    while (fd < 0 && errno == EINTR);
    // O_NONBLOCK is always added so that a FIFO or device does not hold up the open; it is cleared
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

bool OthersMayReplaceAnyEntry(int folder)
{
    struct stat status {};
    // A sticky folder, or one whose status cannot be read, answers false. Write for others answers
    // true at once, and write for the group counts only when this user belongs to that group.
    if (::fstat(folder, &status) != 0 || (status.st_mode & S_ISVTX) != 0)
        return false;
    if ((status.st_mode & S_IWOTH) != 0)
        return true;
    return (status.st_mode & S_IWGRP) != 0 && IsOfGroup(status.st_gid);
}

bool KeepsOwnersAndModes(int fd)
{
    struct statfs status {};
    if (::fstatfs(fd, &status) != 0)
        return true;
    // f_type is a signed word, and masking it to 32 bits lets a value with its top bit set, such
    // as kCifs, match its constant. When fstatfs fails, the function answers true.
    switch (static_cast<unsigned long>(status.f_type) & 0xFFFFFFFFUL)
    {
    case MSDOS_SUPER_MAGIC:
    case kExfat:
    case kNtfs:
    case kNtfs3:
    case kCifs:
    case kSmb2:
    case SMB_SUPER_MAGIC:
    case kFuse:
        return false;
    default:
        return true;
    }
}

bool ShowsOwners(int fd, unsigned owner, int folder, int namesIn, const std::vector<std::string>& names)
{
    if (KeepsOwnersAndModes(fd))
        return true;
    SPathStatus status;
    // `status` is reused: the folder is checked first, then each name until one shows an owner
    // other than `owner`. For example, a FUSE mount that shows every file as owned by 1000,
    // checked with owner 1000, gives false.
    if (QueryOpenStatus(folder, status) && status.owner != owner)
        return true;
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return QueryEntryStatus(namesIn, name, status) && status.owner != owner;
    });
}

bool LocksReachEveryMachine(int fd)
{
    struct statfs status {};
    struct stat file {};
    // A file system that cannot be queried answers false here, whereas KeepsOwnersAndModes answers
    // true in that case.
    if (::fstatfs(fd, &status) != 0 || ::fstat(fd, &file) != 0)
        return false;
    switch (static_cast<unsigned long>(status.f_type) & 0xFFFFFFFFUL)
    {
    case NFS_SUPER_MAGIC:
    case kCifs:
    case kSmb2:
    case SMB_SUPER_MAGIC:
    case kCeph:
    case AFS_SUPER_MAGIC:
    case V9FS_MAGIC:
    case CODA_SUPER_MAGIC:
    case kGfs2:
    case kOcfs2:
    case kLustre:
        return false;
    case kFuse:
        // A drive's own (fuseblk) is on a block device; a share's has an anonymous device.
        return major(file.st_dev) != 0;
    default:
        return true;
    }
}

bool RenameToNewName(int folder, const std::string& from, const std::string& to)
{
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only a rename flag the system does not accept leads to the check below; any other error,
    // EEXIST included, is returned as is.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    struct stat status {};
    if (::fstatat(folder, to.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
    {
        errno = EEXIST;
        return false;
    }
    // Only a missing `to` lets the plain rename run; any other failed lookup returns with its own
    // errno.
    if (errno != ENOENT)
        return false;
    return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0;
}

bool ExchangeEntries(int folder, const std::string& first, const std::string& second)
{
    return ::renameat2(folder, first.c_str(), folder, second.c_str(), RENAME_EXCHANGE) == 0;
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
        // Each read starts at the count held so far and asks only for what remains: a limit of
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

namespace
{

bool WriteFrom(int fd, const std::string& content, std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < content.size())
    {
        // Each pwrite goes at `offset` plus the bytes already written; a write that makes no
        // progress is given EIO so the caller has an errno.
        const ssize_t n = ::pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(offset + done));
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
    return true;
}

bool SyncData(int fd)
{
    int result = 0;
    do
        result = ::fdatasync(fd);
    while (Retry(result));
    return result == 0;
}

}  // namespace

bool WriteWhole(int fd, const std::string& content)
{
    if (!WriteFrom(fd, content, 0))
        return false;
    int result = 0;
    do
        result = ::ftruncate(fd, static_cast<off_t>(content.size()));
    while (Retry(result));
    // Truncating drops an old tail: 100 bytes rewritten with 40 leave 40, and empty content leaves
    // an empty file.
    return result == 0 && SyncData(fd);
}

bool AppendSynced(int fd, std::uint64_t offset, const std::string& content)
{
    // Nothing is truncated here, so bytes the file already held past `offset` plus the content's
    // size remain.
    return WriteFrom(fd, content, offset) && SyncData(fd);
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
