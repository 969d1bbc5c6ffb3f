#pragma once
// How the preloaded libraries tell which entry a call names: as an absolute path without "." or
// ".." parts, from the path given, the folder descriptor it is relative to, or the descriptor
// itself (read from /proc/self/fd). Symbolic links are not followed: a path is taken as written.
// Nothing here allocates or calls a function the libraries hook.
#include <cstddef>
#include <cstring>

#include <fcntl.h>
#include <limits.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace preload
{
namespace
{

// The symbolic link's target into `buffer`; its length, 0 when it cannot be read.
std::size_t ReadLink(const char* link, char (&buffer)[PATH_MAX])
{
    const long length = syscall(SYS_readlinkat, AT_FDCWD, link, buffer, sizeof buffer - 1);
    const std::size_t used = length > 0 ? static_cast<std::size_t>(length) : 0;
    buffer[used] = '\0';
    return used;
}

// The path a descriptor names, into `buffer` (empty when it cannot be read).
const char* PathOf(int fd, char (&buffer)[PATH_MAX])
{
    char link[32] = "/proc/self/fd/";
    char digits[12];
    std::size_t n = 0;
    unsigned value = static_cast<unsigned>(fd);
    do
    {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    std::size_t used = std::strlen(link);
    while (n > 0)
        link[used++] = digits[--n];
    link[used] = '\0';
    if (fd >= 0)
        ReadLink(link, buffer);
    else
        buffer[0] = '\0';
    return buffer;
}

// Makes the absolute path in `path` lexical in place: no "." or ".." parts, no repeated or
// trailing '/'. Its new length.
std::size_t Lexical(char* path, std::size_t length)
{
    std::size_t used = 1;  // the leading '/'
    for (std::size_t at = 1; at < length;)
    {
        while (at < length && path[at] == '/')
            ++at;
        std::size_t end = at;
        while (end < length && path[end] != '/')
            ++end;
        const std::size_t part = end - at;
        if (part == 2 && path[at] == '.' && path[at + 1] == '.')
        {
            while (used > 1 && path[used - 1] != '/')
                --used;
            if (used > 1)
                --used;
        }
        else if (part > 0 && !(part == 1 && path[at] == '.'))
        {
            if (used > 1)
                path[used++] = '/';
            std::memmove(path + used, path + at, part);
            used += part;
        }
        at = end;
    }
    path[used] = '\0';
    return used;
}

// The absolute, lexical path of the entry `name` names relative to the folder descriptor `at`
// (the working folder for AT_FDCWD), or of the one `at` names when `name` is null or empty;
// its length, 0 when it cannot be told.
std::size_t Resolve(int at, const char* name, char (&path)[PATH_MAX])
{
    const std::size_t nameLength = name != nullptr ? std::strlen(name) : 0;
    std::size_t length = 0;
    if (nameLength > 0 && name[0] == '/')
    {
        if (nameLength >= sizeof path)
            return path[0] = '\0', 0;
        std::memcpy(path, name, nameLength + 1);
        length = nameLength;
    }
    else
    {
        length = at == AT_FDCWD ? ReadLink("/proc/self/cwd", path) : std::strlen(PathOf(at, path));
        if (length == 0 || path[0] != '/' || (nameLength > 0 && length + 1 + nameLength >= sizeof path))
            return path[0] = '\0', 0;
        if (nameLength > 0)
        {
            path[length++] = '/';
            std::memcpy(path + length, name, nameLength + 1);
            length += nameLength;
        }
    }
    return Lexical(path, length);
}

}  // namespace
}  // namespace preload
