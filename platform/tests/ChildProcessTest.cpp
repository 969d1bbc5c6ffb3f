/*
 * Tests CChildProcess and the pipe helpers with real programs: output over a pipe, exit codes,
 * death by signal, refused starts, the signal state a child inherits, and a released child that
 * keeps running. Output is read until end of file, so each test first closes its own copy of the
 * write end.
 */
#include "platform/ChildProcess.h"
#include "platform/Pipe.h"
#include "platform/StandardInput.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// Returns only at end of file or on an error, that is once every write end of the pipe is closed.
std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// The signal set of a "Name:\t<hex>" line of /proc/<pid>/status, without the C library's own
// signals (between 31 and SIGRTMIN), whose disposition the library manages itself.
std::uint64_t SignalField(const std::string& status, const std::string& name)
{
    // The leading newline limits the match to a line's start. For "SigIgn", at + 8 is the tab
    // after the colon, which stoull skips as whitespace before parsing the hex digits.
    const std::size_t at = status.find("\n" + name + ":");
    // A missing field gives all bits set, so the comparison with 0 fails and the status is
    // printed.
    if (at == std::string::npos)
        return ~0ull;
    std::uint64_t set = std::stoull(status.substr(at + name.size() + 2), nullptr, 16);
    // Signal n is bit n - 1 of the mask; for example, signal 32 clears bit 31.
    for (int sig = 32; sig < SIGRTMIN; ++sig)
        set &= ~(1ull << (sig - 1));
    return set;
}

TEST(ChildProcess, OutputOnAPipeAndTheExitCode)
{
    platform::CUniqueFd readEnd, writeEnd;
    ASSERT_TRUE(platform::CreatePipe(readEnd, writeEnd));
    platform::CChildProcess child;
    EXPECT_FALSE(child.IsRunning());
    // An argument with a space and one with quotes must each reach echo as a single word, so echo
    // prints them back unchanged.
    ASSERT_TRUE(child.Start({"/bin/echo", "two words", "\"quoted\""}, -1, writeEnd.Get(), -1));
    writeEnd.Reset();
    EXPECT_EQ(ReadAll(readEnd.Get()), "two words \"quoted\"\n");
    platform::SChildExit exit;
    // Polls for the end rather than blocking in a wait.
    while (child.IsRunning())
        ::usleep(1000);
    ASSERT_TRUE(child.GetExit(exit));
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.code, 0);
    // The status stays known until the child is released.
    EXPECT_FALSE(child.IsRunning());
    ASSERT_TRUE(child.GetExit(exit));
    EXPECT_EQ(exit.code, 0);
}

TEST(ChildProcess, ExitCodeOfAFailingProgram)
{
    // /dev/null is passed in the last descriptor slot; only a nonzero exit code is checked.
    platform::CUniqueFd null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    platform::CChildProcess child;
    ASSERT_TRUE(child.Start({"/bin/ls", "/this/path/does/not/exist"}, -1, -1, null.Get()));
    while (child.IsRunning())
        ::usleep(1000);
    platform::SChildExit exit;
    ASSERT_TRUE(child.GetExit(exit));
    EXPECT_TRUE(exit.exited);
    EXPECT_NE(exit.code, 0);
}

TEST(ChildProcess, AMissingProgramFailsTheStart)
{
    platform::CChildProcess child;
    std::string error;
    EXPECT_FALSE(child.Start({"/no/such/program"}, -1, -1, -1, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(child.IsHeld());
    // An empty argument list is refused as well.
    EXPECT_FALSE(child.Start({}, -1, -1, -1, &error));
    // Never looked up in PATH.
    EXPECT_FALSE(child.Start({"true"}, -1, -1, -1, &error));
}

// The child starts with default signal dispositions and an empty mask, whatever this
// process ignores or the starting thread blocks.
TEST(ChildProcess, ChildSignalsAreReset)
{
    // Ignoring SIGPIPE and blocking SIGUSR1 on this thread give the child something it could
    // inherit; both must read as cleared in its status.
    platform::IgnoreBrokenPipe();
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &previous), 0);
    platform::CUniqueFd readEnd, writeEnd;
    ASSERT_TRUE(platform::CreatePipe(readEnd, writeEnd));
    platform::CChildProcess child;
    const bool started = child.Start({"/bin/cat", "/proc/self/status"}, -1, writeEnd.Get(), -1);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ASSERT_TRUE(started);
    writeEnd.Reset();
    const std::string status = ReadAll(readEnd.Get());
    // /proc/self is resolved by cat itself, so these are the child's own sets.
    EXPECT_EQ(SignalField(status, "SigIgn"), 0u) << status;
    EXPECT_EQ(SignalField(status, "SigBlk"), 0u) << status;
}

TEST(ChildProcess, KillEndsTheChildBySignal)
{
    platform::CChildProcess child;
    ASSERT_TRUE(child.Start({"/bin/sleep", "60"}, -1, -1, -1));
    EXPECT_TRUE(child.IsRunning());
    // IsRunning is false right after Kill, without polling, so Kill is expected to leave the
    // child's exit already known.
    EXPECT_TRUE(child.Kill());
    EXPECT_FALSE(child.IsRunning());
    platform::SChildExit exit;
    ASSERT_TRUE(child.GetExit(exit));
    EXPECT_FALSE(exit.exited);
    EXPECT_EQ(exit.signal, SIGKILL);
    // A second start needs the first child released.
    EXPECT_FALSE(child.Start({"/bin/true"}, -1, -1, -1));
    child.Release();
    EXPECT_FALSE(child.IsHeld());
    EXPECT_TRUE(child.Start({"/bin/true"}, -1, -1, -1));
}

// Releasing a child that still runs neither waits for it nor kills it.
TEST(ChildProcess, ReleaseLeavesARunningChildAlone)
{
    pid_t pid = 0;
    {
        platform::CChildProcess child;
        ASSERT_TRUE(child.Start({"/bin/sleep", "60"}, -1, -1, -1));
        // The object is destroyed here with sleep still running.
        pid = child.Pid();
    }
    // Signal 0 only checks that the process still exists; the SIGKILL after it keeps the sleep
    // from outliving the test.
    EXPECT_EQ(::kill(pid, 0), 0);
    ::kill(pid, SIGKILL);
}

TEST(Pipe, EndsAreClosedOnExecAndWritesToAClosedPipeFail)
{
    platform::IgnoreBrokenPipe();
    platform::CUniqueFd readEnd, writeEnd;
    ASSERT_TRUE(platform::CreatePipe(readEnd, writeEnd));
    // Both ends must carry close-on-exec, so that started children do not inherit them.
    EXPECT_NE(::fcntl(readEnd.Get(), F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_NE(::fcntl(writeEnd.Get(), F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_TRUE(platform::WriteAll(writeEnd.Get(), "abc", 3));
    readEnd.Reset();
    // With SIGPIPE ignored above, a write after the only read end has closed returns false instead
    // of ending the test process.
    EXPECT_FALSE(platform::WriteAll(writeEnd.Get(), "abc", 3));
}

} // namespace
