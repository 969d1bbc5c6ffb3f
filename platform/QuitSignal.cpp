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

// Only async-signal-safe work: an atomic store and the reader's wake-up write.
void OnQuitSignal(int signal)
{
    const int savedErrno = errno;
    int none = 0;
    g_quitSignal.compare_exchange_strong(none, signal);
    StandardInput().Wake();
    errno = savedErrno;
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
    // The reader exists before a handler can touch it.
    StandardInput();
    Catch(SIGINT);
    Catch(SIGTERM);
    // A closed terminal or session: the same request.
    Catch(SIGHUP);
}

int QuitSignal()
{
    return g_quitSignal.load();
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
