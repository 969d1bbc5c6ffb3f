#pragma once

#include "common/time/DateTimeSpan.h"
#include "model/base/VlmObject.h"

namespace Metier_Velmar {

using Outils_Temps::CDateTimeSpan;

// Interval of mission time; base of every timed setting. The stream keeps the tick counts
// only: bounds read back are valid.
class CVlmPeriod : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmPeriod)
public:
    void Serialize(CArchive& ar) override;

    CDateTimeSpan m_begin;
    CDateTimeSpan m_end;
};

// Altitude aiding: 0 live, 1 none, 2 GPS, 3 depth sensor, 4 hydro.
class CVlmAltitudeMode : public CVlmPeriod {
    DECLARE_SERIAL_CLASS(CVlmAltitudeMode)
public:
    void Serialize(CArchive& ar) override;

    std::int32_t m_mode = 0;
};

// ZUPT mode: 0 live, 1 none, 2 static at 10 m/s, 3 static at 0.1 m/s, 4 autostatic,
// 5 autostatic bench, 6 ANC.
class CVlmZupt : public CVlmPeriod {
    DECLARE_SERIAL_CLASS(CVlmZupt)
public:
    void Serialize(CArchive& ar) override;

    std::int32_t m_mode = 0;
};

// Interval between two outputs, in seconds, while the period applies.
class CVlmOutputRate : public CVlmPeriod {
    DECLARE_SERIAL_CLASS(CVlmOutputRate)
public:
    void Serialize(CArchive& ar) override;

    double m_rate = 10.0;
};

} // namespace Metier_Velmar
