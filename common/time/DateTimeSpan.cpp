/*
 * Implements CDateTimeSpan comparisons, arithmetic, field breakdowns and text output. An invalid
 * operand makes any arithmetic result invalid and every ordering comparison false, while equality
 * compares status and ticks together. Sums and differences use checked builtins and mark the span
 * invalid on overflow. SpanTicksToString prints seconds with exactly seven decimals, working on
 * the unsigned magnitude.
 */
#include "common/time/DateTimeSpan.h"

#include <charconv>

namespace Outils_Temps
{

CDateTimeSpan& CDateTimeSpan::operator=(const CDateTimeSpan& other)
{
    if (this != &other)
    {
        m_ticks = other.m_ticks;
        m_status = other.m_status;
    }
    return *this;
}

// False when either side is invalid, so a false < does not imply >=.
bool CDateTimeSpan::operator<(const CDateTimeSpan& other) const
{
    return IsValid() && other.IsValid() && m_ticks < other.m_ticks;
}

bool CDateTimeSpan::operator>(const CDateTimeSpan& other) const
{
    return IsValid() && other.IsValid() && m_ticks > other.m_ticks;
}

bool CDateTimeSpan::operator<=(const CDateTimeSpan& other) const
{
    return IsValid() && other.IsValid() && m_ticks <= other.m_ticks;
}

// Two invalid spans are equal only when their ticks also match.
bool CDateTimeSpan::operator==(const CDateTimeSpan& other) const
{
    return this == &other || (m_status == other.m_status && m_ticks == other.m_ticks);
}

CDateTimeSpan CDateTimeSpan::operator+(const CDateTimeSpan& other) const
{
    CDateTimeSpan result(*this);
    result += other;
    return result;
}

CDateTimeSpan CDateTimeSpan::operator-(const CDateTimeSpan& other) const
{
    CDateTimeSpan result(*this);
    result -= other;
    return result;
}

CDateTimeSpan& CDateTimeSpan::operator+=(const CDateTimeSpan& other)
{
    if (!IsValid() || other.m_status != kValid)
    {
        m_status = kInvalid;
        return *this;
    }
    std::int64_t sum = 0;
    // __builtin_add_overflow reports int64 overflow; on overflow m_ticks keeps its old value and
    // only the status changes.
    if (__builtin_add_overflow(m_ticks, other.m_ticks, &sum))
        m_status = kInvalid;
    else
        m_ticks = sum;
    return *this;
}

CDateTimeSpan& CDateTimeSpan::operator-=(const CDateTimeSpan& other)
{
    if (!IsValid() || other.m_status != kValid)
    {
        m_status = kInvalid;
        return *this;
    }
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(m_ticks, other.m_ticks, &difference))
        m_status = kInvalid;
    else
        m_ticks = difference;
    return *this;
}

void CDateTimeSpan::SetDateTimeSpan(std::uint32_t days, std::uint16_t hours, std::uint16_t minutes,
                                    std::uint16_t seconds, std::uint32_t ticks)
{
    // For example, 1 day, 2 h, 0 min, 3 s and 5 ticks gives 93603 s, which is 936,030,000,005
    // ticks.
    const std::uint64_t total =
        (((static_cast<std::uint64_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) * 10'000'000ULL + ticks;
    m_ticks = static_cast<std::int64_t>(total);
    m_status = kValid;
}

// 36 × 10^9 ticks per hour; % 24 keeps the hour within a day. Truncating division gives negative
// spans negative parts: -1.5 h gives -1.
std::int64_t CDateTimeSpan::GetHours() const { return (m_ticks / 36'000'000'000LL) % 24; }

// 6 × 10^8 ticks per minute; % 60 keeps the minute within an hour.
std::int64_t CDateTimeSpan::GetMinutes() const { return (m_ticks / 600'000'000LL) % 60; }

double CDateTimeSpan::GetSeconds() const
{
    // Seconds within the minute plus the fraction; for example, 125.5 s gives 5 + 0.5 = 5.5.
    return static_cast<double>((m_ticks / kTicksPerSecond) % 60) +
           static_cast<double>(m_ticks % kTicksPerSecond) / static_cast<double>(kTicksPerSecond);
}

double CDateTimeSpan::GetTotalSeconds() const
{
    // Whole seconds plus the fraction; both terms take the sign of m_ticks.
    return static_cast<double>(m_ticks / kTicksPerSecond) +
           static_cast<double>(m_ticks % kTicksPerSecond) / static_cast<double>(kTicksPerSecond);
}

std::string SpanTicksToString(std::int64_t ticks)
{
    // Work on the magnitude as unsigned so that the most negative count prints correctly.
    const bool negative = ticks < 0;
    const std::uint64_t magnitude =
        negative ? 0ULL - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
    const std::uint64_t whole = magnitude / 10'000'000ULL;
    const std::uint64_t fraction = magnitude % 10'000'000ULL;
    // The whole part is at most 2^63 / 10^7, 12 digits, so a sign, 12 digits, the point and 7
    // decimals fit.
    char buffer[32];
    char* p = buffer;
    if (negative)
        *p++ = '-';
    p = std::to_chars(p, buffer + sizeof buffer, whole).ptr;
    *p++ = '.';
    char digits[7];
    std::uint64_t f = fraction;
    // Filled from the last digit so that leading zeros stay; for example, a fraction of 5 gives
    // "0000005".
    for (int i = 6; i >= 0; --i)
    {
        digits[i] = static_cast<char>('0' + f % 10);
        f /= 10;
    }
    for (char c : digits)
        *p++ = c;
    return std::string(buffer, p);
}

}  // namespace Outils_Temps
