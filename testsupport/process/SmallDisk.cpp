/*
 * Mounts a size-limited tmpfs (nosuid, nodev, mode 0755) on a folder and remembers the folder only
 * once the mount succeeded. This means the destructor lazily detaches only what this object
 * mounted. Fill writes 4096-byte pages until a write fails on the full disk, then truncates the
 * file to free `room` bytes.
 */
#include "testsupport/process/SmallDisk.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport
{

CSmallDisk::~CSmallDisk()
{
    if (!m_folder.empty())
        ::umount2(m_folder.c_str(), MNT_DETACH);
}

bool CSmallDisk::Mount(const std::filesystem::path& folder, std::uint64_t bytes, std::string& error)
{
    std::error_code ignored;
    // `made` is true only when this call created the folder, so a failed mount removes only a
    // folder it made.
    const bool made = std::filesystem::create_directories(folder, ignored);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
    {
        error = "cannot mount a tmpfs on " + folder.string() + ": " + std::strerror(errno);
        if (made)
            std::filesystem::remove(folder, ignored);
        return false;
    }
    m_folder = folder;
    return true;
}

bool CSmallDisk::Fill(const std::string& name, std::uint64_t room)
{
    const std::string path = (m_folder / name).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::vector<char> page(4096, 'f');
    std::uint64_t size = 0;
    for (;;)
    {
        const ssize_t n = ::write(fd, page.data(), page.size());
        if (n <= 0)
            break;
        size += static_cast<std::uint64_t>(n);
    }
    // Example: 10 pages written (40960 bytes) and room 8192 leave 32768 bytes; a room larger than
    // the file empties it.
    const bool cut = ::ftruncate(fd, static_cast<off_t>(size > room ? size - room : 0)) == 0;
    return ::close(fd) == 0 && cut;
}

}  // namespace testsupport
