#pragma once

#include "common/time/DateTimeSpan.h"
#include "common/types/LeverArm.h"
#include "common/types/Misalignment.h"
#include "common/types/Position.h"
#include "model/values/SensorValues.h"

#include <cstdint>

namespace Application_Velmar_Action {

// A change action writes each of its values into the model with Assign; when none differed
// from what the model held, it changes nothing, marks nothing and sends no hint.

// Equal values, member by member for the model's value types (they have no operator==).
inline bool Same(const Metier_Positioning::CLeverArm& a, const Metier_Positioning::CLeverArm& b)
{
    return a.m_x == b.m_x && a.m_y == b.m_y && a.m_z == b.m_z;
}

inline bool Same(const Metier_Positioning::CMisalignment& a, const Metier_Positioning::CMisalignment& b)
{
    return a.m_heading == b.m_heading && a.m_roll == b.m_roll && a.m_pitch == b.m_pitch;
}

inline bool Same(const Metier_Positioning::CPosition& a, const Metier_Positioning::CPosition& b)
{
    return a.m_longitude == b.m_longitude && a.m_latitude == b.m_latitude && a.m_altitude == b.m_altitude &&
           a.m_code == b.m_code;
}

inline bool Same(const Metier_Velmar::CVlmSpeedBias& a, const Metier_Velmar::CVlmSpeedBias& b)
{
    return a.m_x == b.m_x && a.m_y == b.m_y && a.m_z == b.m_z;
}

template <class T, class U>
bool Same(const T& held, const U& value)
{
    return held == value;
}

// Writes `value` into `field` unless they are the same; true when it wrote.
template <class T, class U>
bool Assign(T& field, const U& value)
{
    if (Same(field, value))
        return false;
    field = value;
    return true;
}

// Writes a period's mode and bounds; true when any differed.
template <class Period>
bool AssignPeriod(Period& period, std::int32_t mode, const Outils_Temps::CDateTimeSpan& begin,
                  const Outils_Temps::CDateTimeSpan& end)
{
    bool changed = Assign(period.m_mode, mode);
    changed |= Assign(period.m_begin, begin);
    changed |= Assign(period.m_end, end);
    return changed;
}

} // namespace Application_Velmar_Action
