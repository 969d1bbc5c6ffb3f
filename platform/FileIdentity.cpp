/*
 * Fills an SPathStatus from one statx call. The path, folder-entry and open-descriptor queries
 * differ only in the descriptor, name and flags they pass to it. CFile::GetIdentity is built here
 * on QueryOpenStatus.
 */
#include "platform/FileIdentity.h"

#include "platform/File.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace platform
{
namespace
{
bool Query(int fd, const char* path, int flags, SPathStatus& status)
{
    // Reset first, so a failure leaves exists false and every other field zero.
    status = SPathStatus();
    struct statx info {};
    if (::statx(fd, path, flags,
                STATX_TYPE | STATX_MODE | STATX_UID | STATX_NLINK | STATX_SIZE | STATX_INO | STATX_BTIME |
                    STATX_MTIME,
                &info) != 0)
        return false;
    status.exists = true;
    status.size = info.stx_size;
    // Example: tv_sec 2 and tv_nsec 5 give 2000000005.
    status.modifiedNanoseconds =
        static_cast<std::int64_t>(info.stx_mtime.tv_sec) * 1'000'000'000 + info.stx_mtime.tv_nsec;
    status.identity.device = static_cast<std::uint64_t>(makedev(info.stx_dev_major, info.stx_dev_minor));
    status.identity.inode = info.stx_ino;
    // The creation time is set only when the kernel reports STATX_BTIME in the returned mask;
    // otherwise 0, which IsSameFile treats as unknown.
    status.identity.birthNanoseconds =
        (info.stx_mask & STATX_BTIME) != 0
            ? static_cast<std::int64_t>(info.stx_btime.tv_sec) * 1'000'000'000 + info.stx_btime.tv_nsec
            : 0;
    status.mode = info.stx_mode;
    status.owner = info.stx_uid;
    status.links = info.stx_nlink;
    return true;
}
}  // namespace

bool SPathStatus::IsRegular() const { return exists && S_ISREG(mode); }

bool SPathStatus::IsFolder() const { return exists && S_ISDIR(mode); }

bool QueryPathStatus(const std::string& path, SPathStatus& status)
{
    return !path.empty() && Query(AT_FDCWD, path.c_str(), 0, status);
}

bool QueryEntryStatus(int folder, const std::string& name, SPathStatus& status)
{
    if (name.empty())
    {
        status = SPathStatus();
        // Set explicitly, so a caller of an empty name sees ENOENT as its contract states.
        errno = ENOENT;
        return false;
    }
    return Query(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, status);
}

// With AT_EMPTY_PATH and an empty name, statx describes the descriptor itself.
bool QueryOpenStatus(int fd, SPathStatus& status) { return Query(fd, "", AT_EMPTY_PATH, status); }

bool CFile::GetIdentity(SFileIdentity& identity) const
{
    SPathStatus status;
    if (m_fd < 0 || !QueryOpenStatus(m_fd, status))
        return false;
    identity = status.identity;
    return true;
}

}  // namespace platform
