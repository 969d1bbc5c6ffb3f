/*
 * Sets each of the three component adaptors to two decimals when constructed. Serialises as a
 * version 1 record: the version integer, the CObjetMetier part, then each component in index
 * order, in the same order for storing and loading.
 */
#include "adaptors/positioning/ThreeComponentAdaptor.h"

namespace Metier_UserInterface_Text {

CThreeComponentAdaptor::CThreeComponentAdaptor()
{
    for (auto& component : m_components)
        component.SetPrecision(2);
}

} // namespace Metier_UserInterface_Text

namespace Metier_UserInterface_Text {

IMPLEMENT_SERIAL_CLASS(CLeverArmAdaptor, Metier::CObjetMetier, 1)
IMPLEMENT_SERIAL_CLASS(CMisalignmentAdaptor, Metier::CObjetMetier, 1)

void CThreeComponentAdaptor::Serialize(Persistance::CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteInt(1);
        Metier::CObjetMetier::Serialize(ar);
    } else {
        const std::int32_t version = ar.ReadInt();
        Metier::CObjetMetier::Serialize(ar);
        // The version is read before the base part but checked only after it, so the base part's
        // bytes are already consumed when the check runs.
        Metier::CheckVersion(ar, version, 1, 1, GetRuntimeClass()->m_lpszClassName);
    }
    // A stream whose version the check refuses stops before any component is read.
    for (auto& component : m_components)
        component.Serialize(ar);
}

} // namespace Metier_UserInterface_Text
