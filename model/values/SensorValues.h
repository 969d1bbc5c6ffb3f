#pragma once

#include "model/base/VlmObject.h"

namespace Metier_Velmar {

// Minimum GPS standard deviations (m).
class CVlmGpsStdDevThreshold : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmGpsStdDevThreshold)
public:
    void Serialize(CArchive& ar) override;

    double m_latitude = 0.03;
    double m_longitude = 0.03;
    double m_altitude = 0.03;
};

// DVL bottom-track speed bias (m/s); stored like a lever arm.
class CVlmSpeedBias : public Metier::CObjetMetier {
    DECLARE_SERIAL_CLASS(CVlmSpeedBias)
public:
    void Serialize(CArchive& ar) override;

    double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;
};

// Sea current model: correlation time (s) and amplitude (m/s).
class CVlmCurrentModeling : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmCurrentModeling)
public:
    void Serialize(CArchive& ar) override;

    double m_time = 3600.0;
    double m_amplitude = 0.0;
};

} // namespace Metier_Velmar
