#pragma once
// The estimation core as the processing engine program sees it: plain functions over one
// process-wide engine built by ins_create. Angles in radians unless a name or comment says
// degrees, distances in metres, speeds in m/s, times in seconds.
#include "estimation/aiding/AideCapteurs.h"
#include "estimation/filter/ConfigurationFiltre.h" // class and type setters, error-model setters
#include "estimation/imu/PretraitementImu.h"      // housing code, IMU pre-processing set-up

#include <cstdint>

// --- life cycle and per-sample step ---
const char* ins_get_version_algorithme();
// Refused (returns false, no engine built) while one of the five class codes is 0.
bool ins_create(int frequence, double dt_residu);
void ins_init_position(double latitude, double longitude, double altitude);
void ins_init_vide(double vitesse_initiale);
void ins_set_type_donnees_imu(int type, int frequence);
void ins_set_imu_deja_calibree(int drapeau);
void ins_step_imu(double dtx, double dty, double dtz, double dvx, double dvy, double dvz);
void ins_compute_sorties();
// Time direction of the pass: +1 forward, -1 backward.
void ins_set_sens_temps(int sens);

// --- configuration before the first step ---
void ins_set_position(double latitude, double longitude, double altitude);
void ins_set_bdl_centre_gravite(double x, double y, double z);
void ins_set_bdl_point(int i, double x, double y, double z);
void ins_set_etat_mer(double code);
void ins_set_lissage_usbl(double seuil, double lambda);
void ins_set_temps_correlation_courant(double tau);
void ins_set_amplitude_courant(double amplitude);
void ins_set_periode_recomposition(int periode);
void ins_init_convergence_statique(int propagation, int observation, int linearisation,
                                   double bruit_position);
void ins_set_duree_alignement(double secondes);
void ins_set_biais_systeme_accelero(double x, double y, double z);
void ins_set_biais_systeme_gyro(double x, double y, double z);
void ins_set_bruits_gyro(double blanc, double quantification, double colore);
void ins_set_bruits_accelero(double blanc, double quantification, double colore);
// Zero lateral and zero vertical velocity constraint standard deviations (m/s).
void ins_set_ecart_type_contrainte_vitesse(double laterale, double verticale);
// Resets the current engine's filter (after noise changes or the backward-pass clamps).
void filtre_reset();

// --- modes ---
int ins_get_mode_altitude();
void ins_set_mode_altitude(int mode);
void ins_get_mode_zupt(int* mode);
void ins_set_mode_zupt(int mode);
void ins_set_altitude_gps();
void ins_set_altitude_profondeur();
void ins_set_altitude_stabilisee();
void ins_set_altitude_hydro();

// --- alignment control ---
// The fine alignment (static convergence) runs beside the navigation while started; ending
// it hands its attitude and position to the integrator at the next step.
void ins_start_alignement_fin();
void ins_start_alignement_fin_position(double latitude, double longitude, double altitude);
void ins_stop_alignement_fin();
void ins_basculer_alignement_fin();
void ins_terminer_alignement_fin();
int ins_get_alignement_fin_actif();

// --- filter control ---
void ins_relancer_kalman();
void ins_arreter_kalman();
void ins_demande_bruit(int a1, int a2, int a3, int v1, int v2, int v3);

// --- backward-pass seeds ---
void ins_set_vitesse(double nord, double ouest, double haut);
void ins_set_attitude(double cap_deg, double roulis_deg, double tangage_deg);
void ins_set_quaternion(double x, double y, double z, double w);
void ins_clamp_ecart_type_position(double facteur, double nord, double est, double altitude);
void ins_clamp_ecart_type_vitesse(double facteur, double nord, double est, double haut);
void ins_clamp_ecart_type_attitude(double facteur, double cap_deg, double roulis_deg,
                                   double tangage_deg);
void ins_clamp_ecart_type_biais_accelero(double facteur, double x, double y, double z); // micro-g
void ins_clamp_ecart_type_biais_gyro(double facteur, double x, double y, double z);    // deg/h
void ins_set_ecart_type_attitude_initial(double s1, double s2, double s3);
void ins_set_ecart_type_position_initial(double latitude, double longitude, double altitude);
// End state of a pass: position, velocity east, north, up and the attitude quaternion.
void ins_get_etat_integrateur(double* latitude, double* longitude, double* altitude,
                              double* vitesse_est, double* vitesse_nord, double* vitesse_haut,
                              double quaternion_xyzw[4]);

// --- outputs (after ins_compute_sorties) ---
double ins_get_latitude_point(int i);
double ins_get_longitude_point(int i);
double ins_get_altitude_point(int i);
void ins_get_mouvement_point(int i, double* cavalement, double* embardee, double* pilonnement);
void ins_get_pilonnement_differe_point(int i, double* pilonnement);
void ins_get_retard_pilonnement_differe(double* retard);
void ins_get_vitesse(double* est, double* nord, double* haut);
double ins_get_roulis();
double ins_get_tangage();
double ins_get_cap();
void ins_get_biais_gyro(double* x, double* y, double* z);
void ins_get_biais_accelero(double* x, double* y, double* z);
void ins_get_ecart_type_attitude(double* roulis, double* tangage, double* cap);
void ins_get_ecart_type_vitesse(double* est, double* nord, double* haut);
void ins_get_ecart_type_position(double* nord, double* est, double* covariance, double* altitude);
uint32_t ins_get_statut_1();
uint32_t ins_get_statut_2();
uint32_t ins_get_statut_3();

// --- further accessors ---
uint32_t ins_get_configuration();
double ins_get_roulis_a();
double ins_get_tangage_a();
double ins_get_cap_a();
double ins_get_elevation_transversale_a();
double ins_get_cap_b();
double ins_get_elevation_transversale();
void ins_get_quaternion_sortie(double* x, double* y, double* z, double* w);
double ins_get_latitude_point_b(int i);
double ins_get_longitude_point_b(int i);
void ins_get_route(double* route, double* vitesse);
void ins_get_vitesse_corps(double* x, double* y, double* z);
void ins_get_vitesse_angulaire(double* roulis, double* tangage, double* cap);
void ins_get_deplacement_horizontal(double* nord, double* est);
void ins_get_acceleration_corps(double* x, double* y, double* z);
void ins_get_rotation_corps(double* x, double* y, double* z);
void ins_get_dv_nav(double* x, double* y, double* z);
void ins_get_courant_estime(double* est, double* nord);
void ins_get_ellipse(double* grand_axe, double* petit_axe, double* orientation);
void ins_get_ecart_type_biais_accelero(double* x, double* y, double* z);
void ins_get_ecart_type_biais_gyro(double* x, double* y, double* z);
void ins_get_ecart_type_courant(double* est, double* nord);
void ins_get_alignement_grossier(double* x, double* y, double* z);
void ins_get_pilonnement_point(int i, double* pilonnement);
void ins_get_vitesse_mouvement_point(int i, double* x, double* y, double* z);
void ins_get_pilonnement_ligne_point(int i, double* pilonnement);
void ins_get_vitesse_pilonnement_ligne_point(int i, double* vitesse);
void ins_get_vitesse_pilonnement_differe_point(int i, double* vitesse);
void ins_get_bdl_centre_gravite(double* x, double* y, double* z);
void ins_get_bdl_point(int i, double* x, double* y, double* z);
void ins_get_estime_position(double* latitude, double* longitude, double* altitude);
void ins_get_estime_ecarts(double* cap, double* distance, double* elevation);
void ins_get_estime_ecarts_types(double* cap, double* distance, double* elevation);
void ins_get_deplacement_estime(double* nord, double* ouest, double* haut);
void ins_active_estime();
void ins_desactive_estime();
void ins_set_fenetre_estime(int n);
void ins_get_deplacement(double* nord, double* ouest, double* haut);
void ins_get_vitesse_enu(double* x, double* y, double* z);
void ins_set_vitesse_verticale(double vitesse);
void ins_get_position_integree(double* altitude, double* altitude_reference,
                               double* altitude_sortie, double* vitesse_verticale);
void ins_set_position_integree(double latitude, double longitude, double altitude);
void ins_get_increments_precedents(double increments[6]);
void ins_set_attitude_rad(double roulis, double tangage, double cap);
void ins_get_lissage_usbl(double* seuil, double* lambda);
void ins_get_position_reference(double* latitude, double* longitude, double* altitude);
double ins_get_temps_courant();
double ins_get_temps_gps(int i);
double ins_get_temps_usbl(int i);
double ins_get_temps_dvl_fond();
double ins_get_temps_dvl_eau();
double ins_get_temps_profondeur();
void ins_get_position_gps(int i, double* latitude, double* longitude, double* altitude);
void ins_get_altitude_profondeur(double* altitude);
double ins_get_temps_correlation_courant();
double ins_get_amplitude_courant();
int ins_get_periode_recomposition();
void ins_get_convergence_statique(int* propagation, int* observation, int* linearisation,
                                  double* bruit_position);
double ins_get_temps_lbl(int b);
double ins_get_temps_vitesse_aux(int i);
double ins_get_temps_loch_em();
void ins_get_canal_usbl(int i, double* nord, double* est, double* altitude);
// LBL beacon i (0-3): range innovation, north, east, up of the vehicle-to-beacon difference
// (m) and the computed range (m); zeros for another index.
void ins_get_canal_lbl(int i, double valeurs[5]);
// Odometer of the land types (bottom-track channel): last reading, distance accumulator,
// reading minus accumulator, and the integrator's predicted along-track distance since the
// last odometer measurement (m).
void ins_get_odometre(double* lecture, double* cumul, double* ecart, double* distance_integree);
// Bottom-track innovation in sensor axes (m/s).
void ins_get_canal_dvl_fond(double* x, double* y, double* z);
// Heave filter: 0, 0, then the specific force at the centre of gravity, navigation frame.
void ins_get_etat_pilonnement(double valeurs[5]);
void ins_get_vitesse_dvl_eau_nav(double* nord, double* ouest, double* haut);
void ins_get_vitesse_dvl_fond_nav(double* nord, double* ouest, double* haut);
void ins_get_vitesse_dvl_fond_corps(double* x, double* y, double* z);
void ins_get_corrections_position(double* latitude, double* longitude);
void ins_get_corrections_vitesse(double* est, double* nord, double* haut);
void ins_get_corrections_attitude(double* a, double* b, double* c);
void ins_get_etat_mer(double* etat, double* z1, double* z2, double* z3);
double ins_get_ecart_type_desalignement_dvl_cap();
void ins_get_sorties_alignement_fin(double* roulis, double* tangage, double* cap);
void ins_get_ecart_alignement_a(double* x, double* y, double* z, double* w);
void ins_get_ecart_alignement_b(double* x, double* y, double* z, double* w);
void ins_get_calibration_estime(double* angle, double* rapport, double* facteur);
void ins_set_position_utm(double est, double nord, double altitude, int zone, int hemisphere);
void ins_get_position_reference_utm(double* est, double* nord, double* altitude, char* lettre,
                                    int* zone);
void ins_set_timer_aide(double secondes);
void ins_set_alignement_rapide(int actif);
double ins_get_zero();
