/*
 * Runs a 30-minute GPS-aided mission through the engine facade. The trajectory simulator produces
 * the IMU samples along level legs with six turns. The aiding simulator turns the same truth into
 * 1 Hz GPS fixes with 1 m noise, and executer feeds the samples while a callback pushes each fix
 * once its time is reached. The test then checks the rms position and velocity errors, the largest
 * heading error, the share of errors within three sigma and the final status bits, all taken from
 * 300 s after the end of the alignment.
 */
#include "estimation/tests/EstimationTest.h"
#include "estimation/tests/MissionFacade.h"

#include "estimation/status/StatutAlgo.h"

#include <cstdio>

namespace {

using namespace mission;

class FacadeGpsTest : public EstimationTest {};

constexpr double kLat = 45 * kDeg, kLon = 2 * kDeg, kAlt = 10;

std::shared_ptr<ManoeuvreTrajectory> LegsAndTurns(double depart)
{
    // The vehicle starts level heading 30 degrees, then speeds up at the departure time.
    auto traj = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 30 * kDeg, 0.0);
    traj->accelerate(depart, 20, 10.0);
    for (int i = 0; i < 6; ++i) {
        // Turns start 150 s after departure and then every 250 s, alternating in sign. With a 120
        // s alignment the sixth starts at 1520 s, inside the 1800 s run.
        const double t0 = depart + 150 + i * 250;
        traj->turn(t0, t0 + 30, 5, (i % 2 ? -3.0 : 3.0) * kDeg);
    }
    traj->coordinated();
    return traj;
}

SimulatorConfig Config(int rate)
{
    SimulatorConfig c;
    c.rate = rate;
    c.subSteps = 4;
    c.latitude = kLat;
    c.longitude = kLon;
    c.altitude = kAlt;
    return c;
}

TEST_F(FacadeGpsTest, GpsAidedLegsAndTurns)
{
    const int rate = 100;
    const double alignement = 120, duree = 1800;
    SimulatorConfig c = Config(rate);
    // 4.84813681109536e-6 converts deg/h to rad/s, so these are 0.01, -0.01 and 0.02 deg/h gyro
    // biases. The accelerometer biases are in micro-g.
    c.errors.gyroBias = {0.01 * 4.84813681109536e-6, -0.01 * 4.84813681109536e-6,
                         0.02 * 4.84813681109536e-6};
    c.errors.accelBias = {50e-6 * 9.8, -30e-6 * 9.8, 20e-6 * 9.8};
    TrajectorySimulator sim(LegsAndTurns(alignement), c);
    const auto imu = sim.run(static_cast<int>(duree * rate));
    AidingSimulator aide(sim);
    AidingTiming gps;
    gps.rate = 1;
    gps.noise = 1.0;
    const auto fixes = aide.gps(gps, {0, 0, 0});

    Reglages r;
    r.frequence = rate;
    r.duree_alignement = alignement;
    ASSERT_TRUE(preparer(r, kLat, kLon, kAlt));
    // The GPS std devs match the 1 m noise of the simulated fixes.
    gps_set_ecart_type(0, 1.0, 1.0, 0.0, 1.0);
    gps_set_mode_rejet(0, 2);

    std::size_t prochain = 0;
    auto avant = [&](int, double t) {
        // The cursor only moves forward, so each fix is pushed once, at the first step whose time
        // reaches it. The delay passed is the fix's age at that step plus its own latency.
        while (prochain < fixes.size() && fixes[prochain].t <= t + 1e-9) {
            const GpsFix& f = fixes[prochain++];
            gps_push_position(0, f.latitude, f.longitude, t - f.t + f.latency);
            gps_push_altitude(0, 1, f.altitude, t - f.t + f.latency);
        }
    };
    const Erreurs e = executer(sim, imu, avant, rate);
    // Statistics skip the 300 s after the alignment so that filter convergence is not counted.
    const double apres = alignement + 300;
    std::printf("position rms %.3f m, vitesse rms %.4f m/s, cap max %.4f deg, 3 sigma %.3f\n",
                e.rms(e.horizontale, apres), e.rms(e.vitesse, apres),
                e.max_abs(e.cap, apres) / kDeg, e.dans_3_sigma(apres));
    EXPECT_LT(e.rms(e.horizontale, apres), 1.0);
    EXPECT_LT(e.rms(e.vitesse, apres), 0.05);
    // The first turn ends 185 s after the alignment; the heading has settled two minutes later.
    EXPECT_LT(e.max_abs(e.cap, apres), 0.1 * kDeg);
    EXPECT_GT(e.dans_3_sigma(apres), 0.95);
    EXPECT_TRUE(e.statut_1.back() & STATUT1_FILTRAGE);
    EXPECT_FALSE(e.statut_1.back() & STATUT1_ALIGNEMENT);
}

} // namespace
