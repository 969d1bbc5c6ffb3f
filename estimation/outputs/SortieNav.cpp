/*
 * Fills the flat output array v and the quaternions of sortie_nav from the INS unit once per call
 * of sortie_nav_compute. Data comes in turn from dead reckoning, heave, the filter's standard
 * deviations and states, the integrator's corrected solution, the fine alignment, and the output
 * points. The attitude, pitch and heading rates difference the angles against those stored at
 * v[131]-v[133] by the previous call, so calls must follow the integrator step whose dt they
 * divide by. sortie_nav_reset zeroes everything except a fixed set of entries.
 */
#include "estimation/outputs/SortieNav.h"

#include "estimation/alignment/AlignementFin.h"
#include "estimation/alignment/AlignementGrossier.h"
#include "estimation/core/Contexte.h"
#include "estimation/deadreckoning/EstimeDvl.h"
#include "estimation/engine/InsCentrale.h"
#include "estimation/filter/FiltreIns.h"
#include "estimation/geodesy/Ellipsoide.h"
#include "estimation/heave/Pilonnement.h"
#include "estimation/kalman/KalmanUd.h"
#include "estimation/numeric/Constantes.h"
#include "estimation/numeric/Vecteur.h"
#include "estimation/outputs/PointsSortie.h"
#include "estimation/status/StatutAlgo.h"
#include "estimation/strapdown/IntegrateurNav.h"

#include <cmath>

namespace {

// 0 when the group has no state in this filter.
double etat_groupe(const filtre_ins* f, uint32_t groupe, int membre)
{
    const int i = filtre_indice(groupe, membre);
    return i >= 0 ? vecteur_get(f->kalman->x, i) : 0.0;
}

// Adds or subtracts the constant once, so an angle more than one such step outside the range stays
// outside.
double replie_pi(double a)
{
    if (a > INS_PI)
        return a - 6.28318530717958;
    if (a < -INS_PI)
        return a + 6.28318530717958;
    return a;
}

// Writes each motion and velocity triple with stride pas. The reference point (i = -1) uses stride
// 1, so its triple is contiguous. The four points use stride 4, interleaving them: point 2's
// motion lands at 60, 64 and 68.
void heave(double* v, const pilonnement* p, int i, int mvt, int ligne, int vmvt, int vligne,
           int differe, int vdiffere, int pas)
{
    pilonnement_get_mouvement(p, i, &v[mvt], &v[mvt + pas], &v[mvt + 2 * pas]);
    pilonnement_get_vitesse(p, i, &v[vmvt], &v[vmvt + pas], &v[vmvt + 2 * pas]);
    v[differe] = pilonnement_get_differe(p, i);
    v[vdiffere] = pilonnement_get_derivee_differe(p, i);
    v[ligne] = pilonnement_get_differe_ligne(p, i);
    v[vligne] = pilonnement_get_derivee_ligne(p, i);
}

// conj(q_attitude) x q, with a non-negative w.
void ecart_attitude(const quaternion* q_attitude, const quaternion* q, quaternion* ecart)
{
    quaternion conjugue{};
    quaternion_conjugate(q_attitude, &conjugue);
    quaternion_multiply(&conjugue, q, ecart, 1.0, 0.0);
    // q and -q give the same rotation; flipping to a non-negative w makes the output sign unique.
    if (ecart->w < 0) {
        ecart->x = -ecart->x;
        ecart->y = -ecart->y;
        ecart->z = -ecart->z;
        ecart->w = -ecart->w;
    }
}

} // namespace

// dt_residu is written after the reset, so the reset's zeroing cannot clear it.
sortie_nav* sortie_nav_create(double /*dt*/, double dt_residu)
{
    auto* s = static_cast<sortie_nav*>(ins_alloc(sizeof(sortie_nav)));
    s->q_attitude = quaternion_create();
    s->q_vitesse = quaternion_create();
    s->q_ecart_alignement_a = quaternion_create();
    s->q_ecart_alignement_b = quaternion_create();
    s->q_attitude_copie = quaternion_create();
    s->q_rotation_corps = quaternion_create();
    s->q_dv_nav = quaternion_create();
    s->v[SORTIE_RETARD_PILONNEMENT_DIFFERE] = RETARD_PILONNEMENT_DIFFERE;
    sortie_nav_reset(s);
    s->v[SORTIE_DT_RESIDU] = dt_residu;
    return s;
}

void sortie_nav_reset(sortie_nav* s)
{
    // All values are saved first so that the listed entries survive the zeroing, among them the
    // dead-reckoning standard deviations (13-15) and the angle rates (163-165).
    double garde[SORTIE_NAV_TAILLE];
    for (int i = 0; i < SORTIE_NAV_TAILLE; ++i)
        garde[i] = s->v[i];
    for (double& x : s->v)
        x = 0.0;
    for (int i : {13, 14, 15, 129, 163, 164, 165, 174})
        s->v[i] = garde[i];
    for (quaternion* q : {s->q_attitude, s->q_vitesse, s->q_ecart_alignement_a,
                          s->q_ecart_alignement_b, s->q_attitude_copie, s->q_rotation_corps,
                          s->q_dv_nav})
        quaternion_clear(q);
    s->v[SORTIE_COS_LATITUDE] = 1.0;
    s->statut_1 = STATUT1_ALIGNEMENT;
    s->statut_2 = 0;
    s->statut_3 = 0;
    s->rempli = 0;
}

void sortie_nav_compute(sortie_nav* s, ins_centrale* c)
{
    double* v = s->v;
    integrateur_nav* nav = c->integrateur;
    const filtre_ins* f = c->filtre;

    // Dead reckoning.
    estime_dvl_get_position_point(c->estime, &v[7], &v[8], &v[9]);
    v[10] = c->estime->ecart_cap;
    v[11] = c->estime->ecart_distance_relatif;
    v[12] = c->estime->ecart_elevation;
    v[13] = c->estime->ecart_type_cap;
    v[14] = c->estime->ecart_type_distance;
    v[15] = c->estime->ecart_type_elevation;

    // Heave of the reference point, then of each point.
    if (c->pilonnement) {
        // Reference point first, with stride 1.
        heave(v, c->pilonnement, -1, 48, 51, 52, 55, 56, 57, 1);
        for (int i = 0; i < 4; ++i)
            heave(v, c->pilonnement, i, 58 + i, 70 + i, 74 + i, 86 + i, 90 + i, 94 + i, 4);
    }
    v[SORTIE_RETARD_PILONNEMENT_DIFFERE] = RETARD_PILONNEMENT_DIFFERE;
    // Duplicates of reference-point and per-point heave values into a second block of the array.
    v[124] = v[48];
    v[125] = v[49];
    v[126] = v[50];
    v[127] = v[51];
    v[128] = v[56];
    for (int i = 0; i < 4; ++i) {
        v[104 + i] = v[90 + i];
        v[108 + i] = v[58 + i];
        v[112 + i] = v[62 + i];
        v[116 + i] = v[66 + i];
        v[120 + i] = v[70 + i];
    }

    // Standard deviations.
    for (int k = 0; k < 3; ++k)
        v[24 + k] = f->sigma_attitude[k];
    v[27] = f->sigma_vitesse[0];
    v[28] = f->sigma_vitesse[1];
    v[29] = f->sigma_vertical[1];
    v[30] = f->sigma_latitude;
    v[31] = f->sigma_longitude;
    v[32] = f->sigma_covariance_position;
    v[33] = f->sigma_vertical[0];
    v[34] = f->sigma_ellipse_grand_axe;
    v[35] = f->sigma_ellipse_petit_axe;
    v[36] = f->sigma_ellipse_orientation;
    for (int k = 0; k < 3; ++k) {
        v[37 + k] = f->sigma_biais_accelero[k];
        v[40 + k] = f->sigma_biais_gyro[k];
    }
    v[43] = f->sigma_courant[0];
    v[44] = f->sigma_courant[1];

    alignement_grossier_get_force(c->alignement_grossier, &v[45], &v[46], &v[47]);

    v[16] = etat_groupe(f, GROUPE_COURANT, 0);
    v[17] = etat_groupe(f, GROUPE_COURANT, 1);
    for (int k = 0; k < 3; ++k) {
        // The integrator's biases hold the system biases and the filter's estimates.
        v[18 + k] = nav->biais_accelero[k];
        v[21 + k] = nav->biais_gyro[k];
    }

    s->statut_1 = c->statut_1;
    s->statut_2 = c->statut_2;
    s->statut_3 = c->statut_3;

    v[4] = nav->inv_rayon_meridien;
    v[5] = nav->inv_rayon_transverse;
    v[6] = nav->cos_latitude;
    v[3] = nav->altitude_sortie;
    v[1] = nav->latitude_sortie;
    v[2] = nav->longitude_sortie;
    *s->q_attitude = nav->q_attitude_corrigee;
    *s->q_vitesse = nav->vitesse_enu_corrigee;
    s->q_vitesse->w = 0.0;

    // Fine alignment, and how far the output attitude is from it. The w of the first
    // difference is the estimated horizontal earth rate over the expected one (0 until the
    // alignment has been started: no division by its zero cosine).
    const alignement_fin* a = c->alignement_fin;
    v[100] = a->roulis;
    v[101] = a->tangage;
    v[102] = a->cap;
    ecart_attitude(s->q_attitude, &a->q_sortie, s->q_ecart_alignement_a);
    const double attendu = TERRE_VITESSE_ROTATION * a->cos_latitude;
    const quaternion& w = a->rotation_terre_alignement;
    // The difference's w is replaced by this ratio; its x, y and z still describe the attitude
    // difference.
    s->q_ecart_alignement_a->w =
        attendu != 0.0 ? (w.x * w.x + w.y * w.y) / (attendu * attendu) : 0.0;
    ecart_attitude(s->q_attitude, &a->q_analytique, s->q_ecart_alignement_b);
    // The second difference carries the alignment's estimated latitude in w.
    s->q_ecart_alignement_b->w = a->latitude_estimee;

    *s->q_rotation_corps = nav->rotation_corps;
    s->q_rotation_corps->w = 0.0;
    quaternion_rotate(1, s->q_attitude, &c->q_dv, s->q_dv_nav);
    s->q_dv_nav->w = 0.0;
    *s->q_attitude_copie = *s->q_attitude;

    resultats_points r{};
    // The same attitude is passed twice, so angles_a and angles_b are identical.
    points_sortie_compute(c->points, s->q_attitude, s->q_attitude, v[1], v[2], s->q_vitesse,
                          s->q_rotation_corps, v[3], v[4], v[5], v[6], &r);
    for (int k = 0; k < 4; ++k) {
        v[134 + k] = r.angles_a[k];
        v[138 + k] = r.angles_b[k];
        v[143 + k] = r.latitudes[k];
        v[147 + k] = r.longitudes[k];
        v[151 + k] = r.altitudes[k];
    }
    for (int k = 0; k < 3; ++k) {
        v[155 + k] = r.vitesse_enu[k];
        v[160 + k] = r.vitesse_corps[k];
    }

    // Route computed from the east and north velocity of the primary point; the call also writes
    // v[158].
    v[159] = integrateur_calcule_route(v[155], v[156], &v[158]);

    const double dt = nav->dt;
    // Roll and heading differences are wrapped before dividing by dt; pitch is not. After a reset,
    // v[131]-v[133] are zero, so the first rates are angle / dt.
    v[165] = replie_pi(v[136] - v[133]) / dt;
    v[163] = replie_pi(v[134] - v[131]) / dt;
    v[164] = (v[135] - v[132]) / dt;
    // Stored for the next call's differences.
    v[131] = v[134];
    v[132] = v[135];
    v[133] = v[136];

    const double g = nav->gravite;
    // Guards both divisions; when either is zero, v[175]-v[177] keep their earlier values.
    if (g != 0.0 && dt != 0.0) {
        const quaternion force{c->q_dv.x / g / dt, c->q_dv.y / g / dt, c->q_dv.z / g / dt, 0.0};
        const quaternion haut{0.0, 0.0, 1.0, 0.0};
        quaternion haut_corps{};
        quaternion_rotate(0, s->q_attitude_copie, &haut, &haut_corps);
        // Specific force in units of g minus the body-frame up vector, scaled back by g.
        v[175] = (force.x - haut_corps.x) * g;
        v[176] = (force.y - haut_corps.y) * g;
        v[177] = (force.z - haut_corps.z) * g;
    }

    s->rempli = 1;

    if (c->statut_1 & STATUT1_CAP_NON_CONVERGE) {
        // While heading has not converged, east and north velocity are integrated over dt, and the
        // two sums are copied into v[169] and v[170] in swapped order.
        v[172] += v[155] * dt;
        v[171] += v[156] * dt;
        v[169] = v[171];
        v[170] = v[172];
    }
}
