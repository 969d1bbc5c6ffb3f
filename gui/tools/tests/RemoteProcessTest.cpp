// Children started on pipes, with the fake child program following a script.

#include "FakeChildSupport.h"
#include "RecordingTargets.h"

#include "gui/tools/ConverterProcesses.h"
#include "gui/tools/ConverterQueue.h"
#include "gui/tools/ImporterCommandLine.h"
#include "gui/tools/ProcessKalfus.h"
#include "testsupport/gui/ManualDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <mutex>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace Application_Velmar;
using faketest::DialogTarget;
using faketest::FakeChild;
using faketest::ReadLines;
using faketest::UseScript;
using faketest::WaitFor;

// Counts the sink's calls on the receiver thread.
struct CountingSink : ISimpleImporterNotification {
    std::atomic<int> progress{0};
    std::atomic<int> messages{0};
    std::atomic<float> last{-1.0f};
    void OnProgress(float value) override
    {
        last = value;
        ++progress;
    }
    void OnMessage(int, const char*) override { ++messages; }
};

struct RemoteProcess : testing::Test {
    testsupport::TempDir dir;
    testsupport::ManualDispatcher dispatcher;
    DialogTarget target;
    CConverterQueue queue{&dispatcher, &target};

    template <class Process>
    bool WaitEnd(Process& process)
    {
        return WaitFor([&] { return !process.IsRunning(); }) && process.WaitReceivers(std::chrono::seconds(20));
    }
};

TEST_F(RemoteProcess, ProgressAndMessagesReachTheSinkAndTheArgumentsArriveWhole)
{
    UseScript(dir / "script", {"argv " + (dir / "argv").string(), "out progress 50",
                               "raw message info \"half way\"\\r\\nmessage warning a\\0b\\n", "out progress 75.5",
                               "raw progress 99", "exit 0"});
    CProcessSimpleImporter importer;
    importer.SetSink(&queue);
    SImporterOptions options;
    options.kind = 1;
    options.beaconNumber = 3;
    const auto argv = BuildImporterArguments(FakeChild(), options, (dir / "my \"source\" file.log").string(),
                                             (dir / "target  with blanks.velin").string());
    ASSERT_TRUE(importer.StartRemote(argv)) << importer.GetStartError();
    EXPECT_TRUE(importer.HoldsChild());
    ASSERT_TRUE(dispatcher.PumpUntil([&] { return target.output.size() == 2 && !target.progress.empty() &&
                                                  target.progress.back() == 75.5f; }));
    // The converters' sink takes a C string: a NUL ends the text, not the chunk.
    EXPECT_EQ(target.output, (std::vector<std::string>{"INFO : half way", "WARNING : a"}));
    ASSERT_TRUE(WaitEnd(importer));
    // The last line, without its line feed, is never dispatched.
    dispatcher.Pump();
    EXPECT_EQ(target.progress.back(), 75.5f);
    EXPECT_EQ(ReadLines(dir / "argv"), argv);
    platform::SChildExit exit;
    ASSERT_TRUE(importer.GetExit(exit));
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.code, 0);
}

TEST_F(RemoteProcess, IsRunningOnlyWhileAChildRuns)
{
    CProcessKalfus engine;
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_FALSE(engine.HoldsChild());
    EXPECT_EQ(engine.Start(), 0); // no child: the word goes nowhere
    EXPECT_TRUE(engine.WaitReceivers(std::chrono::milliseconds(0)));
    UseScript(dir / "script", {"sleep 50", "exit 0"});
    ASSERT_TRUE(engine.StartRemote({FakeChild()}));
    EXPECT_TRUE(engine.IsRunning());
    ASSERT_TRUE(WaitEnd(engine));
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_TRUE(engine.HoldsChild());
    // A command to an ended child fails quietly (no SIGPIPE).
    EXPECT_EQ(engine.Stop(), 0);
    EXPECT_EQ(engine.Stop(), 0);
    // A held child, even ended, must be closed before the next start.
    EXPECT_FALSE(engine.StartRemote({FakeChild()}));
    engine.Close();
    EXPECT_FALSE(engine.HoldsChild());
    EXPECT_FALSE(engine.IsRunning());
}

TEST_F(RemoteProcess, DeathBySignalAndExitCodesAreReportedAsSuch)
{
    struct Case {
        std::string line;
        bool exited;
        int code;
        int signal;
    };
    const std::vector<Case> cases = {
        {"exit 3", true, 3, 0},
        {"exit 0", true, 0, 0},
        {"signal 15", false, 0, SIGTERM},
        {"signal 13", false, 0, SIGPIPE}, // this process ignores SIGPIPE; the child does not
    };
    for (const Case& c : cases) {
        UseScript(dir / "script", {c.line});
        CProcessSimpleExporter exporter;
        ASSERT_TRUE(exporter.StartRemote({FakeChild()}));
        ASSERT_TRUE(WaitEnd(exporter)) << c.line;
        platform::SChildExit exit;
        ASSERT_TRUE(exporter.GetExit(exit)) << c.line;
        EXPECT_EQ(exit.exited, c.exited) << c.line;
        EXPECT_EQ(exit.code, c.code) << c.line;
        EXPECT_EQ(exit.signal, c.signal) << c.line;
        // Still known after Close, for the failure line.
        exporter.Close();
        ASSERT_TRUE(exporter.GetExit(exit));
        EXPECT_EQ(exit.signal, c.signal) << c.line;
    }
}

TEST_F(RemoteProcess, AMissingProgramFailsTheStart)
{
    CProcessVelinRenew renew;
    EXPECT_FALSE(renew.StartRemote({(dir / "VelinRenew").string(), "/remote"}));
    EXPECT_FALSE(renew.GetStartError().empty());
    EXPECT_FALSE(renew.HoldsChild());
    EXPECT_FALSE(renew.IsRunning());
    EXPECT_TRUE(renew.WaitReceivers(std::chrono::milliseconds(0)));
    EXPECT_FALSE(renew.StartRemote({}));
}

// Without descriptors left for the pipes nothing starts, and nothing stays open.
TEST_F(RemoteProcess, APipeThatCannotBeMadeFailsTheStart)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer runtimes open pipes of their own to probe memory; without descriptors they misreport.
    GTEST_SKIP() << "needs a build without sanitizers";
#endif
    UseScript(dir / "script", {"argv " + (dir / "argv").string(), "exit 0"});
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int probe = ::dup(0);
    ASSERT_GE(probe, 0);
    ::close(probe);
    CProcessKalfus engine;
    for (int spare = 0; spare < 6; ++spare) {
        rlimit limit = saved;
        limit.rlim_cur = static_cast<rlim_t>(probe + spare); // the lowest free descriptor and `spare` more
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        const bool started = engine.StartRemote({FakeChild()});
        ::setrlimit(RLIMIT_NOFILE, &saved);
        EXPECT_FALSE(started) << spare;
        EXPECT_FALSE(engine.HoldsChild()) << spare;
        EXPECT_FALSE(engine.GetStartError().empty()) << spare;
    }
    const int after = ::dup(0);
    EXPECT_EQ(after, probe);
    ::close(after);
    EXPECT_FALSE(std::filesystem::exists(dir / "argv"));
    // With descriptors again, the same object starts.
    ASSERT_TRUE(engine.StartRemote({FakeChild()}));
    ASSERT_TRUE(WaitEnd(engine));
}

TEST_F(RemoteProcess, CommandWordsAreQuotedOnlyWhenNeeded)
{
    UseScript(dir / "script", {"stdin " + (dir / "in").string(), "await end", "exit 0"});
    CProcessKalfus engine;
    ASSERT_TRUE(engine.StartRemote({FakeChild()}));
    engine.Start();
    engine.Pause();
    engine.Resume();
    engine.SendCommand("two words");
    engine.SendCommand("say \"hi\"\tnow");
    engine.Stop();
    engine.SendCommand("end");
    ASSERT_TRUE(WaitEnd(engine));
    EXPECT_EQ(ReadLines(dir / "in"), (std::vector<std::string>{"start", "pause", "resume", "\"two words\"",
                                                               "\"say \"\"hi\"\"\tnow\"", "stop", "end"}));
}

TEST_F(RemoteProcess, AChildIgnoringStopEndsWithTerminate)
{
    UseScript(dir / "script", {"stdin " + (dir / "in").string(), "out progress 1", "hang"});
    CProcessSimpleImporter importer;
    CountingSink sink;
    importer.SetSink(&sink);
    ASSERT_TRUE(importer.StartRemote({FakeChild()}));
    importer.Stop();
    ASSERT_TRUE(WaitFor([&] { return ReadLines(dir / "in") == std::vector<std::string>{"stop"}; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(importer.IsRunning());
    importer.Terminate();
    EXPECT_FALSE(importer.IsRunning());
    EXPECT_FALSE(importer.HoldsChild());
    platform::SChildExit exit;
    ASSERT_TRUE(importer.GetExit(exit));
    EXPECT_EQ(exit.signal, SIGKILL);
    EXPECT_EQ(sink.progress.load(), 1);
}

// Standard error is drained however much the child writes: the child is never blocked on it,
// and nothing of it reaches the sink; its last 4 KiB are kept.
TEST_F(RemoteProcess, TenMebibytesOfStandardErrorNeitherBlockNorReachTheSink)
{
    UseScript(dir / "script",
              {"err 10485760", "raw message error \"after the flood\"\\n", "out progress 100", "exit 0"});
    CProcessSimpleImporter importer;
    CountingSink sink;
    importer.SetSink(&sink);
    ASSERT_TRUE(importer.StartRemote({FakeChild()}));
    ASSERT_TRUE(WaitEnd(importer));
    EXPECT_EQ(sink.progress.load(), 1);
    EXPECT_EQ(sink.messages.load(), 1);
    EXPECT_EQ(sink.last.load(), 100.0f);
    EXPECT_EQ(importer.GetStderrTail(), std::string(4096, 'e'));
}

// Each child holds only its own three ends: with two children running, the first one's end
// is still seen as the end of its pipes.
TEST_F(RemoteProcess, TwoConcurrentChildrenEachSeeEndOfFileAtTheirExit)
{
    UseScript(dir / "a", {"fds " + (dir / "fds-a").string(), "stdin " + (dir / "in-a").string(), "await go",
                          "out progress 10", "exit 0"});
    CProcessSimpleImporter first;
    ASSERT_TRUE(first.StartRemote({FakeChild()}));
    UseScript(dir / "b", {"fds " + (dir / "fds-b").string(), "stdin " + (dir / "in-b").string(), "await end",
                          "exit 0"});
    CProcessSimpleExporter second;
    ASSERT_TRUE(second.StartRemote({FakeChild()}));
    ASSERT_TRUE(WaitFor([&] { return ReadLines(dir / "fds-b").size() >= 3; }));
    first.SendCommand("go");
    ASSERT_TRUE(WaitEnd(first));
    EXPECT_TRUE(second.IsRunning());
    const std::vector<std::string> standard{"0", "1", "2"};
    EXPECT_EQ(ReadLines(dir / "fds-a"), standard);
    EXPECT_EQ(ReadLines(dir / "fds-b"), standard);
    second.SendCommand("end");
    ASSERT_TRUE(WaitEnd(second));
}

// 10,000 progress lines in a burst: one post pending at most, showing the last value.
TEST_F(RemoteProcess, ABurstOfProgressKeepsOnePostPending)
{
    UseScript(dir / "script", {"progress 10000", "exit 0"});
    CProcessSimpleImporter importer;
    importer.SetSink(&queue);
    ASSERT_TRUE(importer.StartRemote({FakeChild()}));
    ASSERT_TRUE(WaitEnd(importer));
    EXPECT_EQ(dispatcher.Posted(), 1u);
    EXPECT_EQ(dispatcher.Pump(), 1u);
    EXPECT_EQ(target.progress, (std::vector<float>{100.0f}));
}

// Close while the child floods its output: the receivers stop at once, no call comes after.
TEST_F(RemoteProcess, CloseDuringAFloodStopsTheReceivers)
{
    UseScript(dir / "script", {"progress 100000000", "exit 0"});
    CProcessSimpleImporter importer;
    CountingSink sink;
    importer.SetSink(&sink);
    ASSERT_TRUE(importer.StartRemote({FakeChild()}));
    ASSERT_TRUE(WaitFor([&] { return sink.progress.load() > 100; }));
    importer.Close();
    const int seen = sink.progress.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(sink.progress.load(), seen);
    EXPECT_TRUE(importer.WaitReceivers(std::chrono::milliseconds(0)));
    EXPECT_FALSE(importer.HoldsChild());
}

// A process object is reused: nothing of the previous child's unfinished line survives.
TEST_F(RemoteProcess, ReuseStartsFromACleanLine)
{
    CProcessKalfus engine;
    struct Sink : IKalfusNotification {
        std::vector<float> progress;
        void OnProgress(float value) override { progress.push_back(value); }
        void OnMessage(int, int, const std::string&) override {}
    } sink;
    engine.SetSink(&sink);
    UseScript(dir / "one", {"raw progress 5", "err 10", "exit 0"});
    ASSERT_TRUE(engine.StartRemote({FakeChild()}));
    ASSERT_TRUE(WaitEnd(engine));
    engine.Close();
    UseScript(dir / "two", {"raw 0\\nprogress 7\\n", "exit 0"});
    ASSERT_TRUE(engine.StartRemote({FakeChild()}));
    ASSERT_TRUE(WaitEnd(engine));
    EXPECT_EQ(sink.progress, (std::vector<float>{7.0f}));
    EXPECT_EQ(engine.GetStderrTail(), "");
}

} // namespace
