// Preloaded into a program under test (LD_PRELOAD), shows it the entries at and under one folder
// as an exFAT or FAT drive, or an SMB share, shows them: one owner, group and mode for all, and
// the calls such file systems refuse. Read once from the environment:
//
//     FATVIEW_ROOT       the folder, an absolute path
//     FATVIEW_OWNER      the uid and gid every entry shows
//     FATVIEW_GROUP
//     FATVIEW_MODE       the permission bits, in octal, folders show, and files unless
//     FATVIEW_FILE_MODE  gives theirs
//
// An entry is under the folder when its absolute path without "." or ".." parts is: the path
// given, made absolute from the working folder or the folder descriptor of an *at call, or the
// path /proc/self/fd gives for a descriptor (see PreloadPaths.h). The folder is matched both as
// given and with its links resolved. For such entries:
//  - stat, lstat, fstat, fstatat (and their 64-bit forms) and statx show the owner, the group,
//    the mode's permission bits (the file type kept) and one link; statx no birth time;
//  - statfs and fstatfs (and 64) show the type MSDOS_SUPER_MAGIC;
//  - chmod, lchmod, fchmod and fchmodat change nothing: they succeed for the owner and root
//    unless the mode has a set-id or sticky bit, and fail with EPERM otherwise;
//  - chown, lchown, fchown and fchownat change nothing: they succeed for the owner and root when
//    each id is the one shown or -1, and fail with EPERM otherwise; -1 for both succeeds for all;
//  - link and linkat fail with EPERM (EEXIST onto an existing entry);
//  - renameat2 with flags fails with EINVAL: EEXIST first for RENAME_NOREPLACE onto an existing
//    entry, ENOENT for RENAME_EXCHANGE with a missing one;
//  - a link or rename between the folder and elsewhere fails with EXDEV;
//  - an O_TMPFILE open fails with EOPNOTSUPP (EACCES first in a folder the caller may not write);
//  - the extended attribute calls fail with EOPNOTSUPP, but the get calls with ENODATA for the
//    POSIX ACLs, and the set and remove calls of an ACL with EPERM but for the owner and root;
//  - an entry the program makes (an open or fopen that makes the file, mkdir) gets the mode shown
//    for real, and when the program runs as root the owner and group: the kernel then allows
//    what the drive would. (CFatView::PrepareTree does the same for entries made before.)
// A call on a missing entry fails as it would anyway. Other calls and entries are left alone.
//
// The hooks allocate nothing and call no hooked function (they use raw system calls).
#include "testsupport/preload/PreloadHooks.h"
#include "testsupport/preload/PreloadPaths.h"

#include <cstddef>
#include <cstring>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{

using preload::Creates;
using preload::ModeOf;
using preload::Next;
using preload::OpenAtFunction;
using preload::OpenFunction;

struct SView
{
    bool on = false;
    char root[PATH_MAX] = {};
    std::size_t rootLength = 0;
    char resolved[PATH_MAX] = {};  // the root with its links resolved
    std::size_t resolvedLength = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t folderMode = 0;
    mode_t fileMode = 0;
};

constinit SView g_view;
pthread_once_t g_read = PTHREAD_ONCE_INIT;

void Report(const char* why)
{
    char line[256] = "fatview: ";
    std::size_t used = std::strlen(line);
    const std::size_t length = std::strlen(why);
    const std::size_t n = length < sizeof line - used - 1 ? length : sizeof line - used - 1;
    std::memcpy(line + used, why, n);
    used += n;
    line[used++] = '\n';
    (void)syscall(SYS_write, STDERR_FILENO, line, used);
}

// An unsigned number in `base` no larger than `largest`; false when the text is not one.
bool Number(const char* text, unsigned base, unsigned long largest, unsigned long& value)
{
    if (text == nullptr || *text == '\0')
        return false;
    value = 0;
    for (const char* digit = text; *digit != '\0'; ++digit)
    {
        const unsigned d = static_cast<unsigned>(*digit - '0');
        if (*digit < '0' || d >= base || value > (largest - d) / base)
            return false;
        value = value * base + d;
    }
    return true;
}

void ReadView()
{
    const char* root = getenv("FATVIEW_ROOT");
    if (root == nullptr)
        return;
    const std::size_t length = std::strlen(root);
    unsigned long owner = 0;
    unsigned long group = 0;
    unsigned long mode = 0;
    unsigned long fileMode = 0;
    const char* fileModeText = getenv("FATVIEW_FILE_MODE");
    if (length == 0 || root[0] != '/' || length >= sizeof g_view.root)
        return Report("FATVIEW_ROOT is not an absolute path: no view");
    if (!Number(getenv("FATVIEW_OWNER"), 10, 0xfffffffeul, owner) ||
        !Number(getenv("FATVIEW_GROUP"), 10, 0xfffffffeul, group))
        return Report("FATVIEW_OWNER or FATVIEW_GROUP is not a number: no view");
    if (!Number(getenv("FATVIEW_MODE"), 8, 0777, mode) ||
        (fileModeText != nullptr && !Number(fileModeText, 8, 0777, fileMode)))
        return Report("FATVIEW_MODE or FATVIEW_FILE_MODE is not an octal mode up to 0777: no view");
    std::memcpy(g_view.root, root, length + 1);
    g_view.rootLength = preload::Lexical(g_view.root, length);
    std::memcpy(g_view.resolved, g_view.root, g_view.rootLength + 1);
    g_view.resolvedLength = g_view.rootLength;
    const long fd = syscall(SYS_openat, AT_FDCWD, g_view.root, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        char path[PATH_MAX];
        const std::size_t resolved = std::strlen(preload::PathOf(static_cast<int>(fd), path));
        if (resolved > 0 && path[0] == '/')
        {
            std::memcpy(g_view.resolved, path, resolved + 1);
            g_view.resolvedLength = preload::Lexical(g_view.resolved, resolved);
        }
        (void)syscall(SYS_close, fd);
    }
    g_view.owner = static_cast<uid_t>(owner);
    g_view.group = static_cast<gid_t>(group);
    g_view.folderMode = static_cast<mode_t>(mode);
    g_view.fileMode = static_cast<mode_t>(fileModeText != nullptr ? fileMode : mode);
    g_view.on = true;
}

bool Within(const char* path, std::size_t length, const char* root, std::size_t rootLength)
{
    return length >= rootLength && std::memcmp(path, root, rootLength) == 0 &&
           (length == rootLength || path[rootLength] == '/' || rootLength == 1);
}

// Whether the entry `name` names relative to `at` (or `at` itself for an empty or null name) is
// under the root. Keeps errno.
bool Viewed(int at, const char* name)
{
    pthread_once(&g_read, ReadView);
    if (!g_view.on)
        return false;
    const int saved = errno;
    char path[PATH_MAX];
    const std::size_t length = preload::Resolve(at, name, path);
    errno = saved;
    return length > 0 && (Within(path, length, g_view.root, g_view.rootLength) ||
                          Within(path, length, g_view.resolved, g_view.resolvedLength));
}

// 0 when the entry can be looked up (its status into `status`), else the errno of the lookup.
int Lookup(int at, const char* name, int flags, struct stat& status)
{
    const int saved = errno;
    const long result = syscall(SYS_newfstatat, at, name, &status, flags);
    const int error = result == 0 ? 0 : errno;
    errno = saved;
    return error;
}

int Lookup(int at, const char* name, int flags)
{
    struct stat status;
    return Lookup(at, name, flags, status);
}

mode_t ModeFor(mode_t type)
{
    return S_ISDIR(type) ? g_view.folderMode : g_view.fileMode;
}

template <typename Status>
void Show(Status& status)
{
    status.st_uid = g_view.owner;
    status.st_gid = g_view.group;
    status.st_mode = (status.st_mode & S_IFMT) | ModeFor(status.st_mode & S_IFMT);
    status.st_nlink = 1;
}

void Show(struct statx& status)
{
    status.stx_uid = g_view.owner;
    status.stx_gid = g_view.group;
    const mode_t type = status.stx_mode & S_IFMT;
    status.stx_mode = static_cast<decltype(status.stx_mode)>(type | ModeFor(type));
    status.stx_nlink = 1;
    status.stx_mask &= ~static_cast<decltype(status.stx_mask)>(STATX_BTIME);
    status.stx_btime = {};
}

// A status call's result, shown as the drive shows it when it succeeded on an entry under the
// root.
template <typename Status>
int Shown(int result, int at, const char* name, Status* status)
{
    if (result == 0 && Viewed(at, name))
        Show(*status);
    return result;
}

template <typename FsStatus>
int ShownFs(int result, int at, const char* name, FsStatus* status)
{
    if (result == 0 && Viewed(at, name))
        status->f_type = MSDOS_SUPER_MAGIC;
    return result;
}

// What a hook does: pass the call on, succeed without making it, or fail with an errno.
constexpr int kPass = -1;
constexpr int kDone = 0;

template <typename Call>
auto Act(int verdict, Call call) -> decltype(call())
{
    using Result = decltype(call());
    if (verdict == kPass)
        return call();
    if (verdict == kDone)
        return Result(0);
    errno = verdict;
    return Result(-1);
}

bool MayChangeMetadata()
{
    const uid_t user = geteuid();
    return user == 0 || user == g_view.owner;
}

// A chmod of the entry `name` names relative to `at` (looked up with `flags`).
int ChmodVerdict(int at, const char* name, int flags, mode_t mode)
{
    if (!Viewed(at, name))
        return kPass;
    if (const int error = Lookup(at, name, flags))
        return error;
    return MayChangeMetadata() && (mode & 07000) == 0 ? kDone : EPERM;
}

int ChownVerdict(int at, const char* name, int flags, uid_t owner, gid_t group)
{
    if (!Viewed(at, name))
        return kPass;
    if (const int error = Lookup(at, name, flags))
        return error;
    constexpr uid_t kKeepOwner = static_cast<uid_t>(-1);
    constexpr gid_t kKeepGroup = static_cast<gid_t>(-1);
    if (owner == kKeepOwner && group == kKeepGroup)
        return kDone;
    const bool same = (owner == kKeepOwner || owner == g_view.owner) && (group == kKeepGroup || group == g_view.group);
    return MayChangeMetadata() && same ? kDone : EPERM;
}

int LinkVerdict(int fromAt, const char* from, int toAt, const char* to, int flags)
{
    const bool fromViewed = Viewed(fromAt, from);
    const bool toViewed = Viewed(toAt, to);
    if (!fromViewed && !toViewed)
        return kPass;
    const int lookup = ((flags & AT_SYMLINK_FOLLOW) != 0 ? 0 : AT_SYMLINK_NOFOLLOW) | (flags & AT_EMPTY_PATH);
    if (const int error = Lookup(fromAt, from, lookup))
        return error;
    if (Lookup(toAt, to, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return fromViewed && toViewed ? EPERM : EXDEV;
}

int RenameVerdict(int fromAt, const char* from, int toAt, const char* to, unsigned flags)
{
    const bool fromViewed = Viewed(fromAt, from);
    const bool toViewed = Viewed(toAt, to);
    if (!fromViewed && !toViewed)
        return kPass;
    if (fromViewed != toViewed)
        return EXDEV;
    if (flags == 0)
        return kPass;
    if ((flags & RENAME_NOREPLACE) != 0 && (flags & RENAME_EXCHANGE) != 0)
        return EINVAL;
    if (const int error = Lookup(fromAt, from, AT_SYMLINK_NOFOLLOW))
        return error;
    const int target = Lookup(toAt, to, AT_SYMLINK_NOFOLLOW);
    if ((flags & RENAME_NOREPLACE) != 0 && target == 0)
        return EEXIST;
    if ((flags & RENAME_EXCHANGE) != 0 && target != 0)
        return target;
    return EINVAL;
}

enum class EXattr
{
    Get,
    Change,  // set, remove
    List,
};

int XattrVerdict(int at, const char* name, int flags, EXattr call, const char* attribute)
{
    if (!Viewed(at, name))
        return kPass;
    if (const int error = Lookup(at, name, flags))
        return error;
    constexpr char kAcl[] = "system.posix_acl_";
    const bool acl = attribute != nullptr && std::strncmp(attribute, kAcl, sizeof kAcl - 1) == 0;
    if (acl && call == EXattr::Get)
        return ENODATA;
    // The kernel lets only the owner or root change an ACL before it asks the file system.
    return acl && call == EXattr::Change && !MayChangeMetadata() ? EPERM : EOPNOTSUPP;
}

// Gives an entry the program has just made the mode shown, and when it runs as root the owner
// and group (first: a change of owner clears set-id bits).
void Adopt(int at, const char* name, mode_t type)
{
    const int saved = errno;
    if (geteuid() == 0)
        (void)syscall(SYS_fchownat, at, name != nullptr ? name : "", g_view.owner, g_view.group,
                      name != nullptr ? AT_SYMLINK_NOFOLLOW : AT_EMPTY_PATH);
    if (name != nullptr)
        (void)syscall(SYS_fchmodat, at, name, ModeFor(type));
    else
        (void)syscall(SYS_fchmod, at, ModeFor(type));
    errno = saved;
}

// An open in the view: O_TMPFILE refused; a file made gets the view's mode (and owner).
template <typename Call>
int Open(int at, const char* path, int flags, Call call)
{
    if (!Creates(flags) || !Viewed(at, path))
        return call();
    if ((flags & O_TMPFILE) == O_TMPFILE)
    {
        struct stat status;
        if (const int error = Lookup(at, path, 0, status))
            return Act(error, call);
        if (!S_ISDIR(status.st_mode))
            return Act(ENOTDIR, call);
        // The kernel asks for the right to write in the folder before the file system.
        const int saved = errno;
        long access = syscall(SYS_faccessat2, at, path, W_OK | X_OK, AT_EACCESS);
        if (access != 0 && errno == ENOSYS)
            access = syscall(SYS_faccessat, at, path, W_OK | X_OK);
        const bool writable = access == 0;
        errno = saved;
        return Act(writable ? EOPNOTSUPP : EACCES, call);
    }
    const bool existed = Lookup(at, path, 0) == 0;
    const int fd = call();
    if (fd >= 0 && !existed)
        Adopt(fd, nullptr, S_IFREG);
    return fd;
}

// A stream open in the view: a file made gets the view's mode (and owner).
template <typename Call>
FILE* OpenStream(const char* path, const char* mode, Call call)
{
    const bool creates = mode != nullptr && (mode[0] == 'w' || mode[0] == 'a');
    if (!creates || !Viewed(AT_FDCWD, path))
        return call();
    const bool existed = Lookup(AT_FDCWD, path, 0) == 0;
    FILE* const file = call();
    if (file != nullptr && !existed)
        Adopt(fileno(file), nullptr, S_IFREG);
    return file;
}

} // namespace

#define FATVIEW_OPEN(name)                                                                   \
    int name(const char* path, int flags, ...)                                               \
    {                                                                                        \
        va_list arguments;                                                                   \
        va_start(arguments, flags);                                                          \
        const mode_t mode = ModeOf(flags, arguments);                                        \
        va_end(arguments);                                                                   \
        static const OpenFunction real = Next<OpenFunction>(#name);                          \
        return Open(AT_FDCWD, path, flags, [&] { return real(path, flags, mode); });         \
    }
#define FATVIEW_OPENAT(name)                                                                 \
    int name(int folder, const char* path, int flags, ...)                                   \
    {                                                                                        \
        va_list arguments;                                                                   \
        va_start(arguments, flags);                                                          \
        const mode_t mode = ModeOf(flags, arguments);                                        \
        va_end(arguments);                                                                   \
        static const OpenAtFunction real = Next<OpenAtFunction>(#name);                      \
        return Open(folder, path, flags, [&] { return real(folder, path, flags, mode); });   \
    }
#define FATVIEW_STAT(name, Status)                                                           \
    int name(const char* path, Status* status)                                               \
    {                                                                                        \
        static const auto real = Next<int (*)(const char*, Status*)>(#name);                 \
        return Shown(real(path, status), AT_FDCWD, path, status);                           \
    }
#define FATVIEW_FSTAT(name, Status)                                                          \
    int name(int fd, Status* status)                                                         \
    {                                                                                        \
        static const auto real = Next<int (*)(int, Status*)>(#name);                         \
        return Shown(real(fd, status), fd, nullptr, status);                                \
    }
#define FATVIEW_FSTATAT(name, Status)                                                        \
    int name(int folder, const char* path, Status* status, int flags)                        \
    {                                                                                        \
        static const auto real = Next<int (*)(int, const char*, Status*, int)>(#name);       \
        return Shown(real(folder, path, status, flags), folder, path, status);              \
    }
#define FATVIEW_STATFS(name, Status)                                                         \
    int name(const char* path, Status* status)                                               \
    {                                                                                        \
        static const auto real = Next<int (*)(const char*, Status*)>(#name);                 \
        return ShownFs(real(path, status), AT_FDCWD, path, status);                         \
    }
#define FATVIEW_FSTATFS(name, Status)                                                        \
    int name(int fd, Status* status)                                                         \
    {                                                                                        \
        static const auto real = Next<int (*)(int, Status*)>(#name);                         \
        return ShownFs(real(fd, status), fd, nullptr, status);                              \
    }

extern "C" {

FATVIEW_OPEN(open)
FATVIEW_OPEN(open64)
FATVIEW_OPENAT(openat)
FATVIEW_OPENAT(openat64)

FILE* fopen(const char* path, const char* mode)
{
    static const auto real = Next<FILE* (*)(const char*, const char*)>("fopen");
    return OpenStream(path, mode, [&] { return real(path, mode); });
}

FILE* fopen64(const char* path, const char* mode)
{
    static const auto real = Next<FILE* (*)(const char*, const char*)>("fopen64");
    return OpenStream(path, mode, [&] { return real(path, mode); });
}

FATVIEW_STAT(stat, struct stat)
FATVIEW_STAT(stat64, struct stat64)
FATVIEW_STAT(lstat, struct stat)
FATVIEW_STAT(lstat64, struct stat64)
FATVIEW_FSTAT(fstat, struct stat)
FATVIEW_FSTAT(fstat64, struct stat64)
FATVIEW_FSTATAT(fstatat, struct stat)
FATVIEW_FSTATAT(fstatat64, struct stat64)
FATVIEW_STATFS(statfs, struct statfs)
FATVIEW_STATFS(statfs64, struct statfs64)
FATVIEW_FSTATFS(fstatfs, struct statfs)
FATVIEW_FSTATFS(fstatfs64, struct statfs64)

int statx(int folder, const char* path, int flags, unsigned int mask, struct statx* status)
{
    static const auto real = Next<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
    return Shown(real(folder, path, flags, mask, status), folder, path, status);
}

int mkdir(const char* path, mode_t mode)
{
    static const auto real = Next<int (*)(const char*, mode_t)>("mkdir");
    const int result = real(path, mode);
    if (result == 0 && Viewed(AT_FDCWD, path))
        Adopt(AT_FDCWD, path, S_IFDIR);
    return result;
}

int mkdirat(int folder, const char* path, mode_t mode)
{
    static const auto real = Next<int (*)(int, const char*, mode_t)>("mkdirat");
    const int result = real(folder, path, mode);
    if (result == 0 && Viewed(folder, path))
        Adopt(folder, path, S_IFDIR);
    return result;
}

int chmod(const char* path, mode_t mode)
{
    static const auto real = Next<int (*)(const char*, mode_t)>("chmod");
    return Act(ChmodVerdict(AT_FDCWD, path, 0, mode), [&] { return real(path, mode); });
}

int lchmod(const char* path, mode_t mode)
{
    static const auto real = Next<int (*)(const char*, mode_t)>("lchmod");
    return Act(ChmodVerdict(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, mode), [&] { return real(path, mode); });
}

int fchmod(int fd, mode_t mode)
{
    static const auto real = Next<int (*)(int, mode_t)>("fchmod");
    return Act(ChmodVerdict(fd, "", AT_EMPTY_PATH, mode), [&] { return real(fd, mode); });
}

int fchmodat(int folder, const char* path, mode_t mode, int flags)
{
    static const auto real = Next<int (*)(int, const char*, mode_t, int)>("fchmodat");
    return Act(ChmodVerdict(folder, path, flags & (AT_SYMLINK_NOFOLLOW | AT_EMPTY_PATH), mode),
               [&] { return real(folder, path, mode, flags); });
}

int chown(const char* path, uid_t owner, gid_t group)
{
    static const auto real = Next<int (*)(const char*, uid_t, gid_t)>("chown");
    return Act(ChownVerdict(AT_FDCWD, path, 0, owner, group), [&] { return real(path, owner, group); });
}

int lchown(const char* path, uid_t owner, gid_t group)
{
    static const auto real = Next<int (*)(const char*, uid_t, gid_t)>("lchown");
    return Act(ChownVerdict(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, owner, group),
               [&] { return real(path, owner, group); });
}

int fchown(int fd, uid_t owner, gid_t group)
{
    static const auto real = Next<int (*)(int, uid_t, gid_t)>("fchown");
    return Act(ChownVerdict(fd, "", AT_EMPTY_PATH, owner, group), [&] { return real(fd, owner, group); });
}

int fchownat(int folder, const char* path, uid_t owner, gid_t group, int flags)
{
    static const auto real = Next<int (*)(int, const char*, uid_t, gid_t, int)>("fchownat");
    return Act(ChownVerdict(folder, path, flags & (AT_SYMLINK_NOFOLLOW | AT_EMPTY_PATH), owner, group),
               [&] { return real(folder, path, owner, group, flags); });
}

int link(const char* from, const char* to)
{
    static const auto real = Next<int (*)(const char*, const char*)>("link");
    return Act(LinkVerdict(AT_FDCWD, from, AT_FDCWD, to, 0), [&] { return real(from, to); });
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    static const auto real = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return Act(LinkVerdict(fromFolder, from, toFolder, to, flags),
               [&] { return real(fromFolder, from, toFolder, to, flags); });
}

int rename(const char* from, const char* to)
{
    static const auto real = Next<int (*)(const char*, const char*)>("rename");
    return Act(RenameVerdict(AT_FDCWD, from, AT_FDCWD, to, 0), [&] { return real(from, to); });
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    static const auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
    return Act(RenameVerdict(fromFolder, from, toFolder, to, 0), [&] { return real(fromFolder, from, toFolder, to); });
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    static const auto real = Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return Act(RenameVerdict(fromFolder, from, toFolder, to, flags),
               [&] { return real(fromFolder, from, toFolder, to, flags); });
}

ssize_t getxattr(const char* path, const char* name, void* value, size_t size)
{
    static const auto real = Next<ssize_t (*)(const char*, const char*, void*, size_t)>("getxattr");
    return Act(XattrVerdict(AT_FDCWD, path, 0, EXattr::Get, name), [&] { return real(path, name, value, size); });
}

ssize_t lgetxattr(const char* path, const char* name, void* value, size_t size)
{
    static const auto real = Next<ssize_t (*)(const char*, const char*, void*, size_t)>("lgetxattr");
    return Act(XattrVerdict(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, EXattr::Get, name),
               [&] { return real(path, name, value, size); });
}

ssize_t fgetxattr(int fd, const char* name, void* value, size_t size)
{
    static const auto real = Next<ssize_t (*)(int, const char*, void*, size_t)>("fgetxattr");
    return Act(XattrVerdict(fd, "", AT_EMPTY_PATH, EXattr::Get, name), [&] { return real(fd, name, value, size); });
}

int setxattr(const char* path, const char* name, const void* value, size_t size, int flags)
{
    static const auto real = Next<int (*)(const char*, const char*, const void*, size_t, int)>("setxattr");
    return Act(XattrVerdict(AT_FDCWD, path, 0, EXattr::Change, name),
               [&] { return real(path, name, value, size, flags); });
}

int lsetxattr(const char* path, const char* name, const void* value, size_t size, int flags)
{
    static const auto real = Next<int (*)(const char*, const char*, const void*, size_t, int)>("lsetxattr");
    return Act(XattrVerdict(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, EXattr::Change, name),
               [&] { return real(path, name, value, size, flags); });
}

int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags)
{
    static const auto real = Next<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr");
    return Act(XattrVerdict(fd, "", AT_EMPTY_PATH, EXattr::Change, name),
               [&] { return real(fd, name, value, size, flags); });
}

ssize_t listxattr(const char* path, char* list, size_t size)
{
    static const auto real = Next<ssize_t (*)(const char*, char*, size_t)>("listxattr");
    return Act(XattrVerdict(AT_FDCWD, path, 0, EXattr::List, nullptr), [&] { return real(path, list, size); });
}

ssize_t llistxattr(const char* path, char* list, size_t size)
{
    static const auto real = Next<ssize_t (*)(const char*, char*, size_t)>("llistxattr");
    return Act(XattrVerdict(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, EXattr::List, nullptr),
               [&] { return real(path, list, size); });
}

ssize_t flistxattr(int fd, char* list, size_t size)
{
    static const auto real = Next<ssize_t (*)(int, char*, size_t)>("flistxattr");
    return Act(XattrVerdict(fd, "", AT_EMPTY_PATH, EXattr::List, nullptr), [&] { return real(fd, list, size); });
}

int removexattr(const char* path, const char* name)
{
    static const auto real = Next<int (*)(const char*, const char*)>("removexattr");
    return Act(XattrVerdict(AT_FDCWD, path, 0, EXattr::Change, name), [&] { return real(path, name); });
}

int lremovexattr(const char* path, const char* name)
{
    static const auto real = Next<int (*)(const char*, const char*)>("lremovexattr");
    return Act(XattrVerdict(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, EXattr::Change, name),
               [&] { return real(path, name); });
}

int fremovexattr(int fd, const char* name)
{
    static const auto real = Next<int (*)(int, const char*)>("fremovexattr");
    return Act(XattrVerdict(fd, "", AT_EMPTY_PATH, EXattr::Change, name), [&] { return real(fd, name); });
}

} // extern "C"
