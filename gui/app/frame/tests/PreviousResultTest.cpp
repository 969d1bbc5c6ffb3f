// Process over a project that has a result, with the real engine, the real watchers and every
// view attached: a run that cannot start, is stopped at once or is killed leaves the previous
// result in place, and the views find it again; so does the next opening of a project whose
// engine was killed while the program was not there to see it.
#include "gui/app/frame/tests/AppFixture.h"

#include "gui/app/rows/view/ViewProcessing.h"
#include "gui/app/shell/ProjectDocument.h"
#include "gui/tools/ToolMessages.h"
#include "gui/tools/tests/FakeChildSupport.h"
#include "gui/viewing/DataModel.h"
#include "testsupport/gui/qt/QtTestMain.h"
#include "testsupport/process/DeadRun.h"
#include "testsupport/process/StopAt.h"

#include <QPushButton>

#include <csignal>
#include <filesystem>


using namespace Application_Velmar;
using namespace Outils_Application;

namespace {

using apptest::PumpUntil;

// A run of the engine over the whole mission.
constexpr std::chrono::minutes kRunTimeout(2);

class PreviousResult : public apptest::AppTest {
public:
    void SetUp() override
    {
        AppTest::SetUp();
        // Before any thread of the program reads the environment.
        stopAt.Export();
        testsupport::mission::MissionOptions options;
        options.duration = 1200; // long enough to be caught in its forward pass
        options.rate = 20;
        options.twoPass = true;
        options.outageLength = 0;
        const std::string projectPath = WriteMissionProject(mission, options);
        ASSERT_FALSE(HasFailure());
        WriteConfiguration(1);
        ASSERT_NO_FATAL_FAILURE(Open(projectPath));

        // The previous result, from a run that completed.
        ASSERT_TRUE(document->StartSimulation()) << testing::PrintToString(services.MessageIds());
        ASSERT_TRUE(PumpUntil([&] { return !document->IsSimulationRunning() && ResultPresent(); }, kRunTimeout))
            << Output();
        ASSERT_NE(Output().find("Simulation completed"), std::string::npos) << Output();
        previous = testsupport::ReadFileBytes(mission.output);
        ASSERT_GT(previous.size(), 1000u);
    }
    // The program on the project, the engine beside it, real watchers.
    void Open(const std::string& projectPath)
    {
        SVlmAppEnvironment environment = Environment();
        environment.executablePath = std::string(INERTIAL_BIN_DIR) + "/MarvoINS";
        environment.watchersFactory = nullptr;
        app = std::make_unique<CVlmApp>(environment);
        ASSERT_TRUE(app->InitInstance({projectPath}));
        document = app->GetDocument();
        ASSERT_NE(document->GetProject(), nullptr);
        result = document->GetProject()->GetParameters()->m_outputDataFile.get();
    }
    void TearDown() override
    {
        if (app) {
            app->OnAppExit();
            app->ExitInstance(0);
        }
    }

    std::string Output() const { return OutputText(*app); }
    bool ResultPresent() const
    {
        for (const auto& layer : document->GetProject()->GetDataModel()->m_layers)
            if (layer->m_dataFile == result && layer->m_present)
                return true;
        return false;
    }
    // The result-like files beside the result.
    std::vector<std::string> ResultFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mission.output.parent_path()))
            if (entry.path().filename().string().find(".velout") != std::string::npos)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The run has ended with the previous result back in place, seen by the views.
    void ExpectPreviousResultKept()
    {
        ASSERT_TRUE(PumpUntil([&] { return !document->IsSimulationRunning(); }, kRunTimeout)) << Output();
        EXPECT_EQ(testsupport::ReadFileBytes(mission.output), previous);
        EXPECT_EQ(ResultFiles(), std::vector<std::string>{"mission.velout"});
        EXPECT_TRUE(PumpUntil([&] { return ResultPresent(); }));
    }

    testsupport::CStopAt stopAt{folder.path().string()};
    testsupport::mission::MissionResult mission;
    std::unique_ptr<CVlmApp> app;
    CVlmProjectDocument* document = nullptr;
    CVlmDataFile* result = nullptr;
    std::string previous;
};

TEST_F(PreviousResult, ProcessOnAMissingInputStartsNothing)
{
    std::filesystem::rename(mission.input, mission.input.string() + ".away");
    services.messages.clear();
    EXPECT_FALSE(document->StartSimulation());
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgRunFileRefused});
    EXPECT_NE(Output().find("ERROR : The data file " + mission.input.string() +
                            " cannot be read: No such file or directory"),
              std::string::npos)
        << Output();
    ExpectPreviousResultKept();
}

// The second click comes while the engine is caught as its forward pass opens its intermediate
// file; its job is held there until the engine has read the stop.
TEST_F(PreviousResult, ADoubleClickOnProcessStopsTheRunAndKeepsThePreviousResult)
{
    QPushButton* button = app->GetMainFrame()->GetProcessingView()->GetButton();
    ASSERT_TRUE(stopAt.Arm("/mission_FW.velout"));
    button->click();
    ASSERT_TRUE(document->IsSimulationRunning()) << testing::PrintToString(services.MessageIds());
    CProcessKalfus& engine = document->GetEngineRun().GetProcess();
    const pid_t pid = testsupport::ChildProcessNamed("Kalfus");
    ASSERT_TRUE(testsupport::WaitUntilStopped(pid)) << Output();
    ASSERT_TRUE(stopAt.Reached());
    button->click();
    ASSERT_TRUE(document->IsSimulationRunning());
    // A word the engine does not know, after the stop: its complaint tells that the stop was read.
    engine.SendCommand("stopread");
    ASSERT_TRUE(stopAt.Hold());
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    ASSERT_TRUE(faketest::WaitFor([&] { return engine.GetStderrTail().find("'stopread'") != std::string::npos; }))
        << engine.GetStderrTail();
    stopAt.Release();
    ExpectPreviousResultKept();
    const std::string text = Output();
    EXPECT_NE(text.find("Simulation aborted"), std::string::npos) << text;
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
}

// Killed as it begins its new result, its previous result aside: the program puts it back.
TEST_F(PreviousResult, AKilledEngineLeavesThePreviousResultAndNoIntermediateFile)
{
    ASSERT_TRUE(stopAt.Arm("mission.velout"));
    ASSERT_TRUE(document->StartSimulation());
    const pid_t engine = testsupport::ChildProcessNamed("Kalfus");
    ASSERT_GT(engine, 0);
    ASSERT_TRUE(testsupport::WaitUntilStopped(engine)) << Output();
    ASSERT_EQ(testsupport::ReadFileBytes(mission.output.string() + ".previous"), previous);
    ASSERT_EQ(::kill(engine, SIGKILL), 0);
    ExpectPreviousResultKept();
    EXPECT_NE(Output().find("ERROR : Kalfus failed (signal 9)"), std::string::npos) << Output();
    EXPECT_NE(Output().find("WARNING : The previous result was put back: " + mission.output.string()), std::string::npos)
        << Output();
}

// The program went away during a run whose engine was then killed: the next opening of the
// project puts the previous result back and says so, and the next run completes over it.
TEST_F(PreviousResult, AResultLeftAsideIsPutBackWhenTheProjectOpensAgain)
{
    const std::string projectPath = document->GetPathName();
    app->OnAppExit();
    app->ExitInstance(0);
    app.reset();
    // The dead run's files: the previous result aside, the beginning of the new one.
    std::string error;
    ASSERT_TRUE(testsupport::LeaveADeadRun(mission.output.string(), previous.substr(0, previous.size() / 3), error))
        << error;

    ASSERT_NO_FATAL_FAILURE(Open(projectPath));
    EXPECT_NE(Output().find("WARNING : The previous result was put back: " + mission.output.string()),
              std::string::npos)
        << Output();
    ExpectPreviousResultKept();

    ASSERT_TRUE(document->StartSimulation());
    ASSERT_TRUE(PumpUntil([&] { return !document->IsSimulationRunning(); }, kRunTimeout)) << Output();
    EXPECT_NE(Output().find("Simulation completed"), std::string::npos) << Output();
    EXPECT_EQ(ResultFiles(), std::vector<std::string>{"mission.velout"});
}

// A file of the user's under the previous result's name (a backup, say) is no run's: opening
// the project leaves it and the result alone, and Process is refused before anything starts.
TEST_F(PreviousResult, ABackupNamedLikeThePreviousResultIsLeftAlone)
{
    const std::string projectPath = document->GetPathName();
    app->OnAppExit();
    app->ExitInstance(0);
    app.reset();
    const std::string backupPath = mission.output.string() + ".previous";
    const std::string backup = previous.substr(0, previous.size() / 2);
    ASSERT_TRUE(testsupport::WriteFileBytes(backupPath, backup));

    ASSERT_NO_FATAL_FAILURE(Open(projectPath));
    EXPECT_EQ(Output().find("previous result"), std::string::npos) << Output();
    services.messages.clear();
    EXPECT_FALSE(document->StartSimulation());
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgRunFileRefused});
    EXPECT_NE(Output().find("ERROR : The previous result cannot be kept aside, " + backupPath + " is in the way"),
              std::string::npos)
        << Output();
    EXPECT_EQ(testsupport::ReadFileBytes(mission.output), previous);
    EXPECT_EQ(testsupport::ReadFileBytes(backupPath), backup);
    EXPECT_EQ(ResultFiles(), (std::vector<std::string>{"mission.velout", "mission.velout.previous"}));
}

} // namespace
