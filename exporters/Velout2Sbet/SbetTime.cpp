/*
 * Time and attitude helpers for the SBET export. WeekTimeOffset derives, from the first exported
 * packet's UTC fields, the span that turns a packet date into time since the start of its week.
 * SecondsOfWeek applies that span to each packet and wraps at 604800 s. RotateSpeedsToBody turns
 * north, east and up speeds into body axes from heading, roll and pitch in degrees.
 */
#include "exporters/Velout2Sbet/SbetTime.h"

#include "common/time/DateTime.h"

#include <cmath>

namespace Application_Velout2Sbet
{
using Outils_Temps::CDateTime;
using Outils_Temps::CDateTimeSpan;

namespace
{
constexpr std::int64_t kTicksPerDay = 86400LL * CDateTimeSpan::kTicksPerSecond;
}

bool WeekTimeOffset(const SUtcFields& utc, const CDateTimeSpan& packetDate, CDateTimeSpan& offset)
{
    offset = CDateTimeSpan(0);
    if (utc.year == 0 && utc.month == 0 && utc.day == 0)
        return false;
    // Fields outside what the calendar takes never reach the conversion.
    if (utc.year < 1 || utc.year > 65535 || utc.month < 0 || utc.month > 255 || utc.day < 0 || utc.day > 255 ||
        utc.hour < 0 || utc.hour > 255 || utc.minute < 0 || utc.minute > 255 || !std::isfinite(utc.second) ||
        utc.second < 0.0f || utc.second >= 65536.0f)
        return false;
    // The fraction becomes ticks at 1e7 per second; example: second 12.25 gives whole 12 and
    // 2,500,000 ticks.
    const double whole = std::trunc(static_cast<double>(utc.second));
    const auto ticks = static_cast<std::int32_t>((static_cast<double>(utc.second) - whole) * 1e7);
    CDateTime date;
    date.SetDateTime(static_cast<std::uint16_t>(utc.year), static_cast<std::uint16_t>(utc.month),
                     static_cast<std::uint16_t>(utc.day), static_cast<std::uint16_t>(utc.hour),
                     static_cast<std::uint16_t>(utc.minute), static_cast<std::uint16_t>(whole), ticks);
    // Only a valid date with a non-negative day of week goes on to build the offset.
    const int dayOfWeek = date.GetDayOfWeek();
    if (!date.IsValid() || dayOfWeek < 0)
        return false;
    // The week position is dayOfWeek whole days plus the time of day; subtracting the packet date
    // gives the offset, so adding it to any later packet date gives that packet's place in the
    // week.
    const std::int64_t timeOfDay = static_cast<std::int64_t>(date.GetTicks() % kTicksPerDay);
    CDateTimeSpan week;
    week.SetDateTimeSpan(static_cast<std::uint32_t>(dayOfWeek), 0, 0, 0, 0);
    week += CDateTimeSpan(timeOfDay);
    offset = week - packetDate;
    return offset.IsValid();
}

double SecondsOfWeek(const CDateTimeSpan& date, const CDateTimeSpan& offset)
{
    // Example: a sum of 605000 s gives 200 s; sums below zero are left as they are.
    double seconds = static_cast<double>((date + offset).GetTicks()) / 1e7;
    if (seconds >= kSecondsPerWeek)
        seconds = std::fmod(seconds, kSecondsPerWeek);
    return seconds;
}

// Converts the angles to radians, then applies a fixed 3x3 matrix of their sines and cosines to
// (vn, ve, vu). Example: all angles 0 give x = vn, y = -ve, z = vu.
SBodySpeeds RotateSpeedsToBody(double heading, double roll, double pitch, double vn, double ve, double vu)
{
    const double h = heading * kPi / 180.0;
    const double r = roll * kPi / 180.0;
    const double p = pitch * kPi / 180.0;
    const double ch = std::cos(h), sh = std::sin(h);
    const double cr = std::cos(r), sr = std::sin(r);
    const double cp = std::cos(p), sp = std::sin(p);
    SBodySpeeds body;
    body.x = cp * ch * vn + cp * sh * ve - sp * vu;
    body.y = (sp * sr * ch + cr * sh) * vn - (cr * ch - sp * sr * sh) * ve + cp * sr * vu;
    body.z = (sp * cr * ch - sh * sr) * vn + (sr * ch + sp * cr * sh) * ve + cr * cp * vu;
    return body;
}

}  // namespace Application_Velout2Sbet
