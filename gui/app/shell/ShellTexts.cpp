/*
 * Maps a dialog resource id to the name shown to the operator in messages; any id not in the
 * switch gets an empty string.
 */
#include "gui/app/shell/ShellTexts.h"

namespace Application_Velmar {

std::string DialogName(int dialogId)
{
    switch (dialogId) {
    case IDD_SETTINGS: return "The settings dialog";
    case IDD_NEW_PROJECT_WIZARD: return "The new-project wizard";
    case IDD_EXPORT: return "The export dialog";
    case IDD_IMPORT: return "The import dialog";
    case IDD_VELIN_RENEW: return "The data-file version update dialog";
    default: return {};
    }
}

} // namespace Application_Velmar
