#pragma once

#include "common/types/LeverArm.h"
#include "common/types/Misalignment.h"
#include "common/types/Position.h"
#include "model/values/SensorValues.h"

namespace Application_Velmar_Action {

// Whether a change action's new values are those the model holds already: such an action
// changes nothing, marks nothing and sends no hint.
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

} // namespace Application_Velmar_Action
