#pragma once

#include <functional>
#include <string>

namespace Outils_Controles_HierarchicalGrid {
class CHGItem;
class CHGItmEdit;
}

namespace Application_Velmar {

// Warns the operator that a typed value does not read ("Invalid value", string messageId),
// through the grid's UiServices when the row has them.
void ShowInvalidValue(const Outils_Controles_HierarchicalGrid::CHGItem& row, int messageId);

// What a value row does with a typed text before its owner hears of it: unless cancelled,
// `take` reads the text (true: the row holds the new value and text its canonical form); a
// text that does not read is warned of (messageId) and cancels. The change then travels on
// up the tree; the answer is false when cancelled, else the owner's.
bool TakeTypedValue(Outils_Controles_HierarchicalGrid::CHGItmEdit& row, bool cancel, std::string& text,
                    int messageId, const std::function<bool(std::string& text)>& take);

} // namespace Application_Velmar
