/*
 * Supplies reference ellipsoids by 1-based code, falling back to WGS-84, together with first-order
 * radii of curvature and their inverses, normal gravity and the earth-rate vector.
 * ellipsoide_create allocates through ins_alloc_type, fills the shape with ellipsoide_init, then
 * sets equatorial gravity; ellipsoide_init alone leaves gravite_equateur untouched.
 */
#include "estimation/geodesy/Ellipsoide.h"

#include "estimation/core/Contexte.h"
#include "estimation/quaternion/Quaternion.h"

namespace {
struct definition {
    const char* nom;
    double a;
    double e2;
};

// Table position is the code: code k reads entry k-1, so inserting an entry renumbers every later
// ellipsoid. With 22 entries, ELLIPSOIDE_WGS84 (23) falls past the end onto kWgs84.
const definition kEllipsoides[] = {
    {"Airy", 6377563, 0.00667054},
    {"Australian National", 6378160, 0.006694542},
    {"Bessel 1841", 6377397, 0.006674372},
    {"Bessel 1841 (Nambia)", 6377484, 0.006674372},
    {"Clarke 1866", 6378206, 0.006768658},
    {"Clarke 1880", 6378249, 0.006803511},
    {"Everest", 6377276, 0.006637847},
    {"Fischer 1960 (Mercury)", 6378166, 0.006693422},
    {"Fischer 1968", 6378150, 0.006693422},
    {"GRS 1967", 6378160, 0.006694605},
    {"GRS 1980", 6378137, 0.00669438},
    {"Helmert 1906", 6378200, 0.006693422},
    {"Hough", 6378270, 0.00672267},
    {"International", 6378388, 0.00672267},
    {"Krassovsky", 6378245, 0.006693422},
    {"Modified Airy", 6377340, 0.00667054},
    {"Modified Everest", 6377304, 0.006637847},
    {"Modified Fischer 1960", 6378155, 0.006693422},
    {"South American 1969", 6378160, 0.006694542},
    {"WGS 60", 6378165, 0.006693422},
    {"WGS 66", 6378145, 0.006694542},
    {"WGS-72", 6378135, 0.006694318},
};
const definition kWgs84 = {"WGS-84", 6378137, 0.00669438};
} // namespace

ellipsoide* ellipsoide_create(int code)
{
    ellipsoide* e = ins_alloc_type<ellipsoide>();
    ellipsoide_init(e, code);
    e->gravite_equateur = ELLIPSOIDE_GRAVITE_EQUATEUR;
    return e;
}

void ellipsoide_init(ellipsoide* e, int code)
{
    const int nombre = static_cast<int>(sizeof(kEllipsoides) / sizeof(kEllipsoides[0]));
    // Code 0, negative codes and anything above 22 select WGS-84.
    const definition& d = (code >= 1 && code <= nombre) ? kEllipsoides[code - 1] : kWgs84;
    e->demi_grand_axe = d.a;
    e->excentricite2 = d.e2;
    e->nom = d.nom;
}

double ellipsoide_inv_rayon_meridien(const ellipsoide* e, double sin_lat, double h)
{
    const double a = e->demi_grand_axe;
    // First-order expansion; ellipsoide_rayon_meridien uses the exact reciprocal of this same
    // expression, so the pair stay consistent. At the equator with h = 0 the radius is a / (1 +
    // e2).
    return (1.0 - h / a + e->excentricite2 * (1.0 - 1.5 * sin_lat * sin_lat)) / a;
}

double ellipsoide_rayon_meridien(const ellipsoide* e, double sin_lat, double h)
{
    const double a = e->demi_grand_axe;
    return a / (1.0 - h / a + e->excentricite2 * (1.0 - 1.5 * sin_lat * sin_lat));
}

double ellipsoide_inv_rayon_transverse(const ellipsoide* e, double sin_lat, double h)
{
    const double a = e->demi_grand_axe;
    // With h = 0 this gives a at the equator and a / (1 - 0.5 e2) at the poles.
    return (1.0 - h / a - 0.5 * e->excentricite2 * sin_lat * sin_lat) / a;
}

double ellipsoide_rayon_transverse(const ellipsoide* e, double sin_lat, double h)
{
    const double a = e->demi_grand_axe;
    return a / (1.0 - h / a - 0.5 * e->excentricite2 * sin_lat * sin_lat);
}

double ellipsoide_gravite(const ellipsoide* e, double sin_lat, double cos_lat, double h)
{
    const double sc = sin_lat * cos_lat;
    const double f = 1.0 + 0.0053024 * sin_lat * sin_lat - 0.0000236 * sc * sc;
    const double a = e->demi_grand_axe;
    // Above the ellipsoid, (1 - x + x^2)^2 stands in for an inverse-square decrease. Both branches
    // give g0 f at h = 0, so gravity is continuous there.
    if (h > 0.0) {
        const double x = h / a;
        const double y = 1.0 - x + x * x;
        return e->gravite_equateur * y * y * f;
    }
    return (h / a + 1.0) * f * e->gravite_equateur;
}

void terre_rotation(double sin_lat, double cos_lat, quaternion* out)
{
    // Components go to x and z of the quaternion, with y and w left at 0.
    quaternion_set(out, TERRE_VITESSE_ROTATION * cos_lat, 0.0, TERRE_VITESSE_ROTATION * sin_lat,
                   0.0);
}
