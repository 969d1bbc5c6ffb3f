// Cost of one IMU sample of the INS filter (a slice of the Kalman cycle) and of building the
// transition matrix at a cycle start, for the marine default and for every state group.

#include "estimation/core/Contexte.h"
#include "estimation/filter/FiltreIns.h"
#include "estimation/filter/NoyauAcces.h"
#include "estimation/sensors/EnsembleCapteurs.h"
#include "estimation/status/EtatFiltre.h"

#include <benchmark/benchmark.h>

namespace {

struct Banc {
    ellipsoide *ell;
    integrateur_nav *nav;
    ensemble_capteurs *capteurs;
    filtre_ins *f;
    temps *date;
};

Banc creer(uint32_t masque) {
    contexte_reset();
    configuration_filtre_reset();
    ins_set_type_centrale(CENTRALE_TOLBRIN_90);
    ins_set_type_gyro(2);
    ins_set_type_accelero(2);
    ins_set_masque_groupes_etat(masque);
    Banc b;
    b.ell = ellipsoide_create(ELLIPSOIDE_WGS84);
    b.nav = integrateur_create(0.01, b.ell);
    integrateur_set_position(b.nav, 0.8, 0.1, 0.0, b.ell, 1);
    b.capteurs = ensemble_capteurs_create();
    b.f = filtre_create(0.01);
    b.date = temps_create();
    return b;
}

void BM_FiltreStep(benchmark::State &state) {
    Banc b = creer(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        filtre_step(b.f, b.nav, b.capteurs, b.date);
        if (b.f->etat_filtre & ETAT_CORRECTION) {
            b.f->etat_filtre &= ~ETAT_CORRECTION;
            filtre_clear_capteurs_retenus(b.capteurs);
        }
        benchmark::DoNotOptimize(b.f->compteur_cycle);
    }
}
BENCHMARK(BM_FiltreStep)->Arg(0x9F)->Arg(0x3FFFFFFF);

void BM_Transition(benchmark::State &state) {
    Banc b = creer(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        filtre_compute_transition(b.f, b.nav);
        benchmark::DoNotOptimize(b.f->kalman->Phi->donnees);
    }
}
BENCHMARK(BM_Transition)->Arg(0x9F)->Arg(0x3FFFFFFF);

}  // namespace

BENCHMARK_MAIN();
