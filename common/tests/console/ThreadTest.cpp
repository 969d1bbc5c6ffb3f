/*
 * Tests Outils::CThread: Start is refused while the body runs and accepted again once it has
 * ended. The base Stop only reports whether the thread has ended, Terminate stops and waits, and
 * an InitInstance that returns false skips Run. CWaitingThread blocks its body on an event, so
 * each test decides when Run ends and which exit code it leaves.
 */
#include "common/console/Thread.h"

#include "platform/Event.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace std::chrono_literals;

// Runs until released, or until asked to stop.
class CWaitingThread : public Outils::CThread {
public:
    // Terminating in the destructor means each test leaves no running thread behind, even when an
    // assertion returns early.
    ~CWaitingThread() override { Terminate(); }

    // Returns 2 when woken through Stop and 7 when released by the test, so GetExitCode tells
    // which path ended the body.
    int Run() override
    {
        ++runs;
        started.Set();
        release.Wait();
        return stopRequested ? 2 : 7;
    }
    // The flag is set before the event so that Run sees it once woken. The yield gives the body a
    // chance to end before the base Stop, which only reports; callers loop until it returns true.
    bool Stop() override
    {
        stopRequested = true;
        release.Set();
        platform::YieldThread();
        return CThread::Stop();
    }

    platform::Event started;
    platform::Event release;
    std::atomic<bool> stopRequested{false};
    std::atomic<int> runs{0};
};

TEST(Thread, SecondStartIsRefusedWhileRunningAndAllowedAfterTheEnd)
{
    CWaitingThread thread;
    ASSERT_TRUE(thread.Start());
    thread.started.Wait();
    EXPECT_FALSE(thread.Start());
    EXPECT_TRUE(thread.IsRunning());

    thread.release.Set();
    // The body has been released but may not have returned yet; starting again before IsRunning
    // turns false could still be refused.
    while (thread.IsRunning())
        platform::YieldThread();
    EXPECT_EQ(thread.GetExitCode(), 7);
    ASSERT_TRUE(thread.Start());
    thread.started.Wait();
    EXPECT_EQ(thread.runs, 2);
    thread.release.Set();
}

TEST(Thread, StopOnANeverStartedThreadIsTrue)
{
    Outils::CThread thread;
    EXPECT_TRUE(thread.Stop());
    thread.Terminate(); // nothing to do
}

TEST(Thread, StopReportsFalseWhileRunningThenTrue)
{
    CWaitingThread thread;
    ASSERT_TRUE(thread.Start());
    thread.started.Wait();
    // The qualified call skips the override, so nothing releases Run and the base reports that the
    // thread is still running.
    EXPECT_FALSE(thread.CThread::Stop()); // the base only looks
    while (!thread.Stop())
        platform::YieldThread();
    EXPECT_EQ(thread.GetExitCode(), 2);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, TerminateStopsCooperativelyAndWaits)
{
    CWaitingThread thread;
    ASSERT_TRUE(thread.Start());
    thread.started.Wait();
    thread.Terminate();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.stopRequested);
    EXPECT_EQ(thread.GetExitCode(), 2);
}

TEST(Thread, FailedStartUpSkipsTheBody)
{
    struct CRefusing : Outils::CThread {
        bool InitInstance() override { return false; }
        int Run() override { ran = true; return 5; }
        std::atomic<bool> ran{false};
    } thread;
    ASSERT_TRUE(thread.Start());
    thread.Terminate();
    EXPECT_FALSE(thread.ran);
    // A refused start-up leaves exit code 0, not the 5 that Run would have returned.
    EXPECT_EQ(thread.GetExitCode(), 0);
}

TEST(Thread, BaseThreadEndsAtOnceWithZero)
{
    Outils::CThread thread;
    ASSERT_TRUE(thread.Start());
    while (!thread.Stop())
        platform::YieldThread();
    EXPECT_EQ(thread.GetExitCode(), 0);
}

} // namespace
