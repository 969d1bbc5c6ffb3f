/*
 * Reads positions from one positioning channel of a Velin file. Choose binds the source to a
 * channel by name and creates a packet object of the class that matches the channel's kind.
 * Channel(), Packet(), HasPosition and Read all work on that single packet, so Choose must succeed
 * before any of them is used. Read copies the date, coordinates, status and, for GPS and USBL, the
 * deviation fields. HasPosition uses Read to reject packets whose coordinates are not finite, and,
 * on the navigation channel, packets whose values are all zero.
 */
#include "exporters/Velin2Kml/VelinPositionSource.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfPacket.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velin/VelinPackets.h"
#include "importers/framework/converter/ConverterCommandLine.h"

#include <cmath>

namespace Application_Velin2Kml
{
using namespace Persistance_Kvf_Velin;
using Gps = CKvfVelinGpsPacketV2;
using Usbl = CKvfVelinUsblPacketV1;
using Nav = CKvfVelinTavixNavPacketV2;

CVelinPositionSource::CVelinPositionSource() = default;
CVelinPositionSource::~CVelinPositionSource() = default;

// Candidates are tried in table order, and the first slot present in the file whose name matches,
// ignoring case, wins. When nothing matches, the method returns false and the earlier channel,
// packet and kind are left unchanged.
bool CVelinPositionSource::Choose(CKvfVelinFileV3& file, const std::string& name)
{
    struct SCandidate
    {
        E_velinChannel slot;
        EKind kind;
    };
    // The table fixes both the search order and the packet class used for each slot. Adding a
    // channel means adding a row here and a case to the switch.
    static const SCandidate candidates[] = {
        {E_velinGps1, EKind::gps},   {E_velinGps2, EKind::gps},   {E_velinGps3, EKind::gps},
        {E_velinUsbl1, EKind::usbl}, {E_velinUsbl2, EKind::usbl}, {E_velinUsbl3, EKind::usbl},
        {E_velinTavixNav, EKind::navigation},
    };
    for (const SCandidate& candidate : candidates)
    {
        Persistance_Kvf::CKvfChannel* channel = file.GetChannel(candidate.slot);
        if (!channel || !Application::EqualsNoCase(channel->GetName(), name))
            continue;
        // The packet class decides which field table Read indexes, so it must follow the kind of
        // the matched slot.
        switch (candidate.kind)
        {
        case EKind::gps: m_packet = std::make_unique<Gps>(); break;
        case EKind::usbl: m_packet = std::make_unique<Usbl>(); break;
        case EKind::navigation: m_packet = std::make_unique<Nav>(); break;
        }
        m_channel = channel;
        m_kind = candidate.kind;
        return true;
    }
    return false;
}

bool CVelinPositionSource::HasPosition() const
{
    // A coordinate that is no finite number is no position (the importers write NaN where the
    // source knew none).
    SVelinPosition position;
    // Read's success flag is ignored here. Only the coordinate values decide, and a value that
    // failed to read stays at whatever Read left in it.
    Read(position);
    if (!std::isfinite(position.latitude) || !std::isfinite(position.longitude) || !std::isfinite(position.altitude))
        return false;
    if (m_kind != EKind::navigation)
        return true;
    // A navigation packet at exactly 0,0 counts as a position only when one of the float fields
    // from E_altitude to E_speedUp is non-zero. For example, Nav(2, 0, 0, 0) in the tests is
    // dropped.
    const double latitude = position.latitude, longitude = position.longitude;
    if (latitude != 0.0 || longitude != 0.0)
        return true;
    // The loop assumes the field enumerators from E_altitude to E_speedUp are consecutive. A field
    // that fails to read counts as zero.
    for (int field = Nav::E_altitude; field <= Nav::E_speedUp; ++field)
    {
        float value = 0.0f;
        if (m_packet->GetFloatValue(field, value) && value != 0.0f)
            return true;
    }
    return false;
}

bool CVelinPositionSource::Read(SVelinPosition& p) const
{
    const Persistance_Kvf::CKvfPacket& packet = *m_packet;
    // Every read is written as "read && ok", so the read always runs, even after an earlier
    // failure. One bad field does not stop the others from being filled.
    bool ok = packet.GetDateValue(0, p.date);
    // Status and the optional deviations are reset first, so values from a previously read packet
    // never remain. Navigation packets leave them empty, with status -1.
    p.status = -1;
    p.stdDevEast.reset();
    p.stdDevNorth.reset();
    p.stdDevAltitude.reset();
    p.covarianceXY.reset();
    // Reads a float field as a double. A failed read still returns 0 and clears ok, so the
    // optional then holds 0 rather than staying empty.
    auto single = [&packet, &ok](int field) {
        float value = 0.0f;
        ok = packet.GetFloatValue(field, value) && ok;
        return static_cast<double>(value);
    };
    switch (m_kind)
    {
    case EKind::gps:
        ok = packet.GetDoubleValue(Gps::E_latitude, p.latitude) && ok;
        ok = packet.GetDoubleValue(Gps::E_longitude, p.longitude) && ok;
        ok = packet.GetFloatValue(Gps::E_altitude, p.altitude) && ok;
        p.stdDevNorth = single(Gps::E_stdDevNorth);
        p.stdDevEast = single(Gps::E_stdDevEast);
        p.stdDevAltitude = single(Gps::E_stdDevAltitude);
        p.covarianceXY = single(Gps::E_covarianceXY);
        ok = packet.GetStatusValue(0, p.status) && ok;
        break;
    // USBL packets give no altitude deviation, so stdDevAltitude stays empty.
    case EKind::usbl:
        ok = packet.GetDoubleValue(Usbl::E_latitude, p.latitude) && ok;
        ok = packet.GetDoubleValue(Usbl::E_longitude, p.longitude) && ok;
        ok = packet.GetFloatValue(Usbl::E_altitude, p.altitude) && ok;
        p.stdDevNorth = single(Usbl::E_stdDevNorth);
        p.stdDevEast = single(Usbl::E_stdDevEast);
        p.covarianceXY = single(Usbl::E_covarianceXY);
        ok = packet.GetStatusValue(0, p.status) && ok;
        break;
    case EKind::navigation:
        ok = packet.GetDoubleValue(Nav::E_latitude, p.latitude) && ok;
        ok = packet.GetDoubleValue(Nav::E_longitude, p.longitude) && ok;
        ok = packet.GetFloatValue(Nav::E_altitude, p.altitude) && ok;
        break;
    }
    // After a failed read, a status other than 0, 1 or 2 is set back to -1, meaning none. After a
    // successful read the status is kept exactly as read.
    if (!ok && p.status != 0 && p.status != 1 && p.status != 2)
        p.status = -1;
    return ok;
}

}  // namespace Application_Velin2Kml
