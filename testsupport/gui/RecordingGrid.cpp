/*
 * Test doubles for the grid and its painter: the grid counts invalidations, scroll-bar updates and
 * editor openings, and the painter appends each drawing call as a record tagged by kind.
 */
#include "testsupport/gui/RecordingGrid.h"

#include "gui/grid/model/HGItmCombo.h"
#include "gui/grid/model/HGItmEdit.h"

namespace testsupport {

using namespace Outils_Controles_HierarchicalGrid;

RecordingGrid::RecordingGrid(int width, int height, int rowHeight)
{
    SetRowHeight(rowHeight);
    SetClientSize(width, height);
}

bool RecordingGrid::CreateChoiceListWindow(CHGItmComboCtrl&)
{
    // Setting listWindowsFail makes the creation fail, for tests of that path.
    return !listWindowsFail;
}

bool RecordingGrid::OpenTextEditor(CHGItmEdit& row, const CGridRect& item)
{
    // Each opening overwrites the last row and rectangle, and always succeeds.
    editedRow = &row;
    editedRect = item;
    ++editorsOpened;
    return true;
}

bool RecordingGrid::OpenChoiceList(CHGItmCombo& row, CHGItmComboCtrl&, const CGridRect& item)
{
    editedRow = &row;
    editedRect = item;
    ++listsOpened;
    return true;
}

void RecordingGrid::RowsAboutToMove()
{
    // Taken before onRowsMoving runs, so the index shows where the rows stood before they move.
    rowsMoving.push_back(GetVisibleIndex(GetFirstDisplayedItem()));
    if (onRowsMoving)
        onRowsMoving();
}

void RecordingPainter::FillRect(const CGridRect& rect, GridColor color)
{
    calls.push_back({'F', rect, color, {}, false, 0});
}

void RecordingPainter::FrameRect(const CGridRect& rect, GridColor color)
{
    calls.push_back({'R', rect, color, {}, false, 0});
}

void RecordingPainter::Line(int x1, int y1, int x2, int y2, GridColor color)
{
    // The two end points go into the rectangle in brace order x1, y1, x2, y2.
    calls.push_back({'L', {x1, y1, x2, y2}, color, {}, false, 0});
}

void RecordingPainter::Text(const CGridRect& rect, std::string_view text, bool bold,
                            GridColor color, unsigned flags)
{
    calls.push_back({'T', rect, color, std::string(text), bold, flags});
}

std::vector<RecordingPainter::Call> RecordingPainter::Texts() const
{
    std::vector<Call> texts;
    for (const Call& call : calls) {
        if (call.kind == 'T')
            texts.push_back(call);
    }
    return texts;
}

} // namespace testsupport
