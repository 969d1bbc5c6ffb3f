#pragma once
// Coarse alignment (gyrocompass) of a stationary IMU: the body attitude is integrated in the
// inertial frame of the first sample, the velocity increments are turned into that frame, and
// after each one-second block the specific-force direction (up) and its drift caused by the
// earth's rotation (east) are fitted; the two vectors give the attitude.

#include "estimation/quaternion/Quaternion.h"

#include <cstdint>

struct alignement_grossier {
    quaternion q_terre;                    // identity until two blocks are done
    quaternion q_corps;                    // body attitude relative to the first sample
    int32_t compteur_bloc;
    quaternion somme_montante;             // sum of k p over the block
    quaternion somme_descendante;          // sum of (N - k) p over the block
    int32_t bloc_suivant;
    quaternion somme_montante_precedente;
    int32_t nombre_blocs;
    quaternion premiere_valeur;
    quaternion somme_ecarts;               // S1
    quaternion somme_ecarts_ponderes;      // S2
    quaternion pente_filtree;
    quaternion force_specifique;           // m/s^2, first sample's frame
    int32_t taille_bloc;                   // N = IMU rate (Hz)
    quaternion somme_carres;               // sum of the squared deviations, per axis
    double ecart_type_cap;                 // rad: heading std dev from the fit's scatter (0: not yet known)
};

alignement_grossier* alignement_grossier_create(int frequence);
void alignement_grossier_reset(alignement_grossier* a);
// One sample of compensated increments at the given latitude (rad).
void alignement_grossier_step(alignement_grossier* a, const quaternion* dv, const quaternion* dtheta, double latitude);
// Writes the attitude into `attitude` once two blocks are done; otherwise leaves it.
void alignement_grossier_get_attitude(const alignement_grossier* a, quaternion* attitude);
void alignement_grossier_get_force(const alignement_grossier* a, double* x, double* y, double* z);
// Rotation taking the frame's x, y, z axes onto north = m x s, west = m x north and up = m,
// from the vertical m and its drift s (east), both in the same frame.
void attitude_deux_vecteurs(const quaternion* m, const quaternion* s, quaternion* q);
