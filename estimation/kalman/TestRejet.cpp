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
    g->debut_refus = temps_create();
    g->debut_serie = temps_create();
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
    temps_clear(g->debut_refus);
    temps_clear(g->debut_serie);
    g->lignes_refus = 0;
    g->reacquisition = 0;
    g->nombre_reacquisitions = 0;
    g->duree_reacquisition = 0.0;
    g->etats_reprise = 0;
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
    g->facteur_covariance = 1.0;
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
        if (i < REJET_LIGNES_MAX)
            g->innovations[i] = delta;
        const double e = k->R->donnees[i + i * m];
        const double s = g->poids_covariance * c + g->poids_bruit * e;
        const double gg = delta * delta;
        if (c > 0.0)
            g->facteur_covariance = std::max(
                g->facteur_covariance, (gg / g->seuil_1 - g->poids_bruit * e) / (g->poids_covariance * c));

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

bool temps_nul(const temps* t) { return t->secondes == 0 && t->microsecondes == 0; }

// Residuals alone, for a vector refused untested.
void residus(test_rejet* g, const kalman_ud* k)
{
    const int m = std::min(k->m, REJET_LIGNES_MAX);
    for (int i = 0; i < m; ++i) {
        double delta = k->z->donnees[i];
        for (int j = 0; j < k->n; ++j)
            delta -= k->H->donnees[i + j * k->m] * k->x->donnees[j];
        g->innovations[i] = delta;
    }
}

// The refused vector just tested agrees with the previous refused one: no residual changed
// sign beyond the noise of two measurements (a filter drifting away from a steady sensor makes
// residuals that keep their direction while they grow; a faulty sensor makes them jump about).
bool concordant(const test_rejet* g, const kalman_ud* k)
{
    if (g->lignes_refus != k->m || k->m > REJET_LIGNES_MAX)
        return false;
    for (int i = 0; i < k->m; ++i) {
        const double e = k->R->donnees[i + i * k->m];
        const double a = g->innovations[i], b = g->innovations_refus[i];
        if (std::fabs(a - b) > std::max(3.0 * std::sqrt(2.0 * e), std::max(std::fabs(a), std::fabs(b))))
            return false;
    }
    return true;
}

void fin_refus(test_rejet* g)
{
    temps_clear(g->debut_refus);
    temps_clear(g->debut_serie);
    g->lignes_refus = 0;
    g->reacquisition = 0;
}

// A vector refused by the test in mode 2: true when it is to be taken all the same, because the
// refused vectors have agreed with one another for duree_reacquisition.
bool reacquerir(test_rejet* g, const kalman_ud* k, const temps* date)
{
    if (g->duree_reacquisition <= 0.0)
        return false;
    const bool accord = concordant(g, k);
    if (temps_nul(g->debut_refus))
        temps_copy(date, g->debut_refus);
    if (!accord) {
        temps_copy(date, g->debut_serie);
        g->reacquisition = 0;
    }
    g->lignes_refus = std::min(k->m, REJET_LIGNES_MAX);
    for (int i = 0; i < g->lignes_refus; ++i)
        g->innovations_refus[i] = g->innovations[i];
    if (!accord)
        return false;
    if (!g->reacquisition &&
        temps_get_secondes(date) - temps_get_secondes(g->debut_serie) < g->duree_reacquisition - 1e-6)
        return false;
    if (!g->reacquisition)
        ++g->nombre_reacquisitions;
    g->reacquisition = 1;
    return true;
}
} // namespace

double rejet_duree_refus(const test_rejet* g, const temps* date)
{
    if (temps_nul(g->debut_refus))
        return 0.0;
    return temps_get_secondes(date) - temps_get_secondes(g->debut_refus);
}

// A refused vector taken again: the filter has proved optimistic, so its covariance grows
// until the vector's residual sits at the first threshold, and the vector is used as it is.
void reprendre(test_rejet* g, kalman_ud* k, const temps* date)
{
    Kalman_scale_covariance(k, g->facteur_covariance, g->etats_reprise);
    temps_clear(g->debut_refus);
    g->flags &= ~REJET_FLAG_REJETEE;
    g->flags |= REJET_FLAG_1SIGMA5_3SIGMA | REJET_FLAG_UTILISEE;
    temps_copy(date, g->date_utilisation);
}

void rejet_decide(test_rejet* g, kalman_ud* k, const temps* date)
{
    g->flags = 0;
    const bool tenu = g->mode != REJET_AUTO_UNIQUE && g->mode != REJET_ACTIF &&
                      !temps_superieur_somme(date, g->date_rejet, g->duree_blocage);
    bool reprise = false;
    if (tenu) {
        // In mode 2 the residuals of a vector refused untested still tell whether the refused
        // vectors agree with one another; the one that completes the series is taken.
        if (g->mode == REJET_AUTO) {
            residus(g, k);
            reprise = reacquerir(g, k, date);
        }
        if (!reprise) {
            g->flags = REJET_FLAG_REJETEE;
            return;
        }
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
        if (!(g->flags & REJET_FLAG_REJETEE)) {
            fin_refus(g);
            utiliser(g, k, date);
        } else if (g->mode == REJET_AUTO && (reprise || reacquerir(g, k, date))) {
            reprendre(g, k, date);
        } else {
            g->flags &= ~(REJET_FLAG_1SIGMA5_3SIGMA | REJET_FLAG_1SIGMA5);
            temps_copy(date, g->date_rejet);
            if (g->mode == REJET_AUTO_UNIQUE)
                g->mode = REJET_ACTIF;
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
