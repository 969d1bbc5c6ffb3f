// The query loader: order, removal, abort, the completions on the user-interface thread, and
// the manager's end with work still queued and running.
#include "gui/viewing/AsyncQueryManager.h"
#include "testsupport/gui/ManualDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using namespace Application_Velmar;
using namespace std::chrono_literals;

namespace {

// Records what happened to it; Execute can be held until released, and polls its abort flag.
class CRecordingQuery final : public CAsyncQuery {
public:
    // Both the log and the id are optional, so queries that only count their calls can be built
    // with no arguments. A null log means Execute records nothing.
    explicit CRecordingQuery(std::vector<int>* log = nullptr, int id = 0, bool result = true)
        : m_log(log), m_id(id), m_result(result) {}

    // Execute sets started before entering the hold loop, so a test can wait until the loader
    // thread is inside Execute. The hold loop ends on release or on an abort request, and then the
    // delay runs. An abort only turns into aborted=true with a false result when honourAbort is
    // set; otherwise an aborted query still returns m_result and is reported as completed.
    bool Execute(bool& aborted) override {
        ++executed;
        started = true;
        while (hold.load() && !abortRequested.load())
            std::this_thread::sleep_for(1ms);
        if (delay.count() > 0)
            std::this_thread::sleep_for(delay);
        // The flag is read after the delay, so an abort request that arrives while the query
        // sleeps still takes effect here.
        if (abortRequested.load() && honourAbort) {
            aborted = true;
            return false;
        }
        if (m_log != nullptr)
            m_log->push_back(m_id); // only the loader writes while it runs
        return m_result;
    }
    // RequestAbort only sets the flag. The running Execute sees it at its next poll in the hold
    // loop, or after its delay.
    void RequestAbort() override { abortRequested = true; }
    // Keeps the state the query holds at the moment of the callback, so a test can check that it
    // was already Finished when OnCompleted ran. onDone is called last because it may delete this
    // query.
    void OnCompleted(bool success) override {
        ++completed;
        lastSuccess = success;
        stateSeen = GetState();
        if (onDone)
            onDone(this);
    }
    // Records the same things as OnCompleted, for queries ended by cancel, remove, stop or
    // withdraw.
    void OnAborted() override {
        ++aborted;
        stateSeen = GetState();
        if (onDone)
            onDone(this);
    }

    // The fields written on the loader thread are atomics. completed, aborted, lastSuccess and
    // stateSeen are written only by the callbacks, which run when the test thread pumps the
    // dispatcher.
    std::atomic<int> executed{0};
    std::atomic<bool> started{false};
    std::atomic<bool> hold{false};
    std::atomic<bool> abortRequested{false};
    bool honourAbort = true;
    std::chrono::microseconds delay{0};
    int completed = 0;
    int aborted = 0;
    bool lastSuccess = false;
    // No test expects -1, so a callback that never ran shows up as a mismatch.
    AsyncQueryState stateSeen = -1;
    std::function<void(CRecordingQuery*)> onDone;

private:
    std::vector<int>* m_log;
    int m_id;
    bool m_result;
};

// Polls every millisecond until done() holds, and returns false once the timeout has passed. It is
// used for conditions that the loader thread meets without any pumping.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

TEST(AsyncQuery, QueriesRunInOrderAndCompleteOnThePumpingThread) {
    testsupport::ManualDispatcher ui;
    CAsyncQueryManager manager(ui);
    std::vector<int> log;
    CRecordingQuery first(&log, 1), second(&log, 2, false);
    EXPECT_EQ(first.GetState(), AsyncQueryNew);
    manager.Enqueue(&first);
    manager.Enqueue(&second);
    // Completions arrive only when the dispatcher is pumped, so this thread drives them until both
    // queries have reported.
    ASSERT_TRUE(ui.PumpUntil([&] { return first.completed + second.completed == 2; }));
    // The log reads 1 then 2, so the queries ran in the order they were enqueued.
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_TRUE(first.lastSuccess);
    EXPECT_FALSE(second.lastSuccess); // a failure is a completion with false
    EXPECT_EQ(first.stateSeen, AsyncQueryFinished);
    EXPECT_EQ(second.GetState(), AsyncQueryFinished);
    EXPECT_EQ(first.aborted + second.aborted, 0);
    // Finished queries cannot be cancelled; nothing is posted for them.
    const std::size_t posted = ui.Posted();
    EXPECT_FALSE(manager.Cancel(&first));
    CRecordingQuery fresh;
    // A query that was never enqueued is refused in the same way as a finished one.
    EXPECT_FALSE(manager.Cancel(&fresh));
    EXPECT_EQ(ui.Posted(), posted);
}

// The blocker is held and ignores aborts, so it stays Running for as long as the test needs a
// second query waiting behind it.
TEST(AsyncQuery, EnqueueingTwiceAddsNothingAndRemovingAQueuedQueryAbortsIt) {
    testsupport::ManualDispatcher ui;
    CAsyncQueryManager manager(ui);
    CRecordingQuery blocker, queued;
    blocker.hold = true;
    blocker.honourAbort = false;
    manager.Enqueue(&blocker);
    // The test must wait until Execute has been entered; otherwise the second Enqueue could still
    // find the blocker queued rather than running.
    ASSERT_TRUE(WaitFor([&] { return blocker.started.load(); }));
    manager.Enqueue(&blocker); // running: unchanged
    EXPECT_EQ(blocker.GetState(), AsyncQueryRunning);
    manager.Enqueue(&queued);
    manager.Enqueue(&queued); // queued: one entry
    EXPECT_EQ(queued.GetState(), AsyncQueryQueued);
    // Cancelling a queued query returns true and marks it Aborted at once. Cancelling it a second
    // time returns false.
    EXPECT_TRUE(manager.Cancel(&queued));
    EXPECT_EQ(queued.GetState(), AsyncQueryAborted);
    EXPECT_FALSE(manager.Cancel(&queued));
    // Releasing the blocker lets the loader go on. The cancelled query must then be skipped, not
    // executed, and its abort notice still comes through the dispatcher.
    blocker.hold = false;
    ASSERT_TRUE(ui.PumpUntil([&] { return blocker.completed == 1 && queued.aborted == 1; }));
    EXPECT_EQ(queued.executed.load(), 0);
    EXPECT_EQ(queued.completed, 0);
    EXPECT_EQ(blocker.executed.load(), 1);
}

TEST(AsyncQuery, RemovingTheRunningQueryAsksItToAbort) {
    testsupport::ManualDispatcher ui;
    CAsyncQueryManager manager(ui);
    // The loop runs once with a query that honours aborts and once with one that ignores them. One
    // manager is reused, so the loader has to keep working after each removal.
    for (bool honour : {true, false}) {
        CRecordingQuery running;
        running.hold = true;
        running.honourAbort = honour;
        manager.Enqueue(&running);
        ASSERT_TRUE(WaitFor([&] { return running.started.load(); }));
        // Remove returns true for the running query. What happens next depends on Execute: an
        // honouring query gets OnAborted, while an ignoring one gets OnCompleted and ends
        // Finished.
        EXPECT_TRUE(manager.GetLoader().Remove(&running));
        ASSERT_TRUE(ui.PumpUntil([&] { return running.completed + running.aborted == 1; }));
        EXPECT_EQ(running.aborted, honour ? 1 : 0);
        EXPECT_EQ(running.completed, honour ? 0 : 1);
        EXPECT_EQ(running.GetState(), honour ? AsyncQueryAborted : AsyncQueryFinished);
    }
}

TEST(AsyncQuery, StopLeavesQueuedQueriesQueuedAndTheNextEnqueueStartsAgain) {
    testsupport::ManualDispatcher ui;
    CAsyncQueryManager manager(ui);
    CRecordingQuery running, waiting, later;
    running.hold = true;
    manager.Enqueue(&running);
    ASSERT_TRUE(WaitFor([&] { return running.started.load(); }));
    manager.Enqueue(&waiting);
    // The first Stop asks the loader to end. The next line calls Stop again until it returns true.
    manager.GetLoader().Stop();
    ASSERT_TRUE(WaitFor([&] { return manager.GetLoader().Stop(); }));
    ui.Pump();
    // Stopping aborted the held running query, because its hold loop ends on the abort request.
    // The query queued behind it was neither run nor notified.
    EXPECT_EQ(running.aborted, 1);
    EXPECT_EQ(waiting.GetState(), AsyncQueryQueued);
    EXPECT_EQ(waiting.completed + waiting.aborted, 0);
    // Enqueuing after the stop starts the loader again, and it then runs both the waiting query
    // and the new one.
    manager.Enqueue(&later);
    ASSERT_TRUE(ui.PumpUntil([&] { return waiting.completed == 1 && later.completed == 1; }));
}

TEST(AsyncQuery, ManyEnqueueAndRemoveCyclesLoseNoQuery) {
    testsupport::ManualDispatcher ui;
    CAsyncQueryManager manager(ui);
    // The fixed seed makes the random interleaving repeat from run to run, so a failure can be
    // reproduced.
    std::mt19937 random(12345);
    constexpr int kQueries = 10000;
    std::vector<std::unique_ptr<CRecordingQuery>> queries;
    for (int i = 0; i < kQueries; ++i) {
        queries.push_back(std::make_unique<CRecordingQuery>());
        // Delays of up to 49 µs widen the window in which a cancel can land on a running query.
        queries.back()->delay = std::chrono::microseconds(random() % 50);
    }
    int cancelled = 0;
    for (int i = 0; i < kQueries; ++i) {
        manager.Enqueue(queries[i].get());
        if (random() % 3 == 0) {
            // Take back a recent query: queued, running or already done.
            CRecordingQuery* target = queries[i - static_cast<int>(random() % std::min(i + 1, 4))].get();
            if (manager.Cancel(target))
                ++cancelled;
        }
        // Occasional sleeps and pumps change how far the loader has got when the next cancel
        // arrives.
        if (random() % 16 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
        if (random() % 8 == 0)
            ui.Pump();
    }
    // The test waits up to 60 s until every query has had at least one callback.
    ASSERT_TRUE(ui.PumpUntil([&] {
        for (const auto& query : queries)
            if (query->completed + query->aborted == 0)
                return false;
        return true;
    }, 60s));
    // An extra pump would deliver any duplicate callback posted late, which the check of exactly
    // one below would catch.
    ui.Pump();
    int aborted = 0;
    for (const auto& query : queries) {
        ASSERT_EQ(query->completed + query->aborted, 1); // each once
        EXPECT_LE(query->executed.load(), 1);
        if (query->aborted == 1) {
            ++aborted;
            EXPECT_EQ(query->GetState(), AsyncQueryAborted);
        } else {
            EXPECT_EQ(query->executed.load(), 1);
            EXPECT_EQ(query->GetState(), AsyncQueryFinished);
        }
    }
    // cancelled counts only cancels that returned true. Every abort must come from one of them,
    // but the check also allows a successful cancel that still ended in a completion.
    EXPECT_GT(cancelled, 0);
    EXPECT_LE(aborted, cancelled);
}

TEST(AsyncQuery, DestroyingTheManagerDeliversNothingAfterwards) {
    testsupport::ManualDispatcher ui;
    std::vector<std::unique_ptr<CRecordingQuery>> queries;
    for (int i = 0; i < 20; ++i)
        queries.push_back(std::make_unique<CRecordingQuery>());
    {
        CAsyncQueryManager manager(ui);
        // Query 0 sleeps 2 ms. Once query 1 has started, query 0 has fully executed.
        queries[0]->delay = 2ms;
        queries[1]->hold = true; // runs until asked to abort
        for (auto& query : queries)
            manager.Enqueue(query.get());
        // When this scope closes, the manager is destroyed with query 1 running and the other 18
        // never started.
        ASSERT_TRUE(WaitFor([&] { return queries[1]->started.load(); }));
    }
    // Destroying the manager asked the running query to abort, which released its hold loop.
    EXPECT_TRUE(queries[1]->abortRequested.load());
    // The views may free their queries now: no completion reaches them.
    std::vector<int> executed;
    for (auto& query : queries)
        executed.push_back(query->executed.load());
    // The queries are freed before the pump. The pump must then deliver nothing to them, because
    // any callback would reach freed memory.
    queries.clear();
    ui.Pump();
    EXPECT_EQ(executed[0], 1);
    EXPECT_EQ(executed[1], 1);
    // Index 5 stands for the queries that were still queued: none of them ran.
    EXPECT_EQ(executed[5], 0);
}

TEST(AsyncQuery, AQueryMayDeleteItselfInItsCompletion) {
    testsupport::ManualDispatcher ui;
    CAsyncQueryManager manager(ui);
    int done = 0;
    for (int i = 0; i < 50; ++i) {
        auto* query = new CRecordingQuery();
        // The callback deletes the query, so the manager must not touch it after OnCompleted or
        // OnAborted.
        query->onDone = [&done](CRecordingQuery* self) {
            ++done;
            delete self;
        };
        manager.Enqueue(query);
        // Every fifth query is cancelled right after it is enqueued. It may already be running or
        // done, so it can end through either callback, and done still reaches 50.
        if (i % 5 == 0)
            manager.Cancel(query);
    }
    ASSERT_TRUE(ui.PumpUntil([&] { return done == 50; }));
}

// An owner going away takes its queries back for good and frees them at once: the queued one
// never runs, the running one is waited for, and completions already posted are dropped.
TEST(AsyncQuery, WithdrawnQueriesMayBeDeletedAtOnceAndHearNothing) {
    testsupport::ManualDispatcher ui;
    CAsyncQueryManager manager(ui);
    int heard = 0;
    auto count = [&heard](CRecordingQuery*) { ++heard; };
    auto finished = std::make_unique<CRecordingQuery>();
    auto running = std::make_unique<CRecordingQuery>();
    auto queued = std::make_unique<CRecordingQuery>();
    for (auto* query : {finished.get(), running.get(), queued.get()})
        query->onDone = count;
    running->hold = true;
    // The 20 ms delay keeps Execute busy after the abort request, so Withdraw has to wait for it.
    running->delay = 20ms; // still busy for a while after the abort request
    manager.Enqueue(finished.get());
    manager.Enqueue(running.get());
    manager.Enqueue(queued.get());
    ASSERT_TRUE(WaitFor([&] { return running->started.load(); }));
    // The finished query has already run, but its completion stays in the dispatcher until it is
    // pumped.
    ASSERT_EQ(finished->GetState(), AsyncQueryFinished); // its completion is posted, not run

    manager.Withdraw(queued.get());
    EXPECT_EQ(queued->GetState(), AsyncQueryAborted);
    // Withdraw returns with the state already Aborted, even though Execute still sleeps its delay
    // after the request.
    manager.Withdraw(running.get());
    EXPECT_TRUE(running->abortRequested.load());
    EXPECT_EQ(running->GetState(), AsyncQueryAborted);
    manager.Withdraw(finished.get()); // neither queued nor running: nothing to do
    EXPECT_EQ(queued->executed.load(), 0);

    // All three queries are freed before the pump. The completion already posted for the finished
    // query must be dropped, and so must any abort notice.
    finished.reset();
    running.reset();
    queued.reset();
    ui.Pump();
    EXPECT_EQ(heard, 0);

    // The loader goes on with the next query.
    CRecordingQuery next;
    // The loader keeps running queries after the withdrawals.
    manager.Enqueue(&next);
    ASSERT_TRUE(ui.PumpUntil([&] { return next.completed == 1; }));
}
