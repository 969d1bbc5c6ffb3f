// What a channel needs from the strapdown integrator to prepare a measurement: the histories, the
// radius terms at the current position and, for the odometer of the land types, the integrator.
#pragma once

struct historique_nav;
struct integrateur_nav;
struct ellipsoide;

struct navigation_capteurs {
    historique_nav *attitude = nullptr;   // attitude quaternion x, y, z, w
    historique_nav *vitesse = nullptr;    // north, west, up
    historique_nav *rotation = nullptr;   // body rate
    historique_nav *position = nullptr;   // latitude, longitude, altitude
    double inv_rayon_transverse = 0.0;    // 1/(RE+h)
    double inv_rayon_meridien = 0.0;      // 1/(RN+h)
    double cos_latitude = 1.0;
    const ellipsoide *ell = nullptr;
    // Land types only (odometer); may stay null for the marine types.
    integrateur_nav *integrateur = nullptr;
};

// The integrator's histories and current radius terms.
navigation_capteurs navigation_capteurs_depuis(integrateur_nav *nav, const ellipsoide *ell);

// Interpolates a history at latency d into out[4]; true when the history covers it.
bool navigation_interpoler(historique_nav *h, double d, double out[4]);
