#pragma once

#include "gui/grid/model/HGItemGuard.h"

#include <functional>
#include <string>

namespace Outils_Controles_HierarchicalGrid {

class CHGItmEdit;

// What a text editor does with its row: ask, take the text, tell, once. It never touches a
// row that an owner's callback deleted on the way, and nothing after the last callback.
class CHGTextEditSession {
public:
    explicit CHGTextEditSession(CHGItmEdit& row, std::function<void()> onRowLost = {});

    // The row, or null once it was deleted.
    CHGItmEdit* Row() const;
    bool IsEnded() const { return m_ended; }

    // The row's OnBrowse; false when the row is gone.
    bool Browse(std::string& text);
    // Ends the edit once: OnValueChanging (cancel, text), then, when it answers true and
    // cancel is false, SetValueText and OnValueChanged. A second call does nothing.
    void End(bool cancel, std::string text);

private:
    CHGItemGuard m_guard;
    bool m_ended = false;
};

} // namespace Outils_Controles_HierarchicalGrid
