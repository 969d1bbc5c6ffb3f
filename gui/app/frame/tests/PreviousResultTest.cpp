// Process over a project that has a result, with the real engine, the real watchers and every
// view attached: a run that cannot start, is stopped at once or is killed leaves the previous
// result in place, nothing beside it, and the views find it again; so does the next opening of a
// project whose engine was killed while the program was not there to see it. Another user's
// dead run is named and left to that user.
#include "gui/app/frame/tests/AppFixture.h"

#include "gui/app/rows/view/ViewProcessing.h"
#include "gui/app/shell/ProjectDocument.h"
#include "gui/tools/ToolMessages.h"
#include "gui/tools/tests/FakeChildSupport.h"
#include "gui/viewing/DataModel.h"
#include "model/run/RunRecord.h"
#include "testsupport/gui/qt/QtTestMain.h"
#include "testsupport/process/DeadRun.h"
#include "testsupport/process/StopAt.h"

#include <QPushButton>

#include <csignal>
#include <filesystem>

#include <unistd.h>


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
        // The engine's last line may come after its end is seen.
        ASSERT_TRUE(PumpUntil([&] { return !document->IsSimulationRunning() && ResultPresent() && Completed(); },
                              kRunTimeout))
            << Output();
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
    bool Completed() const { return Output().find("Simulation completed") != std::string::npos; }
    bool ResultPresent() const
    {
        for (const auto& layer : document->GetProject()->GetDataModel()->m_layers)
            if (layer->m_dataFile == result && layer->m_present)
                return true;
        return false;
    }
    // The result-like files beside the result, a run's own name shown as its form
    // (".mission.velout.*").
    std::vector<std::string> ResultFiles() const
    {
        return testsupport::ResultLikeFiles(mission.output.parent_path());
    }
    // The run has ended with the previous result in place, nothing beside it, seen by the views.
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
    ASSERT_TRUE(stopAt.Arm("/.mission_FW.velout.*"));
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
    // The engine's last lines may come after its end is seen.
    EXPECT_TRUE(PumpUntil([&] { return Output().find("Simulation aborted") != std::string::npos; })) << Output();
    EXPECT_EQ(Output().find("ERROR"), std::string::npos) << Output();
}

// Killed as it makes its new result, its forward and backward files beside the result: the
// program removes what it made, says the result is unchanged, and the views read it again.
TEST_F(PreviousResult, AKilledEngineLeavesThePreviousResultAndNothingBeside)
{
    ASSERT_TRUE(stopAt.Arm("/.mission.velout.*"));
    ASSERT_TRUE(document->StartSimulation());
    const pid_t engine = testsupport::ChildProcessNamed("Kalfus");
    ASSERT_GT(engine, 0);
    ASSERT_TRUE(testsupport::WaitUntilStopped(engine)) << Output();
    const std::vector<std::string> beside = ResultFiles();
    ASSERT_NE(std::find(beside.begin(), beside.end(), "mission.velout.lock"), beside.end());
    ASSERT_NE(std::find(beside.begin(), beside.end(), ".mission_FW.velout.*"), beside.end());
    ASSERT_EQ(testsupport::ReadFileBytes(mission.output), previous);
    ASSERT_EQ(::kill(engine, SIGKILL), 0);
    ExpectPreviousResultKept();
    EXPECT_NE(Output().find("ERROR : Kalfus failed (signal 9)"), std::string::npos) << Output();
    EXPECT_NE(Output().find("WARNING : The result file is unchanged, as the last run that completed left it: " +
                            mission.output.string()),
              std::string::npos)
        << Output();
}

// The program went away during a run whose engine was then killed: the next opening of the
// project removes what that run made and says the result is unchanged, and the next run completes
// over it.
TEST_F(PreviousResult, ADeadRunIsSettledWhenTheProjectOpensAgain)
{
    const std::string projectPath = document->GetPathName();
    app->OnAppExit();
    app->ExitInstance(0);
    app.reset();
    // The dead run's files: its lock file, the beginning of its new result.
    std::string error;
    ASSERT_TRUE(testsupport::LeaveADeadRun(mission.output.string(), previous.substr(0, previous.size() / 3), error))
        << error;
    ASSERT_EQ(ResultFiles(), (std::vector<std::string>{".mission.velout.*", "mission.velout", "mission.velout.lock"}));

    ASSERT_NO_FATAL_FAILURE(Open(projectPath));
    EXPECT_NE(Output().find("WARNING : The result file is unchanged, as the last run that completed left it: " +
                            mission.output.string()),
              std::string::npos)
        << Output();
    ExpectPreviousResultKept();

    ASSERT_TRUE(document->StartSimulation());
    ASSERT_TRUE(PumpUntil([&] { return !document->IsSimulationRunning() && Completed(); }, kRunTimeout)) << Output();
    EXPECT_EQ(ResultFiles(), std::vector<std::string>{"mission.velout"});
}

// Another user's run died over the result (a shared folder): the opening names its lock file and
// owner and leaves everything to that user, and Process is refused before anything starts.
TEST_F(PreviousResult, AnotherUsersDeadRunIsNamedAndLeft)
{
    constexpr uid_t kOther = 4242;
    const std::string projectPath = document->GetPathName();
    app->OnAppExit();
    app->ExitInstance(0);
    app.reset();
    std::string error;
    ASSERT_TRUE(testsupport::LeaveADeadRun(mission.output.string(), previous.substr(0, previous.size() / 3), error))
        << error;
    // Made by that user: its lock file and its new result are that user's.
    const std::string lock = mission.output.string() + ".lock";
    std::string own;
    for (const auto& entry : std::filesystem::directory_iterator(mission.output.parent_path()))
        if (entry.path().filename().string().rfind(".mission.velout.", 0) == 0)
            own = entry.path().string();
    ASSERT_FALSE(own.empty());
    Metier_Velmar::SRunRecord record;
    ASSERT_EQ(Metier_Velmar::ParseRunRecord(testsupport::ReadFileBytes(lock), record), Metier_Velmar::ERecordText::ours);
    record.user = kOther;
    record.userName = "surveyor";
    ASSERT_TRUE(testsupport::WriteFileBytes(lock, Metier_Velmar::FormatRunRecord(record)));
    ASSERT_EQ(::chown(lock.c_str(), kOther, kOther), 0);
    ASSERT_EQ(::chown(own.c_str(), kOther, kOther), 0);
    const std::string ownBytes = testsupport::ReadFileBytes(own);
    const std::string named = "WARNING : The result's lock file is another user's, left by a run that did not end: " +
                              lock + " (user surveyor)";

    ASSERT_NO_FATAL_FAILURE(Open(projectPath));
    EXPECT_NE(Output().find(named), std::string::npos) << Output();
    EXPECT_EQ(Output().find("The result file is unchanged"), std::string::npos) << Output();
    services.messages.clear();
    EXPECT_FALSE(document->StartSimulation());
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgRunFileRefused});
    EXPECT_NE(Output().find("ERROR : The result's lock file is another user's, left by a run that did not end: " +
                            lock + " (user surveyor)"),
              std::string::npos)
        << Output();
    EXPECT_EQ(testsupport::ReadFileBytes(mission.output), previous);
    EXPECT_EQ(testsupport::ReadFileBytes(own), ownBytes);
    EXPECT_EQ(ResultFiles(), (std::vector<std::string>{".mission.velout.*", "mission.velout", "mission.velout.lock"}));
    EXPECT_TRUE(PumpUntil([&] { return ResultPresent(); }));
}

} // namespace
