#pragma once

#include "common/types/LeverArm.h"
#include "common/types/Misalignment.h"
#include "model/values/SensorValues.h"

#include <string>

namespace Persistance {
class CInsWebConfigurationFile;
}

namespace Metier_Velmar {

using Metier_Positioning::CLeverArm;
using Metier_Positioning::CMisalignment;

// Kind of inertial system. Codes outside the known ranges are kept as they are.
class CVlmTavixType : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmTavixType)
public:
    void Serialize(CArchive& ar) override;

    // The six codes of the INS type table's row of `equipmentCode`; a code not in the
    // table leaves them unchanged. Always true.
    bool SetEquipmentCode(std::int32_t equipmentCode);
    // The row of section "Info", key "Type" (9 when absent) of an INI configuration; all six
    // codes 0 for a code not in the table. Always true.
    bool ImportIniType(const std::string& iniPath);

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

    // Misalignments, lever arms, rough misalignment code and INS type of an INI
    // configuration; false at the first value that does not read (earlier ones stay).
    bool ImportIniConfiguration(const std::string& iniPath);
    // The same from a web-interface export: each value taken only when all its items read.
    // Always true.
    bool ImportWebConfiguration(const Persistance::CInsWebConfigurationFile& file);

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
    std::int32_t m_imuDataType = 0; // 0, 1 or 2, from the main input file's IMU packets; never stored
};

} // namespace Metier_Velmar
