#pragma once

#include <string>

namespace Outils_Application {
class UiServices;
}

namespace Outils_Controles_HierarchicalGrid {
class CHierarchicalGrid;
}

namespace Application_Velmar {

// The look the converter dialogs give their grid: pale blue background, light blue
// highlight, dark blue text, the label column from their settings, the dialogs' services.
void SetUpConverterGrid(Outils_Controles_HierarchicalGrid::CHierarchicalGrid& grid, int labelColumnWidth,
                        Outils_Application::UiServices* services);

// The folder part of a path ("" when it has none).
std::string FolderOf(const std::string& path);

} // namespace Application_Velmar
