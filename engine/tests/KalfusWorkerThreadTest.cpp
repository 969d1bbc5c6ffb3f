/*
 * Tests the worker thread's job sequence through ScriptedWorker, whose fields set each stage's
 * outcome and whose calls list records the stages in the order they ran. Each test compares the
 * protocol lines RecordingNotifier collects, the exit code and that call list. Jobs read input
 * through a WakeableReader on a pipe, which every finished or failed job must wake. Further cases
 * cover stopping mid-job, failures before and after the start message, files that bear
 * intermediate names, and reading the configuration again at each job.
 */
#include "EngineTestSupport.h"

#include "platform/StandardInput.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using enginetest::RecordingNotifier;
using enginetest::ScriptedWorker;
using Application_Kalfus::kJobAborted;
using Application_Kalfus::kJobCompleted;
using Application_Kalfus::kJobFailed;
using Lines = std::vector<std::string>;

// A reader on a pipe stands for the standard input that the end of a job wakes.
struct Input {
    // If pipe2 fails, both descriptors are -1 and the reader is built on -1; the destructor then
    // closes -1 too.
    Input()
    {
        if (::pipe2(fds, O_CLOEXEC) != 0)
            fds[0] = fds[1] = -1;
        reader = std::make_unique<platform::WakeableReader>(fds[0]);
    }
    ~Input()
    {
        // The reader is destroyed before the descriptors it reads are closed.
        reader.reset();
        ::close(fds[0]);
        ::close(fds[1]);
    }
    int fds[2];
    std::unique_ptr<platform::WakeableReader> reader;
};

struct WorkerRun {
    RecordingNotifier notifier;
    Input input;
    std::unique_ptr<Metier_Velmar::CVlmSimulationParameters> parameters;
    std::unique_ptr<ScriptedWorker> worker;

    // Mode 0 runs one pass. The paths lie under a folder the tests never create.
    explicit WorkerRun(int mode = 0, const std::string& output = "/nonexistent/out.velout")
        : parameters(enginetest::MakeParameters("/nonexistent/in.velin", output, mode)),
          worker(std::make_unique<ScriptedWorker>(&notifier, nullptr, input.reader.get()))
    {
        // An empty path keeps the configuration defaults.
        worker->SetConfigurationPath("");
        worker->SetParameters(parameters.get());
    }
    // EXPECT rather than ASSERT, since this function returns a value.
    int Run()
    {
        EXPECT_TRUE(worker->Start());
        worker->WaitForEnd();
        return worker->GetExitCode();
    }
};

const std::string kStart = "message 0 0 \"Starting simulation (100 Hz) at <date>...\"";
const std::string kVersion = "message 0 0 \"Algorithm version: 149\"";
const std::string kDone = "progress 100.000000";

TEST(KalfusWorker, SinglePassSuccess)
{
    WorkerRun run;
    EXPECT_EQ(run.Run(), kJobCompleted);
    EXPECT_EQ(run.notifier.Lines(), (Lines{kStart, "progress 0.000000", kVersion,
                                           "message 0 0 \"Simulation completed in 01:02:05\"", kDone}));
    EXPECT_EQ(run.worker->calls, (Lines{"build", "open", "rate", "setup-forward", "forward", "delete-writers", "release"}));
    // A completed job wakes the input.
    EXPECT_TRUE(run.input.reader->IsWoken());
}

TEST(KalfusWorker, TwoPassSuccessAnnouncesEveryStage)
{
    WorkerRun run(1);
    // 90061 = 86400 + 3600 + 60 + 1, printed as "1 01:01:01" with the day count first. Without it,
    // the scripted duration prints as 01:02:05.
    run.worker->elapsedSeconds = 90061; // one day, one hour, one minute, one second
    EXPECT_EQ(run.Run(), kJobCompleted);
    EXPECT_EQ(run.notifier.Lines(),
              (Lines{kStart, "progress 0.000000", kVersion, "message 0 0 \"...starting forward stage...\"",
                     "message 0 0 \"...starting backward stage...\"", "message 0 0 \"...starting merging stage...\"",
                     "message 0 0 \"Simulation completed in 1 01:01:01\"", kDone}));
    // The two-pass order: forward setup and pass, backward setup and pass, merge, then the same
    // delete-writers and release as one pass.
    EXPECT_EQ(run.worker->calls, (Lines{"build", "open", "rate", "setup-forward", "forward", "setup-backward",
                                        "backward", "merge", "delete-writers", "release"}));
}

// name labels the generated test; openOk, rate and accepted set the scripted results of opening
// the input and detecting the IMU rate.
struct BeforeStartCase {
    const char* name;
    bool openOk;
    int rate;
    bool accepted;
    Lines lines;
};

class KalfusWorkerBeforeStart : public testing::TestWithParam<BeforeStartCase> {};

// Each failure here comes before "Starting simulation", so no duration message is printed. The job
// still ends with release and wakes the input.
TEST_P(KalfusWorkerBeforeStart, FailsWithoutTimeMessageAndEndsTheInput)
{
    const auto& c = GetParam();
    WorkerRun run;
    run.worker->openOk = c.openOk;
    run.worker->rate = c.rate;
    run.worker->rateAccepted = c.accepted;
    EXPECT_EQ(run.Run(), kJobFailed);
    EXPECT_EQ(run.notifier.Lines(), c.lines);
    EXPECT_EQ(run.worker->calls.back(), "release");
    EXPECT_TRUE(run.input.reader->IsWoken());
}

// A rate of 0 reads as undetected and 10 as a bad rate that the message quotes; opening fails
// before any rate is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, KalfusWorkerBeforeStart,
    testing::Values(
        BeforeStartCase{"InputFile", false, 100, true,
                        {"message 2 0 \"Failed to open main input data file\"", kDone}},
        BeforeStartCase{"NoRate", true, 0, false,
                        {"message 2 0 \"Simulation can't start : can not detect imu data frequency\"", kDone}},
        BeforeStartCase{"BadRate", true, 10, false,
                        {"message 2 0 \"Simulation can't start : bad imu data frequency (10 Hz)\"", kDone}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KalfusWorker, LowRateWarnsAndRuns)
{
    WorkerRun run;
    run.worker->rate = 25;
    EXPECT_EQ(run.Run(), kJobCompleted);
    const Lines lines = run.notifier.Lines();
    ASSERT_GE(lines.size(), 2u);
    // A rate of 25 is accepted but draws a severity-1 warning, printed before the start line,
    // which then quotes 25 Hz.
    EXPECT_EQ(lines[0], "message 1 0 \"Low imu data frequency (25 Hz). The result of the processing will be degraded\"");
    EXPECT_EQ(lines[1], "message 0 0 \"Starting simulation (25 Hz) at <date>...\"");
    EXPECT_EQ(run.worker->GetImuRate(), 25);
}

TEST(KalfusWorker, StopDuringForwardPassAbortsTheRemainingStages)
{
    WorkerRun run(1);
    // The forward stage blocks until stopped, and forwardRunning tells the test it has begun, so
    // Stop lands within that stage.
    run.worker->forwardWaitsForStop = true;
    run.worker->elapsedSeconds = 60;
    ASSERT_TRUE(run.worker->Start());
    // Waits up to 20 s for the forward stage to start.
    ASSERT_TRUE(run.worker->forwardRunning.Wait(std::chrono::seconds(20)));
    run.worker->Stop();
    run.worker->WaitForEnd();
    EXPECT_EQ(run.worker->GetExitCode(), kJobAborted);
    // The abort message carries the scripted 60 s as 00:01:00, and no later stage is announced.
    EXPECT_EQ(run.notifier.Lines(), (Lines{kStart, "progress 0.000000", kVersion,
                                           "message 0 0 \"...starting forward stage...\"",
                                           "message 0 0 \"Simulation aborted (00:01:00)\"", kDone}));
    // After a stop, the writers are still deleted and released, while backward and merge never
    // run.
    EXPECT_EQ(run.worker->calls, (Lines{"build", "open", "rate", "setup-forward", "forward", "delete-writers", "release"}));
}

TEST(KalfusWorker, StageFailureAfterStartIsAborted)
{
    WorkerRun run(1);
    run.worker->backwardOk = false;
    // A stage failing after the start fails the job, yet the protocol reports it as "Simulation
    // aborted", after the stage's own severity-2 message.
    EXPECT_EQ(run.Run(), kJobFailed);
    const Lines lines = run.notifier.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "message 2 0 \"backward failed\"");
    EXPECT_EQ(lines[lines.size() - 2], "message 0 0 \"Simulation aborted (01:02:05)\"");
    EXPECT_EQ(lines.back(), kDone);
    EXPECT_EQ(std::count(run.worker->calls.begin(), run.worker->calls.end(), "merge"), 0);
}

TEST(KalfusWorker, StopBeforeTheJobDoesNotReachTheNextJob)
{
    WorkerRun run;
    // Stop before Start finds no job. The job that follows still completes.
    run.worker->Stop(); // no thread: the signal stays pending
    EXPECT_EQ(run.Run(), kJobCompleted);
}

// A job removes only the forward and backward files its held result made (see the two-pass
// runs): files that merely bear their names stay, whatever the mode and removeIntermediateFile.
struct IntermediateCase {
    const char* name;
    int mode;
    // An empty text writes no configuration file, so the defaults apply, where removal is on.
    const char* configuration; // empty: no file
};

class KalfusWorkerIntermediate : public testing::TestWithParam<IntermediateCase> {};

TEST_P(KalfusWorkerIntermediate, KeepsFilesTheJobDidNotMake)
{
    const auto& c = GetParam();
    testsupport::TempDir dir;
    const auto output = dir / "result.velout";
    for (const char* name : {"result_FW.velout", "result_BW.velout"})
        ASSERT_TRUE(testsupport::WriteFileBytes(dir / name, "x"));
    WorkerRun run(c.mode, output.string());
    // Only a non-empty text is written and set as the path; otherwise it stays the empty path
    // WorkerRun set.
    if (*c.configuration != '\0') {
        ASSERT_TRUE(testsupport::WriteFileBytes(dir / "Kalfus.conf.xml", c.configuration));
        run.worker->SetConfigurationPath((dir / "Kalfus.conf.xml").string());
    }
    // The exit code does not matter here; only the planted files are checked.
    run.Run();
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "result_FW.velout"), "x");
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "result_BW.velout"), "x");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KalfusWorkerIntermediate,
    testing::Values(IntermediateCase{"TwoPassDefault", 1, ""}, IntermediateCase{"SinglePass", 0, ""},
                    IntermediateCase{"TwoPassKept", 1,
                                     "<configuration><general><removeIntermediateFile>no</removeIntermediateFile>"
                                     "</general></configuration>"}),
    [](const auto& info) { return std::string(info.param.name); });

// One worker runs two jobs with the file changed between them, so the second job's values show the
// file is read again.
TEST(KalfusWorker, ReadsItsConfigurationAtEachJob)
{
    testsupport::TempDir dir;
    const auto path = dir / "Kalfus.conf.xml";
    ASSERT_TRUE(testsupport::WriteFileBytes(
        path, "<configuration><general><maxConsecutivMissed>3</maxConsecutivMissed>"
              "<fileFlushInterval>2</fileFlushInterval></general></configuration>"));
    WorkerRun run;
    run.worker->SetConfigurationPath(path.string());
    run.Run();
    EXPECT_EQ(run.worker->GetMaxConsecutivMissed(), 3);
    // The interval is given in seconds and read back in milliseconds: 2 gives 2000.
    EXPECT_EQ(run.worker->GetFlushIntervalMs(), 2000);

    ASSERT_TRUE(testsupport::WriteFileBytes(
        path, "<configuration><general><maxConsecutivMissed>many</maxConsecutivMissed>"
              "<fileFlushInterval>0</fileFlushInterval></general></configuration>"));
    run.Run();
    // "many" is not a number, so the default 10 comes back. An interval of 0 stays 0.
    EXPECT_EQ(run.worker->GetMaxConsecutivMissed(), 10);
    EXPECT_EQ(run.worker->GetFlushIntervalMs(), 0);
}

} // namespace

namespace {

// The standard stages as the program links them.
class StandardWorker : public Application_Kalfus::CKalfusWorkerThread {
public:
    using CKalfusWorkerThread::CKalfusWorkerThread;
    using CKalfusWorkerThread::GetAlgorithmVersion;
};

// The version comes from the standard worker, with no job started.
TEST(KalfusWorker, AlgorithmVersionComesFromTheCore)
{
    RecordingNotifier notifier;
    Input input;
    StandardWorker worker(&notifier, nullptr, input.reader.get());
    EXPECT_EQ(worker.GetAlgorithmVersion(), "149");
}

} // namespace
