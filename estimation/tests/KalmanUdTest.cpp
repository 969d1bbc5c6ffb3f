/*
 * Checks the kalman_ud filter against a dense covariance-form filter built here from small
 * row-major matrix helpers. Probleme draws reproducible positive definite covariances,
 * transitions, observations and noises. The ecrire_ helpers copy them into the filter through its
 * accessors. ecart_relatif recomposes P from the factors and compares state and covariance
 * relatively. The parameterized test runs six cycles, alternating whole and row-by-row propagation
 * with sequential or decorrelated measurement updates; further tests cover exact row-by-row
 * equality, measurement resizing limits, zero pivots, reset with no allocation, and covariance
 * scaling.
 */
#include "EstimationTest.h"

#include "estimation/kalman/KalmanUd.h"

#include <cmath>
#include <random>
#include <vector>

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

using KalmanUdTest = EstimationTest;

// Textbook Kalman filter in covariance form, row-major dense matrices.
struct Mat {
    // r rows and c columns; a holds r*c values row-major, so element (i, j) sits at i*c + j, e.g.
    // (1, 2) of a 2 x 3 matrix at index 5.
    int r = 0, c = 0;
    std::vector<double> a;
    // Every element starts at zero, which mul relies on to accumulate; the size_t cast keeps r*c
    // from being computed in int.
    Mat(int r_, int c_) : r(r_), c(c_), a(size_t(r_) * c_, 0.0) {}
    // No bounds check: callers must keep i < r and j < c.
    double& operator()(int i, int j) { return a[size_t(i) * c + j]; }
    double operator()(int i, int j) const { return a[size_t(i) * c + j]; }
};

// Returns A*B, with A.c == B.r assumed and not checked; the i-k-j loop order adds each term into
// the zero-filled C.
Mat mul(const Mat& A, const Mat& B)
{
    Mat C(A.r, B.c);
    for (int i = 0; i < A.r; ++i)
        for (int k = 0; k < A.c; ++k)
            for (int j = 0; j < B.c; ++j)
                C(i, j) += A(i, k) * B(k, j);
    return C;
}

// Transpose: a r x c matrix gives a c x r one with T(j, i) = A(i, j).
Mat tr(const Mat& A)
{
    Mat T(A.c, A.r);
    for (int i = 0; i < A.r; ++i)
        for (int j = 0; j < A.c; ++j)
            T(j, i) = A(i, j);
    return T;
}

// Inverse of a symmetric positive definite matrix by Gauss-Jordan.
Mat inverse(Mat A)
{
    // A is taken by value, so the elimination consumes a copy; there are no row exchanges, so each
    // diagonal pivot is divided by as it stands.
    const int n = A.r;
    Mat I(n, n);
    for (int i = 0; i < n; ++i)
        I(i, i) = 1;
    for (int p = 0; p < n; ++p) {
        const double d = A(p, p);
        for (int j = 0; j < n; ++j) {
            A(p, j) /= d;
            I(p, j) /= d;
        }
        for (int i = 0; i < n; ++i) {
            if (i == p)
                continue;
            // f is read before row i changes, and row p is already final for this pass, so the
            // subtraction uses consistent values.
            const double f = A(i, p);
            for (int j = 0; j < n; ++j) {
                A(i, j) -= f * A(p, j);
                I(i, j) -= f * I(p, j);
            }
        }
    }
    return I;
}

// Dense covariance P and state x of the comparison filter, fed the same Phi, q, H, z and R as the
// filter under test and in the same order.
struct Reference {
    Mat P;
    std::vector<double> x;

    // Joint update with a full R (Joseph form).
    void update(const Mat& H, const std::vector<double>& z, const Mat& R)
    {
        // S = H P H^T + R is the m x m innovation covariance; K = P H^T S^-1 is n x m.
        const int n = P.r;
        Mat S = mul(mul(H, P), tr(H));
        for (int i = 0; i < S.r; ++i)
            for (int j = 0; j < S.c; ++j)
                S(i, j) += R(i, j);
        const Mat K = mul(mul(P, tr(H)), inverse(S));
        // The residual z - H x uses the prior x, so it must be formed before x is corrected.
        std::vector<double> res(z);
        for (int i = 0; i < H.r; ++i)
            for (int j = 0; j < n; ++j)
                res[i] -= H(i, j) * x[j];
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < H.r; ++j)
                x[i] += K(i, j) * res[j];
        // (i == j) converts to 1 or 0, so IKH = I - K H.
        Mat IKH(n, n);
        const Mat KH = mul(K, H);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                IKH(i, j) = (i == j) - KH(i, j);
        // Joseph form: P becomes (I-KH) P (I-KH)^T, then K R K^T is added element by element; K
        // was built from the prior P, so replacing P first does not change it.
        P = mul(mul(IKH, P), tr(IKH));
        const Mat KRK = mul(mul(K, R), tr(K));
        for (size_t i = 0; i < P.a.size(); ++i)
            P.a[i] += KRK.a[i];
    }

    // P = Phi P Phi^T + diag(q) and x = Phi x; q is diagonal only, matching ecrire_transition,
    // which writes only the diagonal of the state noise.
    void propagate(const Mat& Phi, const std::vector<double>& q)
    {
        P = mul(mul(Phi, P), tr(Phi));
        for (int i = 0; i < P.r; ++i)
            P(i, i) += q[i];
        // A new vector is needed because every x[j] is read while each new component is summed.
        std::vector<double> nx(x.size(), 0.0);
        for (int i = 0; i < Phi.r; ++i)
            for (int j = 0; j < Phi.c; ++j)
                nx[i] += Phi(i, j) * x[j];
        x = nx;
    }
};

// A seeded Mersenne twister, so a given seed always yields the same problem as long as the draws
// happen in the same order.
struct Probleme {
    std::mt19937 gen;
    std::normal_distribution<double> normale{0.0, 1.0};
    std::uniform_real_distribution<double> uniforme{0.5, 2.0};
    explicit Probleme(unsigned graine) : gen(graine) {}

    // A A^T is positive semidefinite, and adding n to the diagonal lifts every eigenvalue to at
    // least n, so the result is positive definite and inverse never meets a zero pivot.
    Mat covariance(int n)
    {
        Mat A(n, n);
        for (double& v : A.a)
            v = normale(gen);
        Mat P = mul(A, tr(A));
        for (int i = 0; i < n; ++i)
            P(i, i) += n;
        return P;
    }
    // r x c matrix of normal draws scaled by echelle.
    Mat aleatoire(int r, int c, double echelle)
    {
        Mat A(r, c);
        for (double& v : A.a)
            v = echelle * normale(gen);
        return A;
    }
};

// Writes both triangles of P into the filter's covariance; the factors still have to be rebuilt by
// Kalman_refactorise.
void ecrire_p(kalman_ud* k, const Mat& P)
{
    for (int i = 0; i < P.r; ++i)
        for (int j = 0; j < P.c; ++j)
            matrice_set(Kalman_get_covariance(k), i, j, P(i, j));
}

// Writes all of Phi but only the diagonal of the state noise; its off-diagonal entries keep
// whatever they held.
void ecrire_transition(kalman_ud* k, const Mat& Phi, const std::vector<double>& q)
{
    for (int i = 0; i < Phi.r; ++i) {
        for (int j = 0; j < Phi.c; ++j)
            matrice_set(Kalman_get_transition(k), i, j, Phi(i, j));
        matrice_set(Kalman_get_bruit_etat(k), i, i, q[i]);
    }
}

// The measurement size is set to H.r first so the following element writes fall inside the current
// dimensions; R is written as a full m x m block.
void ecrire_mesure(kalman_ud* k, const Mat& H, const std::vector<double>& z, const Mat& R)
{
    Kalman_resize_mesure(k, H.r);
    for (int i = 0; i < H.r; ++i) {
        vecteur_set(Kalman_get_mesure(k), i, z[i]);
        for (int j = 0; j < H.c; ++j)
            matrice_set(Kalman_get_observation(k), i, j, H(i, j));
        for (int j = 0; j < H.r; ++j)
            matrice_set(Kalman_get_bruit_mesure(k), i, j, R(i, j));
    }
}

// Largest difference relative to the largest element of the reference.
double ecart_relatif(kalman_ud* k, const Reference& ref)
{
    // Rebuilt from the factors before reading, so the covariance compared below reflects the
    // latest step.
    Kalman_compose_p(k);
    const int n = ref.P.r;
    double echelle_p = 0, echelle_x = 0, dp = 0, dx = 0;
    for (int i = 0; i < n; ++i) {
        echelle_x = std::max(echelle_x, std::fabs(ref.x[i]));
        dx = std::max(dx, std::fabs(vecteur_get(Kalman_get_etat(k), i) - ref.x[i]));
        for (int j = 0; j < n; ++j) {
            echelle_p = std::max(echelle_p, std::fabs(ref.P(i, j)));
            dp = std::max(dp, std::fabs(matrice_get(Kalman_get_covariance(k), i, j) - ref.P(i, j)));
        }
    }
    // The state scale is floored at 1e-300 so an all-zero reference state does not divide by zero;
    // e.g. a largest P error of 1e-12 against a largest |P| of 10 gives 1e-13.
    return std::max(dp / echelle_p, dx / std::max(echelle_x, 1e-300));
}

// Parameterized by the state dimension n.
class KalmanContreReference : public EstimationTest, public testing::WithParamInterface<int> {};

TEST_P(KalmanContreReference, SameStateAndCovarianceAsTheTextbookFilter)
{
    const int n = GetParam();
    const int m_max = 7;
    // Seed 1000 + n gives each dimension its own reproducible problem.
    Probleme pb(1000 + n);
    // Capacity m_max = 7 measurements; the six cycles use m = 1 + cycle % 7, i.e. 1 through 6, all
    // within capacity.
    kalman_ud* k = Kalman_create(n, m_max);
    Reference ref{pb.covariance(n), std::vector<double>(n)};
    for (int i = 0; i < n; ++i) {
        ref.x[i] = pb.normale(pb.gen);
        vecteur_set(Kalman_get_etat(k), i, ref.x[i]);
    }
    ecrire_p(k, ref.P);
    // The factors are rebuilt from the written P; before any step the match must hold to 1e-12.
    Kalman_refactorise(k);
    ASSERT_LT(ecart_relatif(k, ref), 1e-12);

    for (int cycle = 0; cycle < 6; ++cycle) {
        // Time update, alternately whole and row by row.
        Mat Phi = pb.aleatoire(n, n, 0.3 / std::sqrt(double(n)));
        for (int i = 0; i < n; ++i)
            Phi(i, i) += 1.0;
        std::vector<double> q(n);
        for (double& v : q)
            v = 0.1 * pb.uniforme(pb.gen);
        // Both filters get the same Phi and q before either one propagates.
        ecrire_transition(k, Phi, q);
        ref.propagate(Phi, q);
        if (cycle % 2 == 0) {
            Kalman_propagate(k);
        } else {
            // With arguments (0, 1), 2n + 2 calls complete one propagation, and the phase must be
            // back at 0 after the last.
            for (int appel = 0; appel < 2 * n + 2; ++appel)
                Kalman_propagate_pas(k, 0, 1);
            EXPECT_EQ(k->phase_propagation, 0);
        }
        EXPECT_LT(ecart_relatif(k, ref), 1e-10) << "propagation " << cycle;

        // Measurement update: diagonal R sequentially, or correlated R decorrelated first.
        const int m = 1 + cycle % m_max;
        // m x n observation with unit-scale entries; the measurements z are drawn with standard
        // deviation 3.
        const Mat H = pb.aleatoire(m, n, 1.0);
        std::vector<double> z(m);
        for (double& v : z)
            v = 3.0 * pb.normale(pb.gen);
        Mat R(m, m);
        // Runs at cycles 2 and 5, where m is 3 and 6, so the correlated-noise path is exercised
        // twice; the other cycles use a diagonal R drawn in [0.5, 2).
        if (cycle % 3 == 2 && m > 1) {
            R = pb.covariance(m);
            ecrire_mesure(k, H, z, R);
            Kalman_decorrelate_mesures(k);
        } else {
            for (int i = 0; i < m; ++i)
                R(i, i) = pb.uniforme(pb.gen);
            ecrire_mesure(k, H, z, R);
        }
        // The comparison filter always does one joint update with the full R, so both paths in the
        // filter must give the same result.
        ref.update(H, z, R);
        Kalman_update_mesures(k);
        EXPECT_LT(ecart_relatif(k, ref), 1e-10) << "update " << cycle << " m " << m;
    }
}

// Every dimension from 3 to 24, plus one large case of 97.
INSTANTIATE_TEST_SUITE_P(Dimensions, KalmanContreReference,
                         testing::Values(3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                         19, 20, 21, 22, 23, 24, 97));

TEST_F(KalmanUdTest, RowByRowPropagationEqualsTheWholeOne)
{
    // n = 1 covers the smallest case, where one propagation takes 2n + 2 = 4 calls.
    for (int n : {1, 3, 9, 30}) {
        Probleme pb(n);
        kalman_ud* entier = Kalman_create(n, 2);
        kalman_ud* pas = Kalman_create(n, 2);
        const Mat P = pb.covariance(n);
        Mat Phi = pb.aleatoire(n, n, 0.2);
        std::vector<double> q(n);
        for (double& v : q)
            v = pb.uniforme(pb.gen);
        // Both filters get identical P, Phi, q, state (1, 2, ..., n) and a recomposition period of
        // 3.
        for (kalman_ud* k : {entier, pas}) {
            ecrire_p(k, P);
            Kalman_refactorise(k);
            ecrire_transition(k, Phi, q);
            for (int i = 0; i < n; ++i)
                vecteur_set(Kalman_get_etat(k), i, i + 1.0);
            // With period 3, four propagations give exactly one recomposition, checked below.
            k->periode_recomposition = 3;
        }
        for (int propagation = 0; propagation < 4; ++propagation) {
            Kalman_propagate(entier);
            // Each propagation is split into 2n + 2 calls; e.g. for n = 3 the phase stays nonzero
            // through call 7 and returns to 0 at call 8.
            for (int appel = 1; appel <= 2 * n + 2; ++appel) {
                Kalman_propagate_pas(pas, 0, n - 1);
                // A propagation is under way until the last call.
                EXPECT_EQ(pas->phase_propagation != 0, appel < 2 * n + 2) << n << " " << appel;
            }
            for (int i = 0; i < n; ++i) {
                // Exact equality, not a tolerance: the split propagation must give bit-identical
                // state and factors.
                EXPECT_EQ(vecteur_get(entier->x, i), vecteur_get(pas->x, i));
                EXPECT_EQ(vecteur_get(entier->D, i), vecteur_get(pas->D, i));
                for (int j = 0; j < n; ++j)
                    EXPECT_EQ(matrice_get(entier->U, i, j), matrice_get(pas->U, i, j));
            }
        }
        // The third propagation recomposed P: whole for one, diagonal and (0, n-1) for the other.
        EXPECT_EQ(entier->compteur_recomposition, 1);
        EXPECT_EQ(pas->compteur_recomposition, 1);
        EXPECT_EQ(matrice_get(pas->P, n - 1, n - 1), matrice_get(entier->P, n - 1, n - 1));
        EXPECT_EQ(matrice_get(pas->P, 0, n - 1), matrice_get(entier->P, 0, n - 1));
        EXPECT_EQ(matrice_get(pas->P, n - 1, 0), matrice_get(entier->P, n - 1, 0));
        // For n > 2, element (0, 1) is not among the elements recomposed on the split filter, so
        // it must differ from the whole one.
        if (n > 2) {
            EXPECT_NE(matrice_get(pas->P, 0, 1), matrice_get(entier->P, 0, 1));
        }
    }
}

TEST_F(KalmanUdTest, ResizeBeyondCapacityKeepsTheMeasurementCount)
{
    // Capacity 3 measurements; a new filter starts with m equal to that capacity.
    kalman_ud* k = Kalman_create(4, 3);
    EXPECT_EQ(k->m, 3);
    Kalman_resize_mesure(k, 2);
    EXPECT_EQ(k->m, 2);
    EXPECT_EQ(k->H->lignes, 2);
    EXPECT_EQ(k->R->colonnes, 2);
    EXPECT_EQ(k->z->longueur, 2);
    // 4 exceeds the capacity and 0 is refused too: each prints the message and leaves m and H at 2
    // rows.
    for (int m : {4, 0}) {
        CaptureStdout();
        Kalman_resize_mesure(k, m);
        EXPECT_EQ(GetCapturedStdout(), "Kalman_resize_mesure impossible, pb de dimension\n");
        EXPECT_EQ(k->m, 2);
        EXPECT_EQ(k->H->lignes, 2);
    }
}

TEST_F(KalmanUdTest, ZeroPivotsAreSkipped)
{
    // A state with zero variance and a measurement with zero noise on it.
    kalman_ud* k = Kalman_create(3, 1);
    // P(1, 1) stays zero, so state 1 has no variance and its D pivot must come out as 0.
    matrice_set(k->P, 0, 0, 4.0);
    matrice_set(k->P, 2, 2, 1.0);
    Kalman_refactorise(k);
    EXPECT_EQ(vecteur_get(k->D, 1), 0.0);
    Kalman_resize_mesure(k, 1);
    // H observes only state 1, and R is never written here, so the innovation variance is zero.
    matrice_set(k->H, 0, 1, 1.0);
    vecteur_set(k->z, 0, 5.0);
    Kalman_update_mesures(k); // alpha = 0: no state change
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(vecteur_get(k->x, i), 0.0);
    Kalman_compose_p(k);
    EXPECT_EQ(matrice_get(k->P, 0, 0), 4.0);
    EXPECT_EQ(matrice_get(k->P, 2, 2), 1.0);
    // Out-of-range composition is ignored.
    Kalman_compose_element(k, 0, 3);
    Kalman_compose_element(k, -1, 0);
}

TEST_F(KalmanUdTest, ResetClearsEverythingAndPropagationAllocatesNothing)
{
    kalman_ud* k = Kalman_create(5, 2);
    matrice_fill(k->P, 0.0, 2.0);
    Kalman_refactorise(k);
    matrice_fill(k->Phi, 0.0, 1.0);
    // Byte count of allocations taken before the calls; propagation, stepped propagation and
    // update must leave it unchanged.
    const size_t avant = ins_alloc_octets();
    Kalman_propagate(k);
    // 12 = 2n + 2 for n = 5, so the stepped calls complete exactly one propagation.
    for (int i = 0; i < 12; ++i)
        Kalman_propagate_pas(k, 0, 1);
    Kalman_update_mesures(k);
    EXPECT_EQ(ins_alloc_octets(), avant);
    // Reset must clear the factors, P and the propagation phase, and restore the recomposition
    // period to 10.
    Kalman_reset(k);
    EXPECT_EQ(k->factorise, 0);
    EXPECT_EQ(k->periode_recomposition, 10);
    EXPECT_EQ(k->phase_propagation, 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(vecteur_get(k->D, i), 0.0);
        EXPECT_EQ(matrice_get(k->U, i, i), 0.0);
        EXPECT_EQ(matrice_get(k->P, i, i), 0.0);
    }
}

} // namespace

namespace {

// Scaling the covariance of the leading states keeps every correlation: P' = S P S.
TEST_F(KalmanUdTest, ScalingTheLeadingStatesKeepsTheCorrelations)
{
    // Symmetric positive definite starting covariance.
    const double p0[3][3] = {{4, 1, 0.5}, {1, 3, -0.4}, {0.5, -0.4, 2}};
    // premiers = 0 scales every state, premiers = 2 only states 0 and 1; a variance factor of 9 is
    // a factor of 3 on each standard deviation.
    for (int premiers : {0, 2}) {
        kalman_ud* k = Kalman_create(3, 1);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                matrice_set(k->P, i, j, p0[i][j]);
        Kalman_refactorise(k);
        Kalman_scale_covariance(k, 9.0, premiers);
        // Per-state factors, so element (i, j) scales by s[i]*s[j]; e.g. with premiers = 2, (0, 1)
        // becomes 9*1 = 9 and (0, 2) becomes 3*0.5 = 1.5.
        const double s[3] = {3.0, 3.0, premiers == 0 ? 3.0 : 1.0};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Rebuilds element (i, j) of U D U^T straight from the factors; only columns l >=
                // max(i, j) contribute.
                double u = 0;
                for (int l = std::max(i, j); l < 3; ++l)
                    u += matrice_get(k->U, i, l) * matrice_get(k->U, j, l) * vecteur_get(k->D, l);
                EXPECT_NEAR(u, s[i] * s[j] * p0[i][j], 1e-12) << premiers << " " << i << j;
                EXPECT_NEAR(matrice_get(k->P, i, j), s[i] * s[j] * p0[i][j], 1e-12);
            }
    }
}

} // namespace
