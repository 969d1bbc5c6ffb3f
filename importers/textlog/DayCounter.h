#pragma once

namespace Importers_Text
{

// Turns times of day (100-ns ticks) into a time that goes on growing across midnights.
// Each time is compared with the latest one of the day: a fall of more than a few minutes is
// a new day; a smaller step back (a repeated or out-of-order line) and any step ahead stay in
// the day (a log may pause for hours), except a step ahead to within minutes of a whole day,
// which is a late line of the day before. A first time of exactly midnight sets no reference
// (receivers send it before they know the time); the next time does.
class CDayCounter
{
public:
    static constexpr double kDayTicks = 864e9;
    static constexpr double kSlackTicks = 5 * 60 * 1e7;

    double ToContinuous(double timeOfDay);
    void Reset() { *this = CDayCounter(); }
    int GetDays() const { return m_days; }

private:
    bool m_hasPrevious = false;
    double m_latest = 0.0;
    int m_days = 0;
};

}  // namespace Importers_Text
