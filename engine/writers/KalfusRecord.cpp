/*
 * Provides helpers for the standard and bias records. They build 3×3 rotation matrices from
 * heading, roll and pitch, apply a user misalignment to a record's attitude and its deviations,
 * fill the UTC fields from an origin plus a date, and interpolate records between two epochs.
 * InterpolateRecord takes its weight from Factor. It blends the fields in kLinearDoubles and
 * kLinearFloats linearly, blends longitudes, heading and roll as angles through sine and cosine,
 * and ORs the status words. Record angles are in degrees and are turned into radians for the
 * matrix work.
 */
#include "engine/writers/KalfusRecord.h"

#include "common/types/Misalignment.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Application_Kalfus {

using Std = CKalfusStdRecord;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
// A tick is 100 ns, so there are 10^7 per second, 6×10^8 per minute, 3.6×10^10 per hour and
// 8.64×10^11 per day.
constexpr std::int64_t kTicksPerMinute = 600000000LL;
constexpr std::int64_t kTicksPerHour = 36000000000LL;
constexpr std::int64_t kTicksPerDay = 864000000000LL;

// Each reader starts from zero, so a field the getter does not fill reads as 0.
double GetD(const Std& r, int i)
{
    double v = 0.0;
    r.GetDoubleValue(i, v);
    return v;
}

float GetF(const Std& r, int i)
{
    float v = 0.0f;
    r.GetFloatValue(i, v);
    return v;
}

std::uint32_t GetU(const Std& r, int i)
{
    std::uint32_t v = 0;
    r.GetULongValue(i, v);
    return v;
}

// Fields blended as plain linear values; longitudes, heading and roll are handled apart because
// they wrap.
const int kLinearDoubles[] = {Std::E_latitude0,         Std::E_latitude1,       Std::E_latitude2,
                              Std::E_latitude3,         Std::E_speedNorth,      Std::E_speedEast,
                              Std::E_speedUp,           Std::E_stdDevNorth,     Std::E_stdDevEast,
                              Std::E_stdDevAltitude,    Std::E_covarianceXY,    Std::E_stdDevSpeedNorth,
                              Std::E_stdDevSpeedEast,   Std::E_stdDevSpeedUp,   Std::E_stdDevHeading,
                              Std::E_stdDevRoll,        Std::E_stdDevPitch,     Std::E_pitch};

const int kLinearFloats[] = {Std::E_altitude0, Std::E_altitude1, Std::E_altitude2, Std::E_altitude3,
                             Std::E_heave0,    Std::E_surge0,    Std::E_sway0,     Std::E_heave1,
                             Std::E_surge1,    Std::E_sway1,     Std::E_heave2,    Std::E_surge2,
                             Std::E_sway2,     Std::E_heave3,    Std::E_surge3,    Std::E_sway3};


// The weight of t between tp (0) and tc (1). The ticks are compared first so that the end points
// come out exact, and equal ends give 0. For example, tp 0, tc 100 and t 25 give 0.25, and a t
// outside the span gives a weight below 0 or above 1.
double Factor(const Outils_Temps::CDateTimeSpan& t, const Outils_Temps::CDateTimeSpan& tp,
              const Outils_Temps::CDateTimeSpan& tc)
{
    if (t.GetTicks() == tp.GetTicks())
        return 0.0;
    if (t.GetTicks() == tc.GetTicks())
        return 1.0;
    const double span = static_cast<double>(tc.GetTicks()) - static_cast<double>(tp.GetTicks());
    if (span == 0.0)
        return 0.0;
    return (static_cast<double>(t.GetTicks()) - static_cast<double>(tp.GetTicks())) / span;
}

} // namespace

CMatrix3 Multiply(const CMatrix3& a, const CMatrix3& b)
{
    CMatrix3 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                m[i][j] += a[i][k] * b[k][j];
    return m;
}

CMatrix3 AttitudeMatrix(double heading, double roll, double pitch)
{
    // A pitch beyond ±90° gives the identity matrix instead of a rotation.
    if (std::fabs(pitch) > kHalfPi)
        return CMatrix3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // The heading enters negated, so the result is Rz(−heading)·Ry(pitch)·Rx(roll), with roll
    // applied first.
    const double ch = std::cos(-heading), sh = std::sin(-heading);
    const double cp = std::cos(pitch), sp = std::sin(pitch);
    const double cr = std::cos(roll), sr = std::sin(roll);
    const CMatrix3 rz{{{ch, -sh, 0}, {sh, ch, 0}, {0, 0, 1}}};
    const CMatrix3 ry{{{cp, 0, sp}, {0, 1, 0}, {-sp, 0, cp}}};
    const CMatrix3 rx{{{1, 0, 0}, {0, cr, -sr}, {0, sr, cr}}};
    return Multiply(Multiply(rz, ry), rx);
}

std::optional<CMatrix3> MakeUserRotation(const Metier_Positioning::CMisalignment* misalignment)
{
    // A null misalignment, or one whose three angles are all zero, gives no rotation, so the
    // caller can skip the work.
    if (misalignment == nullptr ||
        (misalignment->m_heading == 0.0 && misalignment->m_roll == 0.0 && misalignment->m_pitch == 0.0))
        return std::nullopt;
    return AttitudeMatrix(misalignment->m_heading / kDegreesPerRadian, misalignment->m_roll / kDegreesPerRadian,
                          misalignment->m_pitch / kDegreesPerRadian);
}

void ExtractAttitude(const CMatrix3& b, double& heading, double& roll, double& pitch)
{
    // This inverts AttitudeMatrix. Row 2 of that matrix is (−sin p, cos p·sin r, cos p·cos r), so
    // pitch comes from b[2][0] against the length of the rest of the row.
    pitch = std::atan2(-b[2][0], std::sqrt(b[2][1] * b[2][1] + b[2][2] * b[2][2]));
    // Near ±90° pitch, heading and roll cannot be told apart, so heading is set to 0 and the whole
    // turn goes to roll.
    if (std::fabs(b[2][0]) < 0.9999) {
        roll = std::atan2(b[2][1], b[2][2]);
        // Heading is brought into [0, 2π), so −0.5 rad becomes 2π − 0.5.
        heading = std::fmod(-std::atan2(b[1][0], b[0][0]), kTwoPi);
        if (heading < 0.0)
            heading += kTwoPi;
    } else {
        heading = 0.0;
        if (b[2][0] < 0.0)
            roll = -std::atan2(b[1][2] - b[0][1], b[0][2] + b[1][1]);
        else
            roll = std::atan2(b[1][2] + b[0][1], b[0][2] - b[1][1]) + kPi;
    }
}

void RotateAttitude(CKalfusStdRecord& record, const CMatrix3& r0)
{
    // The misalignment r0 multiplies the record's attitude matrix from the right.
    const CMatrix3 a = AttitudeMatrix(GetD(record, Std::E_heading) / kDegreesPerRadian,
                                      GetD(record, Std::E_roll) / kDegreesPerRadian,
                                      GetD(record, Std::E_pitch) / kDegreesPerRadian);
    double heading = 0, roll = 0, pitch = 0;
    ExtractAttitude(Multiply(a, r0), heading, roll, pitch);
    record.SetDoubleValue(Std::E_heading, heading * kDegreesPerRadian);
    record.SetDoubleValue(Std::E_roll, roll * kDegreesPerRadian);
    record.SetDoubleValue(Std::E_pitch, pitch * kDegreesPerRadian);

    // The deviations are taken in roll, pitch, heading order, matching the x, y, z axes of r0.
    // c[i] is the sum over k of r0[i][k]²·s[k], and with r0 the identity the values are unchanged.
    const double s[3] = {GetD(record, Std::E_stdDevRoll), GetD(record, Std::E_stdDevPitch),
                         GetD(record, Std::E_stdDevHeading)};
    double c[3] = {0, 0, 0}; // diagonal of R0 * diag(s) * R0^T
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            c[i] += r0[i][k] * s[k] * r0[i][k];
    record.SetDoubleValue(Std::E_stdDevRoll, c[0]);
    record.SetDoubleValue(Std::E_stdDevPitch, c[1]);
    record.SetDoubleValue(Std::E_stdDevHeading, c[2]);
}

double InterpolateAngle(double a, double b, double f, double limit)
{
    // Angles are blended on the unit circle so that the wrap is crossed the short way. For
    // example, 350° and 10° at f 0.5 give 0°, and the result is then brought into [limit − 360,
    // limit).
    const double ra = a * kPi / 180.0, rb = b * kPi / 180.0;
    const double x = std::cos(ra) + (std::cos(rb) - std::cos(ra)) * f;
    const double y = std::sin(ra) + (std::sin(rb) - std::sin(ra)) * f;
    double v = std::atan2(y, x) * 180.0 / kPi;
    while (v < limit - 360.0)
        v += 360.0;
    while (v >= limit)
        v -= 360.0;
    return v;
}

void FillUtc(CKalfusStdRecord& record, bool originKnown, const Outils_Temps::CDateTime& origin,
             const Outils_Temps::CDateTimeSpan& date)
{
    // Without a known origin, every UTC field is 0.
    if (!originKnown) {
        record.SetUShortValue(Std::E_utcYear, 0);
        for (int i : {Std::E_utcMonth, Std::E_utcDay, Std::E_utcHour, Std::E_utcMinute})
            record.SetUCharValue(i, 0);
        record.SetFloatValue(Std::E_utcSecond, 0.0f);
        return;
    }
    const Outils_Temps::CDateTime t = origin + date;
    const int year = t.IsValid() ? t.GetYear() : -1;
    // An invalid time or a negative year sets all bits of the date fields (0xFFFF and 255); the
    // second is −1 only when the time itself is invalid.
    if (year < 0) {
        record.SetUShortValue(Std::E_utcYear, 0xFFFF);
        for (int i : {Std::E_utcMonth, Std::E_utcDay, Std::E_utcHour, Std::E_utcMinute})
            record.SetUCharValue(i, 255);
        record.SetFloatValue(Std::E_utcSecond, t.IsValid() ? static_cast<float>(t.GetSecond()) : -1.0f);
        return;
    }
    // Hour and minute come from the ticks into the day. For 09:30 that is 9·3.6×10^10 + 30·6×10^8
    // ticks, which gives hour 9 and minute 30.
    const auto ticks = static_cast<std::int64_t>(t.GetTicks() % static_cast<std::uint64_t>(kTicksPerDay));
    record.SetUShortValue(Std::E_utcYear, static_cast<std::uint16_t>(year));
    record.SetUCharValue(Std::E_utcMonth, static_cast<std::uint8_t>(t.GetMonth()));
    record.SetUCharValue(Std::E_utcDay, static_cast<std::uint8_t>(t.GetDay()));
    record.SetUCharValue(Std::E_utcHour, static_cast<std::uint8_t>(ticks / kTicksPerHour));
    record.SetUCharValue(Std::E_utcMinute, static_cast<std::uint8_t>((ticks % kTicksPerHour) / kTicksPerMinute));
    record.SetFloatValue(Std::E_utcSecond, static_cast<float>(t.GetSecond()));
}

void InterpolateRecord(const CKalfusStdRecord& p, const CKalfusStdRecord& c, const Outils_Temps::CDateTimeSpan& t,
                       bool originKnown, const Outils_Temps::CDateTime& origin, CKalfusStdRecord& out)
{
    // p and c are the records on either side of t, and their dates give the weight.
    const double f = Factor(t, p.GetDate(), c.GetDate());
    out.Clear();
    out.SetDateValue(Std::E_date, t);
    for (int i : kLinearDoubles) {
        const double a = GetD(p, i);
        out.SetDoubleValue(i, a + f * (GetD(c, i) - a));
    }
    for (int i : kLinearFloats) {
        const double a = GetF(p, i);
        out.SetFloatValue(i, static_cast<float>(a + f * (GetF(c, i) - a)));
    }
    for (int i : S_pointFields::kLongitude)
        out.SetDoubleValue(i, InterpolateAngle(GetD(p, i), GetD(c, i), f, 180.0));
    out.SetDoubleValue(Std::E_heading, InterpolateAngle(GetD(p, Std::E_heading), GetD(c, Std::E_heading), f, 360.0));
    out.SetDoubleValue(Std::E_roll, InterpolateAngle(GetD(p, Std::E_roll), GetD(c, Std::E_roll), f, 180.0));
    FillUtc(out, originKnown, origin, t);
    // Status words are ORed rather than interpolated, so a flag set at either end stays set.
    for (int i : {Std::E_algorithmStatus1, Std::E_algorithmStatus2, Std::E_algorithmStatus3})
        out.SetULongValue(i, GetU(p, i) | GetU(c, i));
}

std::uint32_t S_biasFields::Offset(int i)
{
    // Bias fields start at field 6 of the bias layout, and i counts from there.
    return CKalfusBiasRecord::Layout().GetOffset(6 + i);
}

void InterpolateBias(const CKalfusBiasRecord& p, const CKalfusBiasRecord& c, const Outils_Temps::CDateTimeSpan& t,
                     CKalfusBiasRecord& out)
{
    const double f = Factor(t, p.GetDate(), c.GetDate());
    out.Clear();
    // Field 0 is the date and fields 6 onward are the biases, each blended linearly; the fields in
    // between stay as Clear left them.
    out.SetDateValue(0, t);
    for (int i = 6; i < 6 + S_biasFields::kCount; ++i) {
        double a = 0, b = 0;
        p.GetDoubleValue(i, a);
        c.GetDoubleValue(i, b);
        out.SetDoubleValue(i, a + f * (b - a));
    }
}

void SetSensor(CKalfusStdRecord& record, const std::string& name, std::uint32_t data)
{
    // The sensor field is 12 bytes written in place. It is zeroed first and then takes at most 11
    // bytes of the name, so a zero byte always ends it and a longer name is cut.
    std::uint8_t* field = record.GetData() + CKalfusStdRecord::Layout().GetOffset(Std::E_sensor);
    std::memset(field, 0, 12);
    std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), 11));
    record.SetULongValue(Std::E_sensorData, data);
}

} // namespace Application_Kalfus
