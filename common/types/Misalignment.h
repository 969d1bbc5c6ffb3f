/*
 * Declares CMisalignment, three mounting angles that default to zero and are serialized as doubles
 * in heading, roll, pitch order.
 */
#pragma once

#include "common/types/ObjetMetier.h"

namespace Metier_Positioning {

// Mounting misalignment angles, in degrees.
class CMisalignment : public Metier::CObjetMetier {
    DECLARE_SERIAL_CLASS(CMisalignment)
public:
    CMisalignment() = default;
    CMisalignment(double heading, double roll, double pitch) : m_heading(heading), m_roll(roll), m_pitch(pitch) {}

    void Serialize(Persistance::CArchive& ar) override;

    // The constructor and the stored layout both use this heading, roll, pitch order.
    double m_heading = 0.0;
    double m_roll = 0.0;
    double m_pitch = 0.0;
};

} // namespace Metier_Positioning
