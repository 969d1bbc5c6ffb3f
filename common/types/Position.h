#pragma once

#include "common/types/ObjetMetier.h"

#include <cstdint>

namespace Metier_Positioning {

// Geographic position: decimal degrees (east and north positive) and metres.
class CPosition : public Metier::CObjetMetier {
    DECLARE_SERIAL_CLASS(CPosition)
public:
    CPosition() = default;
    CPosition(double longitude, double latitude, double altitude, std::int32_t code = 0)
        : m_longitude(longitude), m_latitude(latitude), m_code(code), m_altitude(altitude) {}

    // Stored as longitude, latitude, altitude and last the code.
    void Serialize(Persistance::CArchive& ar) override;

    double m_longitude = 0.0;
    double m_latitude = 0.0;
    std::int32_t m_code = 0; // kept and stored with the position; nothing interprets it
    double m_altitude = 0.0;
};

} // namespace Metier_Positioning
