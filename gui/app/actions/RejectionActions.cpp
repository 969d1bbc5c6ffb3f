/*
 * Add, change and remove actions for rejection instructions, which sit in rejection groups held by
 * the project's sensors. Add and remove first find the group by walking every sensor's groups and
 * comparing pointers. Only a group or instruction found in the project is then used. Change writes
 * the mode and bounds through AssignPeriod and sends a hint only when something differed.
 */
#include "gui/app/actions/RejectionActions.h"

#include "gui/app/actions/ActionMessages.h"
#include "gui/app/actions/SameValues.h"
#include "model/sensors/Sensor.h"

namespace Application_Velmar_Action {

using namespace Application_Velmar;

IMPLEMENT_DYNAMIC_CLASS(CVlmActAddRejectionInstruction, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeRejectionInstruction, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActRemoveRejectionInstruction, Application_Velmar::CVlmUserAction)

namespace {

// The project's group that is `group`, found by identity only.
CVlmRejectionGroup* FindGroup(const CVlmProject& project, const CVlmRejectionGroup* group) {
    // A nested linear scan over the sensors and their groups; the first identical pointer found is
    // returned.
    for (const auto& sensor : project.GetParameters()->m_sensors)
        for (const auto& held : sensor->m_rejectionGroups)
            if (held.get() == group)
                return held.get();
    return nullptr;
}

// The group holding `instruction`, found by identity only.
CVlmRejectionGroup* FindGroupOf(const CVlmProject& project, const CVlmRejectionInstruction* instruction) {
    for (const auto& sensor : project.GetParameters()->m_sensors)
        for (const auto& group : sensor->m_rejectionGroups)
            for (const auto& held : group->m_instructions)
                if (held.get() == instruction)
                    return group.get();
    return nullptr;
}

} // namespace

bool CVlmActAddRejectionInstruction::Execute() {
    CVlmProject* project = GetProject();
    if (project == nullptr)
        return false;
    CVlmRejectionGroup* group = FindGroup(*project, m_group);
    // A group the project does not hold and a failed creation both end in the same
    // creation-failure message.
    CVlmRejectionInstruction* instruction = group != nullptr ? group->AddInstruction() : nullptr;
    if (instruction == nullptr)
        return Fail(kIdsRejectionInstructionCreationFailed);
    Changed(kHintRejectionInstructionAdded, instruction);
    return true;
}

bool CVlmActChangeRejectionInstruction::Execute() {
    if (GetProject() == nullptr || m_instruction == nullptr)
        return false;
    if (AssignPeriod(*m_instruction, m_mode, m_begin, m_end))
        Changed(kHintRejectionInstructionChanged, m_instruction);
    return true;
}

bool CVlmActRemoveRejectionInstruction::Execute() {
    CVlmProject* project = GetProject();
    if (project == nullptr)
        return false;
    // Finding the holder both checks that the instruction is still in the project and gives the
    // group that has to remove it.
    CVlmRejectionGroup* group = FindGroupOf(*project, m_instruction);
    if (group == nullptr)
        return false;
    // The hint comes first, while the instruction still exists; then its group removes it.
    Changed(kHintRejectionInstructionRemoving, m_instruction);
    group->RemoveInstruction(m_instruction);
    return true;
}

} // namespace Application_Velmar_Action
