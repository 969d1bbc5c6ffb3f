#include "NavigationSimulee.h"

#include "estimation/alignment/AlignementGrossier.h"
#include "estimation/numeric/Constantes.h"

#include <cmath>
#include <memory>

namespace {

using namespace testsupport::sim;

constexpr double kDeg = 0.017453292519943295;

using AlignementGrossierTest = NavigationTest;

double Ecart(double a, double b)
{
    double d = a - b;
    while (d > INS_PI) d -= INS_DEUX_PI;
    while (d < -INS_PI) d += INS_DEUX_PI;
    return d;
}

struct Resultat {
    double roulis, tangage, cap;
};

// Runs the coarse alignment for `secondes` on a stationary IMU through the pre-processing chain.
Resultat Aligne(const SimulatorConfig& config, double secondes, int* premier_echantillon = nullptr)
{
    auto fixe = std::make_shared<ManoeuvreTrajectory>(2 * kDeg, -1 * kDeg, 30 * kDeg, 0.0);
    TrajectorySimulator sim(fixe, config);
    ins_set_type_boitier(99);
    ins_init_pretraitement_imu(1.0 / config.rate);
    coning_create();
    alignement_grossier* a = alignement_grossier_create(static_cast<int>(config.rate));
    quaternion attitude{0, 0, 0, 1};
    const int n = static_cast<int>(secondes * config.rate);
    for (int i = 1; i <= n; ++i) {
        const ImuSample s = sim.next();
        quaternion dv{s.dv[0], s.dv[1], s.dv[2], 0};
        quaternion dt{s.dtheta[0], s.dtheta[1], s.dtheta[2], 0};
        pretraitement_imu_compense_taille(&dv, &dt);
        pretraitement_imu_applique_montage(&dv, &dt);
        coning_accumule(&dv, &dt);
        coning_lit(&dv, &dt);
        alignement_grossier_step(a, &dv, &dt, config.latitude);
        const quaternion avant = attitude;
        alignement_grossier_get_attitude(a, &attitude);
        if (premier_echantillon && *premier_echantillon == 0 && avant.w != attitude.w)
            *premier_echantillon = i;
    }
    return {quaternion_get_roulis(&attitude), quaternion_get_tangage(&attitude), quaternion_get_cap(&attitude)};
}

SimulatorConfig A45Nord()
{
    SimulatorConfig c;
    c.rate = 100;
    c.subSteps = 2; // stationary: the increments are constant
    c.latitude = 45 * kDeg;
    c.longitude = 3 * kDeg;
    c.keepHistory = false;
    return c;
}

TEST_F(AlignementGrossierTest, StationaryAlignmentAt45North)
{
    const Resultat r = Aligne(A45Nord(), 300);
    EXPECT_NEAR(Ecart(r.cap, 30 * kDeg), 0, 0.05 * kDeg);
    EXPECT_NEAR(Ecart(r.roulis, 2 * kDeg), 0, 0.005 * kDeg);
    EXPECT_NEAR(Ecart(r.tangage, -1 * kDeg), 0, 0.005 * kDeg);
}

// An east gyro bias b turns the sensed north towards east by b / (Omega cos(lat)), so the
// heading comes out that much lower.
TEST_F(AlignementGrossierTest, EastGyroBiasGivesTheGyrocompassHeadingError)
{
    SimulatorConfig c = A45Nord();
    const double sans_biais = Ecart(Aligne(c, 300).cap, 30 * kDeg);
    contexte_reset();
    const double b = 0.01 * kDeg / 3600;
    // east in body axes for the trajectory's attitude (east = -west in the north-west-up frame)
    const Quat q = attitudeFromEuler(2 * kDeg, -1 * kDeg, 30 * kDeg);
    c.errors.gyroBias = q.rotateInverse({0, -b, 0});
    const double avec_biais = Ecart(Aligne(c, 300).cap, 30 * kDeg);
    const double attendu = -b / (TrajectorySimulator::kEarthRate * std::cos(45 * kDeg));
    EXPECT_NEAR(avec_biais - sans_biais, attendu, 0.2 * std::fabs(attendu));
}

TEST_F(AlignementGrossierTest, FirstAttitudeAtTheEndOfTheSecondBlock)
{
    int premier = 0;
    Aligne(A45Nord(), 3, &premier);
    EXPECT_EQ(premier, 200);
}

// The first block's boundary value weights its samples N .. 1; later ones span two blocks.
TEST_F(AlignementGrossierTest, BlockBoundaryWindows)
{
    alignement_grossier* a = alignement_grossier_create(4);
    const quaternion zero{};
    for (int k = 0; k < 4; ++k) {
        const quaternion dv{static_cast<double>(k + 1), 0, 0, 0}; // p = 1, 2, 3, 4
        alignement_grossier_step(a, &dv, &zero, 0.5);
    }
    EXPECT_DOUBLE_EQ(a->premiere_valeur.x, (4 * 1 + 3 * 2 + 2 * 3 + 1 * 4) / 10.0);
    EXPECT_DOUBLE_EQ(a->force_specifique.x, 16.0);
    for (int k = 0; k < 4; ++k) {
        const quaternion dv{10.0, 0, 0, 0};
        alignement_grossier_step(a, &dv, &zero, 0.5);
    }
    // previous block weights 0, 1, 2, 3; this block 4, 3, 2, 1; over N^2
    const double a2 = ((0 * 1 + 1 * 2 + 2 * 3 + 3 * 4) + 10.0 * (4 + 3 + 2 + 1)) / 16.0;
    EXPECT_DOUBLE_EQ(a->somme_ecarts.x, a2 - a->premiere_valeur.x);
    EXPECT_EQ(a->nombre_blocs, 2);
}

TEST_F(AlignementGrossierTest, TwoVectorAttitudeIncludingNearHalfTurn)
{
    // frame axes onto north = m x s, west = m x north, up = m
    for (double cap : {0.0, 0.7, 2.0, 3.1, -2.5}) {
        quaternion att{};
        quaternion_from_angles(0.01, -0.02, cap, &att);
        quaternion conj{};
        quaternion_conjugate(&att, &conj);
        // in body axes: up and east of the navigation frame
        const quaternion up{0, 0, 9.8, 0}, est{0, -1e-4, 0, 0};
        quaternion m{}, s{};
        quaternion_rotate(1, &conj, &up, &m);
        quaternion_rotate(1, &conj, &est, &s);
        quaternion q{};
        attitude_deux_vecteurs(&m, &s, &q);
        // q takes nav axes into body axes: q* is the attitude
        quaternion a{};
        quaternion_conjugate(&q, &a);
        EXPECT_NEAR(Ecart(quaternion_get_cap(&a), cap), 0, 1e-12) << cap;
        EXPECT_NEAR(quaternion_get_roulis(&a), 0.01, 1e-12) << cap;
        EXPECT_NEAR(quaternion_get_tangage(&a), -0.02, 1e-12) << cap;
    }
}

} // namespace
