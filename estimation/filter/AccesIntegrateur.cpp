// The integrator's values read and written by the filter, the channels and the observation models.
#include "estimation/filter/IntegralesCycle.h"
#include "estimation/filter/NoyauAcces.h"
#include "estimation/observation/NavigationObservee.h"
#include "estimation/sensors/NavigationCapteurs.h"
#include "estimation/strapdown/IntegrateurNav.h"

// Gives the filter, the sensor channels and the observation models access to the strapdown
// integrator's fields. Small getters return either values or pointers into the integrator's own
// arrays, so writing through a returned pointer changes the integrator directly: corrections,
// sensor matrices, asymmetries and terrestrial terms. integrales_cycle_lire copies the cycle
// integrals into an integrales_cycle record, and integrales_cycle_effacer then resets them.
// navigation_observee_depuis and navigation_capteurs_depuis build the views of the current
// navigation that the observation models and the sensor channels use.
double *integrateur_corrections(integrateur_nav *nav) { return nav->corrections; }
double integrateur_cos_latitude(const integrateur_nav *nav) { return nav->cos_latitude; }
double integrateur_altitude(const integrateur_nav *nav) { return nav->altitude; }
double integrateur_altitude_reference(const integrateur_nav *nav) { return nav->altitude_reference; }
void integrateur_set_voie_verticale(integrateur_nav *nav, int active) { nav->voie_verticale_active = active; }
double *integrateur_matrice_gyro(integrateur_nav *nav) { return nav->matrice_gyro; }
double *integrateur_matrice_accelero(integrateur_nav *nav) { return nav->matrice_accelero; }
double *integrateur_asymetrie_gyro(integrateur_nav *nav) { return nav->asymetrie_gyro; }
double *integrateur_asymetrie_accelero(integrateur_nav *nav) { return nav->asymetrie_accelero; }
double *integrateur_termes_terrestres(integrateur_nav *nav) { return nav->termes_terrestres; }
double *integrateur_integrales_capteur(integrateur_nav *nav) { return nav->integrales_capteur_vitesse; }
quaternion integrateur_attitude(const integrateur_nav *nav) { return nav->q_attitude; }
double integrateur_tangage_suspension(const integrateur_nav *nav) { return nav->coefficient_tangage_suspension; }

// Copies one cycle's integrals together with the latitude-dependent terms of the moment. Call it
// before integrales_cycle_effacer, which resets the integrator's integrals; after that the copy
// would hold the reset values.
void integrales_cycle_lire(const integrateur_nav *nav, integrales_cycle *out) {
    out->sens = sens_temps();
    out->dt = nav->dt;
    for (int i = 0; i < 9; ++i) out->somme_dcm[i] = nav->somme_dcm[i];
    // Only the vector part of each quaternion is kept; the scalar part is dropped.
    auto copier = [](const quaternion &q, double v[3]) {
        v[0] = q.x;
        v[1] = q.y;
        v[2] = q.z;
    };
    copier(nav->integrale_rotation_nav, out->rotation_nav);
    copier(nav->integrale_transport, out->transport);
    copier(nav->integrale_force_nav, out->force_nav);
    copier(nav->integrale_vitesse, out->vitesse);
    copier(nav->rotation_terre, out->rotation_terre);
    for (int i = 0; i < 27; ++i) {
        out->gyro[i] = nav->integrales_gyro[i];
        out->accelero[i] = nav->integrales_accelero[i];
    }
    for (int i = 0; i < 18; ++i) out->asymetrie[i] = nav->integrales_asymetrie[i];
    // The 3×9 lever-arm integral is stored column by column: row r, column i lands at r + 3 i, so
    // (1, 2) goes to slot 7.
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 9; ++i) out->bdl_accelero[r + 3 * i] = matrice_get(nav->integrale_bdl_accelero, r, i);
    for (int i = 0; i < 3; ++i) out->sculling[i] = nav->integrale_sculling[i];
    out->cos_latitude = nav->cos_latitude;
    out->tan_latitude = nav->tan_latitude;
    out->inv_rayon_transverse = nav->inv_rayon_transverse;
    out->inv_rayon_meridien = nav->inv_rayon_meridien;
    out->gravite = nav->gravite;
}

void integrales_cycle_effacer(integrateur_nav *nav) { integrateur_reset_integrales(nav); }

// The velocity and attitude come from the corrected fields, not the raw integrated ones. Position,
// sensor integrals, residuals, suspension coefficients and their standard deviations are copied
// alongside.
navigation_observee navigation_observee_depuis(const integrateur_nav *nav) {
    navigation_observee o;
    o.inv_rayon_meridien = nav->inv_rayon_meridien;
    o.inv_rayon_transverse = nav->inv_rayon_transverse;
    o.cos_latitude = nav->cos_latitude;
    o.vitesse_enu[0] = nav->vitesse_enu_corrigee.x;
    o.vitesse_enu[1] = nav->vitesse_enu_corrigee.y;
    o.vitesse_enu[2] = nav->vitesse_enu_corrigee.z;
    const quaternion &q = nav->q_attitude_corrigee;
    // The nine matrix outputs are written column by column into R: the first three fill column 0,
    // rows 0 to 2.
    quaternion_get_matrice(&q, &o.R[0][0], &o.R[1][0], &o.R[2][0], &o.R[0][1], &o.R[1][1], &o.R[2][1], &o.R[0][2],
                           &o.R[1][2], &o.R[2][2]);
    o.latitude = nav->latitude;
    o.longitude = nav->longitude;
    o.altitude = nav->altitude;
    for (int i = 0; i < NB_INTEGRALES_CAPTEUR; ++i) o.I[i] = nav->integrales_capteur_vitesse[i];
    o.residu_transverse = nav->residu_transverse;
    o.residu_vertical = nav->residu_vertical;
    o.coefficient_roulis_suspension = nav->coefficient_roulis_suspension;
    o.coefficient_tangage_suspension = nav->coefficient_tangage_suspension;
    o.ecart_type_transverse = nav->ecart_type_transverse;
    o.ecart_type_vertical_terrestre = nav->ecart_type_vertical_terrestre;
    return o;
}

// The record keeps raw pointers to nav and ell, so it is only usable while both are alive.
navigation_capteurs navigation_capteurs_depuis(integrateur_nav *nav, const ellipsoide *ell) {
    navigation_capteurs c;
    c.attitude = nav->historique_attitude;
    c.vitesse = nav->historique_vitesse;
    c.rotation = nav->historique_rotation;
    c.position = nav->historique_position;
    c.inv_rayon_transverse = nav->inv_rayon_transverse;
    c.inv_rayon_meridien = nav->inv_rayon_meridien;
    c.cos_latitude = nav->cos_latitude;
    c.ell = ell;
    c.integrateur = nav;
    return c;
}
