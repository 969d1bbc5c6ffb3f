#pragma once

#include "common/time/DateTimeSpan.h"

#include <cstdint>

namespace Application
{

// Turns the INS clock times of a decoded log (seconds, restarting after each clock cycle)
// into continuous dates in ticks from the first IMU frame, and judges whether the date of a
// sensor frame is close enough to the last IMU frame.
class CFrameClock
{
public:
    using Span = Outils_Temps::CDateTimeSpan;

    virtual ~CFrameClock() = default;

    virtual void Initialise(const Span& firstImuDate, std::uint32_t frequency, double cycleSeconds);

    // Dates from INS times in seconds. A time that is not finite or whose tick count does not
    // fit 64 bits gives an invalid date and leaves the clock unchanged.
    Span GetImuFrameDate(double seconds, std::uint16_t frameCounter);
    Span GetFrameDate(double seconds);

    virtual Span ComputeImuFrameDate(const Span& time, std::uint16_t frameCounter) = 0;
    virtual Span ComputeFrameDate(const Span& time) = 0;
    virtual bool IsDateConsistent(const Span& date) const = 0;
    virtual bool IsStarted() const = 0;

    const Span& GetDateTolerance() const { return m_dateTolerance; }
    void SetDateTolerance(const Span& tolerance) { m_dateTolerance = tolerance; }
    const Span& GetClockDrift() const { return m_clockDrift; }
    void SetClockDrift(const Span& drift) { m_clockDrift = drift; }
    const Span& GetFramePeriod() const { return m_framePeriod; }
    const Span& GetCycle() const { return m_cycle; }

    // Seconds as ticks, truncated toward zero; invalid when not finite or out of range.
    static Span SecondsToSpan(double seconds);

protected:
    // Within the tolerance of `last`; every date is consistent while `last` is invalid.
    bool IsWithinTolerance(const Span& date, const Span& last) const;

    Span m_firstImuDate{0};
    Span m_framePeriod{100'000};
    Span m_dateTolerance{300'000'000};
    Span m_clockDrift{0};
    Span m_cycle{864'000'000'000};
};

// Dates IMU frames from their INS time, counting the roll-overs of the INS clock.
class CFrameClockStandard : public CFrameClock
{
public:
    CFrameClockStandard();

    void Initialise(const Span& firstImuDate, std::uint32_t frequency, double cycleSeconds) override;
    Span ComputeImuFrameDate(const Span& time, std::uint16_t frameCounter) override;
    Span ComputeFrameDate(const Span& time) override;
    bool IsDateConsistent(const Span& date) const override;
    bool IsStarted() const override { return m_lastElapsedTime.IsValid(); }

    int GetRollOverCount() const { return m_rollOverCount; }

private:
    Span m_lastElapsedTime;
    Span m_lastImuDate;
    int m_rollOverCount = 0;
};

// Dates IMU frames by counting frames at the IMU rate; the INS time only dates other frames.
class CFrameClockSynthetic : public CFrameClock
{
public:
    CFrameClockSynthetic();

    void Initialise(const Span& firstImuDate, std::uint32_t frequency, double cycleSeconds) override;
    Span ComputeImuFrameDate(const Span& time, std::uint16_t frameCounter) override;
    Span ComputeFrameDate(const Span& time) override;
    bool IsDateConsistent(const Span& date) const override;
    bool IsStarted() const override { return m_lastImuDate.IsValid(); }

private:
    Span m_lastImuTime;
    std::uint16_t m_lastFrameCounter = 0;
    Span m_lastImuDate;
};

}  // namespace Application
