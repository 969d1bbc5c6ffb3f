/*
 * Tests the navigation history ring and the lever-arm helper through their create, push, get and
 * interpolate calls. The history is built from a capacity, a storage interval and a sample period.
 * Pushes are thinned by a whole factor, and entry 0 is the newest stored sample. Interpolation by
 * latency returns nonzero when the requested age lies outside what is stored. A linear ramp shows
 * interpolation is exact, a shift keeps longitude continuous across 2 pi, and the lever arm is
 * mapped into east-north-up for position and rotation-velocity corrections.
 */
#include "EstimationTest.h"

#include "estimation/history/BrasLevier.h"
#include "estimation/history/HistoriqueNav.h"

#include <cmath>

namespace {

using HistoriqueTest = EstimationTest;

// Every component is linear in t, so linear interpolation between stored samples reproduces it
// exactly; the 1e-12 checks below rely on this.
quaternion rampe(double t)
{
    return {t, 2 * t - 1, -t, 3 + 0.5 * t};
}

void expect_proche(const quaternion& a, const quaternion& b, double tol, const char* quoi)
{
    EXPECT_NEAR(a.x, b.x, tol) << quoi;
    EXPECT_NEAR(a.y, b.y, tol) << quoi;
    EXPECT_NEAR(a.z, b.z, tol) << quoi;
    EXPECT_NEAR(a.w, b.w, tol) << quoi;
}

TEST_F(HistoriqueTest, DecimationAndStorageInterval)
{
    struct Cas {
        double intervalle, periode;
        int facteur;
        double T;
    };
    // A sample period that does not divide the interval stores every whole number of samples
    // nearest to it, and that spacing is the ring's time scale (25, 50, 128 Hz).
    for (Cas c : {Cas{0.05, 0.01, 5, 0.05}, Cas{0.05, 0.1, 1, 0.1}, Cas{0.5, 0.01, 50, 0.5},
                  Cas{0.05, 0.0, 1, 0.05}, Cas{0.0, 0.0, 1, 0.0}, Cas{0.05, 0.04, 1, 0.04},
                  Cas{0.05, 0.02, 3, 0.06}, Cas{0.05, 1.0 / 128, 6, 6.0 / 128}}) {
        // Worked case {0.05, 0.02}: 0.05 / 0.02 = 2.5 is taken as factor 3, so the ring's spacing
        // is 3 * 0.02 = 0.06. A zero period gives factor 1 and keeps the interval as the spacing.
        historique_nav* h = historique_nav_create(10, c.intervalle, c.periode);
        EXPECT_EQ(h->facteur, c.facteur);
        EXPECT_DOUBLE_EQ(h->periode, c.T);
        // The first sample offered is stored, then one every `facteur`.
        for (int i = 0; i < 3 * c.facteur + 1; ++i) {
            // x carries the push index, so the stored entries show which pushes were kept; with
            // factor 3, pushes 0 to 9 keep 0, 3, 6 and 9.
            const quaternion s{double(i), 0, 0, 0};
            historique_nav_push(h, &s);
        }
        EXPECT_EQ(h->nombre, 4);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(historique_nav_get(h, k)->x, (3 - k) * c.facteur);
        EXPECT_EQ(h->dernier.x, 3 * c.facteur);
    }
}

TEST_F(HistoriqueTest, InterpolationIsExactOnARamp)
{
  for (double dt : {0.01, 0.04, 0.02, 1.0 / 128}) {
    SCOPED_TRACE(dt);
    historique_nav* h = historique_nav_create(20, 0.05, dt);
    // Each decimation phase, and before and after the ring wraps.
    for (int n = 1; n <= 60; ++n) {
        const double maintenant = n * dt;
        const quaternion s = rampe(maintenant);
        historique_nav_push(h, &s);
        // Age of the oldest stored entry: the gaps between stored entries, plus the time since the
        // last stored one. Because periode equals facteur sample periods, compteur / facteur *
        // periode is compteur sample periods.
        const double portee = (h->nombre - 1) * h->periode +
                              double(h->compteur) / h->facteur * h->periode;
        for (double latence : {0.0, 0.003, 0.01, 0.02, 0.037, 0.05, 0.0999, 0.13, 0.5, 0.94}) {
            if (latence > portee)
                continue;
            quaternion r{};
            const int non_couvert = historique_nav_interpoler(h, latence, &r);
            // Covered up to the oldest stored entry (excluded: it needs an entry beyond).
            if (latence < portee - 1e-9) {
                EXPECT_EQ(non_couvert, 0) << n << " " << latence;
            } else if (h->compteur == 0 && latence == 0.0) {
                EXPECT_NE(non_couvert, 0) << n;
            }
            expect_proche(r, rampe(maintenant - latence), 1e-12, "rampe");
        }
        // Beyond the stored entries: not covered.
        quaternion r{};
        EXPECT_NE(historique_nav_interpoler(h, portee + h->periode, &r), 0) << n;
    }
  }
}

TEST_F(HistoriqueTest, LatencyZeroAndNegative)
{
    historique_nav* h = historique_nav_create(20, 0.05, 0.01);
    const quaternion s0 = rampe(0.01);
    historique_nav_push(h, &s0); // stored: counter 0, one entry
    quaternion r{};
    EXPECT_NE(historique_nav_interpoler(h, 0.0, &r), 0);
    expect_proche(r, s0, 0, "seul");
    const quaternion s1 = rampe(0.02);
    historique_nav_push(h, &s1); // not stored
    // The unstored latest sample is kept apart from the ring and serves as the newest end, so zero
    // latency returns it exactly.
    EXPECT_EQ(historique_nav_interpoler(h, 0.0, &r), 0);
    expect_proche(r, s1, 1e-15, "dernier");
    quaternion r2{};
    // A negative latency gives exactly the zero-latency result.
    EXPECT_EQ(historique_nav_interpoler(h, -3.0, &r2), 0);
    expect_proche(r2, r, 0, "negatif");
}

TEST_F(HistoriqueTest, ResetLeavesNothingStored)
{
    historique_nav* h = historique_nav_create(5, 0.05, 0.01);
    for (int i = 0; i < 23; ++i) {
        const quaternion s = rampe(i);
        historique_nav_push(h, &s);
    }
    historique_nav_reset(h);
    EXPECT_EQ(h->nombre, 0);
    // Reset zeroes the stored entries as well as the count.
    const quaternion* e = historique_nav_get(h, 3);
    expect_proche(*e, quaternion{0, 0, 0, 0}, 0, "zero");
    const double age = double(h->compteur) / h->facteur * h->periode;
    quaternion r{};
    EXPECT_NE(historique_nav_interpoler(h, age, &r), 0);
    EXPECT_NE(historique_nav_interpoler(h, age + 1.0, &r), 0);
}

TEST_F(HistoriqueTest, ShiftKeepsInterpolationContinuous)
{
    historique_nav* h = historique_nav_create(20, 0.5, 0.1);
    // Longitude crossing 2 pi: the integrator shifts the ring by -2 pi.
    for (int i = 0; i < 30; ++i) {
        const quaternion s{0.1, 6.2 + 0.001 * i, 10, 0};
        historique_nav_push(h, &s);
    }
    // The pushed samples step by 0.001 each 0.1 s. After the -2 pi shift, the next push is already
    // in shifted coordinates, so no jump appears between ring and newest sample.
    historique_nav_decaler(h, 0, -2 * M_PI, 0);
    const quaternion s{0.1, 6.2 + 0.03 - 2 * M_PI, 10, 0};
    historique_nav_push(h, &s);
    quaternion r{};
    EXPECT_EQ(historique_nav_interpoler(h, 1.23, &r), 0);
    // Latency 1.23 s is 12.3 samples of 0.1 s, so y lies 0.0123 below the newest value.
    EXPECT_NEAR(r.y, 6.2 + 0.03 - 0.0123 - 2 * M_PI, 1e-12);
    EXPECT_EQ(r.x, 0.1);
    EXPECT_EQ(r.z, 10);
}

TEST_F(HistoriqueTest, LeverArmIntoTheNavigationFrame)
{
    bras_levier* b = bras_levier_create();
    bras_levier_set(b, 1, 2, 3);
    double x, y, z;
    bras_levier_get(b, &x, &y, &z);
    // Packs the three components into one number: 1 + 20 + 300 checks each value in its place.
    EXPECT_EQ(x + 10 * y + 100 * z, 321);

    struct Cas {
        double roulis, tangage, cap;
        double est, nord, haut;
    };
    const Cas cas[] = {
        {0, 0, 0, -2, 1, 3},                    // identity: west 2 is east -2
        {0, 0, M_PI / 2, 1, 2, 3},              // heading east: forward is east, left is north
        {0, 0, M_PI, 2, -1, 3},
        {M_PI, 0, 0, 2, 1, -3},                 // upside down about the forward axis
    };
    for (const Cas& c : cas) {
        quaternion q{};
        quaternion_from_angles(c.roulis, c.tangage, c.cap, &q);
        quaternion enu{};
        bras_levier_vers_nav(b, &q, &enu);
        EXPECT_NEAR(enu.x, c.est, 1e-12) << c.cap;
        EXPECT_NEAR(enu.y, c.nord, 1e-12) << c.cap;
        EXPECT_NEAR(enu.z, c.haut, 1e-12) << c.cap;
    }
    bras_levier_reset(b);
    bras_levier_get(b, &x, &y, &z);
    EXPECT_EQ(x * x + y * y + z * z, 0);
}

TEST_F(HistoriqueTest, LeverArmPositionCorrectionAndRotationVelocity)
{
    bras_levier* b = bras_levier_create();
    bras_levier_set(b, 10, 0, -1); // 10 m forward, 1 m below
    quaternion q{};
    quaternion_from_angles(0, 0, M_PI / 2, &q); // heading east
    double lat = 0.7, lon = 0.1, alt = 50;
    const double inv_re = 1.0 / 6.4e6, inv_rn = 1.0 / 6.35e6, c = std::cos(0.7);
    // The arm's navigation-frame offset (east 10, up -1) is subtracted. Longitude drops by 10 m
    // over Re cos(lat), altitude rises by 1 m, and latitude is unchanged.
    bras_levier_corriger_position(b, &q, &lat, &lon, &alt, inv_re, inv_rn, c);
    EXPECT_NEAR(lat, 0.7, 1e-15);
    EXPECT_NEAR(lon, 0.1 - 10 * inv_re / c, 1e-15);
    EXPECT_NEAR(alt, 51, 1e-12);

    // Yaw rate about the up axis with a forward arm: the point moves left (west).
    bras_levier_set(b, 1, 0, 0);
    // w x r with w = (0, 0, 0.5) and r = (1, 0, 0) gives (0, 0.5, 0). Body y is left, which faces
    // west at identity attitude.
    const quaternion w{0, 0, 0.5, 0};
    const quaternion identite{0, 0, 0, 1};
    quaternion produit{}, vitesse{};
    bras_levier_vitesse_rotation(b, &w, &identite, &produit, &vitesse);
    EXPECT_NEAR(produit.y, 0.5, 1e-15);
    EXPECT_NEAR(produit.x, 0, 1e-15);
    EXPECT_NEAR(vitesse.x, -0.5, 1e-15); // east
    EXPECT_NEAR(vitesse.y, 0, 1e-15);
    EXPECT_NEAR(vitesse.z, 0, 1e-15);
}

} // namespace
