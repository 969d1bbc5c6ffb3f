/*
 * Turns INS times in seconds into tick spans counted from the first IMU frame. GetImuFrameDate and
 * GetFrameDate convert the seconds and, for a time that does not convert, return the invalid span
 * before touching any state; otherwise they hand the span to the subclass. The standard clock
 * dates IMU frames from elapsed INS time plus counted roll-overs, while the synthetic clock dates
 * them from frame-counter steps times the frame period. Other frames are dated as the last IMU
 * date plus their offset from the last IMU frame, folded to within about half a cycle. Initialise
 * resets each clock and must come before any dating.
 */
#include "importers/DecodedTavix2Velin/clock/FrameClock.h"

#include <cmath>

namespace Application
{
namespace
{
using Span = CFrameClock::Span;
// Ten million ticks per second, so one tick is 100 ns.
constexpr double kTicksPerSecond = 10'000'000.0;
// 2^63: the first double whose tick count no longer fits.
constexpr double kTickLimit = 9223372036854775808.0;

Span Invalid() { return Span(0, Span::kInvalid); }
}  // namespace

Span CFrameClock::SecondsToSpan(double seconds)
{
    // Truncation is toward zero: 1.23456789 s gives 12,345,678.9, stored as 12,345,678 ticks. NaN,
    // infinities and counts outside the int64 range give an invalid span.
    const double ticks = std::trunc(seconds * kTicksPerSecond);
    if (!std::isfinite(ticks) || ticks >= kTickLimit || ticks < -kTickLimit)
        return Invalid();
    return Span(static_cast<std::int64_t>(ticks));
}

void CFrameClock::Initialise(const Span& firstImuDate, std::uint32_t frequency, double cycleSeconds)
{
    m_firstImuDate = firstImuDate;
    // Integer division gives the period: 200 Hz gives 50,000 ticks. A zero frequency falls back to
    // 100,000 ticks.
    m_framePeriod = Span(frequency == 0 ? 100'000 : 10'000'000 / static_cast<std::int64_t>(frequency));
    m_cycle = SecondsToSpan(cycleSeconds);
}

Span CFrameClock::GetImuFrameDate(double seconds, std::uint16_t frameCounter)
{
    const Span time = SecondsToSpan(seconds);
    if (!time.IsValid())
        return time;
    return ComputeImuFrameDate(time, frameCounter);
}

Span CFrameClock::GetFrameDate(double seconds)
{
    const Span time = SecondsToSpan(seconds);
    if (!time.IsValid())
        return time;
    return ComputeFrameDate(time);
}

bool CFrameClock::IsWithinTolerance(const Span& date, const Span& last) const
{
    // An invalid difference or an invalid tolerance counts as out of tolerance. Both ends of the
    // range are inclusive, so with 30 s of tolerance a date exactly 30 s away passes.
    const Span distance = date - last;
    if (!distance.IsValid() || !m_dateTolerance.IsValid())
        return false;
    const std::int64_t tolerance = m_dateTolerance.GetTicks();
    return distance.GetTicks() >= -tolerance && distance.GetTicks() <= tolerance;
}

CFrameClockStandard::CFrameClockStandard() : m_lastElapsedTime(0, Span::kInvalid), m_lastImuDate(0, Span::kInvalid) {}

void CFrameClockStandard::Initialise(const Span& firstImuDate, std::uint32_t frequency, double cycleSeconds)
{
    CFrameClock::Initialise(firstImuDate, frequency, cycleSeconds);
    m_lastElapsedTime = Invalid();
    m_lastImuDate = Invalid();
    m_rollOverCount = 0;
}

Span CFrameClockStandard::ComputeImuFrameDate(const Span& time, std::uint16_t)
{
    Span elapsed = time - m_firstImuDate;
    // A negative elapsed time means the INS clock wrapped before this frame. With an 86,400 s
    // cycle and the first frame at 86,390 s, a time of 5 s gives -86,385 s and then 15 s.
    if (elapsed.IsValid() && elapsed.GetTicks() < 0)
        elapsed += m_cycle;
    if (!elapsed.IsValid())
        return Invalid();

    // The first IMU frame after Initialise is dated 0, whatever its INS time.
    Span date(0);
    if (IsStarted())
    {
        // Only a step back of at least half a cycle is the clock's roll-over: a frame that
        // comes a little early must not move every later date by a whole cycle.
        const Span back = m_lastElapsedTime - elapsed;
        const std::int64_t halfCycle = m_cycle.GetTicks() / 2;
        // Take an 86,400 s cycle and the first frame at 100 s. A time of 99.99 gives an elapsed
        // 86,399.99 s, then a time of 100.0 gives 0. That is a step back of 86,399.99 s, so the
        // count becomes 1 and the date becomes 86,400 s.
        if (back.IsValid() && back.GetTicks() > 0 && back.GetTicks() >= halfCycle)
            ++m_rollOverCount;
        std::int64_t shift = 0;
        // An overflowing shift gives an invalid date and keeps the previous last elapsed time and
        // date.
        if (__builtin_mul_overflow(static_cast<std::int64_t>(m_rollOverCount), m_cycle.GetTicks(), &shift))
            return Invalid();
        date = elapsed + Span(shift);
        if (!date.IsValid())
            return Invalid();
    }
    m_lastElapsedTime = elapsed;
    m_lastImuDate = date;
    return date;
}

Span CFrameClockStandard::ComputeFrameDate(const Span& time)
{
    const Span elapsed = time - m_firstImuDate;
    if (!IsStarted() || !elapsed.IsValid())
        return elapsed;
    Span difference = elapsed - m_lastElapsedTime;
    if (!difference.IsValid())
        return difference;
    const std::int64_t halfCycle = m_cycle.GetTicks() / 2;
    const std::int64_t d = difference.GetTicks();
    // A difference of half a cycle or more is taken as crossing a roll-over: with an 86,400 s
    // cycle, -86,398 s becomes +2 s.
    if (d <= -halfCycle || d >= halfCycle)
    {
        if (d < 0)
            difference += m_cycle;
        else if (d > 0)
            difference -= m_cycle;
    }
    return m_lastImuDate + difference;
}

bool CFrameClockStandard::IsDateConsistent(const Span& date) const
{
    if (!IsStarted())
        return true;
    return IsWithinTolerance(date, m_lastImuDate);
}

CFrameClockSynthetic::CFrameClockSynthetic() : m_lastImuTime(0, Span::kInvalid), m_lastImuDate(0, Span::kInvalid) {}

void CFrameClockSynthetic::Initialise(const Span& firstImuDate, std::uint32_t frequency, double cycleSeconds)
{
    CFrameClock::Initialise(firstImuDate, frequency, cycleSeconds);
    m_lastImuDate = Invalid();
    m_lastImuTime = Invalid();
    m_lastFrameCounter = 0;
}

Span CFrameClockSynthetic::ComputeImuFrameDate(const Span& time, std::uint16_t frameCounter)
{
    Span date(0);
    if (IsStarted())
    {
        int steps = static_cast<int>(frameCounter) - static_cast<int>(m_lastFrameCounter);
        // Counters wrap at 6000: a last counter of 5998 followed by 2 gives 4 steps, which is
        // 200,000 ticks at 200 Hz. An equal counter gives the same date.
        if (steps < 0)
            steps += 6000;
        date = m_lastImuDate + Span(steps * m_framePeriod.GetTicks());
        if (!date.IsValid())
            return Invalid();
    }
    m_lastFrameCounter = frameCounter;
    m_lastImuDate = date;
    // The INS time of this IMU frame is the reference from which ComputeFrameDate measures other
    // frames.
    m_lastImuTime = time;
    return date;
}

Span CFrameClockSynthetic::ComputeFrameDate(const Span& time)
{
    if (!IsStarted())
        return time - m_firstImuDate;
    Span difference = time - m_lastImuTime;
    if (!difference.IsValid())
        return difference;
    const std::int64_t halfCycle = m_cycle.GetTicks() / 2;
    // Unlike the standard clock, this clock does not fold a difference of exactly half a cycle.
    if (difference.GetTicks() > halfCycle)
        difference -= m_cycle;
    else if (difference.GetTicks() < -halfCycle)
        difference += m_cycle;
    return m_lastImuDate + difference;
}

bool CFrameClockSynthetic::IsDateConsistent(const Span& date) const
{
    if (!IsStarted())
        return true;
    return IsWithinTolerance(date, m_lastImuDate);
}

}  // namespace Application
