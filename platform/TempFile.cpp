#include "platform/TempFile.h"

#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace platform {

std::string TempDirectory()
{
    const char* env = std::getenv("TMPDIR");
    if (env != nullptr && *env != '\0')
        return env;
    return "/tmp";
}

bool CreateTempFile(const std::string& folder, const std::string& prefix, std::string& path)
{
    std::string pattern = folder;
    if (!pattern.empty() && pattern.back() != '/')
        pattern += '/';
    pattern += prefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0)
        return false;
    ::close(fd);
    path.assign(buffer.data());
    return true;
}

} // namespace platform
