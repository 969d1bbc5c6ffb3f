/*
 * Builds the Kalman measurement model (matrix H, vector z and noise R held by the filter's Kalman
 * object) for each aiding-sensor kind, then passes it to the channel's rejection test. Each
 * builder first calls preparer, which resizes and zeroes the three, then writes entries through
 * Mesure::h. Mesure::h drops any column whose state index is negative, so a term for a state group
 * the filter lacks simply vanishes. The observe functions build, decorrelate R where needed, call
 * rejet_update with the date and clear the channel's ready flag. The number of rows depends on
 * filter state bits and on which groups are present. filtre_prediction reads back H x from the
 * last vector built, so it has meaning only after a builder has run.
 */
#include "estimation/observation/ModelesObservation.h"

#include <cmath>

#include "estimation/filter/ConfigurationFiltre.h"
#include "estimation/history/BrasLevier.h"
#include "estimation/filter/FiltreIns.h"
#include "estimation/filter/NoyauAcces.h"
#include "estimation/sensors/Canaux.h"
#include "estimation/status/EtatFiltre.h"

namespace {

// Column of member k of state group g. Callers treat a negative result as a group with no state in
// this filter.
int idx(uint32_t g, int k = 0) { return filtre_indice(g, k); }

// Pointers to the Kalman object's own H, z and R, fetched after the resize; the builders write
// through them directly.
struct Mesure {
    matrice *H;
    vecteur *z;
    matrice *R;
    // Skipping j < 0 lets a builder write every possible term without checking each group; entries
    // for absent groups are dropped instead of landing in column -1.
    void h(int i, int j, double v) const {
        if (j >= 0) matrice_set(H, i, j, v);
    }
};

// Sets the size and clears every element of H, z and R, so that nothing of a previous vector of
// another size survives the resize.
Mesure preparer(filtre_ins *f, int m) {
    Kalman_resize_mesure(f->kalman, m);
    Mesure r{Kalman_get_observation(f->kalman), Kalman_get_mesure(f->kalman), Kalman_get_bruit_mesure(f->kalman)};
    matrice_fill(r.H, 0.0, 0.0);
    matrice_fill(r.R, 0.0, 0.0);
    vecteur_fill(r.z, 0.0);
    return r;
}

// Marks the vector rejected and clears the 1.5/3 sigma and blocked flags, so the channel shows
// only the refusal; no Kalman update takes place.
void refuser(test_rejet *r) {
    r->flags |= REJET_FLAG_REJETEE;
    r->flags &= ~(REJET_FLAG_1SIGMA5_3SIGMA | REJET_FLAG_1SIGMA5 | REJET_FLAG_BLOQUE);
}

// Land-vehicle test on the unit type of the current configuration; it selects the odometer and
// land-constraint terms.
bool terrestre() { return filtre_est_terrestre(config_filtre().type_centrale_courant); }

}  // namespace

bool filtre_vertical_autorise(const filtre_ins *f) {
    return filtre_groupe_present(GROUPE_VERTICAL) && !(f->etat_filtre & (VERTICAL_DEMANDE | VERTICAL_RELAXATION));
}

// Two rows, latitude then longitude, each with 1 at its position state. R is the channel's 2x2
// covariance, kept symmetric by writing the covariance in both off-diagonal cells.
int filtre_construit_position(filtre_ins *f, const navigation_observee &nav, const canal_position *c) {
    Mesure m = preparer(f, 2);
    matrice_set(m.R, 0, 0, c->variance_latitude);
    matrice_set(m.R, 1, 1, c->variance_longitude);
    matrice_set(m.R, 0, 1, c->covariance);
    matrice_set(m.R, 1, 0, c->covariance);
    m.h(0, idx(GROUPE_POSITION, 0), 1.0);
    m.h(1, idx(GROUPE_POSITION, 1), 1.0);
    // Only GPS instances 0 and 1 have lever-arm and latency states. Other instances and channel
    // types fill only the position columns and, below, the attitude columns.
    if (c->type == CANAL_GPS && (c->instance == 0 || c->instance == 1)) {
        const uint32_t bdl = c->instance == 0 ? GROUPE_BDL_GPS1 : GROUPE_BDL_GPS2;
        const uint32_t lat = c->instance == 0 ? GROUPE_LATENCE_GPS1 : GROUPE_LATENCE_GPS2;
        for (int j = 0; j < 3; ++j) {
            // Rows 0 and 1 of R turn the body lever-arm states into north and west offsets, which
            // the radii then scale to radians of latitude and longitude.
            m.h(0, idx(bdl, j), -nav.R[0][j] * nav.inv_rayon_meridien);
            m.h(1, idx(bdl, j), nav.R[1][j] * nav.inv_rayon_transverse);
        }
        // A time offset moves the position by velocity times delay: north velocity
        // (vitesse_enu[1]) feeds the latitude row, east velocity the longitude row.
        m.h(0, idx(lat), nav.vitesse_enu[1] * nav.inv_rayon_meridien);
        m.h(1, idx(lat), nav.vitesse_enu[0] * nav.inv_rayon_transverse);
    }
    // The lever arm turns with the attitude: an attitude error moves the corrected position by
    // the error's rotation of the arm (north, west, up components a), attitude states north,
    // east, down.
    const int att = idx(GROUPE_ATTITUDE);
    if (att >= 0 && c->bdl != nullptr) {
        double L[3];
        bras_levier_get(c->bdl, &L[0], &L[1], &L[2]);
        double a[3];
        // a = R L, the arm expressed in north-west-up.
        for (int i = 0; i < 3; ++i) a[i] = nav.R[i][0] * L[0] + nav.R[i][1] * L[1] + nav.R[i][2] * L[2];
        m.h(0, att + 1, -a[2] * nav.inv_rayon_meridien);
        m.h(0, att + 2, a[1] * nav.inv_rayon_meridien);
        m.h(1, att, a[2] * nav.inv_rayon_transverse);
        m.h(1, att + 2, a[0] * nav.inv_rayon_transverse);
    }
    vecteur_set(m.z, 0, c->innovation_latitude);
    // Scaling by cos latitude turns the longitude innovation into the same east-distance form as
    // the H rows, which use 1/(RE+h). For example, at latitude 60 degrees an innovation of 2e-6
    // rad becomes 1e-6.
    vecteur_set(m.z, 1, c->innovation_longitude * nav.cos_latitude);
    return 2;
}

int filtre_construit_altitude(filtre_ins *f, const canal_altitude *c) {
    Mesure m = preparer(f, 1);
    // One row. If the vertical group is absent, h drops the entry, leaving H all zero.
    m.h(0, idx(GROUPE_VERTICAL, 0), -1.0);
    vecteur_set(m.z, 0, c->innovation);
    matrice_set(m.R, 0, 0, c->variance);
    return 1;
}

int filtre_construit_lbl(filtre_ins *f, const navigation_observee &nav, const canal_lbl *c) {
    // One row for a range to a beacon. Both z and H are in units scaled by the measured distance r
    // (see z and R below).
    Mesure m = preparer(f, 1);
    const double dN = c->delta_nord, dE = c->delta_est, dU = c->delta_haut;
    const double rm = c->rayon_meridien, rt = c->rayon_transverse;
    const double r = c->distance_mesuree;
    m.h(0, idx(GROUPE_POSITION, 0), -dN * rm);
    m.h(0, idx(GROUPE_POSITION, 1), -dE * rt);
    // The vertical column is written only while vertical states are usable and altitude-stabilised
    // mode is off.
    if (filtre_vertical_autorise(f) && !(f->etat_filtre & MODE_ALTITUDE_STABILISEE))
        m.h(0, idx(GROUPE_VERTICAL, 0), dU);
    if (filtre_groupe_present(GROUPE_LBL)) {
        const int b = c->instance;
        double R[3][3];
        // The arguments fill R column by column, so R[i][j] ends up indexed by row and then
        // column.
        quaternion_get_matrice(&c->attitude, &R[0][0], &R[1][0], &R[2][0], &R[0][1], &R[1][1], &R[2][1], &R[0][2],
                               &R[1][2], &R[2][2]);
        // Beacon instances 0-3 own three position states each (columns 0-11 of the group). Any
        // other instance skips them, but the shared terms at columns 12-16 are still filled.
        if (b >= 0 && b < 4) {
            m.h(0, idx(GROUPE_LBL, 3 * b), -dN * rm);
            m.h(0, idx(GROUPE_LBL, 3 * b + 1), std::cos(c->balise_latitude) * (-dE * rt));
            m.h(0, idx(GROUPE_LBL, 3 * b + 2), -dU);
        }
        // Column j takes the delta dotted with column j of R, with the east part negated.
        for (int j = 0; j < 3; ++j) m.h(0, idx(GROUPE_LBL, 13 + j), dN * R[0][j] - dE * R[1][j] + dU * R[2][j]);
        m.h(0, idx(GROUPE_LBL, 16), -r * r);
        m.h(0, idx(GROUPE_LBL, 12), -(dN * nav.vitesse_enu[1] + dE * nav.vitesse_enu[0] + dU * nav.vitesse_enu[2]));
    }
    // Example: with r = 100, z = 100 x innovation and R = 10001 x variance.
    vecteur_set(m.z, 0, c->innovation * r);
    matrice_set(m.R, 0, 0, (r * r + 1.0) * c->variance);
    return 1;
}

int filtre_construit_vitesse(filtre_ins *f, const canal_vitesse *c) {
    const bool courant = filtre_groupe_present(GROUPE_COURANT);
    const bool fond = c->type == CANAL_FOND;
    const bool standard = !c->modele_cap_seul;
    const bool vertical = filtre_vertical_autorise(f);
    int lignes;
    // Water velocity (2 rows) and log (1 row) are observed only when the current group exists;
    // with 0 rows the caller refuses the vector. Bottom velocity has 3 rows only with the standard
    // model and vertical states usable, otherwise 2. Any other type has 2.
    switch (c->type) {
        case CANAL_EAU: lignes = courant ? 2 : 0; break;
        case CANAL_LOCH: lignes = courant ? 1 : 0; break;
        case CANAL_FOND: lignes = (standard && vertical) ? 3 : 2; break;
        default: lignes = 2; break;
    }
    if (lignes == 0) return 0;
    Mesure m = preparer(f, lignes);
    const double *C = c->rotation;
    const double *p = c->vitesse_predite;
    const double *J = c->jacobien_attitude;
    const double *K = c->jacobien_bdl;
    const int vn = idx(GROUPE_VITESSE, 1), ve = idx(GROUPE_VITESSE, 0);
    const int cn = idx(GROUPE_COURANT, 1), ce = idx(GROUPE_COURANT, 0);
    const int vz = idx(GROUPE_VERTICAL, 1);
    const int att = idx(GROUPE_ATTITUDE);
    // Rows z, y, x in turn: when two axes share a row, the x-axis entries stay.
    for (int a = 2; a >= 0; --a) {
        // An axis without a row of its own folds into row 0. With 2 rows: z goes to row 0, y to
        // row 1, then x to row 0 last, so x overwrites every column, R and z entry that z wrote.
        // With 1 row, all three axes fold into row 0.
        const int r = a < lignes ? a : 0;
        m.h(r, vn, -C[3 * a]);
        m.h(r, ve, C[3 * a + 1]);
        if (c->type == CANAL_EAU || c->type == CANAL_LOCH) {
            m.h(r, cn, -C[3 * a]);
            m.h(r, ce, C[3 * a + 1]);
        }
        if (fond) {
            if (vertical && standard) m.h(r, vz, C[3 * a + 2]);
            if (standard) {
                // Cross-product terms of the predicted velocity p for a small rotation about each
                // axis, picked by axis a.
                const double rx[3] = {0.0, p[2], -p[1]};  // about x: rows x, y, z
                const double ry[3] = {-p[2], 0.0, p[0]};  // about y
                m.h(r, idx(GROUPE_DESALIGNEMENT_DVL_ROULIS), rx[a]);
                m.h(r, idx(GROUPE_DESALIGNEMENT_DVL_TANGAGE), ry[a]);
            }
            const double rz[3] = {p[1], -p[0], 0.0};  // about z
            m.h(r, idx(GROUPE_DESALIGNEMENT_DVL_CAP), rz[a]);
            if (att >= 0) {
                if (standard) {
                    m.h(r, att, J[3 * a]);
                    m.h(r, att + 1, -J[3 * a + 1]);
                }
                m.h(r, att + 2, -J[3 * a + 2]);
            }
            for (int j = 0; j < 3; ++j) m.h(r, idx(GROUPE_BDL_DVL, j), K[3 * a + j]);
            // Scale-factor error shifts each axis by minus the predicted velocity on it.
            m.h(r, idx(GROUPE_FACTEUR_ECHELLE_DVL), -p[a]);
        }
        // Both are written per axis, so a folded row keeps the variance and innovation of the last
        // axis written.
        matrice_set(m.R, r, r, c->variance[a]);
        vecteur_set(m.z, r, c->innovation[a]);
    }
    return lignes;
}

int filtre_construit_odometre(filtre_ins *f, const canal_vitesse *c) {
    // One row whose coefficients come from the channel's odometer integrals k; only k[0]-k[10] and
    // k[19] are used.
    Mesure m = preparer(f, 1);
    const double *k = c->integrales_odometre;
    m.h(0, idx(GROUPE_DESALIGNEMENT_DVL_TANGAGE), -k[5]);
    m.h(0, idx(GROUPE_DESALIGNEMENT_DVL_CAP), k[4]);
    const int att = idx(GROUPE_ATTITUDE);
    if (att >= 0) {
        m.h(0, att, k[6]);
        m.h(0, att + 1, -k[7]);
        m.h(0, att + 2, -k[8]);
    }
    m.h(0, idx(GROUPE_BDL_DVL, 0), k[9]);
    m.h(0, idx(GROUPE_BDL_DVL, 1), k[10]);
    m.h(0, idx(GROUPE_VITESSE, 1), -k[0]);
    m.h(0, idx(GROUPE_VITESSE, 0), k[1]);
    // Vertical velocity and the land vertical state enter only while vertical states are usable.
    if (filtre_vertical_autorise(f)) {
        m.h(0, idx(GROUPE_VERTICAL, 1), k[2]);
        m.h(0, idx(GROUPE_TERRESTRE_VERTICAL), k[19]);
    }
    m.h(0, idx(GROUPE_FACTEUR_ECHELLE_DVL), -k[3]);
    // Example: variance 0.5 and facteur_echelle 0.2 give R = max(0.5, 1.44) = 1.44.
    const double k1 = 1.0 + c->facteur_echelle;
    matrice_set(m.R, 0, 0, std::fmax(c->variance[0], k1 * k1));
    vecteur_set(m.z, 0, c->innovation[0]);
    return 1;
}

int filtre_construit_contrainte_terrestre(filtre_ins *f, const navigation_observee &nav) {
    const bool sol = terrestre();
    // Row t = 0 is the transverse constraint; row w = lignes - 1 is the vertical one. There are 2
    // rows only on land with vertical states usable. With 1 row, w and t coincide, and the
    // transverse writes below replace every vertical column, R and z.
    const int lignes = (sol && filtre_vertical_autorise(f)) ? 2 : 1;
    Mesure m = preparer(f, lignes);
    const double *I = nav.I;
    const int t = 0, w = lignes - 1;
    const int vn = idx(GROUPE_VITESSE, 1), ve = idx(GROUPE_VITESSE, 0), vz = idx(GROUPE_VERTICAL, 1);
    const int att = idx(GROUPE_ATTITUDE);
    // Vertical-row entries first: with a single row the transverse ones overwrite them.
    if (sol) {
        m.h(w, idx(GROUPE_DESALIGNEMENT_DVL_ROULIS), -I[13]);
        m.h(w, idx(GROUPE_DESALIGNEMENT_DVL_TANGAGE), I[12]);
        // The explicit zero matters only when the two rows share row 0, where it clears a value
        // written earlier.
        m.h(w, idx(GROUPE_DESALIGNEMENT_DVL_CAP), 0.0);
        if (att >= 0) {
            m.h(w, att, I[21]);
            m.h(w, att + 1, -I[22]);
            m.h(w, att + 2, -I[23]);
        }
        m.h(w, idx(GROUPE_BDL_DVL, 0), I[39]);
        m.h(w, idx(GROUPE_BDL_DVL, 1), I[40]);
        if (lignes == 2) {
            m.h(w, vn, -I[6]);
            m.h(w, ve, I[7]);
            m.h(w, vz, I[8]);
            m.h(w, idx(GROUPE_TERRESTRE_VERTICAL), -I[46]);
        }
        matrice_set(m.R, w, w, nav.ecart_type_vertical_terrestre * nav.ecart_type_vertical_terrestre);
        vecteur_set(m.z, w, nav.residu_vertical);
    }
    // The transverse velocity and current columns are written even off land. These are the only
    // terms that row gets there.
    m.h(t, vn, -I[3]);
    m.h(t, ve, I[4]);
    m.h(t, idx(GROUPE_COURANT, 1), -I[3]);
    m.h(t, idx(GROUPE_COURANT, 0), I[4]);
    if (sol) {
        m.h(t, idx(GROUPE_DESALIGNEMENT_DVL_ROULIS), I[14]);
        // With a single row, this zero overwrites the I[12] written for the vertical constraint.
        m.h(t, idx(GROUPE_DESALIGNEMENT_DVL_TANGAGE), 0.0);
        m.h(t, idx(GROUPE_DESALIGNEMENT_DVL_CAP), -I[12]);
        m.h(t, idx(GROUPE_TERRESTRE_TRANSVERSE), -I[47]);
        if (att >= 0) {
            m.h(t, att, I[18]);
            m.h(t, att + 1, -I[19]);
            m.h(t, att + 2, -I[20]);
        }
        m.h(t, idx(GROUPE_BDL_DVL, 0), I[36]);
        m.h(t, idx(GROUPE_BDL_DVL, 1), I[37]);
        if (lignes == 2) m.h(t, vz, I[5]);
    }
    matrice_set(m.R, t, t, nav.ecart_type_transverse * nav.ecart_type_transverse);
    vecteur_set(m.z, t, nav.residu_transverse);
    return lignes;
}

int filtre_construit_metrologie(filtre_ins *f, const navigation_observee &nav, const canal_metrologie *c) {
    // Two rows (latitude, longitude), plus altitude as a third row when vertical states are
    // usable.
    const bool vertical = filtre_vertical_autorise(f);
    const int lignes = vertical ? 3 : 2;
    Mesure m = preparer(f, lignes);
    // Instance 1 uses the second triple of metrology states; any other instance uses the first.
    const int i = c->instance == 1 ? 1 : 0;
    m.h(0, idx(GROUPE_POSITION, 0), 1.0);
    m.h(0, idx(GROUPE_METROLOGIE, 3 * i), 1.0);
    m.h(1, idx(GROUPE_POSITION, 1), 1.0);
    m.h(1, idx(GROUPE_METROLOGIE, 3 * i + 1), nav.cos_latitude);
    // z is formed here from the navigation position minus the channel's reference position, not
    // taken from an innovation field.
    vecteur_set(m.z, 0, nav.latitude - c->latitude);
    vecteur_set(m.z, 1, (nav.longitude - c->longitude) * nav.cos_latitude);
    if (vertical) {
        m.h(2, idx(GROUPE_VERTICAL, 0), -1.0);
        m.h(2, idx(GROUPE_METROLOGIE, 3 * i + 2), 1.0);
        vecteur_set(m.z, 2, nav.altitude - c->altitude);
    }
    // Diagonal R from variance[0] to variance[lignes-1].
    for (int k = 0; k < lignes; ++k) matrice_set(m.R, k, k, c->variance[k]);
    return lignes;
}

// Dot product of row `ligne` of the last H with the current state over the filter's n columns;
// `ligne` must lie below the row count of that build.
double filtre_prediction(const filtre_ins *f, int ligne) {
    const matrice *H = Kalman_get_observation(f->kalman);
    const vecteur *x = Kalman_get_etat(f->kalman);
    double s = 0.0;
    for (int j = 0; j < f->n; ++j) s += matrice_get(H, ligne, j) * vecteur_get(x, j);
    return s;
}

// --- build, gate, clear ---

void filtre_observe_position(filtre_ins *f, integrateur_nav *nav, canal_position *c, temps *date) {
    // A fix taken back after a drift widens the navigation states only (attitude, velocity,
    // position, the first groups): the calibration states, unobservable there, must not grow
    // with every reacquisition.
    c->rejet->etats_reprise = idx(GROUPE_POSITION, 1) + 1;
    filtre_construit_position(f, navigation_observee_depuis(nav), c);
    // The gate's row-by-row update needs a diagonal R. A zero covariance already gives one, so the
    // decorrelation runs only otherwise.
    if (c->covariance != 0.0) Kalman_decorrelate_mesures(f->kalman);
    rejet_update(c->rejet, f->kalman, date);
    canal_position_clear_pret(c);
}

void filtre_observe_altitude(filtre_ins *f, canal_altitude *c, temps *date) {
    // During a vertical demand or relaxation, the vector is neither built nor refused; only its
    // ready flag is cleared.
    if (!(f->etat_filtre & (VERTICAL_DEMANDE | VERTICAL_RELAXATION))) {
        // In hydro altitude mode, only vectors whose mode_gps is 4 are built; all others are
        // refused without update.
        if ((f->etat_filtre & MODE_ALTITUDE_HYDRO) && c->mode_gps != 4) {
            refuser(c->rejet);
        } else {
            filtre_construit_altitude(f, c);
            rejet_update(c->rejet, f->kalman, date);
        }
    }
    canal_altitude_clear_pret(c);
}

void filtre_observe_lbl(filtre_ins *f, integrateur_nav *nav, canal_lbl *c, temps *date) {
    filtre_construit_lbl(f, navigation_observee_depuis(nav), c);
    rejet_update(c->rejet, f->kalman, date);
    canal_lbl_clear_pret(c);
}

void filtre_observe_vitesse(filtre_ins *f, integrateur_nav *nav, canal_vitesse *c, temps *date) {
    // On land, bottom velocity goes through the odometer model, which clears the ready flag
    // itself; returning avoids a second clear.
    if (terrestre() && c->type == CANAL_FOND) {
        filtre_observe_odometre(f, c, date);
        return;
    }
    // Zero rows means the channel type has no model in this configuration, so the vector is
    // refused rather than gated.
    if (filtre_construit_vitesse(f, c) > 0) rejet_update(c->rejet, f->kalman, date);
    else refuser(c->rejet);
    canal_vitesse_clear_pret(c);
}

void filtre_observe_odometre(filtre_ins *f, canal_vitesse *c, temps *date) {
    filtre_construit_odometre(f, c);
    rejet_update(c->rejet, f->kalman, date);
    canal_vitesse_clear_pret(c);
}

int filtre_observe_contrainte_terrestre(filtre_ins *f, integrateur_nav *nav) {
    const navigation_observee n = navigation_observee_depuis(nav);
    filtre_construit_contrainte_terrestre(f, n);
    // Builds without calling the gate. Example: with a standard deviation of 0.5, a residual of
    // 1.4 returns 1 and 1.6 returns 0.
    return std::fabs(n.residu_transverse) <= 3.0 * n.ecart_type_transverse ? 1 : 0;
}

void filtre_observe_metrologie(filtre_ins *f, integrateur_nav *nav, canal_metrologie *c, temps *date) {
    filtre_construit_metrologie(f, navigation_observee_depuis(nav), c);
    rejet_update(c->rejet, f->kalman, date);
    canal_metrologie_clear_pret(c);
}
