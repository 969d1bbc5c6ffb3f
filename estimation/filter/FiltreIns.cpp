/*
 * Runs the INS error-state filter on a Kalman core sized by the allocated state count, and
 * exchanges its estimates with the strapdown integrator and the sensor channels. filtre_step is
 * called repeatedly and walks a chain of stages kept as bits of etat_filtre. Every longueur_cycle
 * calls a cycle starts, running the vertical machine, process noises, optional bias relaxation and
 * the transition. Propagation then spreads over as many calls as the core needs, followed by a
 * pause, two sensor batches, the first GPS, and finally the velocity sensors with the export of
 * corrections. Standard deviations are refreshed one group at a time, so cached sigmas can lag the
 * covariance. Sensor-error states are folded into the integrator or the channel and then zeroed.
 */
#include "estimation/filter/FiltreIns.h"

#include <algorithm>
#include <cmath>

#include "estimation/core/Contexte.h"
#include "estimation/filter/NoyauAcces.h"
#include "estimation/numeric/Constantes.h"
#include "estimation/observation/ModelesObservation.h"
#include "estimation/sensors/EnsembleCapteurs.h"
#include "estimation/status/EtatFiltre.h"

namespace {

int idx(uint32_t g, int k = 0) { return filtre_indice(g, k); }

// Negative indices stand for absent states: reads give 0 and writes are ignored, so callers can
// pass filtre_indice results unchecked.
double etat(const filtre_ins *f, int i) { return i >= 0 ? vecteur_get(Kalman_get_etat(f->kalman), i) : 0.0; }
void set_etat(filtre_ins *f, int i, double v) {
    if (i >= 0) vecteur_set(Kalman_get_etat(f->kalman), i, v);
}

double variance(const filtre_ins *f, int i) {
    return i >= 0 ? matrice_get(Kalman_get_covariance(f->kalman), i, i) : 0.0;
}

// Standard deviation of a state; a zero or negative variance (rounding of the recomposition) gives 0.
double ecart(const filtre_ins *f, int i) { return i >= 0 ? std::sqrt(std::max(variance(f, i), 0.0)) : 0.0; }

}  // namespace

// Indices are allocated first so that n is known when the core is sized. The configuration
// defaults are filled before filtre_init copies them. A cycle lasts 2 n + 7 calls, which is 37
// calls for n = 15.
filtre_ins *filtre_create(double dt) {
    filtre_ins *f = ins_alloc_type<filtre_ins>();
    f->dt = dt;
    f->n = filtre_allocate_indices();
    f->m_max = 7;
    filtre_set_defauts_groupes();
    filtre_set_defauts_bruits();
    f->kalman = Kalman_create(f->n, 7);
    Kalman_set_indices_position(f->kalman, filtre_indice(GROUPE_POSITION, 0), filtre_indice(GROUPE_POSITION, 1));
    f->longueur_cycle = 2 * f->n + 7;
    filtre_init(f);
    return f;
}

// Copies the configuration's defaults for the present groups, sets fixed time constants and
// references, then resets. Groups absent from the mask keep whatever ecart_type already held.
void filtre_init(filtre_ins *f) {
    const double reinit[5] = {0.000174532925199433, 0.000174532925199433, 0.0015707963267948969, 0.01, 0.01};
    std::copy(reinit, reinit + 5, f->ecart_type_reinit);
    const configuration_filtre &c = config_filtre();
    for (int b = 0; b < NB_GROUPES_ETAT; ++b)
        if (c.masque_groupes_etat & (1u << b))
            for (int k = 0; k < groupe_nb_membres(b); ++k) f->ecart_type[b][k] = c.ecart_type_initial[b][k];
    f->bruit_blanc_gyro = c.bruit_blanc_gyro;
    f->bruit_quantification_gyro = c.bruit_quantification_gyro;
    f->bruit_colore_gyro = c.bruit_colore_gyro;
    f->bruit_blanc_accelero = c.bruit_blanc_accelero;
    f->bruit_quantification_accelero = c.bruit_quantification_accelero;
    f->bruit_colore_accelero = c.bruit_colore_accelero;
    f->amplitude_courant_est = f->amplitude_courant_nord = c.amplitude_courant;
    f->inv_tau_courant = 1.0 / 3600.0;
    f->ecart_type_ref_altitude = 50.0;
    f->ecart_type_ref_vitesse_verticale = 10.0;
    f->inv_tau_vertical = 0.5;
    f->inv_tau_latence_gps1 = 0.1;
    f->ecart_type_bruit_latence_gps1 = 1.0;
    filtre_reset(f);
}

void filtre_reset(filtre_ins *f) {
    // Only the altitude-mode bits survive; every stage and vertical bit is cleared and the
    // vertical channel restarts in the waiting state.
    f->etat_filtre = (f->etat_filtre & MODES_ALTITUDE) | VERTICAL_ATTENTE;
    f->compteur_cycle = 0;
    // The recomposition period is the pass's setting, not part of the filter's state.
    const int32_t periode = f->kalman->periode_recomposition;
    Kalman_reset(f->kalman);
    // A zero or negative saved period keeps the value Kalman_reset set.
    if (periode > 0)
        f->kalman->periode_recomposition = periode;
    matrice_fill(Kalman_get_transition(f->kalman), 0.0, 1.0);
    filtre_init_covariance(f);
    filtre_compute_bruit(f);
    // Standard deviations are read from the covariance initialised just above, so this step comes
    // last.
    filtre_compute_ecarts_types(f);
}

// --- standard deviations ---

void filtre_compute_ecart_type_groupe(filtre_ins *f, int g) {
    // Groups are numbered 1 to 8 for the round robin; other numbers do nothing, and absent states
    // give 0.
    switch (g) {
        case 1:
            for (int k = 0; k < 3; ++k) f->sigma_attitude[k] = ecart(f, idx(GROUPE_ATTITUDE, k));
            break;
        case 2:
            for (int k = 0; k < 2; ++k) f->sigma_vitesse[k] = ecart(f, idx(GROUPE_VITESSE, k));
            break;
        case 3: {
            const int lat = idx(GROUPE_POSITION, 0), lon = idx(GROUPE_POSITION, 1);
            // Position states are angles: METRES_PAR_RADIAN turns them into metres, and the
            // covariance takes the factor twice.
            f->sigma_latitude = ecart(f, lat) * METRES_PAR_RADIAN;
            f->sigma_longitude = ecart(f, lon) * METRES_PAR_RADIAN;
            const double c = lat >= 0 ? matrice_get(Kalman_get_covariance(f->kalman), lat, lon) *
                                            METRES_PAR_RADIAN * METRES_PAR_RADIAN
                                      : 0.0;
            // A signed square root keeps the correlation's sign: -4 m² gives -2 m.
            f->sigma_covariance_position = c >= 0.0 ? std::sqrt(c) : -std::sqrt(-c);
            filtre_calcule_ellipse(f->sigma_latitude, f->sigma_longitude, c, &f->sigma_ellipse_grand_axe,
                                   &f->sigma_ellipse_petit_axe, &f->sigma_ellipse_orientation);
            break;
        }
        case 4:
            for (int k = 0; k < 3; ++k) f->sigma_biais_gyro[k] = ecart(f, idx(GROUPE_BIAIS_GYRO, k));
            break;
        case 5:
            for (int k = 0; k < 3; ++k) f->sigma_biais_accelero[k] = ecart(f, idx(GROUPE_BIAIS_ACCELERO, k));
            break;
        case 6:
            for (int k = 0; k < 2; ++k) f->sigma_courant[k] = ecart(f, idx(GROUPE_COURANT, k));
            break;
        case 7:
            for (int k = 0; k < 2; ++k) f->sigma_vertical[k] = ecart(f, idx(GROUPE_VERTICAL, k));
            break;
        case 8:
            for (int k = 0; k < 6; ++k) f->sigma_metrologie[k] = ecart(f, idx(GROUPE_METROLOGIE, k));
            break;
        default:
            break;
    }
}

void filtre_compute_ecarts_types(filtre_ins *f) {
    for (int g = 1; g <= 8; ++g) filtre_compute_ecart_type_groupe(f, g);
}

void filtre_compute_ecart_type_suivant(filtre_ins *f) {
    int &compteur = f->kalman->compteur_ecart_type;
    // Advances 1, 2, ..., 8 and then back to 1, so a full refresh takes eight calls.
    compteur = compteur >= 8 ? 1 : compteur + 1;
    filtre_compute_ecart_type_groupe(f, compteur);
}

// Sets the heading standard deviation while keeping its correlations: each cross term is scaled by
// new over old. For example, old 0.02 and new 0.01 turn a covariance of 4e-4 into 2e-4. An old
// value of 0 zeroes the cross terms.
void filtre_set_ecart_type_cap(filtre_ins *f, double ecart_type) {
    const int a = idx(GROUPE_ATTITUDE, 2);
    if (a < 0 || ecart_type <= 0.0) return;
    kalman_ud *k = f->kalman;
    if (k->phase_propagation != 0) return;  // U and D are being rebuilt
    // P is composed from the factors, edited, then refactorised, so the factors reflect the edit.
    Kalman_factorise(k);
    Kalman_compose_p(k);
    matrice *P = Kalman_get_covariance(k);
    const double ancien = std::sqrt(std::max(matrice_get(P, a, a), 0.0));
    for (int j = 0; j < f->n; ++j) {
        if (j == a) continue;
        const double c = ancien > 0.0 ? matrice_get(P, a, j) * ecart_type / ancien : 0.0;
        matrice_set(P, a, j, c);
        matrice_set(P, j, a, c);
    }
    matrice_set(P, a, a, ecart_type * ecart_type);
    Kalman_refactorise(k);
    filtre_compute_ecart_type_groupe(f, 1);
}

// --- vertical channel ---

namespace {

// Waiting -> converging once a vertical measurement has shrunk either std dev below its
// reference: the integrator takes the vertical channel.
void activer_voie_verticale(filtre_ins *f, integrateur_nav *nav, double sa, double sv) {
    uint32_t &e = f->etat_filtre;
    // With a 50 m altitude reference, 49 m qualifies because it is below 49.5 m, while 49.6 m
    // qualifies only if the vertical velocity does. Stabilised-altitude mode blocks the switch.
    if ((e & MODE_ALTITUDE_STABILISEE) || !(sa < 0.99 * f->ecart_type_ref_altitude || sv < 0.99 * f->ecart_type_ref_vitesse_verticale))
        return;
    e &= ~(VERTICAL_ATTENTE | VERTICAL_CHANGEMENT);
    e |= VERTICAL_CONVERGENCE;
    if (nav) integrateur_set_voie_verticale(nav, 1);
    filtre_compute_bruit_vertical(f);
    // The starting value becomes the minimum from which the divergence test in
    // filtre_machine_verticale measures.
    f->ecart_type_vz_min = sv;
}

}  // namespace

// Reads the variances straight from the factors instead of the cached sigma_vertical, which the
// round robin may not have refreshed since the measurement.
void filtre_active_verticale_mesuree(filtre_ins *f, integrateur_nav *nav) {
    const int alt = idx(GROUPE_VERTICAL, 0), vz = idx(GROUPE_VERTICAL, 1);
    if (alt < 0 || !(f->etat_filtre & VERTICAL_ATTENTE) || f->kalman->phase_propagation != 0) return;
    Kalman_factorise(f->kalman);
    activer_voie_verticale(f, nav, std::sqrt(std::max(Kalman_variance_etat(f->kalman, alt), 0.0)),
                           std::sqrt(std::max(Kalman_variance_etat(f->kalman, vz), 0.0)));
}

void filtre_machine_verticale(filtre_ins *f, integrateur_nav *nav) {
    uint32_t &e = f->etat_filtre;
    const double sa = f->sigma_vertical[0], sv = f->sigma_vertical[1];
    const double ra = f->ecart_type_ref_altitude, rv = f->ecart_type_ref_vitesse_verticale;
    // A request forces relaxation from any waiting, converging or diverging state.
    if (e & VERTICAL_DEMANDE) {
        e &= ~(VERTICAL_DEMANDE | VERTICAL_ATTENTE | VERTICAL_CONVERGENCE | VERTICAL_DIVERGENCE);
        e |= VERTICAL_RELAXATION;
        filtre_compute_bruit_vertical(f);
    } else if (e & VERTICAL_RELAXATION) {
        // Relaxation ends once the altitude standard deviation is within 1 % of three times its
        // reference and the velocity one is within 1 % of its own reference. With a 50 m
        // reference, the altitude value must lie between 148.5 and 151.5 m.
        if (sa > 2.97 * ra && sa < 3.03 * ra && sv > 0.99 * rv && sv < 1.01 * rv) {
            e &= ~VERTICAL_RELAXATION;
            e |= VERTICAL_ATTENTE;
            filtre_compute_bruit_vertical(f);
        }
    } else if (e & VERTICAL_ATTENTE) {
        activer_voie_verticale(f, nav, sa, sv);
    } else if (e & VERTICAL_CONVERGENCE) {
        // The hydrographic mode (0.25 m reference) halves the altitude term.
        const double terme_altitude = (e & MODE_ALTITUDE_HYDRO) ? 0.5 * sa : sa;
        // With references of 50 m and 10 m, sa = 20 m and sv = 2 m end convergence, since 20 + 20
        // < 50.
        if (0.5 * sv < rv && terme_altitude + 10.0 * sv < ra) e &= ~VERTICAL_CONVERGENCE;
        const double ecart_altitude = nav ? std::fabs(integrateur_altitude(nav) - integrateur_altitude_reference(nav)) : 0.0;
        // The channel is marked diverging if the velocity standard deviation rises more than 0.05
        // above its minimum. The same happens if the altitude drifts from the reference altitude
        // by more than the reference plus 5 m; with no integrator the drift counts as 0.
        if (sv > f->ecart_type_vz_min + 0.05 || ecart_altitude > ra + 5.0) {
            e &= ~VERTICAL_CONVERGENCE;
            e |= VERTICAL_DIVERGENCE;
        }
        f->ecart_type_vz_min = std::min(f->ecart_type_vz_min, sv);
    }
}

// --- cycle ---

namespace {

template <class Canal, class Observe>
void traiter(Canal *c, Observe observe) {
    // Every channel offered is marked retained whether or not it is ready; only ready channels are
    // observed.
    c->flags |= CANAL_RETENU;
    if (c->flags & CANAL_PRET) observe(c);
}

}  // namespace

void filtre_step(filtre_ins *f, integrateur_nav *nav, ensemble_capteurs *cap, temps *date) {
    f->compteur_cycle += 1;
    // The counter increments first, so with longueur_cycle at 37 a cycle starts on every 37th
    // call.
    if (f->compteur_cycle >= f->longueur_cycle) {
        f->compteur_cycle = 0;
        filtre_machine_verticale(f, nav);
        filtre_compute_bruit_vitesse(f);
        filtre_compute_bruit_attitude(f);
        if (config_filtre().attenuation_biais_gyro != 0.0) filtre_relax_biais_gyro(f);
        if (config_filtre().attenuation_biais_accelero != 0.0) filtre_relax_biais_accelero(f);
        filtre_compute_transition(f, nav);
        f->etat_filtre |= ETAT_PROPAGATION;
    }
    const bool vertical = filtre_groupe_present(GROUPE_VERTICAL);
    auto position = [&](canal_position *c) { filtre_observe_position(f, nav, c, date); };
    auto altitude = [&](canal_altitude *c) { filtre_observe_altitude(f, c, date); };
    auto vitesse = [&](canal_vitesse *c) { filtre_observe_vitesse(f, nav, c, date); };
    if (f->etat_filtre & ETAT_PROPAGATION) {
        // Absent position states are passed as index 0. One call may not finish propagating; while
        // phase_propagation is nonzero the function returns, and the next call continues.
        Kalman_propagate_pas(f->kalman, std::max(idx(GROUPE_POSITION, 0), 0), std::max(idx(GROUPE_POSITION, 1), 0));
        if (f->kalman->compteur_recomposition == 0) filtre_compute_ecart_type_suivant(f);
        if (f->kalman->phase_propagation != 0) return;
        // Channels flagged ready for metrology become ready only once propagation has ended.
        if (filtre_groupe_present(GROUPE_METROLOGIE))
            for (auto *c : cap->metrologie)
                if (c->flags & CANAL_PRET_METROLOGIE) c->flags |= CANAL_PRET;
        f->etat_filtre &= ~ETAT_PROPAGATION;
        f->etat_filtre |= ETAT_TRANSITION;
    } else if (f->etat_filtre & ETAT_TRANSITION) {
        f->etat_filtre &= ~ETAT_TRANSITION;
        f->etat_filtre |= ETAT_CAPTEURS_A;
    } else if (f->etat_filtre & ETAT_CAPTEURS_A) {
        // Batch A covers the three USBL channels, with their altitudes when the vertical group
        // exists. It then takes LBL, external position and altitude, and GPS positions 1 and 2;
        // GPS 0 waits for its own stage.
        for (int i = 0; i < 3; ++i) {
            traiter(cap->usbl_position[i], position);
            if (vertical) traiter(cap->usbl_altitude[i], altitude);
        }
        for (auto *c : cap->lbl) traiter(c, [&](canal_lbl *l) { filtre_observe_lbl(f, nav, l, date); });
        traiter(cap->position_externe, position);
        traiter(cap->altitude_externe, altitude);
        traiter(cap->gps_position[1], position);
        traiter(cap->gps_position[2], position);
        if (filtre_groupe_present(GROUPE_METROLOGIE))
            for (auto *c : cap->metrologie)
                traiter(c, [&](canal_metrologie *m) { filtre_observe_metrologie(f, nav, m, date); });
        f->etat_filtre &= ~ETAT_CAPTEURS_A;
        f->etat_filtre |= ETAT_CAPTEURS_B;
    } else if (f->etat_filtre & ETAT_CAPTEURS_B) {
        // Without the vertical group, altitude-only sensors are neither observed nor marked
        // retained.
        if (vertical) {
            for (auto *c : cap->gps_altitude) traiter(c, altitude);
            traiter(cap->profondeur, altitude);
        }
        f->etat_filtre &= ~ETAT_CAPTEURS_B;
        f->etat_filtre |= ETAT_GPS1;
    } else if (f->etat_filtre & ETAT_GPS1) {
        traiter(cap->gps_position[0], position);
        f->etat_filtre &= ~ETAT_GPS1;
    } else {
        // A call lands here when none of the stage bits is set. As far as this function goes,
        // velocity channels are offered and corrections exported on every call from the end of the
        // GPS1 stage until the next cycle start.
        traiter(cap->dvl_fond, vitesse);
        traiter(cap->dvl_eau, vitesse);
        for (auto *c : cap->loch_em) traiter(c, vitesse);
        for (auto *c : cap->vitesse_aux) traiter(c, vitesse);
        // While waiting the integrator holds its vertical velocity and altitude: a vertical
        // measurement just used is only valid now, so the channel starts at once rather than
        // at the next cycle start, a cycle of heave later.
        filtre_active_verticale_mesuree(f, nav);
        filtre_export_corrections(f, nav);
        f->etat_filtre |= ETAT_CORRECTION;
    }
}

// --- feedback ---

void filtre_clear_capteurs_retenus(ensemble_capteurs *e) {
    // Clears the retained mark on every channel kind that filtre_step offers, whether ready or
    // not.
    auto liberer = [](auto *c) { c->flags &= ~CANAL_RETENU; };
    liberer(e->dvl_fond);
    liberer(e->dvl_eau);
    for (auto *c : e->loch_em) liberer(c);
    for (auto *c : e->gps_position) liberer(c);
    for (auto *c : e->gps_altitude) liberer(c);
    liberer(e->profondeur);
    for (auto *c : e->usbl_position) liberer(c);
    for (auto *c : e->usbl_altitude) liberer(c);
    for (auto *c : e->lbl) liberer(c);
    liberer(e->position_externe);
    liberer(e->altitude_externe);
    for (auto *c : e->metrologie) liberer(c);
    for (auto *c : e->vitesse_aux) liberer(c);
}

namespace {

// (slot, group, member) of every state exported to the integrator's pending corrections, except
// the longitude, which is divided by the cosine of latitude.
struct Export {
    int slot;
    uint32_t groupe;
    int membre;
};

// Each entry copies one state into a correction slot; absent groups leave their slot as it was.
constexpr Export kExports[] = {
    {CORRECTION_ATTITUDE, GROUPE_ATTITUDE, 0},
    {CORRECTION_ATTITUDE + 1, GROUPE_ATTITUDE, 1},
    {CORRECTION_ATTITUDE + 2, GROUPE_ATTITUDE, 2},
    {CORRECTION_VITESSE_EST, GROUPE_VITESSE, 0},
    {CORRECTION_VITESSE_NORD, GROUPE_VITESSE, 1},
    {CORRECTION_LATITUDE, GROUPE_POSITION, 0},
    {CORRECTION_BIAIS_GYRO, GROUPE_BIAIS_GYRO, 0},
    {CORRECTION_BIAIS_GYRO + 1, GROUPE_BIAIS_GYRO, 1},
    {CORRECTION_BIAIS_GYRO + 2, GROUPE_BIAIS_GYRO, 2},
    {CORRECTION_BIAIS_ACCELERO, GROUPE_BIAIS_ACCELERO, 0},
    {CORRECTION_BIAIS_ACCELERO + 1, GROUPE_BIAIS_ACCELERO, 1},
    {CORRECTION_BIAIS_ACCELERO + 2, GROUPE_BIAIS_ACCELERO, 2},
    {CORRECTION_FILTRE_COURANT, GROUPE_COURANT, 0},
    {CORRECTION_FILTRE_COURANT + 1, GROUPE_COURANT, 1},
    {CORRECTION_ALTITUDE, GROUPE_VERTICAL, 0},
    {CORRECTION_VITESSE_VERTICALE, GROUPE_VERTICAL, 1},
    {CORRECTION_FILTRE_BDL_GPS1, GROUPE_BDL_GPS1, 0},
    {CORRECTION_FILTRE_BDL_GPS1 + 1, GROUPE_BDL_GPS1, 1},
    {CORRECTION_FILTRE_BDL_GPS1 + 2, GROUPE_BDL_GPS1, 2},
    {CORRECTION_FILTRE_BDL_GPS2, GROUPE_BDL_GPS2, 0},
    {CORRECTION_FILTRE_BDL_GPS2 + 1, GROUPE_BDL_GPS2, 1},
    {CORRECTION_FILTRE_BDL_GPS2 + 2, GROUPE_BDL_GPS2, 2},
    {CORRECTION_FILTRE_BDL_DVL, GROUPE_BDL_DVL, 0},
    {CORRECTION_FILTRE_BDL_DVL + 1, GROUPE_BDL_DVL, 1},
    {CORRECTION_FILTRE_BDL_DVL + 2, GROUPE_BDL_DVL, 2},
    {CORRECTION_FILTRE_DESALIGNEMENT_DVL, GROUPE_DESALIGNEMENT_DVL_CAP, 0},
    {CORRECTION_FILTRE_DESALIGNEMENT_DVL + 1, GROUPE_DESALIGNEMENT_DVL_TANGAGE, 0},
    {CORRECTION_FILTRE_DESALIGNEMENT_DVL + 2, GROUPE_DESALIGNEMENT_DVL_ROULIS, 0},
    {CORRECTION_FILTRE_FACTEUR_ECHELLE_DVL, GROUPE_FACTEUR_ECHELLE_DVL, 0},
};

// States read back from the integrator after it applied the corrections (closed loop).
constexpr Export kImports[] = {
    {CORRECTION_ATTITUDE, GROUPE_ATTITUDE, 0},
    {CORRECTION_ATTITUDE + 1, GROUPE_ATTITUDE, 1},
    {CORRECTION_ATTITUDE + 2, GROUPE_ATTITUDE, 2},
    {CORRECTION_VITESSE_EST, GROUPE_VITESSE, 0},
    {CORRECTION_VITESSE_NORD, GROUPE_VITESSE, 1},
    {CORRECTION_LATITUDE, GROUPE_POSITION, 0},
    {CORRECTION_BIAIS_GYRO, GROUPE_BIAIS_GYRO, 0},
    {CORRECTION_BIAIS_GYRO + 1, GROUPE_BIAIS_GYRO, 1},
    {CORRECTION_BIAIS_GYRO + 2, GROUPE_BIAIS_GYRO, 2},
    {CORRECTION_BIAIS_ACCELERO, GROUPE_BIAIS_ACCELERO, 0},
    {CORRECTION_BIAIS_ACCELERO + 1, GROUPE_BIAIS_ACCELERO, 1},
    {CORRECTION_BIAIS_ACCELERO + 2, GROUPE_BIAIS_ACCELERO, 2},
    {CORRECTION_ALTITUDE, GROUPE_VERTICAL, 0},
    {CORRECTION_VITESSE_VERTICALE, GROUPE_VERTICAL, 1},
};

}  // namespace

void filtre_export_corrections(filtre_ins *f, integrateur_nav *nav) {
    double *corr = integrateur_corrections(nav);
    for (const Export &e : kExports) {
        const int i = idx(e.groupe, e.membre);
        if (i >= 0) corr[e.slot] = etat(f, i);
    }
    const int lon = idx(GROUPE_POSITION, 1);
    // The state is divided by cos latitude: 1e-6 at a cos latitude of 0.5 gives 2e-6.
    if (lon >= 0) corr[CORRECTION_LONGITUDE] = etat(f, lon) / integrateur_cos_latitude(nav);
}

// Reads back only part of the exported states; the current, lever-arm, misalignment and
// scale-factor slots are not imported. Longitude is multiplied back by cos latitude, undoing the
// export's division.
void filtre_import_corrections(filtre_ins *f, integrateur_nav *nav) {
    const double *corr = integrateur_corrections(nav);
    for (const Export &e : kImports) {
        const int i = idx(e.groupe, e.membre);
        if (i >= 0) set_etat(f, i, corr[e.slot]);
    }
    const int lon = idx(GROUPE_POSITION, 1);
    if (lon >= 0) set_etat(f, lon, corr[CORRECTION_LONGITUDE] * integrateur_cos_latitude(nav));
}

// Each present sensor-error state is subtracted from the integrator's coefficient and then zeroed,
// so the same error is not applied again on a later call.
void filtre_apply_corrections_capteurs(filtre_ins *f, integrateur_nav *nav) {
    auto corriger = [&](double &valeur, uint32_t groupe, int membre) {
        const int i = idx(groupe, membre);
        if (i < 0) return;
        valeur -= etat(f, i);
        set_etat(f, i, 0.0);
    };
    // Matrices row by row: element (c, j) at 3 c + j.
    constexpr int kCalage[6] = {1, 2, 3, 5, 6, 7};  // xy, xz, yx, yz, zx, zy
    double *mg = integrateur_matrice_gyro(nav);
    corriger(mg[8], GROUPE_FACTEUR_ECHELLE_GYRO_Z, 0);
    corriger(mg[0], GROUPE_FACTEUR_ECHELLE_GYRO_XY, 0);
    corriger(mg[4], GROUPE_FACTEUR_ECHELLE_GYRO_XY, 1);
    // kCalage sends member k to an off-diagonal element: member 3, yz, lands at 5, which is row 1,
    // column 2.
    for (int k = 0; k < 6; ++k) corriger(mg[kCalage[k]], GROUPE_CALAGE_GYRO, k);
    double *ma = integrateur_matrice_accelero(nav);
    corriger(ma[8], GROUPE_FACTEUR_ECHELLE_ACCELERO_Z, 0);
    corriger(ma[0], GROUPE_FACTEUR_ECHELLE_ACCELERO_XY, 0);
    corriger(ma[4], GROUPE_FACTEUR_ECHELLE_ACCELERO_XY, 1);
    for (int k = 0; k < 6; ++k) corriger(ma[kCalage[k]], GROUPE_CALAGE_ACCELERO, k);
    double *ag = integrateur_asymetrie_gyro(nav);
    double *aa = integrateur_asymetrie_accelero(nav);
    // Dissymmetry members 0 to 2 belong to the gyros, and members 3 to 5 to the accelerometers.
    for (int k = 0; k < 3; ++k) corriger(ag[k], GROUPE_DISSYMETRIE, k);
    for (int k = 0; k < 3; ++k) corriger(aa[k], GROUPE_DISSYMETRIE, 3 + k);
}

void filtre_apply_corrections_odometre(filtre_ins *f, integrateur_nav *nav, canal_vitesse *canal) {
    double *corr = integrateur_corrections(nav);
    const int ix = idx(GROUPE_DESALIGNEMENT_DVL_ROULIS), iy = idx(GROUPE_DESALIGNEMENT_DVL_TANGAGE),
              iz = idx(GROUPE_DESALIGNEMENT_DVL_CAP);
    if (ix >= 0 || iy >= 0 || iz >= 0) {
        // The misalignment is read from the correction slots written by the export: slot +2 for
        // roll, +1 for pitch and +0 for heading. An absent axis counts as 0.
        const double x = ix >= 0 ? corr[CORRECTION_FILTRE_DESALIGNEMENT_DVL + 2] : 0.0;
        const double y = iy >= 0 ? corr[CORRECTION_FILTRE_DESALIGNEMENT_DVL + 1] : 0.0;
        const double z = iz >= 0 ? corr[CORRECTION_FILTRE_DESALIGNEMENT_DVL] : 0.0;
        // A small-angle quaternion of half the angles is composed with the channel's quaternion;
        // the conjugate's roll, pitch and heading become the new misalignment.
        const quaternion dq{x / 2.0, y / 2.0, z / 2.0, 1.0};
        quaternion mq{}, conj{};
        quaternion_multiply(&canal->m, &dq, &mq, 1.0, 0.0);
        quaternion_conjugate(&mq, &conj);
        canal_vitesse_set_desalignement(canal, quaternion_get_roulis(&conj), quaternion_get_tangage(&conj),
                                        quaternion_get_cap(&conj));
        // Slots and states are zeroed so the next export does not carry the same rotation again;
        // set_etat ignores absent axes.
        for (int k = 0; k < 3; ++k) corr[CORRECTION_FILTRE_DESALIGNEMENT_DVL + k] = 0.0;
        set_etat(f, ix, 0.0);
        set_etat(f, iy, 0.0);
        set_etat(f, iz, 0.0);
    }
    const int b = idx(GROUPE_BDL_DVL);
    if (b >= 0) {
        double l[3];
        bras_levier_get(canal->bdl, &l[0], &l[1], &l[2]);
        for (int k = 0; k < 3; ++k) {
            // The lever-arm members are consecutive states starting at b.
            l[k] += etat(f, b + k);
            set_etat(f, b + k, 0.0);
        }
        bras_levier_set(canal->bdl, l[0], l[1], l[2]);
    }
    const int s = idx(GROUPE_FACTEUR_ECHELLE_DVL);
    if (s >= 0) {
        // Multiplicative update, (1 + s') = (1 + s)(1 + e): s = 0.01 and e = 0.02 give 0.0302.
        canal->facteur_echelle += etat(f, s) * (1.0 + canal->facteur_echelle);
        set_etat(f, s, 0.0);
    }
    double *termes = integrateur_termes_terrestres(nav);
    const int tt = idx(GROUPE_TERRESTRE_TRANSVERSE), tv = idx(GROUPE_TERRESTRE_VERTICAL);
    // The transverse and vertical terrestrial estimates accumulate into the integrator's terms 0
    // and 1.
    if (tt >= 0) {
        termes[0] += etat(f, tt);
        set_etat(f, tt, 0.0);
    }
    if (tv >= 0) {
        termes[1] += etat(f, tv);
        set_etat(f, tv, 0.0);
    }
}
