// Preloaded into a program under test (LD_PRELOAD), makes chosen system calls fail, or ends or
// stops the program right after one. FAULTS holds rules separated by ';':
//
//     <call>[:<path-end>]=<action>[@<count>]
//
// <call> names a group of functions (see kCalls). <path-end> limits the rule to calls whose path
// ends with it: either path of a two-path call, the path as given to an *at call, the path a
// descriptor names for calls on a descriptor. <action> is an errno name (the call fails with it
// and is not made), "kill" (SIGKILL once the call has succeeded: what a crash or a power cut
// leaves) or "stop" (SIGSTOP once it has succeeded: the test looks at the disk, then continues
// or kills the program; while the file FAULTS_HOLD names exists, the thread that stopped stays
// in the call once continued, and the program's other threads go on). <count> picks the count-th matching call alone; without it an errno
// applies to every matching call, kill and stop to the first. A rule that cannot be read is
// reported on standard error and ignored.
//
// The hooks allocate nothing and call no hooked function; the variable is read once, at the
// first hooked call.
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
#include <sys/types.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

namespace {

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
};

// Actions besides an errno.
constexpr int kKill = -1;
constexpr int kStop = -2;

constexpr SName kActions[] = {
    {"kill", kKill}, {"stop", kStop},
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
    int action = 0;           // an errno, kKill or kStop
    std::uint64_t count = 0;  // the one matching call it applies to (1-based); 0 for every one
    std::size_t pathEndLength = 0;
    char pathEnd[kMaxPathEnd + 1] = {};
    std::atomic<std::uint64_t> seen{0};  // matching calls so far
};

constinit SRule g_rules[kMaxRules];
std::size_t g_ruleCount = 0;
unsigned g_calls = 0;  // a bit per call that has a rule
pthread_once_t g_read = PTHREAD_ONCE_INIT;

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
    (void)!write(STDERR_FILENO, line, used);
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
    into.count = action->value > 0 ? 0 : 1;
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

void ReadRules()
{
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
}

bool EndsWith(const char* path, const SRule& rule)
{
    if (path == nullptr)
        return false;
    const std::size_t length = strlen(path);
    return length >= rule.pathEndLength && memcmp(path + length - rule.pathEndLength, rule.pathEnd, rule.pathEndLength) == 0;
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
    std::size_t used = strlen(link);
    while (n > 0)
        link[used++] = digits[--n];
    link[used] = '\0';
    const ssize_t length = fd >= 0 ? readlink(link, buffer, sizeof buffer - 1) : -1;
    buffer[length > 0 ? length : 0] = '\0';
    return buffer;
}

// The rule that acts on this call, or null. The call counts for every rule it matches; the
// first of them that is due acts.
SRule* Due(ECall call, const char* path, const char* other = nullptr, int fd = -1)
{
    pthread_once(&g_read, ReadRules);
    if ((g_calls & Bit(call)) == 0)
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
        if (due == nullptr && (rule.count == 0 || seen == rule.count))
            due = &rule;
    }
    return due;
}

// Fails the call for an errno rule; otherwise makes it, then ends or stops the program when the
// rule says so and the call succeeded.
template <typename Call>
int Act(const SRule* rule, Call call)
{
    if (rule != nullptr && rule->action > 0)
    {
        errno = rule->action;
        return -1;
    }
    const int result = call();
    if (rule != nullptr && result >= 0)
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
using FcntlFunction = int (*)(int, int, ...);

const SRule* TmpfileRule(const char* path, int flags)
{
    return (flags & O_TMPFILE) == O_TMPFILE ? Due(ECall::Tmpfile, path) : nullptr;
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

#define FAULTS_OPEN(name)                                                              \
    int name(const char* path, int flags, ...)                                         \
    {                                                                                  \
        va_list arguments;                                                             \
        va_start(arguments, flags);                                                    \
        const mode_t mode = ModeOf(flags, arguments);                                  \
        va_end(arguments);                                                             \
        static const OpenFunction real = Next<OpenFunction>(#name);                    \
        return Act(TmpfileRule(path, flags), [&] { return real(path, flags, mode); }); \
    }
#define FAULTS_OPENAT(name)                                                                    \
    int name(int folder, const char* path, int flags, ...)                                     \
    {                                                                                          \
        va_list arguments;                                                                     \
        va_start(arguments, flags);                                                            \
        const mode_t mode = ModeOf(flags, arguments);                                          \
        va_end(arguments);                                                                     \
        static const OpenAtFunction real = Next<OpenAtFunction>(#name);                        \
        return Act(TmpfileRule(path, flags), [&] { return real(folder, path, flags, mode); }); \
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

extern "C" {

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
    return Act(Due(ECall::Link, from, to), [&] { return real(from, to); });
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    static const auto real = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return Act(Due(ECall::Link, from, to), [&] { return real(fromFolder, from, toFolder, to, flags); });
}

int rename(const char* from, const char* to)
{
    static const auto real = Next<int (*)(const char*, const char*)>("rename");
    return Act(Due(ECall::Rename, from, to), [&] { return real(from, to); });
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    static const auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
    return Act(Due(ECall::Rename, from, to), [&] { return real(fromFolder, from, toFolder, to); });
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    static const auto real = Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return Act(Due(flags == 0 ? ECall::Rename : ECall::Exchange, from, to),
               [&] { return real(fromFolder, from, toFolder, to, flags); });
}

int unlink(const char* path)
{
    static const auto real = Next<int (*)(const char*)>("unlink");
    return Act(Due(ECall::Unlink, path), [&] { return real(path); });
}

int unlinkat(int folder, const char* path, int flags)
{
    static const auto real = Next<int (*)(int, const char*, int)>("unlinkat");
    const SRule* rule = (flags & AT_REMOVEDIR) == 0 ? Due(ECall::Unlink, path) : nullptr;
    return Act(rule, [&] { return real(folder, path, flags); });
}

int fsync(int fd)
{
    static const auto real = Next<int (*)(int)>("fsync");
    return Act(Due(ECall::Fsync, nullptr, nullptr, fd), [&] { return real(fd); });
}

int fdatasync(int fd)
{
    static const auto real = Next<int (*)(int)>("fdatasync");
    return Act(Due(ECall::Fsync, nullptr, nullptr, fd), [&] { return real(fd); });
}

int fchown(int fd, uid_t owner, gid_t group)
{
    static const auto real = Next<int (*)(int, uid_t, gid_t)>("fchown");
    return Act(Due(ECall::Fchown, nullptr, nullptr, fd), [&] { return real(fd, owner, group); });
}

int fchownat(int folder, const char* path, uid_t owner, gid_t group, int flags)
{
    static const auto real = Next<int (*)(int, const char*, uid_t, gid_t, int)>("fchownat");
    // An empty path with AT_EMPTY_PATH acts on the descriptor itself.
    const bool onFolder = (flags & AT_EMPTY_PATH) != 0 && path != nullptr && *path == '\0';
    const SRule* rule = onFolder ? Due(ECall::Fchown, nullptr, nullptr, folder) : Due(ECall::Fchown, path);
    return Act(rule, [&] { return real(folder, path, owner, group, flags); });
}

int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags)
{
    static const auto real = Next<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr");
    return Act(Due(ECall::Setxattr, nullptr, nullptr, fd), [&] { return real(fd, name, value, size, flags); });
}

int setxattr(const char* path, const char* name, const void* value, size_t size, int flags)
{
    static const auto real = Next<int (*)(const char*, const char*, const void*, size_t, int)>("setxattr");
    return Act(Due(ECall::Setxattr, path), [&] { return real(path, name, value, size, flags); });
}

} // extern "C"
