/*
 * Checks the drawing calls the grid makes through a RecordingPainter, and which areas are
 * repainted when the selection moves. Paint fills the background, then draws each displayed row
 * from the first. Every row gets grid lines above and below it. A section adds its expand box with
 * sign and a bold caption; other rows add the highlight, the label column line, the label and the
 * value. Colours come from the grid or from a row's own text colour, and theme colours can be laid
 * over them without replacing the owner's.
 */
#include "gui/grid/model/HGItmColor.h"
#include "gui/grid/model/HGItmEdit.h"
#include "gui/grid/model/HGItmSection.h"
#include "testsupport/gui/RecordingGrid.h"

#include <gtest/gtest.h>

using namespace Outils_Controles_HierarchicalGrid;
using testsupport::RecordingGrid;
using testsupport::RecordingPainter;

TEST(GridPaintTest, EmptyGridPaintsOnlyTheBackgroundAndIgnoresInput)
{
    // Width 200, height 100, rows of 20.
    RecordingGrid grid(200, 100, 20);
    grid.SetBackgroundColor(0x00EEDDCC);
    RecordingPainter painter;
    grid.Paint(painter);
    // With no rows only one call is made: a fill of the whole client area in the background
    // colour.
    ASSERT_EQ(painter.calls.size(), 1u);
    EXPECT_EQ(painter.calls[0].kind, 'F');
    EXPECT_EQ(painter.calls[0].rect, (CGridRect{0, 0, 200, 100}));
    EXPECT_EQ(painter.calls[0].color, 0x00EEDDCCu);
    for (auto key : {CHierarchicalGrid::Key::PageUp, CHierarchicalGrid::Key::PageDown, CHierarchicalGrid::Key::Up,
                     CHierarchicalGrid::Key::Down, CHierarchicalGrid::Key::Expand, CHierarchicalGrid::Key::Collapse,
                     CHierarchicalGrid::Key::F2})
        grid.OnKeyDown(key);
    grid.OnLeftButtonDown(50, 10);
    grid.OnLeftButtonDoubleClick(50, 10);
    // Keys, clicks, the wheel and typing must find nothing to act on. The wheel's return value is
    // not checked alone, only that no row comes to be displayed.
    EXPECT_FALSE(grid.OnMouseWheel(-120) && grid.GetFirstDisplayedItem());
    EXPECT_FALSE(grid.StartEditForTyping());
    EXPECT_EQ(grid.GetSelectedItem(), nullptr);
    EXPECT_FALSE(grid.GetScrollBar().visible);
}

TEST(GridPaintTest, RowsAreLaidOutByLevelWithBoxesLinesAndColumn)
{
    // Two rows fit fully; the third, the colour row at y 40 to 60, is cut off by the bottom edge
    // at 50, and the fourth is never drawn.
    RecordingGrid grid(300, 50, 20); // two rows and a part
    grid.SetTextColor(0x00112233);
    auto* section = new CHGItmSection("Section");
    grid.InsertItem(TVI_ROOT, section, TVI_LAST);
    auto* edit = new CHGItmEdit("Label", "Value");
    edit->m_textColor = 0x000000FF;
    CHGItem::InsertItem(section, edit, TVI_LAST);
    auto* colour = new CHGItmColor("Colour");
    colour->SetColorText("ff0000ff");
    CHGItem::InsertItem(section, colour, TVI_LAST);
    auto* hidden = new CHGItmEdit("never painted");
    CHGItem::InsertItem(section, hidden, TVI_LAST);
    grid.SelectItem(edit);
    section->m_expanded = true;

    RecordingPainter painter;
    grid.Paint(painter);
    using C = RecordingPainter::Call;
    // Every text is drawn on a single line, without prefix processing, and is cut off with an
    // ellipsis at its end.
    const unsigned label = kTextSingleLine | kTextNoPrefix | kTextEndEllipsis;
    // Text rectangles are inset from their row: 3 below its top and 2 above its bottom, 2 right of
    // its left edge, 3 either side of the column line at 120 (117 and 123), and 2 short of the
    // right edge (298). The edit row's own colour 0x000000FF draws both its texts; the colour
    // row's value from "ff0000ff" is 0x0000FF, which fills its value box under an empty text.
    const std::vector<C> expected = {
        {'F', {0, 0, 300, 50}, 0x00FFFFFF, "", false, 0},
        // Section: box, minus sign, grid lines, caption.
        {'R', {4, 5, 13, 14}, CHierarchicalGrid::kBoxFrameColor, "", false, 0},
        {'L', {6, 9, 11, 9}, 0, "", false, 0},
        {'L', {0, 0, 300, 0}, CHierarchicalGrid::kGridPenColor, "", false, 0},
        {'L', {0, 20, 300, 20}, CHierarchicalGrid::kGridPenColor, "", false, 0},
        {'T', {26, 3, 298, 18}, 0x00112233, "Section", true, label},
        // Selected edit row at level 1.
        {'L', {0, 20, 300, 20}, CHierarchicalGrid::kGridPenColor, "", false, 0},
        {'L', {0, 40, 300, 40}, CHierarchicalGrid::kGridPenColor, "", false, 0},
        {'F', {42, 21, 300, 40}, grid.GetHighlightColor(), "", false, 0},
        {'L', {120, 21, 120, 40}, CHierarchicalGrid::kGridPenColor, "", false, 0},
        {'T', {44, 23, 117, 38}, 0x000000FF, "Label", false, label},
        {'T', {123, 23, 298, 38}, 0x000000FF, "Value", false, label},
        // Colour row, partly shown: the value is filled with the colour.
        {'L', {0, 40, 300, 40}, CHierarchicalGrid::kGridPenColor, "", false, 0},
        {'L', {0, 60, 300, 60}, CHierarchicalGrid::kGridPenColor, "", false, 0},
        {'L', {120, 41, 120, 60}, CHierarchicalGrid::kGridPenColor, "", false, 0},
        {'T', {44, 43, 117, 58}, 0x00112233, "Colour", false, label},
        {'F', {123, 43, 298, 58}, 0x000000FF, "", false, 0},
        {'T', {123, 43, 298, 58}, 0x00112233, "", false, label},
    };
    ASSERT_EQ(painter.calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(painter.calls[i].kind, expected[i].kind);
        EXPECT_EQ(painter.calls[i].rect, expected[i].rect);
        EXPECT_EQ(painter.calls[i].color, expected[i].color);
        EXPECT_EQ(painter.calls[i].text, expected[i].text);
        EXPECT_EQ(painter.calls[i].bold, expected[i].bold);
        EXPECT_EQ(painter.calls[i].flags, expected[i].flags);
    }

    // Collapsed: the plus sign gets its vertical stroke.
    section->m_expanded = false;
    RecordingPainter collapsed;
    grid.Paint(collapsed);
    // The vertical stroke comes right after the horizontal one (call 2): x 8, from y 7 to 12,
    // inside the box.
    EXPECT_EQ(collapsed.calls[3].kind, 'L');
    EXPECT_EQ(collapsed.calls[3].rect, (CGridRect{8, 7, 8, 12}));
}

TEST(GridPaintTest, SelectionRepaintsOnlyTheTwoRowsOnThePage)
{
    // Height 60 puts rows 0 to 2 on the page and rows 3 to 5 off it.
    RecordingGrid grid(300, 60, 20);
    std::vector<CHGItmEdit*> rows;
    for (int i = 0; i < 6; ++i) {
        rows.push_back(new CHGItmEdit("r" + std::to_string(i)));
        grid.InsertItem(TVI_ROOT, rows.back(), TVI_LAST);
    }
    grid.SelectItem(rows[1]);
    grid.invalidatedRects.clear();
    // Read once here and compared later, to show that moving the selection never counts a full
    // repaint.
    const int whole = grid.invalidations;
    grid.SelectItem(rows[2]);
    // Each rectangle is the row's band plus one pixel below, to take in its bottom grid line: row
    // 1 is y 20 to 41 and row 2 is y 40 to 61.
    EXPECT_EQ(grid.invalidatedRects, (std::vector<CGridRect>{{0, 20, 300, 41}, {0, 40, 300, 61}}));
    grid.invalidatedRects.clear();
    // Row 5 is below the page, so only row 2's band is invalidated, and no full repaint is
    // counted.
    grid.SelectItem(rows[5]); // off the page: only the old row
    EXPECT_EQ(grid.invalidatedRects.size(), 1u);
    EXPECT_EQ(grid.invalidations, whole);
    EXPECT_FALSE(rows[2]->IsSelected());
    EXPECT_TRUE(rows[5]->IsSelected());
    // A null selection clears the selected bit of the row that had it.
    grid.SelectItem(nullptr);
    EXPECT_FALSE(rows[5]->IsSelected());
    EXPECT_EQ(grid.GetSelectedItem(), nullptr);
}

TEST(GridPaintTest, AThemesColoursReplaceTheOwnersWhilePainting)
{
    RecordingGrid grid(300, 50, 20);
    grid.SetBackgroundColor(GridRgb(245, 250, 255));
    grid.SetHighlightColor(GridRgb(210, 230, 250));
    grid.SetTextColor(GridRgb(0, 0, 120));
    auto* section = new CHGItmSection("Section");
    grid.InsertItem(TVI_ROOT, section, TVI_LAST);
    auto* plain = new CHGItmEdit("Plain", "v");
    auto* bad = new CHGItmEdit("Bad", "v");
    // m_textColor is a signed 32-bit field, so the colour is cast to fit it.
    bad->m_textColor = static_cast<std::int32_t>(GridRgb(120, 0, 0));
    CHGItem::InsertItem(section, plain, TVI_LAST);
    CHGItem::InsertItem(section, bad, TVI_LAST);
    grid.SelectItem(plain);

    CHierarchicalGrid::ThemeColors dark;
    dark.background = GridRgb(0x30, 0x31, 0x34);
    dark.highlight = GridRgb(0xE8, 0x9B, 0x2D);
    dark.text = GridRgb(0xEC, 0xEC, 0xEC);
    dark.highlightedText = GridRgb(0, 0, 0);
    dark.line = GridRgb(0x5E, 0x5F, 0x61);
    // The theme sets the colours of background, highlight, text, text on the highlight and lines.
    grid.SetThemeColors(dark);
    RecordingPainter painter;
    grid.Paint(painter);
    EXPECT_EQ(painter.calls.at(0).color, dark.background);
    for (const RecordingPainter::Call& call : painter.calls) {
        if (call.kind == 'L') { // rows, the column line and the expand box's sign
            // Short horizontal strokes (5 pixels wide at most, no height) are the box's sign and
            // take the theme text colour; grid lines and the column line take the theme line
            // colour.
            EXPECT_EQ(call.color, call.rect.Width() <= 5 && call.rect.Height() == 0 ? dark.text : dark.line);
        }
    }
    const auto texts = painter.Texts();
    ASSERT_EQ(texts.size(), 5u); // the caption, then label and value of each row
    EXPECT_EQ(texts[0].color, dark.text);
    // The selected row's label uses the theme's highlighted text colour.
    EXPECT_EQ(texts[1].color, dark.highlightedText); // the selected row
    // A dark red of its own on the dark ground is lightened half-way to the text.
    EXPECT_EQ(texts[3].color, GridRgb((120 + 0xEC) / 2, 0xEC / 2, 0xEC / 2));
    // The owner's colours come back with the theme gone; they were kept all along.
    EXPECT_EQ(grid.GetBackgroundColor(), GridRgb(245, 250, 255));
    grid.SetThemeColors(std::nullopt);
    // RowTextColor gives a row's own colour when it has one and the grid's text colour otherwise,
    // as bad and plain show once the theme is cleared.
    EXPECT_EQ(grid.RowTextColor(*bad), GridRgb(120, 0, 0));
    EXPECT_EQ(grid.RowTextColor(*plain), GridRgb(0, 0, 120));
}
