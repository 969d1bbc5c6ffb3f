/*
 * Runs the whole converter program skeleton in-process through a stub importer. CStubApp adds
 * "/count" and "/delay" to the common options and builds a CStubManager, which copies its settings
 * into a CStubWorker whose RunJob writes the records. RunStub gives the app a pipe as its command
 * input and a feeder thread that plays commands, and captures standard output and error. Each test
 * then checks the exit code, the console or remote transcript and the output file, over
 * command-line errors, /version, interactive and remote runs, stop, quit and exit, end of input,
 * autostart off and a failed job.
 */
#include "importers/framework/SimpleImporter.h"

#include "platform/StandardInput.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <ostream>
#include <thread>

using namespace Application;
using Communication_Interfaces::IConverterNotification;

namespace
{
// A stub importer: writes "/count" lines "record i" to its output, one every "/delay"
// milliseconds, polling its stop event; "/count" -1 runs until stopped.
struct SStubSettings
{
    std::string input, output;
    // Three records by default; a negative count writes until the job is stopped or its time limit
    // ends it.
    int count = 3;
    int delayMs = 0;
};

class CStubWorker : public CConverterWorkerThread
{
public:
    using CConverterWorkerThread::CConverterWorkerThread;
    // Calls Terminate before settings, which RunJob reads, is destroyed.
    ~CStubWorker() override { Terminate(); }
    SStubSettings settings;

protected:
    EJobResult RunJob() override
    {
        std::ofstream out(settings.output);
        if (!out)
        {
            // Level 2 shows as "error" and level 1 as "warning" in the transcripts the tests below
            // expect.
            m_notifier.OnMessage(2, ("Cannot create the output file " + settings.output).c_str());
            return EJobResult::failed;
        }
        m_notifier.OnMessage(1, "stub job started");
        // The 20-second bound keeps a count of -1 from hanging a test when no stop comes; reaching
        // it returns stopped.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int i = 0; settings.count < 0 || i < settings.count; ++i)
        {
            // Stop is checked before each record, so a stopped job leaves only whole lines in the
            // file.
            if (IsStopRequested() || std::chrono::steady_clock::now() > limit)
                return EJobResult::stopped;
            // The flush after each record lets the feeder thread, which polls the file, see the
            // record at once.
            out << "record " << i << '\n' << std::flush;
            // A fixed value, so the tests can find "37.50" and "37.500000" in the transcripts.
            m_notifier.OnProgress(37.5f);
            if (settings.delayMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(settings.delayMs));
        }
        return EJobResult::completed;
    }
};

class CStubManager : public CConverterManager
{
public:
    // The worker gets the same notifier, so messages from RunJob go through the app's reporting.
    explicit CStubManager(IConverterNotification& notifier) : m_worker(notifier) {}
    ~CStubManager() override { m_worker.Terminate(); }
    SStubSettings settings;

protected:
    CConverterWorkerThread& Worker() override { return m_worker; }
    // The worker sees the app's settings only through this copy; CreateManager sets them on the
    // manager, not on the worker.
    void PrepareWorker() override { m_worker.settings = settings; }

private:
    CStubWorker m_worker;
};

class CStubApp : public CConverterApp
{
public:
    using CConverterApp::CConverterApp;

protected:
    std::string_view ProgramName() const override { return "Stub2Velin"; }
    std::vector<std::string> UsageLines() const override
    {
        return {"Usage : Stub2Velin [/remote] [/autostart {off|on}] [/count n] input output"};
    }
    std::vector<std::string> OptionLines() const override { return {"  /count : records to write."}; }
    bool ParseProgramOptions(CConverterCommandLine& line, std::ostream& err) override
    {
        // Both options are optional: an absent one keeps its default, and one that ends the line
        // with no value prints its own error and fails the parse.
        for (auto [name, target] : {std::pair{"/count", &m_settings.count}, std::pair{"/delay", &m_settings.delayMs}})
        {
            std::string value;
            auto taken = line.TakeValue(name, value);
            if (taken == CConverterCommandLine::EValue::missing)
            {
                err << "Error : " << name << " value is missing !\n";
                return false;
            }
            if (taken == CConverterCommandLine::EValue::taken)
                *target = std::stoi(value);
        }
        return true;
    }
    std::unique_ptr<CConverterManager> CreateManager(IConverterNotification& notifier) override
    {
        auto manager = std::make_unique<CStubManager>(notifier);
        manager->settings = m_settings;
        // The two paths are copied after the program settings, so they replace the empty strings
        // in m_settings.
        manager->settings.input = m_inputPath;
        manager->settings.output = m_outputPath;
        return manager;
    }

private:
    SStubSettings m_settings;
};

struct SRun
{
    int exitCode = 0;
    std::string out, err;
};

// Runs the stub with `args` (after the program path); `feed` writes to its command input
// and may close it (then returns true) while the program runs.
SRun RunStub(std::vector<std::string> args, const std::function<bool(int fd)>& feed = {})
{
    // The read end becomes the app's command input. The write end is given to feed, which runs on
    // its own thread while app.Run blocks.
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    platform::WakeableReader input(fds[0]);
    args.insert(args.begin(), "Stub2Velin");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    // argv points into args, which lives until Run returns.
    CStubApp app(static_cast<int>(argv.size()), argv.data());
    app.SetCommandInput(&input);

    SRun run;
    // Capture starts before the feeder thread, so nothing the app prints is lost.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bool closed = false;
    std::thread feeder([&] {
        if (feed)
            closed = feed(fds[1]);
    });
    run.exitCode = app.Run();
    // The feeder may still be waiting, for example on a line of the file, so it is joined only
    // after Run returns. The captures are read after that.
    feeder.join();
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    // The write end is closed here only when feed did not close it, so it is never closed twice.
    if (!closed)
        close(fds[1]);
    close(fds[0]);
    return run;
}

// The ASSERT leaves only this helper, not the calling test.
void Send(int fd, const std::string& text) { ASSERT_EQ(write(fd, text.data(), text.size()), (ssize_t)text.size()); }

std::string ReadText(const std::filesystem::path& path) { return testsupport::ReadFileBytes(path); }

// The same text WriteCommonUsage builds from CStubApp's usage and option lines. "/delay" has no
// line of its own.
const char* const kUsage =
    "Usage : Stub2Velin [/remote] [/autostart {off|on}] [/count n] input output\n"
    "\n"
    "  /remote : remote mode must be used when Stub2Velin is embeded into an\n"
    "            external application. Default is interactive mode.\n"
    "  /autostart : if autostart is on (default) the process start immediately, if\n"
    "               off, user must type the start command to start the process.\n"
    "  /version : display version informations about this application.\n"
    "  /count : records to write.\n"
    "  input : input file name.\n"
    "  output : output file name.\n";
}  // namespace

TEST(ConverterSkeleton, CommandLineErrorsPrintUsageAndExitMinusOne)
{
    // remote tells whether the usage goes to standard error.
    struct Case { std::vector<std::string> args; std::string err; bool remote; };
    const std::string syntax = "Error : command line syntax is not valid !\n";
    const Case cases[] = {
        {{}, syntax, false},
        {{"in"}, syntax, false},
        {{"in", "out", "extra"}, syntax, false},
        {{"in", "out", "/autostart"}, syntax, false},
        {{"/autostart", "yes", "in", "out"}, syntax, false},
        {{"/AUTOSTART", "off", "in", "out"}, syntax, false},  // option names are case-sensitive
        {{"/Remote", "in", "out"}, syntax, false},
        {{"in", "out", "/count"}, "Error : /count value is missing !\n", false},
        // remote mode: standard output stays for protocol lines, the usage goes to standard error
        {{"/remote", "in"}, syntax, true},
    };
    // Every case exits with -1. In interactive mode the error goes to standard error and the usage
    // to standard output.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        SRun run = RunStub(c.args);
        EXPECT_EQ(run.exitCode, -1);
        if (c.remote)
        {
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, c.err + kUsage);
        }
        else
        {
            EXPECT_EQ(run.err, c.err);
            EXPECT_EQ(run.out, kUsage);
        }
    }
}

TEST(ConverterSkeleton, VersionAlonePrintsTheBlockThenFailsOnTheArguments)
{
    // /version alone prints the version block and the usage on standard output, but the missing
    // input and output still fail the run with -1.
    SRun run = RunStub({"/version"});
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_EQ(run.out.rfind("\nFile description: ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("Copyright: "), std::string::npos);
    EXPECT_NE(run.out.find(kUsage), std::string::npos);
    EXPECT_EQ(run.err, "Error : command line syntax is not valid !\n");

    // With /remote the block goes to standard error, starting with a newline.
    SRun remote = RunStub({"/remote", "/version"});
    EXPECT_EQ(remote.out, "");
    EXPECT_EQ(remote.err.rfind("\nFile description: ", 0), 0u) << remote.err;
}

TEST(ConverterSkeleton, InteractiveJobRunsAtOnceAndEndsTheProgram)
{
    testsupport::TempDir dir;
    // The command input stays open: the end of the job ends the loop.
    SRun run = RunStub({"in", (dir / "out.txt").string()}, [](int) { return false; });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadText(dir / "out.txt"), "record 0\nrecord 1\nrecord 2\n");
    EXPECT_NE(run.out.find("warning : stub job started\n"), std::string::npos) << run.out;
    // Interactive progress has two decimals, trailing spaces and a carriage return. The 100.00
    // comes at the end of the job, although the stub itself reports only 37.5.
    EXPECT_NE(run.out.find("progress : 37.50   \r"), std::string::npos);
    EXPECT_NE(run.out.find("progress : 100.00   \r"), std::string::npos);
}

TEST(ConverterSkeleton, RemoteTranscript)
{
    testsupport::TempDir dir;
    SRun run = RunStub({"/remote", "in", (dir / "out.txt").string(), "/count", "2"}, [](int) { return false; });
    EXPECT_EQ(run.exitCode, 0);
    // Remote protocol lines: the count of 2 gives two progress 37.5 lines, and a progress 100 line
    // closes the job.
    EXPECT_EQ(run.out,
              "message warning \"stub job started\"\n"
              "progress 37.500000\n"
              "progress 37.500000\n"
              "progress 100.000000\n");
    EXPECT_EQ(run.err, "");
}

TEST(ConverterSkeleton, StopEndsTheJobEarlyAndKeepsWhatWasWritten)
{
    testsupport::TempDir dir;
    const auto out = dir / "out.txt";
    // Waits until four records are on disk so that the stop arrives during the run; the 1 ms delay
    // keeps records coming until then.
    SRun run = RunStub({"/remote", "in", out.string(), "/count", "-1", "/delay", "1"}, [&](int fd) {
        while (ReadText(out).find("record 3\n") == std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Send(fd, "stop\n");
        return false;
    });
    EXPECT_EQ(run.exitCode, 0);
    const std::string text = ReadText(out);
    // Only the start of the file is checked, because more records may be written before the stop
    // is seen; the last character shows no line was cut.
    EXPECT_EQ(text.rfind("record 0\nrecord 1\nrecord 2\nrecord 3\n", 0), 0u);
    EXPECT_EQ(text.back(), '\n');
    // A stopped job still ends with progress 100 and exit code 0.
    EXPECT_TRUE(run.out.ends_with("progress 100.000000\n")) << run.out;
}

TEST(ConverterSkeleton, QuitDuringTheJobJoinsTheWorkerAndReportsIncompleteOutput)
{
    // Both quit and exit interrupt a running job. The exit code is kExitIncomplete, and the last
    // lines are the incomplete-output warning and progress 100.
    for (const char* word : {"quit\n", "exit\n"})
    {
        testsupport::TempDir dir;
        const auto out = dir / "out.txt";
        SRun run = RunStub({"/remote", "in", out.string(), "/count", "-1", "/delay", "1"}, [&](int fd) {
            while (ReadText(out).find("record 1\n") == std::string::npos)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Send(fd, word);
            return false;
        });
        EXPECT_EQ(run.exitCode, kExitIncomplete) << word;
        EXPECT_TRUE(run.out.ends_with("message warning \"Process interrupted: the output is incomplete.\"\n"
                                      "progress 100.000000\n"))
            << run.out;
    }
}

TEST(ConverterSkeleton, EndOfCommandInputLetsTheJobFinish)
{
    testsupport::TempDir dir;
    const auto out = dir / "out.txt";
    // Closing the command input at once does not cancel the job: all 40 records are written and
    // the exit code is 0.
    SRun run = RunStub({"/remote", "in", out.string(), "/count", "40", "/delay", "2"}, [](int fd) {
        close(fd);
        return true;
    });
    EXPECT_EQ(run.exitCode, 0);
    std::string expected;
    for (int i = 0; i < 40; ++i)
        expected += "record " + std::to_string(i) + "\n";
    EXPECT_EQ(ReadText(out), expected);
}

TEST(ConverterSkeleton, AutostartOffWaitsForStart)
{
    testsupport::TempDir dir;
    const auto out = dir / "out.txt";
    SRun run = RunStub({"/autostart", "off", "/remote", "in", out.string()}, [](int fd) {
        // "start now" and "stop x" are refused with their usage on standard error, and "help"
        // lists the commands on standard error. Only the bare "start" launches the job, and in
        // remote mode the help stays off standard output.
        Send(fd, "start now\nstop x\nhelp\nstart\n");
        return false;
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadText(out), "record 0\nrecord 1\nrecord 2\n");
    EXPECT_EQ(run.err,
              "syntax error\nusage : start\n"
              "syntax error\nusage : stop\n"
              "quit :\tQuit this application\n"
              "help :\tdisplay list of commands\n"
              "start :\tStart the process\n"
              "stop :\tStop the process\n"
              "exit :\tQuit this application\n");
    EXPECT_EQ(run.out.find("quit :"), std::string::npos);
}

TEST(ConverterSkeleton, AutostartOffAndEndOfInputRunsNothing)
{
    testsupport::TempDir dir;
    // With autostart off, given in capitals, and the input closed before any start, no job runs
    // and no output file is made, yet the exit code is 0.
    SRun run = RunStub({"/autostart", "OFF", "in", (dir / "out.txt").string()}, [](int fd) {
        close(fd);
        return true;
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

TEST(ConverterSkeleton, FailedJobGivesAnErrorAndANonZeroExit)
{
    testsupport::TempDir dir;
    // The parent folder does not exist, so the stub cannot open its output. The run gives an error
    // message, progress 100 and kExitJobFailed.
    SRun run = RunStub({"in", (dir / "missing" / "out.txt").string()}, [](int) { return false; });
    EXPECT_EQ(run.exitCode, kExitJobFailed);
    EXPECT_NE(run.out.find("error : Cannot create the output file "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("progress : 100.00"), std::string::npos);
}

TEST(ImporterFramework, ProcessCompleteTextAndPercentage)
{
    EXPECT_EQ(ProcessCompleteText(12, 0), "Process complete. 12 records accepted, 0 records rejected.");
    // Counts are printed unsigned and in full, up to the largest 32-bit value.
    EXPECT_EQ(ProcessCompleteText(4294967295u, 3), "Process complete. 4294967295 records accepted, 3 records rejected.");
    // The percentage is the position over the total: 25 of 200 gives 12.5. A total of 0 gives 0,
    // and a position past the total is held at 100.
    EXPECT_FLOAT_EQ(InputPercentage(25, 200), 12.5f);
    EXPECT_FLOAT_EQ(InputPercentage(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(InputPercentage(250, 200), 100.0f);
}
