/*
 * Applies zero-velocity, attitude-drift, land-constraint, re-levelling and position-hold updates
 * to the INS Kalman filter, once per filter cycle. zupt_step runs on every navigation sample and
 * adds up the half-angle vector of each attitude increment, keeping its per-axis minimum and
 * maximum. On the filter's transition sample, if the window length equals the filter cycle length,
 * the mode picks an update. Each update fills H, z and the diagonal of R through mise_a_jour and
 * then calls Kalman_update_mesures. zupt_set_mode resets the accumulators and flags and picks the
 * zero-velocity standard deviation.
 */
#include "estimation/zupt/Zupt.h"

#include "estimation/aiding/AideCapteurs.h"
#include "estimation/core/Contexte.h"
#include "estimation/filter/ConfigurationFiltre.h"
#include "estimation/filter/FiltreIns.h"
#include "estimation/kalman/KalmanUd.h"
#include "estimation/numeric/Matrice.h"
#include "estimation/numeric/Vecteur.h"
#include "estimation/observation/ModelesObservation.h"
#include "estimation/status/EtatFiltre.h"
#include "estimation/strapdown/IntegrateurNav.h"
#include "estimation/strapdown/VecteurPur.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double DIX_DEGRES_HEURE = 4.84813681109536e-5;      // rad/s
constexpr double DERIVE_BANC = 3.393695767766752e-6;          // 0.7 deg/h in rad/s
// Floor on the half spread of the per-sample increments, so a perfectly steady run still gives a
// drift variance above zero.
constexpr double DEMI_ECART_MIN = 8.72664625997165e-7;        // rad
constexpr double VARIANCE_RECALAGE = 3.0461741978670875e-10;  // (0.001 deg)^2
constexpr double VARIANCE_VITESSE_RECALAGE = 1e-6;

// Zero-velocity standard deviation for a mode; modes not listed, such as ZUPT_REINIT and
// ZUPT_MAINTIEN_GPS3, keep the current value.
double ecart_type_mode(uint32_t mode, double actuel)
{
    switch (mode) {
    case ZUPT_AUCUN:
        return 1.0;
    case ZUPT_STATIQUE_10:
        return 10.0;
    case ZUPT_STATIQUE_01:
        return 0.1;
    case ZUPT_AUTOSTATIQUE:
    case ZUPT_AUTOSTATIQUE_BANC:
        return 0.01;
    case ZUPT_ANC:
        return filtre_est_terrestre(type_centrale_courant) ? 0.005 : 1.0;
    default:
        return actuel;
    }
}

// Rows of one direct update: H zeroed, z and the diagonal of R set by the caller.
struct mise_a_jour {
    kalman_ud* k;
    matrice* H;
    vecteur* z;
    matrice* R;
    // H and R are zeroed so that unset entries and off-diagonal noise stay zero; z is not, so the
    // caller must write every row below m through ligne.
    explicit mise_a_jour(filtre_ins* f, int m) : k(f->kalman)
    {
        Kalman_resize_mesure(k, m);
        H = Kalman_get_observation(k);
        z = Kalman_get_mesure(k);
        R = Kalman_get_bruit_mesure(k);
        matrice_fill(H, 0.0, 0.0);
        matrice_fill(R, 0.0, 0.0);
    }
    void ligne(int i, int colonne, double h, double mesure, double variance)
    {
        // A negative column, for a state the filter lacks or a row the caller filled itself,
        // leaves that H row untouched but still sets z and the variance.
        if (colonne >= 0)
            matrice_set(H, i, colonne, h);
        vecteur_set(z, i, mesure);
        matrice_set(R, i, i, variance);
    }
    void appliquer() { Kalman_update_mesures(k); }
};

// East velocity is -vitesse.y and north is vitesse.x in the integrator's axes; each row measures
// that velocity state against zero error, with variance sigma squared (0.01 gives 1e-4).
void vitesse_nulle(filtre_ins* f, integrateur_nav* nav, zupt* z)
{
    const bool vertical = filtre_vertical_autorise(f);
    const double r = z->ecart_type_vitesse_nulle * z->ecart_type_vitesse_nulle;
    mise_a_jour u(f, vertical ? 3 : 2);
    u.ligne(0, filtre_indice(GROUPE_VITESSE, 0), 1.0, -nav->vitesse.y, r);
    u.ligne(1, filtre_indice(GROUPE_VITESSE, 1), 1.0, nav->vitesse.x, r);
    if (vertical)
        u.ligne(2, filtre_indice(GROUPE_VERTICAL, 1), 1.0, -nav->vitesse.z, r);
    u.appliquer();
}

// True when the body turned by less than c (rad) about every navigation axis over the cycle.
bool immobile(const quaternion& rotation, double c)
{
    // rotation holds angles over the whole cycle, so c scales with the cycle length.
    return std::fabs(rotation.x) < c && std::fabs(rotation.y) < c && std::fabs(rotation.z) < c;
}

// True when the attitude stayed within c on every axis and the velocity within the given
// multiples of its standard deviations.
bool statique(const filtre_ins* f, const integrateur_nav* nav, const quaternion& rotation, double kh,
              double kv, double c)
{
    // The velocity test uses the corrected ENU velocity against multiples of the filter's own
    // velocity standard deviations, so it tightens as the filter settles.
    const quaternion& v = nav->vitesse_enu_corrigee;
    return immobile(rotation, c) &&
           std::fabs(v.x) < kh * f->sigma_vitesse[0] && std::fabs(v.y) < kh * f->sigma_vitesse[1] &&
           std::fabs(v.z) < kv * f->sigma_vertical[1];
}

// Only called on a full window, where compteur_fin equals longueur_cycle.
void derive_statique(filtre_ins* f, integrateur_nav* nav, zupt* z)
{
    const double dt = nav->dt;
    const double duree_filtre = f->longueur_cycle * f->dt;
    const double duree = z->compteur_fin * dt;
    // Twice the summed half-angles, rescaled from the window to one filter period, gives the turn
    // that the filter should see as attitude drift.
    const double k = 2.0 * duree_filtre / duree;
    const quaternion& s = *z->somme_rotation;
    z->derive_attitude[0] = k * s.x;
    z->derive_attitude[1] = -k * s.y;
    z->derive_attitude[2] = -k * s.z;
    z->vitesse_est = -nav->vitesse.y;
    z->vitesse_nord = nav->vitesse.x;
    const bool vertical = filtre_vertical_autorise(f);
    z->vitesse_verticale = filtre_groupe_present(GROUPE_VERTICAL) ? -nav->vitesse.z : 0.0;
    const double demi[3] = {std::max((z->max_x - z->min_x) / 2, DEMI_ECART_MIN),
                            std::max((z->max_y - z->min_y) / 2, DEMI_ECART_MIN),
                            std::max((z->max_z - z->min_z) / 2, DEMI_ECART_MIN)};
    // Variance is the squared half spread scaled by the same ratio; with no spread it is
    // (8.7e-7)^2 times duree_filtre/duree.
    for (int i = 0; i < 3; ++i)
        z->variance_derive[i] = demi[i] * demi[i] * duree_filtre / duree;

    const double r = z->ecart_type_vitesse_nulle * z->ecart_type_vitesse_nulle;
    mise_a_jour u(f, vertical ? 6 : 5);
    matrice* phi = Kalman_get_transition(f->kalman);
    // Each drift row is (Phi - I) on an attitude state, the attitude error change the transition
    // predicts, compared with the measured drift; an absent attitude state leaves the row zero.
    for (int i = 0; i < 3; ++i) {
        const int ligne = filtre_indice(GROUPE_ATTITUDE, i);
        if (ligne >= 0)
            for (int j = 0; j < f->n; ++j)
                matrice_set(u.H, i, j, matrice_get(phi, ligne, j) - (j == ligne ? 1.0 : 0.0));
        u.ligne(i, -1, 0.0, z->derive_attitude[i], z->variance_derive[i]);
    }
    u.ligne(3, filtre_indice(GROUPE_VITESSE, 0), 1.0, z->vitesse_est, r);
    u.ligne(4, filtre_indice(GROUPE_VITESSE, 1), 1.0, z->vitesse_nord, r);
    if (vertical)
        u.ligne(5, filtre_indice(GROUPE_VERTICAL, 1), 1.0, z->vitesse_verticale, r);
    u.appliquer();
}

// Rounds to the nearest multiple of 45, ties away from zero: 44.9 gives trunc(67.4/45)*45 = 45,
// 90.1 gives 90, 0.05 gives 0, -30 gives trunc(-52.5/45)*45 = -45.
double arrondi_45(double x)
{
    return x > 0 ? std::trunc((x + 22.5) / 45.0) * 45.0 : std::trunc((x - 22.5) / 45.0) * 45.0;
}

void recalage(filtre_ins* f, integrateur_nav* nav)
{
    constexpr double deg = 0.0174532925199433;
    quaternion q = nav->q_attitude;
    // Above 85 degrees of pitch, q is composed with a fixed rotation before the angles are read,
    // which keeps them off the pitch singularity.
    if (std::fabs(quaternion_get_tangage(&q) / deg) > 85.0) {
        quaternion r{0.0, 1.0, 0.0, 1.0};
        quaternion_normalize(&r);
        quaternion t{};
        quaternion_multiply(&q, &r, &t, 1.0, 0.0);
        q = t;
    }
    const double roulis = arrondi_45(quaternion_get_roulis(&q) / deg) * deg;
    const double tangage = arrondi_45(quaternion_get_tangage(&q) / deg) * deg;
    const double cap = arrondi_45(quaternion_get_cap(&q) / deg) * deg;
    quaternion reference{};
    quaternion_from_angles(roulis, tangage, cap, &reference);
    quaternion conj{};
    quaternion_conjugate(&q, &conj);
    quaternion e{};
    // e is the rotation from the current attitude to the snapped one; forcing w non-negative keeps
    // its vector part to the shorter way round.
    quaternion_multiply(&reference, &conj, &e, 1.0, 0.0);
    if (e.w < 0)
        quaternion_scale(&e, -1.0);

    const bool vertical = filtre_vertical_autorise(f);
    mise_a_jour u(f, vertical ? 6 : 5);
    // The half-angle vector of e maps onto the attitude error states with coefficients -0.5, 0.5,
    // 0.5, each with a variance of (0.001 deg)^2; the velocity rows pin it to zero at the same
    // time.
    u.ligne(0, filtre_indice(GROUPE_ATTITUDE, 0), -0.5, e.x, VARIANCE_RECALAGE);
    u.ligne(1, filtre_indice(GROUPE_ATTITUDE, 1), 0.5, e.y, VARIANCE_RECALAGE);
    u.ligne(2, filtre_indice(GROUPE_ATTITUDE, 2), 0.5, e.z, VARIANCE_RECALAGE);
    u.ligne(3, filtre_indice(GROUPE_VITESSE, 0), 1.0, -nav->vitesse.y, VARIANCE_VITESSE_RECALAGE);
    u.ligne(4, filtre_indice(GROUPE_VITESSE, 1), 1.0, nav->vitesse.x, VARIANCE_VITESSE_RECALAGE);
    if (vertical)
        u.ligne(5, filtre_indice(GROUPE_VERTICAL, 1), 1.0, -nav->vitesse.z,
                VARIANCE_VITESSE_RECALAGE);
    u.appliquer();
}

void contrainte_terrestre(filtre_ins* f, integrateur_nav* nav)
{
    const double* I = nav->integrales_capteur_vitesse;
    nav->residu_transverse = I[43] - I[13] + nav->coefficient_roulis_suspension * I[47];
    nav->residu_vertical = I[44] - I[14] + nav->coefficient_tangage_suspension * I[46];
    // The update is applied when the observation is accepted, and on a land-vehicle type even when
    // it is not.
    const int acceptable = filtre_observe_contrainte_terrestre(f, nav);
    if (acceptable || filtre_est_terrestre(type_centrale_courant))
        Kalman_update_mesures(f->kalman);
}

} // namespace

zupt* zupt_create()
{
    // The accumulators are reset before the mode is set; the initial zero-velocity standard
    // deviation is 0.1.
    auto* z = static_cast<zupt*>(ins_alloc(sizeof(zupt)));
    z->somme_rotation = quaternion_create();
    zupt_reset(z);
    z->mode = ZUPT_AUCUN;
    z->flags = 0;
    z->ecart_type_vitesse_nulle = 0.1;
    return z;
}

// mode, flags, the standard deviation, compteur_fin and compteur_statique are left alone, so the
// static count and the previous-static flag outlive a reset.
void zupt_reset(zupt* z)
{
    quaternion_set(z->somme_rotation, 0, 0, 0, 1);
    z->min_x = z->max_x = z->min_y = z->max_y = z->min_z = z->max_z = 0;
    for (int i = 0; i < 3; ++i)
        z->derive_attitude[i] = z->variance_derive[i] = 0;
    z->vitesse_est = z->vitesse_nord = z->vitesse_verticale = 0;
    z->compteur = 0;
}

void zupt_set_mode(zupt* z, uint32_t mode)
{
    z->mode = mode;
    zupt_reset(z);
    // Clearing the flags means mode 4 needs two static cycles before its first drift update, and
    // mode 5 skips its first cycle.
    z->flags = 0;
    z->ecart_type_vitesse_nulle = ecart_type_mode(mode, z->ecart_type_vitesse_nulle);
    if (mode == ZUPT_ANC)
        z->flags |= ZUPT_FLAG_PREMIER_CYCLE;
    if (mode == ZUPT_REINIT)
        z->compteur_statique = 0;
}

uint32_t zupt_get_mode(const zupt* z) { return z->mode; }

void zupt_step(filtre_ins* f, integrateur_nav* nav, zupt* z)
{
    // The increment of the attitude update alone: a filter correction applied since the
    // previous sample is no motion and must not enter the static test or the drift.
    const quaternion& q = nav->q_attitude;
    const quaternion& dq = nav->q_increment_attitude;
    quaternion conj{};
    quaternion_conjugate(&q, &conj);
    quaternion u{};
    quaternion_multiply(&dq, &conj, &u, 1.0, 0.0);

    // The first sample of a window seeds the sum and the extremes instead of adding to values left
    // from the last window.
    z->compteur += 1;
    if (z->compteur == 1) {
        *z->somme_rotation = u;
        z->min_x = z->max_x = u.x;
        z->min_y = z->max_y = u.y;
        z->min_z = z->max_z = u.z;
    } else {
        quaternion_axpby(z->somme_rotation, &u, z->somme_rotation, 1.0, 1.0);
        z->min_x = std::min(z->min_x, u.x);
        z->max_x = std::max(z->max_x, u.x);
        z->min_y = std::min(z->min_y, u.y);
        z->max_y = std::max(z->max_y, u.y);
        z->min_z = std::min(z->min_z, u.z);
        z->max_z = std::max(z->max_z, u.z);
    }

    // Between transitions the update flags are cleared, so each one marks only the transition
    // sample where its update was applied.
    if (!(f->etat_filtre & ETAT_TRANSITION)) {
        z->flags &= ~(ZUPT_FLAG_RECALAGE | ZUPT_FLAG_VITESSE_NULLE);
        return;
    }
    z->compteur_fin = z->compteur;
    z->compteur = 0;
    // A window of the wrong length, for instance one begun mid-cycle after a mode change, is
    // thrown away with no update.
    if (z->compteur_fin != f->longueur_cycle) {
        zupt_reset(z);
        return;
    }

    const double duree = z->compteur_fin * nav->dt;
    // Rotation of the body relative to the navigation frame over the cycle, in radians about
    // the navigation axes: the sum holds half-angle vectors. (Composing the sum with the
    // attitude, as a quaternion change, would halve the angles and hide any turn about the
    // vertical at a heading of 180 degrees.)
    const quaternion w = vecteur_pur(2 * z->somme_rotation->x, 2 * z->somme_rotation->y, 2 * z->somme_rotation->z);
    // For a 1 s cycle, c is about 4.85e-5 rad: 5 deg/h passes the test, 15 deg/h does not.
    const double c = duree * DIX_DEGRES_HEURE;

    switch (z->mode) {
    case ZUPT_STATIQUE_10:
    case ZUPT_STATIQUE_01:
        vitesse_nulle(f, nav, z);
        z->flags |= ZUPT_FLAG_VITESSE_NULLE;
        zupt_reset(z);
        break;
    case ZUPT_AUTOSTATIQUE:
        if (statique(f, nav, w, 2, 2, c)) {
            vitesse_nulle(f, nav, z);
            z->flags |= ZUPT_FLAG_VITESSE_NULLE;
        }
        zupt_reset(z);
        break;
    case ZUPT_AUTOSTATIQUE_BANC:
        // A tighter test (1 sigma, 0.7 deg/h), and drift is measured only on the second static
        // cycle in a row, so a cycle that follows motion is never used.
        if (statique(f, nav, w, 1, 1, duree * DERIVE_BANC)) {
            if (z->flags & ZUPT_FLAG_STATIQUE_PRECEDENT) {
                z->flags |= ZUPT_FLAG_RECALAGE;
                derive_statique(f, nav, z);
            }
            z->flags |= ZUPT_FLAG_STATIQUE_PRECEDENT;
        } else {
            z->flags &= ~ZUPT_FLAG_STATIQUE_PRECEDENT;
        }
        zupt_reset(z);
        break;
    case ZUPT_ANC:
        // The first cycle after the mode change is skipped; after that, a still land vehicle gets
        // zero velocity and anything else gets the motion constraint.
        if (z->flags & ZUPT_FLAG_PREMIER_CYCLE) {
            z->flags &= ~ZUPT_FLAG_PREMIER_CYCLE;
        } else if (filtre_est_terrestre(type_centrale_courant) && statique(f, nav, w, 2, 3, c)) {
            vitesse_nulle(f, nav, z);
            z->flags |= ZUPT_FLAG_VITESSE_NULLE;
        } else {
            z->flags |= ZUPT_FLAG_CONTRAINTE;
            contrainte_terrestre(f, nav);
        }
        // The transverse integrals restart every cycle, so the next constraint residual covers
        // only that cycle.
        integrateur_reset_integrales_transverses(nav);
        break;
    case ZUPT_REINIT:
        if (immobile(w, c)) {
            z->compteur_statique += 1;
            // Counts 11 to 19 re-level, nine updates in all; any turn restarts the count, so a
            // later stop re-levels again.
            if (z->compteur_statique > 10 && z->compteur_statique < 20) {
                recalage(f, nav);
                z->flags |= ZUPT_FLAG_RECALAGE;
            }
            zupt_reset(z);
        } else {
            z->compteur_statique = 0;
        }
        break;
    case ZUPT_MAINTIEN_GPS3: {
        double latitude = 0, longitude = 0, altitude = 0;
        // The last measured position of GPS 2 is pushed back each cycle with zero delay, holding
        // the solution on that fix.
        gps_get_position_mesuree(2, &latitude, &longitude);
        gps_get_altitude_mesuree(2, &altitude);
        gps_push_position(2, latitude, longitude, 0.0);
        gps_push_altitude(2, 4, altitude, 0.0);
        zupt_reset(z);
        break;
    }
    default:
        zupt_reset(z);
        break;
    }
}
