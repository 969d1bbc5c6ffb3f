/*
 * Shows a refused action's warning and, for a change, marks the document modified before notifying
 * views.
 */
#include "gui/app/actions/VlmUserAction.h"

namespace Application_Velmar {

IMPLEMENT_DYNAMIC_CLASS(CVlmUserAction, Application::CUserAction)

bool CVlmUserAction::Fail(int textId, const std::vector<std::string>& arguments) const {
    m_document->GetUiServices().ShowMessage(textId, Outils_Application::MessageIcon::Warning,
                                            Outils_Application::MessageButtons::Ok, arguments);
    return false;
}

void CVlmUserAction::Changed(int hint, Persistance::CObject* object) const {
    // Flags first, so views updated by the hint already see the document modified.
    SetModifiedFlags();
    Hint(hint, object);
}

} // namespace Application_Velmar
