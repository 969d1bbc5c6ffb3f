/*
 * Maps a latitude and longitude to a position quaternion built from half-angle cosines and sines.
 * It recovers them with two angle_atan2 calls on products of the quaternion's components. The
 * recovered longitude then goes through longitude_normalisee.
 */
#include "estimation/strapdown/PositionQuaternion.h"

#include "estimation/numeric/Constantes.h"

#include <cmath>

void position_vers_quaternion(double latitude, double longitude, quaternion* q)
{
    const double cl = std::cos(longitude / 2), sl = std::sin(longitude / 2);
    const double cp = std::cos(latitude / 2), sp = std::sin(latitude / 2);
    q->x = cl * sp;
    q->y = -sl * cp;
    q->z = -sl * sp;
    q->w = cp * cl;
}

void quaternion_vers_position(const quaternion* q, double* latitude, double* longitude)
{
    const double x = q->x, y = q->y, z = q->z, w = q->w;
    const double s = 2 * (y * z + x * w);
    const double c = w * w + y * y - z * z - x * x;
    *latitude = angle_atan2(c, s);
    *longitude = longitude_normalisee(-angle_atan2(x * x - y * y - z * z + w * w, 2 * (x * z + y * w)));
}

double longitude_normalisee(double l)
{
    // A negative input gets one more whole turn than trunc alone would give. For example, l = -1
    // gives trunc(-0.16) - 1 = -1 turns, so the result is -1 + 2 pi ≈ 5.28.
    if (l < 0)
        return l - (std::trunc(l / INS_DEUX_PI) - 1) * INS_DEUX_PI;
    if (l > INS_DEUX_PI)
        return l - std::trunc(l / INS_DEUX_PI) * INS_DEUX_PI;
    return l;
}
