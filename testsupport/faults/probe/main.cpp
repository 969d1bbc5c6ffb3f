// Makes the calls named on its command line, in order, and prints a line for each: the call, the
// names of its arguments and "ok" (or what it read) or the errno name. Each line is written as
// soon as the call returns, so a program stopped after a call shows the lines before it.
//
//     faults_probe link <from> <to> | rename <from> <to> | exchange <a> <b> | unlink <path>
//                  | flock <path> | lock <path> | fsync <path> | dupfd <path> | tmpfile <folder>
//                  | create <path> | truncate <path> | chmod <path> | chmodat <path>
//                  | fsyncdir <folder> | createnew <path> | readnamed <path> | write <path>
//                  | noreplace <from> <to> | mode <path> <octal> | own <path> <uid>:<gid>
//                  | mkdir <path> | rmdir <path> | fopen <path> | setacl <path> | getacl <path>
//                  | stat <path> | lstat <path> | fstat <path> | opath <path> | statat <path>
//                  | emptyat <path> | statx <path> | statxfd <path> | statfs <path>
//                  | fstatfs <path> ...
//
// create opens with O_CREAT | O_TRUNC; truncate cuts a file to 2 bytes; chmod sets mode 0640 on
// a descriptor, chmodat 0600 by name in a descriptor of the file's folder. createnew makes a new
// file (O_CREAT | O_EXCL) and readnamed opens one for reading, both by name in a descriptor of
// its folder. write adds "w" at the end of a file. noreplace renames with RENAME_NOREPLACE;
// mode and own call fchmod and fchown on a descriptor (-1 keeps an id); mkdir makes a folder
// 0700; fopen opens a stream for writing ("wb"); setacl and getacl write and read the access ACL
// of a descriptor.
// The status calls print "<uid> <gid> <mode in octal> <links>": stat and lstat by path, fstat
// on a descriptor open for reading, opath on an O_PATH one, statat (fstatat) and statx by name
// in a descriptor of the folder, emptyat (fstatat) and statxfd with AT_EMPTY_PATH on an O_PATH
// descriptor; statx and statxfd add "born" when the file system gives the birth time, else "-".
// statfs (by path) and fstatfs print the file system's type in hex.
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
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

std::string Status(std::uint64_t owner, std::uint64_t group, unsigned mode, std::uint64_t links)
{
    char text[96];
    std::snprintf(text, sizeof text, "%" PRIu64 " %" PRIu64 " %o %" PRIu64, owner, group, mode, links);
    return text;
}

std::string Status(const struct stat& status)
{
    return Status(status.st_uid, status.st_gid, status.st_mode, status.st_nlink);
}

std::string Status(const struct statx& status)
{
    return Status(status.stx_uid, status.stx_gid, status.stx_mode, status.stx_nlink) +
           ((status.stx_mask & STATX_BTIME) != 0 ? " born" : " -");
}

std::string FsType(const struct statfs& status)
{
    char text[24];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(status.f_type));
    return text;
}

// An id given as a number, or -1.
template <typename Id>
Id IdOf(const std::string& text)
{
    return text == "-1" ? static_cast<Id>(-1) : static_cast<Id>(std::stoul(text));
}

// A status call that reads into `value`, its text into `shown`.
template <typename Value, typename Call>
int Read(std::string& shown, Call call, std::string (*text)(const Value&))
{
    Value value{};
    const int result = call(value);
    if (result == 0)
        shown = text(value);
    return result;
}

// A minimal access ACL, as mode 0644: a version, then the owner's, the group's and others'
// entries (tag, permissions, no id).
constexpr unsigned char kAcl[] = {2,    0, 0, 0,                                  //
                                  1,    0, 6, 0, 0xff, 0xff, 0xff, 0xff,          //
                                  4,    0, 4, 0, 0xff, 0xff, 0xff, 0xff,          //
                                  0x20, 0, 4, 0, 0xff, 0xff, 0xff, 0xff};
constexpr char kAclName[] = "system.posix_acl_access";

constexpr unsigned kStatxMask = STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_NLINK | STATX_BTIME;

// The call named `call` on `first` (and `second`), what it read into `shown`; -2 for an unknown
// call.
int Make(const std::string& call, const char* first, const char* second, std::string& shown)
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
    if (call == "noreplace")
        return renameat2(AT_FDCWD, first, AT_FDCWD, second, RENAME_NOREPLACE);
    if (call == "mode")
    {
        const mode_t mode = static_cast<mode_t>(std::stoul(second, nullptr, 8));
        return OnDescriptor(first, [&](int fd) { return fchmod(fd, mode); }, O_RDONLY);
    }
    if (call == "own")
    {
        const std::string ids = second;
        const std::size_t colon = ids.find(':');
        const uid_t owner = IdOf<uid_t>(ids.substr(0, colon));
        const gid_t group = IdOf<gid_t>(colon == std::string::npos ? "-1" : ids.substr(colon + 1));
        return OnDescriptor(first, [&](int fd) { return fchown(fd, owner, group); }, O_RDONLY);
    }
    if (call == "mkdir")
        return mkdir(first, 0700);
    if (call == "rmdir")
        return rmdir(first);
    if (call == "fopen")
    {
        std::FILE* const file = std::fopen(first, "wb");
        return file != nullptr ? std::fclose(file) : -1;
    }
    if (call == "setacl")
        return OnDescriptor(first, [](int fd) { return fsetxattr(fd, kAclName, kAcl, sizeof kAcl, 0); }, O_RDONLY);
    if (call == "getacl")
        return OnDescriptor(first, [](int fd) {
            char value[256];
            return fgetxattr(fd, kAclName, value, sizeof value) >= 0 ? 0 : -1;
        }, O_RDONLY);
    std::string (*const text)(const struct stat&) = Status;
    std::string (*const textx)(const struct statx&) = Status;
    if (call == "stat")
        return Read(shown, [&](struct stat& status) { return stat(first, &status); }, text);
    if (call == "lstat")
        return Read(shown, [&](struct stat& status) { return lstat(first, &status); }, text);
    if (call == "fstat")
        return OnDescriptor(first, [&](int fd) {
            return Read(shown, [&](struct stat& status) { return fstat(fd, &status); }, text);
        }, O_RDONLY);
    if (call == "opath")
        return OnDescriptor(first, [&](int fd) {
            return Read(shown, [&](struct stat& status) { return fstat(fd, &status); }, text);
        }, O_PATH);
    if (call == "statat")
        return ByName(first, [&](int folder, const char* name) {
            return Read(shown, [&](struct stat& status) { return fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW); },
                        text);
        });
    if (call == "emptyat")
        return OnDescriptor(first, [&](int fd) {
            return Read(shown, [&](struct stat& status) { return fstatat(fd, "", &status, AT_EMPTY_PATH); }, text);
        }, O_PATH);
    if (call == "statx")
        return ByName(first, [&](int folder, const char* name) {
            return Read(shown, [&](struct statx& status) {
                return statx(folder, name, AT_SYMLINK_NOFOLLOW, kStatxMask, &status);
            }, textx);
        });
    if (call == "statxfd")
        return OnDescriptor(first, [&](int fd) {
            return Read(shown, [&](struct statx& status) { return statx(fd, "", AT_EMPTY_PATH, kStatxMask, &status); },
                        textx);
        }, O_PATH);
    if (call == "statfs")
        return Read(shown, [&](struct statfs& status) { return statfs(first, &status); }, FsType);
    if (call == "fstatfs")
        return OnDescriptor(first, [&](int fd) {
            return Read(shown, [&](struct statfs& status) { return fstatfs(fd, &status); }, FsType);
        }, O_RDONLY);
    return -2;
}

bool TakesTwoArguments(const std::string& call)
{
    return call == "link" || call == "rename" || call == "exchange" || call == "noreplace" || call == "mode" ||
           call == "own";
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc;)
    {
        const std::string call = argv[i];
        const int paths = TakesTwoArguments(call) ? 2 : 1;
        if (i + paths >= argc)
        {
            std::fprintf(stderr, "faults_probe: %s needs %d argument(s)\n", call.c_str(), paths);
            return 2;
        }
        const char* first = argv[i + 1];
        const char* second = paths == 2 ? argv[i + 2] : nullptr;
        i += 1 + paths;
        errno = 0;
        std::string shown;
        const int result = Make(call, first, second, shown);
        if (result == -2)
        {
            std::fprintf(stderr, "faults_probe: unknown call %s\n", call.c_str());
            return 2;
        }
        std::string line = call + " " + Name(first) + (second != nullptr ? " " + Name(second) : "") + ": ";
        const char* error = strerrorname_np(errno);
        Print(line + (result >= 0 ? (shown.empty() ? "ok" : shown) : error != nullptr ? error : std::to_string(errno)));
    }
    return 0;
}
