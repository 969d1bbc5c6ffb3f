// Makes the calls named on its command line, in order, and prints a line for each: the call, the
// names of its paths and "ok" or the errno name. Each line is written as soon as the call
// returns, so a program stopped after a call shows the lines before it.
//
//     faults_probe link <from> <to> | rename <from> <to> | exchange <a> <b> | unlink <path>
//                  | flock <path> | lock <path> | fsync <path> | dupfd <path> | tmpfile <folder>
//                  | create <path> | truncate <path> | chmod <path> | chmodat <path>
//                  | fsyncdir <folder> | createnew <path> | readnamed <path> | write <path> ...
//
// create opens with O_CREAT | O_TRUNC; truncate cuts a file to 2 bytes; chmod sets mode 0640 on
// a descriptor, chmodat 0600 by name in a descriptor of the file's folder. createnew makes a new
// file (O_CREAT | O_EXCL) and readnamed opens one for reading, both by name in a descriptor of
// its folder. write adds "w" at the end of a file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string Name(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

void Print(const std::string& line)
{
    const std::string text = line + "\n";
    (void)!write(STDOUT_FILENO, text.data(), text.size());
}

// Closes a descriptor just opened; the open's result.
int Closed(int fd)
{
    if (fd >= 0)
        close(fd);
    return fd;
}

// Opens an existing file (a folder with O_DIRECTORY) for a call on its descriptor, runs the call,
// closes it.
template <typename Call>
int OnDescriptor(const char* path, Call call, int flags = O_RDWR)
{
    const int fd = open(path, flags | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int result = call(fd);
    const int saved = errno;
    close(fd);
    errno = saved;
    return result;
}

// Runs a call on the name of `path` in a descriptor of its folder.
template <typename Call>
int ByName(const char* path, Call call)
{
    const char* slash = std::strrchr(path, '/');
    const std::string folder = slash == nullptr ? "." : slash == path ? "/" : std::string(path, slash);
    const std::string name = Name(path);
    return OnDescriptor(folder.c_str(), [&](int fd) { return call(fd, name.c_str()); }, O_RDONLY | O_DIRECTORY);
}

// The call named `call` on `first` (and `second`); -2 for an unknown call.
int Make(const std::string& call, const char* first, const char* second)
{
    if (call == "link")
        return link(first, second);
    if (call == "rename")
        return rename(first, second);
    if (call == "exchange")
        return renameat2(AT_FDCWD, first, AT_FDCWD, second, RENAME_EXCHANGE);
    if (call == "unlink")
        return unlink(first);
    if (call == "flock")
        return OnDescriptor(first, [](int fd) { return flock(fd, LOCK_EX | LOCK_NB); });
    if (call == "lock")
        return OnDescriptor(first, [](int fd) {
            struct flock lock{};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            return fcntl(fd, F_SETLK, &lock);
        });
    if (call == "fsync")
        return OnDescriptor(first, [](int fd) { return fsync(fd); });
    if (call == "dupfd")
        // The lowest free descriptor from 100: wrong when the argument is lost on the way.
        return OnDescriptor(first, [](int fd) {
            const int copy = fcntl(fd, F_DUPFD, 100);
            if (copy >= 0)
                close(copy);
            if (copy >= 0 && copy < 100)
            {
                errno = ERANGE;
                return -1;
            }
            return copy;
        });
    if (call == "tmpfile")
        return Closed(open(first, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (call == "create")
        return Closed(open(first, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (call == "truncate")
        return OnDescriptor(first, [](int fd) { return ftruncate(fd, 2); });
    if (call == "chmod")
        return OnDescriptor(first, [](int fd) { return fchmod(fd, 0640); });
    if (call == "chmodat")
        return ByName(first, [](int folder, const char* name) { return fchmodat(folder, name, 0600, 0); });
    if (call == "createnew")
        return ByName(first, [](int folder, const char* name) {
            return Closed(openat(folder, name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        });
    if (call == "readnamed")
        return ByName(first, [](int folder, const char* name) {
            return Closed(openat(folder, name, O_RDONLY | O_CLOEXEC));
        });
    if (call == "write")
        return OnDescriptor(first, [](int fd) { return write(fd, "w", 1) == 1 ? 0 : -1; }, O_WRONLY | O_APPEND);
    if (call == "fsyncdir")
        return OnDescriptor(first, [](int fd) { return fsync(fd); }, O_RDONLY | O_DIRECTORY);
    return -2;
}

bool TakesTwoPaths(const std::string& call)
{
    return call == "link" || call == "rename" || call == "exchange";
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc;)
    {
        const std::string call = argv[i];
        const int paths = TakesTwoPaths(call) ? 2 : 1;
        if (i + paths >= argc)
        {
            std::fprintf(stderr, "faults_probe: %s needs %d path(s)\n", call.c_str(), paths);
            return 2;
        }
        const char* first = argv[i + 1];
        const char* second = paths == 2 ? argv[i + 2] : nullptr;
        i += 1 + paths;
        errno = 0;
        const int result = Make(call, first, second);
        if (result == -2)
        {
            std::fprintf(stderr, "faults_probe: unknown call %s\n", call.c_str());
            return 2;
        }
        std::string line = call + " " + Name(first) + (second != nullptr ? " " + Name(second) : "") + ": ";
        const char* error = strerrorname_np(errno);
        Print(line + (result >= 0 ? "ok" : error != nullptr ? error : std::to_string(errno)));
    }
    return 0;
}
