/*
 * Performs a coarse alignment from a still start. Gyro increments carry q_corps from the starting
 * body frame, and each velocity increment is rotated into that fixed frame. Block sums through a
 * triangular window give one gravity sample per block. A least-squares line through those samples
 * gives gravity's direction as its mean and its drift from the earth's rotation as its slope.
 * attitude_deux_vecteurs turns the two into q_terre, which is advanced by earth rate to the
 * present, and get_attitude composes it with q_corps.
 */
#include "estimation/alignment/AlignementGrossier.h"

#include "estimation/core/Contexte.h"
#include "estimation/strapdown/VecteurPur.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double OMEGA_TERRE = 7.292115e-5;
// The two gains sum to one, so the filtered slope is an exponential average of the block slopes.
constexpr double GAIN_PENTE_ANCIENNE = 0.8883647882953402;
constexpr double GAIN_PENTE_NOUVELLE = 0.11163521170465976;

quaternion identite()
{
    quaternion q{};
    q.w = 1;
    return q;
}

quaternion echelle(const quaternion& a, double s)
{
    quaternion r = a;
    r.x *= s;
    r.y *= s;
    r.z *= s;
    r.w *= s;
    return r;
}

// Quaternion of the rotation whose matrix has columns x, y, u, up to its norm.
quaternion depuis_colonnes(const quaternion& x, const quaternion& y, const quaternion& u)
{
    quaternion q{};
    q.w = (1 + x.x + y.y + u.z) / 4;
    q.x = (y.z - u.y) / 4;
    q.y = (u.x - x.z) / 4;
    q.z = (x.y - y.x) / 4;
    return q;
}

// Heading std dev of the fit: the scatter of the block values about their fitted line gives
// the slope's standard error; the slope's direction across the vertical is the heading.
double ecart_type_cap_ajustement(const alignement_grossier* a, const quaternion& pente, const quaternion& m)
{
    // sxx is the spread of block indices 1..q about their mean; for example, q = 3 gives 2. For
    // each axis, the residual sum is the centred Σd² less the slope times the centred Σid, floored
    // at zero against rounding. The residuals are pooled over three axes with q - 2 degrees of
    // freedom each, so q must be at least 3.
    const double q = a->nombre_blocs;
    const double sxx = q * (q * q - 1) / 12;
    const double s1[3] = {a->somme_ecarts.x, a->somme_ecarts.y, a->somme_ecarts.z};
    const double s2[3] = {a->somme_ecarts_ponderes.x, a->somme_ecarts_ponderes.y, a->somme_ecarts_ponderes.z};
    const double s0[3] = {a->somme_carres.x, a->somme_carres.y, a->somme_carres.z};
    const double p[3] = {pente.x, pente.y, pente.z};
    double residus = 0;
    for (int i = 0; i < 3; ++i) {
        const double sxy = s2[i] - (q + 1) / 2 * s1[i];
        residus += std::max(s0[i] - s1[i] * s1[i] / q - p[i] * sxy, 0.0);
    }
    const double variance_pente = residus / (3 * (q - 2)) / sxx;
    // the slope across the vertical
    const quaternion u = vecteur_pur_unitaire(m);
    quaternion travers = pente;
    vecteur_pur_ajoute(travers, u, -vecteur_pur_scalaire(pente, u));
    const double norme = std::sqrt(vecteur_pur_scalaire(travers, travers));
    return norme > 0 ? std::sqrt(variance_pente) / norme : 0.0;
}

} // namespace

void attitude_deux_vecteurs(const quaternion* m, const quaternion* s, quaternion* q)
{
    const quaternion u = vecteur_pur_unitaire(*m);
    const quaternion x = vecteur_pur_unitaire(vecteur_pur_produit(*m, *s));
    const quaternion y = vecteur_pur_unitaire(vecteur_pur_produit(u, x));
    quaternion r = depuis_colonnes(x, y, u);
    if (r.w < 0.1) {
        // Near a half-turn: work on the vectors turned back by a half-turn about z, then
        // compose with that half-turn.
        auto demi_tour = [](const quaternion& v) { return vecteur_pur(-v.x, -v.y, v.z); };
        const quaternion t = depuis_colonnes(demi_tour(x), demi_tour(y), demi_tour(u));
        quaternion z{};
        z.z = 1;
        quaternion_multiply(&z, &t, &r, 1.0, 0.0);
    }
    quaternion_normalize(&r);
    *q = r;
}

alignement_grossier* alignement_grossier_create(int frequence)
{
    alignement_grossier* a = static_cast<alignement_grossier*>(ins_alloc(sizeof(alignement_grossier)));
    a->taille_bloc = frequence;
    alignement_grossier_reset(a);
    return a;
}

void alignement_grossier_reset(alignement_grossier* a)
{
    const int32_t n = a->taille_bloc;
    *a = alignement_grossier{};
    a->taille_bloc = n;
    a->q_terre = identite();
    a->q_corps = identite();
}

void alignement_grossier_step(alignement_grossier* a, const quaternion* dv, const quaternion* dtheta, double latitude)
{
    const int32_t N = a->taille_bloc;
    if (N <= 0)
        return;
    quaternion p{};
    quaternion_rotate(1, &a->q_corps, dv, &p);
    // Scaling by the block size, which create sets to the rate, turns a per-sample increment into
    // a per-second specific force.
    a->force_specifique = echelle(p, N);

    quaternion q = a->q_corps;
    quaternion_multiply(&a->q_corps, dtheta, &q, 0.5, 1.0);
    a->q_corps = q;

    const int32_t k = a->compteur_bloc;
    // Rising weights run 0..N-1 and falling weights run N..1. The previous block's rising sum plus
    // this block's falling sum forms a triangle centred on the block boundary, whose weights total
    // N². The first block has only the falling half, N(N+1)/2, which is 5050 for N = 100.
    vecteur_pur_ajoute(a->somme_montante, p, k);
    vecteur_pur_ajoute(a->somme_descendante, p, N - k);
    a->compteur_bloc = k + 1;
    if (a->compteur_bloc < N)
        return;

    // end of a one-second block: its boundary value through a triangular window
    a->compteur_bloc = 0;
    const double n = N;
    quaternion valeur{};
    if (!a->bloc_suivant) {
        valeur = echelle(a->somme_descendante, 1.0 / (n * n / 2 + n / 2));
        a->bloc_suivant = 1;
    } else {
        valeur = a->somme_montante_precedente;
        vecteur_pur_ajoute(valeur, a->somme_descendante, 1.0);
        valeur = echelle(valeur, 1.0 / (n * n));
    }
    a->somme_montante_precedente = a->somme_montante;
    a->somme_montante = quaternion{};
    a->somme_descendante = quaternion{};
    valeur.w = 0;

    if (a->nombre_blocs == 0)
        a->premiere_valeur = valeur;
    // Samples enter relative to the first one, so the sums hold differences; nb is the 1-based
    // index of the sample.
    quaternion d = valeur;
    vecteur_pur_ajoute(d, a->premiere_valeur, -1.0);
    const int32_t nb = ++a->nombre_blocs;
    const double qb = nb;
    vecteur_pur_ajoute(a->somme_ecarts, d, 1.0);
    vecteur_pur_ajoute(a->somme_ecarts_ponderes, d, qb);
    a->somme_carres.x += d.x * d.x;
    a->somme_carres.y += d.y * d.y;
    a->somme_carres.z += d.z * d.z;

    // least-squares slope per block
    quaternion pente{};
    // The slope is the centred Σid over q(q²-1)/12, rewritten in terms of the running sums; a
    // single sample gives no slope.
    if (nb >= 2) {
        pente = echelle(a->somme_ecarts_ponderes, 1.0 / qb);
        vecteur_pur_ajoute(pente, a->somme_ecarts, -(qb + 1) / (2 * qb));
        pente = echelle(pente, 12.0 / (qb * qb - 1));
    }
    a->pente_filtree = echelle(a->pente_filtree, GAIN_PENTE_ANCIENNE);
    vecteur_pur_ajoute(a->pente_filtree, pente, GAIN_PENTE_NOUVELLE);

    // m is the fitted line at index q/2, that is, the mean at index (q+1)/2 less half a slope.
    quaternion m = echelle(a->somme_ecarts, 1.0 / qb);
    vecteur_pur_ajoute(m, pente, -0.5);
    vecteur_pur_ajoute(m, a->premiere_valeur, 1.0);

    if (nb < 2)
        a->q_terre = identite();
    else
        attitude_deux_vecteurs(&m, &a->pente_filtree, &a->q_terre);
    if (nb >= 3)
        a->ecart_type_cap = ecart_type_cap_ajustement(a, pente, m);

    // the earth's rotation from the fitted time to now
    const quaternion w = vecteur_pur(OMEGA_TERRE * std::cos(latitude), 0, OMEGA_TERRE * std::sin(latitude));
    // c blocks separate the fitted time from now. q_terre is composed with the earth-rate turn by
    // cΩ, whose cosine is expanded to 1 - c²Ω²/8 and whose sine part to (c/2)w.
    const double c = qb / 2 + 1;
    quaternion t = echelle(a->q_terre, 1 - c * c * OMEGA_TERRE * OMEGA_TERRE / 8);
    quaternion_multiply(&a->q_terre, &w, &t, c / 2, 1.0);
    a->q_terre = t;
}

void alignement_grossier_get_attitude(const alignement_grossier* a, quaternion* attitude)
{
    // Before two blocks exist, attitude is left untouched.
    if (a->nombre_blocs < 2)
        return;
    quaternion conj{};
    quaternion_conjugate(&a->q_terre, &conj);
    quaternion_multiply(&conj, &a->q_corps, attitude, 1.0, 0.0);
}

void alignement_grossier_get_force(const alignement_grossier* a, double* x, double* y, double* z)
{
    *x = a->force_specifique.x;
    *y = a->force_specifique.y;
    *z = a->force_specifique.z;
}
