/*
 * Checks the main project frame through its public commands and widgets, with a real UI dispatcher
 * built before the frame and the frame shown before each test. Tests read the menu bar's command
 * ids, toggle panes and toolbars with ExecuteCommand and check CommandState, and send engine
 * messages and progress through the frame's receiver, waiting on the event loop for the output
 * pane. A last group checks the appearance palettes without a frame.
 */
#include "gui/app/frame/Appearance.h"
#include "gui/app/frame/OutputWnd.h"
#include "gui/app/frame/ProjectMainFrame.h"
#include "gui/app/frame/QtUiDispatcher.h"
#include "gui/app/shell/CommandIds.h"
#include "testsupport/gui/qt/QtTestMain.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStyle>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

using namespace Application_Velmar;

namespace {

// Every command id reachable from the menu bar, at any depth.
std::vector<int> MenuBarCommands(QMenuBar* bar)
{
    std::vector<int> ids;
    // A std::function lets the lambda call itself for submenus; separators and actions without
    // data carry no command id and are skipped.
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->menu() != nullptr)
                walk(action->menu());
            else if (!action->isSeparator() && action->data().isValid())
                ids.push_back(action->data().toInt());
        }
    };
    // Only top-level entries that open a menu are walked; a bare action on the bar adds nothing.
    for (QAction* action : bar->actions())
        if (action->menu() != nullptr)
            walk(action->menu());
    return ids;
}

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Each test gets a fresh dispatcher and frame, so a pane toggled or a mode set in one test never
// reaches another.
class MainFrameTest : public testing::Test {
public:
    // Showing the frame makes isVisible, isHidden and dock geometry meaningful in the tests.
    void SetUp() override { frame.show(); }

    QString OutputText() const { return frame.GetOutputWnd()->toPlainText(); }

    // Declared before the frame, so it is built before and destroyed after the frame that is given
    // it.
    CQtUiDispatcher dispatcher;
    CVlmProjectMainFrame frame{dispatcher};
};

} // namespace

TEST_F(MainFrameTest, MenuBarFollowsTheProductModeWithoutFileExport)
{
    // Before any product mode is set, the frame has menu 128, three top-level menus and no Save.
    EXPECT_EQ(frame.GetMenuId(), 128);
    std::vector<int> ids = MenuBarCommands(frame.menuBar());
    EXPECT_TRUE(Contains(ids, ID_FILE_NEW));
    EXPECT_FALSE(Contains(ids, ID_FILE_SAVE));
    EXPECT_EQ(frame.menuBar()->actions().size(), 3);

    // Each pair is a mode and the menu id it must select; the unlisted codes 9 and -1 both fall
    // back to 1050.
    const std::pair<int, int> modes[] = {{1, 1051}, {0, 1050}, {3, 1053}, {2, 1052}, {9, 1050}, {-1, 1050}};
    for (const auto& [mode, menu] : modes) {
        frame.SetProductMode(mode);
        EXPECT_EQ(frame.GetMenuId(), menu) << mode;
        ids = MenuBarCommands(frame.menuBar());
        EXPECT_FALSE(Contains(ids, ID_FILE_EXPORT)) << mode;
        EXPECT_TRUE(Contains(ids, ID_TOOLS_EXPORT)) << mode;
        EXPECT_TRUE(Contains(ids, ID_FILE_SAVE_AS)) << mode;
        // The DVL sensor command appears only under menu 1050.
        EXPECT_EQ(Contains(ids, ID_ADD_SENSOR_DVL), menu == 1050) << mode;
        EXPECT_EQ(frame.menuBar()->actions().size(), 5) << mode;
    }
}

TEST_F(MainFrameTest, EngineMessagesAndProgressThroughTheReceiver)
{
    // The receiver is called from another thread, as the engine would call it; the pane text
    // arrives only once the GUI event loop runs, hence the QTRY waits below.
    std::thread engine([this]() {
        frame.GetReceiver().OnMessage(0, 1, "Reading parameters");
        frame.GetReceiver().OnMessage(2, 7, "No GPS");
        frame.GetReceiver().OnMessage(5, 9, "odd level");
        frame.GetReceiver().OnProgress(99.9F);
    });
    engine.join();
    QTRY_VERIFY(OutputText().contains(QStringLiteral("odd level")));
    // Level 0 gives INFO, 2 gives ERROR and 5, an unknown level, gives the question-mark tag; the
    // second argument does not appear in the text.
    EXPECT_EQ(OutputText(), QStringLiteral("INFO : Reading parameters\nERROR : No GPS\n????? : odd level\n"));
    // 99.9 must show as 99: the fraction is dropped, not rounded up to 100.
    QTRY_COMPARE(frame.GetProgressControl()->value(), 99);
    EXPECT_FALSE(frame.GetProgressControl()->isVisible()); // shown by the run only
}

TEST_F(MainFrameTest, AHiddenOutputPaneKeepsFilling)
{
    QDockWidget* output = frame.Pane(ID_OUTPUT_PANE);
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(frame.CommandState(ID_VIEW_OUTPUT_PANE).checked);
    // The toggle reports the command as handled and hides the pane, and its check mark follows.
    EXPECT_TRUE(frame.ExecuteCommand(ID_VIEW_OUTPUT_PANE));
    EXPECT_TRUE(output->isHidden());
    EXPECT_FALSE(frame.CommandState(ID_VIEW_OUTPUT_PANE).checked);
    frame.GetReceiver().OnMessage(1, 0, "while hidden");
    QTRY_VERIFY(OutputText().contains(QStringLiteral("WARNING : while hidden")));
    frame.ExecuteCommand(ID_VIEW_OUTPUT_PANE);
    EXPECT_FALSE(output->isHidden());
    // Text that arrived while hidden is still there once shown, exactly one line.
    EXPECT_EQ(OutputText(), QStringLiteral("WARNING : while hidden\n"));
}

TEST_F(MainFrameTest, OutputPanelHasNoLengthLimitAndCleans)
{
    const std::string line(99, 'x');
    // 2*1024*1024/100 is 20971, plus one gives 20972 lines of 100 characters (99 plus the
    // newline), 2097200 in all, just over 2 MiB, so any cap near that size would cut text.
    const int lines = 2 * 1024 * 1024 / 100 + 1;
    for (int i = 0; i < lines; ++i)
        frame.AppendOutput(line);
    EXPECT_EQ(OutputText().size(), qsizetype(lines) * 100);
    EXPECT_TRUE(OutputText().endsWith(QString::fromStdString(line) + QLatin1Char('\n')));

    EXPECT_TRUE(frame.CommandState(ID_CLEAN_OUTPUT).enabled);
    EXPECT_TRUE(frame.ExecuteCommand(ID_CLEAN_OUTPUT));
    EXPECT_TRUE(OutputText().isEmpty());
    // Cleaning an already empty panel is still reported as handled.
    EXPECT_TRUE(frame.ExecuteCommand(ID_CLEAN_OUTPUT)); // on an empty panel: nothing changes
    EXPECT_TRUE(OutputText().isEmpty());
}

TEST_F(MainFrameTest, BarsAndPanesShowAndHide)
{
    // Each bar, pane and the menu starts checked, and two toggles must bring it back checked.
    for (int id : {ID_VIEW_STANDARD_TOOLBAR, ID_VIEW_TOOLS_TOOLBAR, ID_VIEW_PROCESSING_PANE, ID_VIEW_VARIABLES_PANE,
                   ID_VIEW_INSTANT_VALUES_PANE, ID_VIEW_MENU}) {
        EXPECT_TRUE(frame.CommandState(id).checked) << id;
        frame.ExecuteCommand(id);
        EXPECT_FALSE(frame.CommandState(id).checked) << id;
        frame.ExecuteCommand(id);
        EXPECT_TRUE(frame.CommandState(id).checked) << id;
    }
    // Reserved ids stay enabled and do nothing; without a document the graph view's commands
    // are off but its tools, and so is the echo.
    EXPECT_TRUE(frame.CommandState(ID_FRAME_RESERVED_FIRST).enabled);
    for (int id : {ID_H_ZOOM, ID_V_ZOOM, ID_ECHO_INSTANT_VALUES, ID_FILE_PRINT})
        EXPECT_FALSE(frame.CommandState(id).enabled) << id;
    EXPECT_TRUE(frame.CommandState(ID_MODE_ZOOM).enabled);
    // A disabled command is refused: ExecuteCommand returns false.
    EXPECT_FALSE(frame.ExecuteCommand(ID_H_ZOOM));
}

TEST_F(MainFrameTest, LayoutOfTheWorkbench)
{
    EXPECT_EQ(frame.dockWidgetArea(frame.Pane(ID_PROCESSING_PANE)), Qt::LeftDockWidgetArea);
    EXPECT_EQ(frame.dockWidgetArea(frame.Pane(ID_VARIABLES_PANE)), Qt::RightDockWidgetArea);
    EXPECT_EQ(frame.dockWidgetArea(frame.Pane(ID_INSTANT_VALUES_PANE)), Qt::RightDockWidgetArea);
    EXPECT_EQ(frame.dockWidgetArea(frame.Pane(ID_OUTPUT_PANE)), Qt::BottomDockWidgetArea);
    // Both right-hand panes share one side; the variables pane must sit above the instant values
    // pane.
    EXPECT_LT(frame.Pane(ID_VARIABLES_PANE)->geometry().top(), frame.Pane(ID_INSTANT_VALUES_PANE)->geometry().top());
    EXPECT_EQ(frame.Pane(ID_PROCESSING_PANE)->windowTitle(), QStringLiteral("Processing"));
    EXPECT_EQ(frame.Pane(ID_INSTANT_VALUES_PANE)->windowTitle(), QStringLiteral("Instant values"));
    EXPECT_EQ(frame.Toolbar(ID_TOOLS_TOOLBAR)->windowTitle(), QStringLiteral("Tools"));
    EXPECT_EQ(frame.Toolbar(ID_STANDARD_TOOLBAR)->actions().size(), 5);
    EXPECT_EQ(frame.Toolbar(ID_TOOLS_TOOLBAR)->actions().size(), 16);
    testsupport::SaveScreenshot(frame, "main-frame-empty");
}

TEST(AppearanceTest, FourThemesAndBlueForUnknownCodes)
{
    // Four distinct window colours prove codes 0 to 3 give four different themes.
    std::set<QRgb> windows;
    for (int code = 0; code < 4; ++code)
        windows.insert(AppearancePalette(code).color(QPalette::Window).rgb());
    EXPECT_EQ(windows.size(), 4u);
    // Code 7 is unknown and falls back to code 1's palette, as -1 normalizes to 1 below.
    EXPECT_EQ(AppearancePalette(7).color(QPalette::Window), AppearancePalette(1).color(QPalette::Window));
    EXPECT_EQ(NormalizedAppearance(-1), 1);
    // The black theme writes light text on dark backgrounds.
    const QPalette black = AppearancePalette(2);
    EXPECT_GT(black.color(QPalette::Text).lightness(), black.color(QPalette::Base).lightness());
    // The application palette is global, so it is saved here and restored at the end to keep other
    // tests unaffected.
    const QPalette saved = QApplication::palette();
    ApplyAppearanceToApplication(2);
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), black.color(QPalette::Base));
    QApplication::setPalette(saved);
}
