/*
 * Stores and loads a position as a version number, the base object's data, then the latitude and
 * the longitude adaptors in that order. Loading checks that the version read is 1.
 */
#include "adaptors/coordinates/GeographicPositionAdaptor.h"

namespace Metier_UserInterface_Text {

IMPLEMENT_SERIAL_CLASS(CGeographicPositionAdaptor, Metier::CObjetMetier, 1)

void CGeographicPositionAdaptor::Serialize(Persistance::CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteInt(1);
        Metier::CObjetMetier::Serialize(ar);
    } else {
        const std::int32_t version = ar.ReadInt();
        Metier::CObjetMetier::Serialize(ar);
        Metier::CheckVersion(ar, version, 1, 1, "CGeographicPositionAdaptor");
    }
    m_latitude.Serialize(ar);
    m_longitude.Serialize(ar);
}

} // namespace Metier_UserInterface_Text
