// The engine's aiding-sensor set: 28 channels in a fixed entry order, the reference position and the
// latest USBL measurement time; deferral of measurements that are not due and their replay.
#pragma once

#include "estimation/sensors/Canaux.h"

// Set flag bits.
constexpr int CAPTEURS_POSITION_REFERENCE = 0x1;  // a reference position waits to be applied
constexpr int CAPTEURS_DIFFERES = 0x2;            // at least one channel holds a deferred measurement

struct ensemble_capteurs {
    int flags;
    double reference_latitude, reference_longitude, reference_altitude;
    // Entries 0-27, in this order.
    canal_vitesse *dvl_fond;              // 0 (also the odometer of the land types)
    canal_vitesse *dvl_eau;               // 1
    canal_vitesse *loch_em[2];            // 2-3
    canal_position *gps_position[3];      // 4-6
    canal_altitude *gps_altitude[3];      // 7-9
    canal_altitude *profondeur;           // 10
    canal_position *usbl_position[3];     // 11-13
    canal_altitude *usbl_altitude[3];     // 14-16
    temps *temps_usbl;                    // 17: latest USBL position measurement time
    canal_lbl *lbl[4];                    // 18-21
    canal_position *position_externe;     // 22
    canal_altitude *altitude_externe;     // 23
    canal_metrologie *metrologie[2];      // 24-25
    canal_vitesse *vitesse_aux[2];        // 26-27
};

ensemble_capteurs *ensemble_capteurs_create();
void ensemble_capteurs_reset(ensemble_capteurs *e);
void ensemble_capteurs_set_position_reference(ensemble_capteurs *e, double latitude, double longitude,
                                              double altitude);
const temps *ensemble_capteurs_get_temps_usbl(ensemble_capteurs *e);

// Common push procedure of one measurement on its channel. A negative latency or a channel held
// by the running Kalman cycle defers the measurement; otherwise it is prepared at once, made ready
// only when `utilisable` (false records it without readiness). Returns true when it was prepared
// on the now path.
bool canal_vitesse_pousser(ensemble_capteurs *e, canal_vitesse *c, const double y[3], const temps *t, double d,
                           bool utilisable, const navigation_capteurs &nav);
bool canal_position_pousser(ensemble_capteurs *e, canal_position *c, double latitude, double longitude,
                            const temps *t, double d, bool utilisable, const navigation_capteurs &nav);
bool canal_altitude_pousser(ensemble_capteurs *e, canal_altitude *c, double altitude, int mode_gps, const temps *t,
                            double d, bool utilisable, const navigation_capteurs &nav);
bool canal_lbl_pousser(ensemble_capteurs *e, canal_lbl *c, double latitude, double longitude, double altitude,
                       double distance, const temps *t, double d, bool utilisable, const navigation_capteurs &nav);

// How a deferred measurement is pushed again: the per-sensor entry points. A null member pushes it
// through the common procedure above as usable.
struct rejeu_capteurs {
    void (*vitesse)(void *contexte, canal_vitesse *c, const double y[3], double d) = nullptr;
    void (*position)(void *contexte, canal_position *c, double latitude, double longitude, double d) = nullptr;
    void (*altitude)(void *contexte, canal_altitude *c, double altitude, int mode_gps, double d) = nullptr;
    void (*lbl)(void *contexte, canal_lbl *c, double latitude, double longitude, double altitude, double distance,
                double d) = nullptr;
    void *contexte = nullptr;
};

// Replays the deferred measurements at the start of an IMU sample of period dt: those still not
// due or held wait one more period; the others are pushed again with their remaining latency.
void ensemble_capteurs_rejouer(ensemble_capteurs *e, double dt, const temps *t, const navigation_capteurs &nav,
                               const rejeu_capteurs &rejeu = {});
