#pragma once
// Lever arm of a sensor or output point in body axes (m), turned into navigation-frame
// offsets, position corrections and rotation-induced velocities. Navigation results are
// returned as (east, north, up) in x, y, z (w = 0).

#include "estimation/quaternion/Quaternion.h"

struct bras_levier {
    quaternion levier; // (x, y, z, 0) in body axes
};

bras_levier* bras_levier_create();
void bras_levier_reset(bras_levier* b);
void bras_levier_set(bras_levier* b, double x, double y, double z);
void bras_levier_get(const bras_levier* b, double* x, double* y, double* z);
// The lever arm rotated by the attitude q into the navigation frame, as (east, north, up).
void bras_levier_vers_nav(const bras_levier* b, const quaternion* q, quaternion* enu);
// Moves the position by minus the rotated lever arm (radius terms and cosine from the caller).
void bras_levier_corriger_position(const bras_levier* b, const quaternion* q, double* latitude,
                                   double* longitude, double* altitude, double inv_rayon_transverse,
                                   double inv_rayon_meridien, double cos_latitude);
// produit = w x L in body axes; vitesse = that velocity rotated by q, as (east, north, up).
void bras_levier_vitesse_rotation(const bras_levier* b, const quaternion* w, const quaternion* q,
                                  quaternion* produit, quaternion* vitesse);
