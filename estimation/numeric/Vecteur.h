#pragma once
// Double vector of fixed capacity. Dimension faults print a message on the standard output
// and the computation carries on; storage is never read or written past the capacity.

#include <cstdint>

struct vecteur {
    double* donnees;
    int32_t longueur;
    int32_t capacite;
};

// Zeroed vector of length and capacity n from the engine arena.
vecteur* vecteur_create(int n);
// Sets the length, elements kept. Beyond the capacity (or negative) it prints
// "vecteur_resize impossible, pb de dimension\n" and keeps the length.
void vecteur_resize(vecteur* v, int n);

// Element i; 0 outside the current length.
inline double vecteur_get(const vecteur* v, int i)
{
    if (i < 0 || i >= v->longueur)
        return 0.0;
    return v->donnees[i];
}
// Element i = valeur; ignored outside the current length.
inline void vecteur_set(vecteur* v, int i, double valeur)
{
    if (i < 0 || i >= v->longueur)
        return;
    v->donnees[i] = valeur;
}

// Copies x's elements into y (at most y's capacity); prints a message when the lengths
// differ. y's length is not changed.
void vecteur_copy(const vecteur* x, vecteur* y);
// Euclidean norm without overflow (scaled sum of squares).
double vecteur_norme(const vecteur* v);
void vecteur_scale(vecteur* v, double s);
// Every element of the current length = valeur.
void vecteur_fill(vecteur* v, double valeur);
void vecteur_print(const vecteur* v);
