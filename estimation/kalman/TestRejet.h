#pragma once
// Innovation gate of an aiding-sensor channel: decides per measurement vector whether it is
// used, with which inflation of its noise, or rejected, then runs the filter update.

#include "estimation/numeric/Temps.h"

#include <cstdint>

struct kalman_ud;

constexpr int REJET_LIGNES_MAX = 7; // the largest measurement vector

// Result bits, cleared at the start of every decision.
constexpr uint32_t REJET_FLAG_BLOQUE = 0x1;          // refused by mode 6
constexpr uint32_t REJET_FLAG_1SIGMA5_3SIGMA = 0x2;  // a row between the two thresholds
constexpr uint32_t REJET_FLAG_1SIGMA5 = 0x4;         // a row inside the first threshold
constexpr uint32_t REJET_FLAG_UTILISEE = 0x10;       // the vector is used
constexpr uint32_t REJET_FLAG_REJETEE = 0x20;        // rejected

// Gate modes. 4, 5 and values above 6 use every vector the hold span lets through, with the
// inflation of the test, and never reject.
enum mode_rejet : uint32_t {
    REJET_JAMAIS = 0,      // always used (rejection bits cleared)
    REJET_TOUJOURS = 1,    // never used
    REJET_AUTO = 2,        // innovation gate
    REJET_AUTO_UNIQUE = 3, // gate until the first rejection, then REJET_ACTIF for good
    REJET_ACTIF = 6,       // refused
};

struct test_rejet {
    uint32_t flags;
    uint32_t mode;
    temps* date_test;        // last vector tested
    temps* date_utilisation; // last vector used
    temps* date_rejet;       // last rejection by the gate
    temps* duree_blocage;    // hold span after a rejection
    double poids_bruit;      // weight of the measurement variance in the test variance
    double poids_covariance; // weight of the predicted variance
    double seuil_1;          // squared first threshold (1.5^2)
    double seuil_2;          // squared second threshold (3^2)
    uint32_t memorise_mesure; // 1: mode 0 re-seeds the position states
    double mesure_memorisee_1;
    double mesure_memorisee_2;
    double facteur_bruit;     // inflation applied to the R diagonal when used
    double facteur_bruit_min; // starting value of facteur_bruit at each test
    double limite_absolue;    // limits of the second test (both 0: off)
    double limite_relative;
    // Automatic reacquisition (mode 2): vectors refused by the test for duree_reacquisition
    // while agreeing with one another are taken again (the filter has drifted, not the sensor).
    // Off (0) after reset; the position channels use it.
    temps* debut_refus;       // first refusal since the last vector used (zero: none)
    temps* debut_serie;       // first of the refused vectors that agree with one another
    double innovations[REJET_LIGNES_MAX]; // residuals of the last vector tested
    double innovations_refus[REJET_LIGNES_MAX]; // residuals of the last refused vector tested
    int32_t lignes_refus;     // rows of that vector (0: no series)
    uint32_t reacquisition;   // 1 while refused vectors are being taken again
    uint32_t nombre_reacquisitions;
    double duree_reacquisition; // s; 0: off
    double facteur_covariance;  // inflation of P that brings the last vector tested to the first threshold
    int32_t etats_reprise;      // states inflated on a reacquisition: the first ones (0: all)
};

test_rejet* rejet_create();
// Thresholds 1.5 and 3, noise weight 3, covariance weight 2, hold span 2 s, mode 2, dates 0,
// no reacquisition.
void rejet_reset(test_rejet* g);
void rejet_set_mode(test_rejet* g, int mode);
void rejet_set_poids_bruit(test_rejet* g, double poids);
void rejet_set_duree_blocage(test_rejet* g, double secondes);
uint32_t rejet_get_flags(const test_rejet* g);
void rejet_clear_flags(test_rejet* g);
// Tests the filter's current z, H and R against its state and covariance: sets the row
// flags and facteur_bruit.
void rejet_evaluate(test_rejet* g, kalman_ud* k);
// Hold span, test and mode: decides whether the vector dated `date` is used (then R is
// inflated by facteur_bruit).
void rejet_decide(test_rejet* g, kalman_ud* k, const temps* date);
// rejet_decide, then the filter update when the vector is used, then the mode-0 re-seeding.
void rejet_update(test_rejet* g, kalman_ud* k, const temps* date);
// Seconds from the first refusal since the last vector used to `date` (0 when the last vector
// tested was used).
double rejet_duree_refus(const test_rejet* g, const temps* date);
