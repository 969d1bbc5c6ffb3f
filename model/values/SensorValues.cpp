/*
 * Reads and writes three sensor value classes through a CArchive, each as a version header
 * followed by its doubles in a fixed order that loading must mirror exactly.
 */
#include "model/values/SensorValues.h"

namespace Metier_Velmar {

IMPLEMENT_SERIAL_CLASS(CVlmGpsStdDevThreshold, CVlmObject, 1)
IMPLEMENT_SERIAL_CLASS(CVlmSpeedBias, Metier::CObjetMetier, 1)
IMPLEMENT_SERIAL_CLASS(CVlmCurrentModeling, CVlmObject, 1)

void CVlmGpsStdDevThreshold::Serialize(CArchive& ar) {
    SerializeVersion<CVlmObject>(ar, *this, 1, 1);
    // The order is latitude, longitude, altitude; reordering this list would silently swap fields
    // in files already written.
    for (double* v : {&m_latitude, &m_longitude, &m_altitude}) {
        if (ar.IsStoring())
            ar.WriteDouble(*v);
        else
            *v = ar.ReadDouble();
    }
}

void CVlmSpeedBias::Serialize(CArchive& ar) { Metier::SerializeThreeDoubles(ar, *this, m_x, m_y, m_z); }

void CVlmCurrentModeling::Serialize(CArchive& ar) {
    SerializeVersion<CVlmObject>(ar, *this, 1, 1);
    if (ar.IsStoring()) {
        ar.WriteDouble(m_time);
        ar.WriteDouble(m_amplitude);
    } else {
        m_time = ar.ReadDouble();
        m_amplitude = ar.ReadDouble();
    }
}

} // namespace Metier_Velmar
