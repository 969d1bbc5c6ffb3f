#pragma once

#include "common/kvf/velout/VeloutPackets.h"
#include "common/time/DateTime.h"
#include "common/time/DateTimeSpan.h"

#include <array>
#include <optional>
#include <string>

namespace Metier_Positioning {
class CMisalignment;
}

namespace Application_Kalfus {

// A standard navigation record, held in the 302-byte payload layout of a standard packet.
using CKalfusStdRecord = Persistance_Kvf_Velout::CKvfVeloutKalfusStdPacketV2;
// A bias record, in the 686-byte payload layout of an extended packet.
using CKalfusBiasRecord = Persistance_Kvf_Velout::CKvfVeloutKalfusExtPacketV1;

using CMatrix3 = std::array<std::array<double, 3>, 3>;

constexpr double kDegreesPerRadian = 57.29577951308232;

// Rz(-heading) * Ry(pitch) * Rx(roll), angles in radians; the identity when |pitch| > pi/2.
CMatrix3 AttitudeMatrix(double heading, double roll, double pitch);
CMatrix3 Multiply(const CMatrix3& a, const CMatrix3& b);

// The rotation of a user misalignment (degrees): none when no misalignment is given or its
// three angles are 0.
std::optional<CMatrix3> MakeUserRotation(const Metier_Positioning::CMisalignment* misalignment);

// Heading, roll and pitch (radians) of an attitude matrix; the heading in [0, 2 pi).
void ExtractAttitude(const CMatrix3& b, double& heading, double& roll, double& pitch);

// Rotates the record's attitude and its standard deviations (degrees) by R0.
void RotateAttitude(CKalfusStdRecord& record, const CMatrix3& r0);

// Interpolation of two angles in degrees through their cosines and sines; result in
// [limit - 360, limit).
double InterpolateAngle(double a, double b, double f, double limit);

// Fills the six UTC fields for origin + date; all 0 when the origin is not known.
void FillUtc(CKalfusStdRecord& record, bool originKnown, const Outils_Temps::CDateTime& origin,
             const Outils_Temps::CDateTimeSpan& date);

// Record at date t between previous p and current c (Sensor and SensorData are left zero).
void InterpolateRecord(const CKalfusStdRecord& p, const CKalfusStdRecord& c, const Outils_Temps::CDateTimeSpan& t,
                       bool originKnown, const Outils_Temps::CDateTime& origin, CKalfusStdRecord& out);
// Bias record at date t: the six biases linear, the rest 0.
void InterpolateBias(const CKalfusBiasRecord& p, const CKalfusBiasRecord& c, const Outils_Temps::CDateTimeSpan& t,
                     CKalfusBiasRecord& out);

// Fields of the four output points in a standard record.
struct S_pointFields {
    static constexpr int kLatitude[4] = {CKalfusStdRecord::E_latitude0, CKalfusStdRecord::E_latitude1,
                                         CKalfusStdRecord::E_latitude2, CKalfusStdRecord::E_latitude3};
    static constexpr int kLongitude[4] = {CKalfusStdRecord::E_longitude0, CKalfusStdRecord::E_longitude1,
                                          CKalfusStdRecord::E_longitude2, CKalfusStdRecord::E_longitude3};
    static constexpr int kAltitude[4] = {CKalfusStdRecord::E_altitude0, CKalfusStdRecord::E_altitude1,
                                         CKalfusStdRecord::E_altitude2, CKalfusStdRecord::E_altitude3};
    static constexpr int kHeave[4] = {CKalfusStdRecord::E_heave0, CKalfusStdRecord::E_heave1,
                                      CKalfusStdRecord::E_heave2, CKalfusStdRecord::E_heave3};
    static constexpr int kSurge[4] = {CKalfusStdRecord::E_surge0, CKalfusStdRecord::E_surge1,
                                      CKalfusStdRecord::E_surge2, CKalfusStdRecord::E_surge3};
    static constexpr int kSway[4] = {CKalfusStdRecord::E_sway0, CKalfusStdRecord::E_sway1, CKalfusStdRecord::E_sway2,
                                     CKalfusStdRecord::E_sway3};
};

// Sensor field: the name cut to 11 characters, zero-terminated.
void SetSensor(CKalfusStdRecord& record, const std::string& name, std::uint32_t data);

// Offsets of the bias fields in the extended packet payload.
struct S_biasFields {
    static constexpr int kCount = 6; // acc X, Y, Z then gyro X, Y, Z
    static std::uint32_t Offset(int i);
};

} // namespace Application_Kalfus
