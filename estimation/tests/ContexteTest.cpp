/*
 * Checks the estimation context. ins_alloc hands out zeroed, aligned, separate blocks from an
 * engine arena that contexte_nouveau_moteur empties. Persistent allocations, sens_temps and
 * contexte_etat values survive that call until contexte_reset restores their defaults.
 */
#include "EstimationTest.h"

#include "estimation/numeric/Matrice.h"

#include <cstdint>

namespace {

using ContexteTest = EstimationTest;

TEST_F(ContexteTest, AllocationsAreZeroFilledAlignedAndDistinct)
{
    for (int taille : {0, 1, 7, 24, 100, 40000}) {
        auto* p = static_cast<unsigned char*>(ins_alloc(taille));
        auto* q = static_cast<unsigned char*>(ins_alloc(taille));
        // Even size 0 must give distinct pointers, and filling all of p must leave q zero, so
        // blocks never overlap.
        ASSERT_NE(p, q) << taille;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
        for (int i = 0; i < taille; ++i)
            ASSERT_EQ(p[i], 0) << taille;
        for (int i = 0; i < taille; ++i)
            p[i] = 0xAB; // must not spill into q
        for (int i = 0; i < taille; ++i)
            ASSERT_EQ(q[i], 0) << taille;
    }
}

TEST_F(ContexteTest, NewEngineDropsTheEngineArenaButKeepsPersistentData)
{
    matrice* m = matrice_create(10, 10);
    EXPECT_GT(ins_alloc_octets(), 0u);
    auto* garde = static_cast<double*>(ins_alloc_persistant(sizeof(double)));
    *garde = 4.5;
    m->donnees[0] = 1.0;
    contexte_nouveau_moteur();
    // The arena's byte count returns to 0, while the persistent double still holds 4.5.
    EXPECT_EQ(ins_alloc_octets(), 0u);
    EXPECT_EQ(*garde, 4.5);
    matrice* n = matrice_create(10, 10);
    // A matrix created after the arena is emptied starts zeroed, even though the earlier matrix
    // held 1.0.
    EXPECT_EQ(n->donnees[0], 0.0);
}

struct EtatModule {
    int compteur = 7;
    double valeur = -1.0;
};

TEST_F(ContexteTest, ResetRestoresProcessWideValues)
{
    EXPECT_EQ(sens_temps(), 1);
    sens_temps() = -1;
    contexte_etat<EtatModule>().compteur = 3;
    EXPECT_EQ(contexte_etat<EtatModule>().compteur, 3);
    contexte_nouveau_moteur();
    EXPECT_EQ(contexte_etat<EtatModule>().compteur, 3);
    EXPECT_EQ(sens_temps(), -1);
    contexte_reset();
    EXPECT_EQ(sens_temps(), 1);
    // contexte_reset rebuilds the state from EtatModule's member initialisers, 7 and -1.0.
    EXPECT_EQ(contexte_etat<EtatModule>().compteur, 7);
    EXPECT_EQ(contexte_etat<EtatModule>().valeur, -1.0);
}

} // namespace
