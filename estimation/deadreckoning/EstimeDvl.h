#pragma once
// DVL dead reckoning: a position integrated from the bottom-track velocity alone, started at
// a chosen point and compared about every second with the inertial output position (heading,
// relative distance and elevation differences, with their standard deviations over windows of
// 301 comparisons).
#include "estimation/history/BrasLevier.h"
#include "estimation/quaternion/Quaternion.h"

#include <cstdint>

struct ellipsoide;
struct integrateur_nav;
struct ensemble_capteurs;

constexpr int32_t ESTIME_ACTIF = 0x1;
constexpr int32_t ESTIME_ATTENTE_VITESSE = 0x2; // no bottom-track velocity yet: zero used

struct estime_dvl {
    int32_t drapeaux;
    quaternion vitesse;              // north, west, up (m/s)
    quaternion deplacement_residuel; // north, west, up (m)
    quaternion q_position_grossier;  // advanced in whole 8 m steps
    quaternion q_position;
    quaternion attitude;
    quaternion deplacement_total;    // north, west, up (m)
    double latitude, longitude, altitude;
    double sin_latitude, cos_latitude, tan_latitude;
    double latitude_depart, longitude_depart, altitude_depart;
    double inv_rayon_transverse, inv_rayon_meridien;
    double dt;
    bras_levier* bdl_point;
    int32_t fenetre_statistique;
    int32_t compteur_comparaison;
    int32_t nombre_statistique;
    double somme[3];
    double somme_carres[3];
    double ecart_cap, ecart_distance_relatif, ecart_elevation;
    double ecart_type_cap, ecart_type_distance, ecart_type_elevation;
};

estime_dvl* estime_dvl_create(double dt);
void estime_dvl_reset(estime_dvl* e);
int estime_dvl_est_actif(const estime_dvl* e);
void estime_dvl_active(estime_dvl* e);
void estime_dvl_desactive(estime_dvl* e);
void estime_dvl_depart(estime_dvl* e, double latitude, double longitude, double altitude);
// One sample with the bottom-track velocity in the navigation frame (north, west, up).
void estime_dvl_step_vitesse(estime_dvl* e, const ellipsoide* ell, const double vitesse_nav[3],
                             const integrateur_nav* nav);
// One sample reading the bottom-track channel of the sensor set.
void estime_dvl_step(estime_dvl* e, const ellipsoide* ell, const ensemble_capteurs* capteurs,
                     const integrateur_nav* nav);
void estime_dvl_get_position_point(const estime_dvl* e, double* latitude, double* longitude,
                                   double* altitude);
void estime_dvl_set_bdl_point(estime_dvl* e, double x, double y, double z);
