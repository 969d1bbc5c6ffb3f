#pragma once

#include "common/console/Thread.h"
#include "gui/viewing/AsyncQuery.h"
#include "gui/viewing/UiPoster.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace Application_Velmar {

class CAsyncQueryManager;

// Runs queued queries one after the other, oldest first, on one thread that waits for work
// between them. Completions go to the user-interface thread through the manager.
class CAsyncQueryLoaderThread : public Outils::CThread {
public:
    explicit CAsyncQueryLoaderThread(CAsyncQueryManager& manager);
    ~CAsyncQueryLoaderThread() override;

    // Queues the query (state 1) unless it is already queued or running; starts the thread
    // when it does not run.
    void Enqueue(CAsyncQuery* query);
    // A queued query leaves the queue (state 4, OnAborted follows); a running one is asked to
    // abort (its completion follows when it returns). False when neither.
    bool Remove(CAsyncQuery* query);
    // Takes the query back for good: out of the queue without a completion, or, when it runs,
    // asked to abort and waited for. Once it returns the loader no longer touches the query,
    // which its owner may delete at once (a completion already posted is then dropped).
    void Withdraw(CAsyncQuery* query);
    // Asks the thread to end after the running query, which is asked to abort; queued queries
    // stay queued. True once the thread has ended; never waits.
    bool Stop() override;
    // Stop, then wait for the thread to end.
    void StopAndWait();

    int Run() override;

private:
    CAsyncQueryManager& m_manager;
    std::mutex m_lock; // guards the queue, current and the stop flag; taken before a query's
    std::condition_variable m_wake;
    std::condition_variable m_finished; // the running query was let go
    std::deque<CAsyncQuery*> m_queue;
    CAsyncQuery* m_current = nullptr;
    bool m_stop = false;
};

// The document's query service: one loader thread, and the delivery of completions on the
// user-interface thread. Destroying it stops the loader (the running query is asked to abort),
// waits for it and drops every completion not yet delivered.
class CAsyncQueryManager {
public:
    explicit CAsyncQueryManager(Outils_Application::IUiDispatcher& dispatcher);
    CAsyncQueryManager(const CAsyncQueryManager&) = delete;
    CAsyncQueryManager& operator=(const CAsyncQueryManager&) = delete;
    ~CAsyncQueryManager();

    CAsyncQueryLoaderThread& GetLoader() { return m_loader; }
    void Enqueue(CAsyncQuery* query) { m_loader.Enqueue(query); }
    // For a queued or running query, Remove; otherwise false and nothing happens.
    bool Cancel(CAsyncQuery* query);
    // CAsyncQueryLoaderThread::Withdraw: for an owner that goes away with its queries.
    void Withdraw(CAsyncQuery* query) { m_loader.Withdraw(query); }

private:
    friend class CAsyncQueryLoaderThread;
    // From the loader thread: OnCompleted or OnAborted on the user-interface thread.
    void PostFinished(CAsyncQuery* query, bool success);
    void PostAborted(CAsyncQuery* query);

    CUiPoster m_poster;
    CAsyncQueryLoaderThread m_loader;
};

} // namespace Application_Velmar
