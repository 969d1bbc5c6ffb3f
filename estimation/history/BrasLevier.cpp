/*
 * Stores one body-axis lever arm and turns it into navigation-frame quantities. Every navigation
 * output goes through vers_enu, which rotates by the attitude and reorders north-west-up into
 * east-north-up. Both position correction and rotation-induced velocity reuse that same rotation.
 */
#include "estimation/history/BrasLevier.h"

#include "estimation/core/Contexte.h"

namespace {
// Body vector rotated into north, west, up, returned as east, north, up.
quaternion vers_enu(const quaternion& v, const quaternion* q)
{
    quaternion nwu{};
    quaternion_rotate(1, q, &v, &nwu);
    // East is minus west and north is x. For example, north-west-up (1, 2, 3) becomes
    // east-north-up (-2, 1, 3).
    return {-nwu.y, nwu.x, nwu.z, 0.0};
}
} // namespace

bras_levier* bras_levier_create()
{
    return ins_alloc_type<bras_levier>();
}

void bras_levier_reset(bras_levier* b)
{
    b->levier = {0.0, 0.0, 0.0, 0.0};
}

void bras_levier_set(bras_levier* b, double x, double y, double z)
{
    b->levier = {x, y, z, 0.0};
}

void bras_levier_get(const bras_levier* b, double* x, double* y, double* z)
{
    *x = b->levier.x;
    *y = b->levier.y;
    *z = b->levier.z;
}

void bras_levier_vers_nav(const bras_levier* b, const quaternion* q, quaternion* enu)
{
    *enu = vers_enu(b->levier, q);
}

void bras_levier_corriger_position(const bras_levier* b, const quaternion* q, double* latitude,
                                   double* longitude, double* altitude, double inv_rayon_transverse,
                                   double inv_rayon_meridien, double cos_latitude)
{
    // Metre offsets become angle changes. North is divided by the meridian radius for latitude,
    // and east is divided by the transverse radius reduced by the cosine of latitude for
    // longitude.
    const quaternion enu = vers_enu(b->levier, q);
    *latitude -= enu.y * inv_rayon_meridien;
    *longitude -= enu.x * inv_rayon_transverse / cos_latitude;
    *altitude -= enu.z;
}

void bras_levier_vitesse_rotation(const bras_levier* b, const quaternion* w, const quaternion* q,
                                  quaternion* produit, quaternion* vitesse)
{
    const quaternion& L = b->levier;
    // The cross product is taken in body axes first, so produit is returned unrotated while
    // vitesse gets the attitude rotation.
    const quaternion c = {w->y * L.z - w->z * L.y, w->z * L.x - w->x * L.z,
                          w->x * L.y - w->y * L.x, 0.0};
    *produit = c;
    *vitesse = vers_enu(c, q);
}
