// Start of a pass seeded from a known state (the backward pass of a two-pass job) and the
// calibration carried from one pass to the other.
#include "estimation/tests/EstimationTest.h"
#include "estimation/tests/MissionFacade.h"

#include "estimation/engine/InsCentrale.h"
#include "estimation/status/StatutAlgo.h"
#include "estimation/strapdown/IntegrateurNav.h"
#include "testsupport/merge/DeuxPasses.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using namespace mission;

constexpr double kLat = 45 * kDeg, kLon = 2 * kDeg;
constexpr double kDegH = 4.84813681109536e-6; // rad/s per deg/h
constexpr double kMicroG = 9.8e-6;

class PasseArriereTest : public EstimationTest {};

SimulatorConfig Config(int rate)
{
    SimulatorConfig c;
    c.rate = rate;
    c.subSteps = 4;
    c.latitude = kLat;
    c.longitude = kLon;
    c.altitude = 10;
    return c;
}

// A new engine with no alignment, started exactly on a truth state as the backward pass is
// seeded from the forward pass's end. The filter is stopped unless asked for.
void Amorcer(const TruthState& v, int rate, long masque, bool kalman)
{
    Reglages r;
    r.frequence = rate;
    r.masque = masque;
    r.duree_alignement = 0;
    ASSERT_TRUE(preparer(r, v.latitude, v.longitude, v.altitude));
    ins_set_vitesse(v.velocity.x, v.velocity.y, v.velocity.z);
    ins_set_quaternion(v.attitude.x, v.attitude.y, v.attitude.z, v.attitude.w);
    if (!kalman)
        ins_arreter_kalman();
}

double Ecart(const TrajectorySimulator& sim, const TruthState& v)
{
    const integrateur_nav* nav = ins_centrale_courante()->integrateur;
    const double dn = (nav->latitude - v.latitude) / sim.invMeridianRadius(v.latitude, v.altitude);
    const double de = angle_signe(nav->longitude - v.longitude) * std::cos(v.latitude) /
                      sim.invTransverseRadius(v.latitude, v.altitude);
    return std::hypot(dn, de);
}

void Pas(const ImuSample& s, int rate)
{
    ins_set_type_donnees_imu(2, rate);
    ins_step_imu(s.dtheta[0], s.dtheta[1], s.dtheta[2], s.dv[0], s.dv[1], s.dv[2]);
    ins_compute_sorties();
}

// With no alignment the seeded engine navigates from its first sample: that sample is
// integrated, and a fix pushed before it goes to the filter instead of replacing the seeded
// position as during an alignment.
TEST_F(PasseArriereTest, SeededPassNavigatesFromItsFirstSample)
{
    const int rate = 100;
    auto traj = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 0.0, 10.0);
    TrajectorySimulator sim(traj, Config(rate));
    const auto imu = sim.run(10 * rate);
    const int k = 10 * rate; // backward from the end
    const TruthState& fin = sim.history()[k];
    for (bool fix : {false, true}) {
        SCOPED_TRACE(fix);
        contexte_reset();
        ins_set_sens_temps(-1);
        Amorcer(fin, rate, -1, true);
        gps_set_ecart_type(0, 0.5, 0.5, 0, 0.5);
        EXPECT_FALSE(ins_centrale_courante()->statut_1 & STATUT1_ALIGNEMENT);
        if (fix) // 50 m north of the truth
            gps_push_position(0, fin.latitude + 50 * sim.invMeridianRadius(fin.latitude, fin.altitude),
                              fin.longitude, 0.0);
        EXPECT_LT(Ecart(sim, fin), 1e-6);
        Pas(imu[k - 1], rate);
        // one sample back at 10 m/s: 0.1 m south of the seed, on the truth
        EXPECT_LT(Ecart(sim, sim.history()[k - 1]), 1e-3);
        EXPECT_FALSE(ins_get_statut_1() & STATUT1_ALIGNEMENT);
    }
    ins_set_sens_temps(1);
}

// The engine's accelerometer lever-arm compensation (state group 0x400000) takes the change of
// the angle increment in forward time on both passes, like the housing's size effect.
TEST_F(PasseArriereTest, AccelerometerLeverArmCompensationIsTheSameInBothDirections)
{
    const int rate = 100;
    auto traj = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 20 * kDeg, 12.0);
    for (int i = 0; i < 4; ++i)
        traj->turn(5 + 10 * i, 5 + 10 * i + 3.6, 1.0, (i % 2 ? -25.0 : 25.0) * kDeg);
    SimulatorConfig c = Config(rate);
    c.accelLeverArm = {0.05, -0.06, 0.04};
    TrajectorySimulator sim(traj, c);
    const auto imu = sim.run(45 * rate + 1);
    const int debut = 1, fin = 45 * rate;
    double pire[2] = {0, 0};
    for (int sens : {1, -1}) {
        contexte_reset();
        ins_set_sens_temps(sens);
        Amorcer(sim.history()[sens > 0 ? debut : fin], rate, 0x1F | 0x400000, false);
        ins_centrale* moteur = ins_centrale_courante();
        const double bras[9] = {0.05, -0.06, 0.04, 0.05, -0.06, 0.04, 0.05, -0.06, 0.04};
        integrateur_set_bdl_accelero(moteur->integrateur, bras);
        // the sample processed just before, in processing order
        const ImuSample& avant = imu[sens > 0 ? debut - 1 : fin];
        std::copy(avant.dtheta, avant.dtheta + 3, moteur->dtheta_precedent);
        for (int j = 0; j < fin - debut; ++j) {
            const int k = sens > 0 ? debut + j : fin - 1 - j;
            Pas(imu[k], rate);
            pire[sens < 0] = std::max(pire[sens < 0], Ecart(sim, sim.history()[sens > 0 ? k + 1 : k]));
        }
    }
    ins_set_sens_temps(1);
    EXPECT_LT(pire[0], 0.03);
    EXPECT_LT(pire[1], 0.03);
}

// A still IMU whose accelerometers read g plus a bias b, with b given as the system bias: the
// integrator removes it, so the velocity stays zero.
TEST_F(PasseArriereTest, SystemBiasIsRemovedFromTheIncrements)
{
    const int rate = 50;
    auto traj = std::make_shared<ManoeuvreTrajectory>(1 * kDeg, -2 * kDeg, 30 * kDeg, 0.0);
    SimulatorConfig c = Config(rate);
    c.errors.accelBias = {500 * kMicroG, -400 * kMicroG, 300 * kMicroG};
    c.errors.gyroBias = {0.5 * kDegH, 0.3 * kDegH, -0.4 * kDegH};
    TrajectorySimulator sim(traj, c);
    const auto imu = sim.run(60 * rate);
    Amorcer(sim.history()[0], rate, -1, false);
    ins_set_biais_systeme_accelero(500 * kMicroG, -400 * kMicroG, 300 * kMicroG);
    ins_set_biais_systeme_gyro(0.5 * kDegH, 0.3 * kDegH, -0.4 * kDegH);
    double pire = 0;
    for (const ImuSample& s : imu) {
        Pas(s, rate);
        double ve, vn, vu;
        ins_get_vitesse(&ve, &vn, &vu);
        pire = std::max(pire, std::hypot(ve, vn));
    }
    EXPECT_LT(pire, 0.002);
    // reported once: the system bias, nothing estimated on top of it
    double bx, by, bz;
    ins_get_biais_accelero(&bx, &by, &bz);
    EXPECT_NEAR(bx, 500 * kMicroG, 1e-12);
    EXPECT_NEAR(bz, 300 * kMicroG, 1e-12);
    ins_get_biais_gyro(&bx, &by, &bz);
    EXPECT_NEAR(by, 0.3 * kDegH, 1e-15);
}

} // namespace
