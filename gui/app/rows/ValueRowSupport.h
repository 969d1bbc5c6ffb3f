#pragma once

#include <string>

namespace Outils_Controles_HierarchicalGrid {
class CHGItem;
}

namespace Application_Velmar {

// Warns the operator that a typed value does not read ("Invalid value", string messageId),
// through the grid's UiServices when the row has them.
void ShowInvalidValue(const Outils_Controles_HierarchicalGrid::CHGItem& row, int messageId);

} // namespace Application_Velmar
