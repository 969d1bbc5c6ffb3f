/*
 * Checks the event's signalling: auto-reset lets one zero-timeout wait through per Set,
 * manual-reset (constructed with true) stays set until Reset, and a Set from another thread wakes
 * a blocked Wait.
 */
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(Event, AutoResetLetsOneWaitThrough)
{
    platform::Event event;
    EXPECT_FALSE(event.Wait(0ms));
    event.Set();
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.Wait(0ms));
    EXPECT_FALSE(event.Wait(0ms));
}

TEST(Event, ManualResetStaysSetUntilReset)
{
    platform::Event event(true);
    event.Set();
    EXPECT_TRUE(event.Wait(0ms));
    EXPECT_TRUE(event.Wait(0ms));
    event.Reset();
    EXPECT_FALSE(event.Wait(0ms));
}

TEST(Event, SetFromAnotherThreadWakesTheWaiter)
{
    platform::Event event;
    std::thread setter([&] { event.Set(); });
    event.Wait();
    setter.join();
    // The wake used up the auto-reset signal.
    EXPECT_FALSE(event.IsSet());
}

} // namespace
