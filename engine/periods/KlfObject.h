#pragma once

#include "common/types/ObjetMetier.h"

namespace Metier_Kalfus {

// Base of the engine's own objects (period managers, sensor processors).
class CKlfObject : public Metier::CObjetMetier {
    DECLARE_SERIAL_CLASS(CKlfObject)
public:
    // Version 1, then the CObjetMetier part; loading refuses any other version.
    void Serialize(Persistance::CArchive& ar) override;
};

} // namespace Metier_Kalfus
