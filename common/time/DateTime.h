#pragma once

#include "common/time/DateTimeSpan.h"

#include <cstdint>

namespace Outils_Temps
{

// Absolute date and time: 100-ns ticks since 1601-01-01 00:00:00 (no time zone), with a
// validity status. A default-constructed date is invalid.
class CDateTime
{
public:
    static constexpr std::int32_t kValid = 0;
    static constexpr std::int32_t kInvalid = -1;

    CDateTime() = default;
    explicit CDateTime(std::uint64_t ticks) : m_date(ticks), m_status(kValid) {}
    CDateTime(const CDateTime&) = default;
    CDateTime& operator=(const CDateTime&) = default;
    virtual ~CDateTime() = default;

    std::uint64_t GetTicks() const { return m_date; }
    void SetTicks(std::uint64_t ticks)
    {
        m_date = ticks;
        m_status = kValid;
    }
    std::int32_t GetStatus() const { return m_status; }
    void SetStatus(std::int32_t status) { m_status = status; }
    bool IsValid() const { return m_status == kValid; }

    // Seconds within the minute with their fraction, in [0, 60); -1.0 when invalid.
    double GetSecond() const;
    // Calendar fields; -1 when invalid or not convertible.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetDayOfWeek() const;  // 0 Sunday .. 6 Saturday

    // Sets the calendar date and time plus a signed sub-second tick count; invalid when the
    // fields name no existing instant (years 1601..30827).
    void SetDateTime(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                     std::uint16_t minute, std::uint16_t second, std::int32_t ticks = 0);

    // Invalid when either operand is invalid or the result leaves the unsigned 64-bit range.
    CDateTime operator+(const CDateTimeSpan& span) const;
    CDateTime operator-(const CDateTimeSpan& span) const;
    CDateTime& operator-=(const CDateTimeSpan& span);
    // This minus other; invalid span of 0 ticks when either is invalid or the magnitude
    // exceeds 2^63 - 2 ticks.
    CDateTimeSpan operator-(const CDateTime& other) const;

private:
    std::uint64_t m_date = 0;
    std::int32_t m_status = kInvalid;
};

}  // namespace Outils_Temps
