#pragma once

#include "adaptors/numeric/PhysicalValueAdaptor.h"
#include "adaptors/positioning/ThreeComponentAdaptor.h"
#include "common/types/LeverArm.h"
#include "common/types/Misalignment.h"
#include "gui/grid/model/HGItmSection.h"
#include "gui/app/rows/ItmNumericEdit.h"
#include "model/values/SensorValues.h"

#include <array>

namespace Application_Velmar {

using Outils_Controles_HierarchicalGrid::CHGItmSection;

// A section of three number rows, one per component of a three-double model value. The
// rows belong to the section through the grid tree; their changes travel on to the
// section's owner, which reads the value back with GetValue.
class CItmVectorSection : public CHGItmSection {
public:
    // The component rows, in order.
    CItmNumericEdit* Component(std::size_t index) const { return m_components.at(index); }
    // Sets the section's and the rows' read-only flags together.
    void SetReadOnly(bool readOnly);
    // Shows new model values, in order.
    void SetValues(double first, double second, double third);

    bool m_readOnly = false;

protected:
    CItmVectorSection(int captionId, const std::array<int, 3>& labelIds, const std::array<double, 3>& values,
                      const std::array<const Metier_UserInterface_Text::CNumericValueAdaptor*, 3>& adaptors);

    std::array<CItmNumericEdit*, 3> m_components{};
};

// "Length XV1", "Length XV2", "Length XV3" of a lever arm, through the lever-arm adaptor.
class CItmLeverArm : public CItmVectorSection {
public:
    CItmLeverArm(Metier_Positioning::CLeverArm* leverArm, int captionId,
                 const Metier_UserInterface_Text::CLeverArmAdaptor& adaptor);
    Metier_Positioning::CLeverArm GetValue() const;
    Metier_Positioning::CLeverArm* m_leverArm; // the model value shown, not owned
};

// "Heading", "Roll", "Pitch" of a misalignment, through the misalignment adaptor.
class CItmMisalignment : public CItmVectorSection {
public:
    CItmMisalignment(Metier_Positioning::CMisalignment* misalignment, int captionId,
                     const Metier_UserInterface_Text::CMisalignmentAdaptor& adaptor);
    Metier_Positioning::CMisalignment GetValue() const;
    Metier_Positioning::CMisalignment* m_misalignment; // not owned
};

// "Bottom track speed bias": "Speed X", "Speed Y", "Speed Z", through the linear-speed adaptor.
class CItmSpeedBias : public CItmVectorSection {
public:
    CItmSpeedBias(Metier_Velmar::CVlmSpeedBias* speedBias,
                  const Metier_UserInterface_Text::CPhysicalValueAdaptor& adaptor);
    Metier_Velmar::CVlmSpeedBias GetValue() const;
    Metier_Velmar::CVlmSpeedBias* m_speedBias; // not owned
};

} // namespace Application_Velmar
