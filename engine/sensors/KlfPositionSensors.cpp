/*
 * Turns GPS, USBL and LBL packets into core position, altitude and range measurements, with small
 * row-major 3x3 rotation helpers for the GPS lever arm. Each Handle derives the gate mode and
 * takes its standard deviations from the packet or from a mode-1 instruction. It then pushes
 * latitude and longitude in radians, with the pass latency. A GPS processor linked to a
 * platform-orientation processor rebuilds its lever arm from that processor's current attitude
 * packet on forward passes.
 */
#include "engine/sensors/KlfPositionSensors.h"

#include "engine/sensors/KlfOtherSensors.h"
#include "model/parameters/SimulationParameters.h"

#include <algorithm>
#include <cmath>

namespace Metier_Kalfus {

using Persistance_Kvf_Velin::CKvfPlatformOrientationPacketV1;
using Persistance_Kvf_Velin::CKvfVelinGpsPacketV2;
using Persistance_Kvf_Velin::CKvfVelinLblPacketV1;
using Persistance_Kvf_Velin::CKvfVelinUsblPacketV1;

namespace {

constexpr double kHalfPi = 1.5707963267948966;

using Matrix = double[3][3];

// Works on a temporary, so `out` may be the same array as `a` or `b`.
void Multiply(const Matrix a, const Matrix b, Matrix out)
{
    Matrix r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[i][j] += a[i][k] * b[k][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = r[i][j];
}

void Rx(double t, Matrix m)
{
    const double c = std::cos(t), s = std::sin(t);
    const Matrix r{{1, 0, 0}, {0, c, -s}, {0, s, c}};
    std::copy(&r[0][0], &r[0][0] + 9, &m[0][0]);
}
void Ry(double t, Matrix m)
{
    const double c = std::cos(t), s = std::sin(t);
    const Matrix r{{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
    std::copy(&r[0][0], &r[0][0] + 9, &m[0][0]);
}
void Rz(double t, Matrix m)
{
    const double c = std::cos(t), s = std::sin(t);
    const Matrix r{{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
    std::copy(&r[0][0], &r[0][0] + 9, &m[0][0]);
}

// Writes m*v through a temporary, since each output row reads all three inputs.
void Apply(const Matrix m, double v[3])
{
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    v[0] = r[0];
    v[1] = r[1];
    v[2] = r[2];
}

void Identity(Matrix m)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = i == j ? 1.0 : 0.0;
}

// Rotation of a misalignment given in degrees: Rx(-roll) * Ry(-pitch) * Rz(heading).
void MisalignmentRotation(const Metier_Positioning::CMisalignment& m, Matrix out)
{
    // Dividing by a negative degree factor converts to radians and flips the sign. A heading of 10
    // degrees becomes a = -0.1745, and Rz(-a) then turns by +0.1745.
    constexpr double kDeg = -57.29577951308232;
    // When the pitch exceeds 90 degrees, RotationFromAngles leaves `out` untouched, so the
    // identity set here is the result.
    Identity(out);
    RotationFromAngles(m.m_heading / kDeg, m.m_pitch / kDeg, m.m_roll / kDeg, out);
}

// Angle of a platform packet in degrees, to radians in single precision.
double PlatformAngle(double degrees)
{
    // Both pi and the result pass through float, so angles carry single-precision rounding. For
    // example, 180 degrees yields the float value of pi, 3.14159274.
    constexpr double kPi = static_cast<double>(3.1415927f);
    return static_cast<float>(degrees / (180.0 / kPi));
}

double Radians(double degrees) { return degrees * kDegreesToRadians; }

} // namespace

bool RotationFromAngles(double a, double b, double c, double m[3][3])
{
    // An angle `b` beyond plus or minus pi/2 is rejected before `m` is written.
    if (std::fabs(b) > kHalfPi)
        return false;
    Matrix x, y, z, xy;
    Rx(c, x);
    Ry(b, y);
    Rz(-a, z);
    Multiply(x, y, xy);
    Multiply(xy, z, m);
    return true;
}

// --- GPS ---

CKlfSensorGps::CKlfSensorGps(const Metier_Velmar::CVlmSensorGps* description, Application_Kalfus::IKlfCore* core,
                             int index)
    : CKlfSensorKind(description, core), m_index(index)
{
}

void CKlfSensorGps::UpdateLeverArm()
{
    double v[3];
    ThreeOf(m_sensor->m_leverArm.get(), v[0], v[1], v[2]);
    // Without a linked platform, the configured lever arm goes to the core as it is.
    if (m_platform == nullptr) {
        m_core->gps_set_bdl(m_index, v[0], v[1], v[2]);
        return;
    }
    // With no current attitude packet, the core keeps the lever arm it already has.
    if (!m_platform->HasPacket())
        return;
    const auto* d = m_platform->GetPlatformDescription();
    // The order of steps matters: the platform lever arm is removed before any rotation, then the
    // platform misalignment and the platform attitude are applied, and the INS lever arm and
    // misalignment come last.
    if (d->m_platformLeverArm) {
        v[0] -= d->m_platformLeverArm->m_x;
        v[1] -= d->m_platformLeverArm->m_y;
        v[2] -= d->m_platformLeverArm->m_z;
    }
    Matrix m;
    if (d->m_platformMisalignment) {
        MisalignmentRotation(*d->m_platformMisalignment, m);
        Apply(m, v);
    }
    const auto& packet = m_platform->Packet();
    float drift = 0.0f, roll = 0.0f, pitch = 0.0f;
    packet.GetFloatValue(CKvfPlatformOrientationPacketV1::E_driftHeading, drift);
    packet.GetFloatValue(CKvfPlatformOrientationPacketV1::E_roll, roll);
    packet.GetFloatValue(CKvfPlatformOrientationPacketV1::E_pitch, pitch);
    // Pitch is tested after conversion. When |p| > pi/2 the attitude rotation stays identity, so
    // only the lever arms and misalignments act.
    const double p = PlatformAngle(pitch);
    Identity(m);
    if (std::fabs(p) <= kHalfPi) {
        Matrix z, y, x, zy;
        // Builds Rz(drift) * Ry(pitch) * Rx(-roll), the reverse axis order of RotationFromAngles.
        Rz(PlatformAngle(drift), z);
        Ry(p, y);
        Rx(-PlatformAngle(roll), x);
        Multiply(z, y, zy);
        Multiply(zy, x, m);
    }
    Apply(m, v);
    if (d->m_insLeverArm) {
        v[0] -= d->m_insLeverArm->m_x;
        v[1] -= d->m_insLeverArm->m_y;
        v[2] -= d->m_insLeverArm->m_z;
    }
    if (d->m_insMisalignment) {
        MisalignmentRotation(*d->m_insMisalignment, m);
        Apply(m, v);
    }
    m_core->gps_set_bdl(m_index, v[0], v[1], v[2]);
}

void CKlfSensorGps::Configure()
{
    UpdateLeverArm();
    // Deviations start at -1 with zero cross-variance until the first packet sets them.
    m_core->gps_set_ecart_type(m_index, -1, -1, 0, -1);
}

void CKlfSensorGps::Handle(const S_push& push)
{
    using P = CKvfVelinGpsPacketV2;
    // The gate mode comes from the horizontal rejection byte only.
    const int mode = RejectionMode(static_cast<int>(Field(P::E_horizontalRejection)), push.imuDate);
    if (m_core->gps_get_mode_rejet(m_index) != mode)
        m_core->gps_set_mode_rejet(m_index, mode);
    double north = Field(P::E_stdDevNorth), east = Field(P::E_stdDevEast), cov = Field(P::E_covarianceXY),
           alt = Field(P::E_stdDevAltitude);
    // A mode-1 instruction replaces all four packet values, the cross-variance included.
    if (const auto* i = m_sensor->m_instruction.get(); i != nullptr && i->m_mode == 1) {
        north = i->m_latitude;
        east = i->m_longitude;
        cov = i->m_crossvariance;
        alt = i->m_altitude;
    }
    // On forward passes only, the threshold acts as a floor. A packet north deviation of 0.5 with
    // a threshold of 2 pushes 2. The cross-variance has no floor.
    if (push.forward && m_sensor->m_threshold) {
        north = std::max(north, m_sensor->m_threshold->m_latitude);
        east = std::max(east, m_sensor->m_threshold->m_longitude);
        alt = std::max(alt, m_sensor->m_threshold->m_altitude);
    }
    double altitude = Field(P::E_altitude);
    // Reference 1 adds the packet's geoidal separation to its altitude, so 40 plus 45 pushes 85.
    if (m_sensor->m_parameters != nullptr && m_sensor->m_parameters->m_gpsAltitudeReference == 1)
        altitude += Field(P::E_geoidalSeparation);
    // The arm is refreshed before the push, so the measurement uses the platform's current
    // attitude packet. Backward passes keep the last arm that was set.
    if (push.forward && m_platform != nullptr)
        UpdateLeverArm();
    m_core->gps_set_ecart_type(m_index, north, east, cov, alt);
    m_core->gps_push_position(m_index, Radians(Field(P::E_latitude)), Radians(Field(P::E_longitude)), push.latency);
    m_core->gps_push_altitude(m_index, static_cast<int>(Field(P::E_gpsMode)), altitude, push.latency);
}

// --- USBL ---

CKlfSensorUsbl::CKlfSensorUsbl(const Metier_Velmar::CVlmSensorUsbl* description, Application_Kalfus::IKlfCore* core,
                               int index)
    : CKlfSensorKind(description, core), m_index(index)
{
}

void CKlfSensorUsbl::Configure()
{
    double x, y, z;
    ThreeOf(m_sensor->m_leverArm.get(), x, y, z);
    m_core->usbl_set_bdl(m_index, x, y, z);
    // Position deviations start at -1 with zero cross-variance; the altitude deviation is only set
    // per packet.
    m_core->usbl_set_ecart_type_position(m_index, -1, -1, 0);
}

void CKlfSensorUsbl::Handle(const S_push& push)
{
    using P = CKvfVelinUsblPacketV1;
    const int mode = RejectionMode(static_cast<int>(Field(P::E_horizontalRejection)), push.imuDate);
    if (m_core->usbl_get_mode_rejet(m_index) != mode)
        m_core->usbl_set_mode_rejet(m_index, mode);
    double north = Field(P::E_stdDevNorth), east = Field(P::E_stdDevEast), cov = Field(P::E_covarianceXY),
           alt = Field(P::E_stdDevAltitude);
    // As for GPS, a mode-1 instruction replaces the packet's deviations. USBL, however, has no
    // threshold floor and no lever-arm refresh.
    if (const auto* i = m_sensor->m_instruction.get(); i != nullptr && i->m_mode == 1) {
        north = i->m_latitude;
        east = i->m_longitude;
        cov = i->m_crossvariance;
        alt = i->m_altitude;
    }
    m_core->usbl_set_ecart_type_position(m_index, north, east, cov);
    m_core->usbl_push_position(m_index, Radians(Field(P::E_latitude)), Radians(Field(P::E_longitude)), push.latency);
    const double altitude = Field(P::E_altitude);
    // An altitude of exactly 0 is skipped: the position is still pushed, but no altitude deviation
    // or altitude measurement is sent.
    if (altitude != 0.0) {
        m_core->usbl_set_ecart_type_altitude(m_index, alt);
        m_core->usbl_push_altitude(m_index, altitude, push.latency);
    }
}

// --- LBL ---

void CKlfSensorLbl::Configure()
{
    double x, y, z;
    ThreeOf(m_sensor->m_leverArm.get(), x, y, z);
    // Every beacon channel gets the sensor's single lever arm.
    for (int b = 0; b < kBeacons; ++b)
        m_core->lbl_set_bdl(b, x, y, z);
    for (int b = 0; b < kBeacons; ++b)
        m_core->lbl_set_ecart_type(b, -1);
}

void CKlfSensorLbl::Handle(const S_push& push)
{
    using P = CKvfVelinLblPacketV1;
    const double beaconValue = Field(P::E_beacon);
    // The range test is written negated so that a NaN beacon value is dropped too. A value of 2.7
    // passes and is truncated to beacon 2.
    if (!(beaconValue >= 0 && beaconValue < kBeacons))
        return; // no LBL channel for this beacon
    const int beacon = static_cast<int>(beaconValue);
    const int mode = RejectionMode(static_cast<int>(Field(P::E_rejection)), push.imuDate);
    if (m_core->lbl_get_mode_rejet(beacon) != mode)
        m_core->lbl_set_mode_rejet(beacon, mode);
    double sd = Field(P::E_stdDevRange);
    if (const auto* i = m_sensor->m_instruction.get(); i != nullptr && i->m_mode == 1)
        sd = i->m_value;
    m_core->lbl_set_ecart_type(beacon, sd);
    // The packet's position, altitude and range go to the selected beacon's channel, with the
    // angles in radians.
    m_core->lbl_push_mesure(beacon, Radians(Field(P::E_latitude)), Radians(Field(P::E_longitude)),
                            Field(P::E_altitude), Field(P::E_range), push.latency);
}

} // namespace Metier_Kalfus
