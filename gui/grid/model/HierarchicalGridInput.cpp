// What the mouse, the wheel and the keys do to the grid.
#include "gui/grid/model/HierarchicalGrid.h"

#include <algorithm>
#include <cstdlib>

namespace Outils_Controles_HierarchicalGrid {

namespace {

constexpr int kColumnGrip = 2;   // pixels either side of the column line
constexpr int kColumnMargin = 10; // the column keeps this far from the client edges
constexpr int kWheelStep = 120;

} // namespace

int CHierarchicalGrid::ReachableFirstIndex(int index) const
{
    // The highest first index that keeps the page full. With 30 visible rows and a page of 10,
    // indexes 0 to 20 are allowed, so 25 gives 20 and -3 gives 0; a page of 0 counts as 1.
    const int last = std::max(GetVisibleCount() - std::max(GetPageSize(), 1), 0);
    return std::clamp(index, 0, last);
}

void CHierarchicalGrid::ScrollToIndex(int index)
{
    // Editors are ended only when the first displayed row really changes. The target is looked up
    // again afterwards, because ending them may rebuild the rows.
    if (m_firstDisplayed && GetVisibleItem(std::max(index, 0)) != m_firstDisplayed)
        RowsAboutToMove();
    m_firstDisplayed = GetVisibleItem(std::max(index, 0));
    UpdateScrollBar();
    Invalidate();
}

void CHierarchicalGrid::ScrollLineUp()
{
    if (m_firstDisplayed && m_firstDisplayed->GetPreviousVisible())
        RowsAboutToMove();
    // Tested again after RowsAboutToMove, since the owner may have rebuilt the rows meanwhile.
    if (m_firstDisplayed && m_firstDisplayed->GetPreviousVisible())
        m_firstDisplayed = m_firstDisplayed->GetPreviousVisible();
    UpdateScrollBar();
    Invalidate();
}

void CHierarchicalGrid::ScrollLineDown()
{
    if (m_firstDisplayed && m_firstDisplayed->GetNextVisible())
        RowsAboutToMove();
    if (m_firstDisplayed && m_firstDisplayed->GetNextVisible())
        m_firstDisplayed = m_firstDisplayed->GetNextVisible();
    UpdateScrollBar();
    Invalidate();
}

bool CHierarchicalGrid::OnMouseWheel(int delta)
{
    if (delta == 0)
        return true;
    // Touchpads send parts of a notch; a turn the other way drops what was gathered.
    if ((delta < 0) != (m_wheelRemainder < 0))
        m_wheelRemainder = 0;
    // Summed as long long so that adding two ints cannot overflow. Example: deltas of 40 leave 40,
    // then 80, and a third makes 120, one step with 0 left. A delta of -200 gives step -1 with -80
    // left, since division truncates towards zero.
    const long long gathered = static_cast<long long>(m_wheelRemainder) + delta;
    const int steps = static_cast<int>(gathered / kWheelStep);
    m_wheelRemainder = static_cast<int>(gathered % kWheelStep);
    if (steps == 0 || !m_firstDisplayed)
        return true;
    // A positive delta moves towards the start.
    const int from = GetVisibleIndex(m_firstDisplayed);
    // When clamping leaves the page where it is, because it is already at an end, the editors stay
    // open and nothing moves.
    if (ReachableFirstIndex(from - steps) == ReachableFirstIndex(from))
        return true;
    RowsAboutToMove();
    // Ending an edit may have rebuilt the rows: start again from what is shown now.
    const int now = GetVisibleIndex(m_firstDisplayed);
    const int target = ReachableFirstIndex((now < 0 ? 0 : now) - steps);
    if (m_firstDisplayed && target != now) {
        m_firstDisplayed = GetVisibleItem(target);
        UpdateScrollBar();
        Invalidate();
    }
    return true;
}

CHGItem* CHierarchicalGrid::HitTest(int x, int y) const
{
    if (y < 0 || x < 0 || m_rowHeight <= 0)
        return nullptr;
    CHGItem* row = m_firstDisplayed;
    // Steps y / row height rows down from the first displayed row; a point below the last row
    // gives null.
    for (int i = y / m_rowHeight; row && i > 0; --i)
        row = row->GetNextVisible();
    return row;
}

bool CHierarchicalGrid::IsOverColumnLine(int x, int y) const
{
    const CHGItem* row = HitTest(x, y);
    return row && row->HasValueColumn() && std::abs(x - m_labelColumnWidth) < kColumnGrip;
}

bool CHierarchicalGrid::HandleExpandBox(CHGItem* row, int pageRow, int x, int y)
{
    // Only a row with children, clicked inside the expand box that ExpandBoxRect places at this
    // page row, toggles; any other click goes on to selection.
    if (!row->HasChildren() || !ExpandBoxRect(row->GetLevel(), pageRow).Contains(x, y))
        return false;
    Toggle(row);
    UpdateScrollBar();
    Invalidate();
    return true;
}

void CHierarchicalGrid::Toggle(CHGItem* row)
{
    if (row->m_expanded)
        Collapse(row);
    else
        row->m_expanded = true;
}

void CHierarchicalGrid::Collapse(CHGItem* row)
{
    row->m_expanded = false;
    bool hadSelection = false;
    // Walks the whole subtree with an explicit stack, clearing the selected flag wherever it is
    // set, so no hidden row keeps it.
    std::vector<CHGItem*> pending(row->GetChildren().begin(), row->GetChildren().end());
    while (!pending.empty()) {
        CHGItem* below = pending.back();
        pending.pop_back();
        if (below->IsSelected()) {
            below->m_state &= ~CHGItem::kStateSelected;
            hadSelection = true;
        }
        pending.insert(pending.end(), below->GetChildren().begin(), below->GetChildren().end());
    }
    // A selection under row moves to row itself; a selection on row or elsewhere is left alone.
    if (m_selected && m_selected != row && row->Contains(m_selected)) {
        m_selected = nullptr;
        hadSelection = true;
    }
    if (hadSelection)
        SelectItem(row);
    // The page would otherwise start on a row that is no longer shown.
    if (m_firstDisplayed && m_firstDisplayed != row && row->Contains(m_firstDisplayed))
        m_firstDisplayed = row;
}

bool CHierarchicalGrid::OnLeftButtonDown(int x, int y)
{
    CHGItem* before = m_selected;
    CHGItem* row = HitTest(x, y);
    if (!row)
        return false;
    // A press within 2 pixels of the column line, on a row with a value column, starts a drag and
    // remembers the width so CancelColumnDrag can restore it.
    if (row->HasValueColumn() && std::abs(x - m_labelColumnWidth) < kColumnGrip) {
        m_dragging = true;
        m_dragStartColumn = m_labelColumnWidth;
        return true;
    }
    if (HandleExpandBox(row, y / m_rowHeight, x, y))
        return false;
    if (row != m_selected)
        SelectItem(row);
    // A click on the row that was already selected before the press starts its editor; a first
    // click on a row only selects it.
    if (row == before)
        row->StartEdit();
    return false;
}

void CHierarchicalGrid::OnLeftButtonDoubleClick(int x, int y)
{
    CHGItem* row = HitTest(x, y);
    if (!row || HandleExpandBox(row, y / m_rowHeight, x, y))
        return;
    if (row != m_selected)
        SelectItem(row);
    row->StartEdit();
    Invalidate();
}

void CHierarchicalGrid::OnRightButtonDown(int x, int y)
{
    CHGItem* row = HitTest(x, y);
    if (row && row != m_selected)
        SelectItem(row);
}

void CHierarchicalGrid::OnMouseMove(int x, int, bool grabHeld)
{
    if (!m_dragging)
        return;
    if (!grabHeld) {
        CancelColumnDrag();
        return;
    }
    // x must stay strictly more than 10 pixels from both edges: a client width of 300 allows 11 to
    // 289.
    if (x > kColumnMargin && x < m_clientWidth - kColumnMargin && x != m_labelColumnWidth) {
        m_labelColumnWidth = x;
        Invalidate();
    }
}

void CHierarchicalGrid::OnLeftButtonUp()
{
    m_dragging = false;
}

void CHierarchicalGrid::CancelColumnDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_labelColumnWidth = m_dragStartColumn;
    Invalidate();
}

bool CHierarchicalGrid::OnKeyDown(Key key)
{
    if (key == Key::PageUp || key == Key::PageDown)
        RowsAboutToMove();
    const int page = GetPageSize();
    CHGItem* from = m_selected ? m_selected : m_firstDisplayed;
    switch (key) {
    case Key::PageUp:
        if (from) {
            // The row page - 1 rows up becomes both the top row and the selection; with a page of
            // 10, that is 9 rows up.
            CHGItem* target = Walk(from, -std::max(page - 1, 0));
            m_firstDisplayed = target;
            SelectItem(target);
        }
        break;
    case Key::PageDown:
        if (from) {
            // The current row becomes the top, and the selection moves to the last row of that
            // page; UpdateScrollBar below may pull the top back to keep the page full.
            m_firstDisplayed = from;
            SelectItem(Walk(from, std::max(page - 1, 0)));
        }
        break;
    case Key::Up:
    case Key::Down: {
        CHGItem* target = m_selected ? (key == Key::Up ? m_selected->GetPreviousVisible()
                                                       : m_selected->GetNextVisible())
                                     : m_firstDisplayed;
        if (!target)
            return true;
        SelectItem(target);
        // UpdateScrollBar first settles a null or overscrolled first displayed row, which
        // EnsureVisible then measures the target against.
        UpdateScrollBar();
        EnsureVisible(target);
        Invalidate();
        return true;
    }
    case Key::Expand:
        // Only the flag changes here; the scroll-bar update and repaint at the end bring the
        // children into view.
        if (m_selected && !m_selected->m_expanded)
            m_selected->m_expanded = true;
        break;
    case Key::Collapse:
        if (m_selected && m_selected->m_expanded)
            Collapse(m_selected);
        break;
    case Key::F2:
        if (m_selected)
            m_selected->StartEdit();
        return true;
    }
    UpdateScrollBar();
    Invalidate();
    return true;
}

bool CHierarchicalGrid::StartEditForTyping()
{
    return m_selected && m_selected->StartEdit();
}

} // namespace Outils_Controles_HierarchicalGrid
