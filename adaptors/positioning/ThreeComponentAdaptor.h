#pragma once

#include "adaptors/numeric/PhysicalValueAdaptor.h"

#include <array>
#include <cstddef>

namespace Metier_UserInterface_Text {

// Three unit adaptors, one per component of a three-double value, each with two decimals
// and no unit until the program registers its units.
class CThreeComponentAdaptor : public Metier::CObjetMetier {
public:
    CThreeComponentAdaptor();

    // Version 1: the CObjetMetier part, then the three members' own serialisation.
    void Serialize(Persistance::CArchive& ar) override;

    CPhysicalValueAdaptor& Component(std::size_t index) { return m_components.at(index); }
    const CPhysicalValueAdaptor& Component(std::size_t index) const { return m_components.at(index); }

protected:
    std::array<CPhysicalValueAdaptor, 3> m_components;
};

// Lever arm: lengths along XV1, XV2, XV3, base unit the metre.
class CLeverArmAdaptor : public CThreeComponentAdaptor {
    DECLARE_SERIAL_CLASS(CLeverArmAdaptor)
public:
    CPhysicalValueAdaptor& LengthXV1() { return m_components[0]; }
    CPhysicalValueAdaptor& LengthXV2() { return m_components[1]; }
    CPhysicalValueAdaptor& LengthXV3() { return m_components[2]; }
};

// Misalignment: heading, roll, pitch, base unit the degree.
class CMisalignmentAdaptor : public CThreeComponentAdaptor {
    DECLARE_SERIAL_CLASS(CMisalignmentAdaptor)
public:
    CPhysicalValueAdaptor& Heading() { return m_components[0]; }
    CPhysicalValueAdaptor& Roll() { return m_components[1]; }
    CPhysicalValueAdaptor& Pitch() { return m_components[2]; }
};

} // namespace Metier_UserInterface_Text
