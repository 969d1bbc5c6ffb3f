/*
 * Registers CMisalignment at serial version 1, and Serialize stores heading, roll and pitch
 * through the shared helper.
 */
#include "common/types/Misalignment.h"

namespace Metier_Positioning {

IMPLEMENT_SERIAL_CLASS(CMisalignment, Metier::CObjetMetier, 1)

void CMisalignment::Serialize(Persistance::CArchive& ar) {
    Metier::SerializeThreeDoubles(ar, *this, m_heading, m_roll, m_pitch);
}

} // namespace Metier_Positioning
