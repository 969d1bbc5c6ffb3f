// Per-IMU-sample cost of the pre-processing chain and of the strapdown integrator step, with
// no optional state group and with every group's integrals on.

#include "estimation/core/Contexte.h"
#include "estimation/filter/ConfigurationFiltre.h"
#include "estimation/geodesy/Ellipsoide.h"
#include "estimation/imu/AccumulateurConing.h"
#include "estimation/imu/PretraitementImu.h"
#include "estimation/strapdown/IntegrateurNav.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PretraitementImu(benchmark::State& state)
{
    // The shared context is reset first, so configuration left by an earlier benchmark does not
    // carry over.
    contexte_reset();
    ins_set_type_boitier(BOITIER_TAVIX);
    ins_init_pretraitement_imu(0.01);
    ins_set_orientation_montage(9);
    coning_create();
    // These values are restored after each pass, because the chain rewrites dv and dt through
    // their pointers; without that, every iteration would start from the previous one's output.
    quaternion dv{0.01, 0.02, 0.098, 0}, dt{1e-4, 2e-4, 3e-4, 0};
    for (auto _ : state) {
        pretraitement_imu_compense_taille(&dv, &dt);
        pretraitement_imu_applique_montage(&dv, &dt);
        coning_accumule(&dv, &dt);
        coning_lit(&dv, &dt);
        benchmark::DoNotOptimize(dv);
        dv = quaternion{0.01, 0.02, 0.098, 0};
        dt = quaternion{1e-4, 2e-4, 3e-4, 0};
    }
}
BENCHMARK(BM_PretraitementImu);

void BM_IntegrateurStep(benchmark::State& state)
{
    contexte_reset();
    // The global group mask is set from the argument: 0 turns every optional group off, and
    // MASQUE_GROUPES_TOUS turns them all on.
    masque_groupes_etat = static_cast<uint32_t>(state.range(0));
    ellipsoide* e = ellipsoide_create(ELLIPSOIDE_WGS84);
    integrateur_nav* n = integrateur_create(0.01, e);
    integrateur_set_position(n, 0.7, 0.1, 0, e, 1);
    const quaternion dv{0.0, 0.0, 0.098, 0}, dt{1e-6, 2e-6, 3e-6, 0};
    for (auto _ : state) {
        integrateur_step(n, e, &dv, &dt);
        // Keeping the velocity alive stops the step's work from being optimised away.
        benchmark::DoNotOptimize(n->vitesse);
    }
    // The mask is put back to 0, so code that runs later sees no optional group enabled.
    masque_groupes_etat = 0;
}
BENCHMARK(BM_IntegrateurStep)->Arg(0)->Arg(MASQUE_GROUPES_TOUS);

} // namespace
BENCHMARK_MAIN();
