/*
 * Runs a static fine alignment one inertial sample at a time. For the first second each step only
 * levels from the summed velocity increments. After that it rotates each increment into the
 * alignment frame, integrates velocity and position, advances the attitude by the gyro increment
 * less earth rate, and accumulates vertical-force integrals. When their sample counts run out, it
 * propagates the U-D filter from those integrals, observes zero position and folds the states into
 * the nominal values. sorties refreshes the outputs after every step.
 */
#include "estimation/alignment/AlignementFin.h"

#include "estimation/core/Contexte.h"
#include "estimation/filter/ConfigurationFiltre.h"
#include "estimation/numeric/Constantes.h"
#include "estimation/strapdown/VecteurPur.h"

#include <cmath>

namespace {

constexpr double OMEGA_TERRE = 7.292115e-5;

double etat(alignement_fin* a, int i)
{
    return vecteur_get(Kalman_get_etat(a->filtre), i);
}

// h is half the atan2 angle of the horizontal earth rate plus the still-pending states 2 and 3, so
// nord turns by 2h about the vertical. The pending tilt states 0 and 1 enter as a first-order
// rotation before that turn, so outputs between corrections already carry the filter's estimate.
void sorties(alignement_fin* a)
{
    const quaternion& w = a->rotation_terre_alignement;
    const double x0 = etat(a, 0), x1 = etat(a, 1), x2 = etat(a, 2), x3 = etat(a, 3);
    const double h = 0.5 * angle_atan2(w.x + x2, w.y + x3);
    a->demi_cap_nord = h;
    const quaternion inclinaison{x0, x1, 0, 1};
    quaternion niveau{};
    quaternion_multiply(&inclinaison, &a->q_alignement, &niveau, 1.0, 0.0);
    const quaternion nord{0, 0, -std::sin(h), std::cos(h)};
    quaternion_multiply(&nord, &niveau, &a->q_sortie, 1.0, 0.0);
    a->roulis = quaternion_get_roulis(&a->q_sortie);
    a->tangage = quaternion_get_tangage(&a->q_sortie);
    double cap = quaternion_get_cap(&a->q_sortie);
    if (cap < 0)
        cap += INS_DEUX_PI;
    a->cap = cap;

    // This check is independent of the filter: the summed velocity increment is up, up cross the
    // summed rotation is east, and east cross up is north.
    const quaternion s = vecteur_pur_unitaire(a->somme_dv);
    const quaternion e = vecteur_pur_unitaire(vecteur_pur_produit(a->somme_dv, a->somme_dtheta));
    const quaternion n = vecteur_pur_unitaire(vecteur_pur_produit(e, a->somme_dv));
    quaternion_from_matrice(&n, &e, &s, &a->q_analytique);
    // sin(latitude) is the dot product of up with the rotation axis; the clamp stops rounding just
    // past ±1 from making asin return NaN.
    const quaternion t = vecteur_pur_unitaire(a->somme_dtheta);
    const double p = s.x * t.x + s.y * t.y + s.z * t.z;
    a->latitude_estimee = std::asin(p > 1 ? 1 : (p < -1 ? -1 : p));
}

// Rotates the unit summed velocity increment s onto z and leaves heading unset. When s.z is not
// positive, w may be near zero, so the x-based form avoids dividing by it. Example: s = (0, 0, 1)
// gives c = 1, w = 1 and x = y = 0, the identity.
void nivellement(alignement_fin* a)
{
    const quaternion s = vecteur_pur_unitaire(a->somme_dv);
    const double c = s.z;
    quaternion q{};
    if (c > 0) {
        q.w = std::sqrt((c + 1) / 2);
        q.x = s.y / (2 * q.w);
        q.y = -s.x / (2 * q.w);
        q.z = 0;
    } else {
        q.x = std::sqrt((1 - c) / 2);
        q.y = 0;
        if (q.x > 0) {
            q.z = s.x / (2 * q.x);
            q.w = s.y / (2 * q.x);
        }
    }
    a->q_alignement = q;
    a->q_sortie = q;
    a->roulis = quaternion_get_roulis(&q);
    a->tangage = quaternion_get_tangage(&q);
    double cap = quaternion_get_cap(&q);
    if (cap < 0)
        cap += INS_DEUX_PI;
    a->cap = cap;
}

void propage(alignement_fin* a)
{
    const double T = a->periode_propagation * a->dt;
    const double b = a->rotation_terre_alignement.z;
    const double* I = a->integrales_verticales;
    const double F0 = I[0], F1 = I[1], F2 = I[2], G0 = I[3], G1 = I[4], G2 = I[5];
    matrice* phi = Kalman_get_transition(a->filtre);
    // The matrix starts from identity, so the earth-rate states stay constant. Rows 0 and 1 turn
    // the tilt by the vertical rate b and drive it from the horizontal earth-rate states. Rows 4
    // to 7 feed tilt and earth-rate errors into velocity and position through the integrals, and
    // add velocity times T into position.
    matrice_fill(phi, 0, 1);
    const double bt = b * T;
    // Fills row i from column 0 onward; later columns keep their identity value, so the velocity
    // diagonal stays 1.
    auto ligne = [&](int i, std::initializer_list<double> valeurs) {
        int j = 0;
        for (double v : valeurs)
            matrice_set(phi, i, j++, v);
    };
    ligne(0, {1 - bt * bt / 2, bt, -T / 2, -b * T * T / 4});
    ligne(1, {-bt, 1 - bt * bt / 2, b * T * T / 4, -T / 2});
    ligne(4, {-2 * b * F1, 2 * F0 - b * b * F2, (b / 2) * F2, -F1});
    ligne(5, {-2 * F0 + b * b * F2, -2 * b * F1, F1, (b / 2) * F2});
    ligne(6, {-2 * b * G1, 2 * G0 - b * b * G2, (b / 2) * G2, -G1, T});
    ligne(7, {-2 * G0 + b * b * G2, -2 * b * G1, G1, (b / 2) * G2, 0, T});
    Kalman_propagate(a->filtre);
    for (double& v : a->integrales_verticales)
        v = 0;
}

void observe(alignement_fin* a)
{
    kalman_ud* k = a->filtre;
    Kalman_resize_mesure(k, 2);
    matrice* H = Kalman_get_observation(k);
    matrice_fill(H, 0, 0);
    matrice_set(H, 0, 6, 1);
    matrice_set(H, 1, 7, 1);
    // The states are corrections, so measuring -position makes the filter seek the correction that
    // brings the still vehicle back to the origin. The default 10 m standard deviation gives 100
    // m² per axis.
    vecteur_set(Kalman_get_mesure(k), 0, -a->position_x);
    vecteur_set(Kalman_get_mesure(k), 1, -a->position_y);
    matrice* R = Kalman_get_bruit_mesure(k);
    matrice_fill(R, 0, 0);
    const double r = a->ecart_type_position * a->ecart_type_position;
    matrice_set(R, 0, 0, r);
    matrice_set(R, 1, 1, r);
    Kalman_update_mesures(k);
}

void corrige(alignement_fin* a)
{
    // q becomes q + tilt·q, a first-order rotation, and is then renormalised. Zeroing the state
    // afterwards keeps the next correction from applying this one again.
    const quaternion inclinaison{etat(a, 0), etat(a, 1), 0, 0};
    quaternion q = a->q_alignement;
    quaternion_multiply(&inclinaison, &a->q_alignement, &q, 1.0, 1.0);
    quaternion_normalize(&q);
    a->q_alignement = q;
    a->vitesse_x += etat(a, 4);
    a->vitesse_y += etat(a, 5);
    a->position_x += etat(a, 6);
    a->position_y += etat(a, 7);
    a->rotation_terre_alignement.x += etat(a, 2);
    a->rotation_terre_alignement.y += etat(a, 3);
    vecteur_fill(Kalman_get_etat(a->filtre), 0);
}

} // namespace

alignement_fin* alignement_fin_create(int frequence)
{
    alignement_fin* a = static_cast<alignement_fin*>(ins_alloc(sizeof(alignement_fin)));
    a->filtre = Kalman_create(ALIGNEMENT_FIN_NB_ETATS, ALIGNEMENT_FIN_NB_MESURES);
    a->dt = frequence > 0 ? 1.0 / frequence : 1.0;
    alignement_fin_reset(a);
    return a;
}

void alignement_fin_reset(alignement_fin* a)
{
    Kalman_reset(a->filtre);
    // Zeroing the struct would drop the filter pointer and dt, so both are kept. At 100 Hz the
    // 100-sample defaults give one propagation, one observation and one correction per second.
    kalman_ud* filtre = a->filtre;
    const double dt = a->dt;
    *a = alignement_fin{};
    a->filtre = filtre;
    a->dt = dt;
    a->periode_propagation = a->periode_observation = a->periode_correction = 100;
    a->ecart_type_position = 10.0;
}

void alignement_fin_init(alignement_fin* a, const quaternion* q_initial, double vitesse_x, double vitesse_y,
                         double latitude, double longitude, double altitude, double variance_rotation_terre,
                         double variance_inclinaison, double variance_vitesse)
{
    a->q_alignement = *q_initial;
    a->rotation_terre_alignement = vecteur_pur(0, 0, OMEGA_TERRE * std::sin(latitude));
    a->increment_vitesse_aligne = quaternion{};
    a->vitesse_x = vitesse_x;
    a->vitesse_y = vitesse_y;
    a->position_x = a->position_y = 0;
    for (double& v : a->integrales_verticales)
        v = 0;
    a->duree = 0;
    a->compteur_propagation = a->compteur_observation = a->compteur_correction = 0;
    a->somme_dv = a->somme_dtheta = quaternion{};
    a->nivellement_actif = 1;
    a->compteur_nivellement = 0;

    kalman_ud* k = a->filtre;
    Kalman_reset(k);
    matrice* P = Kalman_get_covariance(k);
    // The position variances are zero because the start point is the origin by definition.
    const double diagonale[ALIGNEMENT_FIN_NB_ETATS] = {variance_inclinaison, variance_inclinaison,
                                                       variance_rotation_terre, variance_rotation_terre,
                                                       variance_vitesse, variance_vitesse, 0, 0};
    matrice_fill(P, 0, 0);
    for (int i = 0; i < ALIGNEMENT_FIN_NB_ETATS; ++i)
        matrice_set(P, i, i, diagonale[i]);
    Kalman_refactorise(k);
    matrice_fill(Kalman_get_transition(k), 0, 1);
    matrice* Q = Kalman_get_bruit_etat(k);
    matrice_fill(Q, 0, 0);
    const double duree_propagation = a->periode_propagation * a->dt;
    // White gyro and accelerometer noise, each grown over one propagation interval, drive only the
    // tilt and velocity states.
    const double qg = config_filtre().bruit_blanc_gyro * config_filtre().bruit_blanc_gyro * duree_propagation;
    const double qa = config_filtre().bruit_blanc_accelero * config_filtre().bruit_blanc_accelero * duree_propagation;
    matrice_set(Q, 0, 0, qg);
    matrice_set(Q, 1, 1, qg);
    matrice_set(Q, 4, 4, qa);
    matrice_set(Q, 5, 5, qa);
    sorties(a);
    a->latitude = latitude;
    a->longitude = longitude;
    a->altitude = altitude;
    a->cos_latitude = std::cos(latitude);
}

void alignement_fin_step(alignement_fin* a, const quaternion* dv, const quaternion* dtheta)
{
    const double dt = a->dt;
    a->duree += dt;
    vecteur_pur_ajoute(a->somme_dv, vecteur_pur(dv->x, dv->y, dv->z));
    vecteur_pur_ajoute(a->somme_dtheta, vecteur_pur(dtheta->x, dtheta->y, dtheta->z));

    // Each levelling step uses all increments so far. The step that takes the count past one
    // second still levels; at 100 Hz, count 101 gives 1.01 s.
    if (a->nivellement_actif) {
        ++a->compteur_nivellement;
        if (a->compteur_nivellement * dt > 1)
            a->nivellement_actif = 0;
        nivellement(a);
        return;
    }

    ++a->compteur_propagation;
    ++a->compteur_observation;
    ++a->compteur_correction;

    quaternion f{};
    quaternion_rotate(1, &a->q_alignement, dv, &f);
    f.w = 0;
    a->increment_vitesse_aligne = f;
    a->vitesse_x += f.x;
    a->vitesse_y += f.y;
    a->position_x += a->vitesse_x * dt;
    a->position_y += a->vitesse_y * dt;

    // q += q dtheta / 2 - dt (earth rate) q / 2
    quaternion q = a->q_alignement;
    quaternion_multiply(&a->q_alignement, dtheta, &q, 0.5, 1.0);
    quaternion_multiply(&a->rotation_terre_alignement, &a->q_alignement, &q, -0.5 * dt, 1.0);
    a->q_alignement = q;

    // F0..F2 sum the vertical increment weighted by 1, t and t², where t is the time into the
    // current propagation interval. G0..G2 integrate those running sums once more over time.
    double* I = a->integrales_verticales;
    const double t = a->compteur_propagation * dt;
    I[0] += f.z;
    I[1] += f.z * t;
    I[2] += f.z * t * t;
    I[3] += I[0] * dt;
    I[4] += I[1] * dt;
    I[5] += I[2] * dt;

    // With equal periods, as by default, the three run in this order within one step, so the
    // correction uses the freshly observed state.
    if (a->compteur_propagation >= a->periode_propagation) {
        a->compteur_propagation = 0;
        propage(a);
    }
    if (a->compteur_observation >= a->periode_observation) {
        a->compteur_observation = 0;
        observe(a);
    }
    if (a->compteur_correction >= a->periode_correction) {
        a->compteur_correction = 0;
        corrige(a);
    }
    sorties(a);
}
