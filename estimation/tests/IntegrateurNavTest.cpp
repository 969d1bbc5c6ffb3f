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

// Stationary with ideal increments and an exact start: what is left is numerical, so the
// position stays within centimetres over ten minutes at either rate.
TEST_F(IntegrateurNavTest, FreeInertialStationaryDriftStaysWithinCentimetres)
{
    auto fixe = std::make_shared<ManoeuvreTrajectory>(2 * kDeg, -1 * kDeg, 30 * kDeg, 0.0);
    for (int frequence : {100, 200}) {
        contexte_reset();
        double attitude = 1;
        EXPECT_LT(DeriveLibre(fixe, frequence, &attitude), 0.05) << frequence;
        EXPECT_LT(attitude, 1e-6) << frequence;
    }
}

TEST_F(IntegrateurNavTest, FreeInertialTurnAtThreeDegreesPerSecond)
{
    auto virage = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 10 * kDeg, 10.0);
    virage->turn(0, 1e9, 2, 3 * kDeg).coordinated();
    double attitude = 1;
    EXPECT_LT(DeriveLibre(virage, 100, &attitude), 0.5);
    EXPECT_LT(attitude, 1e-5);
}

// Rotating trajectory for the end-to-end checks below: turns, swell motion and accelerations.
std::shared_ptr<ManoeuvreTrajectory> Agite()
{
    auto t = std::make_shared<ManoeuvreTrajectory>(1 * kDeg, 0.5 * kDeg, 40 * kDeg, 5.0);
    t->turn(20, 100, 3, 6 * kDeg).coordinated().accelerate(120, 20, 5);
    t->rollSine(5 * kDeg, 8).pitchSine(3 * kDeg, 6).headingSine(2 * kDeg, 11).heaveSine(1, 10);
    return t;
}

// The IMU sits in the vehicle in mounting orientation 9, with its accelerometers at the
// housing's lever arm: the pre-processing recovers body increments as good as an IMU
// mounted straight with a point-like triad. The vertical channel runs, so that the heave's
// vertical speed does not stay frozen in the Coriolis term.
TEST_F(IntegrateurNavTest, MountingAndSizeEffectEndToEnd)
{
    double ecart[2] = {0, 0};
    for (int monte = 0; monte < 2; ++monte) {
        contexte_reset();
        masque_groupes_etat = GROUPE_VERTICAL;
        SimulatorConfig c = Config(100, 45 * kDeg);
        if (monte) {
            c.bodyFromImu = Quat{0.5, 0.5, 0.5, 0.5};
            c.accelLeverArm = {0.056565, -0.067365, 0.057775}; // housing 2
        }
        TrajectorySimulator sim(Agite(), c);
        NavigationSimulee nav(100, sim.truth());
        nav.n->voie_verticale_active = 1;
        if (monte) {
            contexte_etat<etat_pretraitement_imu>() = etat_pretraitement_imu{};
            ins_set_type_boitier(BOITIER_TAVIX);
            ins_init_pretraitement_imu(0.01);
            ins_set_orientation_montage(9);
        }
        // The size effect takes the angular acceleration from the previous sample, zero at
        // creation; in service the alignment has run long before navigation starts.
        ImuSample s = sim.next();
        for (int k = 0; k < 3; ++k)
            pretraitement_imu_courant()->dtheta_precedent[k] = s.dtheta[k];
        for (int i = 0; i < 20000; ++i) {
            nav.step(s);
            ecart[monte] = std::max(ecart[monte], nav.ecart(sim.truth()));
            s = sim.next();
        }
    }
    EXPECT_LT(ecart[0], 0.1);
    EXPECT_LT(ecart[1], ecart[0] + 0.005);
}

// A land drive with stops, turns and accelerations, free inertial for 400 s.
TEST_F(IntegrateurNavTest, FreeInertialLandDrive)
{
    TrajectorySimulator sim(MakeLandDrive(), Config(100, 45 * kDeg));
    NavigationSimulee nav(100, sim.truth());
    double pire = 0;
    for (int i = 0; i < 40000; ++i) {
        nav.step(sim.next());
        pire = std::max(pire, nav.ecart(sim.truth()));
    }
    EXPECT_LT(pire, 0.5);
    EXPECT_LT(nav.ecart_attitude(sim.truth()), 1e-5);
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

// Sharp 25 deg/s turns with the accelerometers at housing 2's lever arm: the backward pass,
// started on the truth at the end, comes back as close as the forward pass gets to the end.
// The angular-acceleration term of the size effect takes the change of the increment in
// forward time; taken in processing order it has the wrong sign backwards (20 m in a minute).
TEST_F(IntegrateurNavTest, SizeEffectOfSharpTurnsIsTheSameInBothDirections)
{
    const int frequence = 100;
    auto trajet = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 20 * kDeg, 12.0);
    for (int i = 0; i < 6; ++i)
        trajet->turn(5 + 10 * i, 5 + 10 * i + 3.6, 1.0, (i % 2 ? -25.0 : 25.0) * kDeg);
    SimulatorConfig c = Config(frequence, 45 * kDeg);
    c.keepHistory = true;
    c.accelLeverArm = {0.056565, -0.067365, 0.057775};
    TrajectorySimulator sim(trajet, c);
    const std::vector<ImuSample> imu = sim.run(60 * frequence + 1);
    const auto& verite = sim.history();
    const int debut = 1, fin = 60 * frequence; // truth indexes: start of imu[1], end of imu[fin - 1]

    double pire[2] = {0, 0};
    for (int sens : {1, -1}) {
        contexte_reset();
        configuration_filtre_reset();
        sens_temps() = sens;
        NavigationSimulee nav(frequence, verite[sens > 0 ? debut : fin]);
        contexte_etat<etat_pretraitement_imu>() = etat_pretraitement_imu{};
        ins_set_type_boitier(BOITIER_TAVIX);
        ins_init_pretraitement_imu(1.0 / frequence);
        // the sample processed just before, as in a pass already under way
        const ImuSample& avant = imu[sens > 0 ? debut - 1 : fin];
        for (int k = 0; k < 3; ++k)
            pretraitement_imu_courant()->dtheta_precedent[k] = avant.dtheta[k];
        for (int j = 0; j < fin - debut; ++j) {
            const int k = sens > 0 ? debut + j : fin - 1 - j;
            nav.step(imu[k]);
            pire[sens < 0] = std::max(pire[sens < 0], nav.ecart(verite[sens > 0 ? k + 1 : k]));
        }
    }
    sens_temps() = 1;
    EXPECT_LT(pire[0], 0.02);
    EXPECT_LT(pire[1], 0.02);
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

TEST_F(IntegrateurNavTest, VelocitySensorIntegralsAndTheirResets)
{
    ellipsoide* e = ellipsoide_create(ELLIPSOIDE_WGS84);
    const double dt = 0.01;
    integrateur_nav* n = integrateur_create(dt, e);
    const quaternion identite{0, 0, 0, 1}, bras{0, 2, 0, 0}, th{0, 0, 0.01, 0};
    const double* I = n->integrales_capteur_vitesse;
    for (uint32_t masque : {0u, static_cast<uint32_t>(GROUPE_BDL_DVL)}) {
        masque_groupes_etat = masque;
        integrateur_reset(n);
        n->vitesse = quaternion{1, 0, 0, 0}; // 1 m/s north, body x north
        integrateur_accumule_vitesse_capteur(n, &identite, &bras, &th);
        EXPECT_DOUBLE_EQ(I[0], dt);               // column 0 of the attitude, times dt
        EXPECT_DOUBLE_EQ(I[4], dt);               // column 1
        // along x: v dt + (x axis x dtheta) . lever arm = 0.01 - 0.01 * 2
        EXPECT_NEAR(I[9], dt - 0.02, 1e-15);
        EXPECT_NEAR(I[12], dt - 0.02, 1e-15);
        EXPECT_NEAR(I[20], dt, 1e-15);            // -(column 1 x v), z component
        EXPECT_NEAR(I[25], masque ? -0.01 : 0.0, 1e-15); // (x axis x dtheta).y, DVL lever arm only
    }
    n->integrales_capteur_vitesse[42] = 5;
    n->integrales_capteur_vitesse[43] = 6;
    integrateur_reset_integrales_longitudinales(n);
    EXPECT_EQ(I[0], 0.0);
    EXPECT_EQ(I[9], 0.0);
    EXPECT_EQ(I[25], 0.0);
    EXPECT_EQ(I[42], 0.0);
    EXPECT_DOUBLE_EQ(I[4], dt);   // transverse kept
    EXPECT_NEAR(I[12], dt - 0.02, 1e-15);
    EXPECT_EQ(I[43], 6.0);
    masque_groupes_etat = 0;
    integrateur_reset_integrales_transverses(n);
    EXPECT_EQ(I[4], 0.0);
    EXPECT_EQ(I[43], 0.0);
    EXPECT_NEAR(I[34], -0.01, 1e-15); // the DVL lever-arm copy is cleared only under its bit
}

// Each block of the per-cycle integrals fills only under its state group.
TEST_F(IntegrateurNavTest, PerCycleIntegralsFollowTheMask)
{
    struct Cas {
        uint32_t masque;
        bool xy, z, croise, asymetrie, sculling;
    };
    const Cas cas[] = {
        {0, false, false, false, false, false},
        {GROUPE_FACTEUR_ECHELLE_GYRO_Z | GROUPE_FACTEUR_ECHELLE_ACCELERO_Z, false, true, false, false, false},
        {GROUPE_FACTEUR_ECHELLE_GYRO_XY | GROUPE_FACTEUR_ECHELLE_ACCELERO_XY, true, false, false, false, false},
        {GROUPE_CALAGE_GYRO | GROUPE_CALAGE_ACCELERO, false, false, true, false, false},
        {GROUPE_DISSYMETRIE | GROUPE_SYNCHRO_GYRO_ACCELERO, false, false, false, true, true},
    };
    for (const Cas& c : cas) {
        contexte_reset();
        masque_groupes_etat = c.masque;
        ellipsoide* e = ellipsoide_create(ELLIPSOIDE_WGS84);
        integrateur_nav* n = integrateur_create(0.01, e);
        integrateur_set_position(n, 0.7, 0.1, 0, e, 1);
        const quaternion dv{0.01, 0.02, 0.098, 0}, dt{0.001, 0.002, 0.003, 0};
        integrateur_step(n, e, &dv, &dt);
        // attitude identity: column j of R is axis j, so block (i, j) holds increment i on row j
        EXPECT_EQ(n->integrales_gyro[0] != 0, c.xy) << c.masque;          // (x, x)
        EXPECT_EQ(n->integrales_gyro[9 + 4] != 0, c.xy) << c.masque;      // (y, y)
        EXPECT_EQ(n->integrales_gyro[18 + 8] != 0, c.z) << c.masque;      // (z, z)
        EXPECT_EQ(n->integrales_accelero[18 + 8] != 0, c.z) << c.masque;
        EXPECT_EQ(n->integrales_gyro[3 + 1] != 0, c.croise) << c.masque;  // (x, y)
        EXPECT_EQ(n->integrales_accelero[9 + 6 + 2] != 0, c.croise) << c.masque; // (y, z)
        EXPECT_EQ(n->integrales_asymetrie[0] != 0, c.asymetrie) << c.masque;
        EXPECT_EQ(n->integrales_asymetrie[9 + 8] != 0, c.asymetrie) << c.masque;
        EXPECT_EQ(n->integrale_sculling[0] != 0, c.sculling) << c.masque;
        EXPECT_NEAR(n->somme_dcm[0], 1, 1e-4);
        EXPECT_NEAR(n->integrale_vitesse.x, n->vitesse.x * 0.01, 1e-15);
        integrateur_reset_integrales(n);
        EXPECT_EQ(n->integrales_gyro[18 + 8], 0.0);
        EXPECT_EQ(n->somme_dcm[0], 0.0);
    }
}

TEST_F(IntegrateurNavTest, PositionQuaternionAndLongitudeRange)
{
    struct Cas {
        double entree, sortie;
    };
    const Cas cas[] = {{-0.1, INS_DEUX_PI - 0.1}, {7.0, 7.0 - INS_DEUX_PI}, {INS_DEUX_PI, INS_DEUX_PI},
                       {-7.0, -7.0 + 2 * INS_DEUX_PI}, {3.0, 3.0}, {0.0, 0.0}};
    for (const Cas& c : cas)
        EXPECT_NEAR(longitude_normalisee(c.entree), c.sortie, 1e-12) << c.entree;
    for (double lat : {-1.2, 0.0, 0.7}) {
        for (double lon : {0.0, 1.0, 3.5, 6.2}) {
            quaternion q{};
            position_vers_quaternion(lat, lon, &q);
            double la = 0, lo = 0;
            quaternion_vers_position(&q, &la, &lo);
            EXPECT_NEAR(la, lat, 1e-14);
            EXPECT_NEAR(lo, lon, 1e-13);
        }
    }
}

// Corrupt increments (huge or not a number) must not crash the step.
TEST_F(IntegrateurNavTest, CorruptIncrementsDoNotCrash)
{
    ellipsoide* e = ellipsoide_create(ELLIPSOIDE_WGS84);
    for (double v : {1e300, -1e300, std::nan("")}) {
        integrateur_nav* n = integrateur_create(0.01, e);
        integrateur_set_position(n, 0.7, 0.1, 0, e, 1);
        const quaternion dv{v, v, v, 0}, dt{v, 0, 0, 0};
        for (int i = 0; i < 3; ++i)
            integrateur_step(n, e, &dv, &dt);
        SUCCEED();
    }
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
