#include "platform/TempFile.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

std::string TempDirectory()
{
    const char* env = std::getenv("TMPDIR");
    if (env != nullptr && *env != '\0')
        return env;
    return "/tmp";
}

namespace {

// mkstemp on folder/prefixXXXXXX: the descriptor (close-on-exec), its path in `path`.
int MakeNamedTempFile(const std::string& folder, const std::string& prefix, std::string& path)
{
    std::string pattern = folder;
    if (!pattern.empty() && pattern.back() != '/')
        pattern += '/';
    pattern += prefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd >= 0)
        path.assign(buffer.data());
    return fd;
}

} // namespace

bool CreateTempFile(const std::string& folder, const std::string& prefix, std::string& path)
{
    std::string made;
    const int fd = MakeNamedTempFile(folder, prefix, made);
    if (fd < 0)
        return false;
    ::close(fd);
    path = made;
    return true;
}

int OpenNamelessTempFile(const std::string& folder, const std::string& prefix, ENamelessTempFile way)
{
#ifdef O_TMPFILE
    if (way == ENamelessTempFile::unnamedFirst) {
        int fd;
        do
            fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0)
            return fd;
        // Refused by the file system or the kernel (EISDIR: a kernel that does not know the
        // flag): the named way. Any other failure (no folder, no room...) would be the same there.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return -1;
    }
#else
    (void)way;
#endif
    std::string path;
    const int fd = MakeNamedTempFile(folder, prefix, path);
    if (fd >= 0)
        ::unlink(path.c_str());
    return fd;
}

} // namespace platform
