// The document's side of a processing run, with a recording document and frame, the fake
// engine and a clock the test moves.

#include "FakeChildSupport.h"

#include "gui/tools/EngineRun.h"
#include "gui/tools/KalfusReceiver.h"
#include "gui/tools/OutputLine.h"
#include "gui/tools/ToolMessages.h"
#include "model/parameters/ParametersFile.h"
#include "model/parameters/SimulationParameters.h"
#include "testsupport/gui/FakeClock.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/gui/ManualDispatcher.h"
#include "testsupport/mission/SampleMission.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Application_Velmar;
using Outils_Application::MessageAnswer;
using Outils_Application::MessageButtons;
using Outils_Application::MessageIcon;
using Lines = std::vector<std::string>;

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
    void OnResultFileDeleted(Metier_Velmar::CVlmDataFile& resultFile) override
    {
        calls.push_back("deleted " + std::filesystem::path(resultFile.m_path).filename().string() +
                        (std::filesystem::exists(resultFile.m_path) ? " (still there)" : ""));
    }
    void BroadcastRunHint(int hint) override { hints.push_back(hint); }
};

// The main frame: its receiver, output panel and progress control.
struct RecordingFrame : IEngineRunFrame, IKalfusReceiverTarget {
    testsupport::ManualDispatcher dispatcher;
    CKalfusReceiver receiver{&dispatcher, this};
    Lines lines;
    std::vector<int> progress;
    bool shown = false;

    void AppendOutput(const std::string& text) override { lines.push_back(text); }
    CKalfusReceiver* GetKalfusReceiver() override { return &receiver; }
    void SetRunProgress(int position) override { progress.push_back(position); }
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
            "out message 0 12 \"Algorithm version: 3\"", "out message 3 0 odd", "exit 0"});
    ASSERT_TRUE(run.Start(&frame, settings));
    // No question without changes; the old result went before the engine started.
    EXPECT_TRUE(services.messages.empty());
    EXPECT_EQ(document.calls, Lines{"deleted mission.velout"});
    EXPECT_EQ(document.hints, std::vector<int>{24});
    EXPECT_TRUE(frame.shown);
    ASSERT_TRUE(PollToEnd());
    EXPECT_EQ(document.hints, (std::vector<int>{24, 25}));
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(document.hints.size(), 2u);
    EXPECT_FALSE(frame.shown);
    EXPECT_EQ(frame.lines, (Lines{"INFO : Algorithm version: 3", "????? : odd"}));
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
        bool resultKept;
    };
    const Case cases[] = {
        {false, MessageAnswer::Cancel, true, {}, false, false},
        {false, MessageAnswer::Ok, false, {"save"}, false, false},
        {false, MessageAnswer::Ok, true, {"save"}, true, false},
        {true, MessageAnswer::Cancel, true, {}, false, true},
        {true, MessageAnswer::Yes, false, {"save"}, false, true},
        {true, MessageAnswer::Yes, true, {"save", "deleted mission.velout"}, true, false},
        // No: a new project name, whose result file does not exist yet; the old one stays.
        {true, MessageAnswer::No, true, {"save as"}, true, true},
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
        Script({"exit 0"});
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
        EXPECT_EQ(std::filesystem::exists(result), c.resultKept);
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
    Script({"stdin " + stdinLog, "hang"});
    ASSERT_TRUE(run.Start(&frame, settings));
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
    EXPECT_TRUE(run.Stop());
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(document.hints, (std::vector<int>{24, 25}));
    EXPECT_FALSE(frame.shown);
    EXPECT_FALSE(run.Stop());
    EXPECT_EQ(run.GetStopRequestCount(), 4u);
    ASSERT_TRUE(faketest::WaitFor([&] { return faketest::ReadLines(stdinLog).size() == 5; }));
    EXPECT_EQ(faketest::ReadLines(stdinLog), (Lines{"start", "stop", "stop", "stop", "stop"}));
    // A terminated engine has not failed.
    frame.dispatcher.Pump();
    EXPECT_TRUE(frame.lines.empty()) << frame.lines.front();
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
    EXPECT_EQ(frame.lines, (Lines{"INFO : Reading input", "ERROR : " + program + " failed (signal 6)",
                                  "Kalfus: internal error"}));
    EXPECT_EQ(document.hints, (std::vector<int>{24, 25}));
    EXPECT_FALSE(frame.shown);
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
    ASSERT_FALSE(frame.progress.empty());
    EXPECT_EQ(frame.progress.back(), 0);
    EXPECT_NE(std::find(frame.progress.begin(), frame.progress.end(), 100), frame.progress.end());
    std::string text;
    for (const std::string& line : frame.lines)
        text += line + "\n";
    EXPECT_NE(text.find("INFO : Simulation completed in "), std::string::npos) << text;
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(mission.output));
    run.DeleteParametersFiles();
}

} // namespace
