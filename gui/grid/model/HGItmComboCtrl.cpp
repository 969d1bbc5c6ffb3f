/*
 * Holds the entries of a shared choice list and counts their changes in a revision number. It also
 * tracks which combo row has the list open, so that EndEdit can hand the chosen value back to that
 * row.
 */
#include "gui/grid/model/HGItmComboCtrl.h"

#include "gui/grid/model/HGItemGuard.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/core/StringTable.h"

namespace Outils_Controles_HierarchicalGrid {

CHGItmComboCtrl::CHGItmComboCtrl(std::string name, int controlId)
    : m_name(std::move(name)), m_controlId(controlId)
{
}

CHGItmComboCtrl::~CHGItmComboCtrl() = default;

int CHGItmComboCtrl::AddString(const std::string& text)
{
    m_entries.push_back(text);
    ++m_revision;
    // Indexes count from zero: the first entry added gets 0.
    return static_cast<int>(m_entries.size()) - 1;
}

int CHGItmComboCtrl::AddString(int textId)
{
    return AddString(Outils_Application::LoadString(textId));
}

std::string CHGItmComboCtrl::GetText(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    return m_entries[static_cast<std::size_t>(index)];
}

int CHGItmComboCtrl::FindStringExact(const std::string& text) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

void CHGItmComboCtrl::EndEdit(bool cancel, std::string text, int selection)
{
    CHGItmCombo* row = m_attached;
    if (!row)
        return;
    // Detaching before any callback makes a second EndEdit, called from within those callbacks,
    // return at once.
    m_attached = nullptr;
    CHGItemGuard guard(row);
    const bool accepted = row->OnValueChanging(cancel, text);
    if (!accepted || cancel || !guard.Get())
        return;
    // A selection of -1 takes the typed text as it is, not a list entry.
    if (selection == -1)
        row->SetValueText(text);
    else
        row->SetCurSel(selection);
    // Checked again because taking the value runs a virtual call that may delete the row.
    if (guard.Get())
        row->OnValueChanged();
}

} // namespace Outils_Controles_HierarchicalGrid
