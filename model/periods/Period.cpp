/*
 * Gives the period classes their stream form. Each Serialize first lets SerializeVersion handle
 * the base class and version, then writes or reads its own fields in one fixed order. A period
 * stores its begin and end spans, and each subclass adds one value after them: an int mode or a
 * double rate.
 */
#include "model/periods/Period.h"

namespace Metier_Velmar {

IMPLEMENT_SERIAL_CLASS(CVlmPeriod, CVlmObject, 1)
IMPLEMENT_SERIAL_CLASS(CVlmAltitudeMode, CVlmPeriod, 1)
IMPLEMENT_SERIAL_CLASS(CVlmZupt, CVlmPeriod, 1)
IMPLEMENT_SERIAL_CLASS(CVlmOutputRate, CVlmPeriod, 1)

void CVlmPeriod::Serialize(CArchive& ar) {
    SerializeVersion<CVlmObject>(ar, *this, 1, 1);
    if (ar.IsStoring()) {
        ar.WriteSpan(m_begin);
        ar.WriteSpan(m_end);
    } else {
        // Both spans are read into locals in stored order, begin then end, and the fields are
        // assigned only after both reads have returned.
        CDateTimeSpan begin = ar.ReadSpan();
        CDateTimeSpan end = ar.ReadSpan();
        m_begin = begin;
        m_end = end;
    }
}

void CVlmAltitudeMode::Serialize(CArchive& ar) {
    SerializeVersion<CVlmPeriod>(ar, *this, 1, 1);
    if (ar.IsStoring())
        ar.WriteInt(m_mode);
    else
        m_mode = ar.ReadInt();
}

void CVlmZupt::Serialize(CArchive& ar) {
    SerializeVersion<CVlmPeriod>(ar, *this, 1, 1);
    if (ar.IsStoring())
        ar.WriteInt(m_mode);
    else
        m_mode = ar.ReadInt();
}

void CVlmOutputRate::Serialize(CArchive& ar) {
    SerializeVersion<CVlmPeriod>(ar, *this, 1, 1);
    if (ar.IsStoring())
        ar.WriteDouble(m_rate);
    else
        m_rate = ar.ReadDouble();
}

} // namespace Metier_Velmar
