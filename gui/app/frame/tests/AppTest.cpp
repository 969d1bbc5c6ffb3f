/*
 * Drives the whole windowed application from start to exit. Each test builds CVlmApp from the
 * fixture's environment, calls InitInstance with a command line, acts through frame commands,
 * views or signals, then calls OnAppExit and ExitInstance, which write the configuration and
 * recent list. The checks cover start-up by start mode and command line, menus and panes that
 * follow the open project, command routing by focus, refusals while an engine child runs, quit
 * signals, configuration problems, the numeric locale, the program's dialogs and real engine runs.
 * Tests that null the services get real Qt dialogs, closed by timers or OnModal.
 */
#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/dialogs/NewProjectWizard.h"
#include "gui/app/dialogs/SettingsDlg.h"
#include "gui/app/dialogs/model/tests/WizardFixtures.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/app/frame/AboutDlg.h"
#include "gui/app/frame/tests/AppFixture.h"
#include "gui/app/frame/tests/OnModal.h"
#include "gui/app/frame/Appearance.h"
#include "gui/app/frame/ProjectMainFrame.h"
#include "gui/app/frame/VlmApp.h"
#include "gui/app/model/ProjectFile.h"
#include "model/parameters/ParametersFile.h"
#include "gui/app/shell/tests/DocumentFixture.h"
#include "gui/app/document/UpdateHint.h"
#include "gui/app/shell/CommandIds.h"
#include "gui/app/shell/DialogArguments.h"
#include "gui/app/shell/ProjectDocument.h"
#include "gui/app/shell/ShellTexts.h"
#include "gui/app/frame/OutputWnd.h"
#include "gui/app/core/config/VlmCnfSections.h"
#include "gui/core/GraphDrawingStyles.h"
#include "gui/grid/HierarchicalGridControl.h"
#include "gui/grid/QtGridPainter.h"
#include "gui/grid/model/HGItmSection.h"
#include "gui/grid/model/HGItmStatic.h"
#include "gui/app/rows/ItmDataFiles.h"
#include "gui/app/rows/ItmLatitudeLongitudeEdit.h"
#include "gui/app/rows/ItmSimulationParameters.h"
#include "gui/app/rows/view/ViewProcessing.h"
#include "gui/viewing/DataModel.h"
#include "gui/app/views/graphs/VlmView1D.h"
#include "gui/app/views/metadata/ViewMetadata.h"
#include "gui/app/views/values/ViewValue.h"
#include "gui/tools/ToolMessages.h"
#include "gui/tools/tests/FakeChildSupport.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/FakeDataFileTypeDetection.h"
#include "testsupport/gui/FakeDataFileWatchers.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/gui/qt/QtTestMain.h"
#include "testsupport/mission/SampleMission.h"
#include "testsupport/velin/VelinFixture.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <sys/resource.h>

using namespace Application_Velmar;
using namespace Outils_Application;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// snprintf follows the C library's LC_NUMERIC, so the separator shows which numeric locale is in
// force: 1.5 gives "1,5" under de_DE.UTF-8 and "1.5" under the C locale.
std::string Printed(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

using apptest::AppTest;
using apptest::OnModal;
using apptest::PumpUntil;

} // namespace

// No configuration file exists, so the default start mode applies. The fixture's handler counts
// the wizard but refuses it because wizardProject is empty, so no project opens. The file is
// written only at exit, and its bytes must equal a default-constructed configuration saved by
// Application::Save, which shows that every default is written out.
TEST_F(AppTest, NoConfigurationStartsTheWizardAndWritesEveryDefaultAtExit)
{
    CVlmApp app(Environment());
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_EQ(wizardRuns, 1); // start mode "newWizard" by default
    EXPECT_TRUE(app.GetMainFrame()->isVisible());
    EXPECT_EQ(app.GetDocument()->GetProject(), nullptr);
    EXPECT_EQ(app.GetMainFrame()->GetMenuId(), 128);
    EXPECT_EQ(app.GetMainFrame()->windowTitle(), QStringLiteral("Untitled - MARVO INS"));
    // Start-up alone must not create the configuration file.
    EXPECT_FALSE(std::filesystem::exists(ConfigurationPath()));

    EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_APP_EXIT));
    EXPECT_FALSE(app.GetMainFrame()->isVisible());
    EXPECT_EQ(app.ExitInstance(0), 0);
    const std::string defaults = (folder / "defaults.conf.xml").string();
    ASSERT_TRUE(Application::Save(Application_Velmar_Configuration::CVlmCnfConfigFile(), defaults));
    EXPECT_EQ(ReadFileBytes(ConfigurationPath()), ReadFileBytes(defaults));
    EXPECT_TRUE(services.messages.empty());
}

// The corrupt file holds text that is not a project. Each case sets the start mode, the recent
// list and the command line, then compares wizard runs, whether a project opened, the message ids
// and the menu id. For example, openLast with a corrupt recent file reports kMsgOpenProjectFailed
// and then runs the wizard once, while openLast with a recent file that is gone opens nothing,
// runs no wizard and shows no message.
TEST_F(AppTest, StartUpCases)
{
    const std::string good = WriteProject("good.vlprj");
    const std::string corrupt = (folder / "corrupt.vlprj").string();
    ASSERT_TRUE(WriteFileBytes(corrupt, "CVlmProject? no"));
    struct Case {
        const char* name;
        int startMode;
        std::string recent;
        std::string commandLine;
        int wizards;
        bool project;
        std::vector<int> messages;
    } cases[] = {
        {"openLast, no recent file", 0, "", "", 0, false, {}},
        {"openLast, recent file gone", 0, (folder / "gone.vlprj").string(), "", 0, false, {}},
        {"openLast, corrupt recent file", 0, corrupt, "", 1, false, {kMsgOpenProjectFailed}},
        {"openLast, good recent file", 0, good, "", 0, true, {}},
        {"newEmpty", 1, good, "", 0, false, {}},
        {"newWizard, cancelled", 2, good, "", 1, false, {}},
        {"newWizard, command-line file", 2, "", good, 0, true, {}},
        {"newEmpty, command-line file", 1, "", good, 0, true, {}},
        {"newWizard, corrupt command-line file", 2, "", corrupt, 1, false, {kMsgOpenProjectFailed}},
    };
    // Each case first resets recent.ini, the configuration, the wizard count and the messages, so
    // it never sees the state left by the case before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder / "recent.ini");
        if (!c.recent.empty())
            SetRecentFile(c.recent);
        WriteConfiguration(c.startMode);
        wizardRuns = 0;
        services.messages.clear();
        CVlmApp app(Environment());
        std::vector<std::string> arguments;
        // The file follows a leading option on the command line, and the cases still expect that
        // file to open.
        if (!c.commandLine.empty())
            arguments = {"-style", c.commandLine};
        ASSERT_TRUE(app.InitInstance(arguments));
        EXPECT_EQ(wizardRuns, c.wizards);
        EXPECT_EQ(app.GetDocument()->GetProject() != nullptr, c.project);
        EXPECT_EQ(services.MessageIds(), c.messages);
        // With a project open the frame switches to that project's menu id; with none, the id it
        // started with stays.
        EXPECT_EQ(app.GetMainFrame()->GetMenuId(), c.project ? 1050 : 128);
        if (c.project) {
            EXPECT_EQ(app.GetMainFrame()->windowTitle(), QStringLiteral("good.vlprj - MARVO INS"));
        }
        // A failed open must leave the corrupt file's bytes unchanged.
        EXPECT_EQ(ReadFileBytes(corrupt), "CVlmProject? no");
        // Each application is ended before the next case builds another one over the same files.
        app.OnAppExit();
        app.ExitInstance(0);
    }
}

// A result left empty by a run stopped in its merge: the project opens in every pane, and the
// operator is told why its result cannot be shown.
TEST_F(AppTest, AProjectWhoseResultIsEmptyOpensAndSaysWhy)
{
    const std::string project = WriteProject("good.vlprj");
    const std::string result = (folder / "in.velout").string();
    // An empty file is placed at the project's result path, in.velout.
    ASSERT_TRUE(WriteFileBytes(result, ""));
    // Start mode 1, newEmpty, so only the project named on the command line opens.
    WriteConfiguration(1);
    CVlmApp app(Environment());
    ASSERT_TRUE(app.InitInstance({project}));
    ASSERT_EQ(services.MessageIds(), std::vector<int>{kMsgDataFileUnreadable});
    EXPECT_EQ(services.messages[0].text, "Failed to load file\n\n" + result + "\n\nReason: the file is empty");
    CVlmProjectMainFrame& frame = *app.GetMainFrame();
    ASSERT_NE(app.GetDocument()->GetProject(), nullptr);
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("good.vlprj - MARVO INS"));
    CVlmViewProcessing* processing = frame.GetProcessingView();
    EXPECT_TRUE(processing->IsContentShown());
    ASSERT_NE(processing->GetTree().GetDataFiles(), nullptr);
    EXPECT_EQ(processing->GetTree().GetDataFiles()->GetOutputRow()->GetValueText(), result);
    EXPECT_FALSE(frame.GetMetadataView()->isHidden());
    EXPECT_FALSE(frame.GetValueView()->isHidden());
    // The project stays usable: Save is enabled even though its result could not be loaded.
    EXPECT_TRUE(frame.CommandState(ID_FILE_SAVE).enabled);
    // Opening the project must not rewrite the empty result.
    EXPECT_EQ(ReadFileBytes(result), "");
    app.OnAppExit();
    app.ExitInstance(0);
}

TEST_F(AppTest, MenuOfTheProjectsInsType)
{
    // Equipment 14 is used here instead of the default 9. The ids expected differ between the two:
    // 1051 and 1081 for this project, 1050 and 1080 for the marine one.
    const std::string airborne = WriteProject("airborne.vlprj", 14);
    WriteConfiguration(1);
    CVlmApp app(Environment());
    ASSERT_TRUE(app.InitInstance({airborne}));
    EXPECT_EQ(app.GetMainFrame()->GetMenuId(), 1051);
    EXPECT_EQ(app.GetRecentFiles().Get(0), airborne);
    // The processing pane shows the project's rows and the context menu of its INS type.
    CVlmViewProcessing* processing = app.GetMainFrame()->GetProcessingView();
    ASSERT_NE(processing, nullptr);
    EXPECT_TRUE(processing->IsContentShown());
    ASSERT_NE(processing->GetTree().GetDataFiles(), nullptr);
    EXPECT_EQ(processing->GetTree().GetDataFiles()->GetInputRow()->GetValueText(), input);
    EXPECT_EQ(processing->GetTree().GetContextMenuId(), 1081);

    // A new project of another INS type switches it; File > New runs the wizard.
    wizardProject = NewProject(9);
    wizardPath = (folder / "marine.vlprj").string();
    // The fixture's handler gives the wizard the marine project and its path, and that path goes
    // to the head of the recent list.
    EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_FILE_NEW));
    EXPECT_EQ(wizardRuns, 1);
    EXPECT_EQ(app.GetMainFrame()->GetMenuId(), 1050);
    EXPECT_EQ(app.GetMainFrame()->windowTitle(), QStringLiteral("marine.vlprj - MARVO INS"));
    EXPECT_EQ(app.GetRecentFiles().GetPaths(), (std::vector<std::string>{wizardPath, airborne}));

    // The expected output row shows marine.velout, following the project's new name rather than
    // the in.velout that NewProject gave it.
    EXPECT_EQ(processing->GetTree().GetDataFiles()->GetOutputRow()->GetValueText(), (folder / "marine.velout").string());
    EXPECT_EQ(processing->GetTree().GetContextMenuId(), 1080);

    // Closing to an empty document keeps the menu.
    EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_FILE_NEW));
    // The first wizard run moved wizardProject out, so this second run is refused and the document
    // is left empty.
    EXPECT_EQ(app.GetDocument()->GetProject(), nullptr);
    EXPECT_FALSE(processing->IsContentShown());
    EXPECT_EQ(processing->GetTree().GetDataFiles(), nullptr);
    EXPECT_EQ(app.GetMainFrame()->GetMenuId(), 1050);

    // Recent file 2 opens the airborne project again; Open goes through the file dialog.
    EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_FILE_MRU_FILE1 + 1));
    // The list was {marine, airborne}, so entry ID_FILE_MRU_FILE1 + 1 reopened the airborne
    // project.
    EXPECT_EQ(app.GetMainFrame()->GetMenuId(), 1051);
    // The fake file dialog answers with the marine path, queued before the command asks for it.
    services.fileAnswers.push_back(wizardPath);
    EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_FILE_OPEN));
    EXPECT_EQ(app.GetDocument()->GetPathName(), wizardPath);
    EXPECT_TRUE(services.fileDialogs.back().options.fileMustExist);
    app.OnAppExit();
    app.ExitInstance(0);
}

TEST_F(AppTest, TheProcessingPaneRoutesItsCommandsAndKeepsItsColumnWidth)
{
    const std::string project = (folder / "marine.vlprj").string();
    {
        // The GPS, DVL and ZUPT entries give the sensors section children, whose collapsed state
        // is checked below.
        std::unique_ptr<Metier_Velmar::CVlmProject> made = NewProject(9);
        ASSERT_NE(made->GetParameters()->AddSensorGps(), nullptr);
        ASSERT_NE(made->GetParameters()->AddSensorDvl(), nullptr);
        ASSERT_NE(made->GetParameters()->AddZupt(), nullptr);
        std::string error;
        ASSERT_TRUE(Metier_Velmar::WriteProjectFile(*made, project, error)) << error;
    }
    WriteConfiguration(1);
    {
        CVlmApp app(Environment());
        ASSERT_TRUE(app.InitInstance({project}));
        CVlmProjectMainFrame& frame = *app.GetMainFrame();
        CVlmViewProcessing* view = frame.GetProcessingView();
        ASSERT_NE(view, nullptr);
        // This is the width read from the configuration that WriteConfiguration wrote. The test
        // later sets 230 and expects it to come back.
        EXPECT_EQ(view->GetGrid()->GetLabelColumnWidth(), 170);
        // Opened at the top: the data files in view, the sensor rows collapsed, nothing selected.
        EXPECT_EQ(view->GetGrid()->GetFirstDisplayedItem(), view->GetTree().GetDataFiles());
        EXPECT_EQ(view->GetGrid()->GetSelectedItem(), nullptr);
        ASSERT_NE(view->GetTree().GetSensors(), nullptr);
        for (const auto* sensor : view->GetTree().GetSensors()->GetChildren())
            EXPECT_FALSE(sensor->m_expanded);
        // The processing pane's dock must be at least 250 wide when the frame opens.
        EXPECT_GE(frame.Pane(ID_VIEW_PROCESSING_PANE)->width(), 250);
        // While the focus is in it, the view's two commands reach it through the frame,
        // enabled by its selection; elsewhere Remove is the graph view's.
        view->GetGrid()->setFocus();
        // The grid has the focus but nothing is selected, so both of its commands stay disabled.
        EXPECT_FALSE(frame.CommandState(ID_REMOVE).enabled);
        EXPECT_FALSE(frame.CommandState(ID_ADD_REJECTION).enabled);
        view->GetGrid()->SelectItem(view->GetTree().GetDataFiles()->GetInputRow());
        EXPECT_TRUE(frame.CommandState(ID_REMOVE).enabled);
        frame.GetView1D()->setFocus();
        EXPECT_FALSE(frame.CommandState(ID_REMOVE).enabled);
        // The button asks the document's engine run. No engine program stands beside this
        // executable: the start is refused with a message, the caption stays and the timer
        // ends at its first tick.
        const std::size_t messages = services.messages.size();
        // The document's message count is recorded just above, so the click must add at least one
        // refusal message.
        view->GetButton()->click();
        EXPECT_GT(services.messages.size(), messages);
        EXPECT_FALSE(app.GetDocument()->IsSimulationRunning());
        EXPECT_EQ(view->GetButton()->text(), QStringLiteral("Process"));
        EXPECT_TRUE(view->GetButtonTimer().isActive());
        QTest::qWait(700);
        EXPECT_FALSE(view->GetButtonTimer().isActive());

        // The width is changed before exit, so exit stores it in the configuration.
        view->GetGrid()->SetLabelColumnWidth(230);
        app.OnAppExit();
        app.ExitInstance(0);
    }
    Application_Velmar_Configuration::CVlmCnfConfigFile saved;
    // Load returns its problems; an empty result means the saved file was read without any.
    EXPECT_TRUE(Application_Velmar_Configuration::CVlmConfigurationStore(ConfigurationPath()).Load(saved).empty());
    EXPECT_EQ(Application::GetInt(*saved.m_viewProcessing->m_firstColumnWidth), 230);

    // A second application over the same configuration shows the stored width.
    CVlmApp again(Environment());
    ASSERT_TRUE(again.InitInstance({project}));
    EXPECT_EQ(again.GetMainFrame()->GetProcessingView()->GetGrid()->GetLabelColumnWidth(), 230);
    again.OnAppExit();
    again.ExitInstance(0);
}

// The Variables and Instant values panes hold the tree and the value view: they follow the
// document's project, the tree drops definitions on the value view, and the frame routes the
// echo command to it.
TEST_F(AppTest, TheDataPanesFollowTheProjectAndTakeDrops)
{
    using Persistance_Kvf_Velin::E_velinGps1;
    const std::string good = WriteProject("good.vlprj");
    WriteConfiguration(1);
    CVlmApp app(Environment());
    ASSERT_TRUE(app.InitInstance({good}));
    CVlmProjectMainFrame& frame = *app.GetMainFrame();
    CVlmViewMetadata* tree = frame.GetMetadataView();
    CVlmViewValue* values = frame.GetValueView();
    ASSERT_TRUE(tree != nullptr && values != nullptr);
    // Drops are offered to the graph view first, then to the value view.
    EXPECT_EQ(tree->GetDrag().GetDropTargets(),
              (std::vector<IVlmViewMetadataDropTarget*>{frame.GetView1D(), values}));
    EXPECT_FALSE(tree->isHidden());
    EXPECT_FALSE(values->isHidden());
    EXPECT_EQ(tree->topLevelItemCount(), 0); // no channel reported yet

    // The analyzer reports GPS_1: its layer shows; its latitude dragged onto the value view.
    CVlmProjectDocument& document = *app.GetDocument();
    CVlmDataFile* input = document.GetProject()->GetParameters()->m_inputDataFile.get();
    // Reports the GPS_1 channel on the input file with the document's current generation, which
    // gives the data model a layer for it.
    document.OnChannelFound(document.GetGeneration(), input, E_velinGps1);
    const auto* gps = document.GetProject()->GetDataModel()->FindLayer(input, E_velinGps1);
    QTreeWidgetItem* item = tree->ItemOfLayer(gps);
    ASSERT_NE(item, nullptr);
    // Lets queued updates run before the drag starts.
    QApplication::processEvents();
    ASSERT_TRUE(tree->BeginDrag(item->child(0)));
    // The drop point is the value view's centre in global coordinates, because the drag is
    // released at a screen position.
    tree->GetDrag().Release(values->mapToGlobal(values->rect().center()));
    ASSERT_EQ(document.GetProject()->GetInstantValuesSettings()->m_measures.size(), 1u);
    EXPECT_NE(values->SectionOfLayer(gps), nullptr);

    // The settings changed: the views refreshed reformat the instant.
    values->SetInstant(Outils_Temps::CDateTimeSpan(3612LL * 10'000'000));
    // The time row's text for this instant is kept so it can be compared after the settings
    // change.
    const std::string elapsed = values->GetTimeRow()->GetValueText();
    ASSERT_FALSE(elapsed.empty());
    auto& parameters = *document.GetProject()->GetParameters();
    // A known time origin together with the UTC mode changes how the instant is written, and
    // RefreshViews must apply both to the value view.
    parameters.m_timeOriginKnown = true;
    parameters.m_timeOrigin.SetTicks(638'000'000'000'000'000ULL);
    app.GetAdaptors().GetSimulationTimeAdaptor().SetMode(Metier_Velmar::CVlmSimulationTimeAdaptor::UtcTime);
    frame.RefreshViews();
    EXPECT_NE(values->GetTimeRow()->GetValueText(), elapsed);

    // Echo instant values on graph: checked by default, toggled through the frame.
    EXPECT_TRUE(frame.CommandState(ID_ECHO_INSTANT_VALUES).enabled);
    EXPECT_TRUE(frame.CommandState(ID_ECHO_INSTANT_VALUES).checked);
    EXPECT_TRUE(frame.ExecuteCommand(ID_ECHO_INSTANT_VALUES));
    EXPECT_FALSE(frame.CommandState(ID_ECHO_INSTANT_VALUES).checked);
    EXPECT_FALSE(app.GetConfiguration()->m_viewValue->m_echoToGraph->GetBool());

    // No project: both hidden and empty, the command disabled.
    services.messageAnswers = {MessageAnswer::No};
    // The drop and the edits changed the project, so New may ask to save; the queued No discards
    // the changes.
    ASSERT_TRUE(frame.ExecuteCommand(ID_FILE_NEW));
    ASSERT_EQ(document.GetProject(), nullptr);
    EXPECT_TRUE(tree->isHidden());
    EXPECT_TRUE(values->isHidden());
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(values->SectionOfLayer(gps), nullptr);
    EXPECT_FALSE(frame.CommandState(ID_ECHO_INSTANT_VALUES).enabled);
    app.OnAppExit();
    app.ExitInstance(0);
}

// The client area holds the graph view, linked with the value view; its commands go first
// through the frame's route.
TEST_F(AppTest, TheGraphViewTakesTheClientAreaAndLeadsTheCommandRoute)
{
    const std::string good = WriteProject("good.vlprj");
    WriteConfiguration(1);
    CVlmApp app(Environment());
    ASSERT_TRUE(app.InitInstance({good}));
    CVlmProjectMainFrame& frame = *app.GetMainFrame();
    ASSERT_NE(frame.GetView1D(), nullptr);
    EXPECT_EQ(frame.centralWidget(), frame.GetView1D());
    EXPECT_EQ(frame.GetGraphView(), frame.GetView1D());
    EXPECT_EQ(frame.GetView1D()->GetDocument(), app.GetDocument());
    // No graph yet: the horizontal commands and printing are off, the tools on, the pointer checked.
    EXPECT_FALSE(frame.CommandState(ID_H_UNZOOM).enabled);
    EXPECT_FALSE(frame.CommandState(ID_FILE_PRINT).enabled);
    EXPECT_FALSE(frame.CommandState(ID_FILE_PRINT_PREVIEW).enabled);
    EXPECT_TRUE(frame.CommandState(ID_MODE_POINTER).checked);
    // Executing a mode command makes that mode the checked one.
    EXPECT_TRUE(frame.ExecuteCommand(ID_MODE_ZOOM));
    EXPECT_TRUE(frame.CommandState(ID_MODE_ZOOM).checked);
    EXPECT_TRUE(frame.CommandState(ID_ECHO_INSTANT_VALUES).enabled);
    // The cursor's instant reaches the values.
    frame.GetView1D()->SetCursorTime(Outils_Temps::CDateTimeSpan(5 * 10'000'000LL));
    EXPECT_TRUE(frame.GetValueView()->IsInstantSet());
    app.OnAppExit();
    app.ExitInstance(0);
}

TEST_F(AppTest, ARecentFileThatFailsToOpenLeavesTheList)
{
    const std::string good = WriteProject("good.vlprj");
    const std::string gone = (folder / "gone.vlprj").string();
    WriteConfiguration(1);
    // Gone is added first and good second, so the list reads {good, gone} and the second recent
    // entry is the missing file.
    SetRecentFile(gone);
    SetRecentFile(good);
    CVlmApp app(Environment());
    ASSERT_TRUE(app.InitInstance({}));
    // Cancel at the save prompt of a modified project: nothing opens, the list stays.
    ASSERT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_FILE_MRU_FILE1));
    // Good, the first entry, is now open; marking it modified makes opening another file ask to
    // save.
    app.GetDocument()->SetModifiedFlags();
    services.messageAnswers = {MessageAnswer::Cancel};
    EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_FILE_MRU_FILE1 + 1));
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgAskToSave});
    EXPECT_EQ(app.GetRecentFiles().GetPaths(), (std::vector<std::string>{good, gone}));
    // No: the file fails to open and leaves the list.
    services.messageAnswers = {MessageAnswer::No};
    EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_FILE_MRU_FILE1 + 1));
    // Messages accumulate over the test: two save prompts, then the failed open of the missing
    // file.
    EXPECT_EQ(services.MessageIds(), (std::vector<int>{kMsgAskToSave, kMsgAskToSave, kMsgOpenProjectFailed}));
    EXPECT_EQ(app.GetRecentFiles().GetPaths(), std::vector<std::string>{good});
    app.OnAppExit();
    app.ExitInstance(0);
}

TEST_F(AppTest, RefusalsWhileTheEngineRuns)
{
    const std::string good = WriteProject("good.vlprj");
    WriteConfiguration(1);
    SetRecentFile(good);
    CVlmApp app(Environment());
    ASSERT_TRUE(app.InitInstance({good}));
    // A child that runs until terminated stands for the engine.
    faketest::UseScript(folder / "script", {"hang"});
    // Starting the fake child through the engine run's process makes the document see a run in
    // progress.
    ASSERT_TRUE(app.GetDocument()->GetEngineRun().GetProcess().StartRemote({faketest::FakeChild()}));
    // The frame must be shown and active for the key click to reach its shortcut.
    ASSERT_TRUE(testsupport::ShowActive(*app.GetMainFrame()));
    QTest::keyClick(app.GetMainFrame(), Qt::Key_N, Qt::ControlModifier); // the shortcut of New
    for (int id : {ID_FILE_OPEN, ID_FILE_MRU_FILE1})
        EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(id)) << id;
    EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_FILE_SAVE_AS));
    EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_APP_EXIT));
    // In command order: New, Open and the recent file each refuse with kMsgStopBeforeClose, then
    // Save As and Exit refuse with their own messages.
    EXPECT_EQ(services.MessageIds(), (std::vector<int>{kMsgStopBeforeClose, kMsgStopBeforeClose, kMsgStopBeforeClose,
                                                       kMsgStopBeforeSaveAs, kMsgStopBeforeExit}));
    // The refusals come before any wizard or file dialog could open.
    EXPECT_EQ(wizardRuns, 0);
    EXPECT_TRUE(services.fileDialogs.empty());
    EXPECT_TRUE(app.GetMainFrame()->isVisible());
    EXPECT_EQ(app.GetDocument()->GetPathName(), good);
    // The child is ended before OnAppExit, after which the frame is expected to be hidden.
    app.GetDocument()->GetEngineRun().GetProcess().Terminate();
    app.OnAppExit();
    EXPECT_FALSE(app.GetMainFrame()->isVisible());
    app.ExitInstance(0);
}

// A quit signal (SIGTERM, SIGHUP) ends the program as File > Exit does, waiting on no question:
// the running engine is asked to quit and waited for, the modified project is left as it is on
// disk, and the parameters files of the runs go.
TEST_F(AppTest, AQuitSignalEndsTheProgramAskingNothing)
{
    const std::string good = WriteProject("good.vlprj");
    const std::string saved = ReadFileBytes(good);
    WriteConfiguration(1);
    CVlmApp app(Environment());
    ASSERT_TRUE(app.InitInstance({good}));
    CVlmProjectDocument& document = *app.GetDocument();
    // The project is marked modified, so a save question could arise; the test expects none.
    document.SetModifiedFlag();
    // A child that runs until terminated stands for the engine.
    faketest::UseScript(folder / "script", {"hang"});
    ASSERT_TRUE(document.GetEngineRun().GetProcess().StartRemote({faketest::FakeChild()}));
    // A parameters file is registered with the document, and the quit must delete it.
    const std::string parameters = (folder / "SIMa1b2c3").string();
    ASSERT_TRUE(WriteFileBytes(parameters, "parameters"));
    document.GetParametersFiles().push_back(parameters);
    ASSERT_TRUE(testsupport::ShowActive(*app.GetMainFrame()));
    // If any question were asked, Yes would answer it and save the project, which the checks on
    // messages and file bytes would then reveal.
    services.messageAnswers = {MessageAnswer::Yes, MessageAnswer::Yes};

    // The signal's handling is not assumed to finish inside this call, so the test pumps events
    // until the frame hides.
    app.OnQuitSignal();
    EXPECT_TRUE(apptest::PumpUntil([&] { return !app.GetMainFrame()->isVisible(); }));
    EXPECT_TRUE(services.messages.empty()) << testing::PrintToString(services.MessageIds());
    EXPECT_FALSE(document.IsSimulationRunning());
    EXPECT_FALSE(std::filesystem::exists(parameters));
    EXPECT_TRUE(ReadFileBytes(good) == saved) << "the project was saved";
    EXPECT_TRUE(services.fileDialogs.empty());
    app.ExitInstance(0);
}

// A modal dialog open at a quit signal is cancelled, and the program ends once its loop returned.
TEST_F(AppTest, AQuitSignalCancelsTheOpenModalDialog)
{
    const std::string good = WriteProject("good.vlprj");
    WriteConfiguration(1);
    SVlmAppEnvironment environment = Environment();
    // Null services give the real Qt dialogs, so the About box is a real modal dialog.
    environment.services = nullptr;
    CVlmApp app(environment);
    ASSERT_TRUE(app.InitInstance({good}));
    ASSERT_TRUE(testsupport::ShowActive(*app.GetMainFrame()));
    // Should the dialog stay, the test still ends: it is closed after a while, and told.
    std::vector<QString> left;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // The watchdog only records and closes a modal dialog still open after ten seconds, so an
    // empty record means the quit signal closed the About box.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            left.push_back(modal->windowTitle());
            modal->close();
        }
    });
    watchdog.start(10000);
    // The callback runs once the About dialog is shown, so the quit signal arrives from inside its
    // modal loop.
    apptest::OnModal<CAboutDlg>([&app](CAboutDlg*) { app.OnQuitSignal(); });
    // This call blocks in the dialog's loop until the dialog closes.
    app.OnAppAbout();
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(apptest::PumpUntil([&] { return !app.GetMainFrame()->isVisible(); }));
    // An empty path shows the document was closed on the way out.
    EXPECT_EQ(app.GetDocument()->GetPathName(), "");
    app.ExitInstance(0);
}

// With the Qt dialogs, Tools > Export and the import and update runners open the program's
// own dialogs over the main frame; each, idle, ends on Esc.
TEST_F(AppTest, TheToolDialogsAreTheProgramsOwn)
{
    const std::string good = WriteProject("good.vlprj");
    WriteConfiguration(1);
    SVlmAppEnvironment environment = Environment();
    environment.services = nullptr;
    CVlmApp app(environment);
    ASSERT_TRUE(app.InitInstance({good}));
    std::vector<QString> titles;
    QTimer closer;
    // Every 20 ms, any modal dialog has its title recorded and its parent checked against the main
    // frame, then gets an Esc. Each of the three calls below blocks until that happens.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            titles.push_back(modal->windowTitle());
            EXPECT_EQ(modal->parentWidget(), app.GetMainFrame());
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    closer.start(20);
    EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_TOOLS_EXPORT));
    // Cancelled with Esc, the import dialog returns no value and the renew dialog returns false.
    EXPECT_FALSE(app.GetUiServices().RunImportDialog(input, 5).has_value());
    EXPECT_FALSE(app.RunVelinRenewDialog(input));
    closer.stop();
    // One title per dialog, in call order, shows each dialog was shown once and closed by Esc.
    EXPECT_EQ(titles, (std::vector<QString>{"Export data", "Import data", "Update data file version"}));
    // Their settings went back to the configuration as they closed.
    EXPECT_GT(Application::GetInt(*app.GetConfiguration()->m_simpleExporter->m_width), 0);
    app.OnAppExit();
    app.ExitInstance(0);
}

// Process on a sample mission's project runs the real engine; the poll stands for the
// processing view's timer, the packet-file watchers are the real ones.
TEST_F(AppTest, ProcessRunsTheRealEngineAndItsResultComesBackThroughTheWatchers)
{
    testsupport::mission::MissionResult mission;
    const std::string projectPath = WriteMissionProject(mission);
    // WriteMissionProject reports with EXPECT, so its failures are checked here before the test
    // goes on.
    ASSERT_FALSE(HasFailure());
    WriteConfiguration(1);

    SVlmAppEnvironment environment = Environment();
    environment.executablePath = std::string(INERTIAL_BIN_DIR) + "/MarvoINS"; // the engine beside it
    environment.watchersFactory = nullptr;
    CVlmApp app(environment);
    ASSERT_TRUE(app.InitInstance({projectPath}));
    CVlmProjectDocument& document = *app.GetDocument();
    ASSERT_NE(document.GetProject(), nullptr);
    shelltest::RecordingView view;
    // The recording view collects the document's update hints, which are counted at the end.
    document.AddView(&view);
    CVlmDataFile* result = document.GetProject()->GetParameters()->m_outputDataFile.get();
    ASSERT_NE(result, nullptr);
    // Counts the present layers that belong to the result file. The count is zero before the run
    // because the helper deleted the result.
    const auto presentResultLayers = [&] {
        int count = 0;
        for (const auto& layer : document.GetProject()->GetDataModel()->m_layers)
            count += layer->m_dataFile == result && layer->m_present ? 1 : 0;
        return count;
    };
    ASSERT_EQ(presentResultLayers(), 0);

    ASSERT_TRUE(document.StartSimulation()) << testing::PrintToString(services.MessageIds());
    EXPECT_FALSE(app.GetMainFrame()->GetProgressControl()->isHidden());
    bool sawProgress = false;
    // Waits up to two minutes for the run to end. Progress above zero is sampled on every pass,
    // because the bar is hidden again once the run is over.
    ASSERT_TRUE(faketest::WaitFor(
        [&] {
            QCoreApplication::processEvents();
            sawProgress = sawProgress || app.GetMainFrame()->GetProgressControl()->value() > 0;
            return !document.IsSimulationRunning();
        },
        std::chrono::minutes(2)));
    // The last lines (the engine's progress comes before them, so it may be shown only now),
    // then the result file found by the monitor and scanned by its analyzer.
    ASSERT_TRUE(faketest::WaitFor(
        [&] {
            QCoreApplication::processEvents();
            sawProgress = sawProgress || app.GetMainFrame()->GetProgressControl()->value() > 0;
            return OutputText(app).find("Simulation completed") != std::string::npos && presentResultLayers() > 0;
        },
        std::chrono::seconds(30)))
        << OutputText(app);
    EXPECT_TRUE(services.messages.empty()) << testing::PrintToString(services.MessageIds());
    EXPECT_TRUE(sawProgress);
    EXPECT_TRUE(app.GetMainFrame()->GetProgressControl()->isHidden());
    const std::string text = OutputText(app);
    EXPECT_NE(text.find("INFO : "), std::string::npos) << text;
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
    // The run must send exactly one start hint and one end hint.
    EXPECT_EQ(std::count(view.hints.begin(), view.hints.end(), kHintProcessingStarted), 1);
    EXPECT_EQ(std::count(view.hints.begin(), view.hints.end(), kHintProcessingEnded), 1);

    // The parameters files go with the project.
    const std::vector<std::string> parametersFiles = document.GetParametersFiles();
    // The list is copied before exit because exit deletes the files it names.
    ASSERT_EQ(parametersFiles.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(parametersFiles[0]));
    document.RemoveView(&view);
    app.OnAppExit();
    EXPECT_FALSE(app.GetMainFrame()->isVisible());
    EXPECT_FALSE(std::filesystem::exists(parametersFiles[0]));
    // Only the parameters files go; the result file itself stays.
    EXPECT_TRUE(std::filesystem::exists(mission.output));
    app.ExitInstance(0);
}

TEST_F(AppTest, UserGuideAndSupportThroughTheDesktop)
{
    WriteConfiguration(1);
    CVlmApp app(Environment());
    ASSERT_TRUE(app.InitInstance({}));
    CVlmProjectMainFrame& frame = *app.GetMainFrame();
    // The guide is looked for in bin, under a name built from the version block's product name and
    // the version cut to 2.2.
    EXPECT_EQ(app.GetUserGuidePath(), (folder / "bin" / "Marvo INS 2.2 User Guide.pdf").string());
    // While the file is missing, the command is disabled and ExecuteCommand returns false.
    EXPECT_FALSE(frame.CommandState(ID_USER_GUIDE).enabled);
    EXPECT_FALSE(frame.ExecuteCommand(ID_USER_GUIDE));
    ASSERT_TRUE(WriteFileBytes(app.GetUserGuidePath(), "%PDF"));
    EXPECT_TRUE(frame.CommandState(ID_USER_GUIDE).enabled);

    // The fake desktop fails every open, so each of the two commands reports its own failure
    // message.
    services.openUrlResult = false;
    frame.ExecuteCommand(ID_USER_GUIDE);
    frame.ExecuteCommand(ID_CONTACT_SUPPORT);
    EXPECT_EQ(services.MessageIds(), (std::vector<int>{kMsgUserGuideFailed, kMsgSupportMailFailed}));
    ASSERT_EQ(services.openedUrls.size(), 2u);
    EXPECT_EQ(services.openedUrls[0], app.GetUserGuidePath());
    // The mail link percent-encodes the version lines: %20 stands for a space and %0d%0a separates
    // lines.
    EXPECT_NE(services.openedUrls[1].find("Version:%202.2.0%20beta%0d%0aBuild%20number:%2017%0d%0a"),
              std::string::npos);
    services.openUrlResult = true;
    frame.ExecuteCommand(ID_USER_GUIDE);
    // A successful open adds no message, so the count stays at two.
    EXPECT_EQ(services.messages.size(), 2u);
    app.OnAppExit();
    app.ExitInstance(0);
}

TEST_F(AppTest, ConfigurationProblemsAreReported)
{
    // Unreadable: said in the output panel, kept aside at exit.
    ASSERT_TRUE(WriteFileBytes(ConfigurationPath(), "<configuration"));
    {
        CVlmApp app(Environment());
        ASSERT_TRUE(app.InitInstance({}));
        // The truncated element cannot be parsed, and the problem goes to the Output pane rather
        // than to a message box.
        EXPECT_NE(OutputText(app).find("could not be read"), std::string::npos) << OutputText(app);
        EXPECT_TRUE(services.messages.empty());
        app.OnAppExit();
        app.ExitInstance(0);
    }
    // The unreadable file is kept aside with .unreadable appended, and a new configuration is
    // written in its place at exit.
    EXPECT_EQ(ReadFileBytes(ConfigurationPath() + ".unreadable"), "<configuration");
    EXPECT_TRUE(std::filesystem::exists(ConfigurationPath()));

    // Out of range: each value said in the output panel, its default in use.
    ASSERT_TRUE(WriteFileBytes(ConfigurationPath(),
                               "<configuration><simpleImporter><decodedTavix><equipmentType>99</equipmentType>"
                               "</decodedTavix></simpleImporter><view1D><cursor><width>1e300</width></cursor>"
                               "</view1D></configuration>"));
    {
        CVlmApp app(Environment());
        ASSERT_TRUE(app.InitInstance({}));
        const std::string text = OutputText(app);
        // equipmentType 99 lies outside 1 to 16, so its default 9 is used. The cursor width of
        // 1e300 is out of range too, and the drawing styles keep a width of 1.
        EXPECT_NE(text.find("simpleImporter/decodedTavix/equipmentType \"99\" is out of range (1 to 16); its default "
                            "\"9\" is used"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("view1D/cursor/width \"1e300\" is out of range"), std::string::npos) << text;
        EXPECT_EQ(Presentation::GetGraphDrawingStyles().cursorWidth, 1.0f);
        EXPECT_TRUE(services.messages.empty());
        app.OnAppExit();
        app.ExitInstance(0);
    }

    // Not saved at exit: a message box names the file.
    SVlmAppEnvironment environment = Environment();
    // A plain file stands where a folder is needed, so the save beneath it fails at exit.
    ASSERT_TRUE(WriteFileBytes(folder / "plain", "a file, not a folder"));
    environment.configurationPath = (folder / "plain" / "MarvoINS.conf.xml").string();
    CVlmApp app(environment);
    ASSERT_TRUE(app.InitInstance({}));
    // Messages are cleared so that only the ones from exit are compared.
    services.messages.clear();
    app.OnAppExit();
    app.ExitInstance(0);
    ASSERT_EQ(services.MessageIds(), std::vector<int>{361});
    EXPECT_EQ(services.messages[0].arguments, std::vector<std::string>{environment.configurationPath});
}

// Under a file-size limit (ulimit -f), SIGXFSZ at its default action as a shell leaves it: a
// write past the limit fails as on a full disk, said, instead of ending the program.
TEST_F(AppTest, AFileSizeLimitIsAFailedWriteNotTheEndOfTheProgram)
{
    // SIGXFSZ is set to its default action, which ends the process; the previous action is kept so
    // it can be restored.
    struct sigaction byDefault {}, before {};
    byDefault.sa_handler = SIG_DFL;
    ASSERT_EQ(::sigaction(SIGXFSZ, &byDefault, &before), 0);
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    CVlmApp app(Environment());
    ASSERT_TRUE(app.InitInstance({}));
    services.messages.clear();
    // The soft limit becomes 0 while the hard limit is unchanged, which a process may set without
    // privilege; any write that grows a file then exceeds the limit.
    const rlimit none {0, saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    app.OnAppExit();
    app.ExitInstance(0);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &before, nullptr);
    // The limit and the signal action are restored just above, before this ASSERT could return
    // early. The failed save at exit gets the same message as an unwritable path.
    ASSERT_EQ(services.MessageIds(), std::vector<int>{361});
    EXPECT_EQ(services.messages[0].arguments, std::vector<std::string>{ConfigurationPath()});
}

TEST_F(AppTest, AboutBoxFromTheHelpMenu)
{
    WriteConfiguration(1);
    CVlmApp app(Environment());
    ASSERT_TRUE(app.InitInstance({}));
    QString shownName;
    // ExecuteCommand blocks in the About dialog's loop, so this timer fires inside it, reads the
    // product name and accepts the dialog.
    QTimer::singleShot(50, [&]() {
        if (auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget())) {
            shownName = about->ProductNameEdit()->text();
            about->accept();
        }
    });
    EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_APP_ABOUT));
    EXPECT_EQ(shownName, QStringLiteral("Marvo INS"));
    app.OnAppExit();
    app.ExitInstance(0);
}

TEST_F(AppTest, NumbersInTheCLocaleWhateverTheEnvironment)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The string is copied because setlocale's returned pointer may change with later calls; "C"
    // is used when none is reported.
    const std::string saved = previous ? previous : "C";
    // What QApplication does with LC_ALL=de_DE.UTF-8 in the environment.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine";
    EXPECT_EQ(Printed(1.5), "1,5");
    // Only the numeric category switches to C.
    UseProgramNumericLocale();
    EXPECT_EQ(Printed(1.5), "1.5");
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "de_DE.UTF-8"); // the rest stays

    // Start-up and exit in that state write the same configuration as in the C locale.
    CVlmApp app(Environment());
    ASSERT_TRUE(app.InitInstance({}));
    app.OnAppExit();
    app.ExitInstance(0);
    // The previous locale is restored before the reference defaults are saved for the comparison.
    std::setlocale(LC_ALL, saved.c_str());
    const std::string defaults = (folder / "defaults.conf.xml").string();
    ASSERT_TRUE(Application::Save(Application_Velmar_Configuration::CVlmCnfConfigFile(), defaults));
    EXPECT_EQ(ReadFileBytes(ConfigurationPath()), ReadFileBytes(defaults));
}

// With the Qt dialogs: New runs the new-project wizard, whose project is saved at once;
// Settings runs the settings dialog, whose OK changes the shared adaptors and the theme.
TEST_F(AppTest, NewRunsTheWizardAndSettingsTheSettingsDialog)
{
    WriteConfiguration(1);
    const std::string recording = wizardtest::WriteRecording((folder / "dive.velin").string(), 9);
    // The fake detection reports the recording as a packet file.
    detection.types[recording] = kDataFilePacketFile;
    SVlmAppEnvironment environment = Environment();
    environment.services = nullptr;
    CVlmApp app(environment);
    ASSERT_TRUE(app.InitInstance({}));

    bool wizardShown = false;
    // The callback fills in the recording, name and folder, then accepts; the project is expected
    // at folder/dive.vlprj.
    OnModal<Dialogue_Velmar::CNewProjectWizard>([&](Dialogue_Velmar::CNewProjectWizard* wizard) {
        wizardShown = true;
        wizard->Edit(Dialogue_Velmar::kEditRecording)->setText(QString::fromStdString(recording));
        wizard->Edit(Dialogue_Velmar::kEditName)->setText(QStringLiteral("dive"));
        wizard->Edit(Dialogue_Velmar::kEditFolder)->setText(QString::fromStdString(folder.path().string()));
        wizard->accept();
    });
    EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_FILE_NEW));
    EXPECT_TRUE(wizardShown);
    ASSERT_NE(app.GetDocument()->GetProject(), nullptr);
    const std::string project = (folder / "dive.vlprj").string();
    EXPECT_EQ(app.GetDocument()->GetPathName(), project);
    EXPECT_TRUE(std::filesystem::exists(project));
    EXPECT_EQ(app.GetMainFrame()->windowTitle(), QStringLiteral("dive.vlprj - MARVO INS"));

    // Cancel changes nothing.
    OnModal<Application_Velmar_Settings::CVlmSettingsDlg>([](Application_Velmar_Settings::CVlmSettingsDlg* dialog) {
        // Index 3 is picked and the dialog is then rejected, so the unit must stay metres.
        dialog->GetForm().m_distance->m_unit.Row()->SetCurSel(3); // kilometer
        dialog->reject(); // Cancel
    });
    EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_SETTINGS));
    EXPECT_EQ(app.GetAdaptors().GetDistanceAdaptor().GetCurrentUnit().symbol, "m");

    OnModal<Application_Velmar_Settings::CVlmSettingsDlg>([](Application_Velmar_Settings::CVlmSettingsDlg* dialog) {
        EXPECT_EQ(dialog->GetForm().m_process, nullptr); // standard mode: no tools
        dialog->GetForm().m_distance->m_unit.Row()->SetCurSel(3);
        // Appearance index 2 is the black theme, which is written as "black" in the configuration.
        dialog->GetForm().m_appearance->SetCurSel(2); // black
        dialog->accept(); // OK
    });
    EXPECT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_SETTINGS));
    EXPECT_EQ(app.GetAdaptors().GetDistanceAdaptor().GetCurrentUnit().symbol, "km");
    EXPECT_EQ(app.GetConfiguration()->m_general->m_appearance->GetCode(), 2);
    // OK applies the theme to the application palette, compared here through its window colour.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), AppearancePalette(2).color(QPalette::Window));
    // The grids follow the theme: the processing view's paints with the black palette.
    const Outils_Controles_HierarchicalGrid::CHierarchicalGridControl* grid =
        app.GetMainFrame()->GetProcessingView()->GetGrid();
    ASSERT_TRUE(grid->GetThemeColors().has_value());
    EXPECT_EQ(grid->GetThemeColors()->background,
              Outils_Controles_HierarchicalGrid::FromQColor(AppearancePalette(2).color(QPalette::AlternateBase)));
    EXPECT_EQ(grid->GetThemeColors()->text,
              Outils_Controles_HierarchicalGrid::FromQColor(AppearancePalette(2).color(QPalette::Text)));
    app.OnAppExit();
    app.ExitInstance(0);
    const std::string written = ReadFileBytes(ConfigurationPath());
    EXPECT_NE(written.find("<appearance>black</appearance>"), std::string::npos);
    // Appearance 1 is applied at the end so that later tests in the same process do not keep the
    // black palette. After it, the grids are expected not to follow the palette.
    ApplyAppearanceToApplication(1);
    EXPECT_FALSE(Outils_Controles_HierarchicalGrid::CHierarchicalGridControl::GetFollowPalette());
}

// The README's command: a project named relative to the working folder opens, processes with
// the real engine and saves as the file it names, its recent entry absolute.
TEST_F(AppTest, ARelativeCommandLineFileProcessesAndSavesAsItsAbsolutePath)
{
    testsupport::mission::MissionResult mission;
    WriteMissionProject(mission);
    ASSERT_FALSE(HasFailure());
    WriteConfiguration(1);
    // The folder is canonicalised so that paths compare equal to the resolved ones the application
    // stores, even when the temporary folder lies under a symbolic link.
    const std::filesystem::path here = std::filesystem::canonical(folder.path());
    const std::string absolute = (here / "mission" / "mission.vlprj").string();
    // Changes the working folder for the rest of this test's scope.
    testsupport::ScopedWorkingFolder working(here);

    SVlmAppEnvironment environment = Environment();
    environment.executablePath = std::string(INERTIAL_BIN_DIR) + "/MarvoINS"; // the engine beside it
    environment.watchersFactory = nullptr;
    CVlmApp app(environment);
    // A relative argument, which must be resolved against the working folder.
    ASSERT_TRUE(app.InitInstance({"mission/mission.vlprj"}));
    CVlmProjectDocument& document = *app.GetDocument();
    ASSERT_NE(document.GetProject(), nullptr);
    EXPECT_EQ(document.GetPathName(), absolute);
    EXPECT_EQ(app.GetRecentFiles().Get(0), absolute);
    const Metier_Velmar::CVlmSimulationParameters& parameters = *document.GetProject()->GetParameters();
    EXPECT_EQ(parameters.m_inputDataFile->m_path, (here / "mission" / "mission.velin").string());

    // The Process button starts the real engine beside the executable path.
    app.GetMainFrame()->GetProcessingView()->GetButton()->click();
    ASSERT_TRUE(document.IsSimulationRunning()) << testing::PrintToString(services.MessageIds());
    ASSERT_TRUE(PumpUntil(
        [&] {
            return !document.IsSimulationRunning() && OutputText(app).find("Simulation completed") != std::string::npos;
        },
        std::chrono::minutes(2)))
        << OutputText(app);
    EXPECT_EQ(OutputText(app).find("ERROR"), std::string::npos) << OutputText(app);
    EXPECT_TRUE(std::filesystem::exists(here / "mission" / "mission.velout"));

    // Saved (Ctrl+S) and read back by its absolute path: the same data files.
    ASSERT_TRUE(app.GetMainFrame()->ExecuteCommand(ID_FILE_SAVE));
    // Save writes the project at its absolute path. Reading it back gives the same input path and
    // the result in the mission folder.
    std::string error;
    auto saved = Metier_Velmar::ReadProjectFile(absolute, error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(saved->GetParameters()->m_inputDataFile->m_path, parameters.m_inputDataFile->m_path);
    EXPECT_EQ(saved->GetParameters()->m_outputDataFile->m_path, (here / "mission" / "mission.velout").string());
    EXPECT_TRUE(services.messages.empty()) << testing::PrintToString(services.MessageIds());
    app.OnAppExit();
    app.ExitInstance(0);
    // The recent list written at exit holds the absolute path, not the relative argument.
    CRecentFileList recent(QString::fromStdString((folder / "recent.ini").string()));
    recent.Load();
    EXPECT_EQ(recent.Get(0), absolute);
}

// Arguments beginning with "-": a file that exists is opened, "--" ends the options, and what
// is not used is said in the Output pane (start mode "openLast" opens the recent file then).
TEST_F(AppTest, CommandLineFilesAndIgnoredArguments)
{
    const std::filesystem::path here = std::filesystem::canonical(folder.path());
    testsupport::ScopedWorkingFolder working(here);
    // A project whose file name begins with a dash, written into the working folder.
    const std::string dashed = WriteProject("-proj.vlprj");
    const std::string recent = WriteProject("recent.vlprj");
    const std::string ignored = "Command-line argument ignored: ";
    // For {"-x", "--", "-proj.vlprj", "other.vlprj"}, -x is no file and is reported, "--" ends the
    // options, -proj.vlprj opens, and other.vlprj, a second file, is reported as well. With only
    // {"-bogus"}, nothing opens from the command line, so openLast opens recent.vlprj.
    struct Case {
        std::vector<std::string> arguments;
        std::string opened; // file name of the project shown; empty: none
        std::vector<std::string> ignoredArguments;
        std::vector<int> messages;
    } cases[] = {
        {{"-proj.vlprj"}, "-proj.vlprj", {}, {}},
        {{"--", "-proj.vlprj"}, "-proj.vlprj", {}, {}},
        {{"-x", "--", "-proj.vlprj", "other.vlprj"}, "-proj.vlprj", {"-x", "other.vlprj"}, {}},
        {{"-bogus"}, "recent.vlprj", {"-bogus"}, {}},
        {{"./recent.vlprj", "-proj.vlprj"}, "recent.vlprj", {"-proj.vlprj"}, {}},
        {{"--", "-missing.vlprj"}, "", {}, {kMsgOpenProjectFailed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        std::filesystem::remove(folder / "recent.ini");
        SetRecentFile(recent);
        // Start mode 0, openLast, so the recent file opens whenever the arguments open nothing.
        WriteConfiguration(0);
        services.messages.clear();
        CVlmApp app(Environment());
        ASSERT_TRUE(app.InitInstance(c.arguments));
        EXPECT_EQ(services.MessageIds(), c.messages);
        const std::string shown = std::filesystem::path(app.GetDocument()->GetPathName()).filename().string();
        EXPECT_EQ(app.GetDocument()->GetProject() != nullptr ? shown : "", c.opened);
        if (!c.opened.empty()) {
            // The opened path is absolute even when the argument was relative.
            EXPECT_EQ(app.GetDocument()->GetPathName().front(), '/');
            EXPECT_TRUE(std::filesystem::equivalent(app.GetDocument()->GetPathName(), here / c.opened));
        }
        const std::string output = OutputText(app);
        for (const std::string& argument : c.ignoredArguments)
            EXPECT_NE(output.find(ignored + argument), std::string::npos) << output;
        // When nothing is ignored, no ignored-argument line may appear at all.
        if (c.ignoredArguments.empty()) {
            EXPECT_EQ(output.find(ignored), std::string::npos) << output;
        }
        app.OnAppExit();
        app.ExitInstance(0);
    }
    // The dashed project file must still hold its bytes after all the cases.
    EXPECT_EQ(ReadFileBytes(dashed).empty(), false);
}

// A number the editor refuses typed but the project file holds: shown as a bad parameter, and
// Process refuses it with the rules' message.
TEST_F(AppTest, AnUnusableValueReadFromTheFileIsABadParameter)
{
    const std::string path = (folder / "nan.vlprj").string();
    {
        std::unique_ptr<Metier_Velmar::CVlmProject> project = NewProject(9);
        // A NaN latitude is written directly into the project file.
        project->GetParameters()->m_referencePosition.m_latitude = std::nan("");
        project->GetParameters()->m_simulationEnd = Outils_Temps::CDateTimeSpan(10'000'000);
        std::string error;
        ASSERT_TRUE(Metier_Velmar::WriteProjectFile(*project, path, error)) << error;
    }
    WriteConfiguration(1);
    CVlmApp app(Environment());
    ASSERT_TRUE(app.InitInstance({path}));
    CVlmViewProcessing* view = app.GetMainFrame()->GetProcessingView();
    ASSERT_NE(view, nullptr);
    const CItmSimulationParameters* rows = view->GetTree().GetSimulationParameters();
    ASSERT_NE(rows, nullptr);
    // Cast to the type of m_textColor so the two can be compared.
    const std::int32_t bad = static_cast<std::int32_t>(view->GetTree().GetContext().badParameterColor);
    EXPECT_EQ(rows->GetLatitudeRow()->m_textColor, bad);
    // Only the bad row takes the bad-parameter colour.
    EXPECT_NE(rows->GetLongitudeRow()->m_textColor, bad);

    view->GetButton()->click();
    // Process checks the parameters first, so the run is refused and never starts.
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgParametersNotCorrect});
    EXPECT_FALSE(app.GetDocument()->IsSimulationRunning());
    EXPECT_NE(OutputText(app).find("Some values are not numbers, are infinite or are out of range"), std::string::npos)
        << OutputText(app);

    // Typed again, the value is usable and its row shown as the others.
    auto* latitude = rows->GetLatitudeRow();
    // Typing stands in the editor's place: the text is checked and stored on the row.
    std::string text = "45";
    ASSERT_TRUE(latitude->OnValueChanging(false, text));
    // The getter returns a const pointer, so it is cast away to tell the parent section that its
    // child changed, which carries the value into the project's parameters.
    const_cast<CItmSimulationParameters*>(rows)->OnChildChanged(latitude);
    EXPECT_EQ(app.GetDocument()->GetProject()->GetParameters()->m_referencePosition.m_latitude, 45.0);
    EXPECT_NE(view->GetTree().GetSimulationParameters()->GetLatitudeRow()->m_textColor, bad);
    // The edit modified the project; No answers the save question at exit.
    services.messageAnswers = {MessageAnswer::No};
    app.OnAppExit();
    app.ExitInstance(0);
}
