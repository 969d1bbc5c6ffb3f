#pragma once

#include <cmath>

// Small vector and quaternion arithmetic of the simulator. It is written apart from the
// estimation core on purpose: the truth must not share the code it is used to check.
namespace testsupport::sim {

struct Vec3 {
    double x = 0, y = 0, z = 0;

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    double dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double norm() const { return std::sqrt(dot(*this)); }
};

// Hamilton quaternion, scalar part w.
struct Quat {
    double x = 0, y = 0, z = 0, w = 1;

    static Quat axisAngle(const Vec3& axis, double angle)
    {
        const double s = std::sin(angle / 2);
        return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
    }
    Quat operator*(const Quat& r) const
    {
        return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y - x * r.z + y * r.w + z * r.x,
                w * r.z + x * r.y - y * r.x + z * r.w, w * r.w - x * r.x - y * r.y - z * r.z};
    }
    Quat conj() const { return {-x, -y, -z, w}; }
    // q v q*
    Vec3 rotate(const Vec3& v) const
    {
        const Quat p = (*this) * Quat{v.x, v.y, v.z, 0} * conj();
        return {p.x, p.y, p.z};
    }
    // q* v q
    Vec3 rotateInverse(const Vec3& v) const { return conj().rotate(v); }
};

inline constexpr Vec3 kAxisX{1, 0, 0};
inline constexpr Vec3 kAxisY{0, 1, 0};
inline constexpr Vec3 kAxisZ{0, 0, 1};

// Body-to-navigation attitude in the north-west-up frame, heading clockwise from north.
inline Quat attitudeFromEuler(double roll, double pitch, double heading)
{
    return Quat::axisAngle(kAxisZ, -heading) * Quat::axisAngle(kAxisY, pitch) * Quat::axisAngle(kAxisX, roll);
}

} // namespace testsupport::sim
