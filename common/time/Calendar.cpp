/*
 * Converts between 100-ns ticks since 1601-01-01 and proleptic Gregorian date fields. Days are
 * counted from 0000-03-01, so each computed year ends with February and its leap day.
 * TicksToCalendar splits ticks into whole days and time of day, shifts the days to the March-based
 * count and then splits them into 400-year eras of 146097 days. CalendarToTicks validates the
 * fields and reverses the mapping through DaysFromCivil.
 */
#include "common/time/Calendar.h"

namespace Outils_Temps
{
namespace
{
constexpr std::uint64_t kTicksPerMillisecond = 10'000;
constexpr std::uint64_t kTicksPerSecond = 10'000'000;
// 86400 × 10^7 = 864,000,000,000 ticks per day.
constexpr std::uint64_t kTicksPerDay = 86'400ULL * kTicksPerSecond;
// Days from 0000-03-01 (proleptic Gregorian) to 1601-01-01.
constexpr std::int64_t kEpochShift = 584'694;

// For example, 1900 is not a leap year but 2000 is.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1..12; CalendarToTicks checks the month before calling here.
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 0000-03-01 of a civil date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // January and February count as months 11 and 12 of the previous year.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = y / 400;  // y >= 1600 here, no negative years
    const std::int64_t yoe = y - era * 400;
    // Day of the March-based year; 153 days cover each five-month run. For example, March 1 gives
    // (0 + 2) / 5 = 0 and January 1 gives (1530 + 2) / 5 = 306.
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For example, 1601-01-01 gives y = 1600, era 4 and doe 306, so 4 × 146097 + 306 = 584694,
    // which is exactly kEpochShift.
    return era * 146097 + doe;
}
}  // namespace

bool TicksToCalendar(std::uint64_t ticks, SCalendarFields& f)
{
    // Keeps the day count inside int64 for the signed arithmetic below.
    if (ticks > 0x7FFFFFFFFFFFFFFFULL)
        return false;
    const std::uint64_t days = ticks / kTicksPerDay;
    std::uint64_t rest = ticks % kTicksPerDay;
    const std::int64_t z = static_cast<std::int64_t>(days) + kEpochShift;
    const std::int64_t era = z / 146097;
    const std::int64_t doe = z - era * 146097;
    // Year of era, 0..399; the subtractions remove leap days so that day 365 of a leap year stays
    // in that year.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month index with 0 for March, so the conversions below map 0..9 to March..December and
    // 10..11 to January..February.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    // The largest accepted tick count lands in year 30828, which fits uint16.
    f.year = static_cast<std::uint16_t>(y);
    f.month = static_cast<std::uint16_t>(m);
    f.day = static_cast<std::uint16_t>(d);
    // Day 0 is a Monday, so (0 + 1) % 7 = 1 on the 0 = Sunday scale.
    f.dayOfWeek = static_cast<std::uint16_t>((days + 1) % 7);  // 1601-01-01 was a Monday
    f.hour = static_cast<std::uint16_t>(rest / (3600 * kTicksPerSecond));
    rest %= 3600 * kTicksPerSecond;
    f.minute = static_cast<std::uint16_t>(rest / (60 * kTicksPerSecond));
    rest %= 60 * kTicksPerSecond;
    f.second = static_cast<std::uint16_t>(rest / kTicksPerSecond);
    rest %= kTicksPerSecond;
    f.milliseconds = static_cast<std::uint16_t>(rest / kTicksPerMillisecond);
    return true;
}

bool CalendarToTicks(const SCalendarFields& f, std::uint64_t& ticks)
{
    // The month bounds come before DaysInMonth, so the month table is never indexed out of range.
    if (f.year < 1601 || f.year > 30827 || f.month < 1 || f.month > 12 || f.day < 1 ||
        f.day > DaysInMonth(f.year, f.month) || f.hour > 23 || f.minute > 59 || f.second > 59 ||
        f.milliseconds > 999)
        return false;
    // Subtracting the shift makes 1601-01-01 day 0.
    const std::int64_t days = DaysFromCivil(f.year, f.month, f.day) - kEpochShift;
    ticks = static_cast<std::uint64_t>(days) * kTicksPerDay +
            ((f.hour * 60ULL + f.minute) * 60ULL + f.second) * kTicksPerSecond +
            f.milliseconds * kTicksPerMillisecond;
    return true;
}

}  // namespace Outils_Temps
