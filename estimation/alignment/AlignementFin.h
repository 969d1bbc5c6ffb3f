#pragma once
// Fine alignment (static convergence): an 8-state, 2-measurement U-D Kalman filter that levels
// a vehicle held still during its first second, then estimates the tilt errors, the horizontal
// earth-rate components (hence north), horizontal velocity and position, observing zero
// position.

#include "estimation/kalman/KalmanUd.h"
#include "estimation/quaternion/Quaternion.h"

#include <cstdint>

constexpr int ALIGNEMENT_FIN_NB_ETATS = 8;
constexpr int ALIGNEMENT_FIN_NB_MESURES = 2;

struct alignement_fin {
    quaternion q_alignement;              // body to alignment frame (level, heading unknown)
    quaternion rotation_terre_alignement; // x, y estimated; z = Omega sin(latitude)
    double vitesse_x, vitesse_y;          // m/s, alignment frame
    double position_x, position_y;        // m
    quaternion increment_vitesse_aligne;
    kalman_ud* filtre;                    // tilt x, y; earth rate x, y; velocity x, y; position x, y
    double integrales_verticales[6];      // F0, F1, F2, G0, G1, G2
    quaternion q_sortie;                  // navigation-frame attitude
    double roulis, tangage, cap;          // rad; heading in [0, 2 pi)
    double demi_cap_nord;
    double dt;
    double duree;
    int32_t periode_propagation, periode_observation, periode_correction; // samples
    int32_t active;
    int32_t compteur_propagation, compteur_observation, compteur_correction;
    double ecart_type_position;           // m
    int32_t nivellement_actif;
    int32_t compteur_nivellement;
    quaternion somme_dv, somme_dtheta;
    double latitude_estimee;
    quaternion q_analytique;
    int32_t fin_demandee;
    double latitude, longitude, altitude, cos_latitude;
};

alignement_fin* alignement_fin_create(int frequence);
void alignement_fin_reset(alignement_fin* a);
// Starts a convergence from an attitude, a horizontal velocity and the known position, with
// the initial variances of the earth-rate, tilt and velocity states.
void alignement_fin_init(alignement_fin* a, const quaternion* q_initial, double vitesse_x, double vitesse_y,
                         double latitude, double longitude, double altitude, double variance_rotation_terre,
                         double variance_inclinaison, double variance_vitesse);
void alignement_fin_step(alignement_fin* a, const quaternion* dv, const quaternion* dtheta);
