/*
 * Tests of the manager's command handling, with a scripted worker in place of the real processing
 * and a notifier that records each line it is sent. The fixture builds the manager with a factory
 * that creates the worker and keeps a raw pointer to it, so tests can wait on the worker's events
 * and release it. The cases cover parameters files that are missing, unreadable or not regular, a
 * second start, a stop right after the start, a worker thread that cannot start, when a stop is
 * still taken, commands with no job, and destroying the manager mid-job. Each finished job here is
 * expected to end its lines with "progress 100.000000".
 */
#include "EngineTestSupport.h"

#include "engine/manager/KalfusManager.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Application_Kalfus::CKalfusManager;
using Application_Kalfus::CKalfusWorkerThread;
using enginetest::RecordingNotifier;
using enginetest::ScriptedWorker;
using Lines = std::vector<std::string>;

struct ManagerFixture : testing::Test {
    // The read end of the pipe feeds the reader that every worker is given; on failure both ends
    // are set to -1.
    ManagerFixture()
    {
        if (::pipe2(fds, O_CLOEXEC) != 0)
            fds[0] = fds[1] = -1;
        reader = std::make_unique<platform::WakeableReader>(fds[0]);
    }
    ~ManagerFixture() override
    {
        // The manager, and with it any worker holding `reader.get()`, goes before the reader and
        // the pipe it reads.
        manager.reset();
        reader.reset();
        ::close(fds[0]);
        ::close(fds[1]);
    }
    // A manager whose worker follows `script` (set up before the manager exists).
    void Make(const std::string& path, bool waitForStop = false)
    {
        // The factory is called by the manager to build its worker; the manager owns the result,
        // the fixture keeps only the raw pointer in `worker`.
        manager = std::make_unique<CKalfusManager>(
            &notifier, path,
            [this, waitForStop](Communication_Interfaces::IKalfusNotification* n, CKalfusManager* m) {
                auto w = std::make_unique<ScriptedWorker>(n, m, reader.get());
                w->SetConfigurationPath("");
                // Tests that set it wait on `forwardRunning` and then stop the job themselves.
                w->forwardWaitsForStop = waitForStop;
                worker = w.get();
                return std::unique_ptr<CKalfusWorkerThread>(std::move(w));
            });
    }
    std::string ValidParameters()
    {
        // Writes a parameters file naming an input and an output in the temporary folder.
        const auto path = (dir / "params.dat").string();
        EXPECT_TRUE(enginetest::WriteParameters(path, (dir / "in.velin").string(), (dir / "out.velout").string()));
        return path;
    }

    testsupport::TempDir dir;
    RecordingNotifier notifier;
    int fds[2];
    std::unique_ptr<platform::WakeableReader> reader;
    ScriptedWorker* worker = nullptr;
    std::unique_ptr<CKalfusManager> manager;
};

TEST_F(ManagerFixture, MissingFileIsReportedAtStartAndReadOnceItExists)
{
    const auto path = (dir / "params.dat").string();
    Make(path);
    manager->Start();
    EXPECT_EQ(notifier.Lines(), (Lines{"message 2 1 \"Error while opening parameters file : No such file or directory\""}));
    EXPECT_FALSE(manager->IsJobRunning());
    EXPECT_EQ(manager->GetResult(), Application_Kalfus::kJobFailed);

    // The same manager reads the file again on the next Start, so the earlier failure does not
    // stick.
    ValidParameters();
    manager->Start();
    manager->WaitForJob();
    ASSERT_NE(manager->GetParameters(), nullptr);
    EXPECT_EQ(manager->GetResult(), Application_Kalfus::kJobCompleted);
    EXPECT_EQ(notifier.Lines().back(), "progress 100.000000");
}

struct BadFileCase {
    const char* name;
    std::string bytes;
};

class ManagerBadFile : public ManagerFixture, public testing::WithParamInterface<BadFileCase> {};

TEST_P(ManagerBadFile, IsAReadErrorAndKeepsNoParameters)
{
    const auto path = (dir / "params.dat").string();
    std::string bytes = GetParam().bytes;
    // The "Truncated" case is the first half of a valid file.
    if (bytes == "truncated") {
        ValidParameters();
        bytes = testsupport::ReadFileBytes(path);
        bytes.resize(bytes.size() / 2);
    }
    ASSERT_TRUE(testsupport::WriteFileBytes(path, bytes));
    Make(path);
    manager->Start();
    const Lines lines = notifier.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("message 2 2 \"Error while reading parameters file : ", 0), 0u) << lines[0];
    EXPECT_EQ(manager->GetParameters(), nullptr);
    EXPECT_FALSE(manager->IsJobRunning());
}

// Each case is named by its `name` field; the last string is built with its length so that bytes
// after an embedded zero are kept.
INSTANTIATE_TEST_SUITE_P(Cases, ManagerBadFile,
                         testing::Values(BadFileCase{"Empty", ""}, BadFileCase{"Garbage", "not a parameters file"},
                                         BadFileCase{"Truncated", "truncated"},
                                         BadFileCase{"OtherClass", std::string("\xff\xff\x01\x00\x08\x00CLeverArm", 12)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Neither may hang the command loop: a pipe without writer would block a plain open.
TEST_F(ManagerFixture, FolderOrPipeIsAnOpenError)
{
    const auto fifo = dir / "params.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir.path().string(), fifo.string()}) {
        Make(path);
        manager->Start();
        const Lines lines = notifier.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "message 2 1 \"Error while opening parameters file : not a regular file\"");
        // Each path gets a fresh manager and an empty notifier, so each expects its own single
        // line.
        manager.reset();
        notifier.Clear();
    }
}

TEST_F(ManagerFixture, SecondStartWhileRunningIsRefusedOnce)
{
    Make(ValidParameters(), true);
    manager->Start();
    // The job is known to be running before the second Start is sent.
    ASSERT_TRUE(worker->forwardRunning.Wait(std::chrono::seconds(20)));
    const std::size_t before = notifier.Lines().size();
    // Pause and Resume add no line, so only the refused Start is counted.
    manager->Pause();
    manager->Resume();
    manager->Start();
    Lines lines = notifier.Lines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.back(), "message 2 0 \"Simulation is already running\"");

    manager->Stop();
    manager->WaitForJob();
    EXPECT_EQ(manager->GetResult(), Application_Kalfus::kJobAborted);
    lines = notifier.Lines();
    EXPECT_EQ(lines.back(), "progress 100.000000");
    // The aborted message comes just before the final progress line.
    EXPECT_EQ(lines[lines.size() - 2], "message 0 0 \"Simulation aborted (01:02:05)\"");
}

// A job whose thread waits at its gate before it runs.
class GatedWorker : public ScriptedWorker {
public:
    using ScriptedWorker::ScriptedWorker;
    platform::Event gate{true, false};

protected:
    bool InitInstance() override
    {
        // Holds the job's thread before it runs until the test opens the gate, so the Stop reaches
        // a job that has not started.
        gate.Wait(std::chrono::seconds(20));
        return ScriptedWorker::InitInstance();
    }
};

// "start" then "stop" at once (a double click): the stop reaches the job although its thread
// had not begun to run.
TEST_F(ManagerFixture, AStopRightAfterTheStartStopsTheJob)
{
    GatedWorker* gated = nullptr;
    manager = std::make_unique<CKalfusManager>(
        &notifier, ValidParameters(), [&](Communication_Interfaces::IKalfusNotification* n, CKalfusManager* m) {
            auto w = std::make_unique<GatedWorker>(n, m, reader.get());
            w->SetConfigurationPath("");
            w->forwardWaitsForStop = true;
            gated = w.get();
            return std::unique_ptr<CKalfusWorkerThread>(std::move(w));
        });
    manager->Start();
    manager->Stop();
    // Opened only after Stop, so the stop must have been kept for the job to end aborted.
    gated->gate.Set();
    manager->WaitForJob();
    EXPECT_EQ(manager->GetResult(), Application_Kalfus::kJobAborted);
    EXPECT_EQ(notifier.Lines().back(), "progress 100.000000");
}

class UnstartableWorker : public ScriptedWorker {
public:
    using ScriptedWorker::ScriptedWorker;

protected:
    // Makes thread creation fail, so the manager takes its error path.
    bool StartThread() override { return false; }
};

// No thread for the job: an error, the end of progress and of the input, a failed result.
TEST_F(ManagerFixture, WorkerThreadThatCannotStartIsReported)
{
    manager = std::make_unique<CKalfusManager>(
        &notifier, ValidParameters(), [this](Communication_Interfaces::IKalfusNotification* n, CKalfusManager* m) {
            auto w = std::make_unique<UnstartableWorker>(n, m, reader.get());
            worker = w.get();
            return std::unique_ptr<CKalfusWorkerThread>(std::move(w));
        });
    manager->Start();
    EXPECT_EQ(notifier.Lines(),
              (Lines{"message 2 0 \"Simulation can't start : the processing thread can't be created\"",
                     "progress 100.000000"}));
    // No worker step was run.
    EXPECT_TRUE(worker->calls.empty());
    // The reader is woken so that whatever waits on the input is released.
    EXPECT_TRUE(reader->IsWoken());
    EXPECT_FALSE(manager->IsJobRunning());
    manager->WaitForJob();
    EXPECT_EQ(manager->GetResult(), Application_Kalfus::kJobFailed);
}

// A stop is taken until the job settles its result (its writers are deleted before, its objects
// released after); then it is refused and the job ends as it would have.
TEST_F(ManagerFixture, AStopIsTakenOnlyBeforeTheJobSettlesItsResult)
{
    struct SCase {
        const char* pauseIn;
        bool taken;
        int result;
        std::string end;
    };
    const SCase cases[] = {
        {"delete-writers", true, Application_Kalfus::kJobAborted, "message 0 0 \"Simulation aborted (01:02:05)\""},
        {"release", false, Application_Kalfus::kJobCompleted, "message 0 0 \"Simulation completed in 01:02:05\""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pauseIn);
        Make(ValidParameters());
        // Names the step where the worker pauses, so StopJob is tried at that point of the job's
        // end.
        worker->pauseIn = c.pauseIn;
        manager->Start();
        ASSERT_TRUE(worker->paused.Wait(std::chrono::seconds(20)));
        // The return tells whether the stop was taken: before the result is settled it is, after
        // it is not.
        EXPECT_EQ(manager->StopJob(), c.taken);
        worker->goOn.Set();
        manager->WaitForJob();
        // With the job over, a stop is refused.
        EXPECT_FALSE(manager->StopJob());
        EXPECT_EQ(manager->GetResult(), c.result);
        const Lines lines = notifier.Lines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], c.end);
        // The end message appears once, whether or not a stop was taken.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.end), 1);
        notifier.Clear();
    }
}

TEST_F(ManagerFixture, StopWithoutJobSaysNothing)
{
    Make(ValidParameters());
    manager->Stop();
    manager->Pause();
    manager->Resume();
    EXPECT_TRUE(notifier.Lines().empty());
    // With no job, the result stays 0.
    EXPECT_EQ(manager->GetResult(), 0);
}

TEST_F(ManagerFixture, DestroyingTheManagerStopsAndJoinsARunningJob)
{
    Make(ValidParameters(), true);
    manager->Start();
    ASSERT_TRUE(worker->forwardRunning.Wait(std::chrono::seconds(20)));
    // Destruction alone must stop the waiting job and join its thread; the final progress line
    // shows the job ended.
    manager.reset();
    EXPECT_EQ(notifier.Lines().back(), "progress 100.000000");
}

} // namespace
