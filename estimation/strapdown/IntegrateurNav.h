#pragma once
// Strapdown navigation integrator: attitude, velocity and position of the inertial solution,
// advanced one IMU sample at a time, forwards or backwards in time (sens_temps). Around it:
// the sensor calibration applied to the increments, the per-cycle integrals of the error
// model, the pending filter corrections and the navigation histories.
//
// Navigation frame north, west, up. Vectors are pure quaternions (x, y, z, w = 0).

#include "estimation/geodesy/Ellipsoide.h"
#include "estimation/history/HistoriqueNav.h"
#include "estimation/numeric/Matrice.h"
#include "estimation/numeric/Vecteur.h"
#include "estimation/quaternion/Quaternion.h"
#include "estimation/strapdown/IntegralesCapteurVitesse.h"
#include "estimation/strapdown/PositionQuaternion.h"

#include <cstdint>

constexpr int NB_CORRECTIONS = 30;
constexpr int NB_INTEGRALES_CAPTEUR_VITESSE = 48;

// Slots of `corrections`.
enum indice_correction : int {
    CORRECTION_LATITUDE = 0,
    CORRECTION_LONGITUDE = 1,
    CORRECTION_ALTITUDE = 2,
    CORRECTION_VITESSE_EST = 3,
    CORRECTION_VITESSE_NORD = 4,
    CORRECTION_VITESSE_VERTICALE = 5,
    CORRECTION_ATTITUDE = 6,        // three small angles about north, east, down
    CORRECTION_BIAIS_ACCELERO = 9,  // three
    CORRECTION_BIAIS_GYRO = 12,     // three
};

struct integrateur_nav {
    quaternion force_specifique_nav;   // m/s^2
    quaternion vitesse;                // north, west, up, m/s
    quaternion increment_vitesse_nav;  // m/s
    quaternion rotation_transport;     // rad/s
    quaternion rotation_nav;           // earth rate + transport rate
    quaternion rotation_corps;         // body rate of the last sample
    quaternion rotation_coriolis;      // 2 earth rate + transport rate
    quaternion q_increment_nav;        // navigation frame rotation over a sample, minus identity
    quaternion q_position_grossier;    // advanced in whole 8 m steps
    quaternion q_position;             // exact position
    quaternion deplacement_enu;        // east, north, up distance travelled
    double latitude, longitude, altitude;
    double altitude_reference;
    double sin_latitude, cos_latitude, tan_latitude;
    quaternion q_attitude_grossier;
    quaternion q_attitude;
    double biais_accelero[3];
    double matrice_accelero[9];        // row by row
    double biais_gyro[3];
    double matrice_gyro[9];
    vecteur* bdl_accelero;             // 9: x, y, z of the x, then y, then z accelerometer
    double asymetrie_gyro[3];
    double asymetrie_accelero[3];
    quaternion integrale_force_nav;
    quaternion integrale_transport;
    quaternion integrale_rotation_nav;
    quaternion integrale_vitesse;
    double somme_dcm[9];
    double integrales_capteur_vitesse[NB_INTEGRALES_CAPTEUR_VITESSE];
    double residu_transverse;
    double residu_vertical;
    double coefficient_roulis_suspension;
    double coefficient_tangage_suspension;
    double ecart_type_transverse;
    double ecart_type_vertical_terrestre;
    double termes_terrestres[2];
    double integrales_gyro[27];
    double integrales_accelero[27];
    double integrales_asymetrie[18];
    matrice* integrale_bdl_accelero;   // 3 x 9
    matrice* matrice_bdl_accelero;     // 3 x 9
    matrice* matrice_rotation_ned;     // 3 x 3
    vecteur* correction_bdl_accelero;  // 3
    double integrale_sculling[3];
    quaternion rotation_terre;
    quaternion gravite_nav;
    double gravite;
    double inv_rayon_transverse;
    double inv_rayon_meridien;
    quaternion vitesse_enu_corrigee;   // east, north, up
    quaternion q_attitude_corrigee;
    double latitude_sortie, longitude_sortie, altitude_sortie;
    historique_nav* historique_rotation;
    historique_nav* historique_vitesse;
    historique_nav* historique_attitude;
    historique_nav* historique_position;
    historique_nav* historique_position_sortie;
    double corrections[NB_CORRECTIONS];
    double corrections_position_cumulees[3];
    double corrections_vitesse_cumulees[3];
    double corrections_attitude_cumulees[3];
    quaternion deplacement_residuel;   // north, west, up, m
    quaternion q_attitude_residu;
    // Change of q_attitude made by the last attitude update (filter corrections excluded).
    quaternion q_increment_attitude;
    quaternion q_travail_1;
    quaternion q_travail_2;
    double dt;
    double seuil_correction_position;
    double gain_correction_lente;
    int32_t voie_verticale_active;
};

integrateur_nav* integrateur_create(double dt, const ellipsoide* e);
void integrateur_reset(integrateur_nav* n);
void integrateur_set_position(integrateur_nav* n, double latitude, double longitude, double altitude,
                              const ellipsoide* e, int drapeau);
void integrateur_corrige_position(integrateur_nav* n, double d_latitude, double d_longitude, double d_altitude,
                                  const ellipsoide* e, int drapeau);
void integrateur_set_attitude(integrateur_nav* n, double roulis, double tangage, double cap);
// Applies the calibration to the increments, in place.
void integrateur_compense_increments(integrateur_nav* n, quaternion* dv, quaternion* dtheta);
void integrateur_step(integrateur_nav* n, const ellipsoide* e, const quaternion* dv, const quaternion* dtheta);
void integrateur_set_biais_accelero(integrateur_nav* n, double x, double y, double z);
void integrateur_set_biais_gyro(integrateur_nav* n, double x, double y, double z);
void integrateur_set_matrice_accelero(integrateur_nav* n, const double termes[9]);
void integrateur_set_matrice_gyro(integrateur_nav* n, const double termes[9]);
void integrateur_set_asymetrie_accelero(integrateur_nav* n, double x, double y, double z);
void integrateur_set_asymetrie_gyro(integrateur_nav* n, double x, double y, double z);
void integrateur_set_bdl_accelero(integrateur_nav* n, const double termes[9]);
void integrateur_reset_integrales(integrateur_nav* n);
// Accelerometer lever-arm sensitivity K from the raw angle increment and its change.
void integrateur_set_matrice_bdl_accelero(integrateur_nav* n, const quaternion* dtheta, const quaternion* delta);
void integrateur_applique_corrections(integrateur_nav* n, const ellipsoide* e);
void integrateur_applique_corrections_biais(integrateur_nav* n);
void integrateur_maj_termes_terre(integrateur_nav* n, const ellipsoide* e);
void integrateur_prepare_sorties(integrateur_nav* n, const ellipsoide* e);
void integrateur_push_historiques(integrateur_nav* n);
// Norm of (c1, c2) and the angle from the c2 axis towards the c1 axis in [0, 2 pi);
// pi/2 when the norm is not above 0.01.
double integrateur_calcule_route(double c1, double c2, double* angle);
