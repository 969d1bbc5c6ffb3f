/*
 * Drives a command interpreter from a pipe and checks which commands it dispatches, what it prints
 * and how its loop ends. The Fixture writes bytes into the pipe, may close the write end to signal
 * end of input, and runs the loop with output captured. A guard thread wakes the reader after
 * about five seconds so a hung loop cannot block the suite, and `woken` records whether it had to.
 */
#include "common/console/CommandInterpreter.h"

#include "platform/StandardInput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <unistd.h>

namespace {

using Application::CCommandInterpreter;
using Calls = std::vector<std::vector<std::string>>;

// An interpreter fed through a pipe, recording the commands it dispatches.
class Fixture {
public:
    // If pipe fails, both descriptors stay -1 and the reader is built on -1.
    explicit Fixture(bool interactive = false)
    {
        int fds[2];
        if (::pipe(fds) == 0) {
            m_read = fds[0];
            m_write = fds[1];
        }
        m_reader = std::make_unique<platform::WakeableReader>(m_read);
        interpreter = std::make_unique<CCommandInterpreter>(interactive, *m_reader);
        // Each command routes to Record with this Fixture as context, so calls collects every
        // dispatch in order.
        for (const char* name : {"start", "stop", "a", "b"})
            interpreter->AddCommand(name, std::string("help of ") + name, &Fixture::Record, this);
    }
    // Closing the write end before the read end ends any pending read with end of file.
    ~Fixture()
    {
        CloseInput();
        ::close(m_read);
    }

    void Write(const std::string& bytes)
    {
        ASSERT_EQ(::write(m_write, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void Wake() { m_reader->Wake(); }
    void CloseInput()
    {
        // The -1 check lets CloseInput be called both by a test and again by the destructor.
        if (m_write >= 0)
            ::close(m_write);
        m_write = -1;
    }

    // Runs the loop with standard output and error captured. A safety net wakes the reader if
    // the loop waits for input that never comes; `woken` tells whether it had to.
    void Run()
    {
        std::atomic<bool> done{false};
        std::thread guard([&] {
            // 500 waits of 10 ms give the loop about five seconds before the guard wakes the
            // reader.
            for (int i = 0; i < 500 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!done) {
                woken = true;
                m_reader->Wake();
            }
        });
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        interpreter->Run();
        out = ::testing::internal::GetCapturedStdout();
        err = ::testing::internal::GetCapturedStderr();
        // Set only after Run returns and capture ends, so the guard stops waiting and join returns
        // promptly.
        done = true;
        guard.join();
    }

    std::unique_ptr<CCommandInterpreter> interpreter;
    Calls calls;
    std::string out;
    std::string err;
    bool woken = false;

private:
    // Copies the words, so calls stays valid after the interpreter reuses its buffers. "stop"
    // requests the end of the loop.
    static int Record(void* context, int count, const char* const* words)
    {
        auto* self = static_cast<Fixture*>(context);
        self->calls.emplace_back(words, words + count);
        if (std::string(words[0]) == "stop")
            self->interpreter->SetQuit();
        return 0;
    }

    int m_read = -1;
    int m_write = -1;
    std::unique_ptr<platform::WakeableReader> m_reader;
};

TEST(CommandInterpreter, RemoteLinesOfOneReadAreDispatchedWithoutAnotherRead)
{
    Fixture f;
    // Both lines arrive in one write. woken staying false shows the loop dispatched stop without
    // blocking on a second read.
    f.Write("start\r\nstop\n"); // input stays open: a second read would block
    f.Run();
    EXPECT_EQ(f.calls, (Calls{{"start"}, {"stop"}}));
    EXPECT_FALSE(f.woken);
}

TEST(CommandInterpreter, RemoteInput)
{
    struct Case {
        std::string input;
        Calls calls;
        std::string err;
    };
    // In remote mode, a final line without a line end is dropped, and a blank line is skipped.
    // Quotes group words, lowercase quit ends the loop at once, and a bad quote reports a syntax
    // error and skips that line. A 3000-character word is cut so that "b " plus 1022 x's fill the
    // 1024-character limit.
    const Case cases[] = {
        {"help", {}, ""},                                  // last line without line end is lost
        {"a\n\nb\n", {{"a"}, {"b"}}, ""},
        {"a x \"y z\"\r\nb\n", {{"a", "x", "y z"}, {"b"}}, ""},
        {"quit\na\n", {}, ""},                             // nothing after quit runs
        {"quit now\na\n", {}, ""},
        {"QUIT\nfoo\n", {}, "'QUIT' is not a valid command.\n'foo' is not a valid command.\n"},
        {"start \"x\"y\nb\n", {{"b"}}, "syntax error on command line\n"},
        {"\"\" a\n", {{"a"}}, ""},
        {"b " + std::string(3000, 'x') + "\n", {{"b", std::string(1022, 'x')}}, ""},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.Write(c.input);
        f.CloseInput();
        f.Run();
        EXPECT_EQ(f.calls, c.calls) << c.input.substr(0, 40);
        EXPECT_EQ(f.err, c.err) << c.input.substr(0, 40);
        EXPECT_TRUE(f.out.empty()) << "remote mode shows no prompt";
        // Every case ends with IsQuit true, whether through quit or through the closed input.
        EXPECT_TRUE(f.interpreter->IsQuit());
        EXPECT_FALSE(f.woken);
    }
}

TEST(CommandInterpreter, AWorkerWakingTheReaderEndsTheLoopWithInputStillOpen)
{
    Fixture f;
    std::thread worker;
    // A command that wakes the reader from another thread ends the loop even though the pipe is
    // still open.
    f.interpreter->AddCommand("a", "", [&](void*, int, const char* const*) {
        worker = std::thread([&] { f.Wake(); });
        return 0;
    }, nullptr);
    f.Write("a\n");
    f.Run();
    worker.join();
    EXPECT_FALSE(f.woken);
    EXPECT_TRUE(f.interpreter->IsQuit());
}

TEST(CommandInterpreter, HelpListsCommandsInTableOrder)
{
    Fixture f;
    // Adding an existing name replaces its help text in the command's original table slot. Quit
    // therefore still lists first, now with the new capitalized help.
    f.interpreter->AddCommand("quit", "Quit this application", &CCommandInterpreter::OnQuit,
                              f.interpreter.get());
    f.Write("help\nquit\n");
    f.Run();
    EXPECT_EQ(f.out, "quit :\tQuit this application\n"
                     "help :\tdisplay list of commands\n"
                     "start :\thelp of start\n"
                     "stop :\thelp of stop\n"
                     "a :\thelp of a\n"
                     "b :\thelp of b\n");
    EXPECT_FALSE(f.woken);
}

TEST(CommandInterpreter, BuiltInsAreRegisteredFirst)
{
    Fixture f;
    const auto& commands = f.interpreter->GetCommands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0].name, "quit");
    EXPECT_EQ(commands[0].help, "quit this application");
    EXPECT_EQ(commands[1].name, "help");
    EXPECT_EQ(commands[1].help, "display list of commands");
}

TEST(CommandInterpreter, InteractiveShowsPromptsAndRunsTheLastLineWithoutLineEnd)
{
    Fixture f(true);
    f.Write("a 1\r\nb 2");
    f.CloseInput();
    f.Run();
    EXPECT_EQ(f.calls, (Calls{{"a", "1"}, {"b", "2"}}));
    // One prompt is printed for each of the two dispatched lines, each prompt starting on a new
    // line.
    EXPECT_EQ(f.out, "\r\n? \r\n? ");
    // In interactive mode the final line without a line end still runs, and end of input does not
    // set quit.
    EXPECT_FALSE(f.interpreter->IsQuit());
}

TEST(CommandInterpreter, InteractiveQuit)
{
    Fixture f(true);
    f.Write("quit\na\n");
    f.Run();
    EXPECT_TRUE(f.calls.empty());
    EXPECT_FALSE(f.woken);
}

} // namespace
