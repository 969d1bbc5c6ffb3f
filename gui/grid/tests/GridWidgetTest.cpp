/*
 * Drives the Qt grid widget with simulated mouse, keyboard and wheel events and checks what a user
 * would see: selection, the text editor and its browse button, the shared choice lists, the label
 * column drag, scrolling and palette colours. The fixture builds a window with the grid above a
 * line edit and fills it with a fixed set of rows. It also installs changing and changed callbacks
 * that log each request; tests can make them refuse, or rebuild the grid in the middle of a
 * commit. Tests call Settle after an edit ends, so editors queued for deletion are gone before the
 * next check. The colour dialog runner is tested on its own, with a timer that answers the modal
 * dialog.
 */
#include "gui/grid/HGChoiceListBox.h"
#include "gui/grid/HGColorDialogRunner.h"
#include "gui/grid/HGItmEditCtrl.h"
#include "gui/grid/HierarchicalGridControl.h"
#include "gui/grid/model/HGColorDialog.h"
#include "gui/grid/model/HGItmColor.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/grid/model/HGItmComboCtrl.h"
#include "gui/grid/model/HGItmEdit.h"
#include "gui/grid/model/HGItmSection.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/gui/qt/QtTestMain.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QTimer>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Outils_Controles_HierarchicalGrid;

namespace {

// A window with the grid above a plain line edit (somewhere else to click).
// Rows: 0 "Section", 1 "Name" (edit), 2 "Path" (edit with "..."), 3 "Mode" (combo),
// 4 "Other mode" (combo on the same list), 5 "Locked" (locked combo), 6 "Colour",
// 7 "Static", 8 "Second section" with 9 "Inner".
class GridWidgetTest : public testing::Test {
public:
    // The grid gets the fake UI services before Build. The window is shown and activated last, so
    // focus and click tests run on a visible window, and the ASSERT fails SetUp if the window
    // cannot be activated.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        grid = new CHierarchicalGridControl(&window);
        other = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        window.resize(420, 360);
        grid->SetUiServices(&services);
        Build();
        // Logs each request by its text, with a "cancel:" prefix when the edit is being dropped.
        // It then runs the optional onChanging hook and answers with accept.
        grid->SetItemChangingCallback([this](CHGItem* item, bool cancel, std::string& text) {
            asked.push_back((cancel ? "cancel:" : "") + text);
            if (onChanging)
                onChanging(item);
            return accept;
        });
        grid->SetItemChangedCallback([this](CHGItem* item) {
            told.push_back(item);
            if (onChanged)
                onChanged(item);
        });
        ASSERT_TRUE(testsupport::ShowActive(window));
    }

    void Build()
    {
        // The "modes" list belongs to the grid and survives DeleteAllItems, so a rebuild reuses it
        // instead of creating a second list under the same name.
        CHGItmComboCtrl* list = grid->GetChoiceList("modes");
        if (!list) {
            list = grid->CreateChoiceList("modes");
            for (const char* entry : {"Live", "None", "Gps", "Depth sensor"})
                list->AddString(entry);
        }
        section = new CHGItmSection("Section");
        grid->InsertItem(TVI_ROOT, section, TVI_LAST);
        name = new CHGItmEdit("Name", "first value");
        path = new CHGItmEdit("Path", "/data/file.velin", true);
        // Mode and Other mode share one list and start on entries 1 (None) and 2 (Gps); Locked
        // starts on entry 0.
        mode = new CHGItmCombo(list, "Mode", 1);
        otherMode = new CHGItmCombo(list, "Other mode", 2);
        locked = new CHGItmCombo(list, "Locked", 0);
        locked->m_locked = true;
        colour = new CHGItmColor("Colour");
        colour->SetColorText("ff0000ff");
        auto* fixed = new CHGItmStatic("Static", "read only");
        // Inserted in this order, they take visible rows 1 to 7 under the section at row 0.
        for (CHGItem* row : std::initializer_list<CHGItem*>{name, path, mode, otherMode, locked, colour, fixed})
            CHGItem::InsertItem(section, row, TVI_LAST);
        second = new CHGItmSection("Second section");
        grid->InsertItem(TVI_ROOT, second, TVI_LAST);
        // Second section lands on row 8 and its Inner row on row 9, matching the map above the
        // fixture.
        CHGItem::InsertItem(second, new CHGItmEdit("Inner", "x"), TVI_LAST);
    }

    // Middle of a row, 40 px into the value column. For example, with rows 20 px high, row 1 is at
    // y 30.
    QPoint Value(int row) const { return {grid->GetLabelColumnWidth() + 40, row * grid->GetRowHeight() + grid->GetRowHeight() / 2}; }
    // x 60 lies inside the 120 px label column the grid starts with.
    QPoint Label(int row) const { return {60, row * grid->GetRowHeight() + grid->GetRowHeight() / 2}; }
    void Click(QPoint at) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at); }
    // A turn of the wheel over the rows, in eighths of a degree (120 a notch).
    void Wheel(int delta)
    {
        // Only a vertical angle delta is sent. A negative value scrolls down, as the tests that
        // expect a higher first index show.
        QWheelEvent wheel(QPointF(50, 50), grid->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &wheel);
    }
    // Visible index of the top row shown, which is the scroll position counted in rows.
    int FirstIndex() const { return grid->GetVisibleIndex(grid->GetFirstDisplayedItem()); }
    // Forty more rows under the second section: the grid scrolls.
    void AddManyRows()
    {
        for (int i = 0; i < 40; ++i)
            CHGItem::InsertItem(second, new CHGItmEdit("Row " + std::to_string(i), "v"), TVI_LAST);
        // Lets pending events run before the scroll checks.
        QApplication::processEvents();
    }
    CHGItmEditCtrl* Editor() const { return grid->GetActiveEditor(); }
    CHGChoiceListBox* ListBox() const { return grid->GetChoiceListBox("modes"); }
    // Lets editors that ended delete themselves.
    static void Settle()
    {
        // deleteLater posts DeferredDelete events, and sending them here destroys finished
        // editors, so Editor() is null afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    CHierarchicalGridControl* grid = nullptr;
    QLineEdit* other = nullptr;
    testsupport::FakeUiServices services;
    CHGItmSection* section = nullptr;
    CHGItmSection* second = nullptr;
    CHGItmEdit* name = nullptr;
    CHGItmEdit* path = nullptr;
    CHGItmCombo* mode = nullptr;
    CHGItmCombo* otherMode = nullptr;
    CHGItmCombo* locked = nullptr;
    CHGItmColor* colour = nullptr;
    // The changing callback's answer; a test sets it to false to refuse commits.
    bool accept = true;
    std::vector<std::string> asked;
    std::vector<CHGItem*> told;
    // Optional hooks run inside the callbacks; tests use them to rebuild the grid while a commit
    // is under way.
    std::function<void(CHGItem*)> onChanging;
    std::function<void(CHGItem*)> onChanged;
    QWidget window; // last: goes first, while the callbacks' state is alive
};

} // namespace

TEST_F(GridWidgetTest, RowHeightFollowsTheFontAndTheBoldFontWeighs700)
{
    const QFontMetrics metrics(grid->GetNormalFont());
    // Expected height is the font height plus non-negative leading plus 6 px; for example, a
    // height of 16 with leading 0 gives 22.
    EXPECT_EQ(grid->GetRowHeight(), metrics.height() + std::max(metrics.leading(), 0) + 6);
    EXPECT_EQ(grid->GetBoldFont().weight(), QFont::Bold);
    EXPECT_EQ(static_cast<int>(QFont::Bold), 700);
    // The client height is that of the viewport, not of the widget with its frame.
    EXPECT_EQ(grid->GetClientHeight(), grid->viewport()->height());
}

TEST_F(GridWidgetTest, ClickSelectsSecondClickEditsDoubleClickEditsAtOnce)
{
    // The first click on an unselected row only selects it. A second click on the selected row
    // opens the editor with all its text selected.
    Click(Value(1));
    EXPECT_EQ(grid->GetSelectedItem(), name);
    EXPECT_EQ(Editor(), nullptr);
    Click(Value(1));
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->text(), "first value");
    EXPECT_EQ(Editor()->selectedText(), "first value");
    EXPECT_TRUE(Editor()->hasFocus());
    // The editor starts 3 px right of the label column's edge.
    EXPECT_EQ(Editor()->geometry().left(), grid->GetLabelColumnWidth() + 3);

    // A double click opens the editor at once, even on an unselected row, and ends the edit still
    // open on Name.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, Label(9)); // unselected
    Settle();
    EXPECT_EQ(grid->GetSelectedItem(), second->GetFirstChild());
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->text(), "x");
    // The Name edit ends without a commit: either no request was made, or the last one was a
    // cancel.
    EXPECT_TRUE(asked.empty() || asked.back().rfind("cancel:", 0) == 0); // the first edit was dropped
    EXPECT_EQ(name->GetValueText(), "first value");
}

TEST_F(GridWidgetTest, TypingOnASelectedRowOpensTheEditorWithTheLetter)
{
    Click(Label(1));
    // Typing a letter on the selected row opens the editor holding just that letter, so adding
    // "ed" gives "zed".
    QTest::keyClick(grid, Qt::Key_Z, {}, -1);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->text(), "z");
    QTest::keyClicks(Editor(), "ed");
    QTest::keyClick(Editor(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(name->GetValueText(), "zed");
    EXPECT_EQ(Editor(), nullptr);
    // After Enter, the focus returns to the grid and the changed callback fires once, for Name.
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(told, std::vector<CHGItem*>{name});
}

TEST_F(GridWidgetTest, TextEditorEnterCommitsEscapeAndFocusLossCancel)
{
    struct Case {
        const char* what;
        std::function<void(GridWidgetTest&)> end;
        const char* expected;
    };
    // Each case ends an edit whose text was set to "typed". Only the Enter keys keep it; Escape
    // and any loss of focus restore "first value".
    const Case cases[] = {
        {"Enter", [](GridWidgetTest& t) { QTest::keyClick(t.Editor(), Qt::Key_Return); }, "typed"},
        {"keypad Enter", [](GridWidgetTest& t) { QTest::keyClick(t.Editor(), Qt::Key_Enter, Qt::KeypadModifier); }, "typed"},
        {"Escape", [](GridWidgetTest& t) { QTest::keyClick(t.Editor(), Qt::Key_Escape); }, "first value"},
        {"click elsewhere", [](GridWidgetTest& t) { QTest::mouseClick(t.other, Qt::LeftButton); }, "first value"},
        {"click on the grid", [](GridWidgetTest& t) { t.Click(t.Label(7)); }, "first value"},
        {"Tab stays in the editor", [](GridWidgetTest& t) {
             // Tab must not move the focus out; the editor stays open until Return commits.
             QTest::keyClick(t.Editor(), Qt::Key_Tab);
             ASSERT_NE(t.Editor(), nullptr);
             EXPECT_TRUE(t.Editor()->hasFocus());
             QTest::keyClick(t.Editor(), Qt::Key_Return);
         }, "typed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the row, the selection and the focus, so each case starts the same edit.
        name->SetValueText("first value");
        grid->SelectItem(name);
        grid->setFocus();
        ASSERT_TRUE(name->StartEdit());
        Editor()->setText("typed");
        c.end(*this);
        Settle();
        EXPECT_EQ(Editor(), nullptr);
        EXPECT_EQ(name->GetValueText(), c.expected);
    }
    // A refusing owner keeps the old text; the editor still closes.
    accept = false;
    name->SetValueText("first value");
    ASSERT_TRUE(name->StartEdit());
    Editor()->setText("refused");
    // Return asks the owner, which refuses; the row keeps its text, but the editor closes anyway.
    QTest::keyClick(Editor(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(name->GetValueText(), "first value");
}

TEST_F(GridWidgetTest, ChoiceListEnterChoiceAndFocusLossCommitEscapeCancels)
{
    struct Case {
        const char* what;
        std::function<void(GridWidgetTest&)> end;
        const char* expected;
    };
    // The list opens on None (index 1), and Down moves it to Gps (2) without closing it. Enter and
    // a loss of focus keep the moved choice, while Escape restores None.
    const Case cases[] = {
        {"Enter", [](GridWidgetTest& t) {
             QTest::keyClick(t.ListBox(), Qt::Key_Down); // moves the choice, does not end
             EXPECT_TRUE(t.ListBox()->isVisible());
             QTest::keyClick(t.ListBox(), Qt::Key_Return);
         }, "Gps"},
        {"Escape", [](GridWidgetTest& t) {
             QTest::keyClick(t.ListBox(), Qt::Key_Down);
             QTest::keyClick(t.ListBox(), Qt::Key_Escape);
         }, "None"},
        {"click elsewhere", [](GridWidgetTest& t) {
             QTest::keyClick(t.ListBox(), Qt::Key_Down);
             QTest::mouseClick(t.other, Qt::LeftButton);
         }, "Gps"},
        {"a choice in the dropped list", [](GridWidgetTest& t) {
             t.ListBox()->showPopup();
             QAbstractItemView* view = t.ListBox()->view();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
             // Index 3 is Depth sensor in the modes list, and Return in the dropped view picks it.
             view->setCurrentIndex(view->model()->index(3, 0));
             QTest::keyClick(view, Qt::Key_Return);
         }, "Depth sensor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mode->SetCurSel(1);
        grid->SelectItem(mode);
        grid->setFocus();
        ASSERT_TRUE(mode->StartEdit());
        ASSERT_TRUE(ListBox()->isVisible());
        EXPECT_EQ(ListBox()->currentText(), "None");
        // The list sits 1 px right of the label column, while the text editor sits 3 px right.
        EXPECT_EQ(ListBox()->geometry().left(), grid->GetLabelColumnWidth() + 1);
        c.end(*this);
        Settle();
        EXPECT_FALSE(ListBox()->isVisible());
        // Closing detaches the list from the row, so another row may use it.
        EXPECT_EQ(ListBox()->GetList().GetAttachedItem(), nullptr);
        EXPECT_EQ(mode->GetValueText(), c.expected);
    }
}

TEST_F(GridWidgetTest, LockedRowOrAListHeldByAnotherRowNeverOpens)
{
    grid->SelectItem(locked);
    // Neither a click on the value nor F2 opens the list of a locked row.
    Click(Value(5));
    EXPECT_FALSE(ListBox()->isVisible());
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_FALSE(ListBox()->isVisible());

    grid->SelectItem(mode);
    ASSERT_TRUE(mode->StartEdit());
    // The modes list is attached to Mode, so Other mode cannot open it until Escape frees it.
    EXPECT_FALSE(otherMode->StartEdit());
    EXPECT_EQ(ListBox()->GetList().GetAttachedItem(), mode);
    QTest::keyClick(ListBox(), Qt::Key_Escape);
    EXPECT_TRUE(otherMode->StartEdit());
    EXPECT_EQ(ListBox()->GetList().GetAttachedItem(), otherMode);
    QTest::keyClick(ListBox(), Qt::Key_Escape);
}

TEST_F(GridWidgetTest, ColumnDragWithinTwoPixelsKeptFromTheEdgesRestoredByEscapeOrALostGrab)
{
    QWidget* view = grid->viewport();
    // Row 1's middle, so a press that misses the column line selects Name.
    const int y = Value(1).y();
    const int right = grid->GetClientWidth();
    auto drag = [&](int from, int to) {
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(from, y));
        QTest::mouseMove(view, QPoint(to, y));
    };

    drag(122, 200); // three pixels off: no drag, the row is selected
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(200, y));
    EXPECT_EQ(grid->GetLabelColumnWidth(), 120);
    EXPECT_EQ(grid->GetSelectedItem(), name);

    // 121 is close enough: the drag starts, the viewport grabs the mouse and the width follows the
    // pointer.
    drag(121, 200);
    EXPECT_TRUE(grid->IsDraggingColumn());
    EXPECT_EQ(QWidget::mouseGrabber(), view);
    EXPECT_EQ(grid->GetLabelColumnWidth(), 200);
    // Positions 5 px from either edge are refused and the width stays 200, but 11 px from the
    // right edge is accepted.
    QTest::mouseMove(view, QPoint(right - 5, y));
    EXPECT_EQ(grid->GetLabelColumnWidth(), 200);
    QTest::mouseMove(view, QPoint(5, y));
    EXPECT_EQ(grid->GetLabelColumnWidth(), 200);
    QTest::mouseMove(view, QPoint(right - 11, y));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(right - 11, y));
    EXPECT_EQ(grid->GetLabelColumnWidth(), right - 11);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    grid->SetLabelColumnWidth(120);
    drag(119, 250);
    // Escape during a drag cancels it and restores the width it had when the drag began, 120.
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(grid->IsDraggingColumn());
    EXPECT_EQ(grid->GetLabelColumnWidth(), 120);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(250, y));

    drag(120, 250);
    // Another widget grabbing the mouse ends the drag as a cancel, which restores 120.
    other->grabMouse(); // somebody else takes the mouse
    QTest::mouseMove(view, QPoint(260, y));
    other->releaseMouse();
    EXPECT_FALSE(grid->IsDraggingColumn());
    EXPECT_EQ(grid->GetLabelColumnWidth(), 120);

    // The same x on a section selects it.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(120, Value(0).y()));
    EXPECT_EQ(grid->GetSelectedItem(), section);
    EXPECT_FALSE(grid->IsDraggingColumn());
    // The cursor tells where the line can be taken.
    QTest::mouseMove(view, QPoint(121, y));
    // The split cursor shows only on data rows near the line; on the section row at the same x,
    // the cursor is the arrow.
    EXPECT_EQ(view->cursor().shape(), Qt::SplitHCursor);
    QTest::mouseMove(view, QPoint(121, Value(0).y()));
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(GridWidgetTest, BrowseButtonAsksTheRowAndTakesItsText)
{
    std::vector<std::string> browsed;
    bool answer = true;
    // Logs the text it receives, checks the row, writes a new path and answers with answer.
    grid->SetItemButtonCallback([&](std::string& text, CHGItem* item) {
        browsed.push_back(text);
        EXPECT_EQ(item, path);
        text = "/data/chosen.velin";
        return answer;
    });
    grid->SelectItem(path);
    ASSERT_TRUE(path->StartEdit());
    ASSERT_NE(Editor()->GetBrowseButton(), nullptr);
    EXPECT_TRUE(Editor()->GetBrowseButton()->isVisible());
    EXPECT_EQ(Editor()->GetBrowseButton()->text(), "...");
    // The button is flush with the editor's right edge.
    EXPECT_EQ(Editor()->GetBrowseButton()->geometry().right(), Editor()->width() - 1);
    Editor()->setText("/data/typed.velin");
    // Clicking the button sends the typed text, not the stored one. On true, the grid commits the
    // returned path and closes the editor.
    QTest::mouseClick(Editor()->GetBrowseButton(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(browsed, std::vector<std::string>{"/data/typed.velin"});
    EXPECT_EQ(path->GetValueText(), "/data/chosen.velin");
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(told, std::vector<CHGItem*>{path});

    answer = false; // a refused browse drops the edit
    ASSERT_TRUE(path->StartEdit());
    Editor()->setText("/data/typed.velin");
    QTest::mouseClick(Editor()->GetBrowseButton(), Qt::LeftButton);
    Settle();
    // The browse was refused, so the value stays at the path chosen earlier.
    EXPECT_EQ(path->GetValueText(), "/data/chosen.velin");

    // No button on a plain edit row or a read-only one; a read-only text still browses.
    ASSERT_TRUE(name->StartEdit());
    EXPECT_EQ(Editor()->GetBrowseButton(), nullptr);
    QTest::keyClick(Editor(), Qt::Key_Escape);
    // A row that is not text-editable gets a read-only editor that keeps the button; a read-only
    // row gets no button at all.
    path->m_textEditable = false;
    ASSERT_TRUE(path->StartEdit());
    EXPECT_TRUE(Editor()->isReadOnly());
    ASSERT_NE(Editor()->GetBrowseButton(), nullptr);
    QTest::keyClick(Editor(), Qt::Key_Escape);
    path->m_readOnly = true;
    ASSERT_TRUE(path->StartEdit());
    EXPECT_EQ(Editor()->GetBrowseButton(), nullptr);
    QTest::keyClick(Editor(), Qt::Key_Escape);
}

TEST_F(GridWidgetTest, ColourRowOpensTheDialogThroughTheServicesAndNeverAsks)
{
    // Stands in for the colour dialog: it checks the id, writes a colour into the arguments and
    // answers as if the user confirmed.
    services.dialogHandler = [](int id, Outils_Application::DialogArguments& arguments) {
        EXPECT_EQ(id, kColorDialogId);
        dynamic_cast<CHGColorDialogArguments&>(arguments).color = 0x0000FF00;
        return true;
    };
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, Value(6));
    // The row's text comes from the colour the handler returned.
    EXPECT_EQ(colour->GetColorText(), "ff00ff00");
    // The colour row commits without calling the changing callback; only the changed callback is
    // told.
    EXPECT_TRUE(asked.empty());
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), colour);
}

// Run under ASan.
TEST_F(GridWidgetTest, CommitWhoseCallbackRebuildsTheGrid)
{
    // Deletes every row and rebuilds, so the fixture's pointers now name new rows and the edited
    // row is gone mid-commit.
    auto rebuild = [this](CHGItem*) {
        grid->DeleteAllItems();
        Build();
    };
    // Phase 0 rebuilds from the changing callback, and phase 1 from the changed callback.
    for (int phase = 0; phase < 2; ++phase) {
        SCOPED_TRACE(phase);
        onChanging = phase == 0 ? std::function<void(CHGItem*)>(rebuild) : nullptr;
        onChanged = phase == 1 ? std::function<void(CHGItem*)>(rebuild) : nullptr;
        grid->SelectItem(name);
        ASSERT_TRUE(name->StartEdit());
        Editor()->setText("typed");
        QTest::keyClick(Editor(), Qt::Key_Return);
        Settle();
        EXPECT_EQ(Editor(), nullptr);
        EXPECT_EQ(name->GetValueText(), "first value"); // the new row of the rebuilt grid

        grid->SelectItem(mode);
        ASSERT_TRUE(mode->StartEdit());
        QTest::keyClick(ListBox(), Qt::Key_Down);
        QTest::keyClick(ListBox(), Qt::Key_Return);
        Settle();
        EXPECT_FALSE(ListBox()->isVisible());
        // The list must also close and detach, even though its row was deleted during the commit.
        EXPECT_EQ(ListBox()->GetList().GetAttachedItem(), nullptr);
    }
    // A row deleted while its editor is open: the editor goes without a word.
    onChanging = nullptr;
    onChanged = nullptr;
    asked.clear();
    ASSERT_TRUE(name->StartEdit());
    // Deleting the section takes the Name row and its open editor with it; nothing is asked of the
    // owner.
    grid->DeleteItem(section);
    Settle();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_TRUE(asked.empty());
    // The same for an open list: it closes at once.
    grid->DeleteAllItems();
    Build();
    ASSERT_TRUE(mode->StartEdit());
    // An open list whose row is deleted hides at once, and the focus goes back to the grid.
    grid->DeleteAllItems();
    EXPECT_FALSE(ListBox()->isVisible());
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_TRUE(asked.empty());
}

TEST_F(GridWidgetTest, ScrollBarCountsRowsAndTheWheelMovesOneRowPerNotch)
{
    // The ten built rows fit, so no bar is shown until forty more are added.
    EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    for (int i = 0; i < 40; ++i)
        CHGItem::InsertItem(second, new CHGItmEdit("Row " + std::to_string(i), "v"), TVI_LAST);
    QApplication::processEvents();
    const int page = grid->GetPageSize();
    EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QScrollBar* bar = grid->verticalScrollBar();
    // Fifty visible rows: the ten built ones plus forty. The largest first row is 50 minus a page,
    // for example 35 when 15 rows fit.
    EXPECT_EQ(bar->maximum(), 50 - page);
    EXPECT_EQ(bar->pageStep(), page);
    EXPECT_EQ(grid->GetClientHeight(), grid->viewport()->height());

    QWheelEvent wheel(QPointF(50, 50), grid->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // -360 is three notches, so the first row shown moves from 0 to 3 and the bar follows.
    QApplication::sendEvent(grid->viewport(), &wheel);
    EXPECT_EQ(grid->GetVisibleIndex(grid->GetFirstDisplayedItem()), 3);
    EXPECT_EQ(bar->value(), 3);
    bar->setValue(10); // dragging the thumb
    EXPECT_EQ(grid->GetVisibleIndex(grid->GetFirstDisplayedItem()), 10);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(grid->GetVisibleIndex(grid->GetFirstDisplayedItem()), 50 - page);

    // Collapsing the long section makes the rows fit: the bar goes.
    grid->SelectItem(second);
    // Keypad minus collapses the selected section, which leaves ten rows. They fit, so the bar
    // goes and the view returns to the top.
    QTest::keyClick(grid, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(grid->GetFirstDisplayedItem(), section);
}

TEST_F(GridWidgetTest, MovingTheRowsEndsAnOpenEditAsAFocusLossDoes)
{
    AddManyRows();
    // A text editor: the wheel drops the typed text; Enter then writes nowhere.
    grid->SelectItem(name);
    ASSERT_TRUE(name->StartEdit());
    Editor()->setText("typed");
    // Scrolling with the editor open cancels the edit as a loss of focus does: the owner sees
    // "cancel:typed" and the old text stays.
    Wheel(-360);
    Settle();
    EXPECT_EQ(FirstIndex(), 3);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(name->GetValueText(), "first value");
    EXPECT_EQ(asked, std::vector<std::string>{"cancel:typed"});
    EXPECT_TRUE(grid->hasFocus());
    // Return after that starts no commit, so the changed callback is never told.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(told.empty());

    // A choice list: a move of the scroll bar keeps the choice, as a click elsewhere does.
    grid->ScrollToIndex(0);
    grid->SelectItem(mode);
    ASSERT_TRUE(mode->StartEdit());
    QTest::keyClick(ListBox(), Qt::Key_Down);
    // One step moves the rows by one, and the list closes and commits Gps, as a click elsewhere
    // would.
    grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Settle();
    EXPECT_EQ(FirstIndex(), 1);
    EXPECT_FALSE(ListBox()->isVisible());
    EXPECT_EQ(ListBox()->GetList().GetAttachedItem(), nullptr);
    EXPECT_EQ(mode->GetValueText(), "Gps");
    EXPECT_EQ(told, std::vector<CHGItem*>{mode});

    // A wheel that moves nothing leaves the edit open.
    grid->ScrollToIndex(0);
    ASSERT_TRUE(name->StartEdit());
    // A positive wheel at the top moves nothing, so the editor stays open.
    Wheel(120);
    Settle();
    ASSERT_NE(Editor(), nullptr);
    QTest::keyClick(Editor(), Qt::Key_Escape);
}

TEST_F(GridWidgetTest, TouchpadWheelStepsAddUpToRows)
{
    AddManyRows();
    // Three steps of -40 add up to -120, one notch, which moves one row.
    for (int i = 0; i < 3; ++i)
        Wheel(-40);
    EXPECT_EQ(FirstIndex(), 1);
    // Ten steps of -24 add up to -240, two notches, which brings the total to three rows.
    for (int i = 0; i < 10; ++i)
        Wheel(-24);
    EXPECT_EQ(FirstIndex(), 3);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 3);
}

TEST_F(GridWidgetTest, GridsFollowingThePalettePaintWithItsColours)
{
    struct Restore {
        // Resets the shared follow-palette switch even if an assertion ends the test early, so
        // other tests see the owner's colours.
        ~Restore() { CHierarchicalGridControl::SetFollowPalette(false); }
    } restore;
    QPalette dark = grid->palette();
    dark.setColor(QPalette::AlternateBase, QColor(0x30, 0x31, 0x34));
    dark.setColor(QPalette::Text, QColor(0xEC, 0xEC, 0xEC));
    dark.setColor(QPalette::Highlight, QColor(0xE8, 0x9B, 0x2D));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    // The owner's colours, kept apart from the palette and used while grids do not follow it.
    grid->SetBackgroundColor(GridRgb(245, 250, 255));
    grid->SetHighlightColor(GridRgb(210, 230, 250));
    grid->SetTextColor(GridRgb(0, 0, 120));
    grid->setPalette(dark);
    grid->SelectItem(name);
    const int row = grid->GetRowHeight();
    const QPoint below(grid->viewport()->width() - 5, grid->viewport()->height() - 3); // under the last row
    const QPoint selected(grid->viewport()->width() - 5, row + row / 2); // the end of "Name"
    auto pixel = [this](QPoint at) { return grid->viewport()->grab().toImage().pixelColor(at); };

    EXPECT_EQ(pixel(below), QColor(245, 250, 255)); // the owner's colours until grids follow
    EXPECT_EQ(pixel(selected), QColor(210, 230, 250));
    CHierarchicalGridControl::SetFollowPalette(true);
    EXPECT_EQ(pixel(below), QColor(0x30, 0x31, 0x34));
    EXPECT_EQ(pixel(selected), QColor(0xE8, 0x9B, 0x2D));
    // While following the palette, the selected Name row's text uses HighlightedText (black), and
    // other rows use Text.
    EXPECT_EQ(grid->RowTextColor(*name), GridRgb(0, 0, 0));
    EXPECT_EQ(grid->RowTextColor(*path), GridRgb(0xEC, 0xEC, 0xEC));
    EXPECT_EQ(grid->GetBackgroundColor(), GridRgb(245, 250, 255)); // kept for later

    // A grid made while grids follow starts with the palette; a new palette reaches it.
    CHierarchicalGridControl later(&window);
    // A grid constructed while grids follow the palette already has theme colours.
    EXPECT_TRUE(later.GetThemeColors().has_value());
    dark.setColor(QPalette::AlternateBase, QColor(0x10, 0x20, 0x30));
    grid->setPalette(dark);
    EXPECT_EQ(pixel(below), QColor(0x10, 0x20, 0x30));

    // Switching off restores the owner's colours, which were kept all along.
    CHierarchicalGridControl::SetFollowPalette(false);
    EXPECT_EQ(pixel(below), QColor(245, 250, 255));
}

// Pictures for the screenshot script (INERTIAL_SCREENSHOTS_DIR): every row kind, then an
// open text editor with its button and an open choice list.
TEST_F(GridWidgetTest, Screenshots)
{
    auto* look = new CHGItmSection("Look of the rows");
    grid->InsertItem(TVI_ROOT, look, TVI_FIRST);
    auto* longText = new CHGItmStatic("A label much too long for its column",
                                      "a value much too long to be shown whole in the value column of this grid");
    CHGItem::InsertItem(look, longText, TVI_LAST);
    auto* coloured = new CHGItmStatic("Coloured text", "red");
    coloured->m_textColor = static_cast<std::int32_t>(GridRgb(200, 0, 0));
    CHGItem::InsertItem(look, coloured, TVI_LAST);
    auto* right = new CHGItmStatic("Right aligned", "12.500 m");
    right->m_valueFlags |= kTextRight;
    CHGItem::InsertItem(look, right, TVI_LAST);
    auto* collapsed = new CHGItmSection("Collapsed section");
    CHGItem::InsertItem(look, collapsed, TVI_LAST);
    CHGItem::InsertItem(collapsed, new CHGItmStatic("hidden"), TVI_LAST);
    collapsed->m_expanded = false;
    // After setting m_expanded directly, the test calls UpdateScrollBar itself before taking
    // pictures.
    grid->UpdateScrollBar();
    grid->SelectItem(mode);
    window.resize(460, 420);
    QApplication::processEvents();
    testsupport::SaveScreenshot(*grid, "grid-rows");

    ASSERT_TRUE(path->StartEdit());
    testsupport::SaveScreenshot(*grid, "grid-text-editor");
    QTest::keyClick(Editor(), Qt::Key_Escape);
    ASSERT_TRUE(mode->StartEdit());
    testsupport::SaveScreenshot(*grid, "grid-choice-list");
    QTest::keyClick(ListBox(), Qt::Key_Escape);
}

TEST(GridColorDialogTest, StartsOnTheRowsColourAndGivesBackTheChoice)
{
    for (bool confirm : {true, false}) {
        // Runs once the modal dialog's event loop is going: it checks the starting colour, picks
        // another, then accepts or rejects.
        QTimer::singleShot(0, [confirm] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->currentColor(), QColor(0x12, 0x34, 0x56));
            dialog->setCurrentColor(QColor(0xAB, 0xCD, 0xEF));
            confirm ? dialog->accept() : dialog->reject();
        });
        CHGColorDialogArguments arguments;
        arguments.color = GridRgb(0x12, 0x34, 0x56);
        // RunColorDialog returns whether the dialog was accepted; a rejected run leaves the colour
        // as it was.
        EXPECT_EQ(RunColorDialog(nullptr, arguments), confirm);
        EXPECT_EQ(arguments.color, confirm ? GridRgb(0xAB, 0xCD, 0xEF) : GridRgb(0x12, 0x34, 0x56));
    }
}

TEST_F(GridWidgetTest, KeysLeftByAReadOnlyEditorOrAListNeverReachTheGrid)
{
    path->m_textEditable = false;
    grid->SelectItem(path);
    QTest::keyClick(grid, Qt::Key_Q); // opens the read-only editor, which leaves the letter
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->text(), "/data/file.velin");
    CHGItmEditCtrl* editor = Editor();
    QTest::keyClicks(editor, "typed");
    // Letters and PageDown in the read-only editor do not reach the grid: no second editor opens
    // and the selection stays on Path.
    QTest::keyClick(editor, Qt::Key_PageDown);
    EXPECT_EQ(Editor(), editor); // no second editor
    EXPECT_EQ(grid->GetSelectedItem(), path);
    QTest::keyClick(editor, Qt::Key_Escape);

    grid->SelectItem(mode);
    ASSERT_TRUE(mode->StartEdit());
    // F5 and PageDown in an open list leave the grid's selection and the list as they were.
    QTest::keyClick(ListBox(), Qt::Key_F5);
    QTest::keyClick(ListBox(), Qt::Key_PageDown);
    EXPECT_EQ(grid->GetSelectedItem(), mode);
    EXPECT_TRUE(ListBox()->isVisible());
    QTest::keyClick(ListBox(), Qt::Key_Escape);
}

TEST_F(GridWidgetTest, AnEditEndedByOpeningAnotherMayRebuildTheRows)
{
    // The owner rebuilds the grid even when an edit is dropped.
    onChanging = [this](CHGItem*) {
        grid->DeleteAllItems();
        Build();
    };
    grid->SelectItem(name);
    ASSERT_TRUE(name->StartEdit());
    CHGItmEdit* oldPath = path;
    // Opening Path ends the Name edit, and the callback then rebuilds the grid and deletes this
    // row, so StartEdit reports false.
    EXPECT_FALSE(oldPath->StartEdit()); // the row went with the first edit
    Settle();
    EXPECT_EQ(Editor(), nullptr);

    ASSERT_TRUE(name->StartEdit());
    EXPECT_FALSE(mode->StartEdit()); // opening the list ends the text edit: rows rebuilt
    Settle();
    EXPECT_FALSE(ListBox()->isVisible());
    EXPECT_EQ(ListBox()->GetList().GetAttachedItem(), nullptr);

    // An open list whose commit, as another list takes the focus, rebuilds the rows.
    grid->SetItemChangingCallback([this](CHGItem*, bool, std::string&) {
        grid->DeleteAllItems();
        Build();
        return true;
    });
    CHGItmComboCtrl* other = grid->CreateChoiceList("other");
    other->AddString("A");
    // This local second is a row on the new "other" list; it hides the fixture's section of the
    // same name.
    auto* second = new CHGItmCombo(other, "Second list", 0);
    CHGItem::InsertItem(section, second, TVI_LAST);
    ASSERT_TRUE(mode->StartEdit());
    ListBox()->setFocus();
    const bool opened = second->StartEdit(); // the first list commits as it loses the focus
    EXPECT_FALSE(opened);
    Settle();
    EXPECT_FALSE(grid->GetChoiceListBox("other")->isVisible());
    EXPECT_EQ(grid->GetChoiceListBox("other")->GetList().GetAttachedItem(), nullptr);
    // Both lists end closed, because the rebuild removed the row the second list was about to
    // take.
    EXPECT_FALSE(ListBox()->isVisible());
}
