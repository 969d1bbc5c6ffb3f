#pragma once

#include <string>
#include <vector>

namespace Outils_Controles_HierarchicalGrid {

class CHGItmCombo;
class CHierarchicalGrid;

// A choice list shared by the combo rows of one grid. The grid creates and owns it; at most
// one row has it open at a time.
class CHGItmComboCtrl {
public:
    CHGItmComboCtrl(std::string name, int controlId);
    ~CHGItmComboCtrl();
    CHGItmComboCtrl(const CHGItmComboCtrl&) = delete;
    CHGItmComboCtrl& operator=(const CHGItmComboCtrl&) = delete;

    // Appends an entry; returns its index.
    int AddString(const std::string& text);
    // Appends the string-table text of textId.
    int AddString(int textId);
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // The entry's text; empty outside the list.
    std::string GetText(int index) const;
    // Index of the entry equal to text (exact, case-sensitive), or -1.
    int FindStringExact(const std::string& text) const;
    const std::vector<std::string>& GetEntries() const { return m_entries; }
    // Grows with every change of the entries, so a window showing them knows when to refill.
    unsigned GetRevision() const { return m_revision; }

    const std::string& GetName() const { return m_name; }
    int GetControlId() const { return m_controlId; }

    // The row that has the list open, or null.
    CHGItmCombo* GetAttachedItem() const { return m_attached; }
    void Attach(CHGItmCombo* row) { m_attached = row; }
    void Detach() { m_attached = nullptr; }
    // Ends the open edit once, the list's text and selection read by its window: detaches,
    // then asks the row (OnValueChanging) and, when it answers true and cancel is false, takes
    // the choice (SetValueText for selection -1, else SetCurSel) and tells (OnValueChanged).
    // Nothing is touched after the last callback; a row deleted on the way is left alone.
    void EndEdit(bool cancel, std::string text, int selection);

private:
    std::string m_name;
    int m_controlId = 0;
    std::vector<std::string> m_entries;
    unsigned m_revision = 0;
    CHGItmCombo* m_attached = nullptr;
};

} // namespace Outils_Controles_HierarchicalGrid
