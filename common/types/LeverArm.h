#pragma once

#include "common/types/ObjetMetier.h"

namespace Metier_Positioning {

// Lever arm in the vehicle frame, in metres.
class CLeverArm : public Metier::CObjetMetier {
    DECLARE_SERIAL_CLASS(CLeverArm)
public:
    CLeverArm() = default;
    CLeverArm(double x, double y, double z) : m_x(x), m_y(y), m_z(z) {}

    void Serialize(Persistance::CArchive& ar) override;

    double m_x = 0.0; // length along XV1
    double m_y = 0.0; // length along XV2
    double m_z = 0.0; // length along XV3
};

} // namespace Metier_Positioning
