/*
 * A combo row keeps an index into a shared choice list and copies that entry's text as its value.
 * Opening the row attaches it to the list, and the list's EndEdit later writes the choice back.
 */
#include "gui/grid/model/HGItmCombo.h"

#include "gui/grid/model/HGItemGuard.h"
#include "gui/grid/model/HGItmComboCtrl.h"
#include "gui/grid/model/HierarchicalGrid.h"
#include "gui/core/StringTable.h"

namespace Outils_Controles_HierarchicalGrid {

CHGItmCombo::CHGItmCombo(CHGItmComboCtrl* list, std::string label, int index)
    : CHGItmStatic(std::move(label)), m_list(list)
{
    SetCurSel(index);
}

CHGItmCombo::CHGItmCombo(CHGItmComboCtrl* list, int labelId, int index)
    : CHGItmCombo(list, Outils_Application::LoadString(labelId), index)
{
}

CHGItmCombo::~CHGItmCombo()
{
    // Detaching here stops the list from pointing at a deleted row.
    if (m_list && m_list->GetAttachedItem() == this)
        m_list->Detach();
}

void CHGItmCombo::SetCurSel(int index)
{
    // Example with three entries: 5 or -2 become 2, and -1 stays as none. With an empty list every
    // index becomes -1.
    if (m_list && (index < -1 || index >= m_list->GetCount()))
        index = m_list->GetCount() - 1;
    m_value = (m_list && index >= 0) ? m_list->GetText(index) : std::string();
    m_index = index;
}

bool CHGItmCombo::StartEdit()
{
    CHierarchicalGrid* grid = GetGrid();
    CGridRect item;
    if (!grid || !m_list || m_locked || !grid->GetItemRect(this, item) || !IsEditable())
        return false;
    if (m_list->GetAttachedItem() && m_list->GetAttachedItem() != this)
        return false;
    // Kept in a local because the row, and with it m_list, may be gone after the grid call.
    CHGItmComboCtrl* list = m_list;
    list->Attach(this);
    // Opening may end other edits, whose owner may delete this row.
    const CHGItemGuard guard(this);
    // If opening fails, the row is detached again unless it was deleted, in which case its
    // destructor already did that.
    if (!grid->OpenChoiceList(*this, *list, item)) {
        if (guard.Get())
            list->Detach();
        return false;
    }
    return true;
}

} // namespace Outils_Controles_HierarchicalGrid
