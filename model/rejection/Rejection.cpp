/*
 * Gives rejection instructions and groups their stream form. A group writes its owning sensor as a
 * reference, then its name, then its list of instructions. Each instruction writes its period,
 * then a reference back to its group, then its mode. On reading, every value goes into a local and
 * the members are assigned only after all the reads have returned.
 */
#include "model/rejection/Rejection.h"

#include "model/sensors/Sensor.h"

namespace Metier_Velmar {

IMPLEMENT_SERIAL_CLASS(CVlmRejectionInstruction, CVlmPeriod, 1)
IMPLEMENT_SERIAL_CLASS(CVlmRejectionGroup, CVlmObject, 1)

void CVlmRejectionInstruction::Serialize(CArchive& ar) {
    SerializeVersion<CVlmPeriod>(ar, *this, 1, 1);
    if (ar.IsStoring()) {
        ar.WriteObject(m_group);
        ar.WriteInt(m_mode);
    } else {
        CVlmRejectionGroup* group = ar.ReadReference<CVlmRejectionGroup>();
        m_mode = ar.ReadInt();
        m_group = group;
    }
}

void CVlmRejectionGroup::Serialize(CArchive& ar) {
    SerializeVersion<CVlmObject>(ar, *this, 1, 1);
    if (ar.IsStoring()) {
        ar.WriteObject(m_owner);
        ar.WriteString(m_name);
        WriteObjectList(ar, m_instructions);
    } else {
        CVlmSensor* owner = ar.ReadReference<CVlmSensor>();
        std::string name = ar.ReadString();
        auto instructions = ReadObjectList<CVlmRejectionInstruction>(ar);
        m_owner = owner;
        m_name = std::move(name);
        m_instructions = std::move(instructions);
    }
}

} // namespace Metier_Velmar
