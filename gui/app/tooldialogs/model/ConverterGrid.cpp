/*
 * Helpers the converter forms share for their grid: a common colour scheme and label width,
 * unbinding of its callbacks, and the folder part of a path.
 */
#include "gui/app/tooldialogs/model/ConverterGrid.h"

#include "gui/grid/model/HGItmComboCtrl.h"
#include "gui/grid/model/HierarchicalGrid.h"

#include <filesystem>

namespace Application_Velmar {

using namespace Outils_Controles_HierarchicalGrid;

void SetUpConverterGrid(CHierarchicalGrid& grid, int labelColumnWidth, Outils_Application::UiServices* services)
{
    grid.SetUiServices(services);
    grid.SetBackgroundColor(GridRgb(245, 250, 255));
    grid.SetHighlightColor(GridRgb(210, 230, 250));
    grid.SetLabelColumnWidth(labelColumnWidth);
    grid.SetTextColor(GridRgb(0, 0, 120));
}

void DetachConverterGrid(CHierarchicalGrid*& grid)
{
    if (grid == nullptr)
        return;
    grid->SetItemChangingCallback({});
    grid->SetItemChangedCallback({});
    grid->SetItemButtonCallback({});
    // Nulling the caller's pointer makes a second detach a no-op.
    grid = nullptr;
}

std::string FolderOf(const std::string& path)
{
    // A bare name such as "a.txt" has an empty parent, so the result is "".
    return std::filesystem::path(path).parent_path().string();
}

} // namespace Application_Velmar
