/*
 * Runs whole missions through the engine facade on simulated trajectories: a tactical IMU with
 * centimetre GPS, a single false GPS fix that the gate must refuse, a marine run on bottom-track
 * DVL and depth alone, a still IMU held by ZUPT, a backward pass seeded from a forward pass, and a
 * still navigation-grade IMU whose heading must stay where the gyrocompass left it. Each test
 * prepares the engine with preparer, builds IMU samples with TrajectorySimulator and aiding data
 * with AidingSimulator, and calls executer with a callback that receives the sample index and the
 * engine time. The backward test drives the steps itself, in reverse order.
 */
#include "estimation/tests/EstimationTest.h"
#include "estimation/tests/MissionFacade.h"

#include "estimation/status/StatutAlgo.h"

#include <cstdio>

namespace {

using namespace mission;

class FacadeMissionTest : public EstimationTest {};

constexpr double kLat = 45 * kDeg, kLon = 2 * kDeg;
// 1 deg/h is π/180/3600 rad/s.
constexpr double kDegH = 4.84813681109536e-6; // rad/s per deg/h
// One micro-g, with g taken as 9.8 m/s².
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
    // Level start heading 30 degrees, speeding up to `vitesse` at `depart`. Then `virages`
    // 30-second turns of alternating sign start 150 s later, `intervalle` seconds apart.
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
    // The default index is the largest size_t, which no fix reaches, so nothing is offset unless a
    // test sets it.
    std::size_t indice_faux = static_cast<std::size_t>(-1);
    // Default radius used to turn the north offset in metres into latitude radians. The outlier
    // test replaces it with the simulator's meridian radius.
    double rn = 6.37e6;

    void operator()(double t)
    {
        while (prochain < fixes.size() && fixes[prochain].t <= t + 1e-9) {
            const GpsFix& f = fixes[prochain];
            // The delay is the fix's age at engine time t plus its own latency.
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
    // 2 cm fix noise, matched by the 0.02 m std devs given to the engine below.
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
    // The fixes come once a second from time zero, so index 600 arrives at 600 s. Its 50 m shift
    // is 100 times the 0.5 m std dev.
    pousse.indice_faux = 600; // delivered at 600 s
    pousse.decalage_nord = 50.0;
    pousse.rn = 1 / sim.invMeridianRadius(kLat, 10);

    bool rejete = false;
    const Erreurs e = executer(sim, imu,
                               [&](int, double t) {
                                   pousse(t);
                                   // Only the first five seconds after the bad fix are watched.
                                   // The flag latches once the GPS1 field of status word 1 shows
                                   // QUADRUPLE_REJETE.
                                   if (t > 600 && t < 605)
                                       rejete = rejete ||
                                                (ins_get_statut_1() >> STATUT1_DECALAGE_GPS1) &
                                                    QUADRUPLE_REJETE;
                               },
                               rate / 10);
    EXPECT_TRUE(rejete);
    double pire = 0;
    // The worst error from 590 s on stays under 2 m only if the 50 m fix was not used.
    for (std::size_t i = 0; i < e.t.size(); ++i)
        if (e.t[i] >= 590)
            pire = std::max(pire, e.horizontale[i]);
    EXPECT_LT(pire, 2.0);
}

TEST_F(FacadeMissionTest, MarineBottomTrackAndDepthWithoutGps)
{
    const int rate = 50;
    // One hour of navigation at 3 m/s after a 300 s alignment, 50 m below the reference surface,
    // with DVL and depth as the only aiding.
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
        // DVL readings (5 Hz) and depths (1 Hz) are pushed once each when due, with the same
        // age-plus-latency delay as the GPS fixes.
        for (; iv < dvl.size() && dvl[iv].t <= t + 1e-9; ++iv)
            dvl_fond_push_vitesse(dvl[iv].velocity.x, dvl[iv].velocity.y, dvl[iv].velocity.z,
                                  t - dvl[iv].t + dvl[iv].latency);
        for (; ip < profondeur.size() && profondeur[ip].t <= t + 1e-9; ++ip)
            profondeur_push(profondeur[ip].depth, t - profondeur[ip].t + profondeur[ip].latency);
    };
    const Erreurs e = executer(sim, imu, avant, rate);
    // The distance run is taken as speed times the time after the alignment less 10 s: 3 × 3590 =
    // 10770 m. The 0.5 % drift limit is then about 54 m.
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
    // Biases far larger than in the other tests (0.5 deg/h, 500 micro-g), on a still vehicle with
    // 1 degree roll, -2 degrees pitch and 70 degrees heading.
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
                                   // ZUPT mode 2 is set again at any step where the engine reports
                                   // a different mode.
                                   if (mode != 2)
                                       ins_set_mode_zupt(2);
                                   // The horizontal speed is watched only from 30 s after the
                                   // alignment. Every sample after that must stay under 0.1 m/s.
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


// Forward pass, then the backward pass seeded from the forward end state as the engine
// program does it, over the same samples in reverse order.
TEST_F(FacadeMissionTest, BackwardPassSeededFromTheForwardEnd)
{
    const int rate = 100;
    const double alignement = 120, duree = 900;
    SimulatorConfig c = Config(rate, 10);
    TrajectorySimulator sim(Legs(alignement, 8.0, 3, 200), c);
    const auto imu = sim.run(static_cast<int>(duree * rate));
    AidingSimulator aide(sim);
    AidingTiming timing;
    timing.noise = 1.0;
    const auto fixes = aide.gps(timing, {0, 0, 0});

    Reglages r;
    r.frequence = rate;
    r.duree_alignement = alignement;
    ASSERT_TRUE(preparer(r, kLat, kLon, 10));
    gps_set_ecart_type(0, 1, 1, 0, 1);
    gps_set_mode_rejet(0, 2);
    PousseGps pousse{fixes};
    const Erreurs avant = executer(sim, imu, [&](int, double t) { pousse(t); }, rate);
    ASSERT_LT(avant.rms(avant.horizontale, alignement + 300), 1.0);

    double lat, lon, alt, ve, vn, vu, q[4];
    // The end state of the forward pass (position, velocity, quaternion, attitude, biases and
    // their std devs) is read out to seed the backward pass.
    ins_get_etat_integrateur(&lat, &lon, &alt, &ve, &vn, &vu, q);
    const double cap = ins_get_cap() / kDeg, roulis = ins_get_roulis() / kDeg,
                 tangage = ins_get_tangage() / kDeg;
    double bg[3], ba[3], sp[4], sv[3], sa[3], sbg[3], sba[3];
    ins_get_biais_gyro(&bg[0], &bg[1], &bg[2]);
    ins_get_biais_accelero(&ba[0], &ba[1], &ba[2]);
    ins_get_ecart_type_position(&sp[0], &sp[1], &sp[2], &sp[3]);
    ins_get_ecart_type_vitesse(&sv[0], &sv[1], &sv[2]);
    ins_get_ecart_type_attitude(&sa[0], &sa[1], &sa[2]);
    ins_get_ecart_type_biais_gyro(&sbg[0], &sbg[1], &sbg[2]);
    ins_get_ecart_type_biais_accelero(&sba[0], &sba[1], &sba[2]);

    // Time now runs backwards. With a zero alignment duration the engine starts navigating from
    // the seeded state.
    ins_set_sens_temps(-1);
    r.duree_alignement = 0;
    ASSERT_TRUE(preparer(r, lat, lon, alt));
    gps_set_ecart_type(0, 1, 1, 0, 1);
    gps_set_mode_rejet(0, 2);
    // The getter's values, named east, north, up, go to the setter in north-first order, with east
    // negated. This is the same north/west layout the other facade tests use.
    ins_set_vitesse(vn, -ve, vu);
    ins_set_attitude(cap, roulis, tangage);
    ins_set_quaternion(q[0], q[1], q[2], q[3]);
    ins_set_biais_systeme_gyro(bg[0], bg[1], bg[2]);
    ins_set_biais_systeme_accelero(ba[0], ba[1], ba[2]);
    // Position std devs are passed as sp[0], sp[1], sp[3], and the velocity pair is swapped.
    // Attitude goes with the heading (sa[2]) first, in degrees.
    ins_clamp_ecart_type_position(10, sp[0], sp[1], sp[3]);
    ins_clamp_ecart_type_vitesse(10, sv[1], sv[0], sv[2]);
    ins_clamp_ecart_type_attitude(10, sa[2] / kDeg, sa[0] / kDeg, sa[1] / kDeg);
    // Bias std devs go back from rad/s to deg/h and from m/s² to micro-g.
    ins_clamp_ecart_type_biais_gyro(10, sbg[0] / 4.84813681109536e-6, sbg[1] / 4.84813681109536e-6,
                                    sbg[2] / 4.84813681109536e-6);
    ins_clamp_ecart_type_biais_accelero(10, sba[0] / kMicroG, sba[1] / kMicroG, sba[2] / kMicroG);
    // The filter is reset only after every std dev has been clamped, so it starts from these
    // values.
    filtre_reset();
    ins_set_duree_alignement(0);

    // GPS fixes at whole seconds, pushed when the backward pass reaches their time.
    const double dt = 1.0 / rate;
    std::vector<double> erreurs;
    for (int k = static_cast<int>(imu.size()) - 1; k >= 0; --k) {
        // Forwards, sample k runs from history[k] to history[n]. Backwards it starts at
        // history[n], so GPS is pushed there at whole seconds.
        const int n = k + 1; // the sample ends at history[n] forwards, starts there backwards
        if (n % rate == 0) {
            const TruthState& v = sim.history()[n];
            for (const GpsFix& f : fixes)
                if (std::fabs(f.t - v.t) < dt / 2) {
                    gps_push_position(0, f.latitude, f.longitude, 0.0);
                    gps_push_altitude(0, 1, f.altitude, 0.0);
                }
        }
        ins_set_type_donnees_imu(2, rate);
        const ImuSample& s = imu[k];
        ins_step_imu(s.dtheta[0], s.dtheta[1], s.dtheta[2], s.dv[0], s.dv[1], s.dv[2]);
        ins_compute_sorties();
        // Once the sample is integrated the engine stands at history[k]. Position error is
        // measured there, once a second, only over the part that came after the forward alignment.
        if (k % rate == 0 && k * dt > alignement) {
            const TruthState& v = sim.history()[k];
            const double dn = (ins_get_latitude_point(0) - v.latitude) /
                              sim.invMeridianRadius(v.latitude, v.altitude);
            const double de = angle_signe(ins_get_longitude_point(0) - v.longitude) /
                              sim.invTransverseRadius(v.latitude, v.altitude) * std::cos(v.latitude);
            erreurs.push_back(std::hypot(dn, de));
        }
    }
    // The forward time direction is restored before the test ends.
    ins_set_sens_temps(1);
    double s2 = 0;
    for (double x : erreurs)
        s2 += x * x;
    const double rms = std::sqrt(s2 / erreurs.size());
    std::printf("arriere: position rms %.3f m\n", rms);
    EXPECT_LT(rms, 1.0);
}

} // namespace

namespace {

// A still, navigation-grade IMU aligned for 300 s, then kept still with 0.3 m GPS: the filter
// starts from the gyrocompass's own heading std dev, so the GPS noise cannot walk the heading
// away from the alignment (with the default 2 degrees it went to 0.8 degree in 100 s).
TEST_F(FacadeMissionTest, HeadingStaysWhereTheGyrocompassPutIt)
{
    // A still, navigation-grade IMU at 25 Hz: 300 s of alignment, then 120 s with 0.3 m GPS.
    const int rate = 25;
    const double alignement = 300, duree = 420;
    SimulatorConfig c = Config(rate, 10);
    c.subSteps = 2;
    c.errors.gyroBias = {0.01 * kDegH, -0.01 * kDegH, 0.01 * kDegH};
    c.errors.gyroNoise = 0.002 * kDeg / 60;
    c.errors.accelNoise = 20 * kMicroG;
    TrajectorySimulator sim(std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 30 * kDeg, 0.0), c);
    const auto imu = sim.run(static_cast<int>(duree * rate));
    AidingSimulator aide(sim);
    AidingTiming timing;
    timing.noise = 0.3;
    const auto fixes = aide.gps(timing, {0, 0, 0});
    Reglages r;
    r.frequence = rate;
    r.duree_alignement = alignement;
    ASSERT_TRUE(preparer(r, kLat, kLon, 10));
    gps_set_ecart_type(0, 0.5, 0.5, 0, 1);
    PousseGps pousse{fixes};
    double cap_aligne = 0, sigma_aligne = 0, pire = 0;
    executer(sim, imu, [&](int k, double t) {
        pousse(t);
        // 2 s after the alignment ends (sample 7550), the heading and its std dev are recorded.
        // From then on the largest change from that heading is tracked.
        if (k == static_cast<int>((alignement + 2) * rate)) {
            cap_aligne = ins_get_cap();
            double sr, sp;
            ins_get_ecart_type_attitude(&sr, &sp, &sigma_aligne);
        } else if (cap_aligne != 0) {
            pire = std::max(pire, std::fabs(angle_signe(ins_get_cap() - cap_aligne)));
        }
    }, rate);
    std::printf("heading std dev after the alignment %.3f deg; largest heading change %.3f deg\n",
                sigma_aligne / kDeg, pire / kDeg);
    // The std dev must come from the gyrocompass, not from a wide default: between 0.01 and 0.3
    // degree. The heading must not move more than 0.05 degree.
    EXPECT_LT(sigma_aligne, 0.3 * kDeg);
    EXPECT_GT(sigma_aligne, 0.01 * kDeg);
    EXPECT_LT(pire, 0.05 * kDeg);
}

} // namespace
