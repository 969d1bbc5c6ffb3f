/*
 * Tests the numeric library's matrices, vectors and time values. Products are checked with every
 * transposition, including the exact text printed on dimension mismatches. Further cases cover
 * resizing within the allocated capacity, copies between different sizes, fill, norm, printing
 * under a decimal-comma locale, and time arithmetic and comparisons. remplie builds matrices whose
 * entries encode their indices, and element_produit recomputes one product element directly for
 * the gemm tests to compare against. Printed output is captured through gtest and compared with
 * exact strings.
 */
#include "EstimationTest.h"

#include "estimation/core/Message.h"
#include "estimation/numeric/Matrice.h"
#include "estimation/numeric/Temps.h"
#include "estimation/numeric/Vecteur.h"

#include <clocale>
#include <cmath>
#include <string>

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

using NumericTest = EstimationTest;

// Expected messages, character for character, including the padding spaces.
const char* const kGemmColonnesAB =
    "ERROR le nb de colonnes de A n'est pas egale au nb de lignes   de B, matrice_gemm ERROR\n";
const char* const kGemmLignesAC =
    "ERROR le nb de lignes   de A n'est pas egale au nb de lignes   de C, matrice_gemm ERROR\n";
const char* const kGemmColonnesBC =
    "ERROR le nb de colonnes de B n'est pas egale au nb de colonnes de C, matrice_gemm ERROR\n";

// Entry (i, j) is depart + 10i + j, filled column by column, so each value shows its position;
// e.g. remplie(3, 2, 0) stores 0 10 20 1 11 21.
matrice* remplie(int lignes, int colonnes, double depart)
{
    matrice* m = matrice_create(lignes, colonnes);
    for (int j = 0; j < colonnes; ++j)
        for (int i = 0; i < lignes; ++i)
            matrice_set(m, i, j, depart + i * 10 + j);
    return m;
}

// Element (i, j) of op(A) op(B) over k terms; tA reads A(l, i) and tB reads B(j, l) instead of the
// plain indices.
double element_produit(int tA, int tB, const matrice* A, const matrice* B, int i, int j, int k)
{
    double s = 0;
    for (int l = 0; l < k; ++l)
        s += (tA ? matrice_get(A, l, i) : matrice_get(A, i, l)) *
             (tB ? matrice_get(B, j, l) : matrice_get(B, l, j));
    return s;
}

TEST_F(NumericTest, GemmAllTranspositions)
{
    struct Cas {
        int tA, tB;
    };
    for (Cas c : {Cas{0, 0}, Cas{1, 0}, Cas{0, 1}, Cas{1, 1}}) {
        // op(A) is 3 x 4, op(B) is 4 x 2.
        matrice* A = c.tA ? remplie(4, 3, 1) : remplie(3, 4, 1);
        // When transposed, B is stored 2 x 4 so that op(B) is 4 x 2.
        matrice* B = c.tB ? remplie(2, 4, -5) : remplie(4, 2, -5);
        matrice* C = remplie(3, 2, 0.5);
        CaptureStdout();
        // C = 2 op(A) op(B) + 3 C, checked against the original C values 0.5 + 10i + j.
        matrice_gemm(c.tA, c.tB, A, B, C, 2.0, 3.0);
        EXPECT_EQ(GetCapturedStdout(), "");
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                EXPECT_DOUBLE_EQ(matrice_get(C, i, j),
                                 2.0 * element_produit(c.tA, c.tB, A, B, i, j, 4) +
                                     3.0 * (0.5 + i * 10 + j))
                    << c.tA << c.tB << " " << i << "," << j;
    }
}

TEST_F(NumericTest, GemmWithZeroAlphaOnlyScalesAndPrintsNothing)
{
    matrice* A = remplie(2, 5, 1);
    matrice* B = remplie(3, 3, 1);
    matrice* C = remplie(2, 2, 1);
    CaptureStdout();
    // The dimensions disagree, yet with alpha zero nothing is printed and C is only scaled by
    // beta: C(1, 1) was 1 + 10 + 1 = 12 and becomes 24.
    matrice_gemm(0, 0, A, B, C, 0.0, 2.0);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(matrice_get(C, 1, 1), 2.0 * 12);
}

TEST_F(NumericTest, GemmDimensionFaultsPrintAfterTheProductAndStayInBounds)
{
    struct Cas {
        int lA, cA, lB, cB, lC, cC;
        std::string attendu;
    };
    // Each of the first three cases breaks one rule; the last breaks all three, and the messages
    // must appear in that order.
    const Cas cas[] = {
        {2, 3, 4, 2, 2, 2, kGemmColonnesAB},
        {3, 3, 3, 2, 2, 2, kGemmLignesAC},
        {2, 3, 3, 3, 2, 2, kGemmColonnesBC},
        {3, 4, 5, 3, 2, 2, std::string(kGemmColonnesAB) + kGemmLignesAC + kGemmColonnesBC},
    };
    for (const Cas& c : cas) {
        matrice* A = remplie(c.lA, c.cA, 1);
        matrice* B = remplie(c.lB, c.cB, 1);
        matrice* C = matrice_create(c.lC, c.cC);
        CaptureStdout();
        matrice_gemm(0, 0, A, B, C, 1.0, 0.0);
        EXPECT_EQ(GetCapturedStdout(), c.attendu);
        // The product covers what both operands hold.
        const int k = std::min(c.cA, c.lB);
        // e.g. in the first case A is 2 x 3 and B is 4 x 2, so k = 3.
        EXPECT_DOUBLE_EQ(matrice_get(C, 0, 0), element_produit(0, 0, A, B, 0, 0, k));
    }
}

TEST_F(NumericTest, GemvBothWaysAndFaults)
{
    matrice* A = remplie(3, 2, 1);
    vecteur* x2 = vecteur_create(2);
    vecteur* y3 = vecteur_create(3);
    vecteur_set(x2, 0, 2);
    vecteur_set(x2, 1, -1);
    vecteur_fill(y3, 1.0);
    // y = A x + y, so y_i = 1 + 2(1 + 10i) - (2 + 10i).
    matrice_gemv(0, A, x2, y3, 1.0, 1.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(vecteur_get(y3, i), 1 + 2 * (1 + i * 10) - (2 + i * 10));

    vecteur* y2 = vecteur_create(2);
    vecteur_fill(y2, 5.0);
    // Transposed product y2 = 2 A^T y3; beta 0 drops the 5s.
    matrice_gemv(1, A, y3, y2, 2.0, 0.0);
    for (int j = 0; j < 2; ++j) {
        double s = 0;
        for (int i = 0; i < 3; ++i)
            s += matrice_get(A, i, j) * vecteur_get(y3, i);
        EXPECT_DOUBLE_EQ(vecteur_get(y2, j), 2 * s);
    }

    CaptureStdout();
    // A^T is 2 x 3, but x2 has length 2 and y3 length 3, so both messages are printed.
    matrice_gemv(1, A, x2, y3, 1.0, 1.0);
    EXPECT_EQ(GetCapturedStdout(),
              "ERROR le nb de lignes   de A n'est pas egale au nb de lignes   de Y, matrice_gemv "
              "ERROR\nERROR le nb de colonnes de A n'est pas egale au nb de lignes   de X, "
              "matrice_gemv ERROR\n");
}

TEST_F(NumericTest, ResizeKeepsStorageAndRefusesBeyondCapacity)
{
    matrice* m = remplie(3, 2, 0); // storage 0 10 20 1 11 21
    // The storage is reread with leading dimension 2: (1, 0) is index 1 = 10, (0, 1) index 2 = 20,
    // (1, 2) index 5 = 21.
    matrice_resize(m, 2, 3);
    EXPECT_EQ(matrice_get(m, 1, 0), 10);
    EXPECT_EQ(matrice_get(m, 0, 1), 20);
    EXPECT_EQ(matrice_get(m, 1, 2), 21);
    // 4 x 2 = 8 and 7 x 1 = 7 exceed the 6 stored values, and -1 is invalid; each is refused and
    // leaves the dimensions unchanged.
    for (auto dims : {std::pair{4, 2}, std::pair{-1, 2}, std::pair{7, 1}}) {
        CaptureStdout();
        matrice_resize(m, dims.first, dims.second);
        EXPECT_EQ(GetCapturedStdout(), "matrice_resize impossible, pb de dimension\n");
        EXPECT_EQ(m->lignes, 2);
        EXPECT_EQ(m->colonnes, 3);
    }
    // Out-of-range indices are ignored.
    matrice_set(m, 2, 0, 99);
    matrice_set(m, 0, 3, 99);
    matrice_set(m, -1, 0, 99);
    // Reading outside the current dimensions returns 0.
    EXPECT_EQ(matrice_get(m, 2, 0), 0);
    // None of the six stored values was overwritten by the out-of-range writes.
    for (int k = 0; k < 6; ++k)
        EXPECT_NE(m->donnees[k], 99);

    vecteur* v = vecteur_create(3);
    vecteur_set(v, 2, 7);
    // Shrinking hides element 2 without clearing its storage, so growing back to 3 shows the 7
    // again.
    vecteur_resize(v, 1);
    EXPECT_EQ(vecteur_get(v, 2), 0);
    vecteur_resize(v, 3);
    EXPECT_EQ(vecteur_get(v, 2), 7);
    CaptureStdout();
    vecteur_resize(v, 4);
    EXPECT_EQ(GetCapturedStdout(), "vecteur_resize impossible, pb de dimension\n");
    EXPECT_EQ(v->longueur, 3);
}

TEST_F(NumericTest, CopyBetweenDifferentSizesPrintsAndNeverOverflows)
{
    matrice* a = remplie(3, 3, 1);
    matrice* b = matrice_create(2, 2);
    CaptureStdout();
    // The sizes differ, yet the first stored values are still copied: index 3 of a is (0, 1) = 2.
    matrice_copy(a, b);
    EXPECT_EQ(GetCapturedStdout(),
              "les matrices a & b ne sont pas de la meme taille, matrice_copy impossible\n");
    EXPECT_EQ(b->donnees[3], a->donnees[3]);

    vecteur* x = vecteur_create(4);
    vecteur_fill(x, 2);
    vecteur* y = vecteur_create(2);
    CaptureStdout();
    // This message has no trailing newline; y keeps length 2 and receives the leading entries of
    // x.
    vecteur_copy(x, y);
    EXPECT_EQ(GetCapturedStdout(),
              "les vecteurs x & y ne sont pas de la meme taille, vecteur_copy impossible");
    EXPECT_EQ(vecteur_get(y, 1), 2);
    EXPECT_EQ(y->longueur, 2);
}

TEST_F(NumericTest, FillWritesTheWholeCapacityThenTheDiagonal)
{
    matrice* m = matrice_create(3, 3);
    // The capacity stays 9: fill writes 4 over all nine values, then 1 on the diagonal using
    // leading dimension 2.
    matrice_resize(m, 2, 2);
    matrice_fill(m, 4.0, 1.0);
    // Storage with leading dimension 2: (0,0) at 0 and (1,1) at 3.
    const double attendu[9] = {1, 4, 4, 1, 4, 4, 4, 4, 4};
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(m->donnees[k], attendu[k]) << k;
}

TEST_F(NumericTest, NormMatchesScaledSumOfSquares)
{
    struct Cas {
        std::vector<double> v;
        double attendu;
    };
    // 1e200 squared would overflow and 1e-200 squared would underflow, so the norm must scale
    // before squaring; the empty and zero vectors must give exactly 0.
    const Cas cas[] = {
        {{}, 0},
        {{-3}, 3},
        {{3, 4}, 5},
        {{0, 0, 0}, 0},
        {{1e200, 1e200}, 1e200 * std::sqrt(2.0)},
        {{1e-200, -1e-200}, 1e-200 * std::sqrt(2.0)},
        {{1, 2, 2, 0, 4}, 5},
    };
    for (const Cas& c : cas) {
        vecteur* v = vecteur_create(static_cast<int>(c.v.size()));
        for (size_t i = 0; i < c.v.size(); ++i)
            vecteur_set(v, static_cast<int>(i), c.v[i]);
        EXPECT_NEAR(vecteur_norme(v), c.attendu, c.attendu * 1e-15);
    }
}

TEST_F(NumericTest, PrintsUseAPointUnderADecimalCommaLocale)
{
    // Tries a French, then a German locale; if neither is installed the test runs under the
    // current one.
    const char* locale = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    if (!locale)
        locale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    matrice* m = matrice_create(2, 1);
    matrice_set(m, 0, 0, 1.5);
    matrice_set(m, 1, 0, -2.25);
    vecteur* v = vecteur_create(2);
    vecteur_set(v, 0, 1234.5);
    vecteur_set(v, 1, -0.001);
    CaptureStdout();
    matrice_print(m);
    vecteur_print(v);
    const std::string sortie = GetCapturedStdout();
    // The locale is restored before the assertion, so a failure cannot leave it changed.
    std::setlocale(LC_NUMERIC, "C");
    // Matrices print in %f, vectors in %e, both with a decimal point.
    EXPECT_EQ(sortie, "taille : 2 x 1\n\n1.500000\t\n\n-2.250000\t\n\n\n"
                      "longueur 2\n1.234500e+03\t-1.000000e-03\t\n");
}

TEST_F(NumericTest, TimeSetAndAdd)
{
    struct Cas {
        double a, b;
        int secondes, microsecondes;
    };
    // Seconds and microseconds share the sign of the value, e.g. -1.5 gives -1 and -500000; 0.7 +
    // 0.6 carries into 1 s and 300000 us.
    const Cas cas[] = {
        {2.5, 0, 2, 500000},
        {-1.5, 0, -1, -500000},
        {0.7, 0.6, 1, 300000},
        {0, 0, 0, 0},
    };
    for (const Cas& c : cas) {
        temps* a = temps_create();
        temps* b = temps_create();
        temps_set(a, c.a);
        temps_set(b, c.b);
        temps_add(a, b);
        EXPECT_EQ(a->secondes, c.secondes) << c.a << "+" << c.b;
        EXPECT_EQ(a->microsecondes, c.microsecondes) << c.a << "+" << c.b;
    }
    temps* a = temps_create();
    temps* b = temps_create();
    // 999999 us plus 2 us carries into 1 s and 1 us.
    temps_set_microsecondes(a, 999999);
    temps_set_microsecondes(b, 2);
    temps_add(a, b);
    EXPECT_EQ(a->secondes, 1);
    EXPECT_EQ(a->microsecondes, 1);
    EXPECT_DOUBLE_EQ(temps_get_secondes(a), 1.000001);
    // Out-of-range doubles saturate instead of overflowing.
    temps_set(a, 1e12);
    EXPECT_EQ(a->secondes, INT32_MAX);
    temps_set(a, std::nan(""));
    EXPECT_EQ(a->secondes, 0);
    EXPECT_EQ(a->microsecondes, 0);
}

TEST_F(NumericTest, TimeComparisons)
{
    struct Cas {
        int sa, ua, sb, ub, superieur, egal;
    };
    const Cas cas[] = {
        {5, 0, 5, 0, 0, 1},      {5, 0, 4, 999999, 1, 0}, {4, 999999, 5, 0, 0, 0},
        {5, 1, 5, 0, 1, 0},      {5, 0, 5, 1, 0, 0},      {-1, -500000, -2, 0, 1, 0},
    };
    for (const Cas& c : cas) {
        // Aggregate order is microseconds, then seconds.
        temps a{c.ua, c.sa};
        temps b{c.ub, c.sb};
        EXPECT_EQ(temps_superieur(&a, &b), c.superieur) << c.sa << "." << c.ua;
        EXPECT_EQ(temps_egal(&a, &b), c.egal) << c.sa << "." << c.ua;
    }
    temps a{300000, 1};
    temps b{700000, 0};
    temps c{600000, 0};
    // a is 1.3 s and b + c is 0.7 + 0.6 = 1.3 s: equal, not greater; raising a by 1 us flips both
    // results.
    EXPECT_EQ(temps_egal_somme(&a, &b, &c), 1);
    EXPECT_EQ(temps_superieur_somme(&a, &b, &c), 0);
    a.microsecondes = 300001;
    EXPECT_EQ(temps_superieur_somme(&a, &b, &c), 1);
    EXPECT_EQ(temps_egal_somme(&a, &b, &c), 0);
}

} // namespace
