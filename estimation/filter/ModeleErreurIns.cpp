// INS error model: transition matrix from the cycle integrals, process noise and initial covariance.
#include <algorithm>
#include <cmath>

#include "estimation/status/EtatFiltre.h"
#include "estimation/filter/FiltreIns.h"
#include "estimation/filter/IntegralesCycle.h"
#include "estimation/filter/ModeleErreurIns.h"
#include "estimation/filter/NoyauAcces.h"

namespace {

// The sign is applied row by row wherever a gyro bias or a calibration state feeds the three
// attitude errors. It keeps the north row and flips the west and up rows.
constexpr double kSigma[3] = {1.0, -1.0, -1.0};  // NWU rows to north, east, down

// A negative index makes set do nothing, because the code treats it as a state that is not
// present. Couplings to groups that are configured out are therefore dropped without a branch at
// each call site.
struct Phi {
    matrice *m;
    void set(int i, int j, double v) const {
        if (i >= 0 && j >= 0) matrice_set(m, i, j, v);
    }
};

// With k left at 0 this returns the first member of the group, which callers use as a base for
// offsets such as bg + c.
int idx(uint32_t g, int k = 0) { return filtre_indice(g, k); }

// Entries of a calibration state k whose navigation-frame sensitivity (before the sign s) is v.
void calibration_gyro(const Phi &phi, const double *v, int k, int s) {
    // This fills column k of the three attitude rows. For example, with s = -1 and v = (1, 2, 3)
    // the entries are (-1, 2, 3), since kSigma and s both flip the last two rows.
    const int aN = idx(GROUPE_ATTITUDE);
    if (aN < 0 || k < 0) return;
    for (int r = 0; r < 3; ++r) phi.set(aN + r, k, kSigma[r] * s * v[r]);
}

// The NWU components are sent to the velocity rows as follows: v[0] goes to north unchanged, while
// v[1] (west) goes to east and v[2] goes to vertical, both negated. The velocity group stores east
// before north.
void calibration_accelero(const Phi &phi, const double *v, int k, int s) {
    if (k < 0) return;
    const int ve = idx(GROUPE_VITESSE, 0), vn = idx(GROUPE_VITESSE, 1), vz = idx(GROUPE_VERTICAL, 1);
    if (vn >= 0) phi.set(vn, k, s * v[0]);
    if (ve >= 0) phi.set(ve, k, -s * v[1]);
    if (vz >= 0) phi.set(vz, k, -s * v[2]);
}

// Integral of column c of R times the increment about axis j.
const double *bloc(const double *integrales, int c, int j) { return integrales + 9 * j + 3 * c; }

// Cross-axis terms in member order xy, xz, yx, yz, zx, zy: (body axis, input axis).
constexpr int kCalage[6][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};

}  // namespace

// The cycle integrals arrive unsigned, so every coupling is multiplied by s and a backward pass
// reverses them. Tabs stays positive for the decays, so a state relaxes at the same rate in either
// direction. Only the entries of present groups are written.
void filtre_remplir_transition(filtre_ins *f, const integrales_cycle &ic, uint32_t etat_vertical) {
    const Phi phi{Kalman_get_transition(f->kalman)};
    // A sens of 0 is treated as forward.
    const int s = ic.sens >= 0 ? 1 : -1;
    const double L = f->longueur_cycle;
    // For example, L = 50 and dt = 0.01 give Tabs = 0.5 s, and T = -0.5 s when processing
    // backward.
    const double Tabs = L * ic.dt;
    const double T = Tabs * s;
    const double W[3] = {s * ic.rotation_nav[0], s * ic.rotation_nav[1], s * ic.rotation_nav[2]};
    const double Pi[3] = {s * ic.transport[0], s * ic.transport[1], s * ic.transport[2]};
    const double F[3] = {s * ic.force_nav[0], s * ic.force_nav[1], s * ic.force_nav[2]};
    const double V[3] = {s * ic.vitesse[0], s * ic.vitesse[1], s * ic.vitesse[2]};
    // The column-by-column storage is transposed here. M[r][c] reads somme_dcm[3c + r], so M[1][2]
    // comes from element 7.
    double M[3][3];  // M(r, c) = dt s sum C(r, c); somme_dcm is column by column
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) M[r][c] = ic.dt * s * ic.somme_dcm[3 * c + r];
    const double cosl = ic.cos_latitude, tanl = ic.tan_latitude;
    const double cos2 = cosl * cosl;
    const double inv_re = ic.inv_rayon_transverse, inv_rn = ic.inv_rayon_meridien;
    const double omN = ic.rotation_terre[0], omU = ic.rotation_terre[2];

    const int aN = idx(GROUPE_ATTITUDE, 0), aE = idx(GROUPE_ATTITUDE, 1), aD = idx(GROUPE_ATTITUDE, 2);
    const int ve = idx(GROUPE_VITESSE, 0), vn = idx(GROUPE_VITESSE, 1);
    const int lat = idx(GROUPE_POSITION, 0), lon = idx(GROUPE_POSITION, 1);
    const int alt = idx(GROUPE_VERTICAL, 0), vz = idx(GROUPE_VERTICAL, 1);
    const int bg = idx(GROUPE_BIAIS_GYRO), ba = idx(GROUPE_BIAIS_ACCELERO);

    // This is the skew-symmetric coupling of the integrated navigation rotation W between the
    // three attitude errors. Having aN present implies the group's other two members are present.
    if (aN >= 0) {
        phi.set(aN, aE, -W[2]);
        phi.set(aN, aD, W[1]);
        phi.set(aE, aN, W[2]);
        phi.set(aE, aD, W[0]);
        phi.set(aD, aN, -W[1]);
        phi.set(aD, aE, -W[0]);
        if (bg >= 0)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) phi.set(aN + r, bg + c, kSigma[r] * M[r][c]);
        // A horizontal velocity error changes the transport rate, which in turn drives attitude.
        // The mapping is east velocity to the north and down rows, and north velocity to east.
        if (ve >= 0) {
            phi.set(aN, ve, -T * inv_re);
            phi.set(aE, vn, T * inv_rn);
            phi.set(aD, ve, T * tanl * inv_re);
        }
        if (lat >= 0) {
            phi.set(aN, lat, T * omU);
            // Pi[0] / cos2 is the latitude derivative of the integrated transport term, added to
            // the earth-rate term.
            phi.set(aD, lat, Pi[0] / cos2 + T * omN);
        }
        // Gyro calibration.
        const double *G = ic.gyro;
        calibration_gyro(phi, bloc(G, 0, 0), idx(GROUPE_FACTEUR_ECHELLE_GYRO_XY, 0), s);
        calibration_gyro(phi, bloc(G, 1, 1), idx(GROUPE_FACTEUR_ECHELLE_GYRO_XY, 1), s);
        calibration_gyro(phi, bloc(G, 2, 2), idx(GROUPE_FACTEUR_ECHELLE_GYRO_Z, 0), s);
        for (int k = 0; k < 6; ++k)
            calibration_gyro(phi, bloc(G, kCalage[k][0], kCalage[k][1]), idx(GROUPE_CALAGE_GYRO, k), s);
        for (int j = 0; j < 3; ++j) calibration_gyro(phi, ic.asymetrie + 3 * j, idx(GROUPE_DISSYMETRIE, j), s);
    }

    if (ve >= 0) {
        // These are the velocity-to-velocity couplings from Coriolis and transport. Only the east
        // diagonal differs from identity through tanl * Pi[1].
        phi.set(ve, ve, 1.0 + tanl * Pi[1]);
        phi.set(ve, vn, T * omU + W[2]);
        phi.set(vn, ve, -2.0 * W[2]);
        if (aN >= 0) {
            phi.set(ve, aN, F[2]);
            phi.set(ve, aD, F[0]);
            phi.set(vn, aE, -F[2]);
            phi.set(vn, aD, F[1]);
        }
        if (lat >= 0) {
            // Dividing Pi[0] by Tabs turns the integrated transport into its cycle mean. b is
            // therefore a rate that multiplies the integrated velocity.
            const double b = 2.0 * omN + Pi[0] / (Tabs * cos2);
            phi.set(ve, lat, b * V[0]);
            phi.set(vn, lat, b * V[1]);
        }
    }
    if (vz >= 0 && aN >= 0) {
        phi.set(vz, aN, -F[1]);
        phi.set(vz, aE, -F[0]);
    }
    // Accelerometer bias columns follow the same sign pattern as calibration_accelero, using the
    // summed rotation M in place of an increment integral.
    if (ba >= 0)
        for (int c = 0; c < 3; ++c) {
            if (vn >= 0) phi.set(vn, ba + c, M[0][c]);
            if (ve >= 0) phi.set(ve, ba + c, -M[1][c]);
            if (vz >= 0) phi.set(vz, ba + c, -M[2][c]);
        }
    // Accelerometer calibration.
    {
        const double *A = ic.accelero;
        calibration_accelero(phi, bloc(A, 0, 0), idx(GROUPE_FACTEUR_ECHELLE_ACCELERO_XY, 0), s);
        calibration_accelero(phi, bloc(A, 1, 1), idx(GROUPE_FACTEUR_ECHELLE_ACCELERO_XY, 1), s);
        calibration_accelero(phi, bloc(A, 2, 2), idx(GROUPE_FACTEUR_ECHELLE_ACCELERO_Z, 0), s);
        for (int k = 0; k < 6; ++k)
            calibration_accelero(phi, bloc(A, kCalage[k][0], kCalage[k][1]), idx(GROUPE_CALAGE_ACCELERO, k), s);
        for (int j = 0; j < 3; ++j)
            calibration_accelero(phi, ic.asymetrie + 9 + 3 * j, idx(GROUPE_DISSYMETRIE, 3 + j), s);
    }
    // Because element (r, i) sits at r + 3i, index 3i is row 0 (north), 3i + 1 is row 1 (west,
    // negated to east) and 3i + 2 is row 2 (up, negated).
    const int bdl = idx(GROUPE_BDL_ACCELERO);
    if (bdl >= 0)
        for (int i = 0; i < 9; ++i) {
            if (vn >= 0) phi.set(vn, bdl + i, s * ic.bdl_accelero[3 * i]);
            if (ve >= 0) phi.set(ve, bdl + i, s * ic.bdl_accelero[3 * i + 1]);
            if (vz >= 0) phi.set(vz, bdl + i, s * ic.bdl_accelero[3 * i + 2]);
        }
    const int sync = idx(GROUPE_SYNCHRO_GYRO_ACCELERO);
    if (sync >= 0) {
        if (vn >= 0) phi.set(vn, sync, s * ic.sculling[0]);
        if (ve >= 0) phi.set(ve, sync, -s * ic.sculling[1]);
        if (vz >= 0) phi.set(vz, sync, -s * ic.sculling[2]);
    }
    if (vz >= 0 && alt >= 0) {
        // Gravity falls with height: an altitude error feeds the vertical velocity error in
        // forward time, so the entry takes the sign of T like every other coupling.
        phi.set(vz, alt, 2.0 * ic.gravite * inv_rn * T);
        // Altitude integrates vertical velocity over the signed cycle duration.
        phi.set(alt, vz, T);
    }
    if (lat >= 0) {
        // When latitude is present, longitude is present too, since both are members of the
        // position group.
        if (vn >= 0) phi.set(lat, vn, T * inv_rn);
        if (ve >= 0) phi.set(lon, ve, T * inv_re);
        phi.set(lon, lat, Pi[2]);
        phi.set(lon, lon, 1.0 - tanl * Pi[1]);
    }
    // Decays.
    const int cour = idx(GROUPE_COURANT);
    if (cour >= 0)
        for (int k = 0; k < 2; ++k) phi.set(cour + k, cour + k, 1.0 - f->inv_tau_courant * Tabs);
    if (ba >= 0)
        for (int k = 0; k < 3; ++k) phi.set(ba + k, ba + k, 1.0 - config_filtre().inv_tau_accelero * Tabs);
    if (bg >= 0)
        for (int k = 0; k < 3; ++k) phi.set(bg + k, bg + k, 1.0 - config_filtre().inv_tau_gyro * Tabs);
    const int l1 = idx(GROUPE_LATENCE_GPS1), l2 = idx(GROUPE_LATENCE_GPS2);
    if (l1 >= 0) phi.set(l1, l1, 1.0 - f->inv_tau_latence_gps1 * Tabs);
    if (l2 >= 0) phi.set(l2, l2, 1.0 - f->inv_tau_latence_gps2 * Tabs);

    // Vertical decoupling, last.
    if (alt >= 0 && (etat_vertical & (VERTICAL_RELAXATION | VERTICAL_ATTENTE))) {
        // Zeroing the alt and vz rows and columns across all n states also removes their own
        // diagonals and their mutual coupling. This runs after every other coupling, so it
        // overrides anything set earlier.
        for (int k = 0; k < f->n; ++k) {
            phi.set(alt, k, 0.0);
            phi.set(vz, k, 0.0);
            phi.set(k, alt, 0.0);
            phi.set(k, vz, 0.0);
        }
        // Relaxation decays both states with the same first-order factor, while waiting holds them
        // constant.
        const double d = (etat_vertical & VERTICAL_RELAXATION) ? 1.0 - f->inv_tau_vertical * Tabs : 1.0;
        phi.set(alt, alt, d);
        phi.set(vz, vz, d);
    }
}

// The integrals are read before they are cleared, so the matrix sees this cycle's sums and the
// next cycle accumulates from zero. Reversing the two calls would give a transition built from
// empty integrals.
void filtre_compute_transition(filtre_ins *f, integrateur_nav *nav) {
    integrales_cycle ic{};
    integrales_cycle_lire(nav, &ic);
    filtre_remplir_transition(f, ic, f->etat_filtre);
    integrales_cycle_effacer(nav);
}

// --- process noise ---

namespace {

// Only diagonal entries of the process noise are ever written, and absent states (negative index)
// are skipped.
void set_q(filtre_ins *f, int i, double v) {
    if (i >= 0) matrice_set(Kalman_get_bruit_etat(f->kalman), i, i, v);
}

double bruit_vitesse_nominal(const filtre_ins *f) {
    // The gyro quantization is scaled by gravity into horizontal acceleration. For example, an
    // accelerometer white noise of 0.001 and a gyro quantization of 0.0001 give (1e-6 + 9.62e-7)
    // times the cycle duration.
    const double q = 9.81 * f->bruit_quantification_gyro;
    return (f->bruit_blanc_accelero * f->bruit_blanc_accelero + q * q) * filtre_duree_cycle(f);
}

double bruit_attitude_nominal(const filtre_ins *f) {
    return f->bruit_blanc_gyro * f->bruit_blanc_gyro * filtre_duree_cycle(f);
}

// Re-tuned bias noise, driving the variance back towards its initial value. A variance already
// above its initial value gives no noise rather than a negative one.
void relax_biais(filtre_ins *f, uint32_t groupe, double k) {
    // A k of zero returns early and leaves the bias noise as it was. The formula reads the current
    // covariance, so its result depends on when in the cycle it is called. For example, sigma =
    // 0.01, P = 6e-5, Tabs = 0.5 and k = 0.1 give 0.1 * 4e-5 = 4e-6.
    const int i0 = idx(groupe);
    if (i0 < 0 || k == 0.0) return;
    const double Tabs = filtre_duree_cycle(f);
    matrice *P = Kalman_get_covariance(f->kalman);
    for (int c = 0; c < 3; ++c) {
        const double sigma = f->ecart_type[groupe_numero(groupe)][c];
        const double q = 2.0 * Tabs * k * (sigma * sigma - matrice_get(P, i0 + c, i0 + c));
        set_q(f, i0 + c, std::max(q, 0.0));
    }
}

}  // namespace

void filtre_compute_bruit(filtre_ins *f) {
    matrice *Q = Kalman_get_bruit_etat(f->kalman);
    // Everything is cleared first, so a group with no set_q below keeps zero process noise.
    matrice_fill(Q, 0.0, 0.0);
    const double Tabs = filtre_duree_cycle(f);
    const int a = idx(GROUPE_ATTITUDE);
    if (a >= 0)
        for (int k = 0; k < 3; ++k) set_q(f, a + k, bruit_attitude_nominal(f));
    const int v = idx(GROUPE_VITESSE);
    if (v >= 0)
        for (int k = 0; k < 2; ++k) set_q(f, v + k, bruit_vitesse_nominal(f));
    const int p = idx(GROUPE_POSITION);
    if (p >= 0) {
        // The accelerometer quantization is converted to an angular position noise, so it matches
        // the latitude and longitude states.
        const double q = RADIANS_PAR_METRE * f->bruit_quantification_accelero;
        for (int k = 0; k < 2; ++k) set_q(f, p + k, q * q * Tabs);
    }
    const int bg = idx(GROUPE_BIAIS_GYRO);
    if (bg >= 0)
        for (int k = 0; k < 3; ++k) set_q(f, bg + k, f->bruit_colore_gyro * f->bruit_colore_gyro * Tabs);
    const int ba = idx(GROUPE_BIAIS_ACCELERO);
    if (ba >= 0)
        for (int k = 0; k < 3; ++k) set_q(f, ba + k, f->bruit_colore_accelero * f->bruit_colore_accelero * Tabs);
    filtre_compute_bruit_courant(f);
    filtre_compute_bruit_vertical(f);
    const int l1 = idx(GROUPE_LATENCE_GPS1);
    if (l1 >= 0)
        set_q(f, l1, 2.0 * Tabs * f->ecart_type_bruit_latence_gps1 * f->ecart_type_bruit_latence_gps1 *
                         f->inv_tau_latence_gps1);
    const int l2 = idx(GROUPE_LATENCE_GPS2);
    if (l2 >= 0)
        set_q(f, l2, 2.0 * Tabs * f->ecart_type_bruit_latence_gps2 * f->ecart_type_bruit_latence_gps2 *
                         f->inv_tau_latence_gps2);
}

void filtre_compute_bruit_vitesse(filtre_ins *f) {
    const int v = idx(GROUPE_VITESSE);
    if (v < 0) return;
    // The inflation lasts exactly one call: a pending active flag restores the nominal noise
    // first, then a new request inflates it again. If both flags are set on entry, the net effect
    // is the inflated value with the active flag still set.
    if (f->etat_filtre & BRUIT_VITESSE_ACTIF) {
        f->etat_filtre &= ~BRUIT_VITESSE_ACTIF;
        for (int k = 0; k < 2; ++k) set_q(f, v + k, bruit_vitesse_nominal(f));
    }
    if (f->etat_filtre & DEMANDE_BRUIT_VITESSE) {
        f->etat_filtre &= ~DEMANDE_BRUIT_VITESSE;
        f->etat_filtre |= BRUIT_VITESSE_ACTIF;
        for (int k = 0; k < 2; ++k) set_q(f, v + k, 0.010000000000000002);
    }
}

void filtre_compute_bruit_attitude(filtre_ins *f) {
    const int a = idx(GROUPE_ATTITUDE);
    if (a < 0) return;
    // This is the same one-call handshake as for velocity, applied to the three attitude states.
    if (f->etat_filtre & BRUIT_ATTITUDE_ACTIF) {
        f->etat_filtre &= ~BRUIT_ATTITUDE_ACTIF;
        for (int k = 0; k < 3; ++k) set_q(f, a + k, bruit_attitude_nominal(f));
    }
    if (f->etat_filtre & DEMANDE_BRUIT_ATTITUDE) {
        f->etat_filtre &= ~DEMANDE_BRUIT_ATTITUDE;
        f->etat_filtre |= BRUIT_ATTITUDE_ACTIF;
        for (int k = 0; k < 3; ++k) set_q(f, a + k, 3.0461741978670873e-6);
    }
}

void filtre_relax_biais_gyro(filtre_ins *f) { relax_biais(f, GROUPE_BIAIS_GYRO, config_filtre().attenuation_biais_gyro); }

void filtre_relax_biais_accelero(filtre_ins *f) {
    relax_biais(f, GROUPE_BIAIS_ACCELERO, config_filtre().attenuation_biais_accelero);
}

void filtre_compute_bruit_vertical(filtre_ins *f) {
    const int alt = idx(GROUPE_VERTICAL, 0), vz = idx(GROUPE_VERTICAL, 1);
    if (alt < 0) return;
    const double Tabs = filtre_duree_cycle(f);
    if (f->etat_filtre & VERTICAL_RELAXATION) {
        const double beta = f->inv_tau_vertical;
        // The altitude reference is taken at three times its standard deviation.
        const double ra = 3.0 * f->ecart_type_ref_altitude, rv = f->ecart_type_ref_vitesse_verticale;
        // Never negative: a cycle longer than 2 / beta would otherwise give a negative variance.
        const double facteur = std::max(Tabs * beta * (2.0 - Tabs * beta), 0.0);
        set_q(f, alt, ra * ra * facteur);
        set_q(f, vz, rv * rv * facteur);
    } else {
        // Outside relaxation, altitude and vertical velocity receive the same noise types the
        // horizontal channel uses.
        set_q(f, alt, Tabs * f->bruit_quantification_accelero * f->bruit_quantification_accelero);
        set_q(f, vz, Tabs * f->bruit_blanc_accelero * f->bruit_blanc_accelero);
    }
}

void filtre_compute_bruit_courant(filtre_ins *f) {
    const int c = idx(GROUPE_COURANT);
    if (c < 0) return;
    const double Tabs = filtre_duree_cycle(f);
    // The noise 2 a^2 Tabs / tau, combined with the 1 - Tabs/tau decay, keeps the stationary
    // variance near a^2 to first order in Tabs/tau.
    set_q(f, c, 2.0 * f->amplitude_courant_est * f->amplitude_courant_est * Tabs * f->inv_tau_courant);
    set_q(f, c + 1, 2.0 * f->amplitude_courant_nord * f->amplitude_courant_nord * Tabs * f->inv_tau_courant);
}

void filtre_set_amplitude_courant(filtre_ins *f, double a) {
    // A negative amplitude is ignored, but the noise is still recomputed. Both components receive
    // the same value.
    if (a >= 0.0) {
        f->amplitude_courant_est = a;
        f->amplitude_courant_nord = a;
    }
    filtre_compute_bruit_courant(f);
}

void filtre_set_temps_correlation_courant(filtre_ins *f, double tau) {
    // A tau above the cap gives zero decay and, through the noise formula, zero current noise. A
    // tau of 1 s or less leaves the previous rate unchanged.
    if (tau > 72000.0) f->inv_tau_courant = 0.0;
    else if (tau > 1.0) f->inv_tau_courant = 1.0 / tau;
    filtre_compute_bruit_courant(f);
}

// Only the east amplitude is returned, and the setter keeps it equal to the north one.
double filtre_get_amplitude_courant(const filtre_ins *f) { return f->amplitude_courant_est; }

double filtre_get_temps_correlation_courant(const filtre_ins *f) {
    // Any rate under the threshold, including the zero set for long times, is reported as the
    // 72000 s cap.
    if (f->inv_tau_courant < 1.388888888888889e-5) return 72000.0;
    return 1.0 / f->inv_tau_courant;
}

void filtre_init_covariance(filtre_ins *f) {
    matrice *P = Kalman_get_covariance(f->kalman);
    matrice_fill(P, 0.0, 0.0);
    // P is built diagonal from the configured standard deviations squared. The auxiliary bias
    // group and absent groups are skipped and stay at zero.
    for (int b = 0; b < NB_GROUPES_ETAT; ++b) {
        const uint32_t g = 1u << b;
        if (g == GROUPE_BIAIS_AUXILIAIRES || !filtre_groupe_present(g)) continue;
        for (int k = 0; k < groupe_nb_membres(b); ++k) {
            const int i = idx(g, k);
            const double s = f->ecart_type[b][k];
            if (i >= 0) matrice_set(P, i, i, s * s);
        }
    }
    // The Kalman object is refactorised once, after the whole diagonal has been written.
    Kalman_refactorise(f->kalman);
}
