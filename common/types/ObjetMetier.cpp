/*
 * Stores and loads the versioned base part that every domain object writes, and a shared routine
 * for objects made of three doubles. Loading reads the version first, lets the base part read its
 * own data, then refuses an unknown version through CheckVersion.
 */
#include "common/types/ObjetMetier.h"

#include <string>

namespace Metier {

IMPLEMENT_SERIAL_CLASS(CObjetMetier, Persistance::CObject, 1)

void CObjetMetier::Serialize(Persistance::CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteInt(1);
    } else {
        CheckVersion(ar, ar.ReadInt(), 1, 1, "CObjetMetier");
    }
}

void CheckVersion(Persistance::CArchive& ar, std::int32_t version, std::int32_t lowest, std::int32_t highest,
                  const char* className) {
    // Versions outside lowest to highest are refused: with 1 and 1, a stored version 2 fails with
    // the message "<className> version 2".
    if (version < lowest || version > highest)
        ar.Fail(Persistance::CArchiveException::badSchema,
                std::string(className) + " version " + std::to_string(version));
}

void SerializeThreeDoubles(Persistance::CArchive& ar, CObjetMetier& object, double& a, double& b, double& c) {
    if (ar.IsStoring()) {
        ar.WriteInt(1);
        // The qualified call runs CObjetMetier's own part, not the object's override.
        object.CObjetMetier::Serialize(ar);
        ar.WriteDouble(a);
        ar.WriteDouble(b);
        ar.WriteDouble(c);
    } else {
        const std::int32_t version = ar.ReadInt();
        object.CObjetMetier::Serialize(ar);
        // The runtime class name makes the bad-schema message name the derived class, not the
        // base.
        CheckVersion(ar, version, 1, 1, object.GetRuntimeClass()->m_lpszClassName);
        a = ar.ReadDouble();
        b = ar.ReadDouble();
        c = ar.ReadDouble();
    }
}

} // namespace Metier
