// Starts the built Kalfus as the windowed program does (pipes, "/remote") and by hand, and
// follows its standard streams until it exits by itself.

#include "EngineTestSupport.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so that Kalfus starts with this process's environment.
extern char** environ;

namespace {

using Lines = std::vector<std::string>;
const std::string kProgram = std::string(INERTIAL_BIN_DIR) + "/Kalfus";

// Runs Kalfus with its standard input, output and error on pipes. The test writes commands,
// collects both output streams, and waits for the exit. The destructor kills and reaps the child
// if Wait has not done so.
class Child {
public:
    explicit Child(const std::vector<std::string>& args)
    {
        int in[2], out[2], err[2];
        // If any pipe fails, the constructor returns with m_pid at -1, so Started() is false.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // dup2 clears close-on-exec on the target descriptors 0, 1 and 2. These three survive the
        // exec, while every O_CLOEXEC pipe end closes in the child.
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        // `storage` owns the strings, so the char pointers in argv stay valid until posix_spawn
        // has used them.
        std::vector<std::string> storage{kProgram};
        storage.insert(storage.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : storage)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, kProgram.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        // The parent keeps the write end of the child's input and the read ends of its output. The
        // child-side ends were closed above, so the reads reach end of file once the child has
        // exited.
        m_in = in[1];
        m_out = out[0];
        m_err = err[0];
    }
    ~Child()
    {
        // Only a child that was started and not already reaped by Wait is killed.
        if (m_pid > 0 && !m_exited) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        for (int fd : {m_in, m_out, m_err})
            if (fd >= 0)
                ::close(fd);
    }
    bool Started() const { return m_pid > 0; }
    // The write result is ignored; the (void)! form silences the unused-result warning.
    void Send(const std::string& text) { (void)!::write(m_in, text.data(), text.size()); }
    // Closing the write end gives the child end of input, as a script's input would.
    void CloseInput()
    {
        ::close(m_in);
        m_in = -1;
    }

    // Reads both streams until standard output holds `text` or ends; false on time-out.
    bool ReadUntil(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(30))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // An empty `text` never matches, so the loop runs until both streams have ended and then
        // returns true.
        while (text.empty() || out.find(text) == std::string::npos) {
            // Both streams ended: for a non-empty text that never appeared this returns false.
            if (m_out < 0 && m_err < 0)
                return text.empty();
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                return false;
            pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
            // A time-out or a failed poll goes back to the deadline check, which ends the loop
            // once time is up.
            if (::poll(fds, 2, static_cast<int>(left)) <= 0)
                continue;
            Drain(fds[0], m_out, out);
            Drain(fds[1], m_err, err);
        }
        return true;
    }
    // Reads to the end of both streams and waits for the exit; the exit code, or -1000.
    int Wait()
    {
        // Draining first means the child cannot stay blocked writing to a full pipe while this
        // waits for it.
        if (!ReadUntil(""))
            return -1000;
        int status = 0;
        if (::waitpid(m_pid, &status, 0) != m_pid)
            return -1000;
        m_exited = true;
        // A child ended by a signal also gives -1000. An exit(-1) reads as 255, because only the
        // low 8 bits of the status are kept.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
    }
    // The protocol lines of standard output (prompts and blank lines left out).
    Lines ProtocolLines() const
    {
        Lines lines;
        std::string line;
        // Lines break at '\n' or '\r'. A '?' or space at the start of a line is dropped, so a
        // prompt such as "? " in front of a protocol line does not hide that line. Only lines
        // starting with "message " or "progress " are kept.
        for (char c : out) {
            if (c == '\n' || c == '\r') {
                if (line.rfind("message ", 0) == 0 || line.rfind("progress ", 0) == 0)
                    lines.push_back(line);
                line.clear();
            } else if (!(line.empty() && (c == '?' || c == ' '))) {
                line += c;
            }
        }
        return lines;
    }

    std::string out;
    std::string err;

private:
    // One read per ready stream. End of file or a read error closes the descriptor and sets it to
    // -1, which is how ReadUntil learns that a stream has ended.
    static void Drain(const pollfd& p, int& fd, std::string& into)
    {
        // POLLHUP and POLLERR also lead to a read, so a closed pipe returns 0 and gets marked as
        // ended.
        if (fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR)))
            return;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
        } else {
            ::close(fd);
            fd = -1;
        }
    }

    pid_t m_pid = -1;
    int m_in = -1, m_out = -1, m_err = -1;
    bool m_exited = false;
};

// Parameters names an input file that does not exist, so every job started from them fails on
// opening its input.
struct ProcessFixture : testing::Test {
    std::string Parameters()
    {
        const auto path = (dir / "params.dat").string();
        EXPECT_TRUE(enginetest::WriteParameters(path, (dir / "missing.velin").string(), (dir / "out.velout").string()));
        return path;
    }
    testsupport::TempDir dir;
};

// The level-2 message expected when the main input cannot be opened.
const std::string kInputFailure = "message 2 0 \"Failed to open main input data file\"";

// The job ends the program whether the input stays open (the windowed program) or ends right
// after "start" (a script: Kalfus params.dat <<< start); the end of input abandons nothing.
struct RunCase {
    const char* name;
    bool remote;
    bool closeInput;
};

class ProcessRun : public ProcessFixture, public testing::WithParamInterface<RunCase> {};

// An exit code of 1 means the job ended with its failure.
TEST_P(ProcessRun, JobEndsTheProgramWithItsResult)
{
    std::vector<std::string> args{Parameters()};
    if (GetParam().remote)
        args.insert(args.begin(), "/remote");
    Child child(args);
    ASSERT_TRUE(child.Started());
    child.Send("start\n");
    if (GetParam().closeInput)
        child.CloseInput();
    EXPECT_EQ(child.Wait(), 1);
    // The job never began: by hand it shows no progress; the line protocol ends every job with
    // progress 100.
    if (GetParam().remote) {
        EXPECT_EQ(child.ProtocolLines(), (Lines{kInputFailure, "progress 100.000000"}));
    } else {
        EXPECT_EQ(child.ProtocolLines(), Lines{kInputFailure});
    }
    // Prompts only by hand.
    EXPECT_EQ(child.out.find("\r\n? ") != std::string::npos, !GetParam().remote) << child.out;
    EXPECT_EQ(child.err, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProcessRun,
                         testing::Values(RunCase{"RemoteInputOpen", true, false},
                                         RunCase{"RemoteInputClosed", true, true},
                                         RunCase{"ByHandInputOpen", false, false},
                                         RunCase{"ByHandInputClosed", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameters file holds 11 bytes that cannot be read as parameters; the program must report
// this and keep answering commands.
TEST_F(ProcessFixture, GarbageParametersKeepTheLoopAlive)
{
    const auto path = (dir / "params.dat").string();
    ASSERT_TRUE(testsupport::WriteFileBytes(path, std::string("\xff\xff\x7f\x00garbage", 11)));
    Child child({"/remote", path});
    ASSERT_TRUE(child.Started());
    child.Send("start\n");
    ASSERT_TRUE(child.ReadUntil("Error while reading parameters file : "));
    child.Send("help\n");
    ASSERT_TRUE(child.ReadUntil("exit :\tQuit this application\n"));
    child.Send("quit\n");
    EXPECT_EQ(child.Wait(), 1);
    ASSERT_EQ(child.ProtocolLines().size(), 1u);
    // The single protocol line is a message starting with "message 2 2 ", which sets it apart from
    // the input failure ("message 2 0").
    EXPECT_EQ(child.ProtocolLines()[0].rfind("message 2 2 ", 0), 0u);
}

// The parameters file does not exist, but no job is ever started, so exit code 0 and empty
// standard output are expected.
TEST_F(ProcessFixture, QuitWithoutJobEndsWithZero)
{
    Child child({"/remote", (dir / "none.dat").string()});
    ASSERT_TRUE(child.Started());
    child.Send("stop\npause\nresume\nstart now\nexit please\n");
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(child.out, "");
    // From the whole command list, only one line is expected to reach standard error: the syntax
    // error and the usage of start.
    EXPECT_EQ(child.err, "syntax error\nusage : start\n");
}

// A command line and the exact text expected on standard error.
struct UsageCase {
    std::vector<std::string> args;
    const char* error;
};

class ProcessUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(ProcessUsage, BadCommandLineShowsTheUsageAndEndsWithMinusOne)
{
    Child child(GetParam().args);
    ASSERT_TRUE(child.Started());
    // The usage cases end with exit(-1), which is seen as 255.
    EXPECT_EQ(child.Wait(), 255);
    EXPECT_EQ(child.err, GetParam().error);
    EXPECT_NE(child.out.find("Usage : Kalfus [/remote] parameters.dat\n\n"), std::string::npos);
    EXPECT_NE(child.out.find("  parameters.dat : file containing the processing parameters.\n"), std::string::npos);
}

// A missing file name, a lone "/version", and two file names with "/remote" between them.
INSTANTIATE_TEST_SUITE_P(Cases, ProcessUsage,
                         testing::Values(UsageCase{{}, "Error : parameters file name is missing !\n"},
                                         UsageCase{{"/version"}, "Error : parameters file name is missing !\n"},
                                         UsageCase{{"a.dat", "/remote", "b.dat"},
                                                   "Error : command line syntax is not valid !\n"}));

} // namespace
