// Cost of the U-D filter's time updates: one whole propagation against one row-by-row step
// (the per-IMU-sample cost of the INS filter), and a scalar Bierman update.

#include "estimation/core/Contexte.h"
#include "estimation/kalman/KalmanUd.h"

#include <benchmark/benchmark.h>

namespace {

kalman_ud* filtre(int n)
{
    contexte_reset();
    kalman_ud* k = Kalman_create(n, 7);
    matrice_fill(k->P, 0.0, 1.0);
    Kalman_refactorise(k);
    matrice_fill(k->Phi, 0.001, 1.0);
    matrice_fill(k->Q, 0.0, 1e-6);
    return k;
}

void BM_PropagationEntiere(benchmark::State& state)
{
    kalman_ud* k = filtre(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Kalman_propagate(k);
        benchmark::DoNotOptimize(k->D->donnees);
    }
}
BENCHMARK(BM_PropagationEntiere)->Arg(24)->Arg(50)->Arg(97);

void BM_PropagationPas(benchmark::State& state)
{
    kalman_ud* k = filtre(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Kalman_propagate_pas(k, 0, 1);
        benchmark::DoNotOptimize(k->D->donnees);
    }
}
BENCHMARK(BM_PropagationPas)->Arg(24)->Arg(50)->Arg(97);

void BM_MiseAJourScalaire(benchmark::State& state)
{
    kalman_ud* k = filtre(static_cast<int>(state.range(0)));
    Kalman_resize_mesure(k, 1);
    matrice_set(k->H, 0, 0, 1.0);
    matrice_set(k->R, 0, 0, 1.0);
    for (auto _ : state) {
        Kalman_update_mesures(k);
        benchmark::DoNotOptimize(k->x->donnees);
    }
}
BENCHMARK(BM_MiseAJourScalaire)->Arg(24)->Arg(97);

} // namespace
BENCHMARK_MAIN();
