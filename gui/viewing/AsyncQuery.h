#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace Application_Velmar {

// Life state of a query: 0 new, 1 queued, 2 running, 3 finished, 4 aborted.
using AsyncQueryState = int;
constexpr AsyncQueryState AsyncQueryNew = 0;
constexpr AsyncQueryState AsyncQueryQueued = 1;
constexpr AsyncQueryState AsyncQueryRunning = 2;
constexpr AsyncQueryState AsyncQueryFinished = 3;
constexpr AsyncQueryState AsyncQueryAborted = 4;

class CAsyncQueryLoaderThread;

// Work that a view hands to the document's loader thread. The view owns the query and deletes
// it only when it is neither queued nor running: in its OnCompleted or OnAborted, after
// GetState shows new, finished or aborted, or once CAsyncQueryManager::Withdraw returned. A
// completion still on its way to a deleted query is dropped.
class CAsyncQuery {
public:
    CAsyncQuery() = default;
    CAsyncQuery(const CAsyncQuery&) = delete;
    CAsyncQuery& operator=(const CAsyncQuery&) = delete;
    virtual ~CAsyncQuery() { m_alive->store(false); }

    // The work, on the loader thread, with no lock held. Sets aborted when it stopped because
    // it was asked to; returns its success.
    virtual bool Execute(bool& aborted) = 0;
    // Asks a running Execute to stop soon. Called from another thread while Execute runs and
    // while the loader's lock is held: it must not wait for the loader.
    virtual void RequestAbort() {}
    // On the user-interface thread, after a run that was not aborted.
    virtual void OnCompleted(bool success) {}
    // On the user-interface thread, after an aborted run or when taken out of the queue.
    virtual void OnAborted() {}

    AsyncQueryState GetState() const;
    // Queued or running: the loader still holds it.
    bool IsUnderway() const;

private:
    friend class CAsyncQueryLoaderThread;
    friend class CAsyncQueryManager;
    void SetState(AsyncQueryState state);

    mutable std::mutex m_lock;
    AsyncQueryState m_state = AsyncQueryNew;
    // Cleared by the destructor; completions posted for the query look at it first.
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};

} // namespace Application_Velmar
