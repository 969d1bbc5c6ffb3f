#pragma once

#include "gui/app/actions/VlmUserAction.h"
#include "model/rejection/Rejection.h"

namespace Application_Velmar_Action {

using Application_Velmar::CVlmDocument;
using Application_Velmar::CVlmUserAction;
using Metier_Velmar::CVlmRejectionGroup;
using Metier_Velmar::CVlmRejectionInstruction;
using Outils_Temps::CDateTimeSpan;

// A new instruction (bounds 0, mode 0) appended to a rejection group of one of the project's
// sensors; message 309 for a group the project does not hold. Hint 4.
class CVlmActAddRejectionInstruction : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActAddRejectionInstruction)
public:
    CVlmActAddRejectionInstruction(CVlmDocument* document, CVlmRejectionGroup* group)
        : CVlmUserAction(document), m_group(group) {}
    bool Execute() override;

private:
    CVlmRejectionGroup* m_group;
};

// Mode and bounds of a rejection instruction. Hint 5.
class CVlmActChangeRejectionInstruction : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActChangeRejectionInstruction)
public:
    CVlmActChangeRejectionInstruction(CVlmDocument* document, CVlmRejectionInstruction* instruction, std::int32_t mode,
                                      const CDateTimeSpan& begin, const CDateTimeSpan& end)
        : CVlmUserAction(document), m_instruction(instruction), m_mode(mode), m_begin(begin), m_end(end) {}
    bool Execute() override;

private:
    CVlmRejectionInstruction* m_instruction;
    std::int32_t m_mode;
    CDateTimeSpan m_begin;
    CDateTimeSpan m_end;
};

// Hint 14 while the instruction is alive, then it is removed from its group and deleted.
class CVlmActRemoveRejectionInstruction : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActRemoveRejectionInstruction)
public:
    CVlmActRemoveRejectionInstruction(CVlmDocument* document, CVlmRejectionInstruction* instruction)
        : CVlmUserAction(document), m_instruction(instruction) {}
    bool Execute() override;

private:
    CVlmRejectionInstruction* m_instruction;
};

} // namespace Application_Velmar_Action
