/*
 * Implements the U-D Kalman filter on column-major arrays, with leading dimension n for state
 * matrices and m for measurement ones. P is factorised lazily into U and D, guarded by the
 * factorise flag. Measurement updates then run Bierman's scalar update on U, D and x one row at a
 * time. Time updates build W = Phi U and f = Phi x, then a weighted Gram-Schmidt sweep from the
 * last row to the first produces the new U and D_nouveau; the row-by-row variant keeps its place
 * in phase_propagation and ligne_propagation between calls. P is recomposed only every
 * periode_recomposition propagations, so between those times only U and D are current.
 */
#include "estimation/kalman/KalmanUd.h"

#include "estimation/core/Contexte.h"
#include "estimation/core/Message.h"

#include <algorithm>
#include <cmath>

namespace {
// Element (i, j) of a column-major array of leading dimension ld.
inline double& el(double* a, int ld, int i, int j)
{
    return a[i + j * ld];
}

// Upper U-D factorisation of the symmetric n x n matrix p (upper triangle read) into the
// unit upper triangular u and the diagonal d. A zero pivot gives a zero column.
void factoriser(const double* p, int ldp, double* u, int ldu, double* d, int n)
{
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            u[i + j * ldu] = i == j ? 1.0 : 0.0;
    // Columns go from last to first because column i needs U and D of every column k > i. Example
    // P = [[4, 2], [2, 2]]: d1 = 2, u01 = 2 / 2 = 1, d0 = 4 - 1 * 2 * 1 = 2.
    for (int i = n - 1; i >= 0; --i) {
        for (int j = i; j >= 0; --j) {
            double a = p[j + i * ldp];
            for (int k = i + 1; k < n; ++k)
                a -= u[i + k * ldu] * d[k] * u[j + k * ldu];
            if (j == i) {
                d[i] = a;
                u[i + i * ldu] = 1.0;
            } else {
                u[j + i * ldu] = d[i] != 0.0 ? a / d[i] : 0.0;
            }
        }
    }
}

// The same in place: the strict upper triangle receives U, the diagonal D.
void factoriser_sur_place(double* r, int ld, int m)
{
    for (int i = m - 1; i >= 0; --i) {
        for (int j = i; j >= 0; --j) {
            // Each upper entry of column i is read just before it is overwritten, and the sums
            // read only columns k > i, which are already final, so P and its factors can share one
            // array. The diagonal entry is written first because j starts at i.
            double a = r[j + i * ld];
            for (int k = i + 1; k < m; ++k)
                a -= r[i + k * ld] * r[k + k * ld] * r[j + k * ld];
            if (j == i)
                r[i + i * ld] = a;
            else
                r[j + i * ld] = r[i + i * ld] != 0.0 ? a / r[i + i * ld] : 0.0;
        }
    }
}

double element_p(const kalman_ud* k, int i, int j)
{
    const int n = k->n;
    const double* u = k->U->donnees;
    const double* d = k->D->donnees;
    double s = 0.0;
    // U(i, l) is zero for l < i and U(j, l) is zero for l < j, so the sum of U(i, l) D(l) U(j, l)
    // starts at the larger index.
    for (int l = std::max(i, j); l < n; ++l)
        s += u[i + l * n] * u[j + l * n] * d[l];
    return s;
}

// Row r of W = Phi U and element r of Phi x (into f).
void ligne_transition(kalman_ud* k, int r)
{
    const int n = k->n;
    const double* phi = k->Phi->donnees;
    const double* u = k->U->donnees;
    double* w = k->W->donnees;
    for (int c = 0; c < n; ++c) {
        double s = 0.0;
        for (int l = 0; l <= c; ++l) // U is upper triangular
            s += phi[r + l * n] * u[l + c * n];
        w[r + c * n] = s;
    }
    // x itself is not touched here; terminer_propagation copies f into x only once every row is
    // done, so each row uses the old state.
    double s = 0.0;
    const double* x = k->x->donnees;
    for (int l = 0; l < n; ++l)
        s += phi[r + l * n] * x[l];
    k->f->donnees[r] = s;
}

// One row of the Gram-Schmidt sweep: builds D_nouveau(i) and column i of U, and removes
// row i's direction from the rows above it in W and G.
void ligne_mwgs(kalman_ud* k, int i)
{
    const int n = k->n;
    double* w = k->W->donnees;
    double* g = k->G->donnees;
    double* u = k->U->donnees;
    const double* d = k->D->donnees;
    const double* q = k->Q->donnees;
    double* wd = k->h->donnees; // W(i, l) D(l)
    double* gq = k->v->donnees; // G(i, l) Q(l, l)

    // dn is the weighted norm of row i of W and G, with D and the diagonal of Q as weights; the
    // off-diagonal entries of Q are never read.
    double dn = 0.0;
    for (int l = 0; l < n; ++l) {
        wd[l] = w[i + l * n] * d[l];
        gq[l] = g[i + l * n] * q[l + l * n];
        dn += wd[l] * w[i + l * n] + gq[l] * g[i + l * n];
    }
    k->D_nouveau->donnees[i] = dn;
    // When dn is zero, this call does not write the entries above the diagonal in column i.
    u[i + i * n] = 1.0;
    if (dn == 0.0)
        return;
    for (int r = 0; r < i; ++r) {
        double s = 0.0;
        for (int l = 0; l < n; ++l)
            s += wd[l] * w[r + l * n] + gq[l] * g[r + l * n];
        // c, the weighted inner product of row r with row i divided by dn, becomes U(r, i);
        // subtracting c times row i leaves row r orthogonal to row i in that weighting.
        const double c = s / dn;
        u[r + i * n] = c;
        for (int l = 0; l < n; ++l) {
            w[r + l * n] -= c * w[i + l * n];
            g[r + l * n] -= c * g[i + l * n];
        }
    }
}

// End of a propagation: x = Phi x, D = D_nouveau. Returns true when P is due for
// recomposition.
bool terminer_propagation(kalman_ud* k)
{
    std::copy(k->f->donnees, k->f->donnees + k->n, k->x->donnees);
    std::copy(k->D_nouveau->donnees, k->D_nouveau->donnees + k->n, k->D->donnees);
    // With period 10 the counter runs from 1 to 10; the tenth propagation returns true and
    // restarts the counter at 0.
    k->compteur_recomposition += 1;
    if (k->compteur_recomposition >= k->periode_recomposition) {
        k->compteur_recomposition = 0;
        return true;
    }
    return false;
}

void identite(matrice* m)
{
    matrice_fill(m, 0.0, 1.0);
}

// Sums of U and D for the gate: the predicted variance of state j.
double variance_etat(const kalman_ud* k, int j)
{
    const int n = k->n;
    const double* u = k->U->donnees;
    const double* d = k->D->donnees;
    double s = 0.0;
    for (int l = j; l < n; ++l)
        s += u[j + l * n] * u[j + l * n] * d[l];
    return s;
}
} // namespace

kalman_ud* Kalman_create(int n, int m_max)
{
    n = std::max(n, 1);
    m_max = std::max(m_max, 1);
    kalman_ud* k = ins_alloc_type<kalman_ud>();
    k->n = n;
    k->m_max = m_max;
    k->m = m_max;
    k->x = vecteur_create(n);
    k->z = vecteur_create(m_max);
    k->H = matrice_create(m_max, n);
    k->Phi = matrice_create(n, n);
    k->P = matrice_create(n, n);
    k->R = matrice_create(m_max, m_max);
    k->Q = matrice_create(n, n);
    k->D = vecteur_create(n);
    k->U = matrice_create(n, n);
    k->h = vecteur_create(n);
    k->G = matrice_create(n, n);
    k->W = matrice_create(n, n);
    k->D_nouveau = vecteur_create(n);
    k->f = vecteur_create(n);
    k->v = vecteur_create(n);
    k->indice_latitude = -1;
    k->indice_longitude = -1;
    Kalman_reset(k);
    return k;
}

void Kalman_reset(kalman_ud* k)
{
    // Clearing the flag makes the next Kalman_factorise read the zeroed P, which gives a D of all
    // zeros and an identity U.
    k->factorise = 0;
    vecteur_fill(k->x, 0.0);
    vecteur_fill(k->z, 0.0);
    vecteur_fill(k->D, 0.0);
    // The work arrays G, W, D_nouveau, h, f and v are left alone, because every update or
    // propagation writes them before reading them.
    for (matrice* m : {k->H, k->Phi, k->P, k->R, k->Q, k->U})
        matrice_fill(m, 0.0, 0.0);
    k->phase_propagation = 0;
    k->ligne_propagation = 0;
    k->compteur_ecart_type = 0;
    k->compteur_recomposition = 0;
    k->periode_recomposition = 10;
    k->colonne_u = nullptr;
    k->diag_nouveau = nullptr;
}

void Kalman_resize_mesure(kalman_ud* k, int m)
{
    if (m > k->m_max || m < 1) {
        ins_message("Kalman_resize_mesure impossible, pb de dimension\n");
        return;
    }
    if (m == k->m)
        return;
    k->m = m;
    // H becomes m x n, so its leading dimension is m, which the update's indexing hm[ligne + j *
    // m] relies on.
    vecteur_resize(k->z, m);
    matrice_resize(k->H, m, k->n);
    matrice_resize(k->R, m, m);
}

void Kalman_set_indices_position(kalman_ud* k, int indice_latitude, int indice_longitude)
{
    k->indice_latitude = indice_latitude;
    k->indice_longitude = indice_longitude;
}

void Kalman_factorise(kalman_ud* k)
{
    // Updates and propagations change only U, D and x; without this guard, a later call would
    // refactorise a stale P over them.
    if (k->factorise == 1)
        return;
    factoriser(k->P->donnees, k->n, k->U->donnees, k->n, k->D->donnees, k->n);
    k->factorise = 1;
}

void Kalman_refactorise(kalman_ud* k)
{
    k->factorise = 0;
    Kalman_factorise(k);
}

void Kalman_compose_p(kalman_ud* k)
{
    const int n = k->n;
    double* p = k->P->donnees;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i <= j; ++i) {
            const double s = element_p(k, i, j);
            p[i + j * n] = s;
            p[j + i * n] = s;
        }
}

void Kalman_compose_diagonale(kalman_ud* k)
{
    const int n = k->n;
    for (int i = 0; i < n; ++i)
        k->P->donnees[i + i * n] = element_p(k, i, i);
}

void Kalman_compose_element(kalman_ud* k, int i, int j)
{
    const int n = k->n;
    if (i < 0 || j < 0 || i >= n || j >= n)
        return;
    const double s = element_p(k, i, j);
    k->P->donnees[i + j * n] = s;
    k->P->donnees[j + i * n] = s;
}

void Kalman_decorrelate_mesures(kalman_ud* k)
{
    const int m = k->m;
    const int n = k->n;
    double* r = k->R->donnees; // leading dimension m after Kalman_resize_mesure
    // Afterwards R = U_R D_R U_R', with D_R on the diagonal that Kalman_update_mesures reads as
    // each row's noise. Solving U_R z' = z and U_R H' = H then gives measurements whose noise is
    // that diagonal.
    factoriser_sur_place(r, m, m);
    // Back substitution U_R z' = z, and U_R H' = H column by column.
    double* z = k->z->donnees;
    // Rows go from last to first because U_R is unit upper triangular: z[m-1] is unchanged, and
    // for m = 2, z0 becomes z0 - U_R(0, 1) z1.
    for (int i = m - 1; i >= 0; --i)
        for (int c = i + 1; c < m; ++c)
            z[i] -= r[i + c * m] * z[c];
    double* hm = k->H->donnees;
    for (int col = 0; col < n; ++col) {
        double* hc = hm + col * m;
        for (int i = m - 1; i >= 0; --i)
            for (int c = i + 1; c < m; ++c)
                hc[i] -= r[i + c * m] * hc[c];
    }
}

void Kalman_update_mesures(kalman_ud* k)
{
    Kalman_factorise(k);
    const int n = k->n;
    const int m = k->m;
    double* u = k->U->donnees;
    double* d = k->D->donnees;
    double* x = k->x->donnees;
    double* h = k->h->donnees;
    double* f = k->f->donnees;
    double* v = k->v->donnees;
    const double* hm = k->H->donnees;
    for (int ligne = 0; ligne < m; ++ligne) {
        // Only the diagonal of R is read, so correlated noise needs Kalman_decorrelate_mesures
        // first.
        const double r = k->R->donnees[ligne + ligne * m];
        double residu = k->z->donnees[ligne];
        for (int j = 0; j < n; ++j) {
            h[j] = hm[ligne + j * m];
            residu -= h[j] * x[j];
        }
        // f = U'h, using only l <= j because U is upper triangular, and v = D f.
        for (int j = 0; j < n; ++j) {
            double s = 0.0;
            for (int l = 0; l <= j; ++l)
                s += u[l + j * n] * h[l];
            f[j] = s;
            v[j] = d[j] * s;
        }
        // alpha ends as the innovation variance r + sum f(i) v(i). Example n = 1, D = 4, h = 1, r
        // = 1: f = 1, v = 4 and alpha = 5. D becomes 4 * 1 / 5 = 0.8, and x gains 4 / 5 of the
        // residual, which is the scalar Kalman result.
        double alpha = r;
        for (int i = 0; i < n; ++i) {
            const double alpha_prec = alpha;
            alpha = alpha + f[i] * v[i];
            // lambda uses alpha from before term i was added; a zero value gives lambda 0 instead
            // of a division by zero.
            const double lambda = alpha_prec != 0.0 ? -f[i] / alpha_prec : 0.0;
            if (alpha != 0.0)
                d[i] = d[i] * alpha_prec / alpha;
            for (int l = 0; l < i; ++l) {
                const double ui = u[l + i * n];
                u[l + i * n] = ui + lambda * v[l];
                v[l] = v[l] + ui * v[i];
            }
        }
        if (alpha != 0.0) {
            for (int j = 0; j < n; ++j)
                x[j] = x[j] + v[j] * residu / alpha;
        }
    }
}

void Kalman_propagate(kalman_ud* k)
{
    Kalman_factorise(k);
    const int n = k->n;
    // All rows of W and f are built from the old U and x before the sweep overwrites U.
    for (int r = 0; r < n; ++r)
        ligne_transition(k, r);
    identite(k->G);
    // ligne_mwgs writes only the diagonal and the entries above it, so clearing U first leaves
    // zeros wherever it writes nothing.
    matrice_fill(k->U, 0.0, 0.0);
    for (int i = n - 1; i >= 0; --i)
        ligne_mwgs(k, i);
    if (terminer_propagation(k))
        Kalman_compose_p(k);
}

void Kalman_propagate_pas(kalman_ud* k, int i, int j)
{
    const int n = k->n;
    // Call 1 sets up and returns. Calls 2 to n + 1 build rows 0 to n - 1 of W and f, calls n + 2
    // to 2n + 1 sweep rows n - 1 down to 0, and the last call commits; for n = 3 that is 8 calls.
    if (k->phase_propagation == 0) {
        Kalman_factorise(k);
        k->phase_propagation = 1;
        k->ligne_propagation = 0;
        identite(k->G);
        k->colonne_u = k->U->donnees + (n - 1) * n;
        k->diag_nouveau = k->D_nouveau->donnees + (n - 1);
        return;
    }
    if (k->ligne_propagation < n) {
        ligne_transition(k, k->ligne_propagation);
        k->ligne_propagation += 1;
        return;
    }
    // Phases 1 to n map to row n - phase, the same order that Kalman_propagate uses.
    if (k->phase_propagation <= n) {
        ligne_mwgs(k, n - k->phase_propagation);
        k->colonne_u -= n;
        k->diag_nouveau -= 1;
        k->phase_propagation += 1;
        return;
    }
    // Last call: the propagation completes.
    k->phase_propagation = 0;
    k->ligne_propagation = 0;
    k->colonne_u = nullptr;
    k->diag_nouveau = nullptr;
    if (terminer_propagation(k)) {
        // With period 1 all of P is rebuilt; otherwise only the diagonal and the pair (i, j) are,
        // and the rest of P keeps older values.
        if (k->periode_recomposition == 1) {
            Kalman_compose_p(k);
        } else {
            Kalman_compose_diagonale(k);
            Kalman_compose_element(k, i, j);
        }
    }
}

void Kalman_scale_bruit_mesure(kalman_ud* k, double s)
{
    const int m = k->m;
    for (int i = 0; i < m; ++i)
        k->R->donnees[i + i * m] *= s;
}

void Kalman_scale_covariance(kalman_ud* k, double s, int premiers)
{
    Kalman_factorise(k);
    const int n = k->n;
    const int m = (premiers <= 0 || premiers > n) ? n : premiers;
    // P' = S P S with S = diag(sqrt(s) on the first m states, 1 elsewhere): U' = S U S^-1,
    // D' = S^2 D; only U's entries between a scaled row and an unscaled column change.
    const double r = std::sqrt(s);
    double* u = k->U->donnees;
    double* p = k->P->donnees;
    for (int i = 0; i < m; ++i) {
        k->D->donnees[i] *= s;
        for (int j = m; j < n; ++j)
            u[i + j * n] *= r;
    }
    // P is scaled the same way so that it stays consistent with U and D, and the factorise flag
    // stays set.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            p[i + j * n] *= (i < m ? r : 1.0) * (j < m ? r : 1.0);
}

vecteur* Kalman_get_etat(kalman_ud* k) { return k->x; }
vecteur* Kalman_get_mesure(kalman_ud* k) { return k->z; }
matrice* Kalman_get_observation(kalman_ud* k) { return k->H; }
matrice* Kalman_get_transition(kalman_ud* k) { return k->Phi; }
matrice* Kalman_get_bruit_etat(kalman_ud* k) { return k->Q; }
matrice* Kalman_get_bruit_mesure(kalman_ud* k) { return k->R; }
matrice* Kalman_get_covariance(kalman_ud* k) { return k->P; }

double Kalman_variance_etat(const kalman_ud* k, int j)
{
    if (j < 0 || j >= k->n)
        return 0.0;
    return variance_etat(k, j);
}
