#pragma once
// The navigation engine object: owns every part of the estimation (integrator, sensor set,
// alignment, filter, dead reckoning, ZUPT, output points and record) and runs one IMU sample
// through them. One engine per process, reached through ins_centrale_courante().
#include "estimation/quaternion/Quaternion.h"

#include <cstdint>

struct temps;
struct ellipsoide;
struct integrateur_nav;
struct ensemble_capteurs;
struct alignement_grossier;
struct alignement_fin;
struct filtre_ins;
struct estime_dvl;
struct zupt;
struct points_sortie;
struct sortie_nav;
struct pilonnement;

enum mode_altitude : int32_t {
    MODE_ALTITUDE_STABILISE = 0,
    MODE_ALTITUDE_SUR_GPS = 1,
    MODE_ALTITUDE_SUR_PROFONDEUR = 2,
    MODE_ALTITUDE_SUR_HYDRO = 3,
};

struct ins_centrale {
    temps* temps_courant;
    temps* periode_imu;
    int32_t frequence_imu;
    temps* duree_alignement;
    temps* timer_sans_aide;
    temps* duree_alignement_rapide;
    int32_t kalman_actif;
    int32_t zupt_force;
    int32_t alignement_rapide;
    int32_t reserve;
    double dv_precedent[3];
    double dtheta_precedent[3];
    quaternion q_dtheta;
    quaternion q_dv;
    int32_t compteur_corrections;
    uint32_t statut_1, statut_2, statut_3;
    uint32_t configuration;
    struct ellipsoide* ellipsoide;
    integrateur_nav* integrateur;
    ensemble_capteurs* capteurs;
    struct alignement_grossier* alignement_grossier;
    struct alignement_fin* alignement_fin;
    filtre_ins* filtre;
    estime_dvl* estime;
    struct zupt* zupt;
    points_sortie* points;
    sortie_nav* sortie;
    int32_t type_donnees_imu;
    int32_t frequence_paquet;

    // Held beside the parts: the heave filter, the copies the heave step takes, the settings
    // that the facade keeps for the pass.
    struct pilonnement* pilonnement;
    quaternion dv_pilonnement, dtheta_pilonnement, attitude_pilonnement;
    // System biases: the integrator compensates them beside the filter's estimates, and gets
    // them back after each of its resets.
    double biais_systeme_accelero[3];
    double biais_systeme_gyro[3];
    double seuil_lissage_usbl, lambda_lissage_usbl;
    double dt;
    double dt_residu;
};

// The engine built by the last ins_create (null before).
ins_centrale* ins_centrale_courante();
void ins_centrale_set_courante(ins_centrale* c);

ins_centrale* ins_centrale_create(int frequence, double dt_residu);
// Replaces the system biases (accelerometer m/s^2, gyro rad/s; null keeps one triad): the
// integrator's biases move by the change, keeping the filter's estimates.
void ins_centrale_set_biais_systeme(ins_centrale* c, const double accelero[3], const double gyro[3]);
void ins_centrale_reset(ins_centrale* c, double latitude, double longitude, double altitude);
void ins_centrale_step(ins_centrale* c, double dtx, double dty, double dtz, double dvx,
                       double dvy, double dvz);
void ins_centrale_update_statuts(ins_centrale* c);
void ins_centrale_update_configuration(ins_centrale* c);
void ins_centrale_set_altitude_gps(ins_centrale* c);
void ins_centrale_set_altitude_profondeur(ins_centrale* c);
void ins_centrale_set_altitude_stabilisee(ins_centrale* c);
void ins_centrale_set_altitude_hydro(ins_centrale* c);
void ins_centrale_reinit_verticale(ins_centrale* c);
void ins_centrale_dispatch_differes(ensemble_capteurs* capteurs, double dt);
// Starts the fine alignment at a position (identity attitude, zero velocity, the facade's
// initial variances) without switching it on.
void ins_centrale_init_alignement_fin(ins_centrale* c, double latitude, double longitude,
                                      double altitude);
void ins_centrale_active_estime(ins_centrale* c);
void ins_centrale_desactive_estime(ins_centrale* c);
void ins_centrale_set_fenetre_estime(ins_centrale* c, int n);

// Writes both fields of an engine date.
void temps_champs(temps* t, int secondes, int microsecondes);

// The IMU-already-calibrated flag of the facade (nonzero: skip the pre-processing chain).
int32_t& imu_deja_calibree();
