#pragma once
// Merge of a forward and a backward pass, epoch by epoch: the snapshot export of the running
// engine, the U-D fusion of two snapshots of the same date (backward estimate as the prior,
// forward estimate as the measurement) and the outputs of the merged state.
#include "estimation/merge/Instantane.h"

#include <cstdint>

// Merged outputs of fusion_compute_sorties.
struct sorties_fusion {
    double roulis, tangage, cap;  // rad; heading in [0, 2 pi)
    double latitude[4];           // rad
    double longitude[4];          // rad, [0, 2 pi)
    double altitude[4];           // m
    double vitesse_est, vitesse_nord, vitesse_haut;  // point 0, m/s
    double vitesse_corps[3];
};

// Fills the snapshot from the current engine; returns 1.
int ins_export_instantane(instantane_etat* s);

// Module life cycle (one per process, outlives the pass engines).
void fusion_create();
void fusion_init_points(int code_ellipsoide, double, double, double, const double x[4],
                        const double y[4], const double z[4]);

instantane_etat* fusion_get_instantane_avant();
instantane_etat* fusion_get_instantane_arriere();
instantane_etat* fusion_get_instantane_fusionne();
uint16_t fusion_get_nb_etats();

// Merges one epoch into m; returns 1.
int fusion_merge(instantane_etat* avant, instantane_etat* arriere, instantane_etat* m);
void fusion_compute_sorties(const instantane_etat* m);
const sorties_fusion* fusion_get_sorties();

int64_t fusion_get_date(const instantane_etat* s);
double fusion_get_latitude_point(int i);   // degrees
double fusion_get_longitude_point(int i);  // degrees, [0, 360)
double fusion_get_altitude_point(int i);   // m, single precision
double fusion_get_pilonnement_point(int i, const instantane_etat* s);
double fusion_get_cavalement_point(int i);
double fusion_get_embardee_point(int i);
double fusion_get_vitesse_nord();
double fusion_get_vitesse_est();
double fusion_get_vitesse_haut();
double fusion_get_ecart_type_nord(const instantane_etat* s);
double fusion_get_ecart_type_est(const instantane_etat* s);
double fusion_get_ecart_type_altitude(const instantane_etat* s);
double fusion_get_covariance_nord_est(const instantane_etat* s);
double fusion_get_ecart_type_vitesse_nord(const instantane_etat* s);
double fusion_get_ecart_type_vitesse_est(const instantane_etat* s);
double fusion_get_ecart_type_vitesse_haut(const instantane_etat* s);
double fusion_get_cap();      // degrees
double fusion_get_roulis();
double fusion_get_tangage();
double fusion_get_ecart_type_cap(const instantane_etat* s);
double fusion_get_ecart_type_roulis(const instantane_etat* s);
double fusion_get_ecart_type_tangage(const instantane_etat* s);

// Packed upper triangle (column by column) unfolded in place into the n x n column-major
// upper triangle the merge reads, as the engine program does after reading a states packet.
void instantane_deplier_covariance(instantane_kalman* k);
