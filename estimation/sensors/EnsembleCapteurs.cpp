/*
 * Builds and resets the full set of aiding channels, and sends each measurement either to
 * immediate preparation or to deferral on its channel. A push with a non-negative latency on a
 * channel that is not held goes through its kind's store, or through store_differe when the
 * measurement is not usable. Otherwise the measurement is recorded as deferred, and both the
 * channel and the set are flagged. At each IMU sample, rejouer clears the set's deferred flag and
 * walks every channel in a fixed order: channels not yet due add dt and raise the flag again, and
 * due ones are pushed again through the caller's entry points or the common procedure. Metrology
 * channels are neither pushed nor replayed here.
 */
#include "estimation/sensors/EnsembleCapteurs.h"

#include "estimation/core/Contexte.h"
#include "estimation/filter/NoyauAcces.h"

// Each channel is allocated once, in entry order; the reset at the end zeroes the flags and the
// reference position, so the returned set is ready to use.
ensemble_capteurs *ensemble_capteurs_create() {
    ensemble_capteurs *e = ins_alloc_type<ensemble_capteurs>();
    e->dvl_fond = canal_vitesse_create(CANAL_FOND, 0);
    e->dvl_eau = canal_vitesse_create(CANAL_EAU, 0);
    for (int i = 0; i < 2; ++i) e->loch_em[i] = canal_vitesse_create(CANAL_LOCH, i);
    for (int i = 0; i < 3; ++i) e->gps_position[i] = canal_position_create(CANAL_GPS, i);
    for (int i = 0; i < 3; ++i) e->gps_altitude[i] = canal_altitude_create(CANAL_ALT_GPS, i);
    e->profondeur = canal_altitude_create(CANAL_ALT_PROFONDEUR, 0);
    for (int i = 0; i < 3; ++i) e->usbl_position[i] = canal_position_create(CANAL_USBL, i);
    for (int i = 0; i < 3; ++i) e->usbl_altitude[i] = canal_altitude_create(CANAL_ALT_USBL, i);
    e->temps_usbl = temps_create();
    // LBL channels carry type 0 and use their index as instance.
    for (int i = 0; i < 4; ++i) e->lbl[i] = canal_lbl_create(0, i);
    e->position_externe = canal_position_create(CANAL_EXTERNE, 0);
    e->altitude_externe = canal_altitude_create(CANAL_ALT_EXTERNE, 0);
    for (int i = 0; i < 2; ++i) e->metrologie[i] = canal_metrologie_create(0, i);
    for (int i = 0; i < 2; ++i) e->vitesse_aux[i] = canal_vitesse_create(CANAL_VITESSE_AUX, i);
    ensemble_capteurs_reset(e);
    return e;
}

void ensemble_capteurs_reset(ensemble_capteurs *e) {
    e->flags = 0;
    canal_vitesse_reset(e->dvl_fond);
    canal_vitesse_reset(e->dvl_eau);
    for (auto *c : e->loch_em) canal_vitesse_reset(c);
    for (auto *c : e->gps_position) canal_position_reset(c);
    for (auto *c : e->gps_altitude) canal_altitude_reset(c);
    canal_altitude_reset(e->profondeur);
    // Only the USBL position channels get a blocking duration, 1.0, on their rejection test, and
    // it is set after each channel's own reset.
    for (auto *c : e->usbl_position) {
        canal_position_reset(c);
        rejet_set_duree_blocage(c->rejet, 1.0);
    }
    for (auto *c : e->usbl_altitude) canal_altitude_reset(c);
    for (auto *c : e->lbl) canal_lbl_reset(c);
    canal_position_reset(e->position_externe);
    canal_altitude_reset(e->altitude_externe);
    for (auto *c : e->metrologie) canal_metrologie_reset(c);
    for (auto *c : e->vitesse_aux) canal_vitesse_reset(c);
    // No flag is changed here; flags was zeroed above, so CAPTEURS_POSITION_REFERENCE stays off
    // until set_position_reference is called.
    e->reference_latitude = e->reference_longitude = e->reference_altitude = 0.0;
    temps_clear(e->temps_usbl);
}

void ensemble_capteurs_set_position_reference(ensemble_capteurs *e, double latitude, double longitude,
                                              double altitude) {
    e->reference_latitude = latitude;
    e->reference_longitude = longitude;
    e->reference_altitude = altitude;
    // The bit marks the stored reference as waiting to be applied; it stays set until other code
    // clears it or the set is reset.
    e->flags |= CAPTEURS_POSITION_REFERENCE;
}

// Raises temps_usbl to the latest measurement date among the three USBL position channels; this
// function never lowers it, and only a reset clears it.
const temps *ensemble_capteurs_get_temps_usbl(ensemble_capteurs *e) {
    for (auto *c : e->usbl_position)
        if (temps_superieur(c->date_mesure, e->temps_usbl)) temps_copy(c->date_mesure, e->temps_usbl);
    return e->temps_usbl;
}

namespace {

// Step 2 or 3 of the push procedure, common to every kind. Returns true on the now path.
template <class Canal, class Store, class StoreDiffere>
bool pousser(ensemble_capteurs *e, Canal *c, double d, bool utilisable, Store store, StoreDiffere store_differe) {
    // Now path: non-negative latency and a channel that is not held. For example, d = 0.02 on a
    // free channel is stored at once, while d = -0.1, or any d on a held channel, takes the
    // deferred path.
    if (d >= 0.0 && !(c->flags & CANAL_RETENU)) {
        // Clears any earlier deferral, so replay will not push this channel's measurement again.
        c->flags &= ~CANAL_DIFFERE;
        if (utilisable) store();
        else store_differe();
        return true;
    }
    // Deferred path: the measurement is recorded, then the channel and the set are flagged so the
    // next rejouer visits it, and d is kept as the remaining latency.
    store_differe();
    c->flags |= CANAL_DIFFERE;
    e->flags |= CAPTEURS_DIFFERES;
    c->latence_differee = d;
    return false;
}

}  // namespace

bool canal_vitesse_pousser(ensemble_capteurs *e, canal_vitesse *c, const double y[3], const temps *t, double d,
                           bool utilisable, const navigation_capteurs &nav) {
    // The lambdas capture by reference, which works because they run inside pousser before this
    // call returns.
    return pousser(
        e, c, d, utilisable, [&] { canal_vitesse_store(c, y, t, d, nav); },
        [&] { canal_vitesse_store_differe(c, y, t, d, nav); });
}

bool canal_position_pousser(ensemble_capteurs *e, canal_position *c, double latitude, double longitude,
                            const temps *t, double d, bool utilisable, const navigation_capteurs &nav) {
    return pousser(
        e, c, d, utilisable, [&] { canal_position_store(c, latitude, longitude, t, d, nav); },
        [&] { canal_position_store_differe(c, latitude, longitude, t, d, nav); });
}

bool canal_altitude_pousser(ensemble_capteurs *e, canal_altitude *c, double altitude, int mode_gps, const temps *t,
                            double d, bool utilisable, const navigation_capteurs &nav) {
    return pousser(
        e, c, d, utilisable, [&] { canal_altitude_store(c, altitude, mode_gps, t, d, nav); },
        [&] { canal_altitude_store_differe(c, altitude, mode_gps, t, d, nav); });
}

bool canal_lbl_pousser(ensemble_capteurs *e, canal_lbl *c, double latitude, double longitude, double altitude,
                       double distance, const temps *t, double d, bool utilisable, const navigation_capteurs &nav) {
    return pousser(
        e, c, d, utilisable, [&] { canal_lbl_store(c, latitude, longitude, altitude, distance, t, d, nav); },
        [&] { canal_lbl_store_differe(c, latitude, longitude, altitude, distance, t, d, nav); });
}

namespace {

// State of one replay pass: the set, the IMU period, the time and navigation handed to the common
// procedure, and the caller's entry points.
struct rejeu {
    ensemble_capteurs *e;
    double dt;
    const temps *t;
    const navigation_capteurs &nav;
    const rejeu_capteurs &r;

    // True when the channel's measurement is due now; otherwise it waits one more period.
    template <class Canal>
    bool du(Canal *c) {
        // Channels with nothing deferred are skipped.
        if (!(c->flags & CANAL_DIFFERE)) return false;
        // Not due yet (negative remaining latency) or held: the channel advances by one period and
        // raises the set flag again, so the next pass revisits it.
        if (c->latence_differee < 0.0 || (c->flags & CANAL_RETENU)) {
            c->latence_differee += dt;
            e->flags |= CAPTEURS_DIFFERES;
            return false;
        }
        // Cleared before the push, so a push that defers again sets the flag afresh.
        c->flags &= ~CANAL_DIFFERE;
        return true;
    }

    void vitesse(canal_vitesse *c, bool loch) {
        if (!du(c)) return;
        // latence is saved around the push so that the replayed push does not leave its own
        // latency in the channel.
        const double latence = c->latence;
        // For logs only the first axis is kept; for example, a measured (1.2, 0.3, -0.1) is pushed
        // as (1.2, 0, 0).
        const double y[3] = {c->vitesse_mesuree[0], loch ? 0.0 : c->vitesse_mesuree[1],
                             loch ? 0.0 : c->vitesse_mesuree[2]};
        // When an entry point is set, the caller pushes the measurement; t and nav are used only
        // by the common procedure, which treats the measurement as usable.
        if (r.vitesse) r.vitesse(r.contexte, c, y, c->latence_differee);
        else canal_vitesse_pousser(e, c, y, t, c->latence_differee, true, nav);
        c->latence = latence;
    }

    void position(canal_position *c) {
        if (!du(c)) return;
        const double latence = c->latence;
        if (r.position) r.position(r.contexte, c, c->latitude_mesuree, c->longitude_mesuree, c->latence_differee);
        else canal_position_pousser(e, c, c->latitude_mesuree, c->longitude_mesuree, t, c->latence_differee, true, nav);
        c->latence = latence;
    }

    void altitude(canal_altitude *c) {
        if (!du(c)) return;
        const double latence = c->latence;
        if (r.altitude) r.altitude(r.contexte, c, c->altitude_mesuree, c->mode_gps, c->latence_differee);
        else canal_altitude_pousser(e, c, c->altitude_mesuree, c->mode_gps, t, c->latence_differee, true, nav);
        c->latence = latence;
    }

    void lbl(canal_lbl *c) {
        if (!du(c)) return;
        const double latence = c->latence;
        if (r.lbl)
            r.lbl(r.contexte, c, c->balise_latitude, c->balise_longitude, c->balise_altitude, c->distance_mesuree,
                  c->latence_differee);
        else
            canal_lbl_pousser(e, c, c->balise_latitude, c->balise_longitude, c->balise_altitude, c->distance_mesuree,
                              t, c->latence_differee, true, nav);
        c->latence = latence;
    }
};

}  // namespace

void ensemble_capteurs_rejouer(ensemble_capteurs *e, double dt, const temps *t, const navigation_capteurs &nav,
                               const rejeu_capteurs &r) {
    // Cleared first; any channel left waiting or deferred again in this pass sets it again, so
    // afterwards the flag tells whether anything is still deferred.
    e->flags &= ~CAPTEURS_DIFFERES;
    rejeu x{e, dt, t, nav, r};
    x.vitesse(e->dvl_fond, false);
    x.vitesse(e->dvl_eau, false);
    for (auto *c : e->loch_em) x.vitesse(c, true);
    for (auto *c : e->gps_position) x.position(c);
    for (auto *c : e->gps_altitude) x.altitude(c);
    // The depth is pushed again as the negated stored altitude by its entry point; the stored
    // altitude is what the channel holds.
    x.altitude(e->profondeur);
    for (auto *c : e->usbl_position) x.position(c);
    for (auto *c : e->usbl_altitude) x.altitude(c);
    for (auto *c : e->lbl) x.lbl(c);
    for (auto *c : e->vitesse_aux) x.vitesse(c, false);
    // The external fix is replayed last so that a deferred fix is not kept forever.
    x.position(e->position_externe);
    x.altitude(e->altitude_externe);
}
