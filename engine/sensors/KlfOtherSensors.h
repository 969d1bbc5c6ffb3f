#pragma once

#include "common/kvf/velin/VelinPackets.h"
#include "engine/sensors/KlfSensorKind.h"

namespace Metier_Kalfus {

class CKlfSensorDepth
    : public CKlfSensorKind<Metier_Velmar::CVlmSensorDepth, Persistance_Kvf_Velin::CKvfVelinDepthPacketV1> {
public:
    using CKlfSensorKind::CKlfSensorKind;
    void Configure() override;

protected:
    void Handle(const S_push& push) override;
};

// Turns external synchronisation packets into output requests named after the event.
class CKlfSensorEventMarker
    : public CKlfSensorKind<Metier_Velmar::CVlmSensorEventMarker, Persistance_Kvf_Velin::CKvfVelinSynchroPacketV2> {
public:
    using CKlfSensorKind::CKlfSensorKind;
    bool FeedsCore() const override { return false; }
    void Configure() override {}

protected:
    void Handle(const S_push&) override {}
    void AddRequest(const CDateTimeSpan& date, bool forward, std::vector<S_outputRequest>& requests) override;
};

// Walks the platform attitude packets in step with the IMU stream; its current packet is the
// attitude the GPS processors carry their lever arm through.
class CKlfSensorPlatformOrientation
    : public CKlfSensorKind<Metier_Velmar::CVlmSensorPlatformOrientation,
                            Persistance_Kvf_Velin::CKvfPlatformOrientationPacketV1> {
public:
    using CKlfSensorKind::CKlfSensorKind;
    bool FeedsCore() const override { return false; }
    void Configure() override {}
    const Metier_Velmar::CVlmSensorPlatformOrientation* GetPlatformDescription() const { return m_sensor; }

protected:
    void Handle(const S_push&) override {}
    void AddRequest(const CDateTimeSpan& date, bool forward, std::vector<S_outputRequest>& requests) override;
};

} // namespace Metier_Kalfus
