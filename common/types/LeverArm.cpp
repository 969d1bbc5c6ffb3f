/*
 * Registers CLeverArm at serial version 1, and Serialize passes x, y and z to the shared
 * three-double helper.
 */
#include "common/types/LeverArm.h"

namespace Metier_Positioning {

IMPLEMENT_SERIAL_CLASS(CLeverArm, Metier::CObjetMetier, 1)

void CLeverArm::Serialize(Persistance::CArchive& ar) { Metier::SerializeThreeDoubles(ar, *this, m_x, m_y, m_z); }

} // namespace Metier_Positioning
