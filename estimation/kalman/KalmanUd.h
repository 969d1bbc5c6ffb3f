#pragma once
// Discrete Kalman filter keeping its covariance in U-D form (P = U D U', U unit upper
// triangular, D diagonal): scalar measurement updates by Bierman's method, time updates by
// Thornton's modified weighted Gram-Schmidt, either whole or one row per call so that the
// O(n^3) work of a propagation spreads over 2n + 2 IMU samples.
//
// Measurement models fill z, H and R through the getters after Kalman_resize_mesure; the
// error model fills Phi and Q the same way. Only the diagonals of R and Q are used.
// Whoever writes P directly calls Kalman_refactorise afterwards.

#include "estimation/numeric/Matrice.h"
#include "estimation/numeric/Vecteur.h"

#include <cstdint>

struct kalman_ud {
    int32_t m;     // current number of measurements, 1..m_max
    int32_t m_max; // measurement capacity
    int32_t n;     // number of states
    vecteur* x;    // state estimate (n)
    vecteur* z;    // measurement vector (m_max; decorrelated in place)
    matrice* H;    // observation matrix (m_max x n)
    matrice* Phi;  // transition matrix of the next propagation (n x n)
    matrice* P;    // covariance, recomposed from U and D only when asked (n x n)
    matrice* R;    // measurement noise (m_max x m_max)
    matrice* Q;    // process noise (n x n)
    vecteur* D;    // diagonal factor (n)
    matrice* U;    // unit upper triangular factor (n x n)
    vecteur* h;    // work: current row of H
    matrice* G;    // noise input matrix of the propagation (identity at its start)
    matrice* W;    // Phi U, consumed by the Gram-Schmidt sweep
    vecteur* D_nouveau;     // diagonal being built by the propagation
    vecteur* f;             // work: U'h in the update, Phi x in the propagation
    vecteur* v;             // work: D f in the update
    double* colonne_u;      // row-by-row cursor into U (current column)
    double* diag_nouveau;   // row-by-row cursor into D_nouveau
    int32_t phase_propagation;      // 0 idle; 1..n+1 while a row-by-row propagation runs
    int32_t ligne_propagation;      // rows of W and Phi x computed so far
    int32_t periode_recomposition;  // propagations between recompositions of P (10)
    int32_t compteur_recomposition; // propagations since the last recomposition
    int32_t compteur_ecart_type;    // round-robin counter of the INS filter's std devs
    int32_t factorise;              // 1 when U and D hold the covariance
    // Latitude and longitude state indices used by the re-seeding of a mode-0 gate
    // (-1: none). Set by the owner of the state layout.
    int32_t indice_latitude;
    int32_t indice_longitude;
};

// A filter of n states and up to m_max measurements (both at least 1), reset.
kalman_ud* Kalman_create(int n, int m_max);
// Zero state, covariance, models and factors; recomposition period 10.
void Kalman_reset(kalman_ud* k);
// Sets the number of measurements (z, H and R resized). Beyond m_max (or below 1) prints
// "Kalman_resize_mesure impossible, pb de dimension\n" and changes nothing.
void Kalman_resize_mesure(kalman_ud* k, int m);
void Kalman_set_indices_position(kalman_ud* k, int indice_latitude, int indice_longitude);

// Factorises P into U and D unless they are already valid.
void Kalman_factorise(kalman_ud* k);
// Factorises P again (after P was written).
void Kalman_refactorise(kalman_ud* k);
// P = U D U' (both triangles), its diagonal only, or the elements (i, j) and (j, i) only.
void Kalman_compose_p(kalman_ud* k);
void Kalman_compose_diagonale(kalman_ud* k);
void Kalman_compose_element(kalman_ud* k, int i, int j);

// Makes R diagonal: R factorised in place, z and H transformed accordingly.
void Kalman_decorrelate_mesures(kalman_ud* k);
// Sequential Bierman update with z, H and the diagonal of R (rows 0..m-1 in order).
void Kalman_update_mesures(kalman_ud* k);
// One whole time update with Phi and the diagonal of Q.
void Kalman_propagate(kalman_ud* k);
// One step of a row-by-row time update (2n + 2 calls per propagation); (i, j) names the
// off-diagonal covariance element recomposed with the diagonal at its end.
void Kalman_propagate_pas(kalman_ud* k, int i, int j);
// Variance of state j taken from U and D (the diagonal of P without recomposing it);
// 0 for an index out of range.
double Kalman_variance_etat(const kalman_ud* k, int j);
// Multiplies the diagonal of R (current m) by s.
void Kalman_scale_bruit_mesure(kalman_ud* k, double s);
// Multiplies by s the covariance of the first `premiers` states (all when 0), keeping every
// correlation: P becomes S P S, S = diag(sqrt(s) on those states, 1 elsewhere).
void Kalman_scale_covariance(kalman_ud* k, double s, int premiers = 0);

vecteur* Kalman_get_etat(kalman_ud* k);
vecteur* Kalman_get_mesure(kalman_ud* k);
matrice* Kalman_get_observation(kalman_ud* k);
matrice* Kalman_get_transition(kalman_ud* k);
matrice* Kalman_get_bruit_etat(kalman_ud* k);
matrice* Kalman_get_bruit_mesure(kalman_ud* k);
matrice* Kalman_get_covariance(kalman_ud* k);
