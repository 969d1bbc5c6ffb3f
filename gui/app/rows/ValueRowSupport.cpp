/*
 * Turns an operator's typed text into a row's value: the caller's `take` callback reads the text,
 * a text that does not read brings a warning through the grid's UiServices and becomes a cancel,
 * and the base edit row then handles the change with that cancel flag.
 */
#include "gui/app/rows/ValueRowSupport.h"

#include "gui/grid/model/HGItmEdit.h"
#include "gui/grid/model/HierarchicalGrid.h"
#include "gui/core/UiServices.h"

namespace Application_Velmar {

void ShowInvalidValue(const Outils_Controles_HierarchicalGrid::CHGItem& row, int messageId)
{
    Outils_Controles_HierarchicalGrid::CHierarchicalGrid* grid = row.GetGrid();
    if (grid && grid->GetUiServices())
        grid->GetUiServices()->ShowMessage(messageId, Outils_Application::MessageIcon::Warning,
                                           Outils_Application::MessageButtons::Ok);
}

bool TakeTypedValue(Outils_Controles_HierarchicalGrid::CHGItmEdit& row, bool cancel, std::string& text,
                    int messageId, const std::function<bool(std::string& text)>& take)
{
    if (!cancel && !take(text)) {
        ShowInvalidValue(row, messageId);
        cancel = true;
    }
    // The qualified call runs the CHGItmEdit version even when a derived row overrides it, and it
    // runs on a cancel too, so the owner always hears of the edit.
    const bool answer = row.CHGItmEdit::OnValueChanging(cancel, text);
    return !cancel && answer;
}

} // namespace Application_Velmar
