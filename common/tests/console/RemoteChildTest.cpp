// Starts the test child program in remote mode, as the windowed program starts a converter,
// and follows its standard output.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::vector<std::string> SortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    std::sort(lines.begin(), lines.end());
    return lines;
}

struct ChildResult {
    std::string out;
    int exitCode = -1;
    bool finished = false;
};

// Runs the child with `input` written at once on its standard input, which is kept open
// until the child has exited (or the time limit killed it).
// With `dropOutput` the parent stops reading at once, as a parent that went away.
ChildResult RunChild(const std::vector<std::string>& args, const std::string& input, bool dropOutput = false)
{
    ChildResult result;
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> storage{CONSOLE_TEST_CHILD};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, CONSOLE_TEST_CHILD, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        return result;
    }
    if (dropOutput)
        ::close(out[0]);
    if (!input.empty())
        (void)!::write(in[1], input.data(), input.size());

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char buffer[4096];
    for (; !dropOutput;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd fd{out[0], POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left)) <= 0)
            continue;
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break; // the child closed its output: it has exited
        result.out.append(buffer, static_cast<size_t>(n));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(in[1]);
    if (!dropOutput)
        ::close(out[0]);
    if (WIFEXITED(status)) {
        result.finished = true;
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

TEST(RemoteChild, LoopEndsWhenTheWorkerEndsItsJob)
{
    struct Case {
        const char* input;
        const char* out;
    };
    const Case cases[] = {
        // Both commands of one write are dispatched; the stopped worker ends the loop.
        {"start\r\nstop\n",
         "command start\nworker running\ncommand stop\nworker stopped\nprogress 100.000000\nloop ended\n"},
        // A job that ends by itself ends the loop too.
        {"run\n", "command run\nworker running\nprogress 100.000000\nloop ended\n"},
        // Quit while the worker runs: the worker is stopped before the program goes.
        {"start\nquit\n",
         "command start\nworker running\nworker stopped\nprogress 100.000000\nloop ended\n"},
    };
    for (const auto& c : cases) {
        const ChildResult result = RunChild({"/remote"}, c.input);
        EXPECT_TRUE(result.finished) << c.input;
        EXPECT_EQ(result.exitCode, 0) << c.input;
        // The command loop and the worker write concurrently: the order of their lines varies,
        // but the loop's end comes last.
        EXPECT_EQ(SortedLines(result.out), SortedLines(c.out)) << c.input;
        EXPECT_TRUE(result.out.ends_with("progress 100.000000\nloop ended\n")) << result.out;
    }
}

TEST(RemoteChild, AParentThatStopsReadingDoesNotKillTheChild)
{
    const ChildResult result = RunChild({"/remote"}, "run\n", true);
    EXPECT_TRUE(result.finished) << "ended by a signal";
    EXPECT_EQ(result.exitCode, 0);
}

} // namespace
