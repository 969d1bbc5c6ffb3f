#include "gui/app/rows/ValueRowSupport.h"

#include "gui/app/grid/model/HierarchicalGrid.h"
#include "gui/core/UiServices.h"

namespace Application_Velmar {

void ShowInvalidValue(const Outils_Controles_HierarchicalGrid::CHGItem& row, int messageId)
{
    Outils_Controles_HierarchicalGrid::CHierarchicalGrid* grid = row.GetGrid();
    if (grid && grid->GetUiServices())
        grid->GetUiServices()->ShowMessage(messageId, Outils_Application::MessageIcon::Warning,
                                           Outils_Application::MessageButtons::Ok);
}

} // namespace Application_Velmar
