#pragma once

#include "gui/app/document/Document.h"
#include "gui/app/document/UserAction.h"

#include <string>
#include <vector>

namespace Application_Velmar {

// A user action on the project of a document (not owned). Execute refuses silently when the
// document has no project; a refusal with a reason shows its message and changes nothing; a
// change marks the document modified (and its parameters changed) and sends one hint; a
// change to the values the model holds already succeeds without either.
class CVlmUserAction : public Application::CUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmUserAction)
public:
    explicit CVlmUserAction(CVlmDocument* document) : m_document(document) {}

protected:
    // The document's project, null when there is none.
    CVlmProject* GetProject() const { return m_document != nullptr ? m_document->GetProject() : nullptr; }
    // The action's failure message (warning icon, OK); answers false.
    bool Fail(int textId, const std::vector<std::string>& arguments = {}) const;
    // The modified flags, then the hint with no sender.
    void Changed(int hint, Persistance::CObject* object) const;
    void SetModifiedFlags() const { m_document->SetModifiedFlags(); }
    void Hint(int hint, Persistance::CObject* object) const { m_document->UpdateAllViews(nullptr, hint, object); }

    CVlmDocument* m_document;
};

} // namespace Application_Velmar
