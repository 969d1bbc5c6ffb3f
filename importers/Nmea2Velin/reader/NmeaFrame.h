#pragma once

#include "common/time/DateTimeSpan.h"

namespace Persistance
{

// The values of one sentence; every record gets a time that goes on growing across midnights.
class CNmeaFrame
{
public:
    virtual ~CNmeaFrame() = default;
    const Outils_Temps::CDateTimeSpan& GetTime() const { return m_time; }

    Outils_Temps::CDateTimeSpan m_time{0};
    // The sentence held a time of day (receivers without a fix leave it empty: the time is
    // then midnight of the current day and counts for nothing).
    bool m_hasTime = false;
    int m_readChecksum = 0;      // 0 when the sentence has none
    int m_computedChecksum = 0;
};

class CGgaFrame : public CNmeaFrame
{
public:
    // A usable position: a fix quality other than 0 and both coordinates given.
    bool HasFix() const { return m_quality != 0 && m_hasCoordinates; }

    double m_latitude = 0.0;   // degrees, north positive
    double m_longitude = 0.0;  // degrees, east positive
    double m_altitude = 0.0;   // metres
    float m_geoidalSeparation = 9999.0f;
    int m_quality = 0;
    bool m_hasCoordinates = false;
};

class CGstFrame : public CNmeaFrame
{
public:
    double m_stdDevAltitude = 0.0;
    double m_stdDevLatitude = 0.0;
    double m_stdDevLongitude = 0.0;
};

class CZdaFrame : public CNmeaFrame
{
public:
    int m_day = 0;
    int m_month = 0;
    int m_year = 0;
    bool m_used = false;  // set once a UTC packet was written from it
};

}  // namespace Persistance
