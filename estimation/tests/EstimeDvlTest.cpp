/*
 * Checks a DVL dead-reckoning estimator stepped at 0.01 s against an inertial integrator whose
 * output position and attitude the fixture writes directly. SetUp builds a WGS84 ellipsoid, an
 * integrator and an estimator, and depart then activates the estimator and puts both at the same
 * starting point. Tests that need motion clear ESTIME_ATTENTE_VITESSE after depart: while that
 * flag stays set, the steps leave the position at the start. Displacements are turned back into
 * metres with the ellipsoid's inverse radii, so the expected numbers are plain speed times time.
 */
#include "estimation/tests/EstimationTest.h"

#include "estimation/deadreckoning/EstimeDvl.h"
#include "estimation/geodesy/Ellipsoide.h"
#include "estimation/numeric/Constantes.h"
#include "estimation/strapdown/IntegrateurNav.h"

#include <cmath>

namespace {

class EstimeDvlTest : public EstimationTest {
protected:
    void SetUp() override
    {
        EstimationTest::SetUp();
        ell = ellipsoide_create(ELLIPSOIDE_WGS84);
        // The integrator gets the same 0.01 s step as the estimator, so one estimator step matches
        // one integrator period.
        nav = integrateur_create(0.01, ell);
        integrateur_reset(nav);
        e = estime_dvl_create(0.01);
    }
    // Starts at the position and puts the integrator's output position there too.
    void depart(double lat, double lon, double alt)
    {
        estime_dvl_active(e);
        estime_dvl_depart(e, lat, lon, alt);
        // The estimator compares its own track with these output fields, so they start equal to
        // the dead-reckoning start.
        nav->latitude_sortie = lat;
        nav->longitude_sortie = lon;
        nav->altitude_sortie = alt;
        nav->q_attitude_corrigee = quaternion{0, 0, 0, 1};
    }
    ellipsoide* ell = nullptr;
    integrateur_nav* nav = nullptr;
    estime_dvl* e = nullptr;
};

TEST_F(EstimeDvlTest, InactiveStepChangesNothing)
{
    const double v[3] = {1, 0, 0};
    estime_dvl_step_vitesse(e, ell, v, nav);
    double la, lo, al;
    estime_dvl_get_position_point(e, &la, &lo, &al);
    EXPECT_EQ(la, 0.0);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(estime_dvl_est_actif(e), 0);
}

TEST_F(EstimeDvlTest, BeforeTheFirstVelocityThePositionStaysAtTheStart)
{
    depart(0.7, 0.2, -30);
    const double v[3] = {5, 5, 1};
    for (int i = 0; i < 500; ++i)
        estime_dvl_step_vitesse(e, ell, v, nav);
    double la, lo, al;
    estime_dvl_get_position_point(e, &la, &lo, &al);
    EXPECT_NEAR(la, 0.7, 1e-14);
    EXPECT_NEAR(lo, 0.2, 1e-14);
    EXPECT_NEAR(al, -30, 1e-12);
}

TEST_F(EstimeDvlTest, IntegratesNorthAndWestDisplacement)
{
    const double lat = 0.7;
    depart(lat, 0.2, -30);
    // With the flag cleared the first step already integrates velocity; left set, the position
    // would stay at the start as in the previous test.
    e->drapeaux &= ~ESTIME_ATTENTE_VITESSE;
    // Over 100 s this gives 200 m north, 100 m east and 10 m up, so the altitude goes from -30 to
    // -20.
    const double v[3] = {2.0, -1.0, 0.1}; // north, west (so 1 m/s east), up
    const int n = 10000;                  // 100 s
    for (int i = 0; i < n; ++i)
        estime_dvl_step_vitesse(e, ell, v, nav);
    const double irn = ellipsoide_inv_rayon_meridien(ell, std::sin(lat), -30);
    const double ire = ellipsoide_inv_rayon_transverse(ell, std::sin(lat), -30);
    double la, lo, al;
    estime_dvl_get_position_point(e, &la, &lo, &al);
    // Dividing the latitude change by the inverse meridian radius gives metres north. The
    // longitude change needs the extra cos(lat) to give metres east.
    EXPECT_NEAR((la - lat) / irn, 200.0, 0.05);
    EXPECT_NEAR((lo - 0.2) * std::cos(lat) / ire, 100.0, 0.05);
    EXPECT_NEAR(al, -20.0, 1e-9);
    EXPECT_NEAR(e->deplacement_total.x, 200.0, 1e-9);
}

TEST_F(EstimeDvlTest, LongitudeStaysInRangeAcrossZeroMeridian)
{
    // The start is 1e-7 rad east of the zero meridian. 10 m/s west for 10 s is 100 m, about 1.6e-5
    // rad at this latitude, so the longitude has to wrap to just under 2π instead of going
    // negative.
    depart(0.3, 0.0000001, 0);
    e->drapeaux &= ~ESTIME_ATTENTE_VITESSE;
    const double v[3] = {0, 10, 0}; // west
    for (int i = 0; i < 1000; ++i)
        estime_dvl_step_vitesse(e, ell, v, nav);
    double la, lo, al;
    estime_dvl_get_position_point(e, &la, &lo, &al);
    EXPECT_GT(lo, 6.28);
    EXPECT_LT(lo, INS_DEUX_PI);
}

TEST_F(EstimeDvlTest, StandardDeviationsAppearAfterAWindowAndAreNeverNaN)
{
    depart(0.3, 1.0, 0);
    // A still vehicle: every comparison is at zero distance, all figures 0.
    const double v[3] = {0, 0, 0};
    e->drapeaux &= ~ESTIME_ATTENTE_VITESSE;
    // 300 comparisons of 102 steps still leave the window short, so the heading std dev keeps its
    // 1.0 value. Two more comparisons fill the window.
    const int par_comparaison = 102;
    for (int i = 0; i < 300 * par_comparaison; ++i)
        estime_dvl_step_vitesse(e, ell, v, nav);
    EXPECT_EQ(e->ecart_type_cap, 1.0); // not yet a full window
    for (int i = 0; i < 2 * par_comparaison; ++i)
        estime_dvl_step_vitesse(e, ell, v, nav);
    EXPECT_EQ(e->ecart_type_cap, 0.0);
    EXPECT_FALSE(std::isnan(e->ecart_type_distance));
    EXPECT_FALSE(std::isnan(e->ecart_type_elevation));
}

TEST_F(EstimeDvlTest, ConstantFiguresGiveZeroNotNaNStandardDeviation)
{
    // Moving east at a constant speed while the inertial output stays 1 % behind: the
    // relative distance figure is a nearly constant value whose rounding could make the
    // variance negative.
    const double lat = 0.3;
    depart(lat, 1.0, 0);
    e->drapeaux &= ~ESTIME_ATTENTE_VITESSE;
    const double v[3] = {0.0, -3.0, 0};
    const double ire = ellipsoide_inv_rayon_transverse(ell, std::sin(lat), 0);
    for (int i = 0; i < 302 * 102; ++i) {
        // The inertial output moves east at 99 % of the DVL's 3 m/s. Each step's metres become
        // radians through the inverse transverse radius over cos(lat).
        nav->longitude_sortie = 1.0 + 0.99 * 3.0 * 0.01 * (i + 1) * ire / std::cos(lat);
        estime_dvl_step_vitesse(e, ell, v, nav);
    }
    EXPECT_FALSE(std::isnan(e->ecart_type_distance));
    EXPECT_FALSE(std::isnan(e->ecart_type_cap));
    EXPECT_LT(e->ecart_type_distance, 0.01);
}

} // namespace
