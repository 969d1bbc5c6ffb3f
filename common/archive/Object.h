#pragma once

#include "common/archive/RuntimeClass.h"

namespace Persistance {

class CArchive;

// Root of every archivable class.
class CObject {
public:
    static const CRuntimeClass classInfo;

    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
    virtual ~CObject() = default;

    virtual const CRuntimeClass* GetRuntimeClass() const { return &classInfo; }
    // Writes or reads the object's data; the archive says which. The base has no data.
    virtual void Serialize(CArchive& ar) {}

    bool IsKindOf(const CRuntimeClass* runtimeClass) const {
        return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
    }
};

} // namespace Persistance
