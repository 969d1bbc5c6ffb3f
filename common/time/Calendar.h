#pragma once

#include <cstdint>

namespace Outils_Temps
{

// Broken-down calendar fields of a file-time tick count (100 ns since 1601-01-01 00:00:00).
struct SCalendarFields
{
    std::uint16_t year = 0;
    std::uint16_t month = 0;        // 1..12
    std::uint16_t dayOfWeek = 0;    // 0 Sunday .. 6 Saturday
    std::uint16_t day = 0;          // 1..31
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};

// Ticks to calendar fields; false for values above the largest signed 64-bit count.
bool TicksToCalendar(std::uint64_t ticks, SCalendarFields& fields);

// Calendar fields to ticks; false unless the fields name an existing instant of years
// 1601..30827 (day of week ignored).
bool CalendarToTicks(const SCalendarFields& fields, std::uint64_t& ticks);

}  // namespace Outils_Temps
