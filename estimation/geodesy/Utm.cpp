/*
 * Converts between geodetic coordinates and UTM using transverse Mercator power series on the
 * given ellipsoid. The forward path folds the longitude, picks the zone with the southern Norway
 * and Svalbard exceptions and takes the band letter. It then evaluates the easting and northing
 * series around the zone's central meridian. The inverse starts from the footpoint latitude of the
 * northing and needs the zone and a letter, the letter alone deciding the hemisphere.
 */
#include "estimation/geodesy/Utm.h"

#include "estimation/geodesy/Ellipsoide.h"

#include <climits>
#include <cmath>

namespace {
// Truncation to int held within the int range (NaN gives 0).
int entier(double v)
{
    // v == v is false only for NaN.
    if (!(v == v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}
} // namespace

char utm_lettre_bande(double l)
{
    if (l >= 72.0 && l <= 84.0)
        return 'X';
    static const char lettres[] = "CDEFGHJKLMNPQRSTUVW"; // [-80, -72) .. [64, 72)
    if (l >= -80.0 && l < 72.0) {
        // Uses 8-degree bands from -80: latitude 45 gives floor(125 / 8) = 15, which is 'T'. The
        // index check keeps the lookup inside the 19 letters.
        const int bande = static_cast<int>(std::floor((l + 80.0) / 8.0));
        if (bande >= 0 && bande < 19)
            return lettres[bande];
    }
    return 'Z';
}

void utm_from_geo(const ellipsoide* e, double latitude, double longitude, double* nord,
                  double* est, char* lettre, int* zone)
{
    const double L = latitude * DEGRES_PAR_RADIAN;
    double G = longitude * DEGRES_PAR_RADIAN + 180.0;
    // Folds the longitude in degrees: 190 gives G = 370, then 10, then -170.
    G = G - std::trunc(G / 360.0) * 360.0 - 180.0;

    // Standard 6-degree zones: longitude 2.35 gives trunc(182.35 / 6) + 1 = 31.
    int z = entier(std::trunc((G + 180.0) / 6.0)) + 1;
    if (L >= 56.0 && L < 64.0 && G >= 3.0 && G < 12.0)
        z = 32;
    if (L >= 72.0 && L < 84.0) {
        if (G >= 0.0 && G < 9.0)
            z = 31;
        else if (G >= 9.0 && G < 21.0)
            z = 33;
        else if (G >= 21.0 && G < 33.0)
            z = 35;
        else if (G >= 33.0 && G < 42.0)
            z = 37;
    }
    *zone = z;
    *lettre = utm_lettre_bande(L);

    const double a = e->demi_grand_axe;
    const double e2 = e->excentricite2;
    const double e4 = e2 * e2, e6 = e4 * e2;
    const double ep2 = e2 / (1.0 - e2);
    const double s = std::sin(latitude), c = std::cos(latitude), t = std::tan(latitude);
    const double N = a / std::sqrt(1.0 - e2 * s * s);
    const double T = t * t;
    const double C = ep2 * c * c;
    // Longitude offset from the zone's central meridian (zone 31 is centred on 3 degrees), scaled
    // by cos(latitude) and converted back to radians.
    const double A = c * (G - (static_cast<double>(z) * 6.0 - 183.0)) * RADIANS_PAR_DEGRE;
    // Meridian arc length from the equator to the latitude.
    const double M =
        a * ((1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0) * latitude -
             (3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0) * std::sin(2.0 * latitude) +
             (15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0) * std::sin(4.0 * latitude) -
             (35.0 * e6 / 3072.0) * std::sin(6.0 * latitude));
    const double A2 = A * A, A3 = A2 * A, A4 = A3 * A, A5 = A4 * A, A6 = A5 * A;

    *est = UTM_FACTEUR_ECHELLE * N *
               (A + (1.0 - T + C) * A3 / 6.0 +
                (5.0 - 18.0 * T + T * T + 72.0 * C - 58.0 * ep2) * A5 / 120.0) +
           UTM_FAUX_EST;
    double n = UTM_FACTEUR_ECHELLE *
               (M + N * t *
                        (A2 / 2.0 + (5.0 - T + 9.0 * C + 4.0 * C * C) * A4 / 24.0 +
                         (61.0 - 58.0 * T + T * T + 600.0 * C - 330.0 * ep2) * A6 / 720.0));
    // Southern latitudes get the 10 000 km false northing.
    if (L < 0.0)
        n += UTM_FAUX_NORD_SUD;
    *nord = n;
}

void utm_to_geo(const ellipsoide* e, double nord, double est, char lettre, int zone,
                double* latitude, double* longitude)
{
    const double a = e->demi_grand_axe;
    const double e2 = e->excentricite2;
    const double e4 = e2 * e2, e6 = e4 * e2;
    const double ep2 = e2 / (1.0 - e2);

    const double x = est - UTM_FAUX_EST;
    double y = nord;
    // Letters C to M are southern and lose the false northing; 'Z' counts as northern.
    if (lettre < 'N')
        y -= UTM_FAUX_NORD_SUD;

    const double r = std::sqrt(1.0 - e2);
    const double e1 = (1.0 - r) / (1.0 + r);
    const double e1_2 = e1 * e1, e1_3 = e1_2 * e1, e1_4 = e1_3 * e1;
    const double mu = (y / UTM_FACTEUR_ECHELLE) /
                      (a * (1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0));
    // mu is the rectifying latitude of the northing, and phi1 the footpoint latitude where the
    // meridian arc equals y / 0.9996.
    const double phi1 = mu + (3.0 * e1 / 2.0 - 27.0 * e1_3 / 32.0) * std::sin(2.0 * mu) +
                        (21.0 * e1_2 / 16.0 - 55.0 * e1_4 / 32.0) * std::sin(4.0 * mu) +
                        (151.0 * e1_3 / 96.0) * std::sin(6.0 * mu);

    const double s1 = std::sin(phi1), c1 = std::cos(phi1), t1 = std::tan(phi1);
    const double w = 1.0 - e2 * s1 * s1;
    const double N1 = a / std::sqrt(w);
    const double T1 = t1 * t1;
    const double C1 = ep2 * c1 * c1;
    const double R1 = a * (1.0 - e2) / std::pow(w, 1.5);
    // D is the scaled easting. The latitude and longitude series below are corrections around phi1
    // in powers of D, the longitude one divided by cos(phi1).
    const double D = x / (N1 * UTM_FACTEUR_ECHELLE);
    const double D2 = D * D, D3 = D2 * D, D4 = D3 * D, D5 = D4 * D, D6 = D5 * D;

    *latitude = phi1 - (N1 * t1 / R1) *
                           (D2 / 2.0 -
                            (5.0 + 3.0 * T1 + 10.0 * C1 - 4.0 * C1 * C1 - 9.0 * ep2) * D4 / 24.0 +
                            (61.0 + 90.0 * T1 + 298.0 * C1 + 45.0 * T1 * T1 - 252.0 * ep2 -
                             3.0 * C1 * C1) *
                                D6 / 720.0);
    *longitude = (static_cast<double>(zone) * 6.0 - 183.0) * RADIANS_PAR_DEGRE +
                 (D - (1.0 + 2.0 * T1 + C1) * D3 / 6.0 +
                  (5.0 - 2.0 * C1 + 28.0 * T1 - 3.0 * C1 * C1 + 8.0 * ep2 + 24.0 * T1 * T1) * D5 /
                      120.0) /
                     c1;
}
