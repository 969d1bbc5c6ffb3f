#pragma once

#include "gui/app/rows/ProjectRows.h"

#include <map>

namespace Metier_Velmar {
class CVlmRejectionGroup;
class CVlmRejectionInstruction;
} // namespace Metier_Velmar

namespace Application_Velmar {

class CItmRejectionInstruction;

// A rejection group of a sensor, captioned with the group's name: one "Rejection" row per
// instruction, in the group's order. The rows come and go with the instructions.
class CItmRejectionGroup : public CItmProjectSection {
public:
    CItmRejectionGroup(Metier_Velmar::CVlmRejectionGroup* group, CHierarchicalGrid* grid,
                       const SVlmProjectRowContext& context);

    // Appends the instruction's row; `select` scrolls to it and selects it (once in a grid).
    CItmRejectionInstruction* AddInstruction(Metier_Velmar::CVlmRejectionInstruction* instruction, bool select);
    // The instruction's row shown again; nothing for an instruction without a row.
    void RefreshInstruction(const Metier_Velmar::CVlmRejectionInstruction* instruction);
    // Deletes the instruction's row; nothing for an instruction without a row.
    void RemoveInstruction(const Metier_Velmar::CVlmRejectionInstruction* instruction);
    void RefreshAll();
    void ShowViolations(const RuleViolations& violations) override;

    Metier_Velmar::CVlmRejectionGroup* GetGroup() const { return m_group; }
    CItmRejectionInstruction* FindRow(const Metier_Velmar::CVlmRejectionInstruction* instruction) const;

private:
    CHierarchicalGrid* m_grid;
    Metier_Velmar::CVlmRejectionGroup* m_group;
    std::map<const Metier_Velmar::CVlmRejectionInstruction*, CItmRejectionInstruction*> m_rows;
};

} // namespace Application_Velmar
