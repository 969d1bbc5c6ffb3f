#pragma once

namespace Importers_Text
{

// Turns times of day (100-ns ticks) into a time that goes on growing across midnights.
// Each time is compared with the previous one: a fall of more than half a day is a new day;
// a small step back (a repeated or out-of-order line) changes nothing, and a line that jumps
// more than half a day ahead belongs to the day before.
class CDayCounter
{
public:
    static constexpr double kDayTicks = 864e9;

    double ToContinuous(double timeOfDay);
    void Reset() { *this = CDayCounter(); }
    int GetDays() const { return m_days; }

private:
    bool m_hasPrevious = false;
    double m_previous = 0.0;
    int m_days = 0;
};

}  // namespace Importers_Text
