/*
 * Configures and feeds the core's velocity channels: DVL bottom track, DVL water track,
 * CKlfSensorEMLog and the odometer. Each Configure sets the misalignment, lever arm, scale factor
 * and starting deviations once. Each Handle sets the gate mode and picks deviations from the
 * packet or from a mode-1 instruction, then pushes the speed with the pass latency. The odometer
 * writes into the same DVL bottom-track core channel as the bottom-track processor.
 */
#include "engine/sensors/KlfVelocitySensors.h"

namespace Metier_Kalfus {

using Persistance_Kvf_Velin::CKvfVelinDvlPacketV1;
using Persistance_Kvf_Velin::CKvfVelinEMLogPacketV1;
using Persistance_Kvf_Velin::CKvfVelinOdometerPacketV2;

namespace {

// Roll, pitch, heading in radians of an optional misalignment.
void MisalignmentRadians(const Metier_Positioning::CMisalignment* m, double& roll, double& pitch, double& heading)
{
    // An absent misalignment gives zero angles; a present one is converted from degrees.
    roll = m != nullptr ? m->m_roll * kDegreesToRadians : 0.0;
    pitch = m != nullptr ? m->m_pitch * kDegreesToRadians : 0.0;
    heading = m != nullptr ? m->m_heading * kDegreesToRadians : 0.0;
}

} // namespace

void CKlfSensorDvlBottomTrack::Configure()
{
    double r, p, h, x, y, z;
    MisalignmentRadians(m_sensor->m_misalignment.get(), r, p, h);
    // Misalignment, lever arm and scale factor go to the shared DVL settings; the deviations and
    // speed bias go to the bottom-track channel.
    m_core->dvl_set_desalignement(r, p, h);
    ThreeOf(m_sensor->m_leverArm.get(), x, y, z);
    m_core->dvl_set_bdl(x, y, z);
    m_core->dvl_set_facteur_echelle(m_sensor->m_scaleFactor);
    m_core->dvl_fond_set_ecart_type(-1, -1, -1);
    ThreeOf(m_sensor->m_speedBias.get(), x, y, z);
    m_core->dvl_fond_set_biais_vitesse(x, y, z);
}

void CKlfSensorDvlBottomTrack::Handle(const S_push& push)
{
    using P = CKvfVelinDvlPacketV1;
    const int mode = RejectionMode(static_cast<int>(Field(P::E_rejection)), push.imuDate);
    if (m_core->dvl_fond_get_mode_rejet() != mode)
        m_core->dvl_fond_set_mode_rejet(mode);
    double x = Field(P::E_stdDevSpeedX), y = Field(P::E_stdDevSpeedY), z = Field(P::E_stdDevSpeedZ);
    // A mode-1 instruction's x, y and z replace all three packet deviations.
    if (const auto* i = m_sensor->m_bottomTrackInstruction.get(); i != nullptr && i->m_mode == 1)
        ThreeOf(i, x, y, z);
    m_core->dvl_fond_set_ecart_type(x, y, z);
    m_core->dvl_fond_push_vitesse(Field(P::E_speedX), Field(P::E_speedY), Field(P::E_speedZ), push.latency);
}

void CKlfSensorDvlWaterTrack::Configure()
{
    double r, p, h, x, y, z;
    MisalignmentRadians(m_sensor->m_misalignment.get(), r, p, h);
    m_core->dvl_eau_set_desalignement(r, p, h);
    ThreeOf(m_sensor->m_leverArm.get(), x, y, z);
    m_core->dvl_eau_set_bdl(x, y, z);
    m_core->dvl_eau_set_facteur_echelle(m_sensor->m_scaleFactor);
    const auto* current = m_sensor->m_currentModel.get();
    // The water-track processor also sets the INS current model. Without one, both the correlation
    // time and the amplitude are 0.
    m_core->ins_set_temps_correlation_courant(current != nullptr ? current->m_time : 0.0);
    m_core->ins_set_amplitude_courant(current != nullptr ? current->m_amplitude : 0.0);
    m_core->dvl_eau_set_ecart_type(-1, -1, -1);
}

void CKlfSensorDvlWaterTrack::Handle(const S_push& push)
{
    using P = CKvfVelinDvlPacketV1;
    const int mode = RejectionMode(static_cast<int>(Field(P::E_rejection)), push.imuDate);
    if (m_core->dvl_eau_get_mode_rejet() != mode)
        m_core->dvl_eau_set_mode_rejet(mode);
    double x = Field(P::E_stdDevSpeedX), y = Field(P::E_stdDevSpeedY), z = Field(P::E_stdDevSpeedZ);
    if (const auto* i = m_sensor->m_waterTrackInstruction.get(); i != nullptr && i->m_mode == 1)
        ThreeOf(i, x, y, z);
    m_core->dvl_eau_set_ecart_type(x, y, z);
    m_core->dvl_eau_push_vitesse(Field(P::E_speedX), Field(P::E_speedY), Field(P::E_speedZ), push.latency);
}

void CKlfSensorEMLog::Configure()
{
    double x, y, z;
    // Misalignment and scale factor are fixed at 0; only the lever arm comes from the description.
    m_core->loch_em_set_desalignement(m_index, 0, 0, 0);
    ThreeOf(m_sensor->m_leverArm.get(), x, y, z);
    m_core->loch_em_set_bdl(m_index, x, y, z);
    m_core->loch_em_set_facteur_echelle(m_index, 0);
    m_core->loch_em_set_ecart_type(m_index, -1);
}

void CKlfSensorEMLog::Handle(const S_push& push)
{
    using P = CKvfVelinEMLogPacketV1;
    const int mode = RejectionMode(static_cast<int>(Field(P::E_rejection)), push.imuDate);
    if (m_core->loch_em_get_mode_rejet(m_index) != mode)
        m_core->loch_em_set_mode_rejet(m_index, mode);
    double sd = Field(P::E_stdDevSpeed);
    if (const auto* i = m_sensor->m_instruction.get(); i != nullptr && i->m_mode == 1)
        sd = i->m_value;
    m_core->loch_em_set_ecart_type(m_index, sd);
    m_core->loch_em_push_vitesse(m_index, Field(P::E_speed), push.latency);
}

void CKlfSensorOdometer::Configure()
{
    double r, p, h, x, y, z;
    MisalignmentRadians(m_sensor->m_misalignment.get(), r, p, h);
    // Shares the DVL lever-arm, misalignment and scale settings with CKlfSensorDvlBottomTrack, so
    // whichever Configure runs last holds.
    m_core->dvl_set_desalignement(r, p, h);
    ThreeOf(m_sensor->m_leverArm.get(), x, y, z);
    m_core->dvl_set_bdl(x, y, z);
    m_core->dvl_set_facteur_echelle(m_sensor->m_scaleFactor);
    // Uses fixed starting deviations of 0.1, 0.05 and 0.05 rather than -1.
    m_core->dvl_fond_set_ecart_type(0.1, 0.05, 0.05);
}

void CKlfSensorOdometer::Handle(const S_push& push)
{
    using P = CKvfVelinOdometerPacketV2;
    const int mode = RejectionMode(static_cast<int>(Field(P::E_rejection)), push.imuDate);
    if (m_core->dvl_fond_get_mode_rejet() != mode)
        m_core->dvl_fond_set_mode_rejet(mode);
    // Deviations come from the processor's defaults rather than the packet; a mode-1 instruction
    // replaces them.
    double x = m_defaultX, y = m_defaultY, z = m_defaultZ;
    if (const auto* i = m_sensor->m_instruction.get(); i != nullptr && i->m_mode == 1)
        ThreeOf(i, x, y, z);
    m_core->dvl_fond_set_ecart_type(x, y, z);
    // The y and z deviations also set the core's velocity-constraint deviations.
    m_core->ins_set_ecart_type_contrainte_vitesse(y, z);
    // The single measure is pushed as the x speed, with y and z at 0.
    m_core->dvl_fond_push_vitesse(Field(P::E_measure), 0, 0, push.latency);
}

} // namespace Metier_Kalfus
