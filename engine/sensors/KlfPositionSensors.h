#pragma once

#include "common/kvf/velin/VelinPackets.h"
#include "engine/sensors/KlfSensorKind.h"

namespace Metier_Kalfus {

class CKlfSensorPlatformOrientation;

// Rx(c) * Ry(b) * Rz(-a) into `m` (row-major, radians); false and `m` untouched when |b| > pi/2.
bool RotationFromAngles(double a, double b, double c, double m[3][3]);

class CKlfSensorGps
    : public CKlfSensorKind<Metier_Velmar::CVlmSensorGps, Persistance_Kvf_Velin::CKvfVelinGpsPacketV2> {
public:
    CKlfSensorGps(const Metier_Velmar::CVlmSensorGps* description, Application_Kalfus::IKlfCore* core, int index);

    int GetIndex() const { return m_index; }
    void SetPlatformOrientation(CKlfSensorPlatformOrientation* platform) { m_platform = platform; }
    CKlfSensorPlatformOrientation* GetPlatformOrientation() const { return m_platform; }

    // Hands the lever arm, carried through the platform's current attitude when linked, to
    // the core; keeps the core's when the platform has no current packet.
    void UpdateLeverArm();
    void Configure() override;

protected:
    void Handle(const S_push& push) override;

private:
    int m_index;
    CKlfSensorPlatformOrientation* m_platform = nullptr;
};

class CKlfSensorUsbl
    : public CKlfSensorKind<Metier_Velmar::CVlmSensorUsbl, Persistance_Kvf_Velin::CKvfVelinUsblPacketV1> {
public:
    CKlfSensorUsbl(const Metier_Velmar::CVlmSensorUsbl* description, Application_Kalfus::IKlfCore* core, int index);
    int GetIndex() const { return m_index; }
    void Configure() override;

protected:
    void Handle(const S_push& push) override;

private:
    int m_index;
};

class CKlfSensorLbl
    : public CKlfSensorKind<Metier_Velmar::CVlmSensorLbl, Persistance_Kvf_Velin::CKvfVelinLblPacketV1> {
public:
    static constexpr int kBeacons = 4;
    using CKlfSensorKind::CKlfSensorKind;
    void Configure() override;

protected:
    void Handle(const S_push& push) override;
};

} // namespace Metier_Kalfus
