// A GPS-aided pass through the estimation facade, as the engine program runs it: IMU samples
// per second for the default 18-state filter and for the largest state.

#include "estimation/core/Contexte.h"
#include "estimation/facade/Ins.h"
#include "estimation/filter/ConfigurationFiltre.h"
#include "testsupport/sim/AidingSimulator.h"
#include "testsupport/sim/TrajectorySimulator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace testsupport::sim;

// Radians per degree; every angle below is written in degrees and multiplied by it.
constexpr double kDeg = 0.0174532925199433;
// One rate drives the simulator, ins_create, the step dt and ins_set_type_donnees_imu, so the 300
// s mission is 300 * 200 = 60,000 IMU samples.
constexpr int kRate = 200;
// The same position seeds the simulator and ins_init_position/ins_set_position, so the filter
// starts on the true trajectory.
constexpr double kLat = 45 * kDeg, kLon = 2 * kDeg, kAlt = 10;

struct Mission {
    std::vector<ImuSample> imu;
    std::vector<GpsFix> gps;
};

// 120 s still (alignment), then legs and turns; 300 s at 200 Hz.
const Mission& mission()
{
    // A function-local static built by a lambda: the mission is simulated once, on the first call,
    // and both benchmark arguments share it.
    static const Mission m = [] {
        auto traj = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 30 * kDeg, 0.0);
        traj->accelerate(120, 20, 10.0).turn(180, 210, 5, 3 * kDeg).coordinated();
        SimulatorConfig c;
        c.rate = kRate;
        c.subSteps = 2;
        c.latitude = kLat;
        c.longitude = kLon;
        c.altitude = kAlt;
        TrajectorySimulator sim(traj, c);
        Mission r;
        r.imu = sim.run(300 * kRate);
        AidingTiming t;
        t.noise = 1.0;
        r.gps = AidingSimulator(sim).gps(t, {0, 0, 0});
        return r;
    }();
    return m;
}

void passe(const Mission& m, uint32_t masque)
{
    contexte_reset();
    configuration_filtre_reset();
    ins_set_type_centrale(1);
    ins_set_type_gyro(2);
    ins_set_type_accelero(2);
    ins_set_saturation(1);
    ins_set_algorithme(2);
    ins_set_masque_groupes_etat(masque);
    ins_create(kRate, 0.0);
    ins_init_position(kLat, kLon, kAlt);
    ins_set_position(kLat, kLon, kAlt);
    // The 120 s alignment matches the still stretch at the start of the trajectory.
    ins_set_duree_alignement(120);
    ins_set_mode_altitude(1);
    gps_set_ecart_type(0, 1, 1, 0, 1);
    gps_set_mode_rejet(0, 2);
    // g is never reset inside the sample loop, so each GPS fix is pushed once, in time order.
    std::size_t g = 0;
    const double dt = 1.0 / kRate;
    for (std::size_t k = 0; k < m.imu.size(); ++k) {
        const double t = k * dt;
        // Pushes every fix stamped at or before the sample time, with t - fix time as its age. The
        // 1e-9 margin keeps a fix at 1.0 s from waiting a sample when 200 * 0.005 rounds just
        // below 1.0.
        for (; g < m.gps.size() && m.gps[g].t <= t + 1e-9; ++g) {
            gps_push_position(0, m.gps[g].latitude, m.gps[g].longitude, t - m.gps[g].t);
            gps_push_altitude(0, 1, m.gps[g].altitude, t - m.gps[g].t);
        }
        ins_set_type_donnees_imu(2, kRate);
        const ImuSample& s = m.imu[k];
        ins_step_imu(s.dtheta[0], s.dtheta[1], s.dtheta[2], s.dv[0], s.dv[1], s.dv[2]);
        ins_compute_sorties();
        // Reading an output through DoNotOptimize keeps the compiler from dropping the step as
        // unused work.
        benchmark::DoNotOptimize(ins_get_latitude_point(0));
    }
}

void BM_PasseGps(benchmark::State& state)
{
    // Called before the timed loop, so the first call's simulation is not measured.
    const Mission& m = mission();
    const auto masque = static_cast<uint32_t>(state.range(0));
    for (auto _ : state)
        passe(m, masque);
    // Read after the loop, so the counter holds the value for the configuration of the last pass.
    state.counters["etats"] = filtre_allocate_indices();
    // A rate counter divides by elapsed time: 60,000 samples over 10 passes in 2 s gives 300,000
    // samples per second.
    state.counters["echantillons_par_s"] = benchmark::Counter(
        static_cast<double>(m.imu.size()) * state.iterations(), benchmark::Counter::kIsRate);
}
// 18 states (type default plus the GPS lever arm), then every state group.
BENCHMARK(BM_PasseGps)->Arg(0x19F)->Arg(MASQUE_GROUPES_TOUS)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
