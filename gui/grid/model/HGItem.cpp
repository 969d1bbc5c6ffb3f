/*
 * Keeps the grid's row tree: each row holds its children in a vector and also chains its siblings
 * through next and previous pointers, and the linking steps keep both in step. Top-level rows sit
 * in the grid root's list but report a null parent, so Holder supplies the list that a row belongs
 * to. InsertItem checks with CanLinkUnder and links with LinkInto, then gives the grid to the
 * whole subtree and tells the grid. Unlink undoes the link. Edit callbacks bubble from a row
 * through its ancestors to the grid.
 */
#include "gui/grid/model/HGItem.h"

#include "gui/grid/model/HierarchicalGrid.h"

#include <algorithm>

namespace Outils_Controles_HierarchicalGrid {

CHGItem::~CHGItem()
{
    // Swapping the list out first lets each child be deleted without its own unlinking editing the
    // vector being walked.
    std::vector<CHGItem*> children;
    children.swap(m_children);
    for (CHGItem* child : children) {
        // Marked unlinked so the child skips Unlink, which would touch siblings that are already
        // deleted or about to be.
        child->m_linked = false;
        delete child;
    }
    if (m_linked)
        Unlink();
    // The grid hears of the deletion last, once the row and its children are out of the tree.
    if (m_grid)
        m_grid->ItemDestroyed(this);
}

CHGItem* CHGItem::GetNextVisible() const
{
    if (m_expanded && !m_children.empty())
        return m_children.front();
    // Example: for a collapsed last child C of B, which is itself the last child of top-level A,
    // the loop tries C, then B, then A, and returns A's next sibling. The climb ends at a
    // top-level row because its parent is null.
    for (const CHGItem* row = this; row; row = row->m_parent) {
        if (row->m_nextSibling)
            return row->m_nextSibling;
    }
    return nullptr;
}

CHGItem* CHGItem::GetPreviousVisible() const
{
    // A first child's predecessor is its parent; the first top-level row gets null.
    if (!m_previousSibling)
        return m_parent;
    CHGItem* row = m_previousSibling;
    // Descends to the last visible descendant of the previous sibling, which is the row drawn just
    // above this one.
    while (row->m_expanded && !row->m_children.empty())
        row = row->m_children.back();
    return row;
}

int CHGItem::GetLevel() const
{
    int level = 0;
    for (const CHGItem* row = m_parent; row; row = row->m_parent)
        ++level;
    return level;
}

bool CHGItem::IsHidden() const
{
    for (const CHGItem* row = m_parent; row; row = row->m_parent) {
        if (!row->m_expanded)
            return true;
    }
    return false;
}

bool CHGItem::Contains(const CHGItem* item) const
{
    for (; item; item = item->m_parent) {
        if (item == this)
            return true;
    }
    return false;
}

CHGItem* CHGItem::Holder() const
{
    if (!m_linked)
        return nullptr;
    if (m_parent)
        return m_parent;
    return m_grid ? m_grid->GetRoot() : nullptr;
}

bool CHGItem::CanLinkUnder(const CHGItem* holder, CHGPosition after) const
{
    // A row that already has a parent or a grid is refused, so it must be fully unlinked before it
    // is placed again.
    if (!holder || m_linked || m_parent || m_grid || after.IsNull())
        return false;
    // A row may not go below itself.
    for (const CHGItem* up = holder; up; up = up->m_parent) {
        if (up == this)
            return false;
    }
    if (after == TVI_FIRST || after == TVI_LAST)
        return true;
    // TVI_ROOT and any other special code reach here with a null item and are refused.
    if (!after.Item())
        return false;
    return std::find(holder->m_children.begin(), holder->m_children.end(), after.Item()) !=
           holder->m_children.end();
}

void CHGItem::LinkInto(CHGItem* holder, CHGPosition after)
{
    auto& list = holder->m_children;
    // Example: in [A, B, C], TVI_LAST gives index 3 and TVI_FIRST gives 0; after B gives 2, so the
    // row lands between B and C.
    std::size_t index = list.size();
    if (after == TVI_FIRST)
        index = 0;
    else if (after.Item())
        index = static_cast<std::size_t>(
                    std::find(list.begin(), list.end(), after.Item()) - list.begin()) + 1;
    // The neighbours are read before the insert, while list[index] is still the row that will
    // follow.
    m_previousSibling = index > 0 ? list[index - 1] : nullptr;
    m_nextSibling = index < list.size() ? list[index] : nullptr;
    if (m_previousSibling)
        m_previousSibling->m_nextSibling = this;
    if (m_nextSibling)
        m_nextSibling->m_previousSibling = this;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
    m_parent = holder;
    m_linked = true;
}

void CHGItem::Unlink()
{
    // Holder is read before m_parent is cleared, because for a child row it depends on m_parent.
    CHGItem* holder = Holder();
    if (holder) {
        auto& list = holder->m_children;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    if (m_previousSibling)
        m_previousSibling->m_nextSibling = m_nextSibling;
    if (m_nextSibling)
        m_nextSibling->m_previousSibling = m_previousSibling;
    m_previousSibling = nullptr;
    m_nextSibling = nullptr;
    m_parent = nullptr;
    m_linked = false;
}

void CHGItem::SetGridOnSubtree(CHierarchicalGrid* grid)
{
    m_grid = grid;
    for (CHGItem* child : m_children)
        child->SetGridOnSubtree(grid);
}

bool CHGItem::InsertItem(CHGItem* parent, CHGItem* row, CHGPosition after)
{
    if (!row || !row->CanLinkUnder(parent, after))
        return false;
    row->LinkInto(parent, after);
    // A parent outside any grid still links the row, but the row gets no grid and nothing is told.
    if (parent->m_grid) {
        if (parent == parent->m_grid->GetRoot())
            row->m_parent = nullptr;
        // The whole subtree takes the grid, so rows built into a detached tree beforehand get it
        // as well.
        row->SetGridOnSubtree(parent->m_grid);
        parent->m_grid->RowsInserted(row);
    }
    return true;
}

void CHGItem::Draw(IGridPainter&, const CGridRect&) const {}

bool CHGItem::StartEdit()
{
    return false;
}

bool CHGItem::IsEditable() const
{
    return true;
}

bool CHGItem::OnValueChanging(bool cancel, std::string& text)
{
    // Bubbles up to the top-level ancestor and then to the grid; without a grid the answer is
    // false, so the old value is kept.
    if (m_parent)
        return m_parent->OnChildChanging(this, cancel, text);
    return m_grid ? m_grid->OnItemChanging(this, cancel, text) : false;
}

bool CHGItem::OnChildChanging(CHGItem* item, bool cancel, std::string& text)
{
    if (m_parent)
        return m_parent->OnChildChanging(item, cancel, text);
    return m_grid ? m_grid->OnItemChanging(item, cancel, text) : false;
}

void CHGItem::OnValueChanged()
{
    // Without a parent or a grid, nobody is told.
    if (m_parent)
        m_parent->OnChildChanged(this);
    else if (m_grid)
        m_grid->OnItemChanged(this);
}

void CHGItem::OnChildChanged(CHGItem* item)
{
    if (m_parent)
        m_parent->OnChildChanged(item);
    else if (m_grid)
        m_grid->OnItemChanged(item);
}

bool CHGItem::HasValueColumn() const
{
    return false;
}

} // namespace Outils_Controles_HierarchicalGrid
