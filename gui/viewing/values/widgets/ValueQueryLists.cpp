/*
 * Keeps ownership of the value view's queries in two vectors, while the manager gets only raw
 * pointers. Start queues a query as pending, Cancel moves matching queries to the cancelled list
 * after telling the manager, TakeOut hands a completed query back from whichever list held it, and
 * WithdrawAll empties both. A query leaves the lists only through TakeOut or WithdrawAll.
 */
#include "gui/viewing/values/widgets/ValueQueryLists.h"

#include "gui/viewing/AsyncQueryManager.h"
#include "gui/viewing/values/ViewValueDataQuery.h"

#include <algorithm>

namespace Application_Velmar {

void CVlmValueQueryLists::Start(std::unique_ptr<CVlmViewValueDataQuery> query)
{
    // The pointer is read before the move empties query, and the query is stored before the
    // manager sees it.
    CVlmViewValueDataQuery* raw = query.get();
    m_pending.push_back(std::move(query));
    m_manager.Enqueue(raw);
}

void CVlmValueQueryLists::Cancel(const Test& test)
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (!test(**it)) {
            ++it;
            continue;
        }
        m_manager.Cancel(it->get());
        m_cancelled.push_back(std::move(*it));
        // erase returns the next element, so the loop advances by hand only when a query is kept.
        it = m_pending.erase(it);
    }
}

bool CVlmValueQueryLists::AnyPending(const Test& test) const
{
    return std::any_of(m_pending.begin(), m_pending.end(), [&test](const auto& query) { return test(*query); });
}

std::unique_ptr<CVlmViewValueDataQuery> CVlmValueQueryLists::TakeOut(CVlmViewValueDataQuery* query, bool& wasPending)
{
    auto takeFrom = [query](std::vector<std::unique_ptr<CVlmViewValueDataQuery>>& list) {
        std::unique_ptr<CVlmViewValueDataQuery> taken;
        const auto it = std::find_if(list.begin(), list.end(), [query](const auto& held) { return held.get() == query; });
        if (it != list.end()) {
            taken = std::move(*it);
            list.erase(it);
        }
        return taken;
    };
    // Pending is searched first; wasPending is false both for a cancelled query and for one in
    // neither list.
    auto taken = takeFrom(m_pending);
    wasPending = taken != nullptr;
    if (!taken)
        taken = takeFrom(m_cancelled);
    return taken;
}

void CVlmValueQueryLists::WithdrawAll()
{
    for (auto* list : {&m_pending, &m_cancelled}) {
        // Each query is withdrawn before clear deletes it.
        for (auto& query : *list)
            m_manager.Withdraw(query.get());
        list->clear();
    }
}

} // namespace Application_Velmar
