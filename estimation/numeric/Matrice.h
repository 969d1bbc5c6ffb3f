#pragma once
// Double matrix of fixed capacity, column-major: element (i, j) is at i + j * lignes.
// Dimension faults print a message on the standard output and the computation carries on;
// storage is never read or written past the capacity.

#include <cstdint>

struct matrice {
    double* donnees;
    int32_t colonnes;
    int32_t lignes;   // also the leading dimension
    int32_t capacite; // elements allocated (rows x columns at creation)
};

struct vecteur;

// Zeroed rows x columns matrix from the engine arena.
matrice* matrice_create(int lignes, int colonnes);
// Sets the dimensions without moving the elements. Beyond the capacity (or negative) it
// prints "matrice_resize impossible, pb de dimension\n" and keeps the dimensions.
void matrice_resize(matrice* m, int lignes, int colonnes);

// Element (i, j); 0 outside the current dimensions.
inline double matrice_get(const matrice* m, int i, int j)
{
    if (i < 0 || j < 0 || i >= m->lignes || j >= m->colonnes)
        return 0.0;
    return m->donnees[i + j * m->lignes];
}
// Element (i, j) = valeur; ignored outside the current dimensions.
inline void matrice_set(matrice* m, int i, int j, double valeur)
{
    if (i < 0 || j < 0 || i >= m->lignes || j >= m->colonnes)
        return;
    m->donnees[i + j * m->lignes] = valeur;
}

// Copies a's rows x columns elements into b in storage order (at most b's capacity);
// prints a message when the sizes differ. b's dimensions are not changed.
void matrice_copy(const matrice* a, matrice* b);
// C = alpha op(A) op(B) + beta C, op(X) = X' when its flag is nonzero. C must not be A or B.
// Inconsistent dimensions print their messages after the product, which then only covers
// the elements both operands hold.
void matrice_gemm(int transA, int transB, const matrice* A, const matrice* B, matrice* C,
                  double alpha, double beta);
// y = alpha op(A) x + beta y. y must not be x.
void matrice_gemv(int trans, const matrice* A, const vecteur* x, vecteur* y, double alpha,
                  double beta);
// Every element of the current rows x columns times s.
void matrice_scale(matrice* m, double s);
// Every allocated element (the whole capacity) = valeur, then (i, i) = diagonale.
void matrice_fill(matrice* m, double valeur, double diagonale);
void matrice_print(const matrice* m);
