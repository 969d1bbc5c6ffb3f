#pragma once
// The navigation output record filled after each IMU step: solution, standard deviations,
// biases, heave at every point, attitude angles and rates, speeds and the positions of the
// four output points. Values are addressed by their fixed slot numbers below.
#include "estimation/quaternion/Quaternion.h"

#include <cstdint>

struct ins_centrale;

constexpr int SORTIE_NAV_TAILLE = 178;

// Slots of sortie_nav::v.
enum slot_sortie : int {
    SORTIE_LATITUDE = 1,
    SORTIE_LONGITUDE = 2,
    SORTIE_ALTITUDE = 3,
    SORTIE_INV_RAYON_MERIDIEN = 4,
    SORTIE_INV_RAYON_TRANSVERSE = 5,
    SORTIE_COS_LATITUDE = 6,
    SORTIE_ESTIME_POSITION = 7,      // 3
    SORTIE_ESTIME_ECARTS = 10,       // 6
    SORTIE_COURANT = 16,             // 2
    SORTIE_BIAIS_ACCELERO = 18,      // 3
    SORTIE_BIAIS_GYRO = 21,          // 3
    SORTIE_ECART_TYPE_ATTITUDE = 24, // 3: roll, pitch, heading
    SORTIE_ECART_TYPE_VITESSE = 27,  // 3: two horizontal, vertical
    SORTIE_ECART_TYPE_NORD = 30,
    SORTIE_ECART_TYPE_EST = 31,
    SORTIE_COVARIANCE_NORD_EST = 32,
    SORTIE_ECART_TYPE_ALTITUDE = 33,
    SORTIE_ELLIPSE = 34,                 // 3
    SORTIE_ECART_TYPE_BIAIS_ACCELERO = 37, // 3
    SORTIE_ECART_TYPE_BIAIS_GYRO = 40,   // 3
    SORTIE_ECART_TYPE_COURANT = 43,      // 2
    SORTIE_FORCE_ALIGNEMENT = 45,        // 3
    SORTIE_MOUVEMENT_REFERENCE_BRUT = 48, // 3
    SORTIE_PILONNEMENT_LIGNE_REFERENCE_BRUT = 51,
    SORTIE_VITESSE_MOUVEMENT_REFERENCE = 52, // 3
    SORTIE_VITESSE_PILONNEMENT_LIGNE_REFERENCE = 55,
    SORTIE_PILONNEMENT_DIFFERE_REFERENCE_BRUT = 56,
    SORTIE_VITESSE_PILONNEMENT_DIFFERE_REFERENCE = 57,
    SORTIE_MOUVEMENT_POINT = 58,          // 3 groups of 4: surge, sway, heave
    SORTIE_PILONNEMENT_LIGNE_POINT_BRUT = 70, // 4
    SORTIE_VITESSE_MOUVEMENT_POINT = 74,  // 3 groups of 4
    SORTIE_VITESSE_PILONNEMENT_LIGNE_POINT = 86, // 4
    SORTIE_PILONNEMENT_DIFFERE_POINT_BRUT = 90,  // 4
    SORTIE_VITESSE_PILONNEMENT_DIFFERE_POINT = 94, // 4
    SORTIE_ALIGNEMENT_FIN = 100,          // 3
    SORTIE_PILONNEMENT_DIFFERE_POINT = 104, // 4
    SORTIE_CAVALEMENT_POINT = 108,        // 4
    SORTIE_EMBARDEE_POINT = 112,          // 4
    SORTIE_PILONNEMENT_POINT = 116,       // 4
    SORTIE_PILONNEMENT_LIGNE_POINT = 120, // 4
    SORTIE_MOUVEMENT_REFERENCE = 124,     // 3
    SORTIE_PILONNEMENT_LIGNE_REFERENCE = 127,
    SORTIE_PILONNEMENT_DIFFERE_REFERENCE = 128,
    SORTIE_RETARD_PILONNEMENT_DIFFERE = 129,
    SORTIE_ANGLES_PRECEDENTS = 131,       // 3
    SORTIE_ANGLES_A = 134,                // 4
    SORTIE_ANGLES_B = 138,                // 4
    SORTIE_LATITUDE_POINT = 143,          // 4
    SORTIE_LONGITUDE_POINT = 147,         // 4
    SORTIE_ALTITUDE_POINT = 151,          // 4
    SORTIE_VITESSE_EST = 155,
    SORTIE_VITESSE_NORD = 156,
    SORTIE_VITESSE_HAUT = 157,
    SORTIE_ROUTE = 158,
    SORTIE_VITESSE_HORIZONTALE = 159,
    SORTIE_VITESSE_CORPS = 160,           // 3
    SORTIE_VITESSE_ANGULAIRE = 163,       // 3: roll, pitch, heading rates
    SORTIE_DEPLACEMENT_COPIE = 169,       // 2
    SORTIE_DEPLACEMENT_NORD = 171,
    SORTIE_DEPLACEMENT_EST = 172,
    SORTIE_DT_RESIDU = 174,
    SORTIE_ACCELERATION_CORPS = 175,      // 3
};

constexpr double RETARD_PILONNEMENT_DIFFERE = 100000000.0;

struct sortie_nav {
    double v[SORTIE_NAV_TAILLE];
    uint32_t statut_1, statut_2, statut_3;
    quaternion* q_attitude;
    quaternion* q_vitesse; // east, north, up, 0
    quaternion* q_ecart_alignement_a;
    quaternion* q_ecart_alignement_b;
    quaternion* q_attitude_copie;
    quaternion* q_rotation_corps;
    quaternion* q_dv_nav;
    int32_t rempli; // filled by sortie_nav_compute since the last reset
};

sortie_nav* sortie_nav_create(double dt, double dt_residu);
void sortie_nav_reset(sortie_nav* s);
// Fills the record from the engine after a step.
void sortie_nav_compute(sortie_nav* s, ins_centrale* c);
