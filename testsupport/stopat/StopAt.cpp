// Preloaded into a program under test (LD_PRELOAD), stops it at a known point. STOPAT names a
// control file that holds the end of a path: the first time the program opens a file whose path
// ends so for writing from its start (O_TRUNC, or a new file with O_EXCL), the control file goes
// and the program stops itself (SIGSTOP) before the open; the first time it renames a file to
// such a path, it stops once the rename is done. A text that begins with "read:" stops it before
// it opens a file whose path ends with the rest for reading. A name in a folder's descriptor
// ends as "/<name>" does. A '*' in the text stands for any characters (a name the program makes
// up: "/.result.velout.*"). The test then acts on a program it knows where it stands.
// When "<control>.hold" exists, the thread that stopped stays in the open after the program is
// continued, until that file goes: the program's other threads act first.
#include "testsupport/preload/PreloadHooks.h"

#include <dlfcn.h>
#include <fnmatch.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

namespace {

using preload::ModeOf;
using preload::Next;
using preload::OpenAtFunction;
using preload::OpenFunction;

// What a path is being opened or renamed for.
enum class EUse { write, read };

// The armed text, "read:" first for an open for reading.
constexpr char kReadMark[] = "read:";

// `named`: `path` is a name in a folder's descriptor, as if "/" came before it.
void StopIfDue(const char* path, EUse use, bool named = false)
{
    if (path == nullptr)
        return;
    const char* control = getenv("STOPAT");
    if (control == nullptr || *control == '\0')
        return;
    static const OpenFunction realOpen = Next<OpenFunction>("open");
    const int fd = realOpen(control, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char suffix[4096];
    const ssize_t n = read(fd, suffix, sizeof suffix - 1);
    close(fd);
    if (n <= 0)
        return;
    suffix[n] = '\0';
    size_t length = strlen(suffix);
    while (length > 0 && (suffix[length - 1] == '\n' || suffix[length - 1] == '\r'))
        suffix[--length] = '\0';
    const char* end = suffix;
    const bool forReading = strncmp(suffix, kReadMark, sizeof kReadMark - 1) == 0;
    if (forReading)
    {
        end += sizeof kReadMark - 1;
        length -= sizeof kReadMark - 1;
    }
    if (forReading != (use == EUse::read))
        return;
    const size_t pathLength = strlen(path);
    if (strchr(end, '*') != nullptr)
    {
        // The end of "/<path>" for a name, of the path otherwise.
        char pattern[4200];
        char candidate[4200];
        if (length + 2 > sizeof pattern || pathLength + 2 > sizeof candidate)
            return;
        pattern[0] = '*';
        strcpy(pattern + 1, end);
        candidate[0] = '/';
        strcpy(candidate + 1, path);
        if (fnmatch(pattern, named ? candidate : path, 0) != 0)
            return;
    }
    else
    {
        const bool wholeName = named && length == pathLength + 1 && end[0] == '/' && strcmp(end + 1, path) == 0;
        if (!wholeName && (length == 0 || length > pathLength || strcmp(path + pathLength - length, end) != 0))
            return;
    }
    // One stop, even when two threads get here together.
    if (unlink(control) != 0)
        return;
    raise(SIGSTOP);
    // Held on after the stop while "<control>.hold" exists: the rest of the program runs on.
    char hold[4200];
    if (strlen(control) + 6 > sizeof hold)
        return;
    strcpy(hold, control);
    strcat(hold, ".hold");
    const struct timespec pause = {0, 1000000};
    while (access(hold, F_OK) == 0)
        nanosleep(&pause, nullptr);
}

// The mode argument is there only when the open creates a file: O_TMPFILE holds O_DIRECTORY's
// bit, so a plain directory open has none.
void StopBeforeOpen(const char* path, int flags, bool named = false)
{
    if ((flags & O_TRUNC) != 0 || (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL))
        StopIfDue(path, EUse::write, named);
    else if ((flags & O_ACCMODE) == O_RDONLY)
        StopIfDue(path, EUse::read, named);
}

// A rename's result, once the program has stopped after it when it was due.
int StopAfterRename(int result, const char* to, bool named = false)
{
    if (result == 0)
        StopIfDue(to, EUse::write, named);
    return result;
}

// A path relative to a folder's descriptor.
bool IsName(int folder, const char* path)
{
    return folder != AT_FDCWD && path != nullptr && *path != '/';
}

} // namespace

// Each open function stops first when due, then does what the next definition of its name does.
#define STOPAT_OPEN(name)                                                        \
    int name(const char* path, int flags, ...)                                   \
    {                                                                            \
        va_list arguments;                                                       \
        va_start(arguments, flags);                                              \
        const mode_t mode = ModeOf(flags, arguments);                            \
        va_end(arguments);                                                       \
        StopBeforeOpen(path, flags);                                             \
        static const OpenFunction real = Next<OpenFunction>(#name);              \
        return real(path, flags, mode);                                          \
    }
#define STOPAT_OPENAT(name)                                                      \
    int name(int folder, const char* path, int flags, ...)                       \
    {                                                                            \
        va_list arguments;                                                       \
        va_start(arguments, flags);                                              \
        const mode_t mode = ModeOf(flags, arguments);                            \
        va_end(arguments);                                                       \
        StopBeforeOpen(path, flags, IsName(folder, path));                       \
        static const OpenAtFunction real = Next<OpenAtFunction>(#name);          \
        return real(folder, path, flags, mode);                                  \
    }

using RenameAtFunction = int (*)(int, const char*, int, const char*, unsigned);

extern "C" {

int rename(const char* from, const char* to)
{
    static const auto real = Next<int (*)(const char*, const char*)>("rename");
    return StopAfterRename(real(from, to), to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    static const auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
    return StopAfterRename(real(fromFolder, from, toFolder, to), to, IsName(toFolder, to));
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags)
{
    static const RenameAtFunction real = Next<RenameAtFunction>("renameat2");
    return StopAfterRename(real(fromFolder, from, toFolder, to, flags), to, IsName(toFolder, to));
}

STOPAT_OPEN(open)
STOPAT_OPEN(open64)
STOPAT_OPENAT(openat)
STOPAT_OPENAT(openat64)

} // extern "C"
