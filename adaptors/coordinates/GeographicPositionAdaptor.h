#pragma once

#include "adaptors/coordinates/LatitudeLongitudeAdaptor.h"

namespace Metier_UserInterface_Text {

// The latitude and longitude adaptors of a position, kept and configured as one setting.
class CGeographicPositionAdaptor : public Metier::CObjetMetier {
    DECLARE_SERIAL_CLASS(CGeographicPositionAdaptor)
public:
    CGeographicPositionAdaptor() = default;

    void Serialize(Persistance::CArchive& ar) override;

    CLatitudeLongitudeAdaptor& Latitude() { return m_latitude; }
    const CLatitudeLongitudeAdaptor& Latitude() const { return m_latitude; }
    CLatitudeLongitudeAdaptor& Longitude() { return m_longitude; }
    const CLatitudeLongitudeAdaptor& Longitude() const { return m_longitude; }

protected:
    CLatitudeLongitudeAdaptor m_latitude{true};
    CLatitudeLongitudeAdaptor m_longitude{false};
};

} // namespace Metier_UserInterface_Text
