/*
 * Tests how CDocumentEx runs actions and tells its views. ScriptedAction writes its execution and
 * its deletion into a shared Log, so the tests can check when the document frees each action.
 * RecordingView records each call it receives and can run a hook that changes the document's view
 * list in the middle of a notification.
 */
#include "gui/app/document/DocumentEx.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

using Application::CDocumentEx;
using Application::CUserAction;
using Application::IDocumentView;

struct Log {
    std::vector<std::string> events;
};

// An action that records its life and answers as told.
class ScriptedAction : public CUserAction {
public:
    // canUndo defaults to false, so such an action is expected to be deleted right after it runs.
    ScriptedAction(Log& log, bool result, bool canUndo = false) : m_log(log), m_result(result), m_canUndo(canUndo) {}
    // The "deleted" entry marks the moment the document freed the action.
    ~ScriptedAction() override { m_log.events.push_back("deleted"); }
    bool Execute() override {
        m_log.events.push_back("executed");
        return m_result;
    }
    bool CanUndo() const override { return m_canUndo; }

private:
    Log& m_log;
    bool m_result;
    bool m_canUndo;
};

class RecordingView : public IDocumentView {
public:
    explicit RecordingView(std::vector<std::pair<RecordingView*, int>>& calls) : m_calls(calls) {}
    void OnUpdate(IDocumentView*, int hint, Persistance::CObject*) override {
        m_calls.emplace_back(this, hint);
        if (onUpdate)
            onUpdate();
    }
    std::function<void()> onUpdate;

private:
    std::vector<std::pair<RecordingView*, int>>& m_calls;
};

TEST(DocumentEx, EveryActionIsDeletedAndTheHistoryStaysEmpty) {
    // Both answers: a failing action is deleted as well, and ExecuteAction returns whatever
    // Execute returned.
    for (const bool result : {true, false}) {
        CDocumentEx document;
        Log log;
        EXPECT_EQ(document.ExecuteAction(std::make_unique<ScriptedAction>(log, result)), result);
        EXPECT_EQ(log.events, (std::vector<std::string>{"executed", "deleted"}));
        EXPECT_TRUE(document.GetActions().empty());
        EXPECT_FALSE(document.IsModified()); // the base leaves the flag to the actions
    }
}

TEST(DocumentEx, AnActionThatCouldUndoIsKeptUntilTheNextClear) {
    CDocumentEx document;
    Log log;
    // An action whose CanUndo answers true stays in GetActions and is not deleted.
    EXPECT_TRUE(document.ExecuteAction(std::make_unique<ScriptedAction>(log, true, true)));
    EXPECT_EQ(document.GetActions().size(), 1u);
    EXPECT_EQ(log.events, (std::vector<std::string>{"executed"}));
    // The next action that cannot undo empties the history.
    EXPECT_TRUE(document.ExecuteAction(std::make_unique<ScriptedAction>(log, true)));
    EXPECT_TRUE(document.GetActions().empty());
    // Two "deleted" entries: the kept action freed by the clear, then the new one after it ran.
    EXPECT_EQ(log.events, (std::vector<std::string>{"executed", "executed", "deleted", "deleted"}));
    // A null action is refused with false.
    EXPECT_FALSE(document.ExecuteAction(nullptr));
}

TEST(DocumentEx, ViewsAreToldInOrderButNotTheSender) {
    CDocumentEx document;
    std::vector<std::pair<RecordingView*, int>> calls;
    RecordingView a(calls), b(calls), c(calls);
    document.AddView(&a);
    document.AddView(&b);
    document.AddView(&c);
    // Adding b a second time leaves the list at three views.
    document.AddView(&b); // once only
    // b, the sender, is skipped; a and c are told in the order they were added.
    document.UpdateAllViews(&b, 7);
    EXPECT_EQ(calls, (std::vector<std::pair<RecordingView*, int>>{{&a, 7}, {&c, 7}}));

    // A view that removes another while being told: the removed one hears nothing more.
    calls.clear();
    // With a, b, c in order, a removes c during its own call, so c is never reached.
    a.onUpdate = [&] { document.RemoveView(&c); };
    document.UpdateAllViews(nullptr, 3);
    EXPECT_EQ(calls, (std::vector<std::pair<RecordingView*, int>>{{&a, 3}, {&b, 3}}));
    EXPECT_EQ(document.GetViews().size(), 2u);
}

} // namespace
