/*
 * Pairs GGA and GST sentences of the same time into one GPS packet: the job passes each parsed
 * frame in with SetGga or SetGst, then calls FillGpsPacket, which consumes a complete pair.
 */
#include "importers/Nmea2Velin/NmeaPosition.h"

namespace Application_Nmea2Velin
{
using Persistance_Kvf_Velin::CKvfVelinGpsPacketV2;

void CNmeaPosition::SetGga(const Persistance::CGgaFrame& gga)
{
    m_gga = gga;
    m_ggaPending = true;
    // Only an older GST goes: with a GST at 12:00:01 pending, a GGA at 12:00:02 drops it, while a
    // GGA at 12:00:01 keeps it for pairing.
    if (m_gstPending && m_gst.GetTime() < gga.GetTime())
        m_gstPending = false;
}

void CNmeaPosition::SetGst(const Persistance::CGstFrame& gst)
{
    // The first pending GST wins; later ones are ignored until it is paired or dropped by a newer
    // GGA.
    if (m_gstPending)
        return;
    m_gst = gst;
    m_gstPending = true;
}

CNmeaPosition::EPair CNmeaPosition::FillGpsPacket(CKvfVelinGpsPacketV2& packet)
{
    if (!m_ggaPending || !m_gstPending || !(m_gga.GetTime() == m_gst.GetTime()))
        return EPair::none;
    // Both are cleared before the fix test, so a pair without a fix does not linger.
    m_ggaPending = m_gstPending = false;
    if (!m_gga.HasFix())
        return EPair::noFix;
    packet.Clear();
    packet.SetDateValue(CKvfVelinGpsPacketV2::E_date, m_gga.GetTime());
    packet.SetFloatValue(CKvfVelinGpsPacketV2::E_delay, 0.0f);
    packet.SetUCharValue(CKvfVelinGpsPacketV2::E_horizontalRejection, 3);
    packet.SetUCharValue(CKvfVelinGpsPacketV2::E_verticalRejection, 3);
    packet.SetUCharValue(CKvfVelinGpsPacketV2::E_gpsMode, static_cast<std::uint8_t>(m_gga.m_quality & 0xFF));
    packet.SetDoubleValue(CKvfVelinGpsPacketV2::E_latitude, m_gga.m_latitude);
    packet.SetDoubleValue(CKvfVelinGpsPacketV2::E_longitude, m_gga.m_longitude);
    packet.SetFloatValue(CKvfVelinGpsPacketV2::E_altitude, static_cast<float>(m_gga.m_altitude));
    packet.SetFloatValue(CKvfVelinGpsPacketV2::E_stdDevNorth, static_cast<float>(m_gst.m_stdDevLatitude));
    packet.SetFloatValue(CKvfVelinGpsPacketV2::E_stdDevEast, static_cast<float>(m_gst.m_stdDevLongitude));
    packet.SetFloatValue(CKvfVelinGpsPacketV2::E_stdDevAltitude, static_cast<float>(m_gst.m_stdDevAltitude));
    packet.SetFloatValue(CKvfVelinGpsPacketV2::E_covarianceXY, 0.0f);
    packet.SetFloatValue(CKvfVelinGpsPacketV2::E_geoidalSeparation, m_gga.m_geoidalSeparation);
    return EPair::packet;
}

}  // namespace Application_Nmea2Velin
