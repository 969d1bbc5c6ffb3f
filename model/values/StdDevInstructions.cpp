/*
 * Serializes the seven standard-deviation instruction classes, each a CVlmPeriod subclass, to and
 * from a CArchive. Every class writes a version header, then a default flag and an integer mode,
 * then its doubles: one value, four position terms, or x, y and z. Shared helpers in the anonymous
 * namespace keep that layout identical across classes, and loading walks the same steps in the
 * same order as storing. The DVL instruction alone is at version 2 and adds a reference to its
 * owning sensor.
 */
#include "model/values/StdDevInstructions.h"

#include "model/sensors/Sensors.h"

namespace Metier_Velmar {

IMPLEMENT_SERIAL_CLASS(CVlmDepthStdDevInstruction, CVlmPeriod, 1)
IMPLEMENT_SERIAL_CLASS(CVlmEMLogStdDevInstruction, CVlmPeriod, 1)
IMPLEMENT_SERIAL_CLASS(CVlmLblStdDevInstruction, CVlmPeriod, 1)
IMPLEMENT_SERIAL_CLASS(CVlmGpsStdDevInstruction, CVlmPeriod, 1)
IMPLEMENT_SERIAL_CLASS(CVlmUsblStdDevInstruction, CVlmPeriod, 1)
IMPLEMENT_SERIAL_CLASS(CVlmOdometerStdDevInstruction, CVlmPeriod, 1)
IMPLEMENT_SERIAL_CLASS(CVlmDvlStdDevInstruction, CVlmPeriod, 1)

namespace {

void SerializeFlagAndMode(CArchive& ar, bool& isDefault, std::int32_t& mode) {
    if (ar.IsStoring()) {
        ar.WriteBool(isDefault);
        ar.WriteInt(mode);
    } else {
        isDefault = ar.ReadBool();
        mode = ar.ReadInt();
    }
}

// Each pointer is written or overwritten in list order, so callers fix the archive layout by the
// order inside their braces.
void SerializeDoubles(CArchive& ar, std::initializer_list<double*> values) {
    for (double* v : values) {
        if (ar.IsStoring())
            ar.WriteDouble(*v);
        else
            *v = ar.ReadDouble();
    }
}

template <class T>
void SerializeSingleValue(CArchive& ar, T& self) {
    SerializeVersion<CVlmPeriod>(ar, self, 1, 1);
    SerializeFlagAndMode(ar, self.m_default, self.m_mode);
    SerializeDoubles(ar, {&self.m_value});
}

template <class T>
void SerializePosition(CArchive& ar, T& self) {
    SerializeVersion<CVlmPeriod>(ar, self, 1, 1);
    SerializeFlagAndMode(ar, self.m_default, self.m_mode);
    // Crossvariance sits between longitude and altitude in the stream.
    SerializeDoubles(ar, {&self.m_latitude, &self.m_longitude, &self.m_crossvariance, &self.m_altitude});
}

} // namespace

void CVlmDepthStdDevInstruction::Serialize(CArchive& ar) { SerializeSingleValue(ar, *this); }
void CVlmEMLogStdDevInstruction::Serialize(CArchive& ar) { SerializeSingleValue(ar, *this); }
void CVlmLblStdDevInstruction::Serialize(CArchive& ar) { SerializeSingleValue(ar, *this); }
void CVlmGpsStdDevInstruction::Serialize(CArchive& ar) { SerializePosition(ar, *this); }
void CVlmUsblStdDevInstruction::Serialize(CArchive& ar) { SerializePosition(ar, *this); }

void CVlmOdometerStdDevInstruction::Serialize(CArchive& ar) {
    SerializeVersion<CVlmPeriod>(ar, *this, 1, 1);
    SerializeFlagAndMode(ar, m_default, m_mode);
    SerializeDoubles(ar, {&m_x, &m_y, &m_z});
}

void CVlmDvlStdDevInstruction::Serialize(CArchive& ar) {
    // The returned version decides whether an owner reference follows the doubles when loading.
    // Archives at version 1 carry none, so the owner is set to null.
    const std::int32_t version = SerializeVersion<CVlmPeriod>(ar, *this, 2, 1);
    SerializeFlagAndMode(ar, m_default, m_mode);
    SerializeDoubles(ar, {&m_x, &m_y, &m_z});
    if (ar.IsStoring())
        ar.WriteObject(m_owner);
    else
        m_owner = version >= 2 ? ar.ReadReference<CVlmSensorDvl>() : nullptr;
}

} // namespace Metier_Velmar
