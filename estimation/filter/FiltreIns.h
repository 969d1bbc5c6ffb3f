// The INS error-state filter: one Kalman cycle spread over 2n + 7 IMU samples, the feedback of its
// corrections into the strapdown integrator, the vertical channel's convergence machine and the
// extraction of standard deviations.
#pragma once

#include <cstdint>

#include "estimation/filter/ConfigurationFiltre.h"
#include "estimation/filter/EllipseErreur.h"

#include "estimation/strapdown/IntegrateurNav.h"

struct kalman_ud;
struct ensemble_capteurs;
struct canal_vitesse;
struct temps;

// Slots of the integrator's pending corrections after its own fifteen, written by the feedback
// and read by its other consumers.
enum slot_correction_filtre : int {
    CORRECTION_FILTRE_COURANT = 15,               // 2 slots: east, north
    CORRECTION_FILTRE_BDL_GPS1 = 17,              // 3 slots
    CORRECTION_FILTRE_BDL_GPS2 = 20,              // 3 slots
    CORRECTION_FILTRE_BDL_DVL = 23,               // 3 slots
    CORRECTION_FILTRE_DESALIGNEMENT_DVL = 26,     // 3 slots: about z, y, x
    CORRECTION_FILTRE_FACTEUR_ECHELLE_DVL = 29,
};

struct filtre_ins {
    kalman_ud *kalman;
    uint32_t m_max;
    int32_t n;
    double dt;
    int32_t longueur_cycle;
    int32_t compteur_cycle;
    uint32_t etat_filtre;
    double ecart_type_reinit[5];
    // Initial standard deviation of each member of each group, by group bit number.
    double ecart_type[NB_GROUPES_ETAT][NB_MEMBRES_MAX];
    double inv_tau_latence_gps1, ecart_type_bruit_latence_gps1;
    double inv_tau_latence_gps2, ecart_type_bruit_latence_gps2;
    double bruit_blanc_gyro, bruit_quantification_gyro, bruit_colore_gyro;
    double bruit_blanc_accelero, bruit_quantification_accelero, bruit_colore_accelero;
    double amplitude_courant_est, amplitude_courant_nord;
    double inv_tau_courant;
    double seuil_convergence_altitude;
    double ecart_type_ref_altitude, ecart_type_ref_vitesse_verticale;
    double inv_tau_vertical;
    double ecart_type_vz_min;
    // Extracted standard deviations.
    double sigma_attitude[3];      // north, east, down (rad)
    double sigma_vitesse[2];       // east, north (m/s)
    double sigma_latitude, sigma_longitude, sigma_covariance_position;  // m
    double sigma_ellipse_grand_axe, sigma_ellipse_petit_axe, sigma_ellipse_orientation;
    double sigma_biais_gyro[3];
    double sigma_biais_accelero[3];
    double sigma_courant[2];
    double sigma_vertical[2];      // altitude (m), vertical velocity (m/s)
    double sigma_metrologie[6];
};

// --- cycle and lifecycle ---
filtre_ins *filtre_create(double dt);
void filtre_init(filtre_ins *f);
void filtre_reset(filtre_ins *f);
void filtre_step(filtre_ins *f, integrateur_nav *nav, ensemble_capteurs *capteurs, temps *date);

// --- feedback ---
void filtre_export_corrections(filtre_ins *f, integrateur_nav *nav);
void filtre_import_corrections(filtre_ins *f, integrateur_nav *nav);
void filtre_apply_corrections_capteurs(filtre_ins *f, integrateur_nav *nav);
void filtre_apply_corrections_odometre(filtre_ins *f, integrateur_nav *nav, canal_vitesse *canal);
void filtre_clear_capteurs_retenus(ensemble_capteurs *capteurs);

// --- standard deviations ---
void filtre_compute_ecarts_types(filtre_ins *f);
void filtre_compute_ecart_type_suivant(filtre_ins *f);
// Group g of the round robin: 1 attitude .. 8 metrology points.
void filtre_compute_ecart_type_groupe(filtre_ins *f, int g);

// Sets the standard deviation of the heading (third attitude) state, keeping its correlations.
void filtre_set_ecart_type_cap(filtre_ins *f, double ecart_type);

// Starts the vertical channel (waiting -> converging) when the std devs of the covariance, as
// the measurements of the cycle left them, are below their references.
void filtre_active_verticale_mesuree(filtre_ins *f, integrateur_nav *nav);

// Runs the vertical convergence machine (called at each cycle start).
void filtre_machine_verticale(filtre_ins *f, integrateur_nav *nav);

// --- error model: transition and process noise ---
void filtre_compute_transition(filtre_ins *f, integrateur_nav *nav);
void filtre_compute_bruit(filtre_ins *f);
void filtre_compute_bruit_vitesse(filtre_ins *f);
void filtre_compute_bruit_attitude(filtre_ins *f);
void filtre_relax_biais_gyro(filtre_ins *f);
void filtre_relax_biais_accelero(filtre_ins *f);
void filtre_compute_bruit_vertical(filtre_ins *f);
void filtre_compute_bruit_courant(filtre_ins *f);
void filtre_set_amplitude_courant(filtre_ins *f, double a);
void filtre_set_temps_correlation_courant(filtre_ins *f, double tau);
double filtre_get_amplitude_courant(const filtre_ins *f);
double filtre_get_temps_correlation_courant(const filtre_ins *f);
void filtre_init_covariance(filtre_ins *f);

// Cycle duration |T| = L dt.
inline double filtre_duree_cycle(const filtre_ins *f) { return f->longueur_cycle * f->dt; }
