#include "EstimationTest.h"

#include "estimation/kalman/KalmanUd.h"
#include "estimation/kalman/TestRejet.h"

#include <cmath>

namespace {

class TestRejetTest : public EstimationTest {
protected:
    void SetUp() override
    {
        EstimationTest::SetUp();
        // Two states of variance 1 each, measured directly.
        k = Kalman_create(2, 2);
        matrice_fill(k->P, 0.0, 1.0);
        Kalman_refactorise(k);
        g = rejet_create();
    }

    // One measurement of state 0 with residual r and noise e.
    void scalaire(double r, double e)
    {
        Kalman_resize_mesure(k, 1);
        matrice_fill(k->H, 0.0, 0.0);
        matrice_set(k->H, 0, 0, 1.0);
        vecteur_set(k->z, 0, vecteur_get(k->x, 0) + r);
        matrice_set(k->R, 0, 0, e);
    }

    // Two rows, one per state.
    void double_ligne(double r0, double r1, double e)
    {
        Kalman_resize_mesure(k, 2);
        matrice_fill(k->H, 0.0, 0.0);
        matrice_fill(k->R, 0.0, 0.0);
        for (int i = 0; i < 2; ++i) {
            matrice_set(k->H, i, i, 1.0);
            matrice_set(k->R, i, i, e);
        }
        vecteur_set(k->z, 0, vecteur_get(k->x, 0) + r0);
        vecteur_set(k->z, 1, vecteur_get(k->x, 1) + r1);
    }

    temps date(double s)
    {
        temps t{};
        temps_set(&t, s);
        return t;
    }

    kalman_ud* k = nullptr;
    test_rejet* g = nullptr;
};

TEST_F(TestRejetTest, ResetValues)
{
    EXPECT_EQ(g->mode, 2u);
    EXPECT_EQ(g->seuil_1, 2.25);
    EXPECT_EQ(g->seuil_2, 9.0);
    EXPECT_EQ(g->poids_bruit, 3.0);
    EXPECT_EQ(g->poids_covariance, 2.0);
    EXPECT_EQ(g->duree_blocage->secondes, 2);
    EXPECT_EQ(g->facteur_bruit_min, 1.0);
    EXPECT_EQ(g->limite_absolue, 0.0);
    EXPECT_EQ(g->date_rejet->secondes, 0);
}

TEST_F(TestRejetTest, ThresholdTable)
{
    // Test variance s = 2 c + w e; with c = 0 (no covariance) and w = 1, s = e = 1.
    matrice_fill(k->P, 0.0, 0.0);
    Kalman_refactorise(k);
    rejet_set_poids_bruit(g, 1.0);
    struct Cas {
        double residu;
        uint32_t flags;
    };
    const Cas cas[] = {
        {0.0, REJET_FLAG_1SIGMA5 | REJET_FLAG_UTILISEE},
        {1.4999, REJET_FLAG_1SIGMA5 | REJET_FLAG_UTILISEE},
        {1.5, REJET_FLAG_1SIGMA5_3SIGMA | REJET_FLAG_UTILISEE}, // exactly 2.25 s
        {-2.9, REJET_FLAG_1SIGMA5_3SIGMA | REJET_FLAG_UTILISEE},
        {3.0, REJET_FLAG_REJETEE},                              // exactly 9 s
        {-7.0, REJET_FLAG_REJETEE},
    };
    double jour = 100;
    for (const Cas& c : cas) {
        scalaire(c.residu, 1.0);
        const temps t = date(jour += 10);
        rejet_decide(g, k, &t);
        EXPECT_EQ(rejet_get_flags(g), c.flags) << c.residu;
    }
}

TEST_F(TestRejetTest, InflationBetweenTheThresholds)
{
    // c = 1, e = 0.5: s = 2 + 1.5 = 3.5; residual 3.5: g = 12.25, between 2.25 s and 9 s.
    scalaire(3.5, 0.5);
    const temps t = date(10);
    rejet_decide(g, k, &t);
    EXPECT_EQ(rejet_get_flags(g), REJET_FLAG_1SIGMA5_3SIGMA | REJET_FLAG_UTILISEE);
    const double tt = std::sqrt(12.25 / (2.25 * 3.5));
    const double facteur = tt + 1.0 * (tt - 1.0) / 0.5;
    EXPECT_DOUBLE_EQ(g->facteur_bruit, facteur);
    EXPECT_DOUBLE_EQ(matrice_get(k->R, 0, 0), 0.5 * facteur);
    EXPECT_EQ(temps_egal(g->date_utilisation, &t), 1);

    // Inside the first threshold: no inflation.
    scalaire(0.1, 0.5);
    const temps t2 = date(11);
    rejet_decide(g, k, &t2);
    EXPECT_EQ(g->facteur_bruit, 1.0);
    EXPECT_EQ(matrice_get(k->R, 0, 0), 0.5);
}

TEST_F(TestRejetTest, AVectorWithOneBadRowIsRejectedWhole)
{
    double_ligne(0.1, 10.0, 1.0);
    const temps t = date(50);
    rejet_update(g, k, &t);
    EXPECT_EQ(rejet_get_flags(g), REJET_FLAG_REJETEE);
    EXPECT_EQ(vecteur_get(k->x, 0), 0.0);
    EXPECT_EQ(vecteur_get(k->x, 1), 0.0);
    EXPECT_EQ(temps_egal(g->date_rejet, &t), 1);

    // A zero measurement variance on a marked row rejects the vector too (mode 4 uses it).
    rejet_set_mode(g, 4);
    double_ligne(0.1, 2.5, 0.0); // s = 2: between the thresholds
    const temps t2 = date(60);
    rejet_decide(g, k, &t2);
    EXPECT_TRUE(rejet_get_flags(g) & REJET_FLAG_REJETEE);
}

TEST_F(TestRejetTest, HoldSpanAfterARejection)
{
    struct Pas {
        double date, residu;
        uint32_t flags;
        bool teste;
    };
    const Pas pas[] = {
        {1.0, 0.0, REJET_FLAG_REJETEE, false}, // fresh gate: 0 + 2 s hold from time 0
        {2.0, 0.0, REJET_FLAG_REJETEE, false},
        {2.000001, 0.0, REJET_FLAG_1SIGMA5 | REJET_FLAG_UTILISEE, true},
        {10.0, 20.0, REJET_FLAG_REJETEE, true},  // rejected by the gate
        {11.0, 0.0, REJET_FLAG_REJETEE, false},  // held
        {12.0, 0.0, REJET_FLAG_REJETEE, false},  // still held (t + span included)
        {12.5, 0.0, REJET_FLAG_1SIGMA5 | REJET_FLAG_UTILISEE, true},
    };
    for (const Pas& p : pas) {
        scalaire(p.residu, 1.0);
        const temps t = date(p.date);
        rejet_update(g, k, &t);
        EXPECT_EQ(rejet_get_flags(g), p.flags) << p.date;
        EXPECT_EQ(temps_egal(g->date_test, &t), p.teste ? 1 : 0) << p.date;
    }
}

TEST_F(TestRejetTest, ModeThreeTurnsIntoSixOnItsFirstRejection)
{
    rejet_set_mode(g, REJET_AUTO_UNIQUE);
    scalaire(0.0, 1.0);
    const temps t0 = date(0.5); // not held, though within the span from time 0
    rejet_decide(g, k, &t0);
    EXPECT_EQ(rejet_get_flags(g), REJET_FLAG_1SIGMA5 | REJET_FLAG_UTILISEE);
    scalaire(20.0, 1.0);
    const temps t1 = date(1.0);
    rejet_decide(g, k, &t1);
    EXPECT_EQ(rejet_get_flags(g), REJET_FLAG_REJETEE);
    EXPECT_EQ(g->mode, uint32_t(REJET_ACTIF));
    // From now on every vector is refused, whatever its residual and date.
    for (double d : {1.5, 100.0}) {
        scalaire(0.0, 1.0);
        const temps t = date(d);
        rejet_update(g, k, &t);
        EXPECT_EQ(rejet_get_flags(g), REJET_FLAG_REJETEE | REJET_FLAG_BLOQUE) << d;
        EXPECT_EQ(temps_egal(g->date_test, &t), 1);
    }
}

TEST_F(TestRejetTest, Modes)
{
    struct Cas {
        int mode;
        double residu;
        uint32_t flags;
        bool date_rejet_posee;
    };
    const Cas cas[] = {
        {0, 20.0, REJET_FLAG_UTILISEE, false},
        {0, 0.0, REJET_FLAG_UTILISEE, false},
        {1, 0.0, 0, false},
        {1, 20.0, 0, false},
        {2, 20.0, REJET_FLAG_REJETEE, true},
        {4, 20.0, REJET_FLAG_REJETEE | REJET_FLAG_UTILISEE, false},
        {5, 0.0, REJET_FLAG_1SIGMA5 | REJET_FLAG_UTILISEE, false},
        {7, 4.0, REJET_FLAG_1SIGMA5_3SIGMA | REJET_FLAG_UTILISEE, false},
        {6, 0.0, REJET_FLAG_REJETEE | REJET_FLAG_BLOQUE, false},
    };
    for (const Cas& c : cas) {
        rejet_reset(g);
        rejet_set_mode(g, c.mode);
        scalaire(c.residu, 1.0);
        const temps t = date(30);
        rejet_decide(g, k, &t);
        EXPECT_EQ(rejet_get_flags(g), c.flags) << c.mode << " " << c.residu;
        EXPECT_EQ(temps_egal(g->date_rejet, &t), c.date_rejet_posee ? 1 : 0) << c.mode;
        rejet_clear_flags(g);
        EXPECT_EQ(rejet_get_flags(g), 0u);
    }
}

// Mode 2, a filter drifting away from a steady sensor: the residuals grow by 1 each second
// beyond the 3 sigma of the test. The first is refused, the next two are held, and once the
// refused vectors have agreed for 3 s the next is taken: the covariance grows until its
// residual sits at the first threshold, and the update takes most of it.
TEST_F(TestRejetTest, AgreeingRefusedVectorsAreTakenAfterThreeSeconds)
{
    g->duree_reacquisition = 3.0; // as the position channels set it
    // c = 1, e = 1: s = 2 + 3 = 5, 3 sigma at a residual of 6.7
    struct Pas {
        double date, residu;
        uint32_t flags;
        double duree_refus;
    };
    const Pas pas[] = {
        {10, 1.0, REJET_FLAG_1SIGMA5 | REJET_FLAG_UTILISEE, 0},
        {11, 8.0, REJET_FLAG_REJETEE, 0},
        {12, 9.0, REJET_FLAG_REJETEE, 1},  // held
        {13, 10.0, REJET_FLAG_REJETEE, 2}, // held
        {14, 11.0, REJET_FLAG_1SIGMA5_3SIGMA | REJET_FLAG_UTILISEE, 0},
    };
    for (const Pas& p : pas) {
        SCOPED_TRACE(p.date);
        const double variance = Kalman_variance_etat(k, 0);
        scalaire(p.residu, 1.0);
        const double x0 = vecteur_get(k->x, 0);
        const temps t = date(p.date);
        rejet_update(g, k, &t);
        EXPECT_EQ(rejet_get_flags(g), p.flags);
        EXPECT_EQ(rejet_duree_refus(g, &t), p.duree_refus);
        if (p.date == 14) {
            // inflated so that 11^2 = 2.25 (2 c' + 3), then the update: x moves by c' / (c' + 1)
            const double c = (121 / 2.25 - 3) / 2;
            EXPECT_GT(c, 20 * variance);
            EXPECT_NEAR(vecteur_get(k->x, 0) - x0, 11 * c / (c + 1), 1e-9);
            EXPECT_EQ(g->nombre_reacquisitions, 1u);
            EXPECT_EQ(g->reacquisition, 1u);
        }
    }
    // back inside the gate: the series is over
    scalaire(0.5, 1.0);
    const temps t = date(15);
    rejet_update(g, k, &t);
    EXPECT_EQ(rejet_get_flags(g), REJET_FLAG_1SIGMA5 | REJET_FLAG_UTILISEE);
    EXPECT_EQ(g->reacquisition, 0u);
}

// Refused vectors that jump about (a faulty sensor) are never taken; neither are they in mode 3.
TEST_F(TestRejetTest, DisagreeingRefusedVectorsStayRefused)
{
    for (int mode : {REJET_AUTO, REJET_AUTO_UNIQUE}) {
        SCOPED_TRACE(mode);
        rejet_reset(g);
        g->duree_reacquisition = 3.0;
        rejet_set_mode(g, mode);
        const double residus[] = {8, -9, 10, -11, 12, -13, 14, -15, 16, -17};
        double d = 20;
        const bool jumps = mode == REJET_AUTO;
        for (int i = 0; i < 10; ++i) {
            scalaire(jumps ? residus[i] : 8.0 + i, 1.0);
            const temps t = date(d += 1);
            rejet_decide(g, k, &t);
            EXPECT_TRUE(rejet_get_flags(g) & REJET_FLAG_REJETEE) << d;
        }
        EXPECT_EQ(g->nombre_reacquisitions, 0u);
    }
}

TEST_F(TestRejetTest, ModeZeroReseedsThePositionStates)
{
    Kalman_set_indices_position(k, 0, 1);
    rejet_set_mode(g, REJET_JAMAIS);
    g->memorise_mesure = 1;
    Kalman_resize_mesure(k, 2);
    matrice_fill(k->H, 0.0, 0.0);
    matrice_fill(k->R, 0.0, 0.0);
    matrice_set(k->H, 0, 0, 1.0);
    matrice_set(k->H, 1, 1, 0.5); // longitude observed through a cosine
    matrice_set(k->R, 0, 0, 0.01);
    matrice_set(k->R, 1, 1, 0.01);
    vecteur_set(k->z, 0, 30.0);
    vecteur_set(k->z, 1, 8.0);
    const temps t = date(40);
    rejet_update(g, k, &t);
    EXPECT_GT(g->facteur_bruit, 1.0);
    EXPECT_EQ(g->mesure_memorisee_1, 30.0);
    EXPECT_EQ(g->mesure_memorisee_2, 16.0);
    EXPECT_EQ(vecteur_get(k->x, 0), 30.0);
    EXPECT_EQ(vecteur_get(k->x, 1), 16.0);

    // Without memorisation the filter update stands.
    kalman_ud* k2 = Kalman_create(2, 1);
    matrice_fill(k2->P, 0.0, 1.0);
    Kalman_refactorise(k2);
    g->memorise_mesure = 0;
    Kalman_resize_mesure(k2, 1);
    matrice_set(k2->H, 0, 0, 1.0);
    matrice_set(k2->R, 0, 0, 1.0);
    vecteur_set(k2->z, 0, 1.0);
    rejet_update(g, k2, &t);
    EXPECT_DOUBLE_EQ(vecteur_get(k2->x, 0), 0.5);
}

TEST_F(TestRejetTest, SecondTestLimits)
{
    // Absolute limit 0.5: L = min(0.25, rel^2 c); with the relative limit large, L = 0.25.
    g->limite_absolue = 0.5;
    g->limite_relative = 100.0;
    scalaire(1.0, 1.0); // c = 1, e = 1: (c + e)^2 L = 1 is not below c^2 g = 1
    const temps t = date(10);
    rejet_decide(g, k, &t);
    EXPECT_EQ(g->facteur_bruit, 1.0);
    scalaire(1.2, 1.0); // (1 + 1)^2 0.25 = 1 < 1.44: marked
    rejet_decide(g, k, &t);
    EXPECT_EQ(rejet_get_flags(g), REJET_FLAG_1SIGMA5 | REJET_FLAG_UTILISEE);
    const double tt = std::sqrt(1.44 / (2.25 * 5.0));
    const double attendu =
        std::max(std::max(1.0, tt + (tt - 1.0)), (std::sqrt(1.44 / 0.25) - 1.0) * 1.0 / 1.0);
    EXPECT_DOUBLE_EQ(g->facteur_bruit, attendu);
}

} // namespace
