/*
 * Lets a driver's identify step reach a path only through a file system that opens regular files
 * and nothing else. IsDatasetOf installs that handler under a fixed prefix once, maps the path
 * under it with Listed, and builds GDALOpenInfo from that name. The header bytes GDAL reads then
 * come through CRegularFileSystem, which maps back with Real, checks the entry with lstat before
 * opening and fstat after, and hands back a CRegularFile that reads with pread at its own offset.
 */
#include "exporters/Velin2Geo/GdalIdentify.h"

#include "exporters/Velin2Geo/GdalErrorTrap.h"

#include <cpl_vsi_virtual.h>
#include <gdal_priv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Application_Velin2Geo
{
namespace
{
// Paths under it are the paths after it: "/vsiregularfile/abs" followed by an absolute path,
// "/vsiregularfile/rel/" by a relative one.
constexpr std::string_view kPrefix = "/vsiregularfile/";
constexpr std::string_view kAbsolute = "/vsiregularfile/abs";
constexpr std::string_view kRelative = "/vsiregularfile/rel/";

// Example: "data/a.shp" becomes "/vsiregularfile/rel/data/a.shp", and "/tmp/a.shp" becomes
// "/vsiregularfile/abs/tmp/a.shp", so an absolute path keeps its leading slash.
std::string Listed(const std::string& path)
{
    return std::string(path.starts_with('/') ? kAbsolute : kRelative) + path;
}

std::string Real(std::string_view listed)
{
    // The slash check rejects names such as "/vsiregularfile/absx". A name in neither form yields
    // empty, which Open, Stat and ReadDirEx all treat as not found.
    if (listed.starts_with(kAbsolute) && listed.substr(kAbsolute.size()).starts_with('/'))
        return std::string(listed.substr(kAbsolute.size()));
    if (listed.starts_with(kRelative))
        return std::string(listed.substr(kRelative.size()));
    return {};
}

// A regular file read through its descriptor.
class CRegularFile final : public VSIVirtualHandle
{
public:
    explicit CRegularFile(int fd) : m_fd(fd) {}
    ~CRegularFile() override { Close(); }

    int Seek(vsi_l_offset offset, int whence) override
    {
        struct stat status{};
        // Only SEEK_END needs the size, and an fstat failure leaves the offset unchanged. Any
        // whence other than SEEK_SET or SEEK_CUR is taken as SEEK_END.
        if (whence == SEEK_END && ::fstat(m_fd, &status) != 0)
            return -1;
        m_offset = whence == SEEK_SET ? offset
                   : whence == SEEK_CUR ? m_offset + offset
                                        : static_cast<vsi_l_offset>(status.st_size) + offset;
        m_eof = false;
        return 0;
    }
    vsi_l_offset Tell() override { return m_offset; }
    size_t Read(void* buffer, size_t size, size_t count) override
    {
        if (size == 0 || count == 0)
            return 0;
        const size_t wanted = size * count;
        size_t got = 0;
        // pread is retried on EINTR until the request is full, and stops at end of file or on
        // another error. Example: reading 3 elements of 4 bytes where 10 bytes remain moves the
        // offset by 10, returns 2 and sets the end flag.
        while (got < wanted)
        {
            const ssize_t read = ::pread(m_fd, static_cast<char*>(buffer) + got, wanted - got,
                                         static_cast<off_t>(m_offset + got));
            if (read < 0 && errno == EINTR)
                continue;
            if (read <= 0)
                break;
            got += static_cast<size_t>(read);
        }
        m_offset += got;
        m_eof = got < wanted;
        return got / size;
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    int Eof() override { return m_eof ? 1 : 0; }
    int Close() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return 0;
    }

private:
    int m_fd;
    vsi_l_offset m_offset = 0;
    bool m_eof = false;
};

// Reads regular files only: a link at the name, a FIFO, a socket or a device is not opened.
class CRegularFileSystem final : public VSIFilesystemHandler
{
public:
    VSIVirtualHandle* Open(const char* path, const char* access, bool, CSLConstList) override
    {
        const std::string real = Real(path);
        struct stat named{}, opened{};
        // Write access, a name outside the prefix, a missing entry, or an entry that lstat does
        // not see as a regular file (a symbolic link included) is refused before any open.
        if (std::strpbrk(access, "wa+") != nullptr || real.empty() || ::lstat(real.c_str(), &named) != 0 ||
            !S_ISREG(named.st_mode))
            return nullptr;
        // O_NOFOLLOW refuses a link put there since the lstat, and O_NONBLOCK keeps the open from
        // waiting if a FIFO appeared there.
        const int fd = ::open(real.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        // Replaced meanwhile by something else: not read.
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != named.st_dev ||
            opened.st_ino != named.st_ino)
        {
            ::close(fd);
            return nullptr;
        }
        // The handle owns the descriptor and closes it on Close or on destruction.
        return new CRegularFile(fd);
    }
    int Stat(const char* path, VSIStatBufL* status, int) override
    {
        const std::string real = Real(path);
        struct stat named{};
        if (real.empty() || ::lstat(real.c_str(), &named) != 0)
            return -1;
        // Only the fields copied here are filled and the rest are zeroed. Because lstat reports a
        // link as a link, a caller never sees a regular file behind one.
        std::memset(status, 0, sizeof *status);
        status->st_dev = named.st_dev;
        status->st_ino = named.st_ino;
        status->st_mode = named.st_mode;
        status->st_size = named.st_size;
        status->st_mtime = named.st_mtime;
        return 0;
    }
    char** ReadDirEx(const char* path, int maxFiles) override
    {
        const std::string real = Real(path);
        // The listing of the real folder goes to GDAL's ordinary handling of that path.
        return real.empty() ? nullptr : VSIReadDirEx(real.c_str(), maxFiles);
    }
};
}  // namespace

bool IsDatasetOf(const std::string& driver, const std::string& path)
{
    // Installed once, for good (GDAL cannot remove a handler); GDAL owns it.
    static std::once_flag installed;
    // call_once installs the handler a single time even when threads race to the first call.
    std::call_once(installed,
                   [] { VSIFileManager::InstallHandler(std::string(kPrefix), new CRegularFileSystem); });
    GDALDriver* found = GetGDALDriverManager()->GetDriverByName(driver.c_str());
    // An unknown driver, a driver without an identify step, or an empty path gives false without
    // touching the disk.
    if (!found || !found->pfnIdentify || path.empty())
        return false;
    // What GDAL says of a file it does not take is of no use.
    CGdalErrorTrap trap;
    // GDALOpenInfo reads the header through the prefixed name, so a refused file leaves it no
    // bytes to read.
    GDALOpenInfo info(Listed(path).c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY);
    // Only a positive answer counts; zero and a negative answer both give false.
    return found->pfnIdentify(&info) > 0;
}

}  // namespace Application_Velin2Geo
