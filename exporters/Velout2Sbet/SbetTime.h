#pragma once

#include "common/time/DateTimeSpan.h"

#include <cstdint>

namespace Application_Velout2Sbet
{

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kSecondsPerWeek = 604800.0;

// UTC fields of a result packet.
struct SUtcFields
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    float second = 0.0f;
};

// Offset from file time to time of the week, fixed by the first exported packet. False when
// its UTC fields are all 0 in the date or do not form a valid date; the offset is then 0.
bool WeekTimeOffset(const SUtcFields& utc, const Outils_Temps::CDateTimeSpan& packetDate,
                    Outils_Temps::CDateTimeSpan& offset);

// (date + offset) in seconds, brought below one week.
double SecondsOfWeek(const Outils_Temps::CDateTimeSpan& date, const Outils_Temps::CDateTimeSpan& offset);

struct SBodySpeeds
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// North, east and up speeds turned by heading, roll and pitch (degrees).
SBodySpeeds RotateSpeedsToBody(double heading, double roll, double pitch, double north, double east, double up);

}  // namespace Application_Velout2Sbet
