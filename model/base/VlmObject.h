#pragma once

#include "common/types/ObjetMetier.h"

#include <memory>
#include <vector>

namespace Metier_Velmar {

using Persistance::CArchive;
using Persistance::CArchiveException;

// Base of every project model object; one version step of its own in the stream.
class CVlmObject : public Metier::CObjetMetier {
    DECLARE_SERIAL_CLASS(CVlmObject)
public:
    void Serialize(CArchive& ar) override;
};

// First step of every Serialize: writes `current`, or reads the version, lets the direct
// base read its part, then refuses a version outside [oldest, current] (bad schema).
// Returns the version written or read.
template <class Base, class Self>
std::int32_t SerializeVersion(CArchive& ar, Self& self, std::int32_t current, std::int32_t oldest) {
    if (ar.IsStoring()) {
        ar.WriteInt(current);
        self.Base::Serialize(ar);
        return current;
    }
    const std::int32_t version = ar.ReadInt();
    self.Base::Serialize(ar);
    Metier::CheckVersion(ar, version, oldest, current, self.GetRuntimeClass()->m_lpszClassName);
    return version;
}

// Counted lists of owned objects: an int count, then one object reference each.
template <class T>
void WriteObjectList(CArchive& ar, const std::vector<std::unique_ptr<T>>& list) {
    ar.WriteInt(static_cast<std::int32_t>(list.size()));
    for (const auto& object : list)
        ar.WriteObject(object.get());
}

template <class T>
std::vector<std::unique_ptr<T>> ReadObjectList(CArchive& ar) {
    const std::uint32_t count = ar.ReadCount();
    std::vector<std::unique_ptr<T>> list;
    list.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        list.push_back(ar.ReadOwnedObject<T>());
    return list;
}

// An owned object that must be present (never null).
template <class T>
void SerializeOwned(CArchive& ar, std::unique_ptr<T>& object) {
    if (ar.IsStoring())
        ar.WriteObject(object.get());
    else
        object = ar.ReadOwnedObject<T>();
}

} // namespace Metier_Velmar
