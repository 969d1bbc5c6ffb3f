/*
 * Checks how the grid's scrolling follows its rows. It covers when the scroll bar shows, how
 * collapses pull the first displayed row back, how wheel deltas become row steps, how page and
 * arrow keys move the selection and the page, and how EnsureVisible and GetItemRect place a row.
 * Grid5 builds top-level sections of static rows on a five-row page and keeps every row in
 * displayed order. RecordingGrid records each scroll bar state it pushes, and each first displayed
 * index reported to open editors before the rows move.
 */
#include "gui/grid/model/HGItmSection.h"
#include "gui/grid/model/HGItmStatic.h"
#include "testsupport/gui/RecordingGrid.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Outils_Controles_HierarchicalGrid;
using testsupport::RecordingGrid;

namespace {

// Top-level sections of `rows` static children each; the grid's page is 5 rows.
struct Grid5 {
    // Height 100 over rows of 20 gives a page of five rows.
    RecordingGrid grid{300, 100, 20};
    std::vector<CHGItmSection*> sections;
    // Matches the grid's displayed order only while every section is expanded.
    std::vector<CHGItem*> all; // in displayed order

    void AddSection(int children)
    {
        auto* s = new CHGItmSection("S" + std::to_string(sections.size()));
        grid.InsertItem(TVI_ROOT, s, TVI_LAST);
        sections.push_back(s);
        all.push_back(s);
        for (int i = 0; i < children; ++i) {
            auto* row = new CHGItmStatic("r" + std::to_string(i));
            CHGItem::InsertItem(s, row, TVI_LAST);
            all.push_back(row);
        }
    }
    // Index of the first displayed row among the visible rows.
    int FirstIndex() const { return grid.GetVisibleIndex(grid.GetFirstDisplayedItem()); }
};

} // namespace

TEST(GridScrollTest, BarAppearsPastOnePageAndGoesWhenACollapseMakesRowsFit)
{
    Grid5 g;
    EXPECT_FALSE(g.grid.GetScrollBar().visible); // empty grid
    EXPECT_EQ(g.grid.GetFirstDisplayedItem(), nullptr);

    struct Step {
        const char* what;
        std::function<void(Grid5&)> act;
        bool visible;
        int total;
    };
    // Visible counts: S0 with two children makes 3, S1 with one makes 5, an empty S2 makes 6, a
    // child under S2 makes 7; collapsing S0 hides its two children and expanding it brings them
    // back.
    const Step steps[] = {
        {"three rows", [](Grid5& g) { g.AddSection(2); }, false, 3},
        {"exactly a page", [](Grid5& g) { g.AddSection(1); }, false, 5},
        {"one past the page", [](Grid5& g) { g.AddSection(0); }, true, 6},
        {"a row under a section", [](Grid5& g) { CHGItem::InsertItem(g.sections[2], new CHGItmStatic("n"), TVI_LAST); }, true, 7},
        {"collapse by the box", [](Grid5& g) {
             // x box.left + 4 and y box.top + 4 fall inside S0's box, since S0 is displayed first.
             const CGridRect box = g.grid.ExpandBoxRect(0, 0);
             g.grid.OnLeftButtonDown(box.left + 4, box.top + 4);
         }, false, 5},
        {"expand again with the keypad", [](Grid5& g) {
             g.grid.SelectItem(g.sections[0]);
             g.grid.OnKeyDown(CHierarchicalGrid::Key::Expand);
         }, true, 7},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(g);
        // The bar shows only when the rows outnumber the page of 5; exactly five rows fit without
        // it.
        EXPECT_EQ(g.grid.GetScrollBar().visible, s.visible);
        EXPECT_EQ(g.grid.GetScrollBar().total, s.total);
        EXPECT_EQ(g.grid.GetScrollBar().page, 5);
        // The last pushed bar state must equal the grid's current one, so every change reached the
        // scroll bar.
        ASSERT_FALSE(g.grid.scrollBars.empty());
        EXPECT_EQ(g.grid.scrollBars.back(), g.grid.GetScrollBar());
    }
}

TEST(GridScrollTest, CollapseAtTheBottomPullsTheFirstDisplayedRowUp)
{
    Grid5 g;
    g.AddSection(4);
    g.AddSection(6);
    // 5 + 7 + 4 visible rows.
    g.AddSection(3); // 16 visible rows
    // An index that is too large is clamped to 16 - 5 = 11, the first index of the last full page.
    g.grid.ScrollToIndex(1000);
    EXPECT_EQ(g.FirstIndex(), 11); // the last full page
    EXPECT_EQ(g.grid.GetScrollBar().position, 11);

    // Collapsing the last section (on the page) leaves 13 rows: the page ends on the last.
    g.sections[2]->m_expanded = false;
    // Changing m_expanded directly needs UpdateScrollBar, which recounts 13 rows and pulls the
    // first index to 13 - 5 = 8, so no empty space is left under the last row.
    g.grid.UpdateScrollBar();
    EXPECT_EQ(g.grid.GetScrollBar().total, 13);
    EXPECT_EQ(g.FirstIndex(), 8);
    EXPECT_EQ(g.grid.GetScrollBar().position, 8);

    // Collapsing a section above the page whose children held the first row.
    g.grid.ScrollToIndex(7); // a child of S1
    g.grid.SelectItem(g.sections[1]);
    // The first row is at 7, the second child of S1 (S1 is at 5). Collapsing S1 through the key
    // leaves 5 + 1 + 1 = 7 rows and first index 7 - 5 = 2, with S2 now at index 6.
    g.grid.OnKeyDown(CHierarchicalGrid::Key::Collapse);
    EXPECT_EQ(g.grid.GetScrollBar().total, 7);
    EXPECT_EQ(g.FirstIndex(), 2);
    EXPECT_EQ(g.grid.GetVisibleItem(6), g.sections[2]);

    // All rows fit again: back to the top.
    g.sections[0]->m_expanded = false;
    g.grid.UpdateScrollBar();
    // With S0 collapsed too, only three rows remain, so they fit, the first index returns to 0 and
    // the bar hides.
    EXPECT_EQ(g.FirstIndex(), 0);
    EXPECT_FALSE(g.grid.GetScrollBar().visible);
}

TEST(GridScrollTest, WheelMovesOneRowPer120Units)
{
    struct Case {
        int start;
        int delta;
        int expected;
    };
    // Downward deltas are negative. Steps are whole multiples of 120, rounded toward zero, so -359
    // gives 2. With 15 rows and a page of 5 the first index stays within 0 to 10, so 9 + 4 stops
    // at 10.
    const Case cases[] = {
        {0, -120, 1}, {0, -119, 0}, {0, -240, 2}, {0, -359, 2}, {3, 120, 2}, {3, 360, 0},
        {0, 120, 0},   // already at the top
        {9, -480, 10}, // held at the bottom (15 rows, page 5)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.delta);
        Grid5 g;
        g.AddSection(14);
        g.grid.ScrollToIndex(c.start);
        const int repaints = g.grid.invalidations;
        EXPECT_TRUE(g.grid.OnMouseWheel(c.delta));
        EXPECT_EQ(g.FirstIndex(), c.expected);
        EXPECT_EQ(g.grid.GetScrollBar().position, c.expected);
        // A repaint is asked for only when the first row actually moves.
        EXPECT_EQ(g.grid.invalidations > repaints, c.expected != c.start);
    }
}

TEST(GridScrollTest, WheelPartsOfANotchAddUpUntilTheyMakeAStep)
{
    struct Case {
        const char* what;
        std::vector<int> deltas;
        int expected; // from row 3
    };
    // Deltas add up across calls, and a step is taken each time the sum reaches 120, with the rest
    // carried on. Nine -15s make -135: one step with 15 left over. -200 makes one step and leaves
    // -80, which the -40 brings to a second step. Four 60s upward make two steps, from 3 to 1.
    const Case cases[] = {
        {"three thirds of a notch", {-40, -40, -40}, 4},
        {"touchpad trickle", {-15, -15, -15, -15, -15, -15, -15, -15, -15}, 4},
        {"a part short of a step", {-100, -19}, 3},
        {"the rest of a big step carries on", {-200, -40}, 5},
        {"upwards too", {60, 60, 60, 60}, 1},
        {"a turn the other way starts afresh", {-100, 100, -100}, 3},
        {"nothing", {0, 0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Grid5 g;
        g.AddSection(14);
        g.grid.ScrollToIndex(3);
        for (const int delta : c.deltas)
            EXPECT_TRUE(g.grid.OnMouseWheel(delta));
        EXPECT_EQ(g.FirstIndex(), c.expected);
        EXPECT_EQ(g.grid.GetScrollBar().position, c.expected);
    }
}

TEST(GridScrollTest, OpenEditorsHearOfEveryMoveOfTheRowsBeforeIt)
{
    using Key = CHierarchicalGrid::Key;
    struct Case {
        const char* what;
        std::function<void(Grid5&)> act;
        std::vector<int> told; // the first displayed row's index at each word
    };
    // Each notice reports the first index as it was before the move, here 3. The cases with no
    // notice are ones where the first row does not move: a wheel at the top, part of a notch, a
    // scroll to the current index and an arrow within the page.
    const Case cases[] = {
        {"wheel", [](Grid5& g) { g.grid.OnMouseWheel(-360); }, {3}},
        {"wheel at the top", [](Grid5& g) {
             g.grid.ScrollToIndex(0);
             g.grid.rowsMoving.clear();
             g.grid.OnMouseWheel(120);
         }, {}},
        {"part of a notch", [](Grid5& g) { g.grid.OnMouseWheel(-60); }, {}},
        {"scroll bar", [](Grid5& g) { g.grid.ScrollToIndex(7); }, {3}},
        {"scroll bar where it is", [](Grid5& g) { g.grid.ScrollToIndex(3); }, {}},
        {"line down", [](Grid5& g) { g.grid.ScrollLineDown(); }, {3}},
        {"line up", [](Grid5& g) { g.grid.ScrollLineUp(); }, {3}},
        {"page down", [](Grid5& g) { g.grid.OnKeyDown(Key::PageDown); }, {3}},
        {"page up", [](Grid5& g) { g.grid.OnKeyDown(Key::PageUp); }, {3}},
        {"arrow", [](Grid5& g) { g.grid.OnKeyDown(Key::Down); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Grid5 g;
        g.AddSection(14);
        g.grid.ScrollToIndex(3);
        // Clears the notices produced by the setup's own scroll.
        g.grid.rowsMoving.clear();
        c.act(g);
        EXPECT_EQ(g.grid.rowsMoving, c.told);
    }

    // An owner that rebuilds the rows as the edit ends: the wheel goes on from the new rows.
    Grid5 g;
    g.AddSection(14);
    g.grid.ScrollToIndex(3);
    // When told of the move, the owner deletes every row and builds fifteen new ones.
    g.grid.onRowsMoving = [&g] {
        g.grid.DeleteAllItems();
        g.all.clear();
        g.sections.clear();
        g.AddSection(14);
    };
    // The two steps are taken from the rebuilt rows, so the first index ends at 2 in the new rows,
    // not at 5.
    g.grid.OnMouseWheel(-240);
    EXPECT_EQ(g.FirstIndex(), 2);
    EXPECT_EQ(g.grid.GetFirstDisplayedItem(), g.all[2]);
}

TEST(GridScrollTest, PageKeysMoveByOneRowLessThanAPage)
{
    Grid5 g;
    // 20 rows, so the first index can be at most 15.
    g.AddSection(19); // 20 rows, page 5
    auto index = [&](const CHGItem* row) { return g.grid.GetVisibleIndex(row); };

    // With nothing selected, PageDown starts from the first displayed row and moves page - 1 = 4
    // rows; row 4 is still on the page, so the first index stays 0.
    g.grid.OnKeyDown(CHierarchicalGrid::Key::PageDown); // from the first displayed row
    EXPECT_EQ(index(g.grid.GetSelectedItem()), 4);
    EXPECT_EQ(g.FirstIndex(), 0);
    // From 4 to 8, which lies below the page, so the first index becomes 8 - 4 = 4 and the
    // selection is the page's bottom row.
    g.grid.OnKeyDown(CHierarchicalGrid::Key::PageDown);
    EXPECT_EQ(index(g.grid.GetSelectedItem()), 8);
    EXPECT_EQ(g.FirstIndex(), 4);
    g.grid.SelectItem(g.all[17]);
    // 17 + 4 would be 21, so the selection stops at 19 and the first index at 19 - 4 = 15.
    g.grid.OnKeyDown(CHierarchicalGrid::Key::PageDown); // stops at the last row
    EXPECT_EQ(index(g.grid.GetSelectedItem()), 19);
    EXPECT_EQ(g.FirstIndex(), 15); // pulled back to a full page
    // 19 - 4 = 15 is already the page's top row, so nothing scrolls.
    g.grid.OnKeyDown(CHierarchicalGrid::Key::PageUp);
    EXPECT_EQ(index(g.grid.GetSelectedItem()), 15);
    EXPECT_EQ(g.FirstIndex(), 15);
    g.grid.SelectItem(g.all[2]);
    // 2 - 4 stops at 0.
    g.grid.OnKeyDown(CHierarchicalGrid::Key::PageUp); // stops at the first row
    EXPECT_EQ(index(g.grid.GetSelectedItem()), 0);
    EXPECT_EQ(g.FirstIndex(), 0);
    // Only one row keeps the selected bit.
    int selected = 0;
    for (const CHGItem* row : g.all)
        selected += row->IsSelected();
    EXPECT_EQ(selected, 1);
}

TEST(GridScrollTest, ArrowKeysMoveTheSelectionAndKeepItOnThePage)
{
    Grid5 g;
    g.AddSection(9);
    // With nothing selected, an arrow key selects the first displayed row instead of moving.
    g.grid.OnKeyDown(CHierarchicalGrid::Key::Up); // nothing selected: the first displayed row
    EXPECT_EQ(g.grid.GetSelectedItem(), g.all[0]);
    g.grid.OnKeyDown(CHierarchicalGrid::Key::Up); // no row above
    EXPECT_EQ(g.grid.GetSelectedItem(), g.all[0]);
    for (int i = 0; i < 6; ++i)
        g.grid.OnKeyDown(CHierarchicalGrid::Key::Down);
    // Index 6 is past the page 0 to 4, so the page follows until the selection is its bottom row:
    // first index 6 - 4 = 2.
    EXPECT_EQ(g.grid.GetSelectedItem(), g.all[6]);
    EXPECT_EQ(g.FirstIndex(), 2); // the selection is the bottom row of the page
    for (int i = 0; i < 4; ++i)
        g.grid.OnKeyDown(CHierarchicalGrid::Key::Up);
    EXPECT_EQ(g.FirstIndex(), 2);
    // After four Ups the selection is at 2, the page's top row; one more Up takes it to 1, and the
    // page scrolls to keep it on top.
    g.grid.OnKeyDown(CHierarchicalGrid::Key::Up);
    EXPECT_EQ(g.FirstIndex(), 1); // now the top row
}

TEST(GridScrollTest, EnsureVisibleExpandsAncestorsAndScrollsAsLittleAsNeeded)
{
    Grid5 g;
    g.AddSection(3);
    g.AddSection(12);
    g.AddSection(3);
    // With S1 collapsed: 4 + 1 + 4 = 9 visible rows.
    g.sections[1]->m_expanded = false;
    g.grid.UpdateScrollBar();
    EXPECT_EQ(g.grid.GetScrollBar().total, 9);

    // S1 is at index 4, so all[14] is its tenth child once everything is expanded.
    CHGItem* deep = g.all[4 + 10]; // tenth child of S1
    // EnsureVisible expands the collapsed parent (21 rows) and scrolls only until the row is the
    // page's bottom row.
    g.grid.EnsureVisible(deep);
    EXPECT_TRUE(g.sections[1]->m_expanded);
    EXPECT_EQ(g.grid.GetScrollBar().total, 21);
    EXPECT_EQ(g.FirstIndex(), g.grid.GetVisibleIndex(deep) - 4); // bottom row of the page
    // A row above the page becomes its top row.
    g.grid.EnsureVisible(g.all[1]);
    EXPECT_EQ(g.FirstIndex(), 1); // top row
    const int repaints = g.grid.invalidations;
    g.grid.EnsureVisible(g.all[3]); // already shown: nothing
    EXPECT_EQ(g.FirstIndex(), 1);
    EXPECT_EQ(g.grid.invalidations, repaints);

    CGridRect rect;
    // all[3] sits at page position 2 (first index 1): a level-1 band from x 42 to the right edge,
    // y 41 to 60. GetItemRect returns false above the page and for rows more than one past its
    // five, while position 5, starting at y 100, still counts.
    EXPECT_TRUE(g.grid.GetItemRect(g.all[3], rect));
    EXPECT_EQ(rect, (CGridRect{18 + 24, 2 * 20 + 1, 300, 3 * 20}));
    EXPECT_FALSE(g.grid.GetItemRect(g.all[0], rect));
    EXPECT_TRUE(g.grid.GetItemRect(g.all[6], rect)); // the partly shown row below the page
    EXPECT_FALSE(g.grid.GetItemRect(g.all[7], rect));
}
