#pragma once

#include "common/kvf/velin/VelinPackets.h"
#include "importers/Nmea2Velin/reader/NmeaFrame.h"

namespace Application_Nmea2Velin
{

// Pairs a GGA record with the GST record of the same time.
class CNmeaPosition
{
public:
    virtual ~CNmeaPosition() = default;

    enum class EPair
    {
        none,      // no pair yet; what is pending stays
        packet,    // the packet holds the pair's position
        noFix,     // a pair whose GGA has no fix: no position, both dropped
    };

    // Replaces any pending GGA. A pending GST older than it can no longer be paired and goes.
    void SetGga(const Persistance::CGgaFrame& gga);
    // Taken only when no GST is pending.
    void SetGst(const Persistance::CGstFrame& gst);
    // When a GGA and a GST of the same time are pending: clears both and, for a GGA with a
    // fix, fills the packet.
    EPair FillGpsPacket(Persistance_Kvf_Velin::CKvfVelinGpsPacketV2& packet);

private:
    Persistance::CGgaFrame m_gga;
    Persistance::CGstFrame m_gst;
    bool m_ggaPending = false;
    bool m_gstPending = false;
};

}  // namespace Application_Nmea2Velin
