#pragma once

#include "common/time/DateTimeSpan.h"
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Persistance_Kvf
{
class CKvfChannel;
class CKvfPacket;
}  // namespace Persistance_Kvf
namespace Persistance_Kvf_Velin
{
class CKvfVelinFileV3;
}

namespace Application_Velin2Kml
{

// One position read from a positioning packet of the input file.
struct SVelinPosition
{
    Outils_Temps::CDateTimeSpan date;
    double latitude = 0.0;  // degrees
    double longitude = 0.0;
    float altitude = 0.0f;  // metres
    int status = -1;        // rejection mode 0, 1, 2; -1 none
    std::optional<double> stdDevEast, stdDevNorth, stdDevAltitude, covarianceXY;
};

// The positioning channel an export reads: GPS_1..3, USBL_1..3 or TAVIX_NAV, with the field
// table of its packet class.
class CVelinPositionSource
{
public:
    enum class EKind
    {
        gps,
        usbl,
        navigation,
    };

    CVelinPositionSource();
    ~CVelinPositionSource();

    // Compares the name, in any case, with the file's channels GPS_1..3, USBL_1..3 then
    // TAVIX_NAV; false when none matches.
    bool Choose(Persistance_Kvf_Velin::CKvfVelinFileV3& file, const std::string& name);

    Persistance_Kvf::CKvfChannel& Channel() const { return *m_channel; }
    Persistance_Kvf::CKvfPacket& Packet() const { return *m_packet; }
    EKind Kind() const { return m_kind; }

    // True when the current packet holds a position: its coordinates are finite numbers, and
    // for the navigation channel, not all of its values are 0 (status packets).
    bool HasPosition() const;
    // The current packet's values; false when a value could not be read.
    bool Read(SVelinPosition& position) const;

private:
    Persistance_Kvf::CKvfChannel* m_channel = nullptr;
    std::unique_ptr<Persistance_Kvf::CKvfPacket> m_packet;
    EKind m_kind = EKind::gps;
};

}  // namespace Application_Velin2Kml
