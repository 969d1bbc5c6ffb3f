#include "estimation/history/HistoriqueNav.h"

#include "estimation/core/Contexte.h"

#include <algorithm>
#include <cmath>

namespace {
quaternion melange(double pa, const quaternion& a, double pb, const quaternion& b)
{
    return {pa * a.x + pb * b.x, pa * a.y + pb * b.y, pa * a.z + pb * b.z, pa * a.w + pb * b.w};
}
} // namespace

historique_nav* historique_nav_create(int capacite, double intervalle, double periode_echantillon)
{
    historique_nav* h = ins_alloc_type<historique_nav>();
    h->capacite = std::max(capacite, 1);
    h->entrees = ins_alloc_type<quaternion>(static_cast<std::size_t>(h->capacite));
    h->periode = std::max(intervalle, periode_echantillon);
    double facteur = 1.0;
    if (periode_echantillon > 0.0)
        facteur = std::floor(h->periode / periode_echantillon + 0.5);
    // A factor below 1 (or not a number) would never store anything.
    h->facteur = (facteur >= 1.0 && facteur < 1e9) ? static_cast<int32_t>(facteur) : 1;
    // The records are a whole number of samples apart: that spacing, not the nominal interval,
    // is the time scale of the lookups (25 Hz stores every 0.04 s for a 0.05 s interval).
    if (periode_echantillon > 0.0)
        h->periode = h->facteur * periode_echantillon;
    h->indice_ecriture = h->capacite - 1;
    h->compteur = h->facteur - 1;
    historique_nav_reset(h);
    return h;
}

void historique_nav_reset(historique_nav* h)
{
    h->nombre = 0;
    h->dernier = {0.0, 0.0, 0.0, 0.0};
    std::fill(h->entrees, h->entrees + h->capacite, quaternion{0.0, 0.0, 0.0, 0.0});
}

void historique_nav_push(historique_nav* h, const quaternion* echantillon)
{
    h->compteur += 1;
    h->dernier = *echantillon;
    if (h->compteur < h->facteur)
        return;
    h->compteur = 0;
    h->indice_ecriture += 1;
    if (h->indice_ecriture >= h->capacite)
        h->indice_ecriture = 0;
    if (h->nombre < h->capacite)
        h->nombre += 1;
    h->entrees[h->indice_ecriture] = *echantillon;
}

const quaternion* historique_nav_get(const historique_nav* h, int k)
{
    if (h->nombre <= 0)
        return &h->entrees[0];
    k = std::clamp(k, 0, h->nombre - 1);
    int i = (h->indice_ecriture - k) % h->capacite;
    if (i < 0)
        i += h->capacite;
    return &h->entrees[i];
}

int historique_nav_interpoler(const historique_nav* h, double latence, quaternion* resultat)
{
    const double t = latence > 0.0 ? latence : 0.0;
    const double T = h->periode;
    const double a = (static_cast<double>(h->compteur) / h->facteur) * T;
    if (t < a) {
        *resultat = melange((a - t) / a, h->dernier, t / a, *historique_nav_get(h, 0));
        return 0;
    }
    const double u = t - a;
    // A non-positive interval (both periods 0) can only give the newest entry.
    const double f = T > 0.0 ? std::floor(u / T) : 0.0;
    const int non_couvert = (static_cast<double>(h->nombre) < f + 2.0) ? 1 : 0;
    // Entries past the stored ones are clamped by historique_nav_get; a huge f stays an int.
    const int k = f < static_cast<double>(h->capacite) ? static_cast<int>(f) : h->capacite;
    if (T > 0.0) {
        *resultat = melange(((f + 1.0) * T - u) / T, *historique_nav_get(h, k), (u - f * T) / T,
                            *historique_nav_get(h, k + 1));
    } else {
        *resultat = *historique_nav_get(h, 0);
    }
    return non_couvert;
}

void historique_nav_decaler(historique_nav* h, double dx, double dy, double dz)
{
    for (int i = 0; i < h->capacite; ++i) {
        h->entrees[i].x += dx;
        h->entrees[i].y += dy;
        h->entrees[i].z += dz;
    }
    h->dernier.x += dx;
    h->dernier.y += dy;
    h->dernier.z += dz;
}
