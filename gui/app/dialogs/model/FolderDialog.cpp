/*
 * Asks UiServices for a folder, opening on the current folder path, under the
 * select-project-folder text loaded at construction, and keeps the answer.
 */
#include "gui/app/dialogs/model/FolderDialog.h"

#include "gui/app/dialogs/model/DialogTexts.h"
#include "gui/core/StringTable.h"
#include "gui/core/UiServices.h"

namespace Outils_UserInterface {

CFolderDialog::CFolderDialog(Outils_Application::UiServices& owner)
    : m_owner(owner), m_title(Outils_Application::LoadString(Dialogue_Velmar::kIdsSelectProjectFolder))
{
}

int CFolderDialog::DoModal()
{
    const std::optional<std::string> folder = m_owner.ChooseFolder(m_title, m_folderPath);
    // No answer, or an empty one, counts as cancelled and leaves the folder path unchanged.
    if (!folder || folder->empty())
        return 2;
    m_folderPath = *folder;
    return 1;
}

} // namespace Outils_UserInterface
