/*
 * Tests the test doubles of the user-interface seams. The manual dispatcher runs posted calls only
 * when pumped, in posting order, even from other threads. The fake clock moves only on Advance.
 */
#include "testsupport/gui/FakeClock.h"
#include "testsupport/gui/ManualDispatcher.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace std::chrono_literals;

TEST(ManualDispatcherTest, RunsPostsFromOtherThreadsInOrderOnlyWhenPumped)
{
    testsupport::ManualDispatcher dispatcher;
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            dispatcher.Post([&seen, i] { seen.push_back(i); });
    });
    worker.join();
    // Posting alone runs nothing; the calls wait in the queue.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(dispatcher.Pending(), 100u);
    // A call posted while pumping is run by the same Pump: 100 posts, this one and the one it
    // posts make 102.
    dispatcher.Post([&] { dispatcher.Post([&] { seen.push_back(100); }); });
    EXPECT_EQ(dispatcher.Pump(), 102u);
    ASSERT_EQ(seen.size(), 101u);
    for (int i = 0; i <= 100; ++i)
        EXPECT_EQ(seen[i], i);
}

TEST(ManualDispatcherTest, PumpUntilWaitsForALatePost)
{
    testsupport::ManualDispatcher dispatcher;
    bool arrived = false;
    std::thread worker([&] {
        // The post arrives after PumpUntil has started, so PumpUntil must keep pumping rather than
        // check once.
        std::this_thread::sleep_for(20ms);
        dispatcher.Post([&] { arrived = true; });
    });
    EXPECT_TRUE(dispatcher.PumpUntil([&] { return arrived; }));
    worker.join();
    // A predicate that never holds makes PumpUntil give up after the 10 ms limit and return false.
    EXPECT_FALSE(dispatcher.PumpUntil([] { return false; }, 10ms));
}

TEST(FakeClockTest, MovesOnlyWhenAdvanced)
{
    testsupport::FakeClock clock;
    const auto start = clock.Now();
    EXPECT_EQ(clock.Now(), start);
    clock.Advance(5s);
    EXPECT_EQ(clock.Now() - start, 5s);
}
