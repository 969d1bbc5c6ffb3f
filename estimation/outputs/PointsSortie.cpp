/*
 * Holds one lever arm for each of four output points and derives from the navigation solution each
 * point's position, the primary point's velocity, and attitude angles. points_sortie_create
 * allocates the arm objects, then reset sets them all to zero, so a new instance starts with every
 * point on the reference point. points_sortie_compute chains the pieces: angles for two attitudes,
 * velocity of point 0 using the lever-arm rotation term, and positions of all four points, all
 * collected in one resultats_points.
 */
#include "estimation/outputs/PointsSortie.h"

#include "estimation/core/Contexte.h"
#include "estimation/numeric/Constantes.h"

#include <cmath>

points_sortie* points_sortie_create()
{
    // The arms must exist before points_sortie_reset, which writes through each of them.
    auto* p = static_cast<points_sortie*>(ins_alloc(sizeof(points_sortie)));
    for (auto& b : p->bdl)
        b = bras_levier_create();
    points_sortie_reset(p);
    return p;
}

void points_sortie_reset(points_sortie* p)
{
    for (auto* b : p->bdl)
        bras_levier_set(b, 0, 0, 0);
}

void points_sortie_set_bdl(int i, points_sortie* p, double x, double y, double z)
{
    bras_levier_set(p->bdl[i], x, y, z);
}

void points_sortie_get_bdl(int i, const points_sortie* p, double* x, double* y, double* z)
{
    bras_levier_get(p->bdl[i], x, y, z);
}

double angle_elevation_transversale(double roulis, double tangage)
{
    const double s = std::sin(roulis) * std::cos(tangage);
    if (s > -1.0 && s < 1.0)
        return std::asin(s);
    return INS_PI_SUR_2;
}

void quaternion_get_angles(const quaternion* q, double* roulis, double* tangage, double* cap,
                           double* elevation)
{
    *roulis = quaternion_get_roulis(q);
    *tangage = quaternion_get_tangage(q);
    double c = quaternion_get_cap(q);
    // A negative heading is moved up by one turn, so cap lies in 0..2 pi.
    if (c < 0)
        c += INS_DEUX_PI;
    *cap = c;
    *elevation = angle_elevation_transversale(*roulis, *tangage);
}

double longitude_dans_tour(double longitude)
{
    // Example: -7 rad gives ceil(1.114) = 2 turns, so 5.566. A value of 7 gives 7 - 6.283 = 0.717.
    // Exactly 2 pi is left unchanged.
    if (longitude < 0) {
        const double tours = std::ceil(-longitude / INS_DEUX_PI);
        longitude += tours * INS_DEUX_PI;
    } else if (longitude > INS_DEUX_PI) {
        longitude -= std::floor(longitude / INS_DEUX_PI) * INS_DEUX_PI;
    }
    return longitude;
}

void points_sortie_positions(const points_sortie* p, const quaternion* attitude, double latitude,
                             double longitude, double altitude, double inv_rayon_meridien,
                             double inv_rayon_transverse, double cos_latitude, double latitudes[4],
                             double longitudes[4], double altitudes[4])
{
    for (int i = 0; i < NB_POINTS_SORTIE; ++i) {
        quaternion enu{};
        bras_levier_vers_nav(p->bdl[i], attitude, &enu);
        // The arm's offset in nav axes gives north (y) through the meridian radius, east (x)
        // through the transverse radius divided by cos latitude, and up (z) directly in metres.
        latitudes[i] = enu.y * inv_rayon_meridien + latitude;
        longitudes[i] = longitude_dans_tour(enu.x * inv_rayon_transverse / cos_latitude + longitude);
        altitudes[i] = altitude + enu.z;
    }
}

void points_sortie_vitesse(const points_sortie* p, const quaternion* vitesse_enu,
                           const quaternion* rotation_corps, const quaternion* attitude,
                           double* est, double* nord, double* haut, double* corps_x,
                           double* corps_y, double* corps_z)
{
    quaternion produit{};
    quaternion rotation_enu{};
    // The point's velocity adds the rotation-induced velocity of lever arm 0, already in
    // east-north-up, to the reference velocity.
    bras_levier_vitesse_rotation(p->bdl[0], rotation_corps, attitude, &produit, &rotation_enu);
    *est = vitesse_enu->x + rotation_enu.x;
    *nord = vitesse_enu->y + rotation_enu.y;
    *haut = vitesse_enu->z + rotation_enu.z;
    // Reordered into north-west-up (west = -east) before rotating into body axes.
    const quaternion nwu{*nord, -*est, *haut, 0.0};
    quaternion corps{};
    quaternion_rotate(0, attitude, &nwu, &corps);
    *corps_x = corps.x;
    *corps_y = corps.y;
    *corps_z = corps.z;
}

void points_sortie_compute(const points_sortie* p, const quaternion* attitude_a,
                           const quaternion* attitude_b, double latitude, double longitude,
                           const quaternion* vitesse_enu, const quaternion* rotation_corps,
                           double altitude, double inv_rayon_meridien, double inv_rayon_transverse,
                           double cos_latitude, resultats_points* r)
{
    quaternion_get_angles(attitude_a, &r->angles_a[0], &r->angles_a[1], &r->angles_a[2],
                          &r->angles_a[3]);
    quaternion_get_angles(attitude_b, &r->angles_b[0], &r->angles_b[1], &r->angles_b[2],
                          &r->angles_b[3]);
    // Velocity and positions use attitude_a only; attitude_b contributes only its angles.
    points_sortie_vitesse(p, vitesse_enu, rotation_corps, attitude_a, &r->vitesse_enu[0],
                          &r->vitesse_enu[1], &r->vitesse_enu[2], &r->vitesse_corps[0],
                          &r->vitesse_corps[1], &r->vitesse_corps[2]);
    points_sortie_positions(p, attitude_a, latitude, longitude, altitude, inv_rayon_meridien,
                            inv_rayon_transverse, cos_latitude, r->latitudes, r->longitudes,
                            r->altitudes);
}
