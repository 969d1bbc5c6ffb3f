#pragma once

#include "common/types/LeverArm.h"
#include "common/types/Misalignment.h"
#include "model/values/SensorValues.h"

namespace Metier_Velmar {

using Metier_Positioning::CLeverArm;
using Metier_Positioning::CMisalignment;

// Kind of inertial system. Codes outside the known ranges are kept as they are.
class CVlmTavixType : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmTavixType)
public:
    void Serialize(CArchive& ar) override;

    std::int32_t m_equipment = 9;      // 1..16; 13, 14, 15 are the land and airborne systems
    std::int32_t m_housing = 2;        // 1..6
    std::int32_t m_gyroClass = 2;      // 1 class 90, 2 class 120, 3 class 200
    std::int32_t m_accelerometerClass = 1;
    std::int32_t m_saturation = 2;     // 1 land, 2 sea, 3 air
    std::int32_t m_algorithm = 1;      // 1 INS, 2 without heave, 3 also without relinearisation
};

// Mounting, output points, heave reference, current model and kind of the INS. Every
// owned object is present while the configuration is in use.
class CVlmTavixConfiguration : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmTavixConfiguration)
public:
    CVlmTavixConfiguration();
    void Serialize(CArchive& ar) override;

    std::unique_ptr<CMisalignment> m_factoryMisalignment;
    std::int32_t m_roughMisalignment = 0; // one of 24 mounting orientations, 0..23
    std::unique_ptr<CMisalignment> m_fineMisalignment;
    std::unique_ptr<CMisalignment> m_userMisalignment;
    std::unique_ptr<CLeverArm> m_primaryLeverArm;
    std::unique_ptr<CLeverArm> m_secondaryLeverArmA;
    std::unique_ptr<CLeverArm> m_secondaryLeverArmB;
    std::unique_ptr<CLeverArm> m_secondaryLeverArmC;
    std::unique_ptr<CVlmCurrentModeling> m_currentModel;
    std::unique_ptr<CVlmTavixType> m_insType;
    std::int32_t m_misalignmentDisplayMode = 0; // windowed program only; not stored
    std::unique_ptr<CLeverArm> m_gravityCentreLeverArm;
};

} // namespace Metier_Velmar
