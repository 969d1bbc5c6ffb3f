#include "platform/QuitSignal.h"

#include "platform/StandardInput.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<int> g_quitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");
// The two ends of the pipe the handler writes to, made before any handler is set.
std::atomic<int> g_quitRead{-1};
std::atomic<int> g_quitWrite{-1};

// Only async-signal-safe work: an atomic store and the wake-up writes (the pipe's never blocks).
void OnQuitSignal(int signal)
{
    const int savedErrno = errno;
    int none = 0;
    g_quitSignal.compare_exchange_strong(none, signal);
    StandardInput().Wake();
    if (const int fd = g_quitWrite.load(); fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

// `fd` moved above the standard streams' numbers, one of which may be closed: what the program
// writes to its standard output must not read as a signal.
int AboveStandardStreams(int fd)
{
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

void Catch(int signal)
{
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume; the second signal takes the default action.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

void CatchQuitSignals()
{
    // A closed terminal or session (SIGHUP): the same request.
    CatchQuitSignals({SIGINT, SIGTERM, SIGHUP});
}

void CatchQuitSignals(std::initializer_list<int> caught)
{
    // The reader and the pipe exist before a handler can touch them.
    StandardInput();
    int ends[2];
    if (g_quitRead.load() < 0 && ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        const int read = AboveStandardStreams(ends[0]);
        const int write = AboveStandardStreams(ends[1]);
        if (read >= 0 && write >= 0) {
            g_quitRead.store(read);
            g_quitWrite.store(write);
        } else {
            ::close(read);
            ::close(write);
        }
    }
    for (const int signal : caught)
        Catch(signal);
}

int QuitSignal()
{
    return g_quitSignal.load();
}

int QuitSignalDescriptor()
{
    return g_quitRead.load();
}

void OpenMissingStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() takes the lowest free number, which is this one.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

} // namespace platform
