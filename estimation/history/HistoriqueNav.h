#pragma once
// Ring buffer of navigation samples (4 doubles each: a quaternion, or a vector with w = 0)
// stored every storage interval and interpolated linearly at a past latency. Fixed size,
// allocated once; push, get and interpolation allocate nothing.

#include "estimation/quaternion/Quaternion.h"

#include <cstdint>

struct historique_nav {
    quaternion* entrees;     // `capacite` samples, the newest at indice_ecriture
    int32_t indice_ecriture; // starts at capacite - 1: the first stored sample goes to 0
    int32_t capacite;
    int32_t nombre;          // entries holding data, 0..capacite
    double periode;          // storage interval T (s): max(requested interval, sample period)
    int32_t compteur;        // samples offered since the last stored one
    int32_t facteur;         // floor(T / sample period + 0.5), at least 1
    quaternion dernier;      // the last sample offered, stored or not
};

// A history of `capacite` entries (at least 1) storing one sample every `intervalle` seconds
// of samples arriving every `periode_echantillon` seconds.
historique_nav* historique_nav_create(int capacite, double intervalle, double periode_echantillon);
// No entry stored; entries and latest sample zeroed (write index and counter kept).
void historique_nav_reset(historique_nav* h);
void historique_nav_push(historique_nav* h, const quaternion* echantillon);
// The entry k steps back from the newest (k clamped to the stored entries; entry 0 of the
// storage when none is stored).
const quaternion* historique_nav_get(const historique_nav* h, int k);
// The sample interpolated `latence` seconds back (a latency below 0 counts as 0). Returns
// nonzero when the history does not reach back that far (the result then uses the oldest
// entries it has).
int historique_nav_interpoler(const historique_nav* h, double latence, quaternion* resultat);
// Adds the offset to the first three components of every entry and of the latest sample.
void historique_nav_decaler(historique_nav* h, double dx, double dy, double dz);
