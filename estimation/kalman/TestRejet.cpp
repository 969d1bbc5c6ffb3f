#include "estimation/kalman/TestRejet.h"

#include "estimation/core/Contexte.h"
#include "estimation/kalman/KalmanUd.h"

#include <algorithm>
#include <cmath>

test_rejet* rejet_create()
{
    test_rejet* g = ins_alloc_type<test_rejet>();
    g->date_test = temps_create();
    g->date_utilisation = temps_create();
    g->date_rejet = temps_create();
    g->duree_blocage = temps_create();
    g->facteur_bruit_min = 1.0;
    g->limite_absolue = 0.0;
    g->limite_relative = 0.0;
    rejet_reset(g);
    return g;
}

void rejet_reset(test_rejet* g)
{
    g->flags = 0;
    g->seuil_1 = 1.5 * 1.5;
    g->seuil_2 = 3.0 * 3.0;
    g->poids_bruit = 3.0;
    temps_set(g->duree_blocage, 2.0);
    g->mode = REJET_AUTO;
    temps_clear(g->date_test);
    temps_clear(g->date_utilisation);
    temps_clear(g->date_rejet);
    g->memorise_mesure = 0;
    g->poids_covariance = 2.0;
}

void rejet_set_mode(test_rejet* g, int mode)
{
    g->mode = static_cast<uint32_t>(mode);
}

void rejet_set_poids_bruit(test_rejet* g, double poids)
{
    g->poids_bruit = poids;
}

void rejet_set_duree_blocage(test_rejet* g, double secondes)
{
    temps_set(g->duree_blocage, secondes);
}

uint32_t rejet_get_flags(const test_rejet* g)
{
    return g->flags;
}

void rejet_clear_flags(test_rejet* g)
{
    g->flags = 0;
}

void rejet_evaluate(test_rejet* g, kalman_ud* k)
{
    Kalman_factorise(k); // the predicted variances come from U and D
    g->facteur_bruit = g->facteur_bruit_min;
    bool marque = false;
    const int m = k->m;
    const int n = k->n;
    const double* hm = k->H->donnees;
    const double* x = k->x->donnees;
    for (int i = 0; i < m; ++i) {
        double delta = k->z->donnees[i];
        double c = 0.0;
        for (int j = 0; j < n; ++j) {
            const double hij = hm[i + j * m];
            delta -= hij * x[j];
            if (hij != 0.0)
                c += hij * hij * Kalman_variance_etat(k, j);
        }
        const double e = k->R->donnees[i + i * m];
        const double s = g->poids_covariance * c + g->poids_bruit * e;
        const double gg = delta * delta;

        if (gg < g->seuil_1 * s) {
            g->flags |= REJET_FLAG_1SIGMA5;
        } else {
            marque = true;
            g->flags |= gg < g->seuil_2 * s ? REJET_FLAG_1SIGMA5_3SIGMA : REJET_FLAG_REJETEE;
        }

        const double L = std::min(g->limite_absolue * g->limite_absolue,
                                  g->limite_relative * g->limite_relative * c);
        if (L != 0.0 && (c + e) * (c + e) * L < c * c * gg)
            marque = true;

        if (marque) {
            if (e == 0.0) {
                g->flags |= REJET_FLAG_REJETEE;
            } else {
                const double t = std::sqrt(gg / (g->seuil_1 * s));
                g->facteur_bruit = std::max(g->facteur_bruit, t + c * (t - 1.0) / e);
                if (L != 0.0)
                    g->facteur_bruit = std::max(g->facteur_bruit, (std::sqrt(gg / L) - 1.0) * c / e);
            }
        }
    }
}

namespace {
void utiliser(test_rejet* g, kalman_ud* k, const temps* date)
{
    g->flags |= REJET_FLAG_UTILISEE;
    temps_copy(date, g->date_utilisation);
    Kalman_scale_bruit_mesure(k, g->facteur_bruit);
}
} // namespace

void rejet_decide(test_rejet* g, kalman_ud* k, const temps* date)
{
    g->flags = 0;
    if (g->mode != REJET_AUTO_UNIQUE && g->mode != REJET_ACTIF &&
        !temps_superieur_somme(date, g->date_rejet, g->duree_blocage)) {
        g->flags = REJET_FLAG_REJETEE;
        return;
    }
    temps_copy(date, g->date_test);
    rejet_evaluate(g, k);

    constexpr uint32_t bits_test =
        REJET_FLAG_REJETEE | REJET_FLAG_1SIGMA5_3SIGMA | REJET_FLAG_1SIGMA5;
    switch (g->mode) {
    case REJET_JAMAIS:
        g->flags &= ~bits_test;
        if (g->memorise_mesure == 1) {
            g->mesure_memorisee_1 = vecteur_get(k->z, 0);
            // The longitude measurement divided by its observation coefficient; a zero
            // coefficient keeps the previous value instead of storing an infinity.
            const double hl = matrice_get(k->H, 1, k->indice_longitude);
            if (hl != 0.0)
                g->mesure_memorisee_2 = vecteur_get(k->z, 1) / hl;
        }
        utiliser(g, k, date);
        break;
    case REJET_TOUJOURS:
        g->flags &= ~bits_test;
        break;
    case REJET_AUTO:
    case REJET_AUTO_UNIQUE:
        if (g->flags & REJET_FLAG_REJETEE) {
            g->flags &= ~(REJET_FLAG_1SIGMA5_3SIGMA | REJET_FLAG_1SIGMA5);
            temps_copy(date, g->date_rejet);
            if (g->mode == REJET_AUTO_UNIQUE)
                g->mode = REJET_ACTIF;
        } else {
            utiliser(g, k, date);
        }
        break;
    case REJET_ACTIF:
        g->flags |= REJET_FLAG_REJETEE | REJET_FLAG_BLOQUE;
        g->flags &= ~(REJET_FLAG_1SIGMA5_3SIGMA | REJET_FLAG_1SIGMA5);
        break;
    default:
        utiliser(g, k, date);
        break;
    }
}

void rejet_update(test_rejet* g, kalman_ud* k, const temps* date)
{
    rejet_decide(g, k, date);
    if (!(g->flags & REJET_FLAG_UTILISEE))
        return;
    Kalman_update_mesures(k);
    if (g->mode == REJET_JAMAIS && g->memorise_mesure == 1 && g->facteur_bruit > 1.0) {
        vecteur_set(k->x, k->indice_latitude, g->mesure_memorisee_1);
        vecteur_set(k->x, k->indice_longitude, g->mesure_memorisee_2);
    }
}
