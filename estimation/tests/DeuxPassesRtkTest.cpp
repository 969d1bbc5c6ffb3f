// Two-pass runs of a land vehicle with a tactical-grade IMU (biases, noise) and 1 cm RTK at
// 1 Hz, on sharp 25 deg/s turns: the gates of both passes, the accuracy of each pass alone,
// the backward pass against the forward one in symmetric GPS outages, and the biases the
// backward pass inherits.
#include "estimation/tests/EstimationTest.h"

#include "estimation/engine/InsCentrale.h"
#include "estimation/facade/Ins.h"
#include "estimation/filter/ConfigurationFiltre.h"
#include "estimation/kalman/TestRejet.h"
#include "estimation/sensors/EnsembleCapteurs.h"
#include "testsupport/merge/DeuxPasses.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

using namespace testsupport::sim;
using namespace testsupport::merge;

constexpr double kDeg = 0.0174532925199433;
constexpr double kDegH = 4.84813681109536e-6;
constexpr double kMicroG = 9.8e-6;
constexpr double kAlignement = 120;

class DeuxPassesRtkTest : public EstimationTest {};

struct Drive {
    int rate = 200;
    double duree = 520;
    double pas_virages = 40;  // s between the 90-degree turns
    double gyro_bias = 0.05;  // deg/h
    double gyro_noise = 0.012; // deg/sqrt(h)
    int type_gyro = 1;        // the class the filter is told
    std::vector<std::pair<double, double>> coupures;
    int type_boitier = 0;
};

// What one pass did, sampled at 10 Hz after the first minute of driving.
struct Passe {
    double pire_refus = 0;   // longest run of refused fixes, s
    double rms = 0;          // horizontal, m
    std::map<int, double> erreur; // truth index -> horizontal error, m
};

struct Resultat {
    Passe passes[2]; // forward, backward
    ResultatDeuxPasses deux;
    std::unique_ptr<TrajectorySimulator> sim;
};

double Ecart(const TrajectorySimulator& sim, int indice, double lat, double lon)
{
    const TruthState& v = sim.history()[static_cast<std::size_t>(indice)];
    return std::hypot((lat - v.latitude) / sim.invMeridianRadius(v.latitude, v.altitude),
                      std::remainder(lon - v.longitude, 2 * M_PI) * std::cos(v.latitude) /
                          sim.invTransverseRadius(v.latitude, v.altitude));
}

Resultat Executer(const Drive& d)
{
    SimulatorConfig c;
    c.rate = d.rate;
    c.subSteps = 2;
    c.latitude = 45 * kDeg;
    c.longitude = 2 * kDeg;
    c.altitude = 10;
    c.errors.gyroBias = {d.gyro_bias * kDegH, -0.8 * d.gyro_bias * kDegH, 0.6 * d.gyro_bias * kDegH};
    c.errors.accelBias = {200 * kMicroG, -150 * kMicroG, 100 * kMicroG};
    c.errors.gyroNoise = d.gyro_noise * kDeg / 60;
    c.errors.accelNoise = 50 * kMicroG;
    if (d.type_boitier == 2)
        c.accelLeverArm = {0.056565, -0.067365, 0.057775};
    auto traj = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 20 * kDeg, 0.0);
    traj->accelerate(kAlignement, 10, 12.0);
    int i = 0;
    for (double t0 = kAlignement + 30; t0 + 10 < d.duree; t0 += d.pas_virages, ++i)
        traj->turn(t0, t0 + 3.6, 1.0, (i % 2 ? -25.0 : 25.0) * kDeg);
    Resultat r;
    r.sim = std::make_unique<TrajectorySimulator>(traj, c);
    const auto imu = r.sim->run(static_cast<int>(d.duree * d.rate));
    AidingSimulator aide(*r.sim);
    AidingTiming timing;
    timing.noise = 0.01;
    timing.outages = d.coupures;
    const auto fixes = aide.gps(timing, {0, 0, 0});

    ReglagesPasses reglages;
    reglages.type_centrale = CENTRALE_GALVERN;
    reglages.type_gyro = d.type_gyro;
    reglages.type_accelero = 2;
    reglages.duree_alignement = kAlignement;
    reglages.sigma_gps = 0.01;
    reglages.pas_sortie = d.rate;
    reglages.type_boitier = d.type_boitier;
    double debut_refus[2] = {-1, -1};
    reglages.observer = [&](int sens, int indice) {
        Passe& p = r.passes[sens < 0];
        const double t = indice / double(d.rate);
        const uint32_t f = ins_centrale_courante()->capteurs->gps_position[0]->rejet->flags;
        double& debut = debut_refus[sens < 0];
        if (f & REJET_FLAG_UTILISEE) {
            if (debut >= 0)
                p.pire_refus = std::max(p.pire_refus, std::fabs(t - debut));
            debut = -1;
        } else if ((f & REJET_FLAG_REJETEE) && debut < 0) {
            debut = t;
        }
        if (indice % (d.rate / 10) == 0 && t > kAlignement + 60 && t < d.duree - 20)
            p.erreur[indice] = Ecart(*r.sim, indice, ins_get_latitude_point(0), ins_get_longitude_point(0));
    };
    r.deux = executer_deux_passes(*r.sim, imu, fixes, reglages);
    for (Passe& p : r.passes) {
        double s = 0;
        for (const auto& [k, e] : p.erreur)
            s += e * e;
        p.rms = p.erreur.empty() ? 0 : std::sqrt(s / p.erreur.size());
    }
    return r;
}

// With a filter told the truth about its IMU each pass alone stays at the RTK's centimetre.
TEST_F(DeuxPassesRtkTest, SharpTurnsKeepEachPassAtTheCentimetre)
{
    const Resultat r = Executer(Drive{});
    ASSERT_TRUE(r.deux.ok);
    std::printf("forward: rms %.4f m, longest refusal %.1f s; backward: rms %.4f m, longest refusal %.1f s\n",
                r.passes[0].rms, r.passes[0].pire_refus, r.passes[1].rms, r.passes[1].pire_refus);
    EXPECT_LT(r.passes[0].rms, 0.01);
    EXPECT_LT(r.passes[1].rms, 0.012);
    EXPECT_LE(r.passes[0].pire_refus, 5.0);
    EXPECT_LE(r.passes[1].pire_refus, 5.0);
}

// A filter optimistic about its gyros (a 0.5 deg/h bias told 0.025 deg/h, noise four times its
// class): after each sharp turn it drifts away from the 1 cm fixes faster than its own sigma
// allows, and the gate alone would refuse them for good. The fixes agree with one another, so
// they are taken back within seconds.
TEST_F(DeuxPassesRtkTest, OptimisticFilterIsPulledBackByItsFixes)
{
    Drive d;
    d.rate = 100;
    d.gyro_bias = 0.5;
    d.gyro_noise = 0.05;
    d.type_gyro = 2;
    const Resultat r = Executer(d);
    ASSERT_TRUE(r.deux.ok);
    std::printf("forward: rms %.4f m, longest refusal %.1f s; backward: rms %.4f m, longest refusal %.1f s\n",
                r.passes[0].rms, r.passes[0].pire_refus, r.passes[1].rms, r.passes[1].pire_refus);
    EXPECT_LE(r.passes[0].pire_refus, 5.0);
    EXPECT_LE(r.passes[1].pire_refus, 5.0);
    EXPECT_LT(r.passes[0].rms, 0.05);
    EXPECT_LT(r.passes[1].rms, 0.05);
}

// Three 60 s outages on straight legs halfway between turns, with the accelerometers at the
// housing's lever arm: the motion is the same played backwards, so the backward pass alone
// drifts no more than the forward pass alone, and the merge beats both.
TEST_F(DeuxPassesRtkTest, BackwardPassDriftsNoMoreThanTheForwardPassInOutages)
{
    Drive d;
    d.rate = 100;
    d.pas_virages = 100;
    d.coupures = {{173, 233}, {273, 333}, {373, 433}};
    d.type_boitier = 2;
    const Resultat r = Executer(d);
    ASSERT_TRUE(r.deux.ok);
    double pics[3] = {0, 0, 0};
    for (auto [debut, fin] : d.coupures) {
        double pic[3] = {0, 0, 0};
        for (int p = 0; p < 2; ++p)
            for (const auto& [k, e] : r.passes[p].erreur)
                if (k / double(d.rate) >= debut && k / double(d.rate) <= fin + 1)
                    pic[p] = std::max(pic[p], e);
        for (const EpoqueFusion& e : r.deux.epoques)
            if (e.t >= debut && e.t <= fin + 1)
                pic[2] = std::max(pic[2], Ecart(*r.sim, e.indice, e.lat_fusion, e.lon_fusion));
        std::printf("outage %.0f-%.0f s: peak forward %.3f m, backward %.3f m, merged %.3f m\n", debut, fin, pic[0],
                    pic[1], pic[2]);
        EXPECT_LT(pic[2], pic[0]) << debut;
        EXPECT_LT(pic[2], pic[1]) << debut;
        for (int p = 0; p < 3; ++p)
            pics[p] = std::max(pics[p], pic[p]);
    }
    // The drift of an outage depends on how long its pass has run before it: the first outage
    // of one pass compares with the last of the other, so the peaks over the three compare.
    EXPECT_LE(pics[1], 1.5 * pics[0]);
}

// The backward pass starts with the forward pass's final biases in its integrator and reports
// them once: its first record gives them back, and its estimates stay near the truth instead
// of adding a re-learnt bias on top.
TEST_F(DeuxPassesRtkTest, BackwardPassStartsFromTheForwardBiases)
{
    Drive d;
    d.rate = 100;
    d.duree = 420;
    double fin_avant[6] = {0}, debut_arriere[6] = {0}, fin_arriere[6] = {0};
    bool premier = true;
    Resultat r;
    {
        SimulatorConfig c;
        c.rate = d.rate;
        c.subSteps = 2;
        c.latitude = 45 * kDeg;
        c.longitude = 2 * kDeg;
        c.altitude = 10;
        c.errors.gyroBias = {0.05 * kDegH, -0.04 * kDegH, 0.03 * kDegH};
        c.errors.accelBias = {200 * kMicroG, -150 * kMicroG, 100 * kMicroG};
        auto traj = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 20 * kDeg, 0.0);
        traj->accelerate(kAlignement, 10, 12.0);
        for (int i = 0; i < 7; ++i)
            traj->turn(kAlignement + 30 + 40 * i, kAlignement + 33.6 + 40 * i, 1.0, (i % 2 ? -25.0 : 25.0) * kDeg);
        r.sim = std::make_unique<TrajectorySimulator>(traj, c);
        const auto imu = r.sim->run(static_cast<int>(d.duree * d.rate));
        AidingSimulator aide(*r.sim);
        AidingTiming timing;
        timing.noise = 0.01;
        const auto fixes = aide.gps(timing, {0, 0, 0});
        ReglagesPasses reglages;
        reglages.type_centrale = CENTRALE_GALVERN;
        reglages.type_gyro = 1;
        reglages.type_accelero = 2;
        reglages.duree_alignement = kAlignement;
        reglages.sigma_gps = 0.01;
        reglages.pas_sortie = d.rate;
        const int dernier = static_cast<int>(d.duree * d.rate);
        auto lire = [](double* b) {
            ins_get_biais_gyro(&b[0], &b[1], &b[2]);
            ins_get_biais_accelero(&b[3], &b[4], &b[5]);
        };
        reglages.observer = [&](int sens, int indice) {
            if (sens > 0 && indice == dernier)
                lire(fin_avant);
            if (sens < 0 && premier) {
                lire(debut_arriere);
                premier = false;
            }
            if (sens < 0 && indice == static_cast<int>((kAlignement + 10) * d.rate))
                lire(fin_arriere);
        };
        r.deux = executer_deux_passes(*r.sim, imu, fixes, reglages);
    }
    ASSERT_TRUE(r.deux.ok);
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(debut_arriere[k], fin_avant[k], 1e-9 * std::max(1.0, std::fabs(fin_avant[k]))) << k;
    // Reported once: the horizontal accelerometer biases, observable on this drive, end near
    // the truth on both passes (twice the truth when the backward pass re-learnt them on top).
    std::printf("accelerometer biases x, y: forward end %.0f %.0f, backward end %.0f %.0f micro-g (true 200 -150)\n",
                fin_avant[3] / kMicroG, fin_avant[4] / kMicroG, fin_arriere[3] / kMicroG, fin_arriere[4] / kMicroG);
    EXPECT_NEAR(fin_avant[3] / kMicroG, 200, 50);
    EXPECT_NEAR(fin_avant[4] / kMicroG, -150, 50);
    EXPECT_NEAR(fin_arriere[3] / kMicroG, 200, 50);
    EXPECT_NEAR(fin_arriere[4] / kMicroG, -150, 50);
}

} // namespace
