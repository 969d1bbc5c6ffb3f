#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace Application_Velmar {

class CAsyncQueryManager;
class CVlmViewValueDataQuery;

// The value view's queries on the document's loader, which the lists own: the pending ones,
// queued or running and still wanted, and the cancelled ones, taken back or superseded, whose
// completion is still to come. User-interface thread only.
class CVlmValueQueryLists {
public:
    using Test = std::function<bool(const CVlmViewValueDataQuery&)>;

    // The manager must outlive the lists' queries (see WithdrawAll).
    explicit CVlmValueQueryLists(CAsyncQueryManager& manager) : m_manager(manager) {}
    ~CVlmValueQueryLists() { WithdrawAll(); }
    CVlmValueQueryLists(const CVlmValueQueryLists&) = delete;
    CVlmValueQueryLists& operator=(const CVlmValueQueryLists&) = delete;

    // Queues the query on the loader and keeps it pending.
    void Start(std::unique_ptr<CVlmViewValueDataQuery> query);
    // Every pending query that passes the test is taken back when queued or running and
    // moves to the cancelled list; its completion follows.
    void Cancel(const Test& test);
    bool AnyPending(const Test& test) const;
    // The query whose completion arrived, out of whichever list held it; `wasPending` tells
    // which. Null for a query of neither list.
    std::unique_ptr<CVlmViewValueDataQuery> TakeOut(CVlmViewValueDataQuery* query, bool& wasPending);
    // Takes every query back for good (waiting for the running one) and deletes it: no
    // completion comes afterwards.
    void WithdrawAll();

    std::size_t PendingCount() const { return m_pending.size(); }
    std::size_t CancelledCount() const { return m_cancelled.size(); }
    const std::vector<std::unique_ptr<CVlmViewValueDataQuery>>& Pending() const { return m_pending; }

private:
    CAsyncQueryManager& m_manager;
    std::vector<std::unique_ptr<CVlmViewValueDataQuery>> m_pending;
    std::vector<std::unique_ptr<CVlmViewValueDataQuery>> m_cancelled;
};

} // namespace Application_Velmar
