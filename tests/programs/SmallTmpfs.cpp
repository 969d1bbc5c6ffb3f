/*
 * Mounts a size-limited tmpfs on a folder so that a test can run a program against a disk that
 * fills up, then pads it with a file of zeros until only a chosen number of bytes stay free. Mount
 * must succeed before LeaveFree is called, since LeaveFree works on the folder that Mount stores.
 * The destructor unmounts only after a successful Mount. Both sizes are whole pages: Mount rounds
 * up and LeaveFree rounds down, so the free room left is never more than asked for.
 */
#include "SmallTmpfs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace programtests
{
namespace
{
// The unit both sizes are rounded to, and the size of one piece of the zero buffer.
constexpr std::uint64_t kPage = 4096;
}

CSmallTmpfs::~CSmallTmpfs()
{
    // When a plain unmount fails, for example because a file in the folder is still open,
    // MNT_DETACH detaches the mount lazily so that it does not outlive the test.
    if (m_mounted && ::umount2(m_folder.c_str(), 0) != 0)
        ::umount2(m_folder.c_str(), MNT_DETACH);
}

bool CSmallTmpfs::Mount(const std::filesystem::path& folder, std::uint64_t bytes, std::string& why)
{
    std::error_code error;
    // The error is ignored on purpose: a folder that could not be made shows up as the mount
    // failing below, with errno telling why.
    std::filesystem::create_directories(folder, error);
    // Rounds up to whole pages, e.g. bytes 10000 gives (10000 + 4095) / 4096 = 3 pages, written as
    // size=12288.
    const std::string options = "size=" + std::to_string((bytes + kPage - 1) / kPage * kPage) + ",mode=0755";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
    {
        why = "cannot mount a tmpfs on " + folder.string() + ": " + std::strerror(errno) +
              " (the test needs root with CAP_SYS_ADMIN)";
        return false;
    }
    m_folder = folder;
    m_mounted = true;
    return true;
}

bool CSmallTmpfs::LeaveFree(std::uint64_t bytes, const std::string& name, std::string& why)
{
    struct statvfs status{};
    if (::statvfs(m_folder.c_str(), &status) != 0)
    {
        why = std::string("statvfs: ") + std::strerror(errno);
        return false;
    }
    // Counts the blocks that an unprivileged writer may still use, times the fragment size, as
    // bytes.
    const std::uint64_t free = static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
    // Rounds down, e.g. bytes 10000 keeps 8192; with 65536 free, the file then takes 57344 bytes.
    const std::uint64_t keep = bytes / kPage * kPage;
    if (free < keep)
    {
        why = "only " + std::to_string(free) + " bytes free, " + std::to_string(keep) + " wanted";
        return false;
    }
    const std::string path = (m_folder / name).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    // 64 pages of zeros, 262144 bytes, written again and again; the last write is cut to what is
    // left.
    const std::vector<char> zeros(64 * kPage, 0);
    std::uint64_t left = free - keep;
    while (left > 0)
    {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
        const ssize_t written = ::write(fd, zeros.data(), piece);
        // A write of zero bytes sets no errno, so it is reported as ENOSPC.
        if (written <= 0)
        {
            why = path + ": " + std::strerror(written < 0 ? errno : ENOSPC);
            ::close(fd);
            return false;
        }
        left -= static_cast<std::uint64_t>(written);
    }
    ::close(fd);
    return true;
}

}  // namespace programtests
