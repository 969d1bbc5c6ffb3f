#pragma once

#include "gui/grid/model/GridTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Outils_Controles_HierarchicalGrid {

class CHGItem;
class CHierarchicalGrid;
class IGridPainter;

// Where a row goes: a row, or one of the three special positions below.
class CHGPosition {
public:
    constexpr CHGPosition(CHGItem* item) : m_item(item) {}
    static constexpr CHGPosition Special(std::intptr_t code) { return CHGPosition(nullptr, code); }

    CHGItem* Item() const { return m_item; }
    std::intptr_t Code() const { return m_code; }
    bool IsNull() const { return m_item == nullptr && m_code == 0; }
    bool operator==(const CHGPosition&) const = default;

private:
    constexpr CHGPosition(CHGItem* item, std::intptr_t code) : m_item(item), m_code(code) {}
    CHGItem* m_item = nullptr;
    std::intptr_t m_code = 0;
};

// The invisible root of a grid (as parent), and the first and last place in a child list.
inline constexpr CHGPosition TVI_ROOT = CHGPosition::Special(-0x10000);
inline constexpr CHGPosition TVI_FIRST = CHGPosition::Special(-0xFFFF);
inline constexpr CHGPosition TVI_LAST = CHGPosition::Special(-0xFFFE);

// A node of the grid's row tree. It draws nothing; the root of every grid is a plain one.
// Rows are created with new and owned by their parent from insertion on.
class CHGItem {
public:
    static constexpr unsigned kStateSelected = 0x1;

    CHGItem() = default;
    // Deletes the children first.
    virtual ~CHGItem();
    CHGItem(const CHGItem&) = delete;
    CHGItem& operator=(const CHGItem&) = delete;

    // Tree links (kept by the linking operations; read only for rows and owners).
    CHierarchicalGrid* GetGrid() const { return m_grid; }
    // Null for the root and for the top-level rows.
    CHGItem* GetParent() const { return m_parent; }
    CHGItem* GetNextSibling() const { return m_nextSibling; }
    CHGItem* GetPreviousSibling() const { return m_previousSibling; }
    const std::vector<CHGItem*>& GetChildren() const { return m_children; }
    bool HasChildren() const { return !m_children.empty(); }

    CHGItem* GetFirstChild() const { return m_children.empty() ? nullptr : m_children.front(); }
    CHGItem* GetLastChild() const { return m_children.empty() ? nullptr : m_children.back(); }
    // The displayed order: a pre-order walk over expanded rows.
    CHGItem* GetNextVisible() const;
    CHGItem* GetPreviousVisible() const;
    // Number of ancestors below the root (0 for a top-level row).
    int GetLevel() const;
    // True when some ancestor is collapsed.
    bool IsHidden() const;
    bool IsSelected() const { return (m_state & kStateSelected) != 0; }
    // True when item is this row or one of its descendants.
    bool Contains(const CHGItem* item) const;

    // Links row into parent's child list at after (TVI_FIRST, TVI_LAST or a child of parent)
    // and gives it parent's grid. False, nothing linked, for a null or already linked row, a
    // null parent, a parent inside row, a null after or one that is not a child of parent;
    // the caller then still owns row.
    static bool InsertItem(CHGItem* parent, CHGItem* row, CHGPosition after);

    virtual void Draw(IGridPainter& painter, const CGridRect& item) const;
    virtual bool StartEdit();
    virtual bool IsEditable() const;
    // Asked by an editor before a value is taken; false keeps the old value. The base asks
    // the parent (OnChildChanging), or the grid for a top-level row.
    virtual bool OnValueChanging(bool cancel, std::string& text);
    virtual bool OnChildChanging(CHGItem* item, bool cancel, std::string& text);
    // Told after a value was taken; the base tells the parent, or the grid.
    virtual void OnValueChanged();
    virtual void OnChildChanged(CHGItem* item);
    // Label/value rows have a column line; tree nodes and sections span the width.
    virtual bool HasValueColumn() const;

    bool m_expanded = true;
    bool m_bold = false;
    std::int32_t m_textColor = kGridTextColor; // a GridColor, or kGridTextColor
    unsigned m_state = 0;
    std::uintptr_t m_userValue = 0;

private:
    friend class CHierarchicalGrid;

    // The list holding this row: the parent, or the grid's root for a top-level row.
    CHGItem* Holder() const;
    // Links into holder's list; the caller has checked the arguments.
    void LinkInto(CHGItem* holder, CHGPosition after);
    // Takes the row out of its holder's list; it keeps its children.
    void Unlink();
    void SetGridOnSubtree(CHierarchicalGrid* grid);
    bool CanLinkUnder(const CHGItem* holder, CHGPosition after) const;

    CHierarchicalGrid* m_grid = nullptr;
    CHGItem* m_parent = nullptr;
    CHGItem* m_nextSibling = nullptr;
    CHGItem* m_previousSibling = nullptr;
    std::vector<CHGItem*> m_children;
    bool m_linked = false; // in a holder's child list
};

} // namespace Outils_Controles_HierarchicalGrid
