/*
 * Turns geodetic coordinate differences into local north, east and up offsets in metres, using
 * first-order ellipsoid radii taken at the first point. Distances, bearings and two-reference
 * comparisons are built on those offsets. The private ecarts helper serves geo_ecart_local and
 * geo_ecart_local_cap, and geo_compare_references calls each of those twice. geo_ecart_relatif
 * stays in angle units instead.
 */
#include "estimation/geodesy/EcartLocal.h"

#include "estimation/geodesy/Ellipsoide.h"
#include "estimation/numeric/Constantes.h"
#include "estimation/quaternion/Quaternion.h"

#include <cmath>

namespace {
void ecarts(const ellipsoide* e, double lat1, double lon1, double h1, double lat2, double lon2,
            double h2, double* nord, double* est, double* haut)
{
    const double s = std::sin(lat1);
    double dlon = lon1 - lon2;
    // Folds the longitude difference across the antimeridian: lon1 = 3.1 and lon2 = -3.1 give 6.2,
    // reduced to about -0.083 rad.
    if (dlon >= INS_PI)
        dlon -= INS_DEUX_PI;
    else if (dlon <= -INS_PI)
        dlon += INS_DEUX_PI;
    *nord = (lat1 - lat2) * ellipsoide_rayon_meridien(e, s, h1);
    *est = dlon * ellipsoide_rayon_transverse(e, s, h1) * std::cos(lat1);
    *haut = h1 - h2;
}

// Angle from north towards east, by quadrant from the smaller ratio.
double relevement(double nord, double est)
{
    const double an = std::fabs(nord);
    const double ae = std::fabs(est);
    // The arctangent always takes the smaller magnitude over the larger, so its argument stays
    // within [0, 1] and base is the acute angle from the north axis.
    const double base = an >= ae ? std::atan(ae / an) : INS_PI_SUR_2 - std::atan(an / ae);
    // Quadrant by sign: nord = 1 and est = -1 give base pi/4 and return -pi/4; a zero north
    // difference takes the southern branch.
    if (nord > 0.0)
        return est > 0.0 ? base : -base;
    return est > 0.0 ? INS_PI - base : -(INS_PI - base);
}
} // namespace

void geo_ecart_local(const ellipsoide* e, double lat1, double lon1, double h1, double lat2,
                     double lon2, double h2, double* nord, double* est, double* haut,
                     double* distance)
{
    double n, ea, u;
    ecarts(e, lat1, lon1, h1, lat2, lon2, h2, &n, &ea, &u);
    *nord = n;
    *est = ea;
    *haut = u;
    *distance = std::sqrt(n * n + ea * ea + u * u);
}

void geo_ecart_local_cap(const ellipsoide* e, double lat1, double lon1, double h1, double lat2,
                         double lon2, double h2, double* nord, double* est, double* haut,
                         double* cap)
{
    double n, ea, u;
    ecarts(e, lat1, lon1, h1, lat2, lon2, h2, &n, &ea, &u);
    *nord = n;
    *est = ea;
    *haut = u;
    // Not `!(>= 0.1)`: a NaN difference gives a NaN bearing rather than a silent 0.
    if (std::fabs(n) < 0.1 || std::fabs(ea) < 0.1)
        *cap = 0.0;
    else
        *cap = relevement(n, ea);
}

void geo_compare_references(const ellipsoide* e, double lat, double lon, double h, double lat1,
                            double lon1, double h1, double lat2, double lon2, double h2,
                            double* ecart_cap, double* elevation, double* ecart_distance)
{
    double n, ea, u, d1, d2, b1, b2;
    // Ranges use the given heights, while both bearings are taken with heights forced to 0. Only
    // d1, d2, b1 and b2 are kept from the four calls.
    geo_ecart_local(e, lat, lon, h, lat1, lon1, h1, &n, &ea, &u, &d1);
    geo_ecart_local(e, lat, lon, h, lat2, lon2, h2, &n, &ea, &u, &d2);
    geo_ecart_local_cap(e, lat, lon, 0.0, lat1, lon1, 0.0, &n, &ea, &u, &b1);
    geo_ecart_local_cap(e, lat, lon, 0.0, lat2, lon2, 0.0, &n, &ea, &u, &b2);
    if (d1 > 1e5 || d2 > 1e5 || d1 == 0.0) {
        *ecart_cap = 0.0;
        *elevation = 0.0;
        *ecart_distance = 0.0;
        return;
    }
    // Folds the bearing difference into [-pi, pi]. The elevation is the references' height
    // difference over the range to reference 1, and d1 = 1000 with d2 = 1100 gives a relative
    // range difference of 0.1.
    double db = b1 - b2;
    if (db > INS_PI)
        db -= INS_DEUX_PI;
    else if (db < -INS_PI)
        db += INS_DEUX_PI;
    *ecart_cap = db;
    *elevation = std::atan((h2 - h1) / d1);
    *ecart_distance = (d2 - d1) / d1;
}

void geo_ecart_relatif(double lat0, double lon0, double lat1, double lon1, double lat2,
                       double lon2, double* angle, double* rapport)
{
    const double c = std::cos(lat0);
    const double un = lat1 - lat0, ue = c * (lon1 - lon0);
    const double wn = lat2 - lat0, we = c * (lon2 - lon0);
    const double w2 = wn * wn + we * we;
    if (w2 == 0.0) {
        *angle = 0.0;
        *rapport = 0.0;
        return;
    }
    *rapport = std::sqrt((un * un + ue * ue) / w2) - 1.0;
    *angle = angle_atan2(un * wn + ue * we, un * we - ue * wn);
}
