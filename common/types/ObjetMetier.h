#pragma once

#include "common/archive/Archive.h"

namespace Metier {

// Base of every stored domain object. Each class's Serialize writes its own version
// first, then calls its direct base's Serialize, then writes its members; loading reads
// the version, lets the base read its part, then refuses a version it does not know
// (bad schema) and reads the members that version wrote.
class CObjetMetier : public Persistance::CObject {
    DECLARE_SERIAL_CLASS(CObjetMetier)
public:
    void Serialize(Persistance::CArchive& ar) override;
};

// Throws bad schema for a version the class does not read.
void CheckVersion(Persistance::CArchive& ar, std::int32_t version, std::int32_t lowest, std::int32_t highest,
                  const char* className);

// Serialisation of the three-double values (lever arm, misalignment, speed bias): version
// 1, the CObjetMetier part, then the three doubles in order.
void SerializeThreeDoubles(Persistance::CArchive& ar, CObjetMetier& object, double& a, double& b, double& c);

} // namespace Metier
