#pragma once

#include "gui/grid/model/HGColorDialog.h"

class QWidget;

namespace Outils_Controles_HierarchicalGrid {

// The colour dialog of the colour rows (kColorDialogId), modal over parent, starting on the
// arguments' colour; true and the chosen colour on OK.
bool RunColorDialog(QWidget* parent, CHGColorDialogArguments& arguments);

} // namespace Outils_Controles_HierarchicalGrid
