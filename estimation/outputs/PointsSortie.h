#pragma once
// The four output points of the navigation solution (0 primary, 1-3 secondary A, B, C):
// their positions from the lever arms, the attitude angles and the speed of the primary point.
#include "estimation/history/BrasLevier.h"
#include "estimation/quaternion/Quaternion.h"

constexpr int NB_POINTS_SORTIE = 4;

struct points_sortie {
    bras_levier* bdl[NB_POINTS_SORTIE]; // body axes (m)
};

points_sortie* points_sortie_create();
void points_sortie_reset(points_sortie* p);
// No range check: the caller keeps i within 0-3.
void points_sortie_set_bdl(int i, points_sortie* p, double x, double y, double z);
void points_sortie_get_bdl(int i, const points_sortie* p, double* x, double* y, double* z);

// Roll, pitch, heading (0..2 pi) and lateral-axis elevation of an attitude.
void quaternion_get_angles(const quaternion* q, double* roulis, double* tangage, double* cap,
                           double* elevation);
// asin(sin roll cos pitch), or pi/2 when that product is not strictly within (-1, 1).
double angle_elevation_transversale(double roulis, double tangage);

// Positions of the four points: latitude, longitude (0..2 pi) and altitude arrays of four.
void points_sortie_positions(const points_sortie* p, const quaternion* attitude, double latitude,
                             double longitude, double altitude, double inv_rayon_meridien,
                             double inv_rayon_transverse, double cos_latitude, double latitudes[4],
                             double longitudes[4], double altitudes[4]);

// Speed of the primary point: east, north, up and body x, y, z. `vitesse_enu` holds
// (east, north, up, 0); `rotation_corps` the body rate (rad/s).
void points_sortie_vitesse(const points_sortie* p, const quaternion* vitesse_enu,
                           const quaternion* rotation_corps, const quaternion* attitude,
                           double* est, double* nord, double* haut, double* corps_x,
                           double* corps_y, double* corps_z);

// Everything at once. angles_a and angles_b receive roll, pitch, heading, elevation of the
// two attitudes; vitesse_enu (east, north, up) and vitesse_corps of the primary point;
// latitudes, longitudes, altitudes of the four points.
struct resultats_points {
    double angles_a[4];
    double angles_b[4];
    double vitesse_enu[3];
    double vitesse_corps[3];
    double latitudes[4];
    double longitudes[4];
    double altitudes[4];
};
void points_sortie_compute(const points_sortie* p, const quaternion* attitude_a,
                           const quaternion* attitude_b, double latitude, double longitude,
                           const quaternion* vitesse_enu, const quaternion* rotation_corps,
                           double altitude, double inv_rayon_meridien, double inv_rayon_transverse,
                           double cos_latitude, resultats_points* r);

// Longitude brought into 0..2 pi by whole turns.
double longitude_dans_tour(double longitude);
