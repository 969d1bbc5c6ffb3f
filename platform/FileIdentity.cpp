#include "platform/FileIdentity.h"

#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace platform
{
namespace
{
// statx of a path, or of an open descriptor when path is empty.
bool Query(int fd, const char* path, SPathStatus& status)
{
    struct statx info {};
    const int flags = *path == '\0' ? AT_EMPTY_PATH : 0;
    if (::statx(fd, path, flags, STATX_TYPE | STATX_SIZE | STATX_INO | STATX_BTIME | STATX_MTIME, &info) != 0)
        return false;
    status.exists = true;
    status.size = info.stx_size;
    status.modifiedNanoseconds =
        static_cast<std::int64_t>(info.stx_mtime.tv_sec) * 1'000'000'000 + info.stx_mtime.tv_nsec;
    status.identity.device = static_cast<std::uint64_t>(makedev(info.stx_dev_major, info.stx_dev_minor));
    status.identity.inode = info.stx_ino;
    status.identity.birthNanoseconds =
        (info.stx_mask & STATX_BTIME) != 0
            ? static_cast<std::int64_t>(info.stx_btime.tv_sec) * 1'000'000'000 + info.stx_btime.tv_nsec
            : 0;
    return true;
}
}  // namespace

bool QueryPathStatus(const std::string& path, SPathStatus& status)
{
    status = SPathStatus();
    if (path.empty() || !Query(AT_FDCWD, path.c_str(), status))
    {
        status = SPathStatus();
        return false;
    }
    return true;
}

bool CFile::GetIdentity(SFileIdentity& identity) const
{
    SPathStatus status;
    if (m_fd < 0 || !Query(m_fd, "", status))
        return false;
    identity = status.identity;
    return true;
}

}  // namespace platform
