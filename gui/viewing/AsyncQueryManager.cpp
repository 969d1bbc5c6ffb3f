/*
 * Runs views' queries one at a time on a loader thread and hands their outcomes back to the
 * user-interface thread. Enqueue adds a query to a deque under m_lock and starts or restarts the
 * thread. Run pops the oldest query, marks it running and executes it without the lock. It then
 * marks the query finished or aborted and posts the matching callback through the manager's
 * poster. Remove and Withdraw take a query out of the queue or ask the running one to abort, and
 * Withdraw also waits on m_finished until the loader lets the query go. Posted callbacks carry the
 * query's shared alive flag and do nothing once the query is destroyed.
 */
#include "gui/viewing/AsyncQueryManager.h"

#include <algorithm>

namespace Application_Velmar {

CAsyncQueryLoaderThread::CAsyncQueryLoaderThread(CAsyncQueryManager& manager) : m_manager(manager) {}

CAsyncQueryLoaderThread::~CAsyncQueryLoaderThread() { StopAndWait(); }

void CAsyncQueryLoaderThread::Enqueue(CAsyncQuery* query) {
    if (query == nullptr)
        return;
    bool restart = false;
    {
        std::lock_guard lock(m_lock);
        // A query already queued, or the one now running, is ignored, so no query is ever queued
        // twice.
        if (query == m_current || std::find(m_queue.begin(), m_queue.end(), query) != m_queue.end())
            return;
        m_queue.push_back(query);
        query->SetState(AsyncQueryQueued);
        // A thread asked to stop is ending: it must be waited for and started again, or the
        // query would stay queued.
        restart = m_stop;
    }
    m_wake.notify_one();
    // The stopping thread is waited for before IsRunning is checked, so the Start below can begin
    // a new run.
    if (restart)
        CThread::Terminate();
    if (!IsRunning()) {
        {
            std::lock_guard lock(m_lock);
            // The flag is cleared before the start, or the new Run would see m_stop and return at
            // once.
            m_stop = false;
        }
        Start();
    }
}

bool CAsyncQueryLoaderThread::Remove(CAsyncQuery* query) {
    std::lock_guard lock(m_lock);
    const auto it = std::find(m_queue.begin(), m_queue.end(), query);
    if (it != m_queue.end()) {
        m_queue.erase(it);
        query->SetState(AsyncQueryAborted);
        m_manager.PostAborted(query);
        return true;
    }
    // A running query can't be pulled out: it is only asked to abort, and Run posts its completion
    // when Execute returns.
    if (query != nullptr && query == m_current) {
        query->RequestAbort();
        return true;
    }
    return false;
}

void CAsyncQueryLoaderThread::Withdraw(CAsyncQuery* query) {
    if (query == nullptr)
        return;
    std::unique_lock lock(m_lock);
    const auto it = std::find(m_queue.begin(), m_queue.end(), query);
    if (it != m_queue.end()) {
        m_queue.erase(it);
        // Unlike Remove, nothing is posted here, because the owner is taking the query back.
        query->SetState(AsyncQueryAborted);
        return;
    }
    if (query != m_current)
        return;
    query->RequestAbort();
    // Run clears m_current after Execute returns and then notifies m_finished, which ends this
    // wait.
    m_finished.wait(lock, [this, query] { return m_current != query; });
}

bool CAsyncQueryLoaderThread::Stop() {
    {
        std::lock_guard lock(m_lock);
        if (IsRunning()) {
            m_stop = true;
            if (m_current != nullptr)
                m_current->RequestAbort();
        }
    }
    m_wake.notify_all();
    return CThread::Stop();
}

void CAsyncQueryLoaderThread::StopAndWait() { CThread::Terminate(); }

int CAsyncQueryLoaderThread::Run() {
    for (;;) {
        CAsyncQuery* query = nullptr;
        {
            std::unique_lock lock(m_lock);
            // m_stop is tested before the queue, so queries still queued at a stop wait for the
            // next start.
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return 0;
            query = m_queue.front();
            m_queue.pop_front();
            m_current = query;
            query->SetState(AsyncQueryRunning);
        }
        bool aborted = false;
        // Execute runs without m_lock, so Remove, Withdraw and Stop can reach RequestAbort
        // meanwhile.
        const bool success = query->Execute(aborted);
        {
            std::lock_guard lock(m_lock);
            m_current = nullptr;
            // After this the loader no longer touches the query: the user-interface thread may
            // delete it as soon as it has handled the completion.
            if (aborted) {
                query->SetState(AsyncQueryAborted);
                m_manager.PostAborted(query);
            } else {
                query->SetState(AsyncQueryFinished);
                m_manager.PostFinished(query, success);
            }
        }
        m_finished.notify_all();
    }
}

CAsyncQueryManager::CAsyncQueryManager(Outils_Application::IUiDispatcher& dispatcher)
    : m_poster(dispatcher), m_loader(*this) {}

CAsyncQueryManager::~CAsyncQueryManager() {
    // The loader is stopped first, so no completion is posted after the poster is closed.
    m_loader.StopAndWait();
    m_poster.Close();
}

bool CAsyncQueryManager::Cancel(CAsyncQuery* query) {
    if (query == nullptr)
        return false;
    // New, finished or aborted queries return false here without touching the loader.
    const AsyncQueryState state = query->GetState();
    if (state != AsyncQueryQueued && state != AsyncQueryRunning)
        return false;
    return m_loader.Remove(query);
}

void CAsyncQueryManager::PostFinished(CAsyncQuery* query, bool success) {
    // The alive flag is captured as a shared pointer so it outlives the query, and the raw pointer
    // is used only while the flag still reads true.
    m_poster.Post([query, alive = query->m_alive, success] {
        if (alive->load())
            query->OnCompleted(success);
    });
}

void CAsyncQueryManager::PostAborted(CAsyncQuery* query) {
    m_poster.Post([query, alive = query->m_alive] {
        if (alive->load())
            query->OnAborted();
    });
}

} // namespace Application_Velmar
