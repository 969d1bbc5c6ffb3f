/*
 * Drives the processing view through a fixture that builds a document, a placeholder simulation
 * run and a configuration, then opens a CVlmViewProcessing on them. The fixture's command router
 * records every id it is given and enables all but kCmdAddSensorDvl. The tests check the layout
 * and colours, and the label column width read from the configuration and written back to it. They
 * also check the context menu's position and enabled items, which commands the view keeps and
 * which it routes, the start/stop button with its polling timer, and the hidden state without a
 * project. SampleProject builds the project the screenshot test shows.
 */
#include "gui/app/rows/tests/ProcessingFixture.h"

#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/app/core/config/VlmCnfSections.h"
#include "gui/grid/HierarchicalGridControl.h"
#include "gui/app/rows/ItmRejectionGroup.h"
#include "gui/app/rows/ProcessingMenu.h"
#include "gui/app/rows/view/ViewProcessing.h"
#include "model/imu/ImuDataFrequency.h"
#include "model/imu/ImuReadings.h"
#include "model/parameters/ParametersFile.h"
#include "testsupport/gui/qt/QtTestMain.h"
#include "testsupport/mission/SampleMission.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace processingtest;
using Application_Velmar_Configuration::CVlmCnfConfigFile;

namespace {

// A document and its processing view in a window, with the configuration it reads.
class ViewFixture {
public:
    // Labels and units are set up before the document and the view exist, since the document is
    // handed &labels and the view's context points at adaptors.
    explicit ViewFixture(std::unique_ptr<CVlmProject> project, bool expert = false)
    {
        labels.Fill();
        adaptors.RegisterUnits();
        document = std::make_unique<CVlmDocument>(SVlmDocumentServices{ui, watchers, detection, &labels});
        document->SetProject(std::move(project));
        run = std::make_unique<CVlmSimulationRunPlaceholder>(*document);
        Open(expert);
    }
    // The view goes first: its command router captures this and pushes into routed, which as the
    // last member would otherwise be destroyed before the view.
    ~ViewFixture() { view.reset(); }

    // May be called again: the new view is built before the unique_ptr releases the old one, so it
    // reads the configuration's column width before the old view's destructor writes its own width
    // back.
    void Open(bool expert)
    {
        SVlmProjectRowContext context;
        context.document = document.get();
        context.adaptors = &adaptors;
        context.expertMode = expert;
        view = std::make_unique<CVlmViewProcessing>(context, run.get(), configuration.m_viewProcessing);
        // 640 high, so the button's 23 pixels leave the grid 617, as the first test checks.
        view->resize(360, 640);
        // The router claims every id it runs and enables every id but kCmdAddSensorDvl, so tests
        // can tell routed commands from the view's own.
        view->SetCommandRouting(
            [this](int id) {
                routed.push_back(id);
                return true;
            },
            [](int id) { return id != kCmdAddSensorDvl; });
        view->OnInitialUpdate();
    }
    CHierarchicalGridControl& Grid() const { return *view->GetGrid(); }
    // The client point of a row on the displayed page.
    QPoint PointOf(const CHGItem* row) const
    {
        CGridRect rect;
        // A row with no rectangle on the displayed page fails the test instead of giving a stray
        // point; the point is 20 pixels into the row and halfway down it.
        EXPECT_TRUE(Grid().GetItemRect(row, rect));
        return QPoint(rect.left + 20, rect.top + rect.Height() / 2);
    }

    testsupport::FakeUiServices ui;
    testsupport::FakeDataFileWatchers watchers;
    testsupport::FakeDataFileTypeDetection detection;
    CVlmChannelLabels labels;
    CVlmAdaptorSet adaptors;
    CVlmCnfConfigFile configuration;
    std::unique_ptr<CVlmDocument> document;
    std::unique_ptr<CVlmSimulationRunPlaceholder> run;
    std::unique_ptr<CVlmViewProcessing> view;
    std::vector<int> routed;
};

std::unique_ptr<CVlmProject> FullProject(const testsupport::TempDir& dir)
{
    return MakeProcessingProject(WriteProjectFiles(dir.path()));
}

// The sample mission's project, as the program opens it: its parameters file, the IMU data
// frequency and data type of its input file.
std::unique_ptr<CVlmProject> SampleProject(const std::filesystem::path& folder)
{
    testsupport::mission::MissionOptions options;
    options.duration = 40;
    options.alignment = 5;
    options.outageLength = 0;
    options.rate = 100;
    testsupport::mission::MissionResult result;
    // Any failing step gives null, which the screenshot test asserts against.
    if (!testsupport::mission::WriteSampleMission(folder, options, result))
        return nullptr;
    std::string error;
    auto project = std::make_unique<CVlmProject>();
    project->m_parameters = ReadParametersFile(result.parameters.string(), error);
    if (project->m_parameters == nullptr)
        return nullptr;
    CVlmSimulationParameters& p = *project->m_parameters;
    // If the input file yields no frequency, the parameters keep the one the parameters file gave.
    int frequency = 0;
    if (GetImuDataFrequency(p.m_inputDataFile->m_path, frequency))
        p.m_imuDataFrequency = frequency;
    ReadImuDataType(p.m_inputDataFile->m_path, *p.m_insConfiguration);
    return project;
}

} // namespace

TEST(ViewProcessingTest, TheGridFillsTheViewAboveTheButton)
{
    testsupport::TempDir dir;
    ViewFixture f(FullProject(dir));
    ASSERT_TRUE(testsupport::ShowActive(*f.view));
    // The button takes kButtonHeight (23) at the bottom and the grid the rest: 640 - 23 = 617.
    EXPECT_EQ(f.view->GetGrid()->geometry(), QRect(0, 0, 360, 617));
    EXPECT_EQ(f.view->GetButton()->geometry(), QRect(0, 617, 360, 23));
    EXPECT_EQ(f.view->GetButton()->text(), "Process");
    EXPECT_EQ(f.Grid().GetBackgroundColor(), GridRgb(245, 250, 255));
    EXPECT_EQ(f.Grid().GetHighlightColor(), GridRgb(210, 230, 250));
    EXPECT_EQ(f.Grid().GetTextColor(), GridRgb(0, 0, 120));
    // The default configuration's width; the next test starts from another.
    EXPECT_EQ(f.Grid().GetLabelColumnWidth(), 170);
    EXPECT_EQ(ChildLabels(f.Grid().GetRoot()).front(), "Data files");
    EXPECT_TRUE(f.view->isVisible());
}

TEST(ViewProcessingTest, TheColumnWidthIsKeptInTheConfiguration)
{
    testsupport::TempDir dir;
    ViewFixture f(FullProject(dir));
    // The new width reaches a grid only when a view is constructed, so the view is reopened.
    Application::SetInt(*f.configuration.m_viewProcessing->m_firstColumnWidth, 210);
    f.Open(false);
    EXPECT_EQ(f.Grid().GetLabelColumnWidth(), 210);
    f.Grid().SetLabelColumnWidth(245); // as a drag leaves it
    // Destroying the view writes the dragged width back into the configuration as text.
    f.view.reset();
    EXPECT_EQ(f.configuration.m_viewProcessing->m_firstColumnWidth->ReadText(), "245");
    f.Open(false);
    EXPECT_EQ(f.Grid().GetLabelColumnWidth(), 245);
}

TEST(ViewProcessingTest, ARightClickSelectsTheRowThenTheMenuOpensThere)
{
    testsupport::TempDir dir;
    ViewFixture f(FullProject(dir));
    ASSERT_TRUE(testsupport::ShowActive(*f.view));
    std::vector<std::pair<std::vector<int>, QPoint>> shown;
    std::vector<int> enabled;
    // Replaces the modal popup so nothing blocks: it records each non-separator id, which of them
    // are enabled, and the screen position.
    f.view->SetMenuRunner([&](QMenu& menu, const QPoint& at) {
        std::vector<int> ids;
        enabled.clear();
        for (QAction* action : menu.actions())
            if (!action->isSeparator()) {
                ids.push_back(action->data().toInt());
                if (action->isEnabled())
                    enabled.push_back(action->data().toInt());
            }
        shown.emplace_back(ids, at);
    });

    CHGItem* zupts = Find(f.Grid().GetRoot(), {"ZUPT collection"});
    CHGItem* zupt = zupts->GetFirstChild();
    f.Grid().EnsureVisible(zupt);
    const QPoint at = f.PointOf(zupt);
    // The right click must select the row before the menu is built, so the enabled items are those
    // of the ZUPT period.
    QTest::mouseClick(f.Grid().viewport(), Qt::RightButton, {}, at);
    if (shown.empty()) { // platforms that make no context-menu event of a click
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.Grid().viewport()->mapToGlobal(at));
        QApplication::sendEvent(f.Grid().viewport(), &event);
    }
    EXPECT_EQ(f.Grid().GetSelectedItem(), zupt);
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].first.size(), 15U);
    // A mouse menu opens at the click point, mapped to the screen from the grid's viewport.
    EXPECT_EQ(shown[0].second, f.Grid().viewport()->mapToGlobal(at));
    // Remove is the view's and enabled on a period; the others follow the router.
    EXPECT_NE(std::find(enabled.begin(), enabled.end(), kCmdRemove), enabled.end());
    EXPECT_EQ(std::find(enabled.begin(), enabled.end(), kCmdAddRejectionInstruction), enabled.end());
    // Disabled by the fixture's enabler although the command is routed.
    EXPECT_EQ(std::find(enabled.begin(), enabled.end(), kCmdAddSensorDvl), enabled.end());
    EXPECT_NE(std::find(enabled.begin(), enabled.end(), kCmdAddZupt), enabled.end());

    // From the keyboard: the view's top-left corner plus (5, 5).
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(40, 40), f.view->mapToGlobal(QPoint(40, 40)));
    // The event's own position (40, 40) is ignored for a keyboard menu.
    QApplication::sendEvent(f.view.get(), &key);
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[1].second, f.view->mapToGlobal(QPoint(5, 5)));

    // An airborne INS gets menu 1081.
    f.document->GetProject()->GetParameters()->m_insConfiguration->m_insType->m_equipment = 14;
    QApplication::sendEvent(f.view.get(), &key);
    // Read against CommandIds.h, these are Add data file, Add GPS sensor, Add event marker, Add
    // platform, Add rejection, Add ZUPT, Add output rate and Remove.
    EXPECT_EQ(shown[2].first, (std::vector<int>{32860, 32861, 32868, 32869, 32870, 32871, 32872, 32874}));
}

TEST(ViewProcessingTest, MenuCommandsGoToTheViewOrToTheRouter)
{
    testsupport::TempDir dir;
    ViewFixture f(FullProject(dir));
    CHGItem* group = Find(f.Grid().GetRoot(), {"Sensors", "Gps", "Horizontal rejections"});
    ASSERT_NE(group, nullptr);
    f.Grid().SelectItem(group);
    // The items' enabled states are fixed when the menu is built, from the selected rejection
    // group.
    std::unique_ptr<QMenu> menu = f.view->CreateContextMenu();
    const auto trigger = [&menu](int id) {
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->data().toInt() == id) {
                EXPECT_TRUE(action->isEnabled()) << id;
                action->trigger();
            }
    };
    // The view adds the instruction itself: the group goes from one child to two and nothing is
    // routed.
    trigger(kCmdAddRejectionInstruction);
    EXPECT_EQ(group->GetChildren().size(), 2U);
    trigger(kCmdAddSensorGps);
    EXPECT_EQ(f.routed, (std::vector<int>{kCmdAddSensorGps}));
    // Remove on the new instruction, selected by its hint.
    menu = f.view->CreateContextMenu();
    // The menu was rebuilt so its items follow the new selection rather than the group's.
    trigger(kCmdRemove);
    EXPECT_EQ(group->GetChildren().size(), 1U);
    bool enabled = true;
    f.Grid().SelectItem(nullptr);
    // With nothing selected Remove is still the view's command, so OnUpdateCommand returns true
    // but disables it; kCmdAddZupt is not the view's and gets false.
    EXPECT_TRUE(f.view->OnUpdateCommand(kCmdRemove, enabled));
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(f.view->OnUpdateCommand(kCmdAddZupt, enabled));
}

TEST(ViewProcessingTest, TheButtonStartsAndTheTimerSeesTheEnd)
{
    testsupport::TempDir dir;
    ViewFixture f(FullProject(dir));
    ASSERT_TRUE(testsupport::ShowActive(*f.view));
    // Starting relabels the button and polls the run every 500 ms.
    QTest::mouseClick(f.view->GetButton(), Qt::LeftButton);
    EXPECT_EQ(f.view->GetButton()->text(), "Stop processing");
    EXPECT_TRUE(f.view->GetButtonTimer().isActive());
    EXPECT_EQ(f.view->GetButtonTimer().interval(), 500);
    f.run->FinishEngine();
    // After the engine finishes, a timer tick sees the end, kills the timer and restores the
    // label; 2 s leaves room for several 500 ms ticks.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.view->GetButtonTimer().isActive(); }, 2000));
    EXPECT_EQ(f.view->GetButton()->text(), "Process");
    // One click starts a new run and the second stops it: one stop, and the label is back to
    // Process.
    QTest::mouseClick(f.view->GetButton(), Qt::LeftButton);
    QTest::mouseClick(f.view->GetButton(), Qt::LeftButton);
    EXPECT_EQ(f.run->GetStopCount(), 1);
    EXPECT_EQ(f.view->GetButton()->text(), "Process");
}

TEST(ViewProcessingTest, WithoutAProjectTheViewIsHidden)
{
    // A null project: the view still makes its grid and button but hides both and builds no rows.
    ViewFixture f(nullptr);
    EXPECT_FALSE(f.view->IsContentShown());
    EXPECT_TRUE(f.view->GetGrid()->isHidden());
    EXPECT_TRUE(f.view->GetButton()->isHidden());
    EXPECT_EQ(f.Grid().GetFirstItem(), nullptr);
    // A click on the hidden button starts nothing.
    QTest::mouseClick(f.view->GetButton(), Qt::LeftButton);
    EXPECT_EQ(f.view->GetButton()->text(), "Process");
}

TEST(ViewProcessingTest, ScreenshotsOfTheSampleProject)
{
    testsupport::TempDir dir;
    // Each mode writes its own sample mission into its own folder.
    for (bool expert : {false, true}) {
        std::unique_ptr<CVlmProject> project = SampleProject(dir.path() / (expert ? "expert" : "standard"));
        ASSERT_NE(project, nullptr);
        ViewFixture f(std::move(project), expert);
        f.view->resize(380, 720);
        ASSERT_TRUE(testsupport::ShowActive(*f.view));
        // Open the first sensor and a lever arm, as an operator looking at them would.
        CHGItem* sensors = Find(f.Grid().GetRoot(), {"Sensors"});
        ASSERT_NE(sensors, nullptr);
        CHGItem* sensor = sensors->GetFirstChild();
        // Rows are opened through m_expanded, so the scroll bar is updated before EnsureVisible
        // and SelectItem rely on the layout.
        sensor->m_expanded = true;
        if (CHGItem* leverArm = Find(sensor, {"Lever arm"}))
            leverArm->m_expanded = true;
        CHGItem* selected = Find(sensor, {"Time offset"});
        if (expert) {
            // The INS configuration closed to make room for the standard deviations.
            Find(f.Grid().GetRoot(), {"INS configuration"})->m_expanded = false;
            if (CHGItem* deviation = Find(sensor, {"Standard deviation"})) {
                deviation->m_expanded = true;
                selected = Find(deviation, {"Default", "Mode"});
                f.Grid().UpdateScrollBar();
                // Brings the bottom of the opened deviation rows into the picture.
                f.Grid().EnsureVisible(deviation->GetLastChild()->GetLastChild());
            }
        }
        f.Grid().UpdateScrollBar();
        f.Grid().SelectItem(selected);
        f.view->update();
        testsupport::SaveScreenshot(*f.view, expert ? "processing-view-expert" : "processing-view");
        // The row is present in both modes.
        EXPECT_NE(Find(f.Grid().GetRoot(), {"Simulation parameters", "IMU data frequency"}), nullptr);
    }
}
