/*
 * Allocates column-major double matrices and computes products, scaling, filling and printing on
 * them. Every operation works on the current rows x columns, which matrice_resize may change
 * within the capacity fixed at creation without moving elements. gemm and gemv first apply beta to
 * the output, then accumulate only over the indices both operands hold. They report each dimension
 * disagreement as a message afterwards instead of stopping.
 */
#include "estimation/numeric/Matrice.h"

#include "estimation/core/Contexte.h"
#include "estimation/core/Message.h"
#include "estimation/numeric/Vecteur.h"

#include <algorithm>
#include <string>

namespace {
// Gives 0 when either side is zero or negative, so the loops over it do nothing; the product is
// taken in size_t to avoid int overflow.
std::size_t nombre_elements(int lignes, int colonnes)
{
    if (lignes <= 0 || colonnes <= 0)
        return 0;
    return static_cast<std::size_t>(lignes) * static_cast<std::size_t>(colonnes);
}

// Scales or clears the current rows x columns of C as the beta of a product asks.
void appliquer_beta(matrice* c, double beta)
{
    const std::size_t n = nombre_elements(c->lignes, c->colonnes);
    // beta 0 writes zeros rather than multiplying, so a NaN or infinity already in C does not
    // survive; beta 1 leaves C untouched.
    if (beta == 0.0) {
        std::fill(c->donnees, c->donnees + n, 0.0);
    } else if (beta != 1.0) {
        for (std::size_t k = 0; k < n; ++k)
            c->donnees[k] *= beta;
    }
}
} // namespace

matrice* matrice_create(int lignes, int colonnes)
{
    matrice* m = ins_alloc_type<matrice>();
    const std::size_t n = nombre_elements(lignes, colonnes);
    // capacite is int32_t, so a shape of more than INT32_MAX elements is refused with bad_alloc
    // before the element buffer is allocated.
    if (n > static_cast<std::size_t>(INT32_MAX))
        throw std::bad_alloc();
    m->donnees = ins_alloc_type<double>(n);
    m->lignes = std::max(lignes, 0);
    m->colonnes = std::max(colonnes, 0);
    m->capacite = static_cast<int32_t>(n);
    return m;
}

void matrice_resize(matrice* m, int lignes, int colonnes)
{
    if (lignes < 0 || colonnes < 0 ||
        static_cast<long long>(lignes) * colonnes > static_cast<long long>(m->capacite)) {
        ins_message("matrice_resize impossible, pb de dimension\n");
        return;
    }
    // Elements are not moved: with lignes as the leading dimension, a 2 x 3 matrix resized to 3 x
    // 2 sees storage element 2, formerly (0, 1), as (2, 0).
    m->lignes = lignes;
    m->colonnes = colonnes;
}

void matrice_copy(const matrice* a, matrice* b)
{
    const std::size_t n = std::min(nombre_elements(a->lignes, a->colonnes),
                                   static_cast<std::size_t>(b->capacite));
    // Copies in storage order, so with different shapes elements land at other (i, j) positions in
    // b.
    std::copy(a->donnees, a->donnees + n, b->donnees);
    if (a->lignes != b->lignes || a->colonnes != b->colonnes)
        ins_message("les matrices a & b ne sont pas de la meme taille, matrice_copy impossible\n");
}

void matrice_gemm(int transA, int transB, const matrice* A, const matrice* B, matrice* C,
                  double alpha, double beta)
{
    // beta is applied before the alpha test, so alpha 0 still gives C = beta C; that early return
    // also skips the dimension messages.
    appliquer_beta(C, beta);
    if (alpha == 0.0)
        return;

    const int m = C->lignes;
    const int n = C->colonnes;
    const int rA = transA ? A->colonnes : A->lignes;
    const int cA = transA ? A->lignes : A->colonnes;
    const int rB = transB ? B->colonnes : B->lignes;
    const int cB = transB ? B->lignes : B->colonnes;

    // Only the elements held by both operands take part when the dimensions disagree.
    const int im = std::min(m, rA);
    // With C 3 x 3 and B 4 x 2 (no transpose), jn = 2, so column 2 of C keeps only its beta
    // scaling.
    const int jn = std::min(n, cB);
    const int kn = std::min(cA, rB);
    const double* a = A->donnees;
    const double* b = B->donnees;
    double* c = C->donnees;
    const int la = A->lignes;
    const int lb = B->lignes;
    const int lc = C->lignes;

    for (int j = 0; j < jn; ++j) {
        for (int i = 0; i < im; ++i) {
            double s = 0.0;
            if (!transA && !transB) {
                for (int k = 0; k < kn; ++k)
                    s += a[i + k * la] * b[k + j * lb];
            } else if (transA && !transB) {
                // Row i of A' is column i of A, contiguous from a + i * la, so this branch and the
                // last one read A without stride.
                const double* ai = a + i * la;
                const double* bj = b + j * lb;
                for (int k = 0; k < kn; ++k)
                    s += ai[k] * bj[k];
            } else if (!transA && transB) {
                for (int k = 0; k < kn; ++k)
                    s += a[i + k * la] * b[j + k * lb];
            } else {
                const double* ai = a + i * la;
                for (int k = 0; k < kn; ++k)
                    s += ai[k] * b[j + k * lb];
            }
            // The sum is added to the beta-scaled C, which is why C must not share storage with A
            // or B while they are still being read.
            c[i + j * lc] = alpha * s + c[i + j * lc];
        }
    }

    // The checks come after the product, so a mismatched call has already changed C when its
    // message appears.
    if (cA != rB)
        ins_message("ERROR le nb de colonnes de A n'est pas egale au nb de lignes   de B, "
                    "matrice_gemm ERROR\n");
    if (m != rA)
        ins_message("ERROR le nb de lignes   de A n'est pas egale au nb de lignes   de C, "
                    "matrice_gemm ERROR\n");
    if (n != cB)
        ins_message("ERROR le nb de colonnes de B n'est pas egale au nb de colonnes de C, "
                    "matrice_gemm ERROR\n");
}

void matrice_gemv(int trans, const matrice* A, const vecteur* x, vecteur* y, double alpha,
                  double beta)
{
    const int ny = std::max(y->longueur, 0);
    if (beta == 0.0) {
        std::fill(y->donnees, y->donnees + ny, 0.0);
    } else if (beta != 1.0) {
        for (int i = 0; i < ny; ++i)
            y->donnees[i] *= beta;
    }
    if (alpha == 0.0)
        return;

    // Same scheme as gemm for one column: only the first min(length of y, rows of op(A)) elements
    // receive alpha times a dot product over min(length of x, columns of op(A)) terms.
    const int rA = trans ? A->colonnes : A->lignes;
    const int cA = trans ? A->lignes : A->colonnes;
    const int im = std::min(ny, rA);
    const int jn = std::min(x->longueur, cA);
    const double* a = A->donnees;
    const int la = A->lignes;
    for (int i = 0; i < im; ++i) {
        double s = 0.0;
        if (trans) {
            const double* ai = a + i * la;
            for (int j = 0; j < jn; ++j)
                s += ai[j] * x->donnees[j];
        } else {
            for (int j = 0; j < jn; ++j)
                s += a[i + j * la] * x->donnees[j];
        }
        y->donnees[i] = alpha * s + y->donnees[i];
    }

    if (rA != y->longueur)
        ins_message("ERROR le nb de lignes   de A n'est pas egale au nb de lignes   de Y, "
                    "matrice_gemv ERROR\n");
    if (cA != x->longueur)
        ins_message("ERROR le nb de colonnes de A n'est pas egale au nb de lignes   de X, "
                    "matrice_gemv ERROR\n");
}

void matrice_scale(matrice* m, double s)
{
    const std::size_t n = nombre_elements(m->lignes, m->colonnes);
    for (std::size_t k = 0; k < n; ++k)
        m->donnees[k] *= s;
}

void matrice_fill(matrice* m, double valeur, double diagonale)
{
    // The whole capacity is filled, storage beyond the current shape included, then the diagonal
    // is placed using lignes as the leading dimension.
    std::fill(m->donnees, m->donnees + std::max(m->capacite, 0), valeur);
    const int d = std::min(m->lignes, m->colonnes);
    for (int i = 0; i < d; ++i)
        m->donnees[i + i * m->lignes] = diagonale;
}

void matrice_print(const matrice* m)
{
    std::string s = "taille : " + std::to_string(m->lignes) + " x " + std::to_string(m->colonnes) +
                    "\n\n";
    for (int i = 0; i < m->lignes; ++i) {
        for (int j = 0; j < m->colonnes; ++j) {
            s += ins_format_fixe(m->donnees[i + j * m->lignes]);
            s += '\t';
        }
        s += "\n\n";
    }
    s += '\n';
    ins_message(s);
}
