#pragma once

#include "gui/grid/model/HGItmStatic.h"

namespace Outils_Controles_HierarchicalGrid {

class CHGItmComboCtrl;

// A label/value row whose value is picked from a shared choice list.
class CHGItmCombo : public CHGItmStatic {
public:
    CHGItmCombo(CHGItmComboCtrl* list, std::string label, int index);
    // The label from the string table.
    CHGItmCombo(CHGItmComboCtrl* list, int labelId, int index);
    ~CHGItmCombo() override;

    // Opens the list over the value: only on the displayed page, when not locked, editable,
    // and when no other row has the list open.
    bool StartEdit() override;
    // Takes entry index: below -1 or past the end means the last entry; -1 means none (empty
    // text).
    void SetCurSel(int index);
    int GetCurSel() const { return m_index; }

    CHGItmComboCtrl* m_list = nullptr;
    bool m_locked = false;

protected:
    int m_index = -1;
};

} // namespace Outils_Controles_HierarchicalGrid
