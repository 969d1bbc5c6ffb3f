#pragma once

#include "model/periods/Period.h"

#include <string>

namespace Metier_Velmar {

class CVlmSensor;
class CVlmRejectionGroup;

// A period with a rejection mode: 0 live (the measurement's own flag), 1 always used,
// 2 never used, 3 automatic reacquisition (the innovation gate decides).
class CVlmRejectionInstruction : public CVlmPeriod {
    DECLARE_SERIAL_CLASS(CVlmRejectionInstruction)
public:
    void Serialize(CArchive& ar) override;

    CVlmRejectionGroup* m_group = nullptr; // back-pointer, stored
    std::int32_t m_mode = 0;
};

// The instructions of one kind of measurement of a sensor; a later instruction wins
// where instructions overlap.
class CVlmRejectionGroup : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmRejectionGroup)
public:
    CVlmRejectionGroup() = default;
    CVlmRejectionGroup(const std::string& name, CVlmSensor* owner) : m_owner(owner), m_name(name) {}

    void Serialize(CArchive& ar) override;

    // Appends an instruction of this group: mode 0, bounds 0.
    CVlmRejectionInstruction* AddInstruction();
    // Deletes an instruction of the group; false when it is not in it.
    bool RemoveInstruction(CVlmRejectionInstruction* instruction);

    CVlmSensor* m_owner = nullptr; // back-pointer, stored
    std::string m_name;
    std::vector<std::unique_ptr<CVlmRejectionInstruction>> m_instructions;
};

} // namespace Metier_Velmar
