// The document's side of a processing run, with a recording document and frame, the fake
// engine and a clock the test moves.

#include "FakeChildSupport.h"

#include "gui/tools/EngineRun.h"
#include "gui/tools/KalfusReceiver.h"
#include "gui/tools/OutputLine.h"
#include "gui/tools/ToolMessages.h"
#include "model/run/RunResult.h"
#include "model/parameters/ParametersFile.h"
#include "model/parameters/SimulationParameters.h"
#include "platform/UserName.h"
#include "platform/FileLock.h"
#include "testsupport/process/DeadRun.h"
#include "testsupport/process/Faults.h"
#include "testsupport/gui/FakeClock.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/gui/ManualDispatcher.h"
#include "testsupport/mission/SampleMission.h"
#include "testsupport/process/StopAt.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using namespace Application_Velmar;
using Outils_Application::MessageAnswer;
using Outils_Application::MessageButtons;
using Outils_Application::MessageIcon;
using Lines = std::vector<std::string>;

// The names of the result-like files in `folder`, sorted, a run's own name shown as its form
// (".mission.velout.*").
using testsupport::ResultLikeFiles;

// The document: one project, what it was asked.
struct RecordingDocument : IEngineRunDocument {
    std::unique_ptr<Metier_Velmar::CVlmSimulationParameters> parameters;
    bool changed = false;
    bool saveResult = true;
    std::string saveAsResultPath; // the result file after a save under another name
    std::vector<std::string> calls;
    std::vector<int> hints;

    Metier_Velmar::CVlmSimulationParameters* GetRunParameters() override { return parameters.get(); }
    bool IsRunParametersChanged() const override { return changed; }
    bool SaveProjectForRun() override
    {
        calls.push_back("save");
        changed = !saveResult;
        return saveResult;
    }
    bool SaveProjectAsForRun() override
    {
        calls.push_back("save as");
        if (saveResult)
            parameters->m_outputDataFile->m_path = saveAsResultPath;
        changed = !saveResult;
        return saveResult;
    }
    void ReadResultFileAgain(Metier_Velmar::CVlmDataFile& resultFile) override
    {
        calls.push_back("read again " + std::filesystem::path(resultFile.m_path).filename().string());
    }
    void BroadcastRunHint(int hint) override { hints.push_back(hint); }
};

// The main frame: its receiver, output panel and progress control.
struct RecordingFrame : IEngineRunFrame, IKalfusReceiverTarget {
    testsupport::ManualDispatcher dispatcher;
    CKalfusReceiver receiver{&dispatcher, this};
    Lines lines;
    std::vector<int> progress;
    // Set by the run itself, not posted by its engine's lines.
    std::vector<int> runProgress;
    bool shown = false;

    void AppendOutput(const std::string& text) override { lines.push_back(text); }
    CKalfusReceiver* GetKalfusReceiver() override { return &receiver; }
    void SetRunProgress(int position) override
    {
        progress.push_back(position);
        runProgress.push_back(position);
    }
    void ShowRunProgress(bool show) override { shown = show; }
    void OnKalfusProgressPosted() override { progress.push_back(static_cast<int>(receiver.GetLatestProgress())); }
    void OnKalfusMessagePosted() override
    {
        int level = 0;
        int code = 0;
        std::string text;
        if (receiver.PopMessage(level, code, text))
            lines.push_back(FormatOutputLine(level, text));
    }
};

struct EngineRunTest : testing::Test {
    testsupport::TempDir dir;
    testsupport::FakeUiServices services;
    testsupport::FakeClock clock;
    RecordingDocument document;
    RecordingFrame frame;
    CEngineRun run{document, services, &clock};
    SEngineRunSettings settings;
    std::string temp = (dir / "tmp").string();
    std::string result;
    std::string stdinLog = (dir / "stdin").string();
    std::string argvFile = (dir / "argv").string();
    std::string savedTmpdir;

    EngineRunTest()
    {
        // A small project that validates: the sample mission's parameters.
        testsupport::mission::MissionOptions options;
        options.duration = 20;
        options.alignment = 10;
        options.rate = 20;
        options.twoPass = false;
        options.outageLength = 0;
        testsupport::mission::MissionResult mission;
        EXPECT_TRUE(testsupport::mission::WriteSampleMission(dir / "mission", options, mission)) << mission.error;
        std::string error;
        document.parameters = Metier_Velmar::ReadParametersFile(mission.parameters.string(), error);
        EXPECT_NE(document.parameters, nullptr) << error;
        result = document.parameters->m_outputDataFile->m_path;
        document.saveAsResultPath = (dir / "mission" / "renamed.velout").string();
        std::filesystem::create_directory(temp);
        if (const char* old = std::getenv("TMPDIR"))
            savedTmpdir = old;
        ::setenv("TMPDIR", temp.c_str(), 1);
        settings.programFolder = dir.path().string();
        settings.kalfus = faketest::FakeChild();
    }
    ~EngineRunTest() override
    {
        if (run.IsRunning())
            run.GetProcess().Terminate();
        if (savedTmpdir.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", savedTmpdir.c_str(), 1);
    }
    void Script(const Lines& lines) { faketest::UseScript(dir / "script", lines); }
    // The processing view's 500 ms timer, faster; then the engine's last lines, which may
    // still be on their way when the end is seen.
    bool PollToEnd()
    {
        const bool ended = faketest::WaitFor([&] {
            frame.dispatcher.Pump();
            return !run.IsRunning();
        });
        run.GetProcess().WaitReceivers();
        frame.dispatcher.Pump();
        return ended;
    }
    // The result-like files beside the result: the result itself, its lock file, the files a
    // run makes under names of its own (".mission.velout.*").
    Lines ResultFolder() const { return ResultLikeFiles(std::filesystem::path(result).parent_path()); }
    Lines TempFiles() const
    {
        Lines names;
        for (const auto& entry : std::filesystem::directory_iterator(temp))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(EngineRunTest, ARunStartsTheEngineWithItsParametersFileAndEndsWithHint25Once)
{
    testsupport::WriteFileBytes(result, "old result");
    Script({"argv " + argvFile, "stdin " + stdinLog, "await start", "progress 4",
            "out message 0 12 \"Algorithm version: 3\"", "out message 3 0 odd", "write " + result + " new result",
            "exit 0"});
    ASSERT_TRUE(run.Start(&frame, settings));
    // No question without changes; the old result is the engine's to keep or replace.
    EXPECT_TRUE(services.messages.empty());
    EXPECT_TRUE(document.calls.empty());
    EXPECT_EQ(testsupport::ReadFileBytes(result), "old result");
    EXPECT_EQ(document.hints, std::vector<int>{24});
    EXPECT_TRUE(frame.shown);
    ASSERT_TRUE(PollToEnd());
    EXPECT_EQ(document.hints, (std::vector<int>{24, 25}));
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(document.hints.size(), 2u);
    EXPECT_FALSE(frame.shown);
    EXPECT_EQ(frame.lines, (Lines{"INFO : Algorithm version: 3", "????? : odd"}));
    // The run completed: its result replaces the previous one for good.
    EXPECT_EQ(testsupport::ReadFileBytes(result), "new result");
    EXPECT_EQ(ResultFolder(), Lines{"mission.velout"});
    EXPECT_EQ(frame.progress.front(), 0);
    EXPECT_EQ(faketest::ReadLines(stdinLog), Lines{"start"});
    const Lines argv = faketest::ReadLines(argvFile);
    ASSERT_EQ(argv.size(), 3u);
    EXPECT_EQ(argv[1], "/remote");
    ASSERT_EQ(run.GetParametersFiles(), Lines{argv[2]});
    EXPECT_EQ(std::filesystem::path(argv[2]).parent_path(), temp);
    EXPECT_EQ(std::filesystem::path(argv[2]).filename().string().substr(0, 3), "SIM");
    std::string error;
    EXPECT_NE(Metier_Velmar::ReadParametersFile(argv[2], error), nullptr) << error;
    run.DeleteParametersFiles();
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(run.GetParametersFiles().empty());
}

TEST_F(EngineRunTest, ViolationsGoToTheOutputPanelAndNothingStarts)
{
    document.parameters->m_defaultOutputRate = 0.0;
    EXPECT_FALSE(run.Start(&frame, settings));
    ASSERT_GE(frame.lines.size(), 2u);
    EXPECT_EQ(frame.lines[0], "Some parameters are not correct, simulation cannot start:");
    EXPECT_EQ(frame.lines[1].substr(0, 6), "    - ");
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgParametersNotCorrect});
    EXPECT_EQ(services.messages[0].icon, MessageIcon::Information);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(document.hints.empty());
}

TEST_F(EngineRunTest, AChangedProjectIsSavedFirst)
{
    struct Case {
        bool resultExists;
        MessageAnswer answer;
        bool saveResult;
        Lines calls;
        bool started;
        std::string result; // what the result file holds at the end; empty: none
    };
    const Case cases[] = {
        {false, MessageAnswer::Cancel, true, {}, false, ""},
        {false, MessageAnswer::Ok, false, {"save"}, false, ""},
        {false, MessageAnswer::Ok, true, {"save"}, true, "new"},
        {true, MessageAnswer::Cancel, true, {}, false, "old"},
        {true, MessageAnswer::Yes, false, {"save"}, false, "old"},
        {true, MessageAnswer::Yes, true, {"save"}, true, "new"},
        // No: a new project name, whose result file does not exist yet; the old one stays.
        {true, MessageAnswer::No, true, {"save as"}, true, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.resultExists << " " << static_cast<int>(c.answer));
        document.parameters->m_outputDataFile->m_path = result;
        std::filesystem::remove(result);
        if (c.resultExists)
            testsupport::WriteFileBytes(result, "old");
        document.changed = true;
        document.saveResult = c.saveResult;
        document.calls.clear();
        services.messages.clear();
        services.messageAnswers = {c.answer};
        const std::string written = c.answer == MessageAnswer::No ? document.saveAsResultPath : result;
        Script({"write " + written + " new", "exit 0"});
        EXPECT_EQ(run.Start(&frame, settings), c.started);
        ASSERT_EQ(services.messages.size(), 1u);
        EXPECT_EQ(services.messages[0].textId, c.resultExists ? kMsgOverwriteResult : kMsgSaveBeforeSimulation);
        EXPECT_EQ(services.messages[0].buttons,
                  c.resultExists ? MessageButtons::YesNoCancel : MessageButtons::OkCancel);
        EXPECT_EQ(services.messages[0].icon, MessageIcon::Question);
        EXPECT_EQ(document.calls, c.calls);
        if (c.started) {
            ASSERT_TRUE(PollToEnd());
        }
        EXPECT_EQ(std::filesystem::exists(result) ? testsupport::ReadFileBytes(result) : "", c.result);
        std::filesystem::remove(document.saveAsResultPath);
    }
}

// An engine that cannot start is named with why, in the Output pane and in the message; the
// old result and the temporary folder stay as they were.
TEST_F(EngineRunTest, AWrongEngineSettingKeepsTheOldResult)
{
    testsupport::WriteFileBytes(result, "old result");
    testsupport::WriteFileBytes(dir / "Kalfus", "#!/bin/sh\n"); // not executable
    const std::pair<std::string, std::string> cases[] = {
        {"Kalfus.exe", "No such file or directory"},
        {"Kalfus", "Permission denied"},
        {"mission", "not a regular file (a folder)"},
        {dir.path().string(), "not a regular file (a folder)"},
    };
    for (const auto& [kalfus, why] : cases) {
        SCOPED_TRACE(kalfus);
        settings.kalfus = kalfus;
        const std::string program = (dir / kalfus).lexically_normal().string();
        services.messages.clear();
        frame.lines.clear();
        EXPECT_FALSE(run.Start(&frame, settings));
        const std::string reason = "cannot start " + program + ": " + why;
        EXPECT_EQ(frame.lines, Lines{"ERROR : " + reason});
        ASSERT_EQ(services.MessageIds(), std::vector<int>{kMsgCannotStartEngine});
        EXPECT_EQ(services.messages[0].text,
                  "An error has occured (cannot start process). Simulation can't be launch\n\n" + reason);
        EXPECT_EQ(testsupport::ReadFileBytes(result), "old result");
        EXPECT_TRUE(TempFiles().empty());
        EXPECT_TRUE(document.hints.empty());
        EXPECT_FALSE(frame.shown);
        EXPECT_FALSE(run.IsRunning());
    }
}

TEST_F(EngineRunTest, TheFixedParametersFileReplacesWhatIsPlantedThere)
{
    settings.useTempFileName = false;
    const std::string victim = (dir / "victim").string();
    testsupport::WriteFileBytes(victim, "keep me");
    std::filesystem::create_symlink(victim, std::filesystem::path(temp) / "KALFUS.dat");
    for (int i = 0; i < 2; ++i) {
        Script({"argv " + argvFile, "exit 0"});
        ASSERT_TRUE(run.Start(&frame, settings));
        ASSERT_TRUE(PollToEnd());
        EXPECT_EQ(TempFiles(), Lines{"KALFUS.dat"});
        EXPECT_FALSE(std::filesystem::is_symlink(std::filesystem::path(temp) / "KALFUS.dat"));
        EXPECT_EQ(faketest::ReadLines(argvFile).back(), (std::filesystem::path(temp) / "KALFUS.dat").string());
    }
    EXPECT_EQ(testsupport::ReadFileBytes(victim), "keep me");
    EXPECT_EQ(run.GetParametersFiles().size(), 1u);
    std::string error;
    EXPECT_NE(Metier_Velmar::ReadParametersFile((std::filesystem::path(temp) / "KALFUS.dat").string(), error),
              nullptr);

    // A folder in the way: the file cannot be written (346), nothing starts.
    std::filesystem::remove(std::filesystem::path(temp) / "KALFUS.dat");
    std::filesystem::create_directory(std::filesystem::path(temp) / "KALFUS.dat");
    testsupport::WriteFileBytes(std::filesystem::path(temp) / "KALFUS.dat" / "x", "x");
    EXPECT_FALSE(run.Start(&frame, settings));
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgParameterFileWrite});
    // The message names the file and the system's reason after its own text.
    const std::string fixed = (std::filesystem::path(temp) / "KALFUS.dat").string();
    EXPECT_EQ(services.messages.back().text.rfind("An error occurs (can't write parameter file). Simulation cannot be "
                                                  "launch\n\ncannot write " + fixed + ": ", 0),
              0u)
        << services.messages.back().text;
    EXPECT_EQ(TempFiles(), Lines{"KALFUS.dat"});
}

TEST_F(EngineRunTest, NoTemporaryFolderGives345)
{
    ::setenv("TMPDIR", (dir / "missing").c_str(), 1);
    EXPECT_FALSE(run.Start(&frame, settings));
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgParameterFilePath});
}

TEST_F(EngineRunTest, StopRequestsAndTheTerminateQuestion)
{
    // A two-pass engine that freezes in its merge, its files beside the result (the engine's own
    // doing, as far as the window can tell), and that does not even end on SIGTERM.
    ASSERT_TRUE(testsupport::WriteFileBytes(result, "old result"));
    std::string error;
    testsupport::SDeadRunSteps steps;
    steps.intermediateFiles = true; // the engine's own forward and backward files
    ASSERT_TRUE(testsupport::LeaveADeadRun(result, "part", error, steps)) << error;
    const Lines beside{".mission.velout.*", ".mission_BW.velout.*", ".mission_FW.velout.*", "mission.velout",
                       "mission.velout.lock"};
    ASSERT_EQ(ResultFolder(), beside);
    Script({"ignore 15", "stdin " + stdinLog, "hang"});
    ASSERT_TRUE(run.Start(&frame, settings));
    ASSERT_TRUE(faketest::WaitFor([&] { return !faketest::ReadLines(stdinLog).empty(); }));
    EXPECT_EQ(ResultFolder(), beside);
    // Process again while it runs: nothing more.
    EXPECT_FALSE(run.Start(&frame, settings));
    EXPECT_EQ(document.hints, std::vector<int>{24});
    EXPECT_TRUE(run.Stop());
    clock.Advance(std::chrono::seconds(4));
    EXPECT_TRUE(run.Stop());
    EXPECT_TRUE(services.messages.empty());
    clock.Advance(std::chrono::seconds(2));
    services.messageAnswers = {MessageAnswer::Cancel, MessageAnswer::Ok};
    EXPECT_TRUE(run.Stop());
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgSimulationFrozen});
    EXPECT_EQ(services.messages[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(services.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(run.IsRunning());
    // Terminated: asked to quit, the engine is left its grace on the run's clock, and the
    // window is not held meanwhile.
    EXPECT_TRUE(run.Stop());
    const pid_t engine = testsupport::ChildProcessNamed(std::filesystem::path(faketest::FakeChild()).filename());
    EXPECT_TRUE(run.GetProcess().IsRunning());
    EXPECT_TRUE(run.IsRunning());
    EXPECT_EQ(document.hints, std::vector<int>{24});
    EXPECT_TRUE(frame.shown);
    // Another Stop meanwhile asks nothing more.
    EXPECT_TRUE(run.Stop());
    EXPECT_EQ(services.MessageIds(), (std::vector<int>{kMsgSimulationFrozen, kMsgSimulationFrozen}));
    clock.Advance(CEngineRun::kTerminateGrace - std::chrono::milliseconds(1));
    EXPECT_TRUE(run.IsRunning());
    // Its grace over, the next poll kills it.
    clock.Advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(testsupport::ProcessState(engine), 0); // killed and collected, not let go
    EXPECT_EQ(document.hints, (std::vector<int>{24, 25}));
    EXPECT_FALSE(frame.shown);
    EXPECT_FALSE(run.Stop());
    EXPECT_EQ(run.GetStopRequestCount(), 4u);
    ASSERT_TRUE(faketest::WaitFor([&] { return faketest::ReadLines(stdinLog).size() == 5; }));
    EXPECT_EQ(faketest::ReadLines(stdinLog), (Lines{"start", "stop", "stop", "stop", "stop"}));
    // A terminated engine has not failed, but its run was cut short: killed at last, it could
    // not remove what it made, so the run does; the result is as it was.
    frame.dispatcher.Pump();
    EXPECT_EQ(frame.lines, (Lines{"WARNING : Simulation terminated",
                                  "WARNING : The result file is unchanged, as the last run that completed left it: " +
                                      result}));
    EXPECT_EQ(ResultFolder(), Lines{"mission.velout"});
    EXPECT_EQ(testsupport::ReadFileBytes(result), "old result");
    EXPECT_EQ(document.calls, Lines{"read again mission.velout"});
}

// The program ends: the engine is asked to quit at once, with no question, once; one that does not
// end is killed after its grace, as a terminated one.
TEST_F(EngineRunTest, TerminateAsksTheEngineToQuitWithoutAQuestion)
{
    for (const bool endsOnSigterm : {true, false}) {
        SCOPED_TRACE(endsOnSigterm ? "it quits" : "it does not end on SIGTERM");
        frame.lines.clear();
        Script(endsOnSigterm ? Lines{"stdin " + stdinLog, "hang"} : Lines{"ignore 15", "stdin " + stdinLog, "hang"});
        ASSERT_TRUE(run.Start(&frame, settings));
        const pid_t engine = testsupport::ChildProcessNamed(std::filesystem::path(faketest::FakeChild()).filename());
        EXPECT_TRUE(run.Terminate());
        EXPECT_TRUE(run.Terminate());
        if (endsOnSigterm) {
            ASSERT_TRUE(PollToEnd());
        } else {
            EXPECT_TRUE(run.IsRunning());
            clock.Advance(CEngineRun::kTerminateGrace);
            EXPECT_FALSE(run.IsRunning());
        }
        EXPECT_EQ(testsupport::ProcessState(engine), 0);
        EXPECT_TRUE(services.messages.empty()) << testing::PrintToString(services.MessageIds());
        EXPECT_EQ(run.GetStopRequestCount(), 0u);
        frame.dispatcher.Pump();
        ASSERT_FALSE(frame.lines.empty());
        EXPECT_EQ(frame.lines.front(), "WARNING : Simulation terminated");
        EXPECT_FALSE(run.Terminate());
    }
}

TEST_F(EngineRunTest, AnEngineThatStopsOnRequestEndsTheRunWithoutError)
{
    Script({"stdin " + stdinLog, "await stop", "out message 1 3 \"stopped by the operator\"", "exit 4"});
    ASSERT_TRUE(run.Start(&frame, settings));
    EXPECT_TRUE(run.Stop());
    ASSERT_TRUE(PollToEnd());
    EXPECT_EQ(frame.lines, Lines{"WARNING : stopped by the operator"});
    EXPECT_EQ(document.hints, (std::vector<int>{24, 25}));
}

TEST_F(EngineRunTest, AnEngineKilledByASignalIsReportedAfterItsLastLines)
{
    Script({"out message 0 1 \"Reading input\"", "errtext Kalfus: internal error", "signal 6"});
    ASSERT_TRUE(run.Start(&frame, settings));
    ASSERT_TRUE(faketest::WaitFor([&] { return !run.GetProcess().IsRunning(); }));
    // The poll comes before the posts of the last lines.
    EXPECT_FALSE(run.IsRunning());
    frame.dispatcher.Pump();
    const std::string program = std::filesystem::path(faketest::FakeChild()).filename().string();
    // It died before it made anything: the result is as it was, and read again.
    EXPECT_EQ(frame.lines, (Lines{"INFO : Reading input", "ERROR : " + program + " failed (signal 6)",
                                  "Kalfus: internal error",
                                  "WARNING : The result file is unchanged, as the last run that completed left it: " +
                                      result}));
    EXPECT_EQ(document.calls, Lines{"read again mission.velout"});
    EXPECT_EQ(document.hints, (std::vector<int>{24, 25}));
    EXPECT_FALSE(frame.shown);
}

// The engine removes what it made before it exits, whatever its code: the run removes nothing
// after an engine that exited. After one that died (killed), the run removes what that engine's
// lock file names and the lock file, unless another run holds the result, and the document reads
// the result again. The result itself is never touched.
TEST_F(EngineRunTest, TheRunRemovesFilesOnlyAfterAnEngineThatDied)
{
    const std::string program = std::filesystem::path(faketest::FakeChild()).filename().string();
    const std::string unchanged =
        "WARNING : The result file is unchanged, as the last run that completed left it: " + result;
    const std::string killed = "ERROR : " + program + " failed (signal 9)";
    struct Case {
        const char* name;
        Lines script;
        bool stop; // the operator stops the run
        bool held; // another run holds the result once this engine is gone
        Lines lines;
        Lines files;
        Lines calls;
    };
    const Lines left{".mission.velout.*", ".mission_BW.velout.*", ".mission_FW.velout.*", "mission.velout",
                     "mission.velout.lock"};
    const Case cases[] = {
        {"completed", {"exit 0"}, false, false, {}, left, {}},
        {"failed", {"exit 1"}, false, false, {"ERROR : " + program + " failed (exit status 1)"}, left, {}},
        {"stopped", {"stdin " + stdinLog, "await stop", "exit 2"}, true, false, {}, left, {}},
        {"asked to quit from outside", {"exit 2"}, false, false,
         {"WARNING : " + program + " was asked to quit from outside this program: the run was abandoned"}, left, {}},
        {"killed", {"signal 9"}, false, false, {killed, unchanged}, {"mission.velout"}, {"read again mission.velout"}},
        // As an engine killed once its new result had taken the path.
        {"killed after its result took the path", {"write " + result + " new result", "signal 9"}, false, false,
         {killed, "WARNING : The result file has changed since the run began: " + result}, {"mission.velout"},
         {"read again mission.velout"}},
        {"killed, the result held by another run", {"signal 9"}, false, true, {killed}, left, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What a run of ours made beside the result (the engine's own doing, as far as the window
        // can tell): its lock file, its new result and its forward and backward files.
        ASSERT_TRUE(testsupport::WriteFileBytes(result, "old"));
        std::string error;
        testsupport::SDeadRunSteps steps;
        steps.intermediateFiles = true;
        ASSERT_TRUE(testsupport::LeaveADeadRun(result, "part", error, steps)) << error;
        ASSERT_EQ(ResultFolder(), left);
        Lines script = c.script;
        if (c.held)
            script.insert(script.begin(), {"stdin " + stdinLog, "await go"});
        Script(script);
        frame.lines.clear();
        document.calls.clear();
        ASSERT_TRUE(run.Start(&frame, settings));
        platform::CFileLock other;
        if (c.held) {
            ASSERT_EQ(other.Lock(AT_FDCWD, result + ".lock", platform::CFileLock::EAccess::read),
                      platform::CFileLock::Result::Locked);
            run.GetProcess().SendCommand("go");
        }
        if (c.stop)
            run.Stop();
        ASSERT_TRUE(PollToEnd());
        EXPECT_EQ(frame.lines, c.lines);
        EXPECT_EQ(testsupport::ReadFileBytes(result), c.script.front().rfind("write", 0) == 0 ? "new result" : "old");
        EXPECT_EQ(ResultFolder(), c.files);
        EXPECT_EQ(document.calls, c.calls);
        for (const auto& entry : std::filesystem::directory_iterator(dir / "mission"))
            if (entry.path().filename().string().find(".velout") != std::string::npos)
                std::filesystem::remove(entry.path());
    }
}

// What the engine would refuse is found before anything is written or moved.
TEST_F(EngineRunTest, FilesTheEngineWouldRefuseStopTheRunBeforeItStarts)
{
    const std::string input = document.parameters->m_inputDataFile->m_path;
    const std::string moved = input + ".moved";
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        const char* name;
        std::function<void()> spoil, mend;
        std::string line;
    };
    const Case cases[] = {
        {"missing input", [&] { std::filesystem::rename(input, moved); },
         [&] { std::filesystem::rename(moved, input); },
         "ERROR : The data file " + input + " cannot be read: No such file or directory"},
        {"input a pipe", [&] { document.parameters->m_inputDataFile->m_path = fifo; },
         [&] { document.parameters->m_inputDataFile->m_path = input; },
         "ERROR : The data file " + fifo + " cannot be read: not a regular file (a FIFO)"},
        {"input a folder", [&] { document.parameters->m_inputDataFile->m_path = (dir / "folder").string(); },
         [&] { document.parameters->m_inputDataFile->m_path = input; },
         "ERROR : The data file " + (dir / "folder").string() + " cannot be read: not a regular file (a folder)"},
        {"result a folder", [&] { document.parameters->m_outputDataFile->m_path = (dir / "folder").string(); },
         [&] { document.parameters->m_outputDataFile->m_path = result; },
         "ERROR : The result file " + (dir / "folder").string() + " is a folder"},
        {"result the input", [&] { document.parameters->m_outputDataFile->m_path = input; },
         [&] { document.parameters->m_outputDataFile->m_path = result; },
         "ERROR : The result file " + input + " is the data file " + input},
    };
    ASSERT_TRUE(testsupport::WriteFileBytes(result, "old result"));
    const std::string inputBytes = testsupport::ReadFileBytes(input);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        services.messages.clear();
        frame.lines.clear();
        Script({"exit 0"});
        EXPECT_FALSE(run.Start(&frame, settings));
        c.mend();
        EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgRunFileRefused});
        EXPECT_EQ(frame.lines, Lines{c.line});
        EXPECT_TRUE(TempFiles().empty());
        EXPECT_EQ(testsupport::ReadFileBytes(result), "old result");
        EXPECT_EQ(testsupport::ReadFileBytes(input), inputBytes);
        EXPECT_TRUE(document.calls.empty());
        EXPECT_TRUE(document.hints.empty());
    }

    // A result that another run writes stays where it is.
    Metier_Velmar::CRunResult held;
    std::string reason;
    std::vector<std::string> warnings;
    ASSERT_EQ(held.Begin(result, Metier_Velmar::EIntermediateFiles::none, reason, warnings),
              Metier_Velmar::CRunResult::EBegin::ready)
        << reason;
    services.messages.clear();
    frame.lines.clear();
    EXPECT_FALSE(run.Start(&frame, settings));
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgRunFileRefused});
    EXPECT_EQ(frame.lines, Lines{"ERROR : The output file is being written by another run: " + result + " (user " +
                                 platform::UserName(::geteuid()) + ")"});
    EXPECT_EQ(ResultFolder(), (Lines{"mission.velout", "mission.velout.lock"}));
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(document.hints.empty());
}

// Rates the rows accepted but the engine refuses are the rows' violations now.
TEST_F(EngineRunTest, OutputRatesTheEngineRefusesAreViolations)
{
    ASSERT_TRUE(testsupport::WriteFileBytes(result, "old result"));
    for (const double rate : {std::nan(""), 1e-300, -HUGE_VAL}) {
        SCOPED_TRACE(rate);
        document.parameters->m_defaultOutputRate = rate;
        services.messages.clear();
        EXPECT_FALSE(run.Start(&frame, settings));
        EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgParametersNotCorrect});
        EXPECT_EQ(testsupport::ReadFileBytes(result), "old result");
        EXPECT_TRUE(TempFiles().empty());
    }
}

// A parameters file made for the run whose contents cannot be written leaves no empty file
// behind.
TEST_F(EngineRunTest, AParametersFileThatCannotBeWrittenLeavesNothing)
{
    ASSERT_TRUE(testsupport::WriteFileBytes(result, "old result"));
    // No room for a byte (a file size limit, with its signal ignored so that the write fails
    // with EFBIG): the file is created empty, but its contents cannot be written.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limited{0, saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool started = run.Start(&frame, settings);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(started);
    ASSERT_EQ(services.MessageIds(), std::vector<int>{kMsgParameterFileWrite});
    EXPECT_NE(services.messages[0].text.find(std::strerror(EFBIG)), std::string::npos) << services.messages[0].text;
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(run.GetParametersFiles().empty());
    EXPECT_TRUE(document.hints.empty());
    EXPECT_EQ(testsupport::ReadFileBytes(result), "old result");
}

TEST_F(EngineRunTest, WithoutAProjectOrAFrame)
{
    Script({"exit 0"});
    ASSERT_TRUE(run.Start(nullptr, settings));
    ASSERT_TRUE(faketest::WaitFor([&] { return !run.IsRunning(); }));
    EXPECT_EQ(document.hints, (std::vector<int>{24, 25}));
    document.parameters.reset();
    EXPECT_FALSE(run.Start(&frame, settings));
    EXPECT_FALSE(run.Stop());
}

} // namespace

namespace {

// The engine itself on a sample mission, as the processing view runs it.
TEST(EngineRunRealKalfus, ProgressMessagesAndTheResultFile)
{
    testsupport::TempDir dir;
    testsupport::mission::MissionOptions options;
    options.duration = 330;
    options.rate = 20;
    options.twoPass = false;
    options.outageLength = 0;
    testsupport::mission::MissionResult mission;
    ASSERT_TRUE(testsupport::mission::WriteSampleMission(dir.path(), options, mission)) << mission.error;
    RecordingDocument document;
    std::string error;
    document.parameters = Metier_Velmar::ReadParametersFile(mission.parameters.string(), error);
    ASSERT_NE(document.parameters, nullptr) << error;
    testsupport::FakeUiServices services;
    RecordingFrame frame;
    CEngineRun run(document, services);
    SEngineRunSettings settings;
    settings.programFolder = INERTIAL_BIN_DIR;
    ASSERT_TRUE(run.Start(&frame, settings)) << testing::PrintToString(services.MessageIds());
    ASSERT_TRUE(faketest::WaitFor(
        [&] {
            frame.dispatcher.Pump();
            return !run.IsRunning();
        },
        std::chrono::minutes(2)));
    run.GetProcess().WaitReceivers();
    frame.dispatcher.Pump();
    EXPECT_EQ(document.hints, (std::vector<int>{24, 25}));
    // The engine's last lines may be posted after its end: the run leaves its bar at 0.
    ASSERT_FALSE(frame.runProgress.empty());
    EXPECT_EQ(frame.runProgress.back(), 0);
    EXPECT_FALSE(frame.shown);
    EXPECT_NE(std::find(frame.progress.begin(), frame.progress.end(), 100), frame.progress.end());
    std::string text;
    for (const std::string& line : frame.lines)
        text += line + "\n";
    EXPECT_NE(text.find("INFO : Simulation completed in "), std::string::npos) << text;
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(mission.output));
    run.DeleteParametersFiles();
}

// Runs of the real engine over one mission, each with its own document and frame, as two
// windows on one project are.
struct RealRuns : testing::Test {
    struct SWindow {
        RecordingDocument document;
        testsupport::FakeUiServices services;
        RecordingFrame frame;
        std::unique_ptr<CEngineRun> run;
        std::string Text() const
        {
            std::string text;
            for (const std::string& line : frame.lines)
                text += line + "\n";
            return text;
        }
    };

    testsupport::TempDir dir;
    testsupport::mission::MissionResult mission;
    SEngineRunSettings settings;
    testsupport::CStopAt stopAt{dir.path().string()};

    void SetUp() override
    {
        stopAt.Export();
        testsupport::mission::MissionOptions options;
        options.duration = 330;
        options.rate = 20;
        options.outageLength = 0;
        ASSERT_TRUE(testsupport::mission::WriteSampleMission(dir / "mission", options, mission)) << mission.error;
        settings.programFolder = INERTIAL_BIN_DIR;
    }
    std::unique_ptr<SWindow> Window()
    {
        auto window = std::make_unique<SWindow>();
        std::string error;
        window->document.parameters = Metier_Velmar::ReadParametersFile(mission.parameters.string(), error);
        EXPECT_NE(window->document.parameters, nullptr) << error;
        window->run = std::make_unique<CEngineRun>(window->document, window->services);
        return window;
    }
    // Polls the run to its end as the processing view does.
    static bool PollToEnd(SWindow& window)
    {
        const bool ended = faketest::WaitFor(
            [&] {
                window.frame.dispatcher.Pump();
                return !window.run->IsRunning();
            },
            std::chrono::minutes(2));
        window.run->GetProcess().WaitReceivers();
        window.frame.dispatcher.Pump();
        return ended;
    }
    std::vector<std::string> ResultFiles() const { return ResultLikeFiles(mission.output.parent_path()); }
};

// Window B presses Process after window A's engine has ended but before A has seen it: A's
// outcome is its engine's, and A moves nothing of what B's engine now holds.
TEST_F(RealRuns, ARunEndsAsItsOwnEngineEndedWhateverAnotherRunDoesMeanwhile)
{
    auto a = Window();
    auto b = Window();
    ASSERT_TRUE(a->run->Start(&a->frame, settings)) << testing::PrintToString(a->services.MessageIds());
    const pid_t engineA = testsupport::ChildProcessNamed("Kalfus");
    ASSERT_TRUE(faketest::WaitFor([&] { return testsupport::ProcessState(engineA) == 'Z'; }, std::chrono::minutes(2)));
    const std::string resultA = testsupport::ReadFileBytes(mission.output);
    ASSERT_GT(resultA.size(), 1000u);

    // B's engine stops as it makes its new result: it holds the result, A's result in place.
    ASSERT_TRUE(stopAt.Arm("/.mission.velout.*"));
    ASSERT_TRUE(b->run->Start(&b->frame, settings)) << testing::PrintToString(b->services.MessageIds());
    const pid_t engineB = testsupport::ChildProcessNamed("Kalfus");
    ASSERT_TRUE(testsupport::WaitUntilStopped(engineB));
    const std::vector<std::string> held = ResultFiles();
    ASSERT_NE(std::find(held.begin(), held.end(), "mission.velout.lock"), held.end());

    ASSERT_TRUE(PollToEnd(*a));
    EXPECT_NE(a->Text().find("INFO : Simulation completed in "), std::string::npos) << a->Text();
    EXPECT_EQ(a->Text().find("ERROR"), std::string::npos) << a->Text();
    EXPECT_EQ(a->document.hints, (std::vector<int>{24, 25}));
    EXPECT_EQ(testsupport::ReadFileBytes(mission.output), resultA);
    EXPECT_EQ(ResultFiles(), held);

    ::kill(engineB, SIGCONT);
    ASSERT_TRUE(PollToEnd(*b));
    EXPECT_NE(b->Text().find("INFO : Simulation completed in "), std::string::npos) << b->Text();
    EXPECT_EQ(ResultFiles(), std::vector<std::string>{"mission.velout"});
    EXPECT_GT(std::filesystem::file_size(mission.output), 1000u);
    a->run->DeleteParametersFiles();
    b->run->DeleteParametersFiles();
}

// A window that goes away during a run leaves its engine to end the job: nothing is left beside
// the result afterwards.
TEST_F(RealRuns, AnEngineWhoseWindowWentAwayEndsItsJobAndLeavesNothingBeside)
{
    auto first = Window();
    ASSERT_TRUE(first->run->Start(&first->frame, settings));
    ASSERT_TRUE(PollToEnd(*first));
    first->run->DeleteParametersFiles();

    auto window = Window();
    ASSERT_TRUE(stopAt.Arm("/.mission.velout.*"));
    ASSERT_TRUE(window->run->Start(&window->frame, settings));
    const pid_t engine = testsupport::ChildProcessNamed("Kalfus");
    ASSERT_TRUE(testsupport::WaitUntilStopped(engine));
    const std::vector<std::string> parametersFiles = window->run->GetParametersFiles();
    window.reset(); // its pipes close with it
    ::kill(engine, SIGCONT);
    ASSERT_TRUE(faketest::WaitFor([&] { return testsupport::ProcessState(engine) == 0; }, std::chrono::minutes(2)));
    EXPECT_EQ(ResultFiles(), std::vector<std::string>{"mission.velout"});
    EXPECT_GT(std::filesystem::file_size(mission.output), 1000u);
    for (const std::string& path : parametersFiles)
        std::filesystem::remove(path);
}

// A result that is a link stays a link: the run writes beside the file it leads to, and what a
// killed engine made there goes.
TEST_F(RealRuns, AResultThatIsALinkStaysALink)
{
    const std::filesystem::path results = dir / "results";
    std::filesystem::create_directory(results);
    const std::filesystem::path target = results / "kept.velout";
    ASSERT_TRUE(testsupport::WriteFileBytes(target, "previous result"));
    std::filesystem::create_symlink(std::filesystem::path("..") / "results" / "kept.velout", mission.output);
    const auto expectLinkAndTarget = [&](const std::string& what) {
        EXPECT_TRUE(std::filesystem::is_symlink(mission.output)) << what;
        EXPECT_EQ(ResultFiles(), std::vector<std::string>{"mission.velout"}) << what;
        EXPECT_EQ(ResultLikeFiles(results), std::vector<std::string>{"kept.velout"}) << what;
    };

    auto killed = Window();
    ASSERT_TRUE(stopAt.Arm("/.kept.velout.*"));
    ASSERT_TRUE(killed->run->Start(&killed->frame, settings));
    const pid_t engine = testsupport::ChildProcessNamed("Kalfus");
    ASSERT_TRUE(testsupport::WaitUntilStopped(engine));
    ASSERT_TRUE(std::filesystem::exists(target.string() + ".lock"));
    ::kill(engine, SIGKILL);
    ASSERT_TRUE(PollToEnd(*killed));
    EXPECT_NE(killed->Text().find("WARNING : The result file is unchanged, as the last run that completed left it: " +
                                  mission.output.string()),
              std::string::npos)
        << killed->Text();
    EXPECT_EQ(testsupport::ReadFileBytes(target), "previous result");
    expectLinkAndTarget("killed");
    killed->run->DeleteParametersFiles();

    auto completed = Window();
    ASSERT_TRUE(completed->run->Start(&completed->frame, settings));
    ASSERT_TRUE(PollToEnd(*completed));
    EXPECT_NE(completed->Text().find("INFO : Simulation completed in "), std::string::npos) << completed->Text();
    EXPECT_GT(std::filesystem::file_size(target), 1000u);
    expectLinkAndTarget("completed");
    completed->run->DeleteParametersFiles();
}

// Without locks on the result's file system, the engine's warning that runs on the result are
// not excluded reaches the output pane, and the run completes.
TEST_F(RealRuns, WithoutLocksTheOutputPaneSaysRunsAreNotExcluded)
{
    testsupport::CFaults noLocks("flock=ENOLCK;lock=ENOLCK");
    noLocks.Export();
    auto window = Window();
    ASSERT_TRUE(window->run->Start(&window->frame, settings)) << testing::PrintToString(window->services.MessageIds());
    ASSERT_TRUE(PollToEnd(*window));
    EXPECT_NE(window->Text().find("WARNING : Runs on this result are not excluded, its lock file cannot be locked: " +
                                  mission.output.string() + ".lock: No locks available"),
              std::string::npos)
        << window->Text();
    EXPECT_NE(window->Text().find("INFO : Simulation completed in "), std::string::npos) << window->Text();
    EXPECT_EQ(ResultFiles(), std::vector<std::string>{"mission.velout"});
    window->run->DeleteParametersFiles();
}

} // namespace
