#pragma once

#include "engine/sensors/KlfSensor.h"
#include "model/sensors/Sensors.h"

namespace Metier_Kalfus {

// A processor over one packet class P and one description class D.
template <class D, class P>
class CKlfSensorKind : public CKlfSensor {
public:
    CKlfSensorKind(const D* description, Application_Kalfus::IKlfCore* core)
        : CKlfSensor(description, core), m_sensor(description)
    {
    }
    Persistance_Kvf::CKvfDatedPacket& Packet() override { return m_packet; }
    using CKlfSensor::Packet;

protected:
    const D* m_sensor;
    P m_packet;
};

// Components of an optional three-value setting, zeros when absent.
template <class V>
inline void ThreeOf(const V* v, double& x, double& y, double& z)
{
    x = v != nullptr ? v->m_x : 0.0;
    y = v != nullptr ? v->m_y : 0.0;
    z = v != nullptr ? v->m_z : 0.0;
}

} // namespace Metier_Kalfus
