#include "gui/app/actions/StdDevInstructionActions.h"

namespace Application_Velmar_Action {

using namespace Application_Velmar;

IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeDvlStdDevInstruction, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeGpsStdDevInstruction, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeUsblStdDevInstruction, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeDepthStdDevInstruction, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeLblStdDevInstruction, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeEMLogStdDevInstruction, Application_Velmar::CVlmUserAction)
IMPLEMENT_DYNAMIC_CLASS(CVlmActChangeOdometerStdDevInstruction, Application_Velmar::CVlmUserAction)

namespace {

template <class Instruction>
bool SamePeriod(const Instruction& instruction, std::int32_t mode, const CDateTimeSpan& begin, const CDateTimeSpan& end) {
    return instruction.m_mode == mode && instruction.m_begin == begin && instruction.m_end == end;
}

template <class Instruction>
void SetPeriod(Instruction& instruction, std::int32_t mode, const CDateTimeSpan& begin, const CDateTimeSpan& end) {
    instruction.m_mode = mode;
    instruction.m_begin = begin;
    instruction.m_end = end;
}

} // namespace

#define VLM_SINGLE_STDDEV_EXECUTE(Kind, hint)                                                      \
    bool CVlmActChange##Kind##StdDevInstruction::Execute() {                                       \
        if (GetProject() == nullptr || m_instruction == nullptr)                                   \
            return false;                                                                          \
        if (SamePeriod(*m_instruction, m_mode, m_begin, m_end) && m_instruction->m_value == m_value) \
            return true;                                                                           \
        SetPeriod(*m_instruction, m_mode, m_begin, m_end);                                         \
        m_instruction->m_value = m_value;                                                          \
        Changed(hint, m_instruction);                                                              \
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
        if (SamePeriod(*m_instruction, m_mode, m_begin, m_end) && m_instruction->m_latitude == m_latitude && \
            m_instruction->m_longitude == m_longitude && m_instruction->m_crossvariance == m_crossvariance && \
            m_instruction->m_altitude == m_altitude)                                               \
            return true;                                                                           \
        SetPeriod(*m_instruction, m_mode, m_begin, m_end);                                         \
        m_instruction->m_latitude = m_latitude;                                                    \
        m_instruction->m_longitude = m_longitude;                                                  \
        m_instruction->m_crossvariance = m_crossvariance;                                          \
        m_instruction->m_altitude = m_altitude;                                                    \
        Changed(hint, m_instruction);                                                              \
        return true;                                                                               \
    }

VLM_POSITION_STDDEV_EXECUTE(Gps, kHintGpsStdDevInstructionChanged)
VLM_POSITION_STDDEV_EXECUTE(Usbl, kHintUsblStdDevInstructionChanged)
#undef VLM_POSITION_STDDEV_EXECUTE

#define VLM_XYZ_STDDEV_EXECUTE(Kind, hint)                                                         \
    bool CVlmActChange##Kind##StdDevInstruction::Execute() {                                       \
        if (GetProject() == nullptr || m_instruction == nullptr)                                   \
            return false;                                                                          \
        if (SamePeriod(*m_instruction, m_mode, m_begin, m_end) && m_instruction->m_x == m_x &&     \
            m_instruction->m_y == m_y && m_instruction->m_z == m_z)                                \
            return true;                                                                           \
        SetPeriod(*m_instruction, m_mode, m_begin, m_end);                                         \
        m_instruction->m_x = m_x;                                                                  \
        m_instruction->m_y = m_y;                                                                  \
        m_instruction->m_z = m_z;                                                                  \
        Changed(hint, m_instruction);                                                              \
        return true;                                                                               \
    }

VLM_XYZ_STDDEV_EXECUTE(Dvl, kHintDvlStdDevInstructionChanged)
VLM_XYZ_STDDEV_EXECUTE(Odometer, kHintOdometerStdDevInstructionChanged)
#undef VLM_XYZ_STDDEV_EXECUTE

} // namespace Application_Velmar_Action
