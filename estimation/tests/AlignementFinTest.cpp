/*
 * Tests for the fine alignment. A stationary simulated IMU at 45 degrees latitude, with roll 2,
 * pitch -1 and heading 30 degrees, is fed to the filter sample by sample. The estimated heading,
 * roll, pitch, latitude and analytic attitude must converge to the truth. A second test checks the
 * values alignement_fin_create sets and that init alone leaves no NaN before any sample arrives.
 */
#include "NavigationSimulee.h"

#include "estimation/alignment/AlignementFin.h"
#include "estimation/numeric/Constantes.h"

#include <cmath>
#include <memory>

namespace {

using namespace testsupport::sim;

constexpr double kDeg = 0.017453292519943295;

using AlignementFinTest = NavigationTest;

// Returns a - b wrapped into [-pi, pi], so angles on either side of the 0 / 2 pi seam compare by
// their real gap. For example, 6.1 - 0 gives about -0.18.
double Ecart(double a, double b)
{
    double d = a - b;
    while (d > INS_PI) d -= INS_DEUX_PI;
    while (d < -INS_PI) d += INS_DEUX_PI;
    return d;
}

TEST_F(AlignementFinTest, StaticConvergenceFindsLevelAndNorth)
{
    ins_set_type_gyro(2);
    ins_set_type_accelero(2);
    filtre_set_defauts_bruits();
    const double lat = 45 * kDeg;
    auto fixe = std::make_shared<ManoeuvreTrajectory>(2 * kDeg, -1 * kDeg, 30 * kDeg, 0.0);
    SimulatorConfig c;
    c.rate = 100;
    c.subSteps = 2;
    c.latitude = lat;
    c.keepHistory = false;
    TrajectorySimulator sim(fixe, c);
    alignement_fin* a = alignement_fin_create(100);
    const quaternion identite{0, 0, 0, 1};
    // Horizontal component of the earth rate at this latitude; its square is passed to init.
    const double w = TrajectorySimulator::kEarthRate * std::cos(lat);
    alignement_fin_init(a, &identite, 0, 0, lat, 0.1, 5, w * w, 0.0025, 1);
    EXPECT_EQ(a->latitude, lat);
    // 60000 samples at 100 Hz is ten minutes of stationary data.
    for (int i = 1; i <= 60000; ++i) {
        const ImuSample s = sim.next();
        const quaternion dv{s.dv[0], s.dv[1], s.dv[2], 0};
        const quaternion dt{s.dtheta[0], s.dtheta[1], s.dtheta[2], 0};
        alignement_fin_step(a, &dv, &dt);
        // Levelling is still active after the 100th sample and switched off from the 101st.
        if (i == 100) {
            EXPECT_TRUE(a->nivellement_actif);
        }
        if (i == 101) {
            EXPECT_FALSE(a->nivellement_actif);
        }
    }
    EXPECT_NEAR(Ecart(a->cap, 30 * kDeg), 0, 0.01 * kDeg);
    EXPECT_NEAR(Ecart(a->roulis, 2 * kDeg), 0, 0.001 * kDeg);
    EXPECT_NEAR(Ecart(a->tangage, -1 * kDeg), 0, 0.001 * kDeg);
    EXPECT_NEAR(a->latitude_estimee, lat, 1e-6);
    // the analytic attitude from the two sums agrees
    EXPECT_NEAR(Ecart(quaternion_get_cap(&a->q_analytique), 30 * kDeg), 0, 0.01 * kDeg);
}

TEST_F(AlignementFinTest, ResetDefaultsAndNoNanBeforeData)
{
    alignement_fin* a = alignement_fin_create(50);
    EXPECT_EQ(a->periode_propagation, 100);
    EXPECT_EQ(a->periode_observation, 100);
    EXPECT_EQ(a->periode_correction, 100);
    EXPECT_EQ(a->ecart_type_position, 10.0);
    // The time step is the inverse of the rate given to create: 1 / 50 = 0.02 s.
    EXPECT_DOUBLE_EQ(a->dt, 0.02);
    EXPECT_EQ(a->active, 0);
    const quaternion identite{0, 0, 0, 1};
    alignement_fin_init(a, &identite, 0, 0, 0.5, 0, 0, 1e-9, 0.0025, 1);
    EXPECT_FALSE(std::isnan(a->latitude_estimee));
    EXPECT_FALSE(std::isnan(a->q_analytique.w));
    EXPECT_FALSE(std::isnan(a->cap));
}

} // namespace
