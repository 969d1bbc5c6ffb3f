/*
 * Implements the depth, event-marker and platform-orientation processors. Depth packets feed the
 * core's depth channel; the other two only add output requests.
 */
#include "engine/sensors/KlfOtherSensors.h"

namespace Metier_Kalfus {

using Persistance_Kvf_Velin::CKvfVelinDepthPacketV1;
using Persistance_Kvf_Velin::CKvfVelinSynchroPacketV2;

void CKlfSensorDepth::Configure()
{
    double x, y, z;
    ThreeOf(m_sensor->m_leverArm.get(), x, y, z);
    m_core->profondeur_set_bdl(x, y, z);
    // The standard deviation stays -1 until Handle sets one from a packet.
    m_core->profondeur_set_ecart_type(-1);
}

void CKlfSensorDepth::Handle(const S_push& push)
{
    using P = CKvfVelinDepthPacketV1;
    const int mode = RejectionMode(static_cast<int>(Field(P::E_rejection)), push.imuDate);
    // The core is told of the mode only when it changes.
    if (m_core->profondeur_get_mode_rejet() != mode)
        m_core->profondeur_set_mode_rejet(mode);
    double sd = Field(P::E_stdDevDepth);
    // An instruction in mode 1 replaces the packet's standard deviation with its own value.
    if (const auto* i = m_sensor->m_instruction.get(); i != nullptr && i->m_mode == 1)
        sd = i->m_value;
    m_core->profondeur_set_ecart_type(sd);
    m_core->profondeur_push(Field(P::E_depth), push.latency);
}

void CKlfSensorEventMarker::AddRequest(const CDateTimeSpan& date, bool, std::vector<S_outputRequest>& requests)
{
    if (!m_description->m_synchronizedOutput)
        return;
    std::uint32_t counter = 0;
    // The counter stays at 0 when the packet has no counter field.
    m_packet.GetULongValue(CKvfVelinSynchroPacketV2::E_counter, counter);
    requests.push_back(
        S_outputRequest{date, m_sensor->m_eventId.empty() ? ChannelName() : m_sensor->m_eventId, 0, counter});
}

void CKlfSensorPlatformOrientation::AddRequest(const CDateTimeSpan& date, bool forward,
                                               std::vector<S_outputRequest>& requests)
{
    // Only forward passes add a request; backward passes add none.
    if (forward)
        CKlfSensor::AddRequest(date, forward, requests);
}

} // namespace Metier_Kalfus
