/*
 * Declares CDateTimeSpan, a signed count of 100-ns ticks carried with an int32 status in which 0
 * means valid and -1 invalid. A default span is a valid zero. SetTicks and SetStatus change each
 * part on its own, so setting ticks never makes an invalid span valid again.
 */
#pragma once

#include <cstdint>
#include <string>

namespace Outils_Temps
{

// Signed duration or time stamp in 100-ns ticks, with a validity status instead of exceptions.
class CDateTimeSpan
{
public:
    static constexpr std::int32_t kValid = 0;
    static constexpr std::int32_t kInvalid = -1;
    // Used by the second getters and by the conversions in SetDateTimeSpan and the formatting.
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;

    CDateTimeSpan() = default;
    // Explicit, so an integer cannot turn into a span implicitly; the status argument allows
    // building an invalid span directly.
    explicit CDateTimeSpan(std::int64_t ticks, std::int32_t status = kValid) : m_ticks(ticks), m_status(status) {}
    CDateTimeSpan(const CDateTimeSpan&) = default;
    CDateTimeSpan& operator=(const CDateTimeSpan& other);
    virtual ~CDateTimeSpan() = default;

    std::int64_t GetTicks() const { return m_ticks; }
    // Leaves m_status unchanged.
    void SetTicks(std::int64_t ticks) { m_ticks = ticks; }
    std::int32_t GetStatus() const { return m_status; }
    void SetStatus(std::int32_t status) { m_status = status; }
    bool IsValid() const { return m_status == kValid; }

    bool operator<(const CDateTimeSpan& other) const;
    bool operator>(const CDateTimeSpan& other) const;
    bool operator<=(const CDateTimeSpan& other) const;
    bool operator==(const CDateTimeSpan& other) const;

    CDateTimeSpan operator+(const CDateTimeSpan& other) const;
    CDateTimeSpan operator-(const CDateTimeSpan& other) const;
    CDateTimeSpan& operator+=(const CDateTimeSpan& other);
    CDateTimeSpan& operator-=(const CDateTimeSpan& other);

    // ticks = (((days * 24 + hours) * 60 + minutes) * 60 + seconds) * 1e7 + ticks; becomes valid.
    void SetDateTimeSpan(std::uint32_t days, std::uint16_t hours, std::uint16_t minutes, std::uint16_t seconds,
                         std::uint32_t ticks);
    // Hours within a day and minutes within an hour, both truncated toward zero.
    std::int64_t GetHours() const;
    std::int64_t GetMinutes() const;
    double GetSeconds() const;
    double GetTotalSeconds() const;

private:
    std::int64_t m_ticks = 0;
    // Valid by default.
    std::int32_t m_status = kValid;
};

// Seconds with exactly seven decimals ("12.3456789", "-0.0000001"); independent of the locale.
std::string SpanTicksToString(std::int64_t ticks);

}  // namespace Outils_Temps
