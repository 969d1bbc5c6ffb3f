#pragma once

#include "gui/viewing/AsyncQueryManager.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace Application_Velmar {

// A view's queries on the document's loader, which the lists own: the pending ones, queued or
// running and still wanted, and the cancelled ones, taken back or superseded, whose completion
// is still to come. User-interface thread only.
template <class Query>
class CVlmQueryLists {
public:
    using List = std::vector<std::unique_ptr<Query>>;
    using Test = std::function<bool(const Query&)>;

    // Null manager: nothing is ever started. The manager must outlive the lists' queries (see
    // WithdrawAll).
    explicit CVlmQueryLists(CAsyncQueryManager* manager) : m_manager(manager) {}
    ~CVlmQueryLists() { WithdrawAll(); }
    CVlmQueryLists(const CVlmQueryLists&) = delete;
    CVlmQueryLists& operator=(const CVlmQueryLists&) = delete;

    // Queues the query on the loader and keeps it pending.
    void Start(std::unique_ptr<Query> query)
    {
        if (m_manager == nullptr)
            return;
        Query* raw = query.get();
        m_pending.push_back(std::move(query));
        m_manager->Enqueue(raw);
    }

    // Every pending query that passes the test is taken back when queued or running and
    // moves to the cancelled list; its completion follows.
    void Cancel(const Test& test)
    {
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (!test(**it)) {
                ++it;
                continue;
            }
            m_manager->Cancel(it->get());
            m_cancelled.push_back(std::move(*it));
            it = m_pending.erase(it);
        }
    }

    bool AnyPending(const Test& test) const
    {
        return std::any_of(m_pending.begin(), m_pending.end(), [&test](const auto& query) { return test(*query); });
    }

    // The query whose completion arrived, out of whichever list held it; `wasPending` tells
    // which. Null for a query of neither list.
    std::unique_ptr<Query> TakeOut(Query* query, bool& wasPending)
    {
        auto taken = TakeFrom(m_pending, query);
        wasPending = taken != nullptr;
        if (!taken)
            taken = TakeFrom(m_cancelled, query);
        return taken;
    }

    // Takes every query that passes the test back for good (waiting for a running one) and
    // deletes it: no completion comes afterwards.
    void Withdraw(const Test& test)
    {
        for (List* list : {&m_pending, &m_cancelled})
            for (auto it = list->begin(); it != list->end();) {
                if (!test(**it)) {
                    ++it;
                    continue;
                }
                m_manager->Withdraw(it->get());
                it = list->erase(it);
            }
    }
    void WithdrawAll()
    {
        Withdraw([](const Query&) { return true; });
    }

    std::size_t PendingCount() const { return m_pending.size(); }
    std::size_t CancelledCount() const { return m_cancelled.size(); }
    const List& Pending() const { return m_pending; }
    const List& Cancelled() const { return m_cancelled; }

private:
    static std::unique_ptr<Query> TakeFrom(List& list, Query* query)
    {
        std::unique_ptr<Query> taken;
        const auto it = std::find_if(list.begin(), list.end(), [query](const auto& held) { return held.get() == query; });
        if (it != list.end()) {
            taken = std::move(*it);
            list.erase(it);
        }
        return taken;
    }

    CAsyncQueryManager* m_manager;
    List m_pending;
    List m_cancelled;
};

} // namespace Application_Velmar
