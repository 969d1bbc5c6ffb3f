/*
 * Allocates double vectors of fixed capacity and resizes, copies, measures, scales, fills and
 * prints them. Each operation uses the current length, which vecteur_resize may change only within
 * the capacity set at creation.
 */
#include "estimation/numeric/Vecteur.h"

#include "estimation/core/Contexte.h"
#include "estimation/core/Message.h"

#include <algorithm>
#include <cmath>
#include <string>

vecteur* vecteur_create(int n)
{
    vecteur* v = ins_alloc_type<vecteur>();
    // A negative size gives an empty vector.
    const int taille = std::max(n, 0);
    v->donnees = ins_alloc_type<double>(static_cast<std::size_t>(taille));
    v->longueur = taille;
    v->capacite = taille;
    return v;
}

void vecteur_resize(vecteur* v, int n)
{
    if (n < 0 || n > v->capacite) {
        ins_message("vecteur_resize impossible, pb de dimension\n");
        return;
    }
    v->longueur = n;
}

void vecteur_copy(const vecteur* x, vecteur* y)
{
    // At most y's capacity is written, so a longer x is cut short.
    const int n = std::min(std::max(x->longueur, 0), y->capacite);
    std::copy(x->donnees, x->donnees + n, y->donnees);
    if (x->longueur != y->longueur)
        ins_message("les vecteurs x & y ne sont pas de la meme taille, vecteur_copy impossible");
}

double vecteur_norme(const vecteur* v)
{
    const int n = v->longueur;
    if (n <= 0)
        return 0.0;
    if (n == 1)
        return std::fabs(v->donnees[0]);
    // echelle holds the largest magnitude so far and ssq the sum of squares divided by its square,
    // rescaled when a larger value arrives. For (3, 4): 3 gives echelle 3, ssq 1; 4 gives ssq
    // 1.5625, echelle 4, norm 4 x 1.25 = 5. Zeros are skipped, so an all-zero vector gives 0.
    double echelle = 0.0;
    double ssq = 1.0;
    for (int i = 0; i < n; ++i) {
        if (v->donnees[i] == 0.0)
            continue;
        const double a = std::fabs(v->donnees[i]);
        if (echelle < a) {
            const double r = echelle / a;
            ssq = 1.0 + ssq * r * r;
            echelle = a;
        } else {
            const double r = a / echelle;
            ssq += r * r;
        }
    }
    return echelle * std::sqrt(ssq);
}

void vecteur_scale(vecteur* v, double s)
{
    for (int i = 0; i < v->longueur; ++i)
        v->donnees[i] *= s;
}

void vecteur_fill(vecteur* v, double valeur)
{
    for (int i = 0; i < v->longueur; ++i)
        v->donnees[i] = valeur;
}

void vecteur_print(const vecteur* v)
{
    std::string s = "longueur " + std::to_string(v->longueur) + "\n";
    for (int i = 0; i < v->longueur; ++i) {
        s += ins_format_scientifique(v->donnees[i]);
        s += '\t';
    }
    s += '\n';
    ins_message(s);
}
