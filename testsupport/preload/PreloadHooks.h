#pragma once
// What the libraries that tests preload into programs share to stand in for system calls. They
// allocate nothing here and call no function they hook.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/types.h>

namespace preload
{
// Internal to each library: dlsym(RTLD_NEXT) looks past the library that calls it, so a Next
// shared between two preloaded libraries would find the wrong next definition.
namespace
{

// The next definition of a hooked function: the system's, or another preloaded library's.
template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The mode argument is there only when the open creates a file: O_TMPFILE holds O_DIRECTORY's
// bit, so a plain directory open has none.
bool Creates(int flags)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

mode_t ModeOf(int flags, va_list arguments)
{
    return Creates(flags) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

using OpenFunction = int (*)(const char*, int, ...);
using OpenAtFunction = int (*)(int, const char*, int, ...);

}  // namespace
}  // namespace preload
