#pragma once
// Aiding-sensor interface: the pushes of measurements and the set-up of the channels of the
// current engine's sensor set. Latencies in seconds (negative: not yet due); positions in
// radians, altitudes, depths, ranges and lever arms in metres, velocities in m/s in sensor
// axes, misalignments in radians, position standard deviations in metres.
struct canal_vitesse;
struct canal_position;
struct canal_altitude;
struct canal_lbl;

// Pushes
void dvl_fond_push_vitesse(double vx, double vy, double vz, double latence);
void dvl_eau_push_vitesse(double vx, double vy, double vz, double latence);
void loch_em_push_vitesse(int i, double vitesse, double latence);
void vitesse_aux_push_vitesse(int i, double vx, double vy, double vz, double latence);
void gps_push_position(int i, double latitude, double longitude, double latence);
void gps_push_altitude(int i, int mode_gps, double altitude, double latence);
void usbl_push_position(int i, double latitude, double longitude, double latence);
void usbl_push_altitude(int i, double altitude, double latence);
void profondeur_push(double profondeur, double latence);
void lbl_push_mesure(int b, double latitude, double longitude, double altitude, double distance,
                     double latence);

// Set-up
void dvl_set_bdl(double x, double y, double z);
void dvl_set_desalignement(double roulis, double tangage, double cap);
void dvl_set_facteur_echelle(double k);
void dvl_set_modele_cap_seul(int actif);
void dvl_fond_set_ecart_type(double sx, double sy, double sz);
void dvl_fond_set_biais_vitesse(double bx, double by, double bz);
void dvl_fond_set_mode_rejet(int mode);
int dvl_fond_get_mode_rejet();
void dvl_eau_set_bdl(double x, double y, double z);
void dvl_eau_set_desalignement(double roulis, double tangage, double cap);
void dvl_eau_set_facteur_echelle(double k);
void dvl_eau_set_ecart_type(double sx, double sy, double sz);
void dvl_eau_set_mode_rejet(int mode);
int dvl_eau_get_mode_rejet();
void gps_set_bdl(int i, double x, double y, double z);
void gps_set_ecart_type(int i, double nord, double est, double covariance, double altitude);
void gps_set_mode_rejet(int i, int mode);
int gps_get_mode_rejet(int i);
// Seconds since the gate of GPS i started refusing its positions (0 while they are used).
double gps_get_duree_refus(int i);
// How many times the gate of GPS i took its positions again after refusing them.
int gps_get_reacquisitions(int i);
void gps_get_position_mesuree(int i, double* latitude, double* longitude);
void gps_get_altitude_mesuree(int i, double* altitude);
void usbl_set_bdl(int i, double x, double y, double z);
void usbl_set_ecart_type_position(int i, double nord, double est, double covariance);
void usbl_set_ecart_type_altitude(int i, double ecart_type);
void usbl_set_mode_rejet(int i, int mode);
int usbl_get_mode_rejet(int i);
void profondeur_set_bdl(double x, double y, double z);
void profondeur_set_ecart_type(double ecart_type);
void profondeur_set_mode_rejet(int mode);
int profondeur_get_mode_rejet();
void lbl_set_bdl(int b, double x, double y, double z);
void lbl_set_ecart_type(int b, double ecart_type);
void lbl_set_mode_rejet(int b, int mode);
int lbl_get_mode_rejet(int b);
void loch_em_set_bdl(int i, double x, double y, double z);
void loch_em_set_desalignement(int i, double roulis, double tangage, double cap);
void loch_em_set_facteur_echelle(int i, double k);
void loch_em_set_ecart_type(int i, double ecart_type);
void loch_em_set_mode_rejet(int i, int mode);
int loch_em_get_mode_rejet(int i);
void vitesse_aux_set_bdl(int i, double x, double y, double z);
void vitesse_aux_set_desalignement(int i, double roulis, double tangage, double cap);
void vitesse_aux_set_facteur_echelle(int i, double k);
void vitesse_aux_set_ecart_type(int i, double sx, double sy, double sz);

// The push of a stored measurement again through its channel's own entry point (the replay
// of deferred measurements).
void ins_pousser_vitesse_canal(canal_vitesse* c, const double y[3], double latence);
void ins_pousser_position_canal(canal_position* c, double latitude, double longitude,
                                double latence);
void ins_pousser_altitude_canal(canal_altitude* c, double altitude, int mode_gps, double latence);
void ins_pousser_lbl_canal(canal_lbl* c, double latitude, double longitude, double altitude,
                           double distance, double latence);
