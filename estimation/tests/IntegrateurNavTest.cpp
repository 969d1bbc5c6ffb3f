#include "NavigationSimulee.h"

#include "estimation/numeric/Constantes.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace testsupport::sim;

constexpr double kDeg = 0.017453292519943295;

SimulatorConfig Config(double rate, double lat)
{
    SimulatorConfig c;
    c.rate = rate;
    c.latitude = lat;
    c.longitude = 5 * kDeg;
    c.altitude = 0;
    c.keepHistory = false;
    return c;
}

using IntegrateurNavTest = NavigationTest;

// Largest horizontal distance from the truth over a free-inertial run of 600 s on ideal
// increments from an exact initial state; also checks the final attitude.
double DeriveLibre(std::shared_ptr<ManoeuvreTrajectory> trajectoire, double frequence, double* attitude)
{
    TrajectorySimulator sim(std::move(trajectoire), Config(frequence, 45 * kDeg));
    NavigationSimulee nav(frequence, sim.truth());
    double pire = 0;
    const int n = static_cast<int>(600 * frequence);
    for (int i = 0; i < n; ++i) {
        nav.step(sim.next());
        pire = std::max(pire, nav.ecart(sim.truth()));
    }
    *attitude = nav.ecart_attitude(sim.truth());
    return pire;
}

// Stationary: the velocity update rotates the increment with the attitude at the start of the
// sample and leaves out the rotation of the navigation frame within it, a horizontal term of
// (earth rate x specific force) dt / 2, about 2.5e-6 m/s^2 at 100 Hz. Apart from it the
// solution is exact, so the drift is first order in the sample period: it halves at 200 Hz.
TEST_F(IntegrateurNavTest, FreeInertialStationaryDriftIsFirstOrderInThePeriod)
{
    auto fixe = std::make_shared<ManoeuvreTrajectory>(2 * kDeg, -1 * kDeg, 30 * kDeg, 0.0);
    double attitude100 = 1, attitude200 = 1;
    const double d100 = DeriveLibre(fixe, 100, &attitude100);
    contexte_reset();
    const double d200 = DeriveLibre(fixe, 200, &attitude200);
    EXPECT_LT(d100, 0.5);
    EXPECT_NEAR(d100 / d200, 2.0, 0.1);
    EXPECT_LT(attitude100, 1e-6);
    EXPECT_LT(attitude200, 1e-6);
}

TEST_F(IntegrateurNavTest, FreeInertialTurnAtThreeDegreesPerSecond)
{
    auto virage = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 10 * kDeg, 10.0);
    virage->turn(0, 1e9, 2, 3 * kDeg).coordinated();
    double attitude = 1;
    EXPECT_LT(DeriveLibre(virage, 100, &attitude), 0.5);
    EXPECT_LT(attitude, 1e-5);
}

// A 0.1 m/s north velocity error oscillates at the Schuler period.
TEST_F(IntegrateurNavTest, SchulerOscillationOfAVelocityError)
{
    auto fixe = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 0.0, 0.0);
    SimulatorConfig c = Config(10, 45 * kDeg);
    c.subSteps = 2;
    TrajectorySimulator sim(fixe, c);
    NavigationSimulee nav(10, sim.truth());
    nav.n->vitesse.x += 0.1;
    std::vector<double> passages; // times the north velocity error crosses zero
    double precedent = 0.1;
    for (int i = 1; i <= 90000 && passages.size() < 3; ++i) {
        nav.step(sim.next());
        const double erreur = nav.n->vitesse.x;
        if ((precedent > 0) != (erreur > 0)) {
            // linear interpolation of the crossing time
            passages.push_back((i - 1 + precedent / (precedent - erreur)) * 0.1);
        }
        precedent = erreur;
    }
    ASSERT_EQ(passages.size(), 3u);
    const double periode = passages[2] - passages[0];
    EXPECT_NEAR(periode, 5060.0, 0.02 * 5060.0);
}

// Forward over a dynamic run, then backward from its end state with the same increments.
TEST_F(IntegrateurNavTest, BackwardPassReturnsToTheStart)
{
    auto trajet = std::make_shared<ManoeuvreTrajectory>(1 * kDeg, 0.5 * kDeg, 40 * kDeg, 5.0);
    trajet->turn(20, 200, 3, 2 * kDeg).coordinated().accelerate(250, 30, 5).turn(320, 400, 5, -3 * kDeg);
    trajet->rollSine(3 * kDeg, 8).pitchSine(2 * kDeg, 6).heaveSine(1, 10);
    TrajectorySimulator sim(trajet, Config(100, 45 * kDeg));
    const TruthState depart = sim.truth();
    NavigationSimulee nav(100, depart);
    std::vector<ImuSample> echantillons;
    for (int i = 0; i < 60000; ++i) {
        echantillons.push_back(sim.next());
        nav.step(echantillons.back());
    }
    sens_temps() = -1;
    coning_clear();
    for (auto it = echantillons.rbegin(); it != echantillons.rend(); ++it)
        nav.step(*it);
    EXPECT_LT(nav.ecart(depart), 0.1);
    EXPECT_LT(nav.ecart_attitude(depart), 0.01 * kDeg);
}

// The north displacement is moved into the coarse position in whole 8 m steps.
TEST_F(IntegrateurNavTest, DisplacementTransferredInWholeEightMetreSteps)
{
    struct Cas {
        double nord, reste;
        bool grossier_change;
    };
    const Cas cas[] = {{7.9, 7.9, false}, {8.0, 0.0, true}, {-9.5, -1.5, true}, {17.0, 1.0, true}};
    for (const Cas& c : cas) {
        contexte_reset();
        ellipsoide* e = ellipsoide_create(ELLIPSOIDE_WGS84);
        integrateur_nav* n = integrateur_create(1.0, e); // one-second samples: displacement = speed
        integrateur_set_position(n, 0.7, 0.1, 0, e, 1);
        const quaternion avant = n->q_position_grossier;
        n->vitesse.x = c.nord;
        const quaternion zero{};
        integrateur_step(n, e, &zero, &zero);
        EXPECT_NEAR(n->deplacement_residuel.x, c.reste, 1e-9) << c.nord;
        const bool change = avant.x != n->q_position_grossier.x || avant.w != n->q_position_grossier.w;
        EXPECT_EQ(change, c.grossier_change) << c.nord;
        // the exact position always holds the whole displacement
        EXPECT_NEAR((n->latitude - 0.7) / n->inv_rayon_meridien, c.nord, 1e-6) << c.nord;
    }
}

// Position corrections: slow on marine types below 5 m, at once otherwise.
TEST_F(IntegrateurNavTest, PositionCorrectionGains)
{
    struct Cas {
        int type;
        double nord_m, altitude_m;
        double fraction_h, fraction_v;
    };
    const Cas cas[] = {
        {CENTRALE_TOLBRIN_90, 4, 0, 0.1, 0.1},  {CENTRALE_TOLBRIN_90, 6, 0, 1, 0.1},
        {CENTRALE_GALVERN, 4, 0, 1, 1},         {CENTRALE_SKELDA, 4, 0, 1, 1},
        {CENTRALE_TOLBRIN_90, 0, -20, 0.1, 0.1}, {CENTRALE_TOLBRIN_90, 0, 20, 0.1, 1},
    };
    for (const Cas& c : cas) {
        contexte_reset();
        configuration_filtre_reset();
        ins_set_type_centrale(c.type);
        ellipsoide* e = ellipsoide_create(ELLIPSOIDE_WGS84);
        integrateur_nav* n = integrateur_create(0.01, e);
        integrateur_set_position(n, 0.7, 0.1, 100, e, 1);
        const double c_lat = c.nord_m * n->inv_rayon_transverse;
        n->corrections[CORRECTION_LATITUDE] = c_lat;
        n->corrections[CORRECTION_ALTITUDE] = c.altitude_m;
        integrateur_applique_corrections(n, e);
        EXPECT_NEAR(n->latitude, 0.7 - c.fraction_h * c_lat, 1e-15) << c.type << " " << c.nord_m;
        EXPECT_NEAR(n->corrections[CORRECTION_LATITUDE], (1 - c.fraction_h) * c_lat, 1e-15);
        EXPECT_NEAR(n->altitude, 100 + c.fraction_v * c.altitude_m, 1e-9) << c.altitude_m;
        EXPECT_NEAR(n->corrections[CORRECTION_ALTITUDE], (1 - c.fraction_v) * c.altitude_m, 1e-9);
        EXPECT_NEAR(n->corrections_position_cumulees[0], c.fraction_h * c_lat, 1e-15);
    }
}

TEST_F(IntegrateurNavTest, VelocityAndAttitudeCorrectionsApplyAtOnce)
{
    ellipsoide* e = ellipsoide_create(ELLIPSOIDE_WGS84);
    integrateur_nav* n = integrateur_create(0.01, e);
    integrateur_set_position(n, 0.7, 0.1, 0, e, 1);
    n->corrections[CORRECTION_VITESSE_EST] = 0.2;
    n->corrections[CORRECTION_VITESSE_NORD] = 0.3;
    n->corrections[CORRECTION_ATTITUDE + 2] = 0.01; // heading error about down
    n->corrections[CORRECTION_BIAIS_GYRO + 1] = 1e-6;
    integrateur_applique_corrections(n, e);
    integrateur_applique_corrections_biais(n);
    EXPECT_DOUBLE_EQ(n->vitesse.x, -0.3);
    EXPECT_DOUBLE_EQ(n->vitesse.y, 0.2);
    EXPECT_NEAR(quaternion_get_cap(&n->q_attitude), -0.01, 1e-6); // the estimated error is removed
    EXPECT_DOUBLE_EQ(n->biais_gyro[1], 1e-6);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(n->corrections[i], 0.0) << i;
}

// The position ring keeps a continuous longitude when the integrator wraps it.
TEST_F(IntegrateurNavTest, LongitudeWrapShiftsThePositionRing)
{
    struct Cas {
        double avant, apres, decalage;
    };
    const Cas cas[] = {{INS_DEUX_PI - 1e-6, 1e-6, -INS_DEUX_PI}, {1e-6, INS_DEUX_PI - 1e-6, INS_DEUX_PI}};
    for (const Cas& c : cas) {
        contexte_reset();
        ellipsoide* e = ellipsoide_create(ELLIPSOIDE_WGS84);
        integrateur_nav* n = integrateur_create(0.5, e); // every sample stored
        integrateur_set_position(n, 0.7, c.avant, 0, e, 1);
        integrateur_push_historiques(n);
        integrateur_set_position(n, 0.7, c.apres, 0, e, 1);
        integrateur_push_historiques(n);
        EXPECT_NEAR(historique_nav_get(n->historique_position, 1)->y, c.avant + c.decalage, 1e-12);
        EXPECT_NEAR(historique_nav_get(n->historique_position, 0)->y, c.apres, 1e-12);
    }
}

TEST_F(IntegrateurNavTest, AltitudeMovesOnlyWithTheVerticalChannel)
{
    struct Cas {
        uint32_t masque;
        int voie;
        double altitude;
    };
    const Cas cas[] = {{0, 1, 0}, {GROUPE_VERTICAL, 0, 0}, {GROUPE_VERTICAL, 1, 5}};
    for (const Cas& c : cas) {
        contexte_reset();
        masque_groupes_etat = c.masque;
        ellipsoide* e = ellipsoide_create(ELLIPSOIDE_WGS84);
        integrateur_nav* n = integrateur_create(0.01, e);
        integrateur_set_position(n, 0.7, 0.1, 0, e, 1);
        n->voie_verticale_active = c.voie;
        n->vitesse.z = 5;
        // increments that hold the vehicle against gravity
        const quaternion dv{0, 0, n->gravite * 0.01, 0}, dt{};
        for (int i = 0; i < 100; ++i)
            integrateur_step(n, e, &dv, &dt);
        EXPECT_NEAR(n->altitude, c.altitude, 1e-3) << c.masque << " " << c.voie;
    }
}

TEST_F(IntegrateurNavTest, CompensationOfIncrements)
{
    ellipsoide* e = ellipsoide_create(ELLIPSOIDE_WGS84);
    integrateur_nav* n = integrateur_create(0.01, e);
    const double m[9] = {1e-3, 0, 0, 0, 0, 2e-3, 0, 0, 0};
    integrateur_set_matrice_gyro(n, m);
    integrateur_set_biais_gyro(n, 0.1, 0, 0);
    integrateur_set_asymetrie_gyro(n, 0.5, 0.5, 0.5);
    integrateur_set_biais_accelero(n, 0, 0, 1);
    quaternion dv{0, 0, 1, 0}, dt{0.2, -0.1, 0.3, 0};
    integrateur_compense_increments(n, &dv, &dt);
    EXPECT_NEAR(dt.x, 0.2 + 0.2e-3 - 0.001 + 0.1, 1e-15);
    EXPECT_NEAR(dt.y, -0.1 + 0.6e-3, 1e-15); // negative: no asymmetry
    EXPECT_NEAR(dt.z, 0.3 + 0.15, 1e-15);
    EXPECT_NEAR(dv.z, 1 - 0.01, 1e-15);
}

TEST_F(IntegrateurNavTest, AccelerometerLeverArmCorrection)
{
    masque_groupes_etat = GROUPE_BDL_ACCELERO;
    ellipsoide* e = ellipsoide_create(ELLIPSOIDE_WGS84);
    integrateur_nav* n = integrateur_create(0.01, e);
    const double bras[9] = {0.1, 0, 0, 0, 0, 0, 0, 0, 0}; // x accelerometer 10 cm forward
    integrateur_set_bdl_accelero(n, bras);
    const quaternion th{0, 0, 0.02, 0}, delta{};
    integrateur_set_matrice_bdl_accelero(n, &th, &delta);
    quaternion dv{}, dt = th;
    integrateur_compense_increments(n, &dv, &dt);
    EXPECT_NEAR(dv.x, 0.02 * 0.02 * 0.1 / 0.01, 1e-15); // centripetal at 2 rad/s
}

TEST_F(IntegrateurNavTest, RouteAngleAndNorm)
{
    struct Cas {
        double c1, c2, norme, angle;
    };
    const Cas cas[] = {{0, 0, 0, INS_PI_SUR_2},      {0.005, 0.005, std::hypot(0.005, 0.005), INS_PI_SUR_2},
                       {0, 1, 1, 0},                 {1, 0, 1, INS_PI_SUR_2},
                       {0, -2, 2, INS_PI},           {-1, 0, 1, 3 * INS_PI_SUR_2}};
    for (const Cas& c : cas) {
        double angle = -1;
        EXPECT_NEAR(integrateur_calcule_route(c.c1, c.c2, &angle), c.norme, 1e-15);
        EXPECT_NEAR(angle, c.angle, 1e-12) << c.c1 << " " << c.c2;
        EXPECT_GE(angle, 0);
        EXPECT_LT(angle, INS_DEUX_PI);
    }
}

} // namespace
