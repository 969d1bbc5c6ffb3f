#pragma once
// Position as a quaternion of latitude and longitude, q_x(latitude) q_y(-longitude), and the
// longitude range [0, 2 pi) of the core.

#include "estimation/quaternion/Quaternion.h"

void position_vers_quaternion(double latitude, double longitude, quaternion* q);
// Latitude and longitude of a position quaternion, the longitude brought into [0, 2 pi).
void quaternion_vers_position(const quaternion* q, double* latitude, double* longitude);
// A negative longitude or one above 2 pi brought into [0, 2 pi]; exactly 2 pi is kept.
double longitude_normalisee(double longitude);
