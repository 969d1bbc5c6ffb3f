#pragma once

#include <initializer_list>
#include <string>

namespace Outils_Application {
class UiServices;
}

namespace Outils_Controles_HierarchicalGrid {
class CHGItmComboCtrl;
class CHierarchicalGrid;
} // namespace Outils_Controles_HierarchicalGrid

namespace Application_Velmar {

// The look the converter dialogs give their grid: pale blue background, light blue
// highlight, dark blue text, the label column from their settings, the dialogs' services.
void SetUpConverterGrid(Outils_Controles_HierarchicalGrid::CHierarchicalGrid& grid, int labelColumnWidth,
                        Outils_Application::UiServices* services);

// Unbinds the grid's three callbacks from the form that bound them and forgets the grid
// (nothing when there is none).
void DetachConverterGrid(Outils_Controles_HierarchicalGrid::CHierarchicalGrid*& grid);


// The folder part of a path ("" when it has none).
std::string FolderOf(const std::string& path);

} // namespace Application_Velmar
