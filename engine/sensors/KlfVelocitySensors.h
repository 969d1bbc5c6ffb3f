/*
 * Declares the processors for the DVL bottom and water tracks, which share one DVL description and
 * packet type, the EM log and the odometer; each overrides Configure and Handle of its
 * CKlfSensorKind base.
 */
#pragma once

#include "common/kvf/velin/VelinPackets.h"
#include "engine/sensors/KlfSensorKind.h"

namespace Metier_Kalfus {

// Keeps the base's rejection group, as it does not override GetRejectionGroup.
class CKlfSensorDvlBottomTrack
    : public CKlfSensorKind<Metier_Velmar::CVlmSensorDvl, Persistance_Kvf_Velin::CKvfVelinDvlPacketV1> {
public:
    using CKlfSensorKind::CKlfSensorKind;
    void Configure() override;

protected:
    void Handle(const S_push& push) override;
};

// Reads the data file's water-track channel and consults the second rejection group.
class CKlfSensorDvlWaterTrack
    : public CKlfSensorKind<Metier_Velmar::CVlmSensorDvl, Persistance_Kvf_Velin::CKvfVelinDvlPacketV1> {
public:
    using CKlfSensorKind::CKlfSensorKind;
    // CheckParameters requires at least two rejection groups on every DVL sensor, so this index
    // exists.
    std::size_t GetRejectionGroup() const override { return 1; }
    void Configure() override;

protected:
    void Handle(const S_push& push) override;
};

class CKlfSensorEMLog
    : public CKlfSensorKind<Metier_Velmar::CVlmSensorEMLog, Persistance_Kvf_Velin::CKvfVelinEMLogPacketV1> {
public:
    // The index is the EM log's position among EM-log sensors, counted from 0 by
    // CKlfJobSetup::CreateSensors.
    CKlfSensorEMLog(const Metier_Velmar::CVlmSensorEMLog* description, Application_Kalfus::IKlfCore* core, int index)
        : CKlfSensorKind(description, core), m_index(index)
    {
    }
    int GetIndex() const { return m_index; }
    void Configure() override;

protected:
    void Handle(const S_push& push) override;

private:
    int m_index;
};

// Feeds the DVL bottom-track channel with a speed along the sensor's x axis.
class CKlfSensorOdometer
    : public CKlfSensorKind<Metier_Velmar::CVlmSensorOdometer, Persistance_Kvf_Velin::CKvfVelinOdometerPacketV2> {
public:
    using CKlfSensorKind::CKlfSensorKind;
    // CreateSensors passes the odometer deviations from the engine configuration here.
    void SetDefaultStandardDeviations(double x, double y, double z)
    {
        m_defaultX = x;
        m_defaultY = y;
        m_defaultZ = z;
    }
    void Configure() override;

protected:
    void Handle(const S_push& push) override;

private:
    // Built-in values, kept only while SetDefaultStandardDeviations has not been called.
    double m_defaultX = 0.1;
    double m_defaultY = 0.05;
    double m_defaultZ = 0.05;
};

} // namespace Metier_Kalfus
