// Preloaded into a program under test (LD_PRELOAD), makes chosen system calls fail, or ends or
// stops the program right after one. FAULTS holds rules separated by ';':
//
//     <call>[:<path-end>]=<action>[@<count>]
//
// <call> names a group of functions (see kCalls). <path-end> limits the rule to calls whose path
// ends with it: either path of a two-path call, the path as given to an *at call, the path a
// descriptor names for calls on a descriptor. A '*' in it stands for any characters but '/' (a
// name the program makes up: "/.result.velout.*"). The group "write" is write, pwrite, writev
// and pwritev (and their 64-bit forms) on a descriptor: writes of data to the file it names.
// Two groups differ:
//  - folder: a call that creates, names, renames, removes, syncs or changes the metadata of an
//    entry of a folder, or syncs the folder: an open with O_CREAT or O_TMPFILE, mkdir(at),
//    link(at), rename(at, at2), unlink(at) of a file, rmdir and unlinkat of a folder, fsync,
//    fdatasync, ftruncate, fchmod(at), fchown(at), (f)setxattr. <path-end> is matched against the folder's path, made absolute and without
//    "." or ".." parts: the parent of the entry's, or the folder's own for an fsync of a folder
//    or an O_TMPFILE open in it. A call counts once, whichever of its paths match.
//  - protected: an O_CREAT open without O_EXCL of an existing regular file that the kernel
//    refuses when fs.protected_regular is 2 (see Protected);
//  - statfs: statfs and fstatfs (and their 64-bit forms), whose action may also be "nfs" or
//    "fuse": every matching call is made and shows the file on an NFS share, or on a FUSE file
//    system.
// <action> is an errno name (the call fails with it and is not made), "kill" (SIGKILL once the
// call has succeeded: what a crash or a power cut leaves), "stop" (SIGSTOP once it has
// succeeded: the test looks at the disk, then continues or kills the program; while the file
// FAULTS_HOLD names exists, the thread that stopped stays in the call once continued, and the
// program's other threads go on) or "count" (nothing: the rule only counts). A folder rule
// kills or stops once the call has returned, whether it succeeded or not. <count> picks the
// count-th matching call alone; without it an errno applies to every matching call, kill and
// stop to the first. A call counts for every rule it matches; the first of them in FAULTS that
// is due acts. A rule that cannot be read is reported on standard error and ignored.
//
// For the first folder or write rule, as each call is counted and before it is made, the file
// FAULTS_COUNT names is overwritten with the count in decimal, and a line
// "<count> <function> <path>[ <path>]" (each entry's path as matched, the written file's for a
// write) is added to the file FAULTS_TRACE names. Each process that loads the library counts its
// own calls.
//
// The hooks allocate nothing and call no hooked function (those files are written with raw
// system calls); FAULTS, FAULTS_COUNT and FAULTS_TRACE are read once, at the first hooked call.
#include "testsupport/preload/PreloadHooks.h"
#include "testsupport/preload/PreloadPaths.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

namespace {

using preload::PathOf;
using preload::Resolve;

enum class ECall : unsigned
{
    Flock,
    Lock,
    Link,
    Rename,
    Exchange,
    Unlink,
    Fsync,
    Tmpfile,
    Fchown,
    Setxattr,
    Write,      // a write of data to the file a descriptor names
    Folder,     // a call on an entry of a folder, matched by the folder's path
    Protected,  // an open that fs.protected_regular at 2 refuses
    Statfs,     // statfs and fstatfs: which file system a file is on
};

struct SName
{
    const char* name;
    int value;
};

constexpr SName kCalls[] = {
    {"flock", static_cast<int>(ECall::Flock)},       {"lock", static_cast<int>(ECall::Lock)},
    {"link", static_cast<int>(ECall::Link)},         {"rename", static_cast<int>(ECall::Rename)},
    {"exchange", static_cast<int>(ECall::Exchange)}, {"unlink", static_cast<int>(ECall::Unlink)},
    {"fsync", static_cast<int>(ECall::Fsync)},       {"tmpfile", static_cast<int>(ECall::Tmpfile)},
    {"fchown", static_cast<int>(ECall::Fchown)},     {"setxattr", static_cast<int>(ECall::Setxattr)},
    {"write", static_cast<int>(ECall::Write)},       {"folder", static_cast<int>(ECall::Folder)},
    {"protected", static_cast<int>(ECall::Protected)}, {"statfs", static_cast<int>(ECall::Statfs)},
};

// Actions besides an errno.
constexpr int kKill = -1;
constexpr int kStop = -2;
constexpr int kCount = -3;
// For statfs: the file system shown, a network share's or a FUSE file system's of no block device.
constexpr int kNfs = -4;
constexpr int kFuse = -5;

constexpr SName kActions[] = {
    {"kill", kKill}, {"stop", kStop}, {"count", kCount}, {"nfs", kNfs}, {"fuse", kFuse},
    {"EACCES", EACCES}, {"EAGAIN", EAGAIN}, {"EBADF", EBADF}, {"EBUSY", EBUSY}, {"EDEADLK", EDEADLK},
    {"EDQUOT", EDQUOT}, {"EEXIST", EEXIST}, {"EFBIG", EFBIG}, {"EINTR", EINTR}, {"EINVAL", EINVAL},
    {"EIO", EIO}, {"EISDIR", EISDIR}, {"ELOOP", ELOOP}, {"EMFILE", EMFILE}, {"EMLINK", EMLINK},
    {"ENAMETOOLONG", ENAMETOOLONG}, {"ENFILE", ENFILE}, {"ENODATA", ENODATA}, {"ENOENT", ENOENT},
    {"ENOLCK", ENOLCK}, {"ENOMEM", ENOMEM}, {"ENOSPC", ENOSPC}, {"ENOSYS", ENOSYS}, {"ENOTDIR", ENOTDIR},
    {"ENOTEMPTY", ENOTEMPTY}, {"ENOTSUP", ENOTSUP}, {"EOPNOTSUPP", EOPNOTSUPP}, {"EPERM", EPERM},
    {"ERANGE", ERANGE}, {"EROFS", EROFS}, {"ETXTBSY", ETXTBSY}, {"EWOULDBLOCK", EWOULDBLOCK},
    {"EXDEV", EXDEV},
};

constexpr std::size_t kMaxRules = 32;
constexpr std::size_t kMaxPathEnd = 255;

struct SRule
{
    ECall call = ECall::Flock;
    int action = 0;           // an errno, kKill, kStop or kCount
    std::uint64_t count = 0;  // the one matching call it applies to (1-based); 0 for every one
    std::size_t pathEndLength = 0;
    char pathEnd[kMaxPathEnd + 1] = {};
    bool wildcard = false;  // a '*' in pathEnd
    std::atomic<std::uint64_t> seen{0};  // matching calls so far
};

constinit SRule g_rules[kMaxRules];
std::size_t g_ruleCount = 0;
unsigned g_calls = 0;  // a bit per call that has a rule
pthread_once_t g_read = PTHREAD_ONCE_INIT;

// The first folder or write rule, whose calls are written to these files (empty for none).
const SRule* g_recorded = nullptr;
char g_countPath[PATH_MAX];
char g_tracePath[PATH_MAX];
pthread_mutex_t g_recording = PTHREAD_MUTEX_INITIALIZER;

unsigned Bit(ECall call)
{
    return 1u << static_cast<unsigned>(call);
}

const SName* Find(const SName* names, std::size_t count, const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < count; ++i)
        if (strlen(names[i].name) == length && memcmp(names[i].name, text, length) == 0)
            return &names[i];
    return nullptr;
}

// One line on standard error naming the rule and why it is ignored.
void Report(const char* rule, std::size_t length, const char* why)
{
    char line[512];
    std::size_t used = 0;
    auto add = [&](const char* text, std::size_t n) {
        n = n < sizeof line - 1 - used ? n : sizeof line - 1 - used;
        memcpy(line + used, text, n);
        used += n;
    };
    add("faults: ignored rule \"", 22);
    add(rule, length);
    add("\": ", 3);
    add(why, strlen(why));
    line[used++] = '\n';
    (void)syscall(SYS_write, STDERR_FILENO, line, used);
}

// The last `c` in [begin, end), or null.
const char* Last(const char* begin, const char* end, char c)
{
    for (const char* at = end; at != begin; --at)
        if (at[-1] == c)
            return at - 1;
    return nullptr;
}

// Reads one rule; false with the reason when it cannot be.
bool ReadRule(const char* rule, std::size_t length, SRule& into, const char*& why)
{
    const char* end = rule + length;
    const char* equals = Last(rule, end, '=');
    if (equals == nullptr)
    {
        why = "no '=' before an action";
        return false;
    }
    const char* colon = static_cast<const char*>(memchr(rule, ':', static_cast<std::size_t>(equals - rule)));
    const char* nameEnd = colon != nullptr ? colon : equals;
    const SName* call = Find(kCalls, sizeof kCalls / sizeof *kCalls, rule, static_cast<std::size_t>(nameEnd - rule));
    if (call == nullptr)
    {
        why = "unknown call";
        return false;
    }
    into.call = static_cast<ECall>(call->value);
    into.pathEndLength = 0;
    if (colon != nullptr)
    {
        const std::size_t pathLength = static_cast<std::size_t>(equals - colon - 1);
        if (pathLength == 0 || pathLength > kMaxPathEnd)
        {
            why = pathLength == 0 ? "empty path end" : "path end too long";
            return false;
        }
        memcpy(into.pathEnd, colon + 1, pathLength);
        into.pathEnd[pathLength] = '\0';
        into.pathEndLength = pathLength;
        into.wildcard = memchr(into.pathEnd, '*', pathLength) != nullptr;
    }
    const char* at = Last(equals + 1, end, '@');
    const char* actionEnd = at != nullptr ? at : end;
    const SName* action =
        Find(kActions, sizeof kActions / sizeof *kActions, equals + 1, static_cast<std::size_t>(actionEnd - equals - 1));
    if (action == nullptr)
    {
        why = "unknown action";
        return false;
    }
    into.action = action->value;
    const bool shown = action->value == kNfs || action->value == kFuse;
    if (shown != (into.call == ECall::Statfs && action->value <= 0 && action->value != kCount))
    {
        why = shown ? "a file system is shown by statfs alone" : "statfs fails with an errno or shows a file system";
        return false;
    }
    into.count = action->value > 0 || shown ? 0 : 1;
    if (at != nullptr)
    {
        std::uint64_t count = 0;
        for (const char* digit = at + 1; digit != end; ++digit)
        {
            if (*digit < '0' || *digit > '9' || count > 1000000000u)
            {
                why = "bad count";
                return false;
            }
            count = count * 10 + static_cast<std::uint64_t>(*digit - '0');
        }
        if (count == 0)
        {
            why = "bad count";
            return false;
        }
        into.count = count;
    }
    return true;
}

void CopyVariable(const char* name, char (&into)[PATH_MAX])
{
    const char* value = getenv(name);
    const std::size_t length = value != nullptr ? strlen(value) : 0;
    if (length < sizeof into)
        memcpy(into, value != nullptr ? value : "", length + 1);
}

void ReadRules()
{
    CopyVariable("FAULTS_COUNT", g_countPath);
    CopyVariable("FAULTS_TRACE", g_tracePath);
    const char* text = getenv("FAULTS");
    if (text == nullptr)
        return;
    for (const char* at = text;;)
    {
        const char* semicolon = strchr(at, ';');
        const char* end = semicolon != nullptr ? semicolon : at + strlen(at);
        const std::size_t length = static_cast<std::size_t>(end - at);
        if (length > 0)
        {
            const char* why = nullptr;
            if (g_ruleCount == kMaxRules)
                Report(at, length, "too many rules");
            else if (!ReadRule(at, length, g_rules[g_ruleCount], why))
                Report(at, length, why);
            else
                g_calls |= Bit(g_rules[g_ruleCount++].call);
        }
        if (semicolon == nullptr)
            break;
        at = semicolon + 1;
    }
    for (std::size_t i = 0; i < g_ruleCount && g_recorded == nullptr; ++i)
        if (g_rules[i].call == ECall::Folder || g_rules[i].call == ECall::Write)
            g_recorded = &g_rules[i];
}

// Whether a rule names the call; reads the rules first.
bool Ruled(ECall call)
{
    pthread_once(&g_read, ReadRules);
    return (g_calls & Bit(call)) != 0;
}

// Whether [text, end) matches the whole of [pattern, patternEnd), a '*' standing for any
// characters but '/'.
bool Matches(const char* pattern, const char* patternEnd, const char* text, const char* end)
{
    const char* star = nullptr;  // the last '*' seen, and where the text stood after it
    const char* resume = nullptr;
    while (text != end)
    {
        if (pattern != patternEnd && *pattern == '*')
        {
            star = pattern++;
            resume = text;
        }
        else if (pattern != patternEnd && *pattern == *text)
        {
            ++pattern;
            ++text;
        }
        else if (star != nullptr && *resume != '/')
        {
            pattern = star + 1;
            text = ++resume;
        }
        else
            return false;
    }
    while (pattern != patternEnd && *pattern == '*')
        ++pattern;
    return pattern == patternEnd;
}

bool EndsWith(const char* path, std::size_t length, const SRule& rule)
{
    if (!rule.wildcard)
        return length >= rule.pathEndLength &&
               memcmp(path + length - rule.pathEndLength, rule.pathEnd, rule.pathEndLength) == 0;
    for (std::size_t start = 0; start <= length; ++start)
        if (Matches(rule.pathEnd, rule.pathEnd + rule.pathEndLength, path + start, path + length))
            return true;
    return false;
}

bool EndsWith(const char* path, const SRule& rule)
{
    return path != nullptr && EndsWith(path, strlen(path), rule);
}

// Whether the rule acts on the call it has just counted as the `seen`-th.
bool IsDue(const SRule& rule, std::uint64_t seen)
{
    return rule.action != kCount && (rule.count == 0 || seen == rule.count);
}

// The rule that acts on this call, or null. The call counts for every rule it matches; the
// first of them that is due acts.
SRule* Due(ECall call, const char* path, const char* other = nullptr, int fd = -1)
{
    if (!Ruled(call))
        return nullptr;
    char fdPath[PATH_MAX];
    bool fdPathRead = false;
    SRule* due = nullptr;
    for (std::size_t i = 0; i < g_ruleCount; ++i)
    {
        SRule& rule = g_rules[i];
        if (rule.call != call)
            continue;
        if (rule.pathEndLength > 0)
        {
            if (fd >= 0 && !fdPathRead)
            {
                path = PathOf(fd, fdPath);
                fdPathRead = true;
            }
            if (!EndsWith(path, rule) && !EndsWith(other, rule))
                continue;
        }
        const std::uint64_t seen = rule.seen.fetch_add(1, std::memory_order_relaxed) + 1;
        if (due == nullptr && IsDue(rule, seen))
            due = &rule;
    }
    return due;
}

// The one of two rules that comes first in FAULTS; null for none.
const SRule* First(const SRule* one, const SRule* other)
{
    if (one == nullptr || other == nullptr)
        return one != nullptr ? one : other;
    return one < other ? one : other;
}

// Which folder a folder call acts on.
enum class EFolder
{
    Parent,          // the entry's parent
    Itself,          // the entry, a folder
    ItselfIfFolder,  // the entry when the descriptor names a folder, else its parent
};

// An entry a folder call acts on: `name` relative to the folder descriptor `at`, or the entry
// the descriptor `at` names when `name` is null or empty.
struct SEntry
{
    int at;
    const char* name;
    EFolder folder = EFolder::Parent;
};

// An entry's path and the length of its folder's at its start.
struct SResolved
{
    char path[PATH_MAX];
    std::size_t length = 0;
    std::size_t folder = 0;
};

void Resolve(const SEntry& entry, SResolved& into)
{
    into.length = Resolve(entry.at, entry.name, into.path);
    bool itself = entry.folder == EFolder::Itself;
    struct stat status;
    if (entry.folder == EFolder::ItselfIfFolder)
        itself = fstat(entry.at, &status) == 0 && S_ISDIR(status.st_mode);
    const char* slash = Last(into.path, into.path + into.length, '/');
    into.folder = itself || slash == nullptr ? into.length : slash == into.path ? 1 : static_cast<std::size_t>(slash - into.path);
}

// Decimal digits of `value` into `text`; their count.
std::size_t Decimal(std::uint64_t value, char (&text)[24])
{
    char digits[24];
    std::size_t n = 0;
    do
    {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (std::size_t i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    return n;
}

// The count of the first folder rule into FAULTS_COUNT, the call's line onto FAULTS_TRACE.
void Record(std::uint64_t seen, const char* function, const SResolved (&entries)[2], std::size_t entryCount)
{
    pthread_mutex_lock(&g_recording);
    char text[24];
    if (g_countPath[0] != '\0')
    {
        // The latest count, never a smaller one: in place, the rest cut once written.
        const std::size_t length = Decimal(g_recorded->seen.load(std::memory_order_relaxed), text);
        const long fd = syscall(SYS_openat, AT_FDCWD, g_countPath, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            (void)syscall(SYS_pwrite64, fd, text, length, 0);
            (void)syscall(SYS_ftruncate, fd, length);
            (void)syscall(SYS_close, fd);
        }
    }
    if (g_tracePath[0] != '\0')
    {
        struct iovec parts[8];  // the count, the function, two paths, the spaces between and the end
        int used = 0;
        auto add = [&](const char* part, std::size_t length) {
            parts[used].iov_base = const_cast<char*>(part);
            parts[used++].iov_len = length;
        };
        add(text, Decimal(seen, text));
        add(" ", 1);
        add(function, strlen(function));
        for (std::size_t i = 0; i < entryCount; ++i)
        {
            add(" ", 1);
            add(entries[i].path, entries[i].length);
        }
        add("\n", 1);
        const long fd = syscall(SYS_openat, AT_FDCWD, g_tracePath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            (void)syscall(SYS_writev, fd, parts, used);
            (void)syscall(SYS_close, fd);
        }
    }
    pthread_mutex_unlock(&g_recording);
}

// The folder rule that acts on a call on `entry` (and `other`), or null. A folder rule counts the
// call once when either entry's folder has its path end.
const SRule* FolderDue(const char* function, const SEntry& entry, const SEntry* other = nullptr)
{
    if (!Ruled(ECall::Folder))
        return nullptr;
    SResolved resolved[2];
    const std::size_t entryCount = other != nullptr ? 2 : 1;
    bool read = false;
    auto resolve = [&] {
        if (!read)
        {
            Resolve(entry, resolved[0]);
            if (other != nullptr)
                Resolve(*other, resolved[1]);
            read = true;
        }
    };
    const SRule* due = nullptr;
    for (std::size_t i = 0; i < g_ruleCount; ++i)
    {
        SRule& rule = g_rules[i];
        if (rule.call != ECall::Folder)
            continue;
        if (rule.pathEndLength > 0)
        {
            resolve();
            if (!EndsWith(resolved[0].path, resolved[0].folder, rule) && !EndsWith(resolved[1].path, resolved[1].folder, rule))
                continue;
        }
        const std::uint64_t seen = rule.seen.fetch_add(1, std::memory_order_relaxed) + 1;
        if (&rule == g_recorded)
        {
            if (g_tracePath[0] != '\0')
                resolve();
            Record(seen, function, resolved, entryCount);
        }
        if (due == nullptr && IsDue(rule, seen))
            due = &rule;
    }
    return due;
}

// The write rule that acts on a write to the file `fd` names, or null.
const SRule* WriteDue(const char* function, int fd)
{
    if (!Ruled(ECall::Write))
        return nullptr;
    SResolved resolved[2];
    bool read = false;
    auto resolve = [&] {
        if (!read)
        {
            resolved[0].length = strlen(PathOf(fd, resolved[0].path));
            read = true;
        }
    };
    const SRule* due = nullptr;
    for (std::size_t i = 0; i < g_ruleCount; ++i)
    {
        SRule& rule = g_rules[i];
        if (rule.call != ECall::Write)
            continue;
        if (rule.pathEndLength > 0)
        {
            resolve();
            if (!EndsWith(resolved[0].path, resolved[0].length, rule))
                continue;
        }
        const std::uint64_t seen = rule.seen.fetch_add(1, std::memory_order_relaxed) + 1;
        if (&rule == g_recorded)
        {
            if (g_tracePath[0] != '\0')
                resolve();
            Record(seen, function, resolved, 1);
        }
        if (due == nullptr && IsDue(rule, seen))
            due = &rule;
    }
    return due;
}

// Whether the kernel refuses this O_CREAT open when fs.protected_regular is 2: the name is an
// existing regular file in a sticky folder that others or its group may write, and neither the
// caller nor the folder's owner owns the file. (With O_EXCL the open fails with EEXIST first.)
bool Protected(int at, const char* path, int flags)
{
    struct stat file;
    if ((flags & O_EXCL) != 0 || path == nullptr || fstatat(at, path, &file, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(file.st_mode))
        return false;
    char parent[PATH_MAX];
    const char* slash = strrchr(path, '/');
    const char* folder = slash == nullptr ? "." : slash == path ? "/" : parent;
    if (folder == parent)
    {
        const std::size_t length = static_cast<std::size_t>(slash - path);
        if (length >= sizeof parent)
            return false;
        memcpy(parent, path, length);
        parent[length] = '\0';
    }
    struct stat status;
    if (fstatat(at, folder, &status, 0) != 0 || (status.st_mode & S_ISVTX) == 0 || file.st_uid == status.st_uid ||
        file.st_uid == geteuid())
        return false;
    return (status.st_mode & (S_IWOTH | S_IWGRP)) != 0;
}

// Fails the call for an errno rule; otherwise makes it, then ends or stops the program when the
// rule says so and the call succeeded (or returned at all, for a folder rule).
template <typename Call>
auto Act(const SRule* rule, Call call) -> decltype(call())
{
    using Result = decltype(call());
    if (rule != nullptr && rule->action > 0)
    {
        errno = rule->action;
        return Result(-1);
    }
    const Result result = call();
    if (rule != nullptr && (result >= 0 || rule->call == ECall::Folder))
    {
        const int saved = errno;
        raise(rule->action == kKill ? SIGKILL : SIGSTOP);
        // Continued while FAULTS_HOLD names a file that exists: this thread stays here, the
        // program's other threads go on.
        const char* hold = getenv("FAULTS_HOLD");
        const struct timespec pause = {0, 1000000};
        while (hold != nullptr && *hold != '\0' && access(hold, F_OK) == 0)
            nanosleep(&pause, nullptr);
        errno = saved;
    }
    return result;
}

using preload::Creates;
using preload::ModeOf;
using preload::Next;
using preload::OpenAtFunction;
using preload::OpenFunction;
using FcntlFunction = int (*)(int, int, ...);

// The rule that acts on an open: for O_TMPFILE, for a refused O_CREAT and for a creating one in a
// folder.
const SRule* OpenRule(const char* function, int at, const char* path, int flags)
{
    const bool tmpfile = (flags & O_TMPFILE) == O_TMPFILE;
    const SRule* rule = tmpfile ? Due(ECall::Tmpfile, path) : nullptr;
    if (!tmpfile && (flags & O_CREAT) != 0 && Ruled(ECall::Protected) && Protected(at, path, flags))
        rule = Due(ECall::Protected, path);
    if (Creates(flags))
        rule = First(rule, FolderDue(function, {at, path, tmpfile ? EFolder::Itself : EFolder::Parent}));
    return rule;
}

// The rule that acts on a call on the entry a descriptor names, in its group and its folder.
const SRule* OnDescriptor(ECall call, const char* function, int fd, EFolder folder = EFolder::Parent)
{
    return First(Due(call, nullptr, nullptr, fd), FolderDue(function, {fd, nullptr, folder}));
}

// The same for a call on two named entries, given and resolved alike.
const SRule* OnTwo(ECall call, const char* function, int fromFolder, const char* from, int toFolder, const char* to)
{
    const SEntry other = {toFolder, to};
    return First(Due(call, from, to), FolderDue(function, {fromFolder, from}, &other));
}

// fcntl takes no third argument, an int or a pointer depending on the command: it is passed on
// as it came.
int Fcntl(FcntlFunction real, int fd, int command, va_list arguments)
{
    switch (command)
    {
    case F_GETFD:
    case F_GETFL:
    case F_GETOWN:
    case F_GETSIG:
    case F_GETLEASE:
    case F_GETPIPE_SZ:
    case F_GET_SEALS:
        return real(fd, command);
    case F_DUPFD:
    case F_DUPFD_CLOEXEC:
    case F_SETFD:
    case F_SETFL:
    case F_SETOWN:
    case F_SETSIG:
    case F_SETLEASE:
    case F_NOTIFY:
    case F_SETPIPE_SZ:
    case F_ADD_SEALS:
        return real(fd, command, va_arg(arguments, int));
    case F_SETLK:
    case F_SETLKW:
    case F_OFD_SETLK:
    case F_OFD_SETLKW:
    {
        void* lock = va_arg(arguments, void*);
        return Act(Due(ECall::Lock, nullptr, nullptr, fd), [&] { return real(fd, command, lock); });
    }
    default:
        return real(fd, command, va_arg(arguments, void*));
    }
}

} // namespace

#define FAULTS_OPEN(name)                                                                            \
    int name(const char* path, int flags, ...)                                                       \
    {                                                                                                \
        va_list arguments;                                                                           \
        va_start(arguments, flags);                                                                  \
        const mode_t mode = ModeOf(flags, arguments);                                                \
        va_end(arguments);                                                                           \
        static const OpenFunction real = Next<OpenFunction>(#name);                                  \
        return Act(OpenRule(#name, AT_FDCWD, path, flags), [&] { return real(path, flags, mode); }); \
    }
#define FAULTS_OPENAT(name)                                                                                \
    int name(int folder, const char* path, int flags, ...)                                                 \
    {                                                                                                      \
        va_list arguments;                                                                                 \
        va_start(arguments, flags);                                                                        \
        const mode_t mode = ModeOf(flags, arguments);                                                      \
        va_end(arguments);                                                                                 \
        static const OpenAtFunction real = Next<OpenAtFunction>(#name);                                    \
        return Act(OpenRule(#name, folder, path, flags), [&] { return real(folder, path, flags, mode); }); \
    }
#define FAULTS_FCNTL(name)                                                  \
    int name(int fd, int command, ...)                                      \
    {                                                                       \
        static const FcntlFunction real = Next<FcntlFunction>(#name);       \
        va_list arguments;                                                  \
        va_start(arguments, command);                                       \
        const int result = Fcntl(real, fd, command, arguments);             \
        va_end(arguments);                                                  \
        return result;                                                      \
    }

namespace
{

constexpr long kNfsMagic = 0x6969;
constexpr long kFuseMagic = 0x65735546;

// statfs made, or failed, as the rule for the file says; the file system it shows changed.
template <typename Status, typename Call>
int ShownFileSystem(const SRule* rule, Status* status, Call call)
{
    if (rule != nullptr && rule->action > 0)
    {
        errno = rule->action;
        return -1;
    }
    const int result = call();
    if (result == 0 && rule != nullptr)
        status->f_type = rule->action == kNfs ? kNfsMagic : kFuseMagic;
    return result;
}

}  // namespace

#define FAULTS_STATFS(name, Status)                                                                  \
    int name(const char* path, Status* status)                                                       \
    {                                                                                                \
        static const auto real = Next<int (*)(const char*, Status*)>(#name);                         \
        return ShownFileSystem(Due(ECall::Statfs, path), status, [&] { return real(path, status); }); \
    }
#define FAULTS_FSTATFS(name, Status)                                                                              \
    int name(int fd, Status* status)                                                                              \
    {                                                                                                             \
        static const auto real = Next<int (*)(int, Status*)>(#name);                                              \
        return ShownFileSystem(Due(ECall::Statfs, nullptr, nullptr, fd), status, [&] { return real(fd, status); }); \
    }

extern "C" {

FAULTS_STATFS(statfs, struct statfs)
FAULTS_STATFS(statfs64, struct statfs64)
FAULTS_FSTATFS(fstatfs, struct statfs)
FAULTS_FSTATFS(fstatfs64, struct statfs64)

FAULTS_OPEN(open)
FAULTS_OPEN(open64)
FAULTS_OPENAT(openat)
FAULTS_OPENAT(openat64)
FAULTS_FCNTL(fcntl)
FAULTS_FCNTL(fcntl64)

int flock(int fd, int operation)
{
    static const auto real = Next<int (*)(int, int)>("flock");
    return Act(Due(ECall::Flock, nullptr, nullptr, fd), [&] { return real(fd, operation); });
}

int link(const char* from, const char* to)
{
    static const auto real = Next<int (*)(const char*, const char*)>("link");
    return Act(OnTwo(ECall::Link, "link", AT_FDCWD, from, AT_FDCWD, to), [&] { return real(from, to); });
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    static const auto real = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return Act(OnTwo(ECall::Link, "linkat", fromFolder, from, toFolder, to),
               [&] { return real(fromFolder, from, toFolder, to, flags); });
}

int rename(const char* from, const char* to)
{
    static const auto real = Next<int (*)(const char*, const char*)>("rename");
    return Act(OnTwo(ECall::Rename, "rename", AT_FDCWD, from, AT_FDCWD, to), [&] { return real(from, to); });
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    static const auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
    return Act(OnTwo(ECall::Rename, "renameat", fromFolder, from, toFolder, to),
               [&] { return real(fromFolder, from, toFolder, to); });
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    static const auto real = Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return Act(OnTwo(flags == 0 ? ECall::Rename : ECall::Exchange, "renameat2", fromFolder, from, toFolder, to),
               [&] { return real(fromFolder, from, toFolder, to, flags); });
}

int unlink(const char* path)
{
    static const auto real = Next<int (*)(const char*)>("unlink");
    return Act(First(Due(ECall::Unlink, path), FolderDue("unlink", {AT_FDCWD, path})), [&] { return real(path); });
}

int unlinkat(int folder, const char* path, int flags)
{
    static const auto real = Next<int (*)(int, const char*, int)>("unlinkat");
    const SRule* rule = (flags & AT_REMOVEDIR) == 0
                            ? First(Due(ECall::Unlink, path), FolderDue("unlinkat", {folder, path}))
                            : FolderDue("unlinkat", {folder, path});
    return Act(rule, [&] { return real(folder, path, flags); });
}

int rmdir(const char* path)
{
    static const auto real = Next<int (*)(const char*)>("rmdir");
    return Act(FolderDue("rmdir", {AT_FDCWD, path}), [&] { return real(path); });
}

int mkdir(const char* path, mode_t mode)
{
    static const auto real = Next<int (*)(const char*, mode_t)>("mkdir");
    return Act(FolderDue("mkdir", {AT_FDCWD, path}), [&] { return real(path, mode); });
}

int mkdirat(int folder, const char* path, mode_t mode)
{
    static const auto real = Next<int (*)(int, const char*, mode_t)>("mkdirat");
    return Act(FolderDue("mkdirat", {folder, path}), [&] { return real(folder, path, mode); });
}

ssize_t write(int fd, const void* data, size_t size)
{
    static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
    return Act(WriteDue("write", fd), [&] { return real(fd, data, size); });
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    static const auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return Act(WriteDue("pwrite", fd), [&] { return real(fd, data, size, offset); });
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset)
{
    static const auto real = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return Act(WriteDue("pwrite64", fd), [&] { return real(fd, data, size, offset); });
}

ssize_t writev(int fd, const struct iovec* parts, int count)
{
    static const auto real = Next<ssize_t (*)(int, const struct iovec*, int)>("writev");
    return Act(WriteDue("writev", fd), [&] { return real(fd, parts, count); });
}

ssize_t pwritev(int fd, const struct iovec* parts, int count, off_t offset)
{
    static const auto real = Next<ssize_t (*)(int, const struct iovec*, int, off_t)>("pwritev");
    return Act(WriteDue("pwritev", fd), [&] { return real(fd, parts, count, offset); });
}

ssize_t pwritev64(int fd, const struct iovec* parts, int count, off64_t offset)
{
    static const auto real = Next<ssize_t (*)(int, const struct iovec*, int, off64_t)>("pwritev64");
    return Act(WriteDue("pwritev64", fd), [&] { return real(fd, parts, count, offset); });
}

int fsync(int fd)
{
    static const auto real = Next<int (*)(int)>("fsync");
    return Act(OnDescriptor(ECall::Fsync, "fsync", fd, EFolder::ItselfIfFolder), [&] { return real(fd); });
}

int fdatasync(int fd)
{
    static const auto real = Next<int (*)(int)>("fdatasync");
    return Act(OnDescriptor(ECall::Fsync, "fdatasync", fd, EFolder::ItselfIfFolder), [&] { return real(fd); });
}

int ftruncate(int fd, off_t length)
{
    static const auto real = Next<int (*)(int, off_t)>("ftruncate");
    return Act(FolderDue("ftruncate", {fd, nullptr}), [&] { return real(fd, length); });
}

int ftruncate64(int fd, off64_t length)
{
    static const auto real = Next<int (*)(int, off64_t)>("ftruncate64");
    return Act(FolderDue("ftruncate64", {fd, nullptr}), [&] { return real(fd, length); });
}

int fchmod(int fd, mode_t mode)
{
    static const auto real = Next<int (*)(int, mode_t)>("fchmod");
    return Act(FolderDue("fchmod", {fd, nullptr}), [&] { return real(fd, mode); });
}

int fchmodat(int folder, const char* path, mode_t mode, int flags)
{
    static const auto real = Next<int (*)(int, const char*, mode_t, int)>("fchmodat");
    return Act(FolderDue("fchmodat", {folder, path}), [&] { return real(folder, path, mode, flags); });
}

int fchown(int fd, uid_t owner, gid_t group)
{
    static const auto real = Next<int (*)(int, uid_t, gid_t)>("fchown");
    return Act(OnDescriptor(ECall::Fchown, "fchown", fd), [&] { return real(fd, owner, group); });
}

int fchownat(int folder, const char* path, uid_t owner, gid_t group, int flags)
{
    static const auto real = Next<int (*)(int, const char*, uid_t, gid_t, int)>("fchownat");
    // An empty path with AT_EMPTY_PATH acts on the descriptor itself.
    const bool onFolder = (flags & AT_EMPTY_PATH) != 0 && path != nullptr && *path == '\0';
    const SRule* rule = onFolder ? Due(ECall::Fchown, nullptr, nullptr, folder) : Due(ECall::Fchown, path);
    return Act(First(rule, FolderDue("fchownat", {folder, path})), [&] { return real(folder, path, owner, group, flags); });
}

int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags)
{
    static const auto real = Next<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr");
    return Act(OnDescriptor(ECall::Setxattr, "fsetxattr", fd), [&] { return real(fd, name, value, size, flags); });
}

int setxattr(const char* path, const char* name, const void* value, size_t size, int flags)
{
    static const auto real = Next<int (*)(const char*, const char*, const void*, size_t, int)>("setxattr");
    return Act(First(Due(ECall::Setxattr, path), FolderDue("setxattr", {AT_FDCWD, path})),
               [&] { return real(path, name, value, size, flags); });
}

} // extern "C"
