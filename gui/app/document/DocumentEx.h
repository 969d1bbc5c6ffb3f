#pragma once

#include "gui/app/document/DocumentView.h"
#include "gui/app/document/UserAction.h"

#include <memory>
#include <vector>

namespace Persistance {
class CArchive;
}

namespace Application {

// Base of a document edited through user actions: it runs the actions, keeps the modified
// flag and tells its views of every change. User-interface thread only.
class CDocumentEx {
public:
    CDocumentEx() = default;
    virtual ~CDocumentEx();
    CDocumentEx(const CDocumentEx&) = delete;
    CDocumentEx& operator=(const CDocumentEx&) = delete;

    // Runs an action handed over by its caller and deletes it. An action that fails changed
    // nothing: no hint, no modified flag. Answers what Execute answered.
    bool ExecuteAction(std::unique_ptr<CUserAction> action);
    // Deletes every action of the history.
    void ClearActions();
    // Actions kept for undo; always empty, as no action can undo.
    const std::vector<std::unique_ptr<CUserAction>>& GetActions() const { return m_actions; }

    virtual void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    virtual bool IsModified() const { return m_modified; }

    // Empties the document: the history here; a derived document drops its contents.
    virtual void DeleteContents();
    // Writes or reads the document's contents; the base has none.
    virtual void Serialize(Persistance::CArchive& ar) {}

    // Views told of the document's changes; not owned. A view may be added or removed while
    // the views are being told: a removed view is told nothing more, an added one is told
    // from the next update.
    void AddView(IDocumentView* view);
    void RemoveView(IDocumentView* view);
    const std::vector<IDocumentView*>& GetViews() const { return m_views; }
    // Calls OnUpdate of every view but the sender, in the order they were added.
    void UpdateAllViews(IDocumentView* sender, int hint = 0, Persistance::CObject* object = nullptr);

private:
    std::vector<std::unique_ptr<CUserAction>> m_actions;
    bool m_modified = false;
    std::vector<IDocumentView*> m_views;
};

} // namespace Application
