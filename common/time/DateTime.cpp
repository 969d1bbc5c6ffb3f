/*
 * Implements the CDateTime calendar getters and its arithmetic on the raw tick count and status.
 * Each getter converts the ticks again through TicksToCalendar and returns -1 when the date is
 * invalid. SetDateTime builds ticks from fields with CalendarToTicks and adds a signed sub-second
 * count. Arithmetic with CDateTimeSpan wraps in unsigned 64-bit and detects overflow by comparing
 * the result with the start, marking the result invalid.
 */
#include "common/time/DateTime.h"

#include "common/time/Calendar.h"

namespace Outils_Temps
{

double CDateTime::GetSecond() const
{
    SCalendarFields fields;
    if (!IsValid() || !TicksToCalendar(m_date, fields))
        return -1.0;
    // The fraction comes from the ticks below a whole second; for example, seconds 7 with
    // 2,500,000 leftover ticks gives 7.25.
    const std::uint64_t belowSecond = m_date % 10'000'000ULL;
    return static_cast<double>(fields.second) + static_cast<double>(belowSecond) * 1e-7;
}

int CDateTime::GetYear() const
{
    SCalendarFields fields;
    return IsValid() && TicksToCalendar(m_date, fields) ? fields.year : -1;
}

int CDateTime::GetMonth() const
{
    SCalendarFields fields;
    return IsValid() && TicksToCalendar(m_date, fields) ? fields.month : -1;
}

int CDateTime::GetDay() const
{
    SCalendarFields fields;
    return IsValid() && TicksToCalendar(m_date, fields) ? fields.day : -1;
}

int CDateTime::GetDayOfWeek() const
{
    SCalendarFields fields;
    return IsValid() && TicksToCalendar(m_date, fields) ? fields.dayOfWeek : -1;
}

void CDateTime::SetDateTime(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                            std::uint16_t minute, std::uint16_t second, std::int32_t ticks)
{
    SCalendarFields fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    fields.hour = hour;
    fields.minute = minute;
    fields.second = second;
    std::uint64_t base = 0;
    if (!CalendarToTicks(fields, base))
    {
        m_status = kInvalid;
        return;
    }
    // The int32 is sign-extended before the unsigned conversion, so ticks = -1 wraps to
    // subtracting one tick.
    const std::uint64_t shifted = base + static_cast<std::uint64_t>(static_cast<std::int64_t>(ticks));
    // Adding a positive count must not decrease the value, and a negative one must not increase
    // it. For example, base 0 with ticks -1 wraps to the maximum and is rejected.
    if ((ticks > 0 && shifted < base) || (ticks < 0 && shifted > base))
    {
        m_status = kInvalid;
        return;
    }
    m_date = shifted;
    m_status = kValid;
}

// An invalid date stays invalid, because result copies its status and only a wrap sets it to
// invalid.
CDateTime CDateTime::operator+(const CDateTimeSpan& span) const
{
    CDateTime result(*this);
    if (!span.IsValid())
    {
        result.m_status = kInvalid;
        return result;
    }
    const std::int64_t ticks = span.GetTicks();
    // Unsigned wrap-around addition; a negative span subtracts.
    result.m_date = m_date + static_cast<std::uint64_t>(ticks);
    if ((ticks > 0 && result.m_date < m_date) || (ticks < 0 && result.m_date > m_date))
        result.m_status = kInvalid;
    return result;
}

CDateTime CDateTime::operator-(const CDateTimeSpan& span) const
{
    CDateTime result(*this);
    result -= span;
    return result;
}

CDateTime& CDateTime::operator-=(const CDateTimeSpan& span)
{
    if (!IsValid() || !span.IsValid())
    {
        m_status = kInvalid;
        return *this;
    }
    const std::int64_t ticks = span.GetTicks();
    const std::uint64_t before = m_date;
    // Subtracting a negative span adds; the check below catches a wrap in either direction.
    m_date = before - static_cast<std::uint64_t>(ticks);
    if ((ticks > 0 && m_date > before) || (ticks < 0 && m_date < before))
        m_status = kInvalid;
    return *this;
}

CDateTimeSpan CDateTime::operator-(const CDateTime& other) const
{
    // 2^63 - 2: the largest magnitude accepted in either direction, which keeps the negation below
    // within int64.
    constexpr std::uint64_t kLimit = 9'223'372'036'854'775'806ULL;
    if (!IsValid() || !other.IsValid())
        return CDateTimeSpan(0, CDateTimeSpan::kInvalid);
    if (m_date >= other.m_date)
    {
        const std::uint64_t magnitude = m_date - other.m_date;
        if (magnitude > kLimit)
            return CDateTimeSpan(0, CDateTimeSpan::kInvalid);
        return CDateTimeSpan(static_cast<std::int64_t>(magnitude));
    }
    const std::uint64_t magnitude = other.m_date - m_date;
    if (magnitude > kLimit)
        return CDateTimeSpan(0, CDateTimeSpan::kInvalid);
    return CDateTimeSpan(-static_cast<std::int64_t>(magnitude));
}

}  // namespace Outils_Temps
