#include "estimation/tests/EstimationTest.h"
#include "estimation/tests/MissionFacade.h"

#include "estimation/status/StatutAlgo.h"

#include <cstdio>

namespace {

using namespace mission;

class FacadeMissionTest : public EstimationTest {};

constexpr double kLat = 45 * kDeg, kLon = 2 * kDeg;
constexpr double kDegH = 4.84813681109536e-6; // rad/s per deg/h
constexpr double kMicroG = 9.8e-6;

SimulatorConfig Config(int rate, double altitude)
{
    SimulatorConfig c;
    c.rate = rate;
    c.subSteps = 4;
    c.latitude = kLat;
    c.longitude = kLon;
    c.altitude = altitude;
    return c;
}

std::shared_ptr<ManoeuvreTrajectory> Legs(double depart, double vitesse, int virages,
                                          double intervalle)
{
    auto traj = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 30 * kDeg, 0.0);
    traj->accelerate(depart, 20, vitesse);
    for (int i = 0; i < virages; ++i) {
        const double t0 = depart + 150 + i * intervalle;
        traj->turn(t0, t0 + 30, 5, (i % 2 ? -3.0 : 3.0) * kDeg);
    }
    traj->coordinated();
    return traj;
}

// Pushes the GPS fixes due at engine time t, with their latency.
struct PousseGps {
    const std::vector<GpsFix>& fixes;
    std::size_t prochain = 0;
    double decalage_nord = 0; // m added to the fix of index `indice_faux`
    std::size_t indice_faux = static_cast<std::size_t>(-1);
    double rn = 6.37e6;

    void operator()(double t)
    {
        while (prochain < fixes.size() && fixes[prochain].t <= t + 1e-9) {
            const GpsFix& f = fixes[prochain];
            const double d = t - f.t + f.latency;
            const double lat = f.latitude + (prochain == indice_faux ? decalage_nord / rn : 0.0);
            gps_push_position(0, lat, f.longitude, d);
            gps_push_altitude(0, 1, f.altitude, d);
            ++prochain;
        }
    }
};

TEST_F(FacadeMissionTest, TacticalGradeWithCentimetreGps)
{
    const int rate = 100;
    const double alignement = 120, duree = 1200;
    SimulatorConfig c = Config(rate, 10);
    c.errors.gyroBias = {0.05 * kDegH, -0.04 * kDegH, 0.03 * kDegH};
    c.errors.accelBias = {200 * kMicroG, -150 * kMicroG, 100 * kMicroG};
    TrajectorySimulator sim(Legs(alignement, 10.0, 4, 250), c);
    const auto imu = sim.run(static_cast<int>(duree * rate));
    AidingSimulator aide(sim);
    AidingTiming timing;
    timing.noise = 0.02;
    const auto fixes = aide.gps(timing, {0, 0, 0});

    Reglages r;
    r.type_gyro = 1;
    r.type_accelero = 1;
    r.frequence = rate;
    r.duree_alignement = alignement;
    ASSERT_TRUE(preparer(r, kLat, kLon, 10));
    gps_set_ecart_type(0, 0.02, 0.02, 0.0, 0.02);
    gps_set_mode_rejet(0, 2);
    PousseGps pousse{fixes};
    const Erreurs e = executer(sim, imu, [&](int, double t) { pousse(t); }, rate);
    const double apres = alignement + 300;
    std::printf("position rms %.4f m, vitesse rms %.4f m/s\n", e.rms(e.horizontale, apres),
                e.rms(e.vitesse, apres));
    EXPECT_LT(e.rms(e.horizontale, apres), 0.05);
}

TEST_F(FacadeMissionTest, GpsOutlierIsRefusedByTheGate)
{
    const int rate = 100;
    const double alignement = 60, duree = 700;
    SimulatorConfig c = Config(rate, 10);
    TrajectorySimulator sim(Legs(alignement, 5.0, 2, 200), c);
    const auto imu = sim.run(static_cast<int>(duree * rate));
    AidingSimulator aide(sim);
    AidingTiming timing;
    timing.noise = 0.5;
    const auto fixes = aide.gps(timing, {0, 0, 0});

    Reglages r;
    r.frequence = rate;
    r.duree_alignement = alignement;
    ASSERT_TRUE(preparer(r, kLat, kLon, 10));
    gps_set_ecart_type(0, 0.5, 0.5, 0.0, 0.5);
    gps_set_mode_rejet(0, 2);
    PousseGps pousse{fixes};
    pousse.indice_faux = 600; // delivered at 600 s
    pousse.decalage_nord = 50.0;
    pousse.rn = 1 / sim.invMeridianRadius(kLat, 10);

    bool rejete = false;
    const Erreurs e = executer(sim, imu,
                               [&](int, double t) {
                                   pousse(t);
                                   if (t > 600 && t < 605)
                                       rejete = rejete ||
                                                (ins_get_statut_1() >> STATUT1_DECALAGE_GPS1) &
                                                    QUADRUPLE_REJETE;
                               },
                               rate / 10);
    EXPECT_TRUE(rejete);
    double pire = 0;
    for (std::size_t i = 0; i < e.t.size(); ++i)
        if (e.t[i] >= 590)
            pire = std::max(pire, e.horizontale[i]);
    EXPECT_LT(pire, 2.0);
}

TEST_F(FacadeMissionTest, MarineBottomTrackAndDepthWithoutGps)
{
    const int rate = 50;
    const double alignement = 300, duree = 3600 + alignement, vitesse = 3.0;
    SimulatorConfig c = Config(rate, -50);
    c.errors.gyroBias = {0.005 * kDegH, -0.005 * kDegH, 0.005 * kDegH};
    c.errors.accelBias = {30 * kMicroG, -20 * kMicroG, 10 * kMicroG};
    TrajectorySimulator sim(Legs(alignement, vitesse, 6, 500), c);
    const auto imu = sim.run(static_cast<int>(duree * rate));
    AidingSimulator aide(sim);
    AidingTiming t_dvl;
    t_dvl.rate = 5;
    t_dvl.noise = 0.01;
    const auto dvl = aide.dvl(t_dvl, {0, 0, 0}, Quat{});
    AidingTiming t_prof;
    t_prof.rate = 1;
    t_prof.noise = 0.05;
    const auto profondeur = aide.depth(t_prof, {0, 0, 0});

    Reglages r;
    r.type_centrale = 3;
    r.frequence = rate;
    r.duree_alignement = alignement;
    r.mode_altitude = 2;
    ASSERT_TRUE(preparer(r, kLat, kLon, -50));
    dvl_fond_set_ecart_type(0.01, 0.01, 0.01);
    dvl_fond_set_mode_rejet(2);
    profondeur_set_ecart_type(0.05);
    profondeur_set_mode_rejet(2);

    std::size_t iv = 0, ip = 0;
    auto avant = [&](int, double t) {
        for (; iv < dvl.size() && dvl[iv].t <= t + 1e-9; ++iv)
            dvl_fond_push_vitesse(dvl[iv].velocity.x, dvl[iv].velocity.y, dvl[iv].velocity.z,
                                  t - dvl[iv].t + dvl[iv].latency);
        for (; ip < profondeur.size() && profondeur[ip].t <= t + 1e-9; ++ip)
            profondeur_push(profondeur[ip].depth, t - profondeur[ip].t + profondeur[ip].latency);
    };
    const Erreurs e = executer(sim, imu, avant, rate);
    const double distance = vitesse * (duree - alignement - 10);
    std::printf("derive %.2f m sur %.0f m (%.3f %%)\n", e.horizontale.back(), distance,
                100 * e.horizontale.back() / distance);
    EXPECT_LT(e.horizontale.back(), 0.005 * distance);
    EXPECT_LT(e.max_abs(e.horizontale, alignement), 0.005 * distance);
}

TEST_F(FacadeMissionTest, ZuptKeepsADriftingStillImuStill)
{
    const int rate = 100;
    const double alignement = 60, duree = 1200;
    SimulatorConfig c = Config(rate, 10);
    c.errors.gyroBias = {0.5 * kDegH, -0.5 * kDegH, 0.5 * kDegH};
    c.errors.accelBias = {500 * kMicroG, -500 * kMicroG, 300 * kMicroG};
    auto traj = std::make_shared<ManoeuvreTrajectory>(1 * kDeg, -2 * kDeg, 70 * kDeg, 0.0);
    TrajectorySimulator sim(traj, c);
    const auto imu = sim.run(static_cast<int>(duree * rate));

    Reglages r;
    r.frequence = rate;
    r.duree_alignement = alignement;
    ASSERT_TRUE(preparer(r, kLat, kLon, 10));
    double pire = 0;
    const Erreurs e = executer(sim, imu,
                               [&](int, double t) {
                                   int mode = -1;
                                   ins_get_mode_zupt(&mode);
                                   if (mode != 2)
                                       ins_set_mode_zupt(2);
                                   if (t > alignement + 30) {
                                       double ve, vn, vu;
                                       ins_get_vitesse(&ve, &vn, &vu);
                                       pire = std::max(pire, std::hypot(ve, vn));
                                   }
                               },
                               rate);
    std::printf("vitesse max %.4f m/s\n", pire);
    EXPECT_LT(pire, 0.1);
    EXPECT_TRUE(ins_get_statut_2() & STATUT2_ZUPT_CLASSE_A);
}

} // namespace
