#pragma once

#include "gui/app/rows/ProjectRows.h"

#include <array>

namespace Metier_Velmar {
class CVlmTavixConfiguration;
}

namespace Application_Velmar {

class CItmLeverArm;
class CItmMisalignment;
class CItmRoughMisalignment;
class CItmTavixType;

// "INS configuration": the misalignments the IMU data type allows (factory for type 0; the
// rough mounting and the fine misalignment for types 0 and 1), the user misalignment, the four
// lever arms, the centre-of-gravity lever arm and the device informations. An accepted change
// becomes one action with every value.
class CItmTavixConfiguration : public CItmProjectSection {
public:
    CItmTavixConfiguration(CHierarchicalGrid* grid, Metier_Velmar::CVlmTavixConfiguration* configuration,
                           const SVlmProjectRowContext& context);

    void Refresh() override;
    // The three rough rows coloured when the mounting code breaks its rule.
    void ShowViolations(const RuleViolations& violations) override;
    bool OnChildChanging(CHGItem* item, bool cancel, std::string& text) override;
    void OnChildChanged(CHGItem* item) override;

    CItmMisalignment* GetFactoryMisalignmentRow() const { return m_factory; }
    CItmMisalignment* GetFineMisalignmentRow() const { return m_fine; }
    CItmMisalignment* GetUserMisalignmentRow() const { return m_user; }
    // Primary, secondary A, B, C, then the centre of gravity.
    CItmLeverArm* GetLeverArmRow(std::size_t index) const { return m_leverArms.at(index); }
    // Axes 1 to 3 (index 0 to 2); null when the IMU data type has none.
    CItmRoughMisalignment* GetRoughRow(std::size_t index) const { return m_rough.at(index); }
    CItmTavixType* GetTavixTypeRow() const { return m_type; }

    // String id of the label of a rough axis (1 to 3) for an equipment code: the vehicle
    // labels for the land, airborne and QUAVEN systems (13 to 16), the vessel ones otherwise.
    static int RoughAxisLabelId(int axis, int equipmentCode);

private:
    bool IsOwnRow(const CHGItem* item) const;

    Metier_Velmar::CVlmTavixConfiguration* m_configuration;
    CItmMisalignment* m_factory = nullptr;
    CItmMisalignment* m_fine = nullptr;
    CItmMisalignment* m_user = nullptr;
    std::array<CItmLeverArm*, 5> m_leverArms{};
    std::array<CItmRoughMisalignment*, 3> m_rough{};
    CItmTavixType* m_type = nullptr;
};

} // namespace Application_Velmar
