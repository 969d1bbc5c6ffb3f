/*
 * Drives the grid with mouse events and row deletion on a small fixed tree. It checks what gets
 * selected, when editors open, how the expand box and the label column line react, and where the
 * selection and the first displayed row go when rows are deleted. MouseGrid builds section S with
 * three edit rows and section T with one, all fitting on one page, and Y gives the middle of a
 * displayed row. Counters on RecordingGrid such as editorsOpened record the effects.
 */
#include "gui/grid/model/HGItmEdit.h"
#include "gui/grid/model/HGItmSection.h"
#include "testsupport/gui/RecordingGrid.h"

#include <gtest/gtest.h>

using namespace Outils_Controles_HierarchicalGrid;
using testsupport::RecordingGrid;

namespace {

// Section S (row 0) with edit rows e0..e2 (rows 1-3), then section T (row 4) with t0.
struct MouseGrid {
    // Width 300, height 200 and rows of 20 fit ten rows a page, so the six rows of this tree never
    // scroll.
    RecordingGrid grid{300, 200, 20};
    CHGItmSection* s = new CHGItmSection("S");
    CHGItmSection* t = new CHGItmSection("T");
    std::vector<CHGItmEdit*> e;
    CHGItmEdit* t0 = new CHGItmEdit("t0");

    MouseGrid()
    {
        grid.InsertItem(TVI_ROOT, s, TVI_LAST);
        grid.InsertItem(TVI_ROOT, t, TVI_LAST);
        for (int i = 0; i < 3; ++i) {
            e.push_back(new CHGItmEdit("e" + std::to_string(i)));
            CHGItem::InsertItem(s, e.back(), TVI_LAST);
        }
        CHGItem::InsertItem(t, t0, TVI_LAST);
    }
    // The vertical middle of displayed row n, each row being 20 pixels high: row 2 is y 50.
    static int Y(int row) { return row * 20 + 10; }
};

} // namespace

TEST(GridMouseTest, FirstClickSelectsSecondEditsDoubleClickEditsAtOnce)
{
    MouseGrid g;
    // The first click on a row only selects it; a click on the row already selected opens its
    // editor.
    g.grid.OnLeftButtonDown(200, MouseGrid::Y(2));
    EXPECT_EQ(g.grid.GetSelectedItem(), g.e[1]);
    EXPECT_EQ(g.grid.editorsOpened, 0);
    g.grid.OnLeftButtonDown(200, MouseGrid::Y(2));
    EXPECT_EQ(g.grid.editorsOpened, 1);
    EXPECT_EQ(g.grid.editedRow, g.e[1]);

    // A double click selects and opens the editor in one go, and clears the previous row's
    // selected bit.
    g.grid.OnLeftButtonDoubleClick(200, MouseGrid::Y(3));
    EXPECT_EQ(g.grid.GetSelectedItem(), g.e[2]);
    EXPECT_FALSE(g.e[1]->IsSelected());
    EXPECT_EQ(g.grid.editorsOpened, 2);
    EXPECT_EQ(g.grid.editedRow, g.e[2]);

    // The right button also selects. Clicks below the last row (y 190) or above the client area
    // change nothing.
    g.grid.OnRightButtonDown(50, MouseGrid::Y(0));
    EXPECT_EQ(g.grid.GetSelectedItem(), g.s);
    g.grid.OnLeftButtonDown(50, MouseGrid::Y(9)); // below the rows
    g.grid.OnLeftButtonDown(50, -3);
    EXPECT_EQ(g.grid.GetSelectedItem(), g.s);
    EXPECT_EQ(g.grid.editorsOpened, 2);
}

TEST(GridMouseTest, ExpandBoxTogglesAndACollapseTakesTheSelection)
{
    MouseGrid g;
    // The box of S, the first row, spans x 4 to 13 and y 5 to 14; the right edge x 13 lies outside
    // it.
    const CGridRect box = g.grid.ExpandBoxRect(0, 0);
    EXPECT_EQ(box, (CGridRect{4, 5, 13, 14}));
    g.grid.SelectItem(g.e[1]);
    // Collapsing a section that holds the selection moves the selection to the section, leaving S,
    // T and t0 visible.
    g.grid.OnLeftButtonDown(box.left, box.top);
    EXPECT_FALSE(g.s->m_expanded);
    EXPECT_EQ(g.grid.GetSelectedItem(), g.s);
    EXPECT_FALSE(g.e[1]->IsSelected());
    EXPECT_EQ(g.grid.GetVisibleCount(), 3);

    g.grid.OnLeftButtonDown(box.right - 1, box.bottom - 1); // expand: the selection stays
    EXPECT_TRUE(g.s->m_expanded);
    EXPECT_EQ(g.grid.GetSelectedItem(), g.s);
    g.grid.SelectItem(g.t0);
    g.grid.OnLeftButtonDown(box.left, box.top); // collapse a section without the selection
    EXPECT_EQ(g.grid.GetSelectedItem(), g.t0);
    // x 13 is just past the box, so the click falls on the row and selects S without toggling it.
    g.grid.OnLeftButtonDown(box.right, box.top); // just outside the box: selects S
    EXPECT_EQ(g.grid.GetSelectedItem(), g.s);
    EXPECT_FALSE(g.s->m_expanded);
}

TEST(GridMouseTest, ColumnDragWithinTwoPixelsOfTheLineKeepsTenFromTheEdges)
{
    MouseGrid g;
    const int column = g.grid.GetLabelColumnWidth();
    // The label column line starts at x 120.
    EXPECT_EQ(column, 120);
    struct Case {
        int x;
        int row;
        bool drags;
    };
    // A drag starts only when x is within one pixel of the line, and only on rows that have a
    // column; on a section row at x 120 the press is a plain click.
    const Case cases[] = {{column, 1, true},      {column - 1, 2, true}, {column + 1, 3, true},
                          {column + 2, 1, false}, {column - 2, 1, false},
                          {column, 0, false}}; // a section at the same x: no column line
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " row " << c.row);
        EXPECT_EQ(g.grid.IsOverColumnLine(c.x, MouseGrid::Y(c.row)), c.drags);
        // OnLeftButtonDown returns true when it starts a drag. The other presses click rows, and
        // the last one selects S.
        EXPECT_EQ(g.grid.OnLeftButtonDown(c.x, MouseGrid::Y(c.row)), c.drags);
        EXPECT_EQ(g.grid.IsDraggingColumn(), c.drags);
        g.grid.OnLeftButtonUp();
    }
    EXPECT_EQ(g.grid.GetSelectedItem(), g.s);

    ASSERT_TRUE(g.grid.OnLeftButtonDown(column, MouseGrid::Y(1)));
    // While dragging, each move with the button down sets the width to x if x lies strictly
    // between 10 and the client width less 10, here 290. Moves to 290 or 10 are dropped and the
    // width stays.
    g.grid.OnMouseMove(200, 0, true);
    EXPECT_EQ(g.grid.GetLabelColumnWidth(), 200);
    g.grid.OnMouseMove(290, 0, true); // 300 - 10: refused
    g.grid.OnMouseMove(10, 0, true);
    EXPECT_EQ(g.grid.GetLabelColumnWidth(), 200);
    g.grid.OnMouseMove(289, 0, true);
    EXPECT_EQ(g.grid.GetLabelColumnWidth(), 289);
    g.grid.OnMouseMove(11, 0, true);
    EXPECT_EQ(g.grid.GetLabelColumnWidth(), 11);
    g.grid.OnLeftButtonUp();
    EXPECT_FALSE(g.grid.IsDraggingColumn());
    EXPECT_EQ(g.grid.GetLabelColumnWidth(), 11); // kept

    // Escape or a lost grab puts the line back.
    g.grid.SetLabelColumnWidth(120);
    // 121 is within one pixel of the line at 120, so the drag starts.
    ASSERT_TRUE(g.grid.OnLeftButtonDown(121, MouseGrid::Y(1)));
    g.grid.OnMouseMove(180, 0, true);
    // Cancelling returns the width to its value when the drag began, 120, not to the last moved
    // value 180.
    g.grid.CancelColumnDrag();
    EXPECT_EQ(g.grid.GetLabelColumnWidth(), 120);
    ASSERT_TRUE(g.grid.OnLeftButtonDown(121, MouseGrid::Y(1)));
    g.grid.OnMouseMove(180, 0, true);
    // A move that comes with the button no longer down ends the drag as a cancel does.
    g.grid.OnMouseMove(190, 0, false);
    EXPECT_FALSE(g.grid.IsDraggingColumn());
    EXPECT_EQ(g.grid.GetLabelColumnWidth(), 120);
}

TEST(GridMouseTest, DeletingTheSelectedRowSelectsItsNextSiblingElseItsParent)
{
    MouseGrid g;
    g.grid.SelectItem(g.e[1]);
    // Deleting the selected row selects its next sibling and sets that row's selected bit.
    g.grid.DeleteItem(g.e[1]);
    EXPECT_EQ(g.grid.GetSelectedItem(), g.e[2]);
    EXPECT_TRUE(g.e[2]->IsSelected());
    g.grid.DeleteItem(g.e[2]);
    EXPECT_EQ(g.grid.GetSelectedItem(), g.s); // no next sibling: the parent
    EXPECT_TRUE(g.s->IsSelected());
    g.grid.SelectItem(g.t);
    // T has no next sibling and no parent, so the row displayed before it, e0, takes the
    // selection.
    g.grid.DeleteItem(g.t); // last top-level row: the row shown before it
    EXPECT_EQ(g.grid.GetSelectedItem(), g.e[0]);
    // Deleting the last top-level row empties the grid: no selection, no first displayed row,
    // nothing visible.
    g.grid.DeleteItem(g.s);
    EXPECT_EQ(g.grid.GetSelectedItem(), nullptr);
    EXPECT_EQ(g.grid.GetFirstDisplayedItem(), nullptr);
    EXPECT_EQ(g.grid.GetVisibleCount(), 0);
}

// Run under ASan: no pointer to a deleted row may remain.
TEST(GridMouseTest, DeletingASectionHoldingTheSelectionOrTheFirstRowMovesThemOut)
{
    struct Case {
        const char* what;
        // Displayed index of the row selected before the delete.
        int selectedRow; // index in the displayed order before the delete
        int firstRow;
        const char* deleted;
        const char* selectedAfter;
        const char* firstAfter;
    };
    // Displayed: 0 A, 1 a0, 2 a1, 3 B, 4 b0, 5 b1, 6 C, 7 c0; a page of one row.
    const Case cases[] = {
        {"selection below a middle section", 5, 0, "B", "C", "A"},
        {"first row below a middle section", 0, 4, "B", "A", "C"},
        {"both below the last section", 7, 7, "C", "b1", "b1"},
        {"the last section itself", 6, 6, "C", "b1", "b1"},
        {"the first section with both", 2, 1, "A", "B", "B"},
    };
    // A page of one row lets the first displayed row be chosen apart from the selection. Deleting
    // a section moves each of them out of it if they were inside, to the section's next sibling or
    // else to the row displayed before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingGrid grid(300, 20, 20);
        std::map<std::string, CHGItem*> rows;
        std::vector<CHGItem*> order;
        for (const std::string name : {"A", "B", "C"}) {
            auto* section = new CHGItmSection(name);
            grid.InsertItem(TVI_ROOT, section, TVI_LAST);
            rows[name] = section;
            order.push_back(section);
            for (int i = 0; i < (name == "C" ? 1 : 2); ++i) {
                // Adding 32 to an ASCII capital gives its small letter, so the children are a0,
                // a1, b0, b1 and c0.
                const std::string child = std::string(1, static_cast<char>(name[0] + 32)) + std::to_string(i);
                auto* row = new CHGItmEdit(child);
                CHGItem::InsertItem(section, row, TVI_LAST);
                rows[child] = row;
                order.push_back(row);
            }
        }
        grid.SelectItem(order[c.selectedRow]);
        // With one row a page, ScrollToIndex can put any of the eight rows first.
        grid.ScrollToIndex(c.firstRow);
        ASSERT_EQ(grid.GetFirstDisplayedItem(), order[c.firstRow]);
        grid.DeleteItem(rows[c.deleted]);
        auto name = [](const CHGItem* row) -> std::string {
            if (!row)
                return "none";
            if (auto* s = dynamic_cast<const CHGItmSection*>(row))
                return s->GetCaption();
            // Every row here that is not a section is an edit row, and its label is read through
            // CHGItmStatic.
            return static_cast<const CHGItmStatic*>(row)->m_label;
        };
        EXPECT_EQ(name(grid.GetSelectedItem()), c.selectedAfter);
        EXPECT_TRUE(grid.GetSelectedItem()->IsSelected());
        EXPECT_EQ(name(grid.GetFirstDisplayedItem()), c.firstAfter);
        // The scroll bar followed, and painting, keys and clicks walk only live rows.
        EXPECT_EQ(grid.GetScrollBar().total, grid.GetVisibleCount());
        EXPECT_EQ(grid.GetScrollBar().position, grid.GetVisibleIndex(grid.GetFirstDisplayedItem()));
        testsupport::RecordingPainter painter;
        // Painting, a key and a click walk the rows from the first displayed row and from the
        // selection, so ASan reports any pointer left to the deleted section or its children.
        grid.Paint(painter);
        grid.OnKeyDown(CHierarchicalGrid::Key::Down);
        grid.OnLeftButtonDown(200, 10);
    }
}
