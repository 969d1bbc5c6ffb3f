/*
 * Serialises CKlfObject as a version number followed by the CObjetMetier part.
 */
#include "engine/periods/KlfObject.h"

#include "common/archive/Archive.h"

namespace Metier_Kalfus {

IMPLEMENT_SERIAL_CLASS(CKlfObject, Metier::CObjetMetier, 1)

void CKlfObject::Serialize(Persistance::CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteInt(1);
        CObjetMetier::Serialize(ar);
    } else {
        const std::int32_t version = ar.ReadInt();
        CObjetMetier::Serialize(ar);
        // The version is checked only after the base part is read; 1 is the only version accepted.
        Metier::CheckVersion(ar, version, 1, 1, "CKlfObject");
    }
}

} // namespace Metier_Kalfus
