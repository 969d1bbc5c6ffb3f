/*
 * Saves and restores a geographic position through the archive: the class version, the base part,
 * then longitude, latitude, altitude and code, in the same order both ways.
 */
#include "common/types/Position.h"

namespace Metier_Positioning {

IMPLEMENT_SERIAL_CLASS(CPosition, Metier::CObjetMetier, 1)

void CPosition::Serialize(Persistance::CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteInt(1);
        CObjetMetier::Serialize(ar);
        ar.WriteDouble(m_longitude);
        ar.WriteDouble(m_latitude);
        ar.WriteDouble(m_altitude);
        ar.WriteInt(m_code);
    } else {
        const std::int32_t version = ar.ReadInt();
        CObjetMetier::Serialize(ar);
        // Checked only after the base part is read, so a refused version has already consumed the
        // base's data.
        Metier::CheckVersion(ar, version, 1, 1, "CPosition");
        m_longitude = ar.ReadDouble();
        m_latitude = ar.ReadDouble();
        m_altitude = ar.ReadDouble();
        m_code = ar.ReadInt();
    }
}

} // namespace Metier_Positioning
