/*
 * Keeps a tree of rows under a hidden root and two pointers into it, the selected row and the
 * first displayed row, which every delete, collapse and scroll must leave on live rows. Positions
 * come from walking GetNextVisible from the first row, so page, index and scroll-bar figures are
 * linear walks. Guards register here; a destroyed row nulls and notifies its guards, and the
 * grid's end nulls them all. Repaints, editors and dialogs go out through overridable hooks, so
 * the base runs without a window.
 */
#include "gui/grid/model/HierarchicalGrid.h"

#include "gui/grid/model/GridPainter.h"
#include "gui/grid/model/HGColorDialog.h"
#include "gui/grid/model/HGItemGuard.h"
#include "gui/grid/model/HGItmComboCtrl.h"

#include <algorithm>
#include <cstdlib>

namespace Outils_Controles_HierarchicalGrid {

namespace {

// Weighted sum with weights adding up to 1000, so components of 0 to 255 give 0 to 255: white
// gives 255, black 0.
int Luminance(GridColor c)
{
    return static_cast<int>((299 * GridRed(c) + 587 * GridGreen(c) + 114 * GridBlue(c)) / 1000);
}

// A row's own colour on a theme's ground: kept when it stands out, else half-way to the
// theme's text (a dark red on a dark ground becomes a light red).
GridColor Readable(GridColor own, GridColor ground, GridColor text)
{
    // Example: an own colour of (128, 0, 0) gives 299*128/1000 = 38 against a black ground of 0.
    // The gap of 38 is under 80, so with white text the result is (191, 127, 127).
    if (std::abs(Luminance(own) - Luminance(ground)) >= 80)
        return own;
    return GridRgb((GridRed(own) + GridRed(text)) / 2, (GridGreen(own) + GridGreen(text)) / 2,
                   (GridBlue(own) + GridBlue(text)) / 2);
}

} // namespace

CHierarchicalGrid::CHierarchicalGrid() : m_root(std::make_unique<CHGItem>())
{
    m_root->m_grid = this;
}

CHierarchicalGrid::~CHierarchicalGrid()
{
    // Guards outliving the grid (editors deleted later) must not call back into it.
    for (CHGItemGuard* guard : m_guards) {
        guard->m_grid = nullptr;
        guard->m_item = nullptr;
    }
    m_guards.clear();
    m_firstDisplayed = nullptr;
    m_selected = nullptr;
    // Rows first: combo rows look at their lists while they go.
    m_root.reset();
    m_choiceLists.clear();
}

void CHierarchicalGrid::SetBackgroundColor(GridColor color)
{
    m_backgroundColor = color;
    Invalidate();
}

void CHierarchicalGrid::SetHighlightColor(GridColor color)
{
    m_highlightColor = color;
    Invalidate();
}

GridColor CHierarchicalGrid::RowTextColor(const CHGItem& row) const
{
    // kGridTextColor marks a row without its own colour. Without a theme, such a row takes the
    // grid's text colour, and any other row keeps its own colour unchanged.
    if (!m_theme)
        return row.m_textColor == kGridTextColor ? m_textColor : static_cast<GridColor>(row.m_textColor);
    const GridColor text = row.IsSelected() ? m_theme->highlightedText : m_theme->text;
    if (row.m_textColor == kGridTextColor)
        return text;
    return Readable(static_cast<GridColor>(row.m_textColor), row.IsSelected() ? m_theme->highlight : m_theme->background,
                    text);
}

void CHierarchicalGrid::SetThemeColors(const std::optional<ThemeColors>& theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    Invalidate();
}

bool CHierarchicalGrid::InsertItem(CHGPosition parent, CHGItem* row, CHGPosition after)
{
    CHGItem* holder = parent == TVI_ROOT ? m_root.get() : parent.Item();
    return CHGItem::InsertItem(holder, row, after);
}

void CHierarchicalGrid::RowsInserted(CHGItem*)
{
    // Only an insert into a grid with no first displayed row sets it to the first row; later
    // inserts leave the page start to UpdateScrollBar.
    if (!m_firstDisplayed)
        m_firstDisplayed = GetFirstItem();
    UpdateScrollBar();
    Invalidate();
}

CHGItem* CHierarchicalGrid::ReplacementFor(const CHGItem* deleted, const CHGItem* row) const
{
    // The deleted row itself: its next sibling, else its parent. A row below it: the next row
    // after the deleted subtree. Failing those, the row shown before it, else none.
    if (row == deleted) {
        if (deleted->GetNextSibling())
            return deleted->GetNextSibling();
        if (deleted->GetParent())
            return deleted->GetParent();
    } else {
        // Climbs from the deleted row. Example: for a row below D, where D is the last child of P,
        // the replacement is P's next sibling, or one further up when P is also last.
        for (const CHGItem* up = deleted; up; up = up->GetParent()) {
            if (up->GetNextSibling())
                return up->GetNextSibling();
        }
    }
    return deleted->GetPreviousVisible();
}

void CHierarchicalGrid::DeleteItem(CHGItem* row)
{
    if (!row || row == m_root.get() || row->GetGrid() != this || !row->m_linked)
        return;
    // The selection and the page start are moved before Unlink, while the subtree's siblings and
    // parents can still be read to find a replacement.
    if (m_selected && row->Contains(m_selected)) {
        CHGItem* replacement = ReplacementFor(row, m_selected);
        m_selected = replacement;
        if (replacement)
            replacement->m_state |= CHGItem::kStateSelected;
    }
    if (m_firstDisplayed && row->Contains(m_firstDisplayed))
        m_firstDisplayed = ReplacementFor(row, m_firstDisplayed);
    row->Unlink();
    delete row;
    UpdateScrollBar();
    Invalidate();
}

void CHierarchicalGrid::DeleteAllItems()
{
    m_firstDisplayed = nullptr;
    m_selected = nullptr;
    // The new root is in place, and the selection and page start are already null, before the old
    // tree is destroyed. Anything reaching the grid during that destruction therefore sees an
    // empty grid.
    std::unique_ptr<CHGItem> old = std::move(m_root);
    m_root = std::make_unique<CHGItem>();
    m_root->m_grid = this;
    old.reset();
    UpdateScrollBar();
    Invalidate();
}

void CHierarchicalGrid::ItemDestroyed(CHGItem* item)
{
    if (m_selected == item)
        m_selected = nullptr;
    if (m_firstDisplayed == item)
        m_firstDisplayed = nullptr;
    // Lost guards are gathered first and called afterwards, because an m_onLost callback may add
    // or remove guards and so change m_guards during the loop.
    std::vector<CHGItemGuard*> lost;
    for (CHGItemGuard* guard : m_guards) {
        if (guard->m_item == item) {
            guard->m_item = nullptr;
            lost.push_back(guard);
        }
    }
    for (CHGItemGuard* guard : lost) {
        // A callback may have dropped a guard already.
        if (std::find(m_guards.begin(), m_guards.end(), guard) != m_guards.end() && guard->m_onLost)
            guard->m_onLost();
    }
}

void CHierarchicalGrid::AddGuard(CHGItemGuard* guard)
{
    m_guards.push_back(guard);
}

void CHierarchicalGrid::RemoveGuard(CHGItemGuard* guard)
{
    m_guards.erase(std::remove(m_guards.begin(), m_guards.end(), guard), m_guards.end());
}

void CHierarchicalGrid::SelectItem(CHGItem* row)
{
    CGridRect rect;
    if (m_selected) {
        m_selected->m_state &= ~CHGItem::kStateSelected;
        // The repainted band reaches one pixel above and below the row rectangle, covering the
        // lines Paint draws at the row's top and bottom. A row off the page gets no repaint.
        if (GetItemRect(m_selected, rect))
            InvalidateRect({0, rect.top - 1, m_clientWidth, rect.bottom + 1});
    }
    m_selected = row;
    if (row) {
        row->m_state |= CHGItem::kStateSelected;
        if (GetItemRect(row, rect))
            InvalidateRect({0, rect.top - 1, m_clientWidth, rect.bottom + 1});
    }
}

CHGItem* CHierarchicalGrid::Walk(CHGItem* from, int steps)
{
    CHGItem* row = from;
    // Only one loop runs, chosen by the sign of steps, and each stops at the last or first visible
    // row. So Walk(third row, -5) returns the first row.
    for (; row && steps > 0; --steps) {
        CHGItem* next = row->GetNextVisible();
        if (!next)
            break;
        row = next;
    }
    for (; row && steps < 0; ++steps) {
        CHGItem* previous = row->GetPreviousVisible();
        if (!previous)
            break;
        row = previous;
    }
    return row;
}

int CHierarchicalGrid::PageRowOf(const CHGItem* row, int count) const
{
    const CHGItem* walk = m_firstDisplayed;
    for (int i = 0; walk && i < count; ++i, walk = walk->GetNextVisible()) {
        if (walk == row)
            return i;
    }
    return -1;
}

int CHierarchicalGrid::GetVisibleCount() const
{
    int count = 0;
    for (const CHGItem* row = GetFirstItem(); row; row = row->GetNextVisible())
        ++count;
    return count;
}

int CHierarchicalGrid::GetVisibleIndex(const CHGItem* target) const
{
    int index = 0;
    for (const CHGItem* row = GetFirstItem(); row; row = row->GetNextVisible(), ++index) {
        if (row == target)
            return index;
    }
    return -1;
}

CHGItem* CHierarchicalGrid::GetVisibleItem(int index) const
{
    CHGItem* row = GetFirstItem();
    for (int i = 0; row && i < index; ++i) {
        CHGItem* next = row->GetNextVisible();
        if (!next)
            break;
        row = next;
    }
    return row;
}

void CHierarchicalGrid::EnsureVisible(CHGItem* row)
{
    if (!row || row->GetGrid() != this)
        return;
    bool expanded = false;
    // Every collapsed ancestor is expanded. The expanded flag records that the visible rows
    // changed, which forces a scroll-bar update even when the row is already on the page.
    for (CHGItem* up = row->GetParent(); up; up = up->GetParent()) {
        if (!up->m_expanded) {
            up->m_expanded = true;
            expanded = true;
        }
    }
    const int page = std::max(GetPageSize(), 1);
    if (PageRowOf(row, page) < 0) {
        const int rowIndex = GetVisibleIndex(row);
        const int firstIndex = GetVisibleIndex(m_firstDisplayed);
        // Example with a page of 10: a row at index 25, below a page starting at 5, gets Walk(row,
        // -9) at index 16 as first displayed row, so it shows as the last page row. A row above
        // the page becomes the first row.
        if (firstIndex < 0 || rowIndex < firstIndex)
            m_firstDisplayed = row;
        else
            m_firstDisplayed = Walk(row, -(page - 1));
    } else if (!expanded) {
        return;
    }
    UpdateScrollBar();
    Invalidate();
}

bool CHierarchicalGrid::GetItemRect(const CHGItem* row, CGridRect& rect) const
{
    if (!row)
        return false;
    // One row past the page counts, because Paint also draws the partly visible row under the last
    // whole one.
    const int pageRow = PageRowOf(row, GetPageSize() + 1);
    if (pageRow < 0)
        return false;
    rect = ItemRect(row->GetLevel(), pageRow);
    return true;
}

void CHierarchicalGrid::UpdateScrollBar()
{
    const int total = GetVisibleCount();
    const int page = GetPageSize();
    int position = 0;
    // Example: 20 rows, a page of 8, first displayed at index 15. At position 12, 8 + 12 >= 20, so
    // the page start moves back to index 12 and rows 12 to 19 are shown. A null page start lands
    // the same way when the page is not 0.
    for (CHGItem* row = GetFirstItem(); row; row = row->GetNextVisible(), ++position) {
        if (row == m_firstDisplayed)
            break;
        // The page never ends short while rows are above it.
        if (page + position >= total) {
            m_firstDisplayed = row;
            break;
        }
    }
    // The position is capped at total - 1 (0 when there are no rows); the bar shows only while the
    // rows outnumber the page.
    m_scrollBar = {page < total, total, page, std::min(position, std::max(total - 1, 0))};
    ApplyScrollBar(m_scrollBar);
}

CHGItmComboCtrl* CHierarchicalGrid::CreateChoiceList(const std::string& name)
{
    if (m_choiceLists.count(name))
        return nullptr;
    // Control ids run from 100 in creation order: the first list gets 100, the second 101. A
    // refused window drops the new list and takes no id.
    auto list = std::make_unique<CHGItmComboCtrl>(name, 100 + static_cast<int>(m_choiceLists.size()));
    if (!CreateChoiceListWindow(*list))
        return nullptr;
    CHGItmComboCtrl* created = list.get();
    m_choiceLists.emplace(name, std::move(list));
    return created;
}

CHGItmComboCtrl* CHierarchicalGrid::GetChoiceList(const std::string& name) const
{
    const auto it = m_choiceLists.find(name);
    return it == m_choiceLists.end() ? nullptr : it->second.get();
}

CHGItmComboCtrl* CHierarchicalGrid::ProvideChoiceList(const std::string& name, std::initializer_list<int> textIds)
{
    if (CHGItmComboCtrl* list = GetChoiceList(name))
        return list;
    CHGItmComboCtrl* list = CreateChoiceList(name);
    if (list != nullptr)
        for (const int id : textIds)
            list->AddString(id);
    return list;
}

bool CHierarchicalGrid::OnItemChanging(CHGItem* item, bool cancel, std::string& text)
{
    return m_itemChanging ? m_itemChanging(item, cancel, text) : false;
}

void CHierarchicalGrid::OnItemChanged(CHGItem* item)
{
    if (m_itemChanged)
        m_itemChanged(item);
}

bool CHierarchicalGrid::OnItemButton(std::string& text, CHGItem* item)
{
    return m_itemButton ? m_itemButton(text, item) : false;
}

bool CHierarchicalGrid::ChooseColor(GridColor& color)
{
    if (!m_services)
        return false;
    CHGColorDialogArguments arguments;
    arguments.color = color;
    if (!m_services->RunDialog(kColorDialogId, arguments))
        return false;
    // Only the low 24 bits of the dialog's colour are kept, clearing the top byte of 0x00BBGGRR.
    color = arguments.color & 0xFFFFFFu;
    return true;
}

void CHierarchicalGrid::SetClientSize(int width, int height)
{
    m_clientWidth = width;
    m_clientHeight = height;
    if (height > 0)
        UpdateScrollBar();
}

int CHierarchicalGrid::GetPageSize() const
{
    // m_rowHeight stays at least 1 through SetRowHeight. Example: a height of 100 with rows of 16
    // gives 6 whole rows.
    return m_clientHeight > 0 ? m_clientHeight / m_rowHeight : 0;
}

CGridRect CHierarchicalGrid::ItemRect(int level, int pageRow) const
{
    const int top = pageRow * m_rowHeight;
    // The text starts 24 pixels past the level indent (60 at level 2) and one pixel under the top
    // line, so that line stays visible.
    return {kLevelIndent * level + 24, top + 1, m_clientWidth, top + m_rowHeight};
}

CGridRect CHierarchicalGrid::ExpandBoxRect(int level, int pageRow) const
{
    const int x = kLevelIndent * level + 4;
    // The box is centred vertically: rows of 16 and a box of 9 give an offset of 3, and level 0
    // puts the box at x 4 to 13.
    const int y = pageRow * m_rowHeight + (m_rowHeight - kExpandBoxSize) / 2;
    return {x, y, x + kExpandBoxSize, y + kExpandBoxSize};
}

void CHierarchicalGrid::Paint(IGridPainter& painter) const
{
    painter.FillRect({0, 0, m_clientWidth, m_clientHeight}, PaintedBackgroundColor());
    const GridColor line = PaintedLineColor();
    const GridColor boxFrame = m_theme ? m_theme->boxFrame : kBoxFrameColor;
    const GridColor boxSign = m_theme ? m_theme->text : kBoxSignColor;
    const int rows = m_clientHeight / m_rowHeight + 1;
    const CHGItem* row = m_firstDisplayed;
    for (int i = 0; row && i < rows; ++i, row = row->GetNextVisible()) {
        const int top = i * m_rowHeight;
        const int level = row->GetLevel();
        if (row->HasChildren()) {
            const CGridRect box = ExpandBoxRect(level, i);
            painter.FrameRect(box, boxFrame);
            // The minus stroke is always drawn; a collapsed row adds the vertical stroke that
            // makes it a plus.
            painter.Line(box.left + 2, box.top + 4, box.left + 7, box.top + 4, boxSign);
            if (!row->m_expanded)
                painter.Line(box.left + 4, box.top + 2, box.left + 4, box.top + 7, boxSign);
        }
        painter.Line(0, top, m_clientWidth, top, line);
        painter.Line(0, top + m_rowHeight, m_clientWidth, top + m_rowHeight, line);
        row->Draw(painter, ItemRect(level, i));
    }
}

} // namespace Outils_Controles_HierarchicalGrid
