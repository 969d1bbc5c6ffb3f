// What the operator saved or confirmed reaches the disk and stays in force: the result file
// follows the project's name, a new project that could not be saved is not dropped at exit,
// and the configuration is written as soon as it is confirmed.
#include "gui/app/frame/tests/AppFixture.h"

#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/testsupport/ProjectFixture.h"
#include "gui/grid/model/HGItmStatic.h"
#include "gui/app/rows/ItmDataFiles.h"
#include "gui/app/rows/view/ViewProcessing.h"
#include "gui/app/shell/ProjectDocument.h"
#include "gui/viewing/DataModel.h"
#include "gui/app/views/graphs/VlmView1D.h"
#include "gui/app/views/metadata/ViewMetadata.h"
#include "testsupport/gui/qt/QtTestMain.h"
#include "testsupport/velout/VeloutFixture.h"

#include <filesystem>

using namespace Application_Velmar;
using namespace Outils_Application;
using apptest::PumpUntil;

namespace {

using SavingTest = apptest::AppTest;

// The result file's layer, once the file is there and its analyzer reported it.
bool ResultLayerShown(CVlmApp& app)
{
    CVlmProject* project = app.GetDocument()->GetProject();
    if (project == nullptr)
        return false;
    CVlmDataFile* result = project->GetParameters()->m_outputDataFile.get();
    const auto* layer = project->GetDataModel()->FindLayer(result, 0);
    return layer != nullptr && layer->m_present && app.GetMainFrame()->GetMetadataView()->ItemOfLayer(layer) != nullptr;
}

std::string ShownResultPath(CVlmApp& app)
{
    return app.GetMainFrame()->GetProcessingView()->GetTree().GetDataFiles()->GetOutputRow()->GetValueText();
}

} // namespace

// Save As (with or without a result shown), and a new project saved by the wizard under
// another name than its result's: the processing pane, the watchers and the data model follow
// the new result file.
TEST_F(SavingTest, TheResultFileFollowsTheProjectsNewName)
{
    testsupport::mission::MissionResult mission;
    const std::string sample = WriteMissionProject(mission); // no result file beside it
    ASSERT_FALSE(HasFailure());
    WriteConfiguration(1);
    SVlmAppEnvironment environment = Environment();
    environment.watchersFactory = nullptr; // the real analyzers and monitor
    const std::filesystem::path missionFolder = folder / "mission";

    struct Case {
        const char* name;
        std::function<void(CVlmApp&)> save; // leaves the project saved as `project`
        std::string project;
        std::string result;
    } cases[] = {
        {"Save As",
         [&](CVlmApp& app) {
             services.fileAnswers.push_back(sample);
             EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_FILE_OPEN));
             services.fileAnswers.push_back((missionFolder / "other.vlprj").string());
             EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_FILE_SAVE_AS));
         },
         (missionFolder / "other.vlprj").string(), (missionFolder / "other.velout").string()},
        {"Save As, the old result shown",
         [&](CVlmApp& app) {
             std::vector<velouttest::SResult> records(20);
             for (std::size_t i = 0; i < records.size(); ++i)
                 records[i].ticks = static_cast<std::int64_t>(i) * 10'000'000;
             ASSERT_TRUE(velouttest::WriteVeloutFile(mission.output.string(), records));
             services.fileAnswers.push_back(sample);
             EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_FILE_OPEN));
             ASSERT_TRUE(PumpUntil([&] { return ResultLayerShown(app); }));
             CVlmProject& project = *app.GetDocument()->GetProject();
             auto* measure = testsupport::FindMeasureDef(project, project.GetParameters()->m_outputDataFile.get(), 0);
             ASSERT_TRUE(app.GetMainFrame()->GetView1D()->Drop({100, 5}, measure));
             CVlmView1D& graphs = *app.GetMainFrame()->GetView1D();
             const CVlmDataFile* result = project.GetParameters()->m_outputDataFile.get();
             ASSERT_TRUE(PumpUntil([&] { return graphs.FindDataset(result, 0) != nullptr; }));
             services.fileAnswers.push_back((missionFolder / "third.vlprj").string());
             EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_FILE_SAVE_AS));
             // The old result is no longer the project's: neither its layer nor what the graph
             // read of it is shown.
             EXPECT_FALSE(ResultLayerShown(app));
             EXPECT_EQ(graphs.FindDataset(result, 0), nullptr);
             std::filesystem::remove(mission.output);
         },
         (missionFolder / "third.vlprj").string(), (missionFolder / "third.velout").string()},
        {"new project",
         [&](CVlmApp& app) {
             // The wizard's project names its result after its recording.
             wizardProject = std::make_unique<Metier_Velmar::CVlmProject>(mission.input.string(),
                                                                          (missionFolder / "recording.velout").string());
             wizardPath = (missionFolder / "dive.vlprj").string();
             EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_FILE_NEW));
         },
         (missionFolder / "dive.vlprj").string(), (missionFolder / "dive.velout").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVlmApp app(environment);
        ASSERT_TRUE(app.InitInstance({}));
        app.GetMainFrame()->resize(1280, 860);
        c.save(app);
        ASSERT_EQ(app.GetDocument()->GetPathName(), c.project);
        EXPECT_FALSE(app.GetDocument()->IsModified());
        EXPECT_EQ(ShownResultPath(app), c.result);
        // The engine's result appears under the new name: its layer comes.
        ASSERT_TRUE(velouttest::WriteVeloutFile(c.result, {velouttest::SResult{}}));
        EXPECT_TRUE(PumpUntil([&] { return ResultLayerShown(app); }, std::chrono::seconds(15)));
        EXPECT_TRUE(services.messages.empty()) << testing::PrintToString(services.MessageIds());
        app.OnAppExit();
        app.ExitInstance(0);
        std::filesystem::remove(c.result);
    }
}

// The wizard's project cannot be written where it was asked: it stays open and modified, so
// that Exit asks to save it.
TEST_F(SavingTest, ANewProjectThatCouldNotBeSavedIsNotDroppedAtExit)
{
    WriteConfiguration(1);
    ASSERT_TRUE(testsupport::WriteFileBytes(folder / "plain", "a file, not a folder"));
    CVlmApp app(Environment());
    ASSERT_TRUE(app.InitInstance({}));
    wizardProject = NewProject(9);
    wizardPath = (folder / "plain" / "dive.vlprj").string();
    EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_FILE_NEW));
    ASSERT_NE(app.GetDocument()->GetProject(), nullptr);
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgSaveProjectFailed});
    EXPECT_TRUE(app.GetDocument()->IsModified());

    // Exit asks; Cancel keeps the program and the project.
    services.messageAnswers = {MessageAnswer::Cancel};
    EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_APP_EXIT));
    EXPECT_EQ(services.MessageIds(), (std::vector<int>{kMsgSaveProjectFailed, kMsgAskToSave}));
    EXPECT_TRUE(app.GetMainFrame()->isVisible());
    ASSERT_NE(app.GetDocument()->GetProject(), nullptr);

    // Yes saves it under a name the operator chooses.
    const std::string chosen = (folder / "dive.vlprj").string();
    services.messageAnswers = {MessageAnswer::Yes};
    services.fileAnswers.push_back(chosen);
    EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_APP_EXIT));
    EXPECT_FALSE(app.GetMainFrame()->isVisible());
    EXPECT_TRUE(std::filesystem::exists(chosen));
    app.ExitInstance(0);
}

// The configuration is written when the settings dialog ends with OK and when the recent-file
// list changes, not only at exit; a write that fails is said once until one succeeds, and at
// exit.
TEST_F(SavingTest, TheConfigurationIsWrittenWhenConfirmed)
{
    const std::string project = WriteProject("good.vlprj");
    WriteConfiguration(1);
    const auto written = [this](const std::string& text) {
        return testsupport::ReadFileBytes(ConfigurationPath()).find(text) != std::string::npos;
    };
    bool confirm = false;
    services.dialogHandler = [&](int id, DialogArguments& arguments) {
        auto* settings = dynamic_cast<SSettingsDialogArguments*>(&arguments);
        if (id != IDD_SETTINGS || settings == nullptr)
            return false;
        Application::SetBool(*settings->configuration->m_viewValue->m_echoToGraph, false);
        return confirm;
    };
    {
        CVlmApp app(Environment());
        ASSERT_TRUE(app.InitInstance({}));
        ASSERT_TRUE(written("<echoToGraph>true</echoToGraph>"));
        // Cancel: nothing written.
        EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_SETTINGS));
        EXPECT_TRUE(written("<echoToGraph>true</echoToGraph>"));
        // OK: written at once.
        confirm = true;
        EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_SETTINGS));
        EXPECT_TRUE(written("<echoToGraph>false</echoToGraph>"));

        // A project opened: the recent-file list changes, and what the program holds goes too.
        Application::SetBool(*app.GetConfiguration()->m_viewValue->m_echoToGraph, true);
        services.fileAnswers.push_back(project);
        EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_FILE_OPEN));
        ASSERT_EQ(app.GetRecentFiles().Get(0), project);
        EXPECT_TRUE(written("<echoToGraph>true</echoToGraph>"));
        EXPECT_TRUE(services.messages.empty()) << testing::PrintToString(services.MessageIds());
        app.OnAppExit();
        app.ExitInstance(0);
    }

    // A configuration that cannot be written.
    std::filesystem::remove(folder / "recent.ini");
    SVlmAppEnvironment environment = Environment();
    ASSERT_TRUE(testsupport::WriteFileBytes(folder / "plain", "a file, not a folder"));
    environment.configurationPath = (folder / "plain" / "MarvoINS.conf.xml").string();
    CVlmApp app(environment);
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_SETTINGS));
    services.fileAnswers.push_back(project);
    EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_FILE_OPEN));
    ASSERT_EQ(services.MessageIds(), std::vector<int>{361});
    EXPECT_EQ(services.messages[0].arguments, std::vector<std::string>{environment.configurationPath});
    app.OnAppExit();
    app.ExitInstance(0);
    EXPECT_EQ(services.MessageIds(), (std::vector<int>{361, 361}));
}
