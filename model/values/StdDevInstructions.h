#pragma once

#include "model/periods/Period.h"

namespace Metier_Velmar {

class CVlmSensorDvl;

// Standard-deviation instructions: whether the filter takes the standard deviations that
// come with the measurements (mode 0) or the values of the instruction (mode 1, user
// defined). A default instruction (the one a sensor creates) has no period of its own.

// Depth (m), EM log (m/s) and LBL range (m): one value.
#define VLM_SINGLE_VALUE_STDDEV_INSTRUCTION(cls)                                                    \
    class cls : public CVlmPeriod {                                                                \
        DECLARE_SERIAL_CLASS(cls)                                                                  \
    public:                                                                                        \
        void Serialize(CArchive& ar) override;                                                     \
        bool m_default = false;                                                                    \
        std::int32_t m_mode = 0;                                                                   \
        double m_value = 0.0;                                                                      \
    };

VLM_SINGLE_VALUE_STDDEV_INSTRUCTION(CVlmDepthStdDevInstruction)
VLM_SINGLE_VALUE_STDDEV_INSTRUCTION(CVlmEMLogStdDevInstruction)
VLM_SINGLE_VALUE_STDDEV_INSTRUCTION(CVlmLblStdDevInstruction)

#undef VLM_SINGLE_VALUE_STDDEV_INSTRUCTION

// GPS and USBL positions: latitude and longitude (m), crossvariance (m²), altitude (m).
#define VLM_POSITION_STDDEV_INSTRUCTION(cls)                                                       \
    class cls : public CVlmPeriod {                                                                \
        DECLARE_SERIAL_CLASS(cls)                                                                  \
    public:                                                                                        \
        cls() = default;                                                                           \
        explicit cls(bool isDefault) : m_default(isDefault) {}                                     \
        void Serialize(CArchive& ar) override;                                                     \
        bool m_default = false;                                                                    \
        std::int32_t m_mode = 0;                                                                   \
        double m_latitude = 0.0;                                                                   \
        double m_longitude = 0.0;                                                                  \
        double m_crossvariance = 0.0;                                                              \
        double m_altitude = 0.0;                                                                   \
    };

VLM_POSITION_STDDEV_INSTRUCTION(CVlmGpsStdDevInstruction)
VLM_POSITION_STDDEV_INSTRUCTION(CVlmUsblStdDevInstruction)

#undef VLM_POSITION_STDDEV_INSTRUCTION

// Odometer X, Y, Z (m/s); mode 0 means the engine's default odometer values.
class CVlmOdometerStdDevInstruction : public CVlmPeriod {
    DECLARE_SERIAL_CLASS(CVlmOdometerStdDevInstruction)
public:
    void Serialize(CArchive& ar) override;

    bool m_default = false;
    std::int32_t m_mode = 0;
    double m_x = 0.1;
    double m_y = 0.05;
    double m_z = 0.05;
};

// DVL X, Y, Z (m/s), owned by its DVL sensor, which it points back to.
class CVlmDvlStdDevInstruction : public CVlmPeriod {
    DECLARE_SERIAL_CLASS(CVlmDvlStdDevInstruction)
public:
    CVlmDvlStdDevInstruction() = default;
    explicit CVlmDvlStdDevInstruction(CVlmSensorDvl* owner) : m_owner(owner) {}

    void Serialize(CArchive& ar) override;

    CVlmSensorDvl* m_owner = nullptr; // back-pointer, stored from version 2
    bool m_default = true;
    std::int32_t m_mode = 0;
    double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;
};

} // namespace Metier_Velmar
