/*
 * Checks the geodesy routines against independent values. Ellipsoid codes and constants, radii and
 * normal gravity are compared with closed-form or published WGS-84 figures. Local north/east/up
 * differences and bearings are tested by offsetting a point by known metres, followed by the
 * reference-comparison and relative-displacement routines. UTM band letters and conversions are
 * checked against reference coordinates and by round trips over the globe. Each test gets its
 * ellipsoid from ellipsoide_create, where code 23 is checked to be WGS-84.
 */
#include "EstimationTest.h"

#include "estimation/geodesy/EcartLocal.h"
#include "estimation/geodesy/Ellipsoide.h"
#include "estimation/geodesy/Utm.h"
#include "estimation/quaternion/Quaternion.h"

#include <cmath>
#include <cstring>

namespace {

using GeodesieTest = EstimationTest;

constexpr double kDeg = M_PI / 180.0;

TEST_F(GeodesieTest, EllipsoidCodes)
{
    struct Cas {
        int code;
        const char* nom;
        double a, e2;
    };
    const Cas cas[] = {
        {0, "WGS-84", 6378137, 0.00669438},        {23, "WGS-84", 6378137, 0.00669438},
        {-5, "WGS-84", 6378137, 0.00669438},       {24, "WGS-84", 6378137, 0.00669438},
        {1, "Airy", 6377563, 0.00667054},          {4, "Bessel 1841 (Nambia)", 6377484, 0.006674372},
        {14, "International", 6378388, 0.00672267}, {22, "WGS-72", 6378135, 0.006694318},
    };
    // Codes 0, -5 and 24 resolve to WGS-84 just like 23, and every code shares the same equatorial
    // gravity.
    for (const Cas& c : cas) {
        const ellipsoide* e = ellipsoide_create(c.code);
        EXPECT_STREQ(e->nom, c.nom) << c.code;
        EXPECT_EQ(e->demi_grand_axe, c.a) << c.code;
        EXPECT_EQ(e->excentricite2, c.e2) << c.code;
        EXPECT_EQ(e->gravite_equateur, 9.780318);
    }
}

TEST_F(GeodesieTest, RadiiAgainstExactEllipsoidRadii)
{
    const ellipsoide* e = ellipsoide_create(23);
    const double a = 6378137.0, e2 = 0.00669438;
    for (double lat : {0.0, 30.0, 45.0, -60.0, 89.9}) {
        const double s = std::sin(lat * kDeg);
        // With w = 1 − e² sin², the exact radii are rn = a (1 − e²) / w^1.5 and re = a / sqrt(w);
        // the 1e-4 relative tolerance is about 640 m.
        const double w = 1 - e2 * s * s;
        const double rn = a * (1 - e2) / std::pow(w, 1.5);
        const double re = a / std::sqrt(w);
        for (double h : {0.0, 1000.0, -500.0}) {
            // First-order model: within e^4 of the exact radii.
            EXPECT_NEAR(ellipsoide_rayon_meridien(e, s, h), rn + h, 1e-4 * rn) << lat << " " << h;
            EXPECT_NEAR(ellipsoide_rayon_transverse(e, s, h), re + h, 1e-4 * re) << lat << " " << h;
            // The inverse radii must be exact reciprocals up to double rounding.
            EXPECT_DOUBLE_EQ(ellipsoide_inv_rayon_meridien(e, s, h) * ellipsoide_rayon_meridien(e, s, h), 1.0);
            EXPECT_DOUBLE_EQ(ellipsoide_inv_rayon_transverse(e, s, h) * ellipsoide_rayon_transverse(e, s, h), 1.0);
        }
    }
    // Published WGS-84 values: 6335439.327 m (meridian, equator), 6399593.626 m (pole).
    EXPECT_NEAR(ellipsoide_rayon_meridien(e, 0, 0), 6335439.327, 300);
    // sin = 1 is the pole; the 300 m tolerance leaves room for the first-order model.
    EXPECT_NEAR(ellipsoide_rayon_meridien(e, 1, 0), 6399593.626, 300);
    EXPECT_EQ(ellipsoide_rayon_transverse(e, 0, 0), 6378137.0);
}

TEST_F(GeodesieTest, GravityAgainstNormalGravity)
{
    const ellipsoide* e = ellipsoide_create(23);
    struct Cas {
        double lat, attendu; // published WGS-84 normal gravity on the ellipsoid
    };
    for (Cas c : {Cas{0, 9.7803253359}, Cas{45, 9.8061992}, Cas{90, 9.8321849378}, Cas{-30, 9.7932}}) {
        const double s = std::sin(c.lat * kDeg), co = std::cos(c.lat * kDeg);
        // Each published value must agree within 1e-4 m/s².
        EXPECT_NEAR(ellipsoide_gravite(e, s, co, 0.0), c.attendu, 1e-4) << c.lat;
    }
    EXPECT_EQ(ellipsoide_gravite(e, 0, 1, 0), 9.780318);
    // Below the ellipsoid gravity scales by 1 + h / a, so h = -100 gives (1 − 100 / a) times the
    // equatorial value, whereas above it gravity falls with height.
    EXPECT_DOUBLE_EQ(ellipsoide_gravite(e, 0, 1, -100), (1 - 100 / 6378137.0) * 9.780318);
    // Above the ellipsoid: close to the free-air gradient of 3.086e-6 s^-2.
    EXPECT_NEAR(ellipsoide_gravite(e, 0.7, std::sqrt(0.51), 0) - ellipsoide_gravite(e, 0.7, std::sqrt(0.51), 1000),
                3.086e-3, 5e-5);

    quaternion w{};
    // sin = 0.5 and cos = sqrt(0.75) mean latitude 30 deg; the earth rate 7.292115e-5 rad/s splits
    // into x = Ω cos and z = Ω sin, with y = 0.
    terre_rotation(0.5, std::sqrt(0.75), &w);
    EXPECT_DOUBLE_EQ(w.x, 7.292115e-5 * std::sqrt(0.75));
    EXPECT_EQ(w.y, 0);
    EXPECT_DOUBLE_EQ(w.z, 7.292115e-5 * 0.5);
}

TEST_F(GeodesieTest, LocalDifferencesAndBearings)
{
    const ellipsoide* e = ellipsoide_create(23);
    const double lat0 = 43 * kDeg, lon0 = 5 * kDeg, h0 = 10;
    const double s = std::sin(lat0);
    const double rn = ellipsoide_rayon_meridien(e, s, h0);
    const double re = ellipsoide_rayon_transverse(e, s, h0) * std::cos(lat0);
    struct Cas {
        double nord, est, cap;
    };
    const Cas cas[] = {
        {0, 100, 0},          {100, 0, 0},       {100, 100, M_PI / 4},   {-100, 100, 3 * M_PI / 4},
        {-100, -100, -3 * M_PI / 4}, {100, -100, -M_PI / 4}, {0.05, 100, 0},  {-200, 0.09, 0},
        {100, 100 * std::sqrt(3.0), M_PI / 3},
    };
    for (const Cas& c : cas) {
        double n, ea, u, cap, d;
        // Each case offsets the first point by known north and east metres through the local radii
        // and raises it by 5 m; the difference must return these within 1 cm.
        const double lat1 = lat0 + c.nord / rn, lon1 = lon0 + c.est / re;
        geo_ecart_local_cap(e, lat1, lon1, h0 + 5, lat0, lon0, h0, &n, &ea, &u, &cap);
        EXPECT_NEAR(n, c.nord, 1e-2);
        EXPECT_NEAR(ea, c.est, 1e-2);
        EXPECT_DOUBLE_EQ(u, 5);
        // The bearing follows atan2(east, north), except that it is 0 when either component is
        // tiny: (0, 100), (0.05, 100) and (−200, 0.09) all expect 0.
        EXPECT_NEAR(cap, c.cap, 2e-4) << c.nord << " " << c.est;
        geo_ecart_local(e, lat1, lon1, h0 + 5, lat0, lon0, h0, &n, &ea, &u, &d);
        // d is the 3D distance, with 25 = 5² coming from the height step.
        EXPECT_NEAR(d, std::sqrt(c.nord * c.nord + c.est * c.est + 25), 1e-2);
    }
    // A longitude difference of 359 degrees is taken as -1 degree, and -359 as +1.
    double n, ea, u, d;
    geo_ecart_local(e, 0, 359 * kDeg, 0, 0, 0, 0, &n, &ea, &u, &d);
    // At the equator the east distance is a times the angle, so −1 deg gives about −111.3 km.
    EXPECT_NEAR(ea, -1 * kDeg * 6378137.0, 1e-6);
    geo_ecart_local(e, 0, 0, 0, 0, 359 * kDeg, 0, &n, &ea, &u, &d);
    EXPECT_NEAR(ea, 1 * kDeg * 6378137.0, 1e-6);
}

TEST_F(GeodesieTest, CompareReferences)
{
    const ellipsoide* e = ellipsoide_create(23);
    const double lat = 43 * kDeg, lon = 5 * kDeg;
    const double rn = ellipsoide_rayon_meridien(e, std::sin(lat), 0);
    const double re = ellipsoide_rayon_transverse(e, std::sin(lat), 0) * std::cos(lat);
    double dc, el, dd;
    // Reference 1 1000 m south-west of P, reference 2 2000 m south-east, 30 m higher.
    geo_compare_references(e, lat, lon, 0, lat - 1000 / rn, lon - 1000 / re, 0, lat - 2000 / rn,
                           lon + 2000 / re, 30, &dc, &el, &dd);
    // The expected dc of pi/2 matches the bearings of P seen from reference 1 (north-east, pi/4)
    // and from reference 2 (north-west, −pi/4). dd is the 3D range to reference 2, where 900 = 30²
    // comes from the rise, minus the range to reference 1, divided by the latter.
    EXPECT_NEAR(dc, M_PI / 4 - (-M_PI / 4), 1e-3);
    EXPECT_NEAR(el, std::atan(30 / (1000 * std::sqrt(2.0))), 1e-4);
    EXPECT_NEAR(dd, (std::sqrt(2000.0 * 2000 * 2 + 900) - 1000 * std::sqrt(2.0)) / (1000 * std::sqrt(2.0)), 1e-4);
    // Bearing difference folded into [-pi, pi].
    geo_compare_references(e, lat, lon, 0, lat + 1000 / rn, lon - 999 / re, 0, lat + 1000 / rn,
                           lon + 1001 / re, 0, &dc, &el, &dd);
    // The references are now north-west and north-east of P: 3pi/4 − (−3pi/4) = 3pi/2 folds to
    // −pi/2. The 999/1001 asymmetry explains the 2e-3 tolerance.
    EXPECT_NEAR(dc, 3 * M_PI / 4 - (-3 * M_PI / 4) - 2 * M_PI, 2e-3);
    // Degenerate cases: P on reference 1, or a range above 100 km.
    geo_compare_references(e, lat, lon, 0, lat, lon, 0, lat + 0.001, lon, 0, &dc, &el, &dd);
    EXPECT_EQ(dc, 0);
    EXPECT_EQ(el, 0);
    EXPECT_EQ(dd, 0);
    // 0.1 rad of latitude is roughly 640 km, beyond the 100 km limit, so dc and dd come back as 0.
    geo_compare_references(e, lat, lon, 0, lat + 0.001, lon, 0, lat + 0.1, lon, 0, &dc, &el, &dd);
    EXPECT_EQ(dc, 0);
    EXPECT_EQ(dd, 0);
}

TEST_F(GeodesieTest, RelativeDisplacement)
{
    double angle, rapport;
    const double lat0 = 0.5, lon0 = 0.2, c = std::cos(0.5);
    // Both points due north of the origin give angle 0 and rapport 1.
    geo_ecart_relatif(lat0, lon0, lat0 + 2e-5, lon0, lat0 + 1e-5, lon0, &angle, &rapport);
    EXPECT_NEAR(angle, 0, 1e-12);
    EXPECT_NEAR(rapport, 1.0, 1e-9);
    // Point 1 due east, point 2 due north: a quarter turn.
    geo_ecart_relatif(lat0, lon0, lat0, lon0 + 1e-5 / c, lat0 + 1e-5, lon0, &angle, &rapport);
    // Dividing the longitude offset by cos(0.5) makes the east step about as long as the north
    // step.
    EXPECT_NEAR(std::fabs(angle), M_PI / 2, 1e-9);
    EXPECT_NEAR(rapport, 0, 1e-9);
    // When the second point sits on the origin, both outputs are 0.
    geo_ecart_relatif(lat0, lon0, lat0 + 1e-5, lon0, lat0, lon0, &angle, &rapport);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(rapport, 0);
}

TEST_F(GeodesieTest, BandLetters)
{
    struct Cas {
        double lat;
        char lettre;
    };
    // Bands are 8 deg wide starting with C at −80 deg, and each band owns its lower edge, so 0
    // gives N and −0.001 gives M. X spans 72 to 84 deg, and anything outside [−80, 84], NaN
    // included, gives Z.
    const Cas cas[] = {{84, 'X'},     {84.0001, 'Z'}, {72, 'X'},  {71.999, 'W'}, {-80, 'C'},
                       {-80.0001, 'Z'}, {0, 'N'},     {-0.001, 'M'}, {56, 'V'},   {55.99, 'U'},
                       {-8, 'M'},     {-8.001, 'L'},  {47, 'T'},  {NAN, 'Z'},   {1e300, 'Z'}};
    for (const Cas& c : cas)
        EXPECT_EQ(utm_lettre_bande(c.lat), c.lettre) << c.lat;
}

TEST_F(GeodesieTest, UtmAgainstIndependentSeriesAndRoundTrip)
{
    const ellipsoide* e = ellipsoide_create(23);
    struct Cas {
        double lat, lon; // degrees
        int zone;
        char lettre;
        double nord, est; // from an independent Krueger series
        double tolerance;
        double aller_retour; // round-trip bound (m)
    };
    // The cases include the special zones: 60.4 N 5.3 E falls in 32, the two high-latitude points
    // in 33, and 72 N 40 E in 37. Each case has its own reference tolerance and round-trip bound.
    const Cas cas[] = {
        {48.8583701, 2.2944813, 31, 'U', 5411951.5989, 448250.5989, 0.01, 0.001},
        {60.4, 5.3, 32, 'V', 6701684.4751, 296191.5470, 0.05, 0.005},  // southern Norway zone
        {78.0, 15.0, 33, 'X', 8658369.5858, 500000.0000, 0.01, 0.001}, // Svalbard zones
        {78.5, 9.5, 33, 'X', 8719924.7673, 377763.3220, 0.05, 0.03},
        {72.0, 40.0, 37, 'X', 7989218.7546, 534489.0185, 0.01, 0.001},
        {-33.8568, 151.2153, 56, 'H', 6252288.7529, 334900.5697, 0.05, 0.001},
        {45.0, 9.0, 32, 'T', 4982950.4002, 500000.0000, 0.01, 0.001},
        {0.0, 3.0, 31, 'N', 0.0, 500000.0, 0.001, 0.001},
        {-45.0, -70.0, 19, 'G', 5016563.2317, 421184.6971, 0.05, 0.001},
        {10.0, -2.0, 30, 'P', 1105578.5892, 609600.7725, 0.05, 0.001},
    };
    for (const Cas& c : cas) {
        // Negative longitudes are moved into [0, 360) before conversion; for example −70 becomes
        // 290.
        const double lon = c.lon < 0 ? c.lon + 360 : c.lon; // the core keeps [0, 2 pi)
        double nord, est, lat2, lon2;
        char lettre;
        int zone;
        utm_from_geo(e, c.lat * kDeg, lon * kDeg, &nord, &est, &lettre, &zone);
        EXPECT_EQ(zone, c.zone) << c.lat << " " << c.lon;
        EXPECT_EQ(lettre, c.lettre) << c.lat << " " << c.lon;
        EXPECT_NEAR(nord, c.nord, c.tolerance) << c.lat << " " << c.lon;
        EXPECT_NEAR(est, c.est, c.tolerance) << c.lat << " " << c.lon;

        utm_to_geo(e, nord, est, lettre, zone, &lat2, &lon2);
        const double rn = ellipsoide_rayon_meridien(e, std::sin(lat2), 0);
        const double re = ellipsoide_rayon_transverse(e, std::sin(lat2), 0) * std::cos(lat2);
        double dlon = lon2 - c.lon * kDeg;
        // Round-trip errors are turned into metres with the local radii at the returned latitude.
        EXPECT_LT(std::fabs(lat2 - c.lat * kDeg) * rn, c.aller_retour) << c.lat << " " << c.lon;
        EXPECT_LT(std::fabs(dlon) * re, c.aller_retour) << c.lat << " " << c.lon;
    }
}

// Within 3 degrees of the central meridian (every standard zone, and the special zones of
// southern Norway and Svalbard near their own meridians) the series round-trip under 1 mm.
// The widened parts of the special zones reach 6 degrees from the meridian, where the
// truncated series leave a few centimetres.
TEST_F(GeodesieTest, UtmRoundTripOverTheZones)
{
    const ellipsoide* e = ellipsoide_create(23);
    double pire = 0, pire_large = 0;
    // The grid steps 1.3 deg in latitude from −79.5 and 0.7 deg in longitude from 0.3.
    for (double lat = -79.5; lat < 84; lat += 1.3) {
        for (double lon = 0.3; lon < 360; lon += 0.7) {
            double nord, est, lat2, lon2;
            char lettre;
            int zone;
            utm_from_geo(e, lat * kDeg, lon * kDeg, &nord, &est, &lettre, &zone);
            ASSERT_GE(zone, 1);
            ASSERT_LE(zone, 60);
            utm_to_geo(e, nord, est, lettre, zone, &lat2, &lon2);
            // The longitude error is folded into [−pi, pi], and both errors are turned into metres
            // on a sphere of radius a.
            double dlon = std::remainder(lon2 - lon * kDeg, 2 * M_PI);
            const double ecart = std::hypot((lat2 - lat * kDeg) * 6378137.0,
                                            dlon * 6378137.0 * std::cos(lat * kDeg));
            // The central meridian of zone z is 6 z − 183 deg, so zone 31 gives 3 deg. g maps
            // longitudes above 180 to negative values, for example 359.3 to −0.7.
            const double lon_centrale = zone * 6.0 - 183.0;
            const double g = lon > 180 ? lon - 360 : lon;
            // Points within 3 deg of their zone's central meridian count toward the 1 mm bound,
            // and the rest, in the widened special zones, toward the 5 cm bound.
            if (std::fabs(g - lon_centrale) <= 3.0)
                pire = std::max(pire, ecart);
            else
                pire_large = std::max(pire_large, ecart);
        }
    }
    EXPECT_LT(pire, 1e-3);
    EXPECT_LT(pire_large, 0.05);
}

} // namespace
