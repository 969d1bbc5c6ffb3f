// The integrator's values read by the observation models.
#pragma once

struct integrateur_nav;

constexpr int NB_INTEGRALES_CAPTEUR = 48;

struct navigation_observee {
    double inv_rayon_meridien = 0.0;    // 1/(RN+h)
    double inv_rayon_transverse = 0.0;  // 1/(RE+h)
    double cos_latitude = 1.0;
    double vitesse_enu[3] = {};         // corrected velocity east, north, up
    double R[3][3] = {};                // corrected attitude, body to north-west-up, R[row][column]
    double latitude = 0.0, longitude = 0.0, altitude = 0.0;
    // The 48 velocity-sensor integrals I0..I47, then the land-constraint values.
    double I[NB_INTEGRALES_CAPTEUR] = {};
    double residu_transverse = 0.0, residu_vertical = 0.0;
    double coefficient_roulis_suspension = 0.0, coefficient_tangage_suspension = 0.0;
    double ecart_type_transverse = 1.0, ecart_type_vertical_terrestre = 1.0;
};

navigation_observee navigation_observee_depuis(const integrateur_nav *nav);
