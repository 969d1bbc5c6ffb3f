/*
 * Maps each time of day onto a continuous timeline by adding whole days, with the latest time, the
 * day count and the reference flag carried between calls until Reset.
 */
#include "importers/textlog/DayCounter.h"

namespace Importers_Text
{

double CDayCounter::ToContinuous(double timeOfDay)
{
    if (!m_hasPrevious)
    {
        if (timeOfDay == 0.0)
            return m_days * kDayTicks;
        m_hasPrevious = true;
        m_latest = timeOfDay;
        return timeOfDay + m_days * kDayTicks;
    }
    const double step = timeOfDay - m_latest;
    if (step > kDayTicks - kSlackTicks)
        return timeOfDay + (m_days - 1) * kDayTicks;  // late line of the day before; keeps the state
    // A fall past the slack, as from 86390 s to 2 s, starts a new day.
    if (step < -kSlackTicks)
    {
        ++m_days;
        m_latest = timeOfDay;
    }
    else if (step > 0)
    {
        m_latest = timeOfDay;
    }
    return timeOfDay + m_days * kDayTicks;
}

}  // namespace Importers_Text
