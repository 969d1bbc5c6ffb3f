// Aiding-sensor channels: the last measurement of one sensor, its installation, noise and gate, and
// the innovation and Jacobians prepared against the navigation history at the measurement time.
#pragma once

#include <cstdint>

#include "estimation/quaternion/Quaternion.h"
#include "estimation/sensors/NavigationCapteurs.h"
#include "estimation/sensors/RepliLongitude.h"

// Only pointers to these types appear in the channels, so their layouts are not needed here.
struct bras_levier;
struct test_rejet;
struct temps;

// Channel flag bits.
constexpr int CANAL_PRET = 0x1;
// Set when the measurement waits in the channel for replay; the push procedure sets it on the
// deferred path and clears it on the now path, and replay clears it when the measurement falls
// due.
constexpr int CANAL_DIFFERE = 0x2;
// While set, a push defers the measurement even with a non-negative latency, and replay keeps it
// waiting and adds one more period to its remaining latency.
constexpr int CANAL_RETENU = 0x4;
constexpr int CANAL_PRET_METROLOGIE = 0x8;

// Velocity channel used for the DVL bottom and water tracks, the EM logs and the auxiliary
// velocities, as told by type; the set gives each DVL channel instance 0 and numbers the log and
// auxiliary channels 0 and 1.
struct canal_vitesse {
    int instance;
    // One of CANAL_FOND, CANAL_EAU, CANAL_LOCH or CANAL_VITESSE_AUX.
    int type;
    // Combination of the CANAL_* bits.
    int flags;
    int modele_cap_seul;
    bras_levier *bdl;
    double desalignement[3];           // roll, pitch, heading (rad)
    quaternion m;                      // conjugate of the Euler-angle quaternion of the misalignment
    double facteur_echelle;
    // When a CANAL_LOCH channel is replayed, only the first component is pushed again; the other
    // two are replaced by zero.
    double vitesse_mesuree[3];         // sensor axes
    double vitesse_corrigee_corps[3];  // land types: distance accumulator in [0]
    double vitesse_bdl[3];
    double vitesse_corrigee_nav[3];    // north, west, up
    double rotation[9];                // navigation to sensor, row by row
    double vitesse_predite[3];
    double jacobien_attitude[9];
    double jacobien_bdl[9];
    double innovation[3];
    double variance[3];
    // Replay saves this before pushing again and restores it afterwards, so a replayed push leaves
    // it unchanged.
    double latence;
    // Latency at which the measurement was deferred; each replay while it is negative or the
    // channel is held adds dt. For example, -0.25 with dt 0.1 becomes -0.15, -0.05 and then 0.05,
    // and the following replay pushes it again with 0.05.
    double latence_differee;
    temps *date_mesure;
    test_rejet *rejet;
    int odometre_demarre;
    int odometre_compteur;
    int odometre_poussees;
    double integrales_odometre[20];
    double biais_vitesse[3];
    double odometre_precedent;
};

// Horizontal position channel for GPS, USBL or external fixes, as told by type; replay pushes
// again the stored latitude_mesuree and longitude_mesuree.
struct canal_position {
    int instance;
    int type;
    int flags;
    bras_levier *bdl;
    double latitude_mesuree, longitude_mesuree;
    double latitude_corrigee, longitude_corrigee;
    double variance_latitude, variance_longitude, covariance;  // rad^2
    double latence;
    double latence_differee;
    temps *date_mesure;
    double innovation_latitude;
    double innovation_longitude;
    test_rejet *rejet;
};

// Altitude channel for GPS, USBL, depth or external altitude; replay pushes again altitude_mesuree
// together with the stored mode_gps.
struct canal_altitude {
    int instance;
    int type;
    int flags;
    bras_levier *bdl;
    double altitude_mesuree;
    double altitude_corrigee;
    double variance;
    double latence;
    double latence_differee;
    temps *date_mesure;
    double innovation;
    test_rejet *rejet;
    // Passed back unchanged with altitude_mesuree when a deferred measurement is replayed.
    int mode_gps;
};

// Range to one beacon; replay pushes again the stored beacon latitude, longitude and altitude with
// distance_mesuree.
struct canal_lbl {
    int instance;
    int type;
    int flags;
    bras_levier *bdl;
    double distance_mesuree;
    double balise_latitude, balise_longitude, balise_altitude;
    double variance;
    double latence;
    double latence_differee;
    temps *date_mesure;
    double innovation;
    double delta_nord, delta_est, delta_haut;
    double distance_calculee;
    double rayon_meridien, rayon_transverse;
    quaternion attitude;
    test_rejet *rejet;
};

// Metrology point channel; it has no latency fields and takes no part in the set's push and replay
// procedures.
struct canal_metrologie {
    int instance;
    int type;
    int flags;
    double latitude, longitude, altitude;
    double variance[3];
    temps *date_mesure;
    test_rejet *rejet;
};

// Kind codes.
enum : int { CANAL_FOND = 0, CANAL_EAU = 1, CANAL_LOCH = 2, CANAL_VITESSE_AUX = 3 };
// Kinds of canal_position.
enum : int { CANAL_GPS = 0, CANAL_USBL = 1, CANAL_EXTERNE = 2 };
// Kinds of canal_altitude; the set creates one depth channel and one external channel, and three
// channels each for GPS and USBL.
enum : int { CANAL_ALT_GPS = 0, CANAL_ALT_USBL = 1, CANAL_ALT_PROFONDEUR = 2, CANAL_ALT_EXTERNE = 3 };


// --- velocity ---
canal_vitesse *canal_vitesse_create(int type, int instance);
void canal_vitesse_reset(canal_vitesse *c);
bool canal_vitesse_est_pret(const canal_vitesse *c);
void canal_vitesse_clear_pret(canal_vitesse *c);
void canal_vitesse_set_bdl(canal_vitesse *c, double x, double y, double z);
void canal_vitesse_set_desalignement(canal_vitesse *c, double roulis, double tangage, double cap);
void canal_vitesse_set_facteur_echelle(canal_vitesse *c, double k);
void canal_vitesse_set_ecart_type(canal_vitesse *c, double sx, double sy, double sz);
// The push procedure calls store only on the now path with a usable measurement, and calls
// store_differe in every other case.
void canal_vitesse_store(canal_vitesse *c, const double y[3], const temps *t, double d, const navigation_capteurs &nav);
void canal_vitesse_store_differe(canal_vitesse *c, const double y[3], const temps *t, double d,
                                 const navigation_capteurs &nav);
test_rejet *canal_vitesse_get_rejet(canal_vitesse *c);

// --- horizontal position ---
canal_position *canal_position_create(int type, int instance);
void canal_position_reset(canal_position *c);
bool canal_position_est_pret(const canal_position *c);
void canal_position_clear_pret(canal_position *c);
void canal_position_set_bdl(canal_position *c, double x, double y, double z);
void canal_position_set_ecart_type(canal_position *c, double sn, double se, double cov);
void canal_position_store(canal_position *c, double latitude, double longitude, const temps *t, double d,
                          const navigation_capteurs &nav);
void canal_position_store_differe(canal_position *c, double latitude, double longitude, const temps *t, double d,
                                  const navigation_capteurs &nav);
test_rejet *canal_position_get_rejet(canal_position *c);

// --- altitude ---
canal_altitude *canal_altitude_create(int type, int instance);
void canal_altitude_reset(canal_altitude *c);
bool canal_altitude_est_pret(const canal_altitude *c);
void canal_altitude_clear_pret(canal_altitude *c);
void canal_altitude_set_bdl(canal_altitude *c, double x, double y, double z);
void canal_altitude_set_ecart_type(canal_altitude *c, double s);
void canal_altitude_store(canal_altitude *c, double altitude, int mode_gps, const temps *t, double d,
                          const navigation_capteurs &nav);
void canal_altitude_store_differe(canal_altitude *c, double altitude, int mode_gps, const temps *t, double d,
                                  const navigation_capteurs &nav);
test_rejet *canal_altitude_get_rejet(canal_altitude *c);

// --- LBL range ---
canal_lbl *canal_lbl_create(int type, int instance);
void canal_lbl_reset(canal_lbl *c);
bool canal_lbl_est_pret(const canal_lbl *c);
void canal_lbl_clear_pret(canal_lbl *c);
void canal_lbl_set_bdl(canal_lbl *c, double x, double y, double z);
void canal_lbl_set_ecart_type(canal_lbl *c, double s);
void canal_lbl_store(canal_lbl *c, double latitude, double longitude, double altitude, double distance,
                     const temps *t, double d, const navigation_capteurs &nav);
void canal_lbl_store_differe(canal_lbl *c, double latitude, double longitude, double altitude, double distance,
                             const temps *t, double d, const navigation_capteurs &nav);
test_rejet *canal_lbl_get_rejet(canal_lbl *c);

// --- metrology point ---
canal_metrologie *canal_metrologie_create(int type, int instance);
void canal_metrologie_reset(canal_metrologie *c);
bool canal_metrologie_est_pret(const canal_metrologie *c);
void canal_metrologie_clear_pret(canal_metrologie *c);
test_rejet *canal_metrologie_get_rejet(canal_metrologie *c);
