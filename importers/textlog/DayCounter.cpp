#include "importers/textlog/DayCounter.h"

namespace Importers_Text
{

double CDayCounter::ToContinuous(double timeOfDay)
{
    constexpr double kHalfDay = kDayTicks / 2;
    if (!m_hasPrevious)
    {
        m_hasPrevious = true;
        m_previous = timeOfDay;
        return timeOfDay + m_days * kDayTicks;
    }
    const double step = timeOfDay - m_previous;
    if (step > kHalfDay)
        return timeOfDay + (m_days - 1) * kDayTicks;  // late line of the day before; keeps the state
    if (step < -kHalfDay)
        ++m_days;
    m_previous = timeOfDay;
    return timeOfDay + m_days * kDayTicks;
}

}  // namespace Importers_Text
