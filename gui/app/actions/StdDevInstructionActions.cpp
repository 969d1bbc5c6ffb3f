/*
 * Defines Execute for the seven standard-deviation instruction actions through three macros, one
 * per value shape. The shapes are a single value (depth, LBL, EM log), a position of latitude,
 * longitude, crossvariance and altitude (GPS, USBL), and x, y, z (DVL, odometer). Each body
 * refuses with false when there is no project or no instruction. It then applies mode, begin and
 * end through AssignPeriod, then each value through Assign, or-ing every result into changed. If
 * anything differed, it marks the document modified and sends its kind's hint with the instruction
 * as the object. Success is reported even when nothing changed.
 */
#include "gui/app/actions/StdDevInstructionActions.h"

#include "gui/app/actions/SameValues.h"

namespace Application_Velmar_Action {

using namespace Application_Velmar;

// Registers all seven classes; each needs an Execute from the shape macro that matches its header
// declaration. For a GPS instruction whose period and latitude already match but whose longitude
// differs, AssignPeriod and the latitude Assign report no change and the longitude Assign reports
// one. Because |= never short-circuits, crossvariance and altitude are still assigned. Changed
// then ends true, so kHintGpsStdDevInstructionChanged goes out with the instruction.
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeDvlStdDevInstruction, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeGpsStdDevInstruction, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeUsblStdDevInstruction, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeDepthStdDevInstruction, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeLblStdDevInstruction, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeEMLogStdDevInstruction, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeOdometerStdDevInstruction, Application_Velmar::CVlmUserAction)

#define VLM_SINGLE_STDDEV_EXECUTE(Kind, hint)                                                      \
    bool CVlmActChange##Kind##StdDevInstruction::Execute() {                                       \
        if (GetProject() == nullptr || m_instruction == nullptr)                                   \
            return false;                                                                          \
        bool changed = AssignPeriod(*m_instruction, m_mode, m_begin, m_end);                       \
        changed |= Assign(m_instruction->m_value, m_value);                                        \
        if (changed)                                                                               \
            Changed(hint, m_instruction);                                                          \
        return true;                                                                               \
    }

VLM_SINGLE_STDDEV_EXECUTE(Depth, kHintDepthStdDevInstructionChanged)
VLM_SINGLE_STDDEV_EXECUTE(Lbl, kHintLblStdDevInstructionChanged)
VLM_SINGLE_STDDEV_EXECUTE(EMLog, kHintEMLogStdDevInstructionChanged)
#undef VLM_SINGLE_STDDEV_EXECUTE

#define VLM_POSITION_STDDEV_EXECUTE(Kind, hint)                                                    \
    bool CVlmActChange##Kind##StdDevInstruction::Execute() {                                       \
        if (GetProject() == nullptr || m_instruction == nullptr)                                   \
            return false;                                                                          \
        bool changed = AssignPeriod(*m_instruction, m_mode, m_begin, m_end);                       \
        changed |= Assign(m_instruction->m_latitude, m_latitude);                                  \
        changed |= Assign(m_instruction->m_longitude, m_longitude);                                \
        changed |= Assign(m_instruction->m_crossvariance, m_crossvariance);                        \
        changed |= Assign(m_instruction->m_altitude, m_altitude);                                  \
        if (changed)                                                                               \
            Changed(hint, m_instruction);                                                          \
        return true;                                                                               \
    }

VLM_POSITION_STDDEV_EXECUTE(Gps, kHintGpsStdDevInstructionChanged)
VLM_POSITION_STDDEV_EXECUTE(Usbl, kHintUsblStdDevInstructionChanged)
#undef VLM_POSITION_STDDEV_EXECUTE

#define VLM_XYZ_STDDEV_EXECUTE(Kind, hint)                                                         \
    bool CVlmActChange##Kind##StdDevInstruction::Execute() {                                       \
        if (GetProject() == nullptr || m_instruction == nullptr)                                   \
            return false;                                                                          \
        bool changed = AssignPeriod(*m_instruction, m_mode, m_begin, m_end);                       \
        changed |= Assign(m_instruction->m_x, m_x);                                                \
        changed |= Assign(m_instruction->m_y, m_y);                                                \
        changed |= Assign(m_instruction->m_z, m_z);                                                \
        if (changed)                                                                               \
            Changed(hint, m_instruction);                                                          \
        return true;                                                                               \
    }

VLM_XYZ_STDDEV_EXECUTE(Dvl, kHintDvlStdDevInstructionChanged)
VLM_XYZ_STDDEV_EXECUTE(Odometer, kHintOdometerStdDevInstructionChanged)
#undef VLM_XYZ_STDDEV_EXECUTE

} // namespace Application_Velmar_Action
