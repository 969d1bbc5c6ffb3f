/*
 * Dead-reckons a position from the bottom-track velocity. Each active sample adds velocity times
 * dt to a residual and to a total displacement. Whole 8 m parts of the horizontal residual move a
 * coarse position quaternion, and the remainder is applied on top of it to give the fine position,
 * latitude and longitude. Altitude is the start altitude plus the total vertical displacement.
 * Every 102 active steps the point is compared with the inertial output position, and the
 * differences are summed into windows that give standard deviations.
 */
#include "estimation/deadreckoning/EstimeDvl.h"

#include "estimation/core/Contexte.h"
#include "estimation/geodesy/EcartLocal.h"
#include "estimation/geodesy/Ellipsoide.h"
#include "estimation/outputs/PointsSortie.h"
#include "estimation/sensors/EnsembleCapteurs.h"
#include "estimation/strapdown/IntegrateurNav.h"

#include <cmath>

namespace {

// The counter runs from 0 to 101, so a comparison happens on every 102nd active step.
constexpr int32_t COMPARAISON_TOUS = 100; // a comparison when the counter passes this

// Standard deviation from sums; rounding can make the variance slightly negative.
double ecart_type_sommes(double somme, double somme_carres, int n)
{
    // Population variance E[x²] - E[x]². For values 1 and 3, the sums 4 and 10 with n = 2 give 5 -
    // 4 = 1, so a deviation of 1.
    const double moyenne = somme / n;
    const double variance = somme_carres / n - moyenne * moyenne;
    return variance > 0 ? std::sqrt(variance) : 0.0;
}

void avance(const estime_dvl* e, double nord, double ouest, const quaternion& depart, quaternion* q)
{
    // The components are half the displacement over each radius: north over the meridian radius,
    // and west over the transverse radius. The third axis takes the west term times tan(latitude).
    // They are combined with the start quaternion by quaternion_multiply.
    const quaternion u{0.5 * nord * e->inv_rayon_meridien, 0.5 * ouest * e->inv_rayon_transverse,
                       0.5 * e->tan_latitude * ouest * e->inv_rayon_transverse, 0.0};
    quaternion r = depart;
    quaternion_multiply(&u, &depart, &r, 1.0, 1.0);
    *q = r;
}

} // namespace

estime_dvl* estime_dvl_create(double dt)
{
    // The lever arm must exist before the reset, which sets it to zero; dt is written afterwards,
    // since the reset leaves it alone.
    auto* e = static_cast<estime_dvl*>(ins_alloc(sizeof(estime_dvl)));
    e->bdl_point = bras_levier_create();
    estime_dvl_reset(e);
    e->dt = dt;
    return e;
}

void estime_dvl_reset(estime_dvl* e)
{
    e->drapeaux = 0;
    e->vitesse = quaternion{};
    e->deplacement_residuel = quaternion{};
    e->deplacement_total = quaternion{};
    e->q_position_grossier = quaternion{0, 0, 0, 1};
    e->q_position = quaternion{0, 0, 0, 1};
    e->attitude = quaternion{0, 0, 0, 1};
    bras_levier_set(e->bdl_point, 0, 0, 0);
    e->latitude = e->longitude = e->altitude = 0;
    e->sin_latitude = e->tan_latitude = 0;
    e->cos_latitude = 1;
    e->latitude_depart = e->longitude_depart = e->altitude_depart = 0;
    e->inv_rayon_transverse = e->inv_rayon_meridien = 0;
    // Windows hold 301 comparisons by default, because deviations are only taken once the count
    // goes past 300.
    e->fenetre_statistique = 300;
    e->compteur_comparaison = 0;
    e->nombre_statistique = 0;
    for (int i = 0; i < 3; ++i)
        e->somme[i] = e->somme_carres[i] = 0;
    e->ecart_cap = e->ecart_distance_relatif = e->ecart_elevation = 0;
    // Zero deviations mean "not yet known"; estime_dvl_depart sets them to 1 until a first window
    // completes.
    e->ecart_type_cap = e->ecart_type_distance = e->ecart_type_elevation = 0;
}

int estime_dvl_est_actif(const estime_dvl* e) { return e->drapeaux & ESTIME_ACTIF; }

// Activation also raises the waiting bit, so steps integrate a zero velocity while that bit stays
// set.
void estime_dvl_active(estime_dvl* e) { e->drapeaux |= ESTIME_ACTIF | ESTIME_ATTENTE_VITESSE; }

void estime_dvl_desactive(estime_dvl* e) { e->drapeaux &= ~ESTIME_ACTIF; }

void estime_dvl_depart(estime_dvl* e, double latitude, double longitude, double altitude)
{
    // Both the coarse and the fine positions restart at the start point, and displacements and
    // statistics are cleared so that no earlier motion carries over.
    position_vers_quaternion(latitude, longitude, &e->q_position_grossier);
    e->q_position = e->q_position_grossier;
    e->sin_latitude = std::sin(latitude);
    e->cos_latitude = std::cos(latitude);
    e->tan_latitude = std::tan(latitude);
    e->latitude_depart = latitude;
    e->longitude_depart = longitude;
    e->altitude_depart = altitude;
    e->altitude = altitude;
    e->deplacement_residuel = quaternion{};
    e->deplacement_total = quaternion{};
    e->nombre_statistique = 0;
    for (int i = 0; i < 3; ++i)
        e->somme[i] = e->somme_carres[i] = 0;
    e->ecart_type_cap = e->ecart_type_distance = e->ecart_type_elevation = 1;
}

void estime_dvl_step_vitesse(estime_dvl* e, const ellipsoide* ell, const double vitesse_nav[3],
                             const integrateur_nav* nav)
{
    if (!(e->drapeaux & ESTIME_ACTIF))
        return;
    // The radii come from the previous sample's latitude and altitude, before this sample moves
    // the position.
    e->inv_rayon_transverse = ellipsoide_inv_rayon_transverse(ell, e->sin_latitude, e->altitude);
    e->inv_rayon_meridien = ellipsoide_inv_rayon_meridien(ell, e->sin_latitude, e->altitude);

    if (e->drapeaux & ESTIME_ATTENTE_VITESSE)
        e->vitesse = quaternion{};
    else
        e->vitesse = quaternion{vitesse_nav[0], vitesse_nav[1], vitesse_nav[2], 0.0};

    const double dt = e->dt;
    e->deplacement_residuel.x += dt * e->vitesse.x;
    e->deplacement_residuel.y += dt * e->vitesse.y;
    e->deplacement_residuel.z += dt * e->vitesse.z;
    e->deplacement_total.x += dt * e->vitesse.x;
    e->deplacement_total.y += dt * e->vitesse.y;
    e->deplacement_total.z += dt * e->vitesse.z;

    // Rounds toward zero to a multiple of 8 m. A residual of 19.7 gives 16 and leaves 3.7; -19.7
    // gives -16 and leaves -3.7, since integer division truncates.
    const double nord8 =
        static_cast<double>(static_cast<long long>(std::trunc(e->deplacement_residuel.x)) / 8 * 8);
    const double ouest8 =
        static_cast<double>(static_cast<long long>(std::trunc(e->deplacement_residuel.y)) / 8 * 8);
    e->deplacement_residuel.x -= nord8;
    e->deplacement_residuel.y -= ouest8;
    e->altitude = e->altitude_depart + e->deplacement_total.z;

    // The coarse quaternion changes only by whole 8 m steps, while the fine position is rebuilt
    // every sample from it plus the small remainder.
    if (nord8 != 0 || ouest8 != 0)
        avance(e, nord8, ouest8, e->q_position_grossier, &e->q_position_grossier);
    avance(e, e->deplacement_residuel.x, e->deplacement_residuel.y, e->q_position_grossier,
           &e->q_position);

    quaternion_vers_position(&e->q_position, &e->latitude, &e->longitude);
    e->sin_latitude = std::sin(e->latitude);
    e->cos_latitude = std::cos(e->latitude);
    e->tan_latitude = std::tan(e->latitude);

    e->attitude = nav->q_attitude_corrigee;

    if (e->compteur_comparaison > COMPARAISON_TOUS) {
        e->compteur_comparaison = 0;
        geo_compare_references(ell, e->latitude_depart, e->longitude_depart, e->altitude_depart,
                               e->latitude, e->longitude, e->altitude, nav->latitude_sortie,
                               nav->longitude_sortie, nav->altitude_sortie, &e->ecart_cap,
                               &e->ecart_elevation, &e->ecart_distance_relatif);
        const double valeurs[3] = {e->ecart_cap, e->ecart_distance_relatif, e->ecart_elevation};
        e->nombre_statistique += 1;
        for (int i = 0; i < 3; ++i) {
            e->somme[i] += valeurs[i];
            e->somme_carres[i] += valeurs[i] * valeurs[i];
        }
        // With the default window, the deviations are computed at the 301st comparison and then
        // the sums restart; between windows the previous deviations stay in place.
        if (e->nombre_statistique > e->fenetre_statistique) {
            const int n = e->nombre_statistique;
            e->ecart_type_cap = ecart_type_sommes(e->somme[0], e->somme_carres[0], n);
            e->ecart_type_distance = ecart_type_sommes(e->somme[1], e->somme_carres[1], n);
            e->ecart_type_elevation = ecart_type_sommes(e->somme[2], e->somme_carres[2], n);
            e->nombre_statistique = 0;
            for (int i = 0; i < 3; ++i)
                e->somme[i] = e->somme_carres[i] = 0;
        }
    } else {
        e->compteur_comparaison += 1;
    }
}

void estime_dvl_get_position_point(const estime_dvl* e, double* latitude, double* longitude,
                                   double* altitude)
{
    quaternion enu{};
    // The lever arm comes back as east, north and up metres. North over the meridian radius adds
    // to latitude; east over the transverse radius and cos(latitude) adds to longitude, which is
    // then brought back into one turn.
    bras_levier_vers_nav(e->bdl_point, &e->attitude, &enu);
    *latitude = e->latitude + enu.y * e->inv_rayon_meridien;
    *longitude = longitude_dans_tour(e->longitude + enu.x * e->inv_rayon_transverse / e->cos_latitude);
    *altitude = e->altitude + enu.z;
}

void estime_dvl_set_bdl_point(estime_dvl* e, double x, double y, double z)
{
    bras_levier_set(e->bdl_point, x, y, z);
}

void estime_dvl_step(estime_dvl* e, const ellipsoide* ell, const ensemble_capteurs* capteurs,
                     const integrateur_nav* nav)
{
    // Reads the bottom-track channel's corrected navigation-frame velocity; the step does nothing
    // while the estimate is inactive.
    estime_dvl_step_vitesse(e, ell, capteurs->dvl_fond->vitesse_corrigee_nav, nav);
}
