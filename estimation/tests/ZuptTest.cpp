// The ZUPT modes on simulated runs through the facade: what each mode applies, when, and what
// it brings back.
#include "estimation/tests/EstimationTest.h"
#include "estimation/tests/MissionFacade.h"

#include "estimation/engine/InsCentrale.h"
#include "estimation/filter/FiltreIns.h"
#include "estimation/status/EtatFiltre.h"
#include "estimation/status/StatutAlgo.h"
#include "estimation/strapdown/IntegrateurNav.h"
#include "estimation/zupt/Zupt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using namespace mission;

constexpr double kLat = 45 * kDeg, kLon = 2 * kDeg;
constexpr double kDegH = 4.84813681109536e-6; // rad/s per deg/h

class ZuptTest : public EstimationTest {};

SimulatorConfig Config(int rate)
{
    SimulatorConfig c;
    c.rate = rate;
    c.subSteps = 2;
    c.latitude = kLat;
    c.longitude = kLon;
    c.altitude = 10;
    return c;
}

// What a run saw, sample by sample after the alignment.
struct Compte {
    int cycles = 0;           // filter cycles (transitions)
    int vitesse_nulle = 0;    // zero-velocity updates
    int recalages = 0;        // attitude updates (mode 4 drift, mode 6 re-levelling)
    double vitesse_max = 0;   // largest horizontal speed, m/s
};

// Runs the samples through the facade in ZUPT mode `mode` from the end of the alignment.
Compte Executer(TrajectorySimulator& sim, const std::vector<ImuSample>& imu, const Reglages& r, int mode,
                const std::function<void(int)>& avant = {})
{
    Compte n;
    EXPECT_TRUE(preparer(r, sim.history()[0].latitude, sim.history()[0].longitude, sim.history()[0].altitude));
    const int debut = static_cast<int>(r.duree_alignement * r.frequence) + 1;
    for (std::size_t k = 0; k < imu.size(); ++k) {
        if (avant)
            avant(static_cast<int>(k));
        if (static_cast<int>(k) == debut)
            ins_set_mode_zupt(mode);
        ins_set_type_donnees_imu(2, r.frequence);
        const ImuSample& s = imu[k];
        ins_step_imu(s.dtheta[0], s.dtheta[1], s.dtheta[2], s.dv[0], s.dv[1], s.dv[2]);
        ins_compute_sorties();
        if (static_cast<int>(k) <= debut)
            continue;
        const ins_centrale* c = ins_centrale_courante();
        n.cycles += (c->filtre->etat_filtre & ETAT_TRANSITION) != 0;
        n.vitesse_nulle += (c->zupt->flags & ZUPT_FLAG_VITESSE_NULLE) != 0;
        n.recalages += (c->zupt->flags & ZUPT_FLAG_RECALAGE) != 0;
        double ve, vn, vu;
        ins_get_vitesse(&ve, &vn, &vu);
        n.vitesse_max = std::max(n.vitesse_max, std::hypot(ve, vn));
    }
    return n;
}

// Mode 3 applies a zero-velocity update on every cycle while the vehicle turns slower than
// 10 deg/h, and none while it turns faster, whatever its heading.
TEST_F(ZuptTest, AutoStaticUpdatesOnlyWhileStill)
{
    const int rate = 50;
    Reglages r;
    r.frequence = rate;
    r.duree_alignement = 60;
    const struct {
        double cap, vitesse_cap; // deg, deg/h
        bool mises_a_jour;
    } cas[] = {{30, 0, true}, {30, 5, true}, {30, 15, false}, {180, 5, true}, {180, 15, false}};
    for (const auto& k : cas) {
        SCOPED_TRACE(testing::Message() << k.cap << " deg, " << k.vitesse_cap << " deg/h");
        contexte_reset();
        auto traj = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, k.cap * kDeg, 0.0);
        traj->headingSine(0, 1); // no motion but the turn below
        if (k.vitesse_cap > 0)
            traj->turn(0, 1e9, 1, k.vitesse_cap * kDegH);
        TrajectorySimulator sim(traj, Config(rate));
        const auto imu = sim.run(150 * rate);
        const Compte n = Executer(sim, imu, r, ZUPT_AUTOSTATIQUE);
        ASSERT_GT(n.cycles, 100);
        if (k.mises_a_jour) {
            EXPECT_GE(n.vitesse_nulle, n.cycles - 2);
            EXPECT_LT(n.vitesse_max, 0.01);
        } else {
            EXPECT_EQ(n.vitesse_nulle, 0);
        }
    }
}

// Mode 4 on a still IMU whose vertical gyro has a 0.1 deg/h bias: an attitude-drift update on
// every cycle after the first two, and the bias comes back.
TEST_F(ZuptTest, StaticDriftUpdatesEveryCycleAndFindsTheVerticalGyroBias)
{
    const int rate = 50;
    SimulatorConfig c = Config(rate);
    c.errors.gyroBias = {0, 0, 0.1 * kDegH};
    TrajectorySimulator sim(std::make_shared<ManoeuvreTrajectory>(0.5 * kDeg, -0.3 * kDeg, 30 * kDeg, 0.0), c);
    const auto imu = sim.run(900 * rate);
    Reglages r;
    r.frequence = rate;
    r.duree_alignement = 60;
    r.type_gyro = 1;
    const Compte n = Executer(sim, imu, r, ZUPT_AUTOSTATIQUE_BANC);
    double bx, by, bz;
    ins_get_biais_gyro(&bx, &by, &bz);
    std::printf("cycles %d, drift updates %d, vertical gyro bias %.4f deg/h\n", n.cycles, n.recalages,
                bz / kDegH);
    EXPECT_GE(n.recalages, n.cycles - 3);
    EXPECT_NEAR(bz / kDegH, 0.1, 0.01);
}

} // namespace

namespace {

// Largest velocity error across the body x axis (m/s) over a run, from sample `depuis` on.
struct Laterale {
    const TrajectorySimulator& sim;
    int depuis;
    double pire = 0;
    void operator()(int k)
    {
        if (k < depuis)
            return;
        const TruthState& v = sim.history()[k];
        double ve, vn, vu;
        ins_get_vitesse(&ve, &vn, &vu);
        // body y axis in north, east: heading h clockwise, the y axis points to the left (west-ish)
        const double h = v.heading;
        const double en = ve + v.velocity.y, nn = vn - v.velocity.x; // east, north errors
        pire = std::max(pire, std::fabs(-std::sin(h) * nn + std::cos(h) * en));
    }
};

} // namespace

// Mode 5 on a land vehicle, GPS-aided, then five minutes without GPS: the motion constraint
// keeps the velocity error across the vehicle small, and the stop gives zero-velocity updates.
// The vehicle stays still for a while after the alignment, as the static test needs a settled
// velocity standard deviation.
TEST_F(ZuptTest, LandConstraintHoldsTheCrossTrackVelocity)
{
    const int rate = 50;
    SimulatorConfig c = Config(rate);
    c.errors.accelBias = {100 * 9.8e-6, -300 * 9.8e-6, 50 * 9.8e-6};
    c.errors.gyroBias = {0.05 * kDegH, -0.05 * kDegH, 0.05 * kDegH};
    auto traj = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 20 * kDeg, 0.0);
    traj->accelerate(80, 10, 10);
    for (int i = 0; i < 5; ++i)
        traj->turn(150 + 60 * i, 160 + 60 * i, 3, (i % 2 ? -9.0 : 9.0) * kDeg);
    traj->accelerate(330, 10, -10).accelerate(360, 10, 10);
    TrajectorySimulator sim(traj, c);
    const auto imu = sim.run(450 * rate);
    AidingSimulator aide(sim);
    AidingTiming timing;
    timing.noise = 0.5;
    timing.outages = {{130, 1e9}};
    const auto fixes = aide.gps(timing, {0, 0, 0});
    Reglages r;
    r.type_centrale = CENTRALE_GALVERN;
    r.frequence = rate;
    r.duree_alignement = 60;
    double pire[2] = {0, 0};
    int arrets = 0;
    for (int mode : {ZUPT_AUCUN, ZUPT_ANC}) {
        contexte_reset();
        Laterale l{sim, 130 * rate};
        std::size_t prochain = 0;
        const Compte n = Executer(sim, imu, r, mode, [&](int k) {
            if (k == 0)
                gps_set_ecart_type(0, 0.5, 0.5, 0, 1.0);
            const double t = k / double(rate);
            for (; prochain < fixes.size() && fixes[prochain].t <= t + 1e-9; ++prochain) {
                gps_push_position(0, fixes[prochain].latitude, fixes[prochain].longitude, t - fixes[prochain].t);
                gps_push_altitude(0, 1, fixes[prochain].altitude, t - fixes[prochain].t);
            }
            l(k);
        });
        pire[mode != 0] = l.pire;
        if (mode)
            arrets = n.vitesse_nulle;
    }
    std::printf("cross-track velocity error without GPS: %.3f m/s free, %.3f m/s constrained; %d zero-velocity updates\n",
                pire[0], pire[1], arrets);
    EXPECT_LT(pire[1], 0.2);
    EXPECT_LT(pire[1], 0.3 * pire[0]);
    EXPECT_GT(arrets, 10);
}

// Mode 6 re-levels a still IMU to the nearest multiples of 45 degrees, on the 11th to the 19th
// consecutive static cycle and never again.
TEST_F(ZuptTest, RelevellingSnapsToTheNearestFortyFiveDegrees)
{
    const int rate = 50;
    TrajectorySimulator sim(std::make_shared<ManoeuvreTrajectory>(44.9 * kDeg, 0.05 * kDeg, 90.1 * kDeg, 0.0),
                            Config(rate));
    const auto imu = sim.run(150 * rate);
    Reglages r;
    r.frequence = rate;
    r.duree_alignement = 60;
    const Compte n = Executer(sim, imu, r, ZUPT_REINIT);
    std::printf("re-levelled %d times: roll %.4f pitch %.4f heading %.4f deg\n", n.recalages, ins_get_roulis() / kDeg,
                ins_get_tangage() / kDeg, ins_get_cap() / kDeg);
    EXPECT_EQ(n.recalages, 9);
    EXPECT_NEAR(ins_get_roulis() / kDeg, 45.0, 0.01);
    EXPECT_NEAR(ins_get_tangage() / kDeg, 0.0, 0.01);
    EXPECT_NEAR(ins_get_cap() / kDeg, 90.0, 0.01);
}

// Mode 7 holds the position on the last GPS 3 fix: a still IMU given a 0.1 m/s velocity error
// after its alignment drifts by tens of metres, and stays on the fix with the hold.
TEST_F(ZuptTest, GpsThreeHoldKeepsThePositionOnTheLastFix)
{
    const int rate = 50;
    TrajectorySimulator sim(std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 30 * kDeg, 0.0), Config(rate));
    const auto imu = sim.run(400 * rate);
    Reglages r;
    r.frequence = rate;
    r.duree_alignement = 60;
    const TruthState& v = sim.history()[0];
    double ecart[2] = {0, 0};
    for (int mode : {ZUPT_AUCUN, ZUPT_MAINTIEN_GPS3}) {
        contexte_reset();
        Executer(sim, imu, r, mode, [&](int k) {
            if (k == 0)
                gps_set_ecart_type(2, 0.5, 0.5, 0, 1.0);
            if (k == 61 * rate) {
                ins_set_vitesse(0.1, 0.0, 0.0);
                gps_push_position(2, v.latitude, v.longitude, 0.0);
                gps_push_altitude(2, 4, v.altitude, 0.0);
            }
        });
        const double dn = (ins_get_latitude_point(0) - v.latitude) / sim.invMeridianRadius(v.latitude, v.altitude);
        const double de = angle_signe(ins_get_longitude_point(0) - v.longitude) * std::cos(v.latitude) /
                          sim.invTransverseRadius(v.latitude, v.altitude);
        ecart[mode != 0] = std::hypot(dn, de);
    }
    std::printf("distance from the fix after 340 s: %.2f m without the hold, %.2f m with it\n", ecart[0], ecart[1]);
    EXPECT_GT(ecart[0], 10.0);
    EXPECT_LT(ecart[1], 1.0);
}
