#include "platform/QuitSignal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The status of a child that caught SIGTERM and SIGHUP alone and sent itself `signal`: exit 0 when
// the signal became a request to quit that its descriptor showed. `closedStreams`: it started with
// its standard input and output closed.
int StatusAfter(int signal, bool closedStreams = false)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (closedStreams) {
            ::close(STDIN_FILENO);
            ::close(STDOUT_FILENO);
        }
        platform::CatchQuitSignals({SIGTERM, SIGHUP});
        const int fd = platform::QuitSignalDescriptor();
        pollfd readable{fd, POLLIN, 0};
        // None of the pipe's ends takes a standard stream's number: what is written there is no signal.
        const bool streamStaysClosed = !closedStreams || ::fcntl(STDOUT_FILENO, F_GETFD) == -1;
        if (fd <= STDERR_FILENO || !streamStaysClosed || ::poll(&readable, 1, 0) != 0 || platform::QuitSignal() != 0)
            ::_exit(10);
        ::raise(signal);
        // Shown at once, and once: a loop that reads it is not woken again.
        char byte = 0;
        if (::poll(&readable, 1, 5000) != 1 || ::read(fd, &byte, 1) != 1 || ::poll(&readable, 1, 0) != 0)
            ::_exit(11);
        ::_exit(platform::QuitSignal() == signal ? 0 : 12);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return status;
}

TEST(QuitSignal, TheCaughtSignalsWakeAWatcherOfItsDescriptor)
{
    for (const auto& [signal, closedStreams] : {std::pair{SIGTERM, false}, {SIGHUP, false}, {SIGTERM, true}}) {
        SCOPED_TRACE(std::to_string(signal) + (closedStreams ? ", standard streams closed" : ""));
        const int status = StatusAfter(signal, closedStreams);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    // One not asked for keeps its default effect at once.
    const int status = StatusAfter(SIGINT);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGINT);
}

} // namespace
