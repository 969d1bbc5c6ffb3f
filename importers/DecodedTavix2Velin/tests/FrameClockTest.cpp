/*
 * Checks the clocks that turn INS times in seconds into dates relative to a first date, as Spans
 * of 100 ns ticks. Initialise takes the first date, the IMU rate and the cycle length, and the
 * first GetImuFrameDate starts the clock. CFrameClockStandard dates IMU frames from their time and
 * counts roll-overs when the time restarts. CFrameClockSynthetic dates them from the frame counter
 * and the frame period. GetFrameDate dates other sensor frames against the last IMU frame, and
 * IsDateConsistent compares a date to a tolerance.
 */
#include "importers/DecodedTavix2Velin/clock/FrameClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Application::CFrameClock;
using Application::CFrameClockStandard;
using Application::CFrameClockSynthetic;
using Span = CFrameClock::Span;

namespace
{
// Ticks per second at 100 ns a tick.
constexpr std::int64_t kSecond = 10'000'000;

// An invalid span maps to -1 so a single equality check also covers validity.
std::int64_t Ticks(const Span& span) { return span.IsValid() ? span.GetTicks() : -1; }
}  // namespace

TEST(FrameClockStandard, DatesAcrossTheCycle)
{
    CFrameClockStandard clock;
    // The first date is 86390 s in a 86400 s cycle. Time 86390 gives 0, time 86399 gives 9 s, and
    // 5.0 after the cycle wrap gives 86400 - 86390 + 5 = 15 s.
    clock.Initialise(Span(86390 * kSecond), 100, 86400.0);
    EXPECT_FALSE(clock.IsStarted());
    EXPECT_EQ(Ticks(clock.GetImuFrameDate(86390.0, 0)), 0);
    EXPECT_TRUE(clock.IsStarted());
    EXPECT_EQ(Ticks(clock.GetImuFrameDate(86399.0, 0)), 9 * kSecond);
    EXPECT_EQ(Ticks(clock.GetImuFrameDate(5.0, 0)), 15 * kSecond);
    EXPECT_EQ(clock.GetRollOverCount(), 0);
}

TEST(FrameClockStandard, CountsRollOversButNotSmallStepsBack)
{
    CFrameClockStandard clock;
    // With a 100 s cycle, 59.99 s just after 60 s is taken as a small step back and dated as it
    // is. The jump from 99 s to 1 s is a roll-over, dated 100 + 1 = 101 s.
    clock.Initialise(Span(0), 100, 100.0);
    clock.GetImuFrameDate(0.0, 0);
    EXPECT_EQ(Ticks(clock.GetImuFrameDate(60.0, 0)), 60 * kSecond);
    // A frame 0.01 s early stays where it is, and so do the frames after it.
    EXPECT_EQ(Ticks(clock.GetImuFrameDate(59.99, 0)), 59'9900000);
    EXPECT_EQ(Ticks(clock.GetImuFrameDate(60.01, 0)), 60'0100000);
    EXPECT_EQ(clock.GetRollOverCount(), 0);
    // The clock restarting at 0 is a roll-over.
    EXPECT_EQ(Ticks(clock.GetImuFrameDate(99.0, 0)), 99 * kSecond);
    EXPECT_EQ(Ticks(clock.GetImuFrameDate(1.0, 0)), 101 * kSecond);
    EXPECT_EQ(Ticks(clock.GetImuFrameDate(2.0, 0)), 102 * kSecond);
    EXPECT_EQ(clock.GetRollOverCount(), 1);
}

TEST(FrameClockStandard, DatesSensorFramesFromTheLastImuFrame)
{
    CFrameClockStandard clock;
    // Before the start, 1010 s is dated from the first date: 10 s. After the IMU frame at 1100 s,
    // dated 100 s, time 980 lies 120 s earlier and gets -20 s. Time 87370 lies 86270 s later, and
    // wrapped by the cycle that is -130 s, so it gets -30 s.
    clock.Initialise(Span(1000 * kSecond), 100, 86400.0);
    EXPECT_EQ(Ticks(clock.GetFrameDate(1010.0)), 10 * kSecond);  // not started
    clock.GetImuFrameDate(1000.0, 0);
    clock.GetImuFrameDate(1100.0, 0);  // last elapsed 100 s, last date 100 s
    EXPECT_EQ(Ticks(clock.GetFrameDate(980.0)), -20 * kSecond);
    EXPECT_EQ(Ticks(clock.GetFrameDate(1000.0 + 86400.0 - 30.0)), -30 * kSecond);
    EXPECT_EQ(Ticks(clock.GetFrameDate(1101.5)), 101'5000000);
}

TEST(FrameClockSynthetic, CountsFrames)
{
    CFrameClockSynthetic clock;
    clock.Initialise(Span(0), 100, 86400.0);
    // At 100 Hz a frame lasts 1e7 / 100 = 100000 ticks. From counter 5998, counter 2 lies 4 frames
    // later once the counter wraps at 6000, giving 400000, and 10 lies 12 frames later. A repeated
    // counter keeps its date.
    EXPECT_EQ(clock.GetFramePeriod().GetTicks(), 100'000);
    EXPECT_EQ(Ticks(clock.GetImuFrameDate(123.0, 5998)), 0);
    EXPECT_EQ(Ticks(clock.GetImuFrameDate(0.0, 2)), 400'000);  // counter wrap, time not used
    EXPECT_EQ(Ticks(clock.GetImuFrameDate(0.0, 10)), 1'200'000);
    EXPECT_EQ(Ticks(clock.GetImuFrameDate(0.0, 10)), 1'200'000);
    // Sensor frames relative to the last IMU time (0 s), wrapped by the cycle.
    EXPECT_EQ(Ticks(clock.GetFrameDate(0.5)), 1'200'000 + 5'000'000);
    EXPECT_EQ(Ticks(clock.GetFrameDate(86399.0)), 1'200'000 - kSecond);

    // An IMU rate of 0 still leaves the 100000-tick period.
    clock.Initialise(Span(0), 0, 86400.0);
    EXPECT_EQ(clock.GetFramePeriod().GetTicks(), 100'000);
}

TEST(FrameClock, ToleranceIncludesItsEnds)
{
    CFrameClockSynthetic clock;
    clock.Initialise(Span(0), 100, 86400.0);
    // Before the start every date passes.
    EXPECT_TRUE(clock.IsDateConsistent(Span(1000 * kSecond)));  // not started
    clock.GetImuFrameDate(0.0, 0);
    clock.SetDateTolerance(Span(30 * kSecond));
    EXPECT_TRUE(clock.IsDateConsistent(Span(30 * kSecond)));
    EXPECT_TRUE(clock.IsDateConsistent(Span(-30 * kSecond)));
    EXPECT_FALSE(clock.IsDateConsistent(Span(30 * kSecond + 1)));
    EXPECT_FALSE(clock.IsDateConsistent(Span(0, Span::kInvalid)));
}

TEST(FrameClock, UnusableTimesGiveInvalidDatesAndLeaveTheClock)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN, infinities and very large times give invalid dates and do not start the clock. 9.3e11 s
    // is 9.3e18 ticks, just above the largest int64 of about 9.22e18.
    for (double bad : {nan, inf, -inf, 1e300, -1e300, 9.3e11})
    {
        SCOPED_TRACE(bad);
        CFrameClockStandard standard;
        standard.Initialise(Span(0), 100, 86400.0);
        EXPECT_FALSE(standard.GetImuFrameDate(bad, 0).IsValid());
        EXPECT_FALSE(standard.IsStarted());
        EXPECT_FALSE(standard.GetFrameDate(bad).IsValid());
        CFrameClockSynthetic synthetic;
        synthetic.Initialise(Span(0), 100, 86400.0);
        EXPECT_FALSE(synthetic.GetImuFrameDate(bad, 0).IsValid());
        EXPECT_FALSE(synthetic.IsStarted());
    }
    // Conversion truncates toward zero: -12345678.9 ticks become -12345678.
    EXPECT_EQ(CFrameClock::SecondsToSpan(-1.23456789).GetTicks(), -12345678);
}
