/*
 * Base document machinery: runs user actions and keeps those that can undo, and passes change
 * notices on to the registered views.
 */
#include "gui/app/document/DocumentEx.h"

#include <algorithm>

namespace Application {

CDocumentEx::~CDocumentEx() { ClearActions(); }

bool CDocumentEx::ExecuteAction(std::unique_ptr<CUserAction> action) {
    if (action == nullptr)
        return false;
    if (!action->Execute())
        return false;
    // A successful action that cannot undo also clears the whole history.
    if (action->CanUndo()) {
        m_actions.push_back(std::move(action));
        return true;
    }
    action.reset();
    ClearActions();
    return true;
}

void CDocumentEx::ClearActions() { m_actions.clear(); }

void CDocumentEx::DeleteContents() { ClearActions(); }

void CDocumentEx::AddView(IDocumentView* view) {
    // Null and duplicate views are ignored, so each view is told at most once per update.
    if (view != nullptr && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CDocumentEx::RemoveView(IDocumentView* view) { std::erase(m_views, view); }

void CDocumentEx::UpdateAllViews(IDocumentView* sender, int hint, Persistance::CObject* object) {
    // A view may remove itself or another view while it is told.
    const std::vector<IDocumentView*> views = m_views;
    for (IDocumentView* view : views) {
        // A view removed by an earlier call is skipped. A view added during the loop is not in the
        // copy and is first told at the next update.
        if (view == sender || std::find(m_views.begin(), m_views.end(), view) == m_views.end())
            continue;
        view->OnUpdate(sender, hint, object);
    }
}

} // namespace Application
