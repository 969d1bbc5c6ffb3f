#pragma once

#include "gui/grid/model/GridTypes.h"
#include "gui/core/UiServices.h"

namespace Outils_Controles_HierarchicalGrid {

// The colour dialog of the colour rows, run through UiServices::RunDialog (the common
// colour dialog's number).
inline constexpr int kColorDialogId = 10;

// In: the colour shown first. Out, on OK: the chosen colour (0x00BBGGRR).
struct CHGColorDialogArguments : Outils_Application::DialogArguments {
    GridColor color = 0;
};

} // namespace Outils_Controles_HierarchicalGrid
