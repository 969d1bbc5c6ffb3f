#pragma once
// Small helpers over pure quaternions (x, y, z, w = 0) used as 3-vectors by the strapdown
// modules. Unlike quaternion_cross, the vector product leaves its inputs untouched.

#include "estimation/quaternion/Quaternion.h"

#include <cmath>

inline quaternion vecteur_pur(double x, double y, double z)
{
    quaternion q{};
    q.x = x;
    q.y = y;
    q.z = z;
    q.w = 0;
    return q;
}

// a += s b, all four components
inline void vecteur_pur_ajoute(quaternion& a, const quaternion& b, double s = 1.0)
{
    a.x += s * b.x;
    a.y += s * b.y;
    a.z += s * b.z;
    a.w += s * b.w;
}

inline quaternion vecteur_pur_produit(const quaternion& a, const quaternion& b)
{
    return vecteur_pur(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

inline double vecteur_pur_scalaire(const quaternion& a, const quaternion& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Unit vector; a zero vector stays zero.
inline quaternion vecteur_pur_unitaire(const quaternion& a)
{
    const double n = std::sqrt(vecteur_pur_scalaire(a, a));
    return n > 0 ? vecteur_pur(a.x / n, a.y / n, a.z / n) : vecteur_pur(0, 0, 0);
}
