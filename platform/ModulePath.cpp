/*
 * Derives paths from the running executable's location. /proc/self/exe is read into a buffer that
 * grows until the link fits, and the name helpers split a path at its last '/' or '\\'.
 */
#include "platform/ModulePath.h"

#include <unistd.h>

#include <vector>

namespace platform {

namespace {

std::string::size_type FileNameStart(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

} // namespace

std::string ExecutablePath()
{
    std::vector<char> buffer(4096);
    for (;;) {
        // readlink neither terminates nor reports truncation, so a result filling the buffer may
        // be cut short; the buffer doubles from 4096 up to 1 MiB before giving up.
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (static_cast<size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(n));
        if (buffer.size() >= (1u << 20))
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::string RenameExtension(const std::string& path, const std::string& extension)
{
    const auto start = FileNameStart(path);
    const auto dot = path.rfind('.');
    // A dot before the file name's start belongs to a folder: "/a.b/c" with ".x" gives "/a.b/c.x".
    if (dot == std::string::npos || dot < start)
        return path + extension;
    return path.substr(0, dot) + extension;
}

std::string ModuleNameOf(const std::string& path)
{
    std::string name = path.substr(FileNameStart(path));
    // Only the last dot goes; a name such as ".rc" becomes empty.
    const auto dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

std::string ConfigFilePath()
{
    const std::string exe = ExecutablePath();
    return exe.empty() ? std::string() : RenameExtension(exe, ".conf.xml");
}

} // namespace platform
