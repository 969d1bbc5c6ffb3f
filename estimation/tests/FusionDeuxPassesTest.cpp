// Forward pass, backward pass and merge over simulated GPS-aided runs.
#include "estimation/tests/EstimationTest.h"

#include "testsupport/merge/DeuxPasses.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using namespace testsupport::sim;
using namespace testsupport::merge;

constexpr double kDeg = 0.0174532925199433;
// One degree per hour in rad/s, equal to kDeg / 3600; it scales the gyro biases below.
constexpr double kDegH = 4.84813681109536e-6;
// One micro-g in m/s², with g taken as 9.8; it scales the accelerometer biases below.
constexpr double kMicroG = 9.8e-6;

class FusionDeuxPassesTest : public EstimationTest {};

// std::remainder folds the angle into [-pi, pi], so a longitude step across 0 stays small: 2 pi -
// 0.001 gives -0.001 instead of about 6.28.
double angle_signe(double a) { return std::remainder(a, 2 * M_PI); }

struct Erreurs {
    double avant = 0, arriere = 0, fusion = 0;
};

// Horizontal error in metres of the forward, backward and merged positions against the simulator's
// truth at the epoch's history index. The latitude error is scaled by the meridian radius and the
// folded longitude error by the transverse radius times cos(latitude).
Erreurs erreurs(const TrajectorySimulator& sim, const EpoqueFusion& e)
{
    const TruthState& v = sim.history()[static_cast<std::size_t>(e.indice)];
    const double rn = 1 / sim.invMeridianRadius(v.latitude, v.altitude);
    const double re = std::cos(v.latitude) / sim.invTransverseRadius(v.latitude, v.altitude);
    auto h = [&](double lat, double lon) {
        return std::hypot((lat - v.latitude) * rn, angle_signe(lon - v.longitude) * re);
    };
    return {h(e.lat_avant, e.lon_avant), h(e.lat_arriere, e.lon_arriere), h(e.lat_fusion, e.lon_fusion)};
}

// Keeps the simulator next to the result because erreurs reads its history and radii after
// executer has returned.
struct Passes {
    std::unique_ptr<TrajectorySimulator> sim;
    ResultatDeuxPasses res;
};

// Simulates 600 s at 100 Hz, that is 60000 IMU samples, with fixed gyro and accelerometer biases.
// It makes GPS fixes with noise 0.5 and runs both passes with the same sigma_gps. An outage is
// added only when fin_coupure > debut_coupure, so (0, 0) gives uninterrupted GPS.
Passes executer(double longitude, double debut_coupure, double fin_coupure)
{
    const int rate = 100;
    const double alignement = 120, duree = 600;
    SimulatorConfig c;
    c.rate = rate;
    c.subSteps = 4;
    c.latitude = 45 * kDeg;
    c.longitude = longitude;
    c.altitude = 10;
    c.errors.gyroBias = {0.5 * kDegH, -0.4 * kDegH, 0.3 * kDegH};
    c.errors.accelBias = {200 * kMicroG, -150 * kMicroG, 100 * kMicroG};
    auto traj = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 80 * kDeg, 0.0);
    // Manoeuvre times are written as offsets from alignement, so changing the alignment duration
    // moves them with it.
    traj->accelerate(alignement, 20, 10.0);
    traj->turn(alignement + 100, alignement + 130, 5, 3.0 * kDeg);
    traj->turn(alignement + 300, alignement + 330, 5, -3.0 * kDeg);
    traj->coordinated();
    Passes r;
    r.sim = std::make_unique<TrajectorySimulator>(traj, c);
    const auto imu = r.sim->run(static_cast<int>(duree * rate));
    AidingSimulator aide(*r.sim);
    AidingTiming timing;
    timing.noise = 0.5;
    if (fin_coupure > debut_coupure)
        timing.outages = {{debut_coupure, fin_coupure}};
    const auto fixes = aide.gps(timing, {0, 0, 0});
    ReglagesPasses reglages;
    reglages.type_gyro = 1;
    reglages.type_accelero = 1;
    reglages.duree_alignement = alignement;
    reglages.sigma_gps = 0.5;
    r.res = executer_deux_passes(*r.sim, imu, fixes, reglages);
    return r;
}

TEST_F(FusionDeuxPassesTest, SmoothingHalvesTheOutageErrorAndNeverWidensTheSigma)
{
    const double debut = 380, fin = 440;
    const Passes r = executer(2 * kDeg, debut, fin);
    ASSERT_TRUE(r.res.ok);
    ASSERT_GT(r.res.epoques.size(), 500u);

    double pic_avant = 0, pic_arriere = 0, pic_fusion = 0;
    for (const EpoqueFusion& e : r.res.epoques) {
        // Each merged sigma may not exceed the smaller of the two passes' sigmas; the 1e-9
        // relative slack only absorbs rounding.
        EXPECT_LE(e.sn_fusion, std::min(e.sn_avant, e.sn_arriere) * (1 + 1e-9)) << e.t;
        EXPECT_LE(e.se_fusion, std::min(e.se_avant, e.se_arriere) * (1 + 1e-9)) << e.t;
        EXPECT_LE(e.sigma_cap_fusion, std::min(e.sigma_cap_avant, e.sigma_cap_arriere) * (1 + 1e-9)) << e.t;
        // Peaks are collected only inside the outage window, where the forward pass has no GPS.
        if (e.t < debut || e.t > fin)
            continue;
        const Erreurs x = erreurs(*r.sim, e);
        pic_avant = std::max(pic_avant, x.avant);
        pic_arriere = std::max(pic_arriere, x.arriere);
        pic_fusion = std::max(pic_fusion, x.fusion);
    }
    std::printf("outage peaks: forward %.2f m, backward %.2f m, merged %.2f m\n", pic_avant,
                pic_arriere, pic_fusion);
    EXPECT_GT(pic_avant, 1.0); // the outage is long enough to matter
    EXPECT_LE(pic_fusion, 0.5 * pic_avant);
}

TEST_F(FusionDeuxPassesTest, TrackAcrossTheZeroMeridianMerges)
{
    // Starts 1.5 km west of 0 deg and heads east across it.
    const double lon0 = -1500 / (6.39e6 * std::cos(45 * kDeg));
    // Equal outage bounds disable the outage.
    const Passes r = executer(lon0, 0, 0);
    ASSERT_TRUE(r.res.ok);
    bool ouest = false, est = false;
    double pire = 0;
    for (const EpoqueFusion& e : r.res.epoques) {
        // Skips the first 200 s, which include the 120 s alignment.
        if (e.t < 200)
            continue;
        const double lon = r.sim->history()[static_cast<std::size_t>(e.indice)].longitude;
        // Both flags must end true, so the run really crosses 0 deg.
        ouest |= lon < 0;
        est |= lon > 0;
        const Erreurs x = erreurs(*r.sim, e);
        pire = std::max(pire, x.fusion);
        // A 2 pi slip in the longitude difference would show here as an error far above both
        // passes; 0.5 m of slack is allowed.
        EXPECT_LE(x.fusion, std::max(x.avant, x.arriere) + 0.5) << e.t;
        // The merged longitude must stay in [0, 2 pi) even though the run starts at a negative
        // longitude.
        EXPECT_GE(e.lon_fusion, 0.0);
        EXPECT_LT(e.lon_fusion, 2 * M_PI);
    }
    EXPECT_TRUE(ouest && est);
    std::printf("meridian run: merged worst %.2f m\n", pire);
    EXPECT_LT(pire, 3.0);
}

} // namespace
