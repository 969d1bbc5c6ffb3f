/*
 * Measurement channels that turn one sensor reading into what a filter update needs: velocity,
 * horizontal position, altitude, LBL range and metrology point. Each channel is allocated and
 * reset by its create function, then configured through setters for lever arm, misalignment,
 * standard deviations and rejection test. A store call then interpolates the navigation history at
 * latency d, applies the lever arm, and records corrected values, innovations and, for velocity,
 * Jacobians. The store sets CANAL_PRET when the interpolations it relies on succeed; on failure,
 * the marine velocity and position stores block the rejection test instead. The _differe variants
 * run the same store but leave the channel not ready, with its earlier measurement date.
 */
#include "estimation/sensors/Canaux.h"

#include <cmath>

#include "estimation/core/Contexte.h"
#include "estimation/filter/ConfigurationFiltre.h"
#include "estimation/filter/NoyauAcces.h"
#include "estimation/numeric/Constantes.h"

namespace {

using Mat3 = double[3][3];

// Body-to-navigation rotation matrix of q (not normalised), R[row][column].
void rotation(const quaternion &q, Mat3 R) {
    // quaternion_get_matrice returns entries column by column. The addresses are ordered so that
    // R[i][j] is row i, column j.
    quaternion_get_matrice(&q, &R[0][0], &R[1][0], &R[2][0], &R[0][1], &R[1][1], &R[2][1], &R[0][2], &R[1][2],
                           &R[2][2]);
}

void transposer(const Mat3 a, Mat3 out) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = a[j][i];
}

// produit, appliquer and vectoriel all compute into a temporary first, so out may be one of the
// inputs.
void produit(const Mat3 a, const Mat3 b, Mat3 out) {
    double t[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = t[i][j];
}

void appliquer(const Mat3 a, const double v[3], double out[3]) {
    double t[3];
    for (int i = 0; i < 3; ++i) t[i] = a[i][0] * v[0] + a[i][1] * v[1] + a[i][2] * v[2];
    for (int i = 0; i < 3; ++i) out[i] = t[i];
}

void vectoriel(const double a[3], const double b[3], double out[3]) {
    const double t[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    for (int i = 0; i < 3; ++i) out[i] = t[i];
}

quaternion vers_quaternion(const double v[4]) { return quaternion{v[0], v[1], v[2], v[3]}; }

// The marine velocity and position stores call this when an interpolation of the navigation
// history fails.
void bloquer(test_rejet *r) { r->flags |= REJET_FLAG_BLOQUE; }

// Lever-arm offset (east, north, up) of a channel's lever arm rotated by q.
void bdl_vers_nav(bras_levier *bdl, const quaternion &q, double *est, double *nord, double *haut) {
    quaternion enu{};
    bras_levier_vers_nav(bdl, &q, &enu);
    *est = enu.x;
    *nord = enu.y;
    *haut = enu.z;
}

}  // namespace

// --- velocity ---

canal_vitesse *canal_vitesse_create(int type, int instance) {
    // type and instance are set before the reset, which leaves them untouched.
    canal_vitesse *c = ins_alloc_type<canal_vitesse>();
    c->bdl = bras_levier_create();
    c->date_mesure = temps_create();
    c->rejet = rejet_create();
    c->type = type;
    c->instance = instance;
    canal_vitesse_reset(c);
    return c;
}

void canal_vitesse_reset(canal_vitesse *c) {
    c->flags = 0;
    c->modele_cap_seul = 0;
    bras_levier_reset(c->bdl);
    // Even a zero misalignment goes through the setter, so m is rebuilt from the angles rather
    // than left zeroed.
    canal_vitesse_set_desalignement(c, 0.0, 0.0, 0.0);
    c->facteur_echelle = 0.0;
    for (int i = 0; i < 3; ++i) {
        c->vitesse_mesuree[i] = c->vitesse_corrigee_corps[i] = c->vitesse_bdl[i] = 0.0;
        c->vitesse_corrigee_nav[i] = c->vitesse_predite[i] = c->innovation[i] = 0.0;
        // Variances stay at 1 until canal_vitesse_set_ecart_type is called.
        c->variance[i] = 1.0;
    }
    for (int i = 0; i < 9; ++i) c->rotation[i] = c->jacobien_attitude[i] = c->jacobien_bdl[i] = 0.0;
    c->latence = 0.0;
    c->latence_differee = 0.0;
    temps_clear(c->date_mesure);
    c->odometre_compteur = 0;
    // With one push, every odometer reading after the first completes an accumulation and marks
    // the land channel ready.
    c->odometre_poussees = 1;
    rejet_reset(c->rejet);
    rejet_set_poids_bruit(c->rejet, 1.0);
    c->rejet->poids_covariance = 2.0;
    rejet_set_duree_blocage(c->rejet, 1.0);
}

bool canal_vitesse_est_pret(const canal_vitesse *c) { return (c->flags & CANAL_PRET) != 0; }
void canal_vitesse_clear_pret(canal_vitesse *c) { c->flags &= ~CANAL_PRET; }
void canal_vitesse_set_bdl(canal_vitesse *c, double x, double y, double z) { bras_levier_set(c->bdl, x, y, z); }

void canal_vitesse_set_desalignement(canal_vitesse *c, double roulis, double tangage, double cap) {
    c->desalignement[0] = roulis;
    c->desalignement[1] = tangage;
    c->desalignement[2] = cap;
    quaternion q{};
    quaternion_from_angles(roulis, tangage, cap, &q);
    // m is stored as the conjugate of the attitude built from the angles; vitesse_marine applies
    // it as q * m.
    quaternion_conjugate(&q, &c->m);
}

void canal_vitesse_set_facteur_echelle(canal_vitesse *c, double k) { c->facteur_echelle = k; }

void canal_vitesse_set_ecart_type(canal_vitesse *c, double sx, double sy, double sz) {
    c->variance[0] = sx * sx;
    c->variance[1] = sy * sy;
    c->variance[2] = sz * sz;
}

test_rejet *canal_vitesse_get_rejet(canal_vitesse *c) { return c->rejet; }

namespace {

void vitesse_marine(canal_vitesse *c, const double y[3], const temps *t, double d, const navigation_capteurs &nav) {
    c->latence = d;
    temps_copy(t, c->date_mesure);
    for (int i = 0; i < 3; ++i) c->vitesse_mesuree[i] = y[i];
    double hq[4], hv[4], hw[4];
    // Attitude, velocity and angular rate are interpolated at latency d. All three must succeed
    // for the channel to become ready.
    const bool cq = navigation_interpoler(nav.attitude, d, hq);
    const bool cv = navigation_interpoler(nav.vitesse, d, hv);
    const bool cw = navigation_interpoler(nav.rotation, d, hw);
    const quaternion q = vers_quaternion(hq);
    double L[3];
    bras_levier_get(c->bdl, &L[0], &L[1], &L[2]);

    Mat3 Rq, Rm, C, D;
    rotation(q, Rq);
    rotation(c->m, Rm);
    // In the full model, C is the transpose of the rotation of q * m, so C V gives the navigation
    // velocity in the sensor frame. D is the transpose of m's rotation.
    if (!c->modele_cap_seul) {
        quaternion qm{};
        quaternion_multiply(&q, &c->m, &qm, 1.0, 0.0);
        Mat3 Rqm;
        rotation(qm, Rqm);
        transposer(Rqm, C);
        transposer(Rm, D);
    } else {
        // In the heading-only model, cc and ss are the r11 and -r21 entries that
        // quaternion_get_cap takes its angle from, and Hz turns about the vertical by them. C =
        // Rm^T Hz therefore uses no roll or pitch, while D = C Rq carries the full attitude.
        const double cc = q.x * q.x - q.y * q.y - q.z * q.z + q.w * q.w;
        const double ss = -2.0 * (q.x * q.y + q.z * q.w);
        const double Hz[3][3] = {{cc, -ss, 0.0}, {ss, cc, 0.0}, {0.0, 0.0, 1.0}};
        Mat3 RmT;
        transposer(Rm, RmT);
        produit(RmT, Hz, C);
        produit(C, Rq, D);
    }
    const double V[3] = {hv[0], hv[1], hv[2]};
    const double w[3] = {hw[0], hw[1], hw[2]};
    double p[3];
    // This is the predicted sensor velocity before the lever-arm term is added.
    appliquer(C, V, p);
    double b[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        double J[3], K[3];
        // Row i of the attitude Jacobian is V × C[i], and row i of the lever-arm Jacobian is D[i]
        // × w. The dot product of the latter with the lever arm L gives b[i], the rotation-induced
        // velocity at the sensor.
        vectoriel(V, C[i], J);
        vectoriel(D[i], w, K);
        for (int j = 0; j < 3; ++j) {
            c->rotation[3 * i + j] = C[i][j];
            c->jacobien_attitude[3 * i + j] = J[j];
            c->jacobien_bdl[3 * i + j] = K[j];
        }
        b[i] = K[0] * L[0] + K[1] * L[1] + K[2] * L[2];
    }
    // The scale factor enters as 1 + k. For example, k = 0.01 and y = 2 m/s give 2.02 before the
    // lever-arm velocity is removed.
    const double k1 = 1.0 + c->facteur_echelle;
    double u[3];
    for (int i = 0; i < 3; ++i) {
        c->vitesse_bdl[i] = b[i];
        c->vitesse_predite[i] = p[i] + b[i];
        u[i] = k1 * y[i] - b[i];
        // The innovation is the scaled measurement minus the prediction, lever arm included.
        c->innovation[i] = k1 * y[i] - c->vitesse_predite[i];
    }
    Mat3 DT;
    transposer(D, DT);
    // The scaled measurement minus its lever-arm velocity goes back to the body frame through D^T,
    // then to navigation through Rq.
    appliquer(DT, u, c->vitesse_corrigee_corps);
    appliquer(Rq, c->vitesse_corrigee_corps, c->vitesse_corrigee_nav);
    if (cq && cv && cw) c->flags |= CANAL_PRET;
    else bloquer(c->rejet);
}

void vitesse_terrestre(canal_vitesse *c, const double y_in[3], const temps *t, double d,
                       const navigation_capteurs &nav) {
    // y is copied because the backward-time branch replaces y[0].
    double y[3] = {y_in[0], y_in[1], y_in[2]};
    for (int i = 0; i < 3; ++i) c->vitesse_mesuree[i] = y[i];
    c->latence = d;
    // With a negative latency, only the raw reading and the latency are recorded; nothing else
    // changes and the channel is not made ready.
    if (d < 0.0) return;
    // When sens_temps() is negative, the previous odometer reading is used and the current one is
    // kept for the next call.
    if (sens_temps() < 0) {
        const double precedent = c->odometre_precedent;
        c->odometre_precedent = y[0];
        y[0] = precedent;
    }
    integrateur_nav *in = nav.integrateur;
    if (in == nullptr) return;
    // Of the 48 integrals, 20 slots are filled. Indices 0-2, 9-11 and 15-17 go to slots 0-8.
    // Indices 24-32 go to slots 9-17 only when GROUPE_BDL_DVL is in the filter; otherwise those
    // slots keep their old values. Indices 42 and 45 go to slots 18 and 19.
    const double *I = integrateur_integrales_capteur(in);  // 48 elements, counted from 0
    int k = 0;
    for (int e : {0, 1, 2, 9, 10, 11, 15, 16, 17}) c->integrales_odometre[k++] = I[e];
    if (filtre_groupe_present(GROUPE_BDL_DVL))
        for (int e = 24; e <= 32; ++e) c->integrales_odometre[k++] = I[e];
    else k += 9;
    c->integrales_odometre[k++] = I[42];
    c->integrales_odometre[k++] = I[45];

    quaternion qn = integrateur_attitude(in);
    Mat3 Rq, Rm;
    rotation(qn, Rq);
    rotation(c->m, Rm);
    // The scaled reading is rotated through m and then through the integrator attitude to give the
    // navigation-frame velocity.
    const double k1 = 1.0 + c->facteur_echelle;
    const double ys[3] = {k1 * y[0], k1 * y[1], k1 * y[2]};
    double corps[3];
    appliquer(Rm, ys, corps);
    appliquer(Rq, corps, c->vitesse_corrigee_nav);

    // The first reading after a start seeds the body velocity with the unscaled value, zeroes the
    // longitudinal integrals and returns without marking the channel ready.
    if (c->odometre_demarre == 0) {
        c->odometre_demarre = 1;
        c->odometre_compteur = 0;
        c->vitesse_corrigee_corps[0] = y[0];
        c->vitesse_corrigee_corps[1] = c->vitesse_corrigee_corps[2] = 0.0;
        integrateur_reset_integrales_longitudinales(in);
        return;
    }
    // A zero count starts a new sum of scaled readings.
    if (c->odometre_compteur == 0) c->vitesse_corrigee_corps[0] = 0.0;
    c->vitesse_corrigee_corps[0] += k1 * y[0];
    const double *cp = c->integrales_odometre;
    // The innovation is the summed reading minus integral 9, plus integral 42, minus the
    // suspension pitch times integral 45 (slots 3, 18 and 19).
    c->innovation[0] = c->vitesse_corrigee_corps[0] - cp[3] + cp[18] - integrateur_tangage_suspension(in) * cp[19];
    c->odometre_compteur += 1;
    // Once odometre_poussees readings are summed (for example, three readings when it is 3), the
    // counter and integrals restart. The channel then becomes ready, dated by the last reading.
    if (c->odometre_compteur >= c->odometre_poussees) {
        c->odometre_compteur = 0;
        integrateur_reset_integrales_longitudinales(in);
        c->flags |= CANAL_PRET;
        c->latence = d;
        temps_copy(t, c->date_mesure);
    }
}

}  // namespace

// Every channel other than land bottom-track takes vitesse_marine, including bottom-track on
// marine centrals.
void canal_vitesse_store(canal_vitesse *c, const double y[3], const temps *t, double d, const navigation_capteurs &nav) {
    // On the land types the bottom-track channel carries the odometer.
    if (c->type == CANAL_FOND && filtre_est_terrestre(config_filtre().type_centrale_courant))
        vitesse_terrestre(c, y, t, d, nav);
    else vitesse_marine(c, y, t, d, nav);
}

void canal_vitesse_store_differe(canal_vitesse *c, const double y[3], const temps *t, double d,
                                 const navigation_capteurs &nav) {
    // The date is saved so a deferred store refreshes the corrected values and innovations without
    // moving the date. Any ready flag already set before the call is cleared as well.
    temps sauve{};
    temps_copy(c->date_mesure, &sauve);
    canal_vitesse_store(c, y, t, d, nav);
    c->flags &= ~CANAL_PRET;
    temps_copy(&sauve, c->date_mesure);
}

// --- horizontal position ---

canal_position *canal_position_create(int type, int instance) {
    canal_position *c = ins_alloc_type<canal_position>();
    c->bdl = bras_levier_create();
    c->date_mesure = temps_create();
    c->rejet = rejet_create();
    c->type = type;
    c->instance = instance;
    canal_position_reset(c);
    return c;
}

void canal_position_reset(canal_position *c) {
    c->flags = 0;
    bras_levier_reset(c->bdl);
    c->latitude_mesuree = c->longitude_mesuree = 0.0;
    c->latitude_corrigee = c->longitude_corrigee = 0.0;
    // These variances apply until canal_position_set_ecart_type is called.
    c->variance_latitude = c->variance_longitude = 4.848138e-6 * 4.848138e-6;
    c->covariance = 0.0;
    c->latence = 0.0;
    temps_clear(c->date_mesure);
    rejet_reset(c->rejet);
    rejet_set_poids_bruit(c->rejet, 3.0);
    c->rejet->memorise_mesure = 1;
    // Position fixes refused for 3 s while agreeing with one another are taken again: the
    // filter has drifted away from them.
    c->rejet->duree_reacquisition = 3.0;
}

bool canal_position_est_pret(const canal_position *c) { return (c->flags & CANAL_PRET) != 0; }
void canal_position_clear_pret(canal_position *c) { c->flags &= ~CANAL_PRET; }
void canal_position_set_bdl(canal_position *c, double x, double y, double z) { bras_levier_set(c->bdl, x, y, z); }

void canal_position_set_ecart_type(canal_position *c, double sn, double se, double cov) {
    c->variance_latitude = sn * sn;
    c->variance_longitude = se * se;
    // The covariance is kept only when its magnitude is strictly below sn * se. For example, sn =
    // 2, se = 3 and cov = 7 give 6, which is not above 7, so 0 is stored.
    c->covariance = (sn * se > std::fabs(cov)) ? cov : 0.0;
}

test_rejet *canal_position_get_rejet(canal_position *c) { return c->rejet; }

void canal_position_store(canal_position *c, double latitude, double longitude, const temps *t, double d,
                          const navigation_capteurs &nav) {
    c->latitude_mesuree = c->latitude_corrigee = latitude;
    c->longitude_mesuree = c->longitude_corrigee = longitude;
    double hq[4], hp[4];
    const bool cq = navigation_interpoler(nav.attitude, d, hq);
    const quaternion q = vers_quaternion(hq);
    double altitude = 0.0;
    // Latitude and longitude are corrected for the lever arm at the interpolated attitude; the
    // altitude the call also corrects is discarded.
    bras_levier_corriger_position(c->bdl, &q, &c->latitude_corrigee, &c->longitude_corrigee, &altitude,
                                  nav.inv_rayon_transverse, nav.inv_rayon_meridien, nav.cos_latitude);
    temps_copy(t, c->date_mesure);
    c->latence = d;
    const bool cp = navigation_interpoler(nav.position, d, hp);
    // Position innovations are predicted minus corrected, the opposite sign to velocity. The
    // longitude difference goes through canal_replier_longitude.
    c->innovation_latitude = hp[0] - c->latitude_corrigee;
    c->innovation_longitude = canal_replier_longitude(hp[1] - c->longitude_corrigee);
    if (cq && cp) c->flags |= CANAL_PRET;
    else bloquer(c->rejet);
}

void canal_position_store_differe(canal_position *c, double latitude, double longitude, const temps *t, double d,
                                  const navigation_capteurs &nav) {
    temps sauve{};
    // This works the same as the velocity deferred store: values are refreshed, the previous date
    // is restored and the channel is left not ready.
    temps_copy(c->date_mesure, &sauve);
    canal_position_store(c, latitude, longitude, t, d, nav);
    c->flags &= ~CANAL_PRET;
    temps_copy(&sauve, c->date_mesure);
}

// --- altitude ---

canal_altitude *canal_altitude_create(int type, int instance) {
    canal_altitude *c = ins_alloc_type<canal_altitude>();
    c->bdl = bras_levier_create();
    c->date_mesure = temps_create();
    c->rejet = rejet_create();
    c->type = type;
    c->instance = instance;
    canal_altitude_reset(c);
    return c;
}

void canal_altitude_reset(canal_altitude *c) {
    c->flags = 0;
    bras_levier_reset(c->bdl);
    c->altitude_mesuree = c->altitude_corrigee = 0.0;
    c->variance = 900.0;
    c->latence = 0.0;
    c->innovation = 0.0;
    c->mode_gps = 0;
    temps_clear(c->date_mesure);
    rejet_reset(c->rejet);
    rejet_set_poids_bruit(c->rejet, 2.0);
    c->rejet->poids_covariance = 2.0;
}

bool canal_altitude_est_pret(const canal_altitude *c) { return (c->flags & CANAL_PRET) != 0; }
void canal_altitude_clear_pret(canal_altitude *c) { c->flags &= ~CANAL_PRET; }
void canal_altitude_set_bdl(canal_altitude *c, double x, double y, double z) { bras_levier_set(c->bdl, x, y, z); }
void canal_altitude_set_ecart_type(canal_altitude *c, double s) { c->variance = s * s; }
test_rejet *canal_altitude_get_rejet(canal_altitude *c) { return c->rejet; }

void canal_altitude_store(canal_altitude *c, double altitude, int mode_gps, const temps *t, double d,
                          const navigation_capteurs &nav) {
    c->altitude_mesuree = altitude;
    double hq[4], hp[4];
    const bool cq = navigation_interpoler(nav.attitude, d, hq);
    double est, nord, haut;
    bdl_vers_nav(c->bdl, vers_quaternion(hq), &est, &nord, &haut);
    // The corrected altitude removes the up component of the lever arm, rotated by the
    // interpolated attitude.
    c->altitude_corrigee = altitude - haut;
    temps_copy(t, c->date_mesure);
    c->latence = d;
    c->mode_gps = mode_gps;
    // Readiness depends on the attitude interpolation alone, and a failure does not block the
    // rejection test.
    if (cq) c->flags |= CANAL_PRET;
    navigation_interpoler(nav.position, d, hp);
    // As with position, the innovation is predicted minus corrected.
    c->innovation = hp[2] - c->altitude_corrigee;
}

void canal_altitude_store_differe(canal_altitude *c, double altitude, int mode_gps, const temps *t, double d,
                                  const navigation_capteurs &nav) {
    temps sauve{};
    temps_copy(c->date_mesure, &sauve);
    canal_altitude_store(c, altitude, mode_gps, t, d, nav);
    c->flags &= ~CANAL_PRET;
    temps_copy(&sauve, c->date_mesure);
}

// --- LBL range ---

canal_lbl *canal_lbl_create(int type, int instance) {
    canal_lbl *c = ins_alloc_type<canal_lbl>();
    c->bdl = bras_levier_create();
    c->date_mesure = temps_create();
    c->rejet = rejet_create();
    c->type = type;
    c->instance = instance;
    canal_lbl_reset(c);
    return c;
}

void canal_lbl_reset(canal_lbl *c) {
    c->flags = 0;
    bras_levier_reset(c->bdl);
    c->distance_mesuree = 0.0;
    c->balise_latitude = c->balise_longitude = c->balise_altitude = 0.0;
    c->variance = 900.0;
    c->latence = 0.0;
    c->innovation = 0.0;
    temps_clear(c->date_mesure);
    rejet_reset(c->rejet);
    rejet_set_poids_bruit(c->rejet, 3.0);
    rejet_set_duree_blocage(c->rejet, 10.0);
}

bool canal_lbl_est_pret(const canal_lbl *c) { return (c->flags & CANAL_PRET) != 0; }
void canal_lbl_clear_pret(canal_lbl *c) { c->flags &= ~CANAL_PRET; }
void canal_lbl_set_bdl(canal_lbl *c, double x, double y, double z) { bras_levier_set(c->bdl, x, y, z); }
void canal_lbl_set_ecart_type(canal_lbl *c, double s) { c->variance = s * s; }
test_rejet *canal_lbl_get_rejet(canal_lbl *c) { return c->rejet; }

void canal_lbl_store(canal_lbl *c, double latitude, double longitude, double altitude, double distance,
                     const temps *t, double d, const navigation_capteurs &nav) {
    c->distance_mesuree = distance;
    c->balise_latitude = latitude;
    c->balise_longitude = longitude;
    c->balise_altitude = altitude;
    double hq[4], hp[4];
    const bool cq = navigation_interpoler(nav.attitude, d, hq);
    c->attitude = vers_quaternion(hq);
    double blat = latitude, blon = longitude, balt = altitude;
    // The lever-arm correction is applied to copies of the beacon coordinates, so the balise_*
    // fields keep the values as received.
    bras_levier_corriger_position(c->bdl, &c->attitude, &blat, &blon, &balt, nav.inv_rayon_transverse,
                                  nav.inv_rayon_meridien, nav.cos_latitude);
    temps_copy(t, c->date_mesure);
    c->latence = d;
    const bool cp = navigation_interpoler(nav.position, d, hp);
    // This gives the local north, east and up offsets and the distance from the predicted position
    // to the corrected beacon.
    geo_ecart_local(nav.ell, hp[0], hp[1], hp[2], blat, blon, balt, &c->delta_nord, &c->delta_est,
                    &c->delta_haut, &c->distance_calculee);
    const double sin_lat = std::sin(hp[0]);
    // The radii are evaluated at the predicted latitude and altitude and stored with the channel.
    const double rn = ellipsoide_rayon_meridien(nav.ell, sin_lat, hp[2]);
    const double re = ellipsoide_rayon_transverse(nav.ell, sin_lat, hp[2]);
    // Unlike the position and altitude channels, the range innovation is measured minus computed.
    c->innovation = distance - c->distance_calculee;
    c->rayon_meridien = rn;
    c->rayon_transverse = re;
    // Both the attitude and position interpolations must succeed; on failure the channel stays not
    // ready and the rejection test is not blocked.
    if (cq && cp) c->flags |= CANAL_PRET;
}

void canal_lbl_store_differe(canal_lbl *c, double latitude, double longitude, double altitude, double distance,
                             const temps *t, double d, const navigation_capteurs &nav) {
    temps sauve{};
    temps_copy(c->date_mesure, &sauve);
    canal_lbl_store(c, latitude, longitude, altitude, distance, t, d, nav);
    c->flags &= ~CANAL_PRET;
    temps_copy(&sauve, c->date_mesure);
}

// --- metrology point ---

canal_metrologie *canal_metrologie_create(int type, int instance) {
    // No lever arm is created for this channel, and its reset touches none.
    canal_metrologie *c = ins_alloc_type<canal_metrologie>();
    c->date_mesure = temps_create();
    c->rejet = rejet_create();
    c->type = type;
    c->instance = instance;
    canal_metrologie_reset(c);
    return c;
}

void canal_metrologie_reset(canal_metrologie *c) {
    c->flags = 0;
    temps_clear(c->date_mesure);
    rejet_reset(c->rejet);
    rejet_set_poids_bruit(c->rejet, 1.0);
    c->rejet->poids_covariance = 2.0;
    rejet_set_duree_blocage(c->rejet, 1.0);
}

bool canal_metrologie_est_pret(const canal_metrologie *c) { return (c->flags & CANAL_PRET) != 0; }
void canal_metrologie_clear_pret(canal_metrologie *c) { c->flags &= ~CANAL_PRET; }
test_rejet *canal_metrologie_get_rejet(canal_metrologie *c) { return c->rejet; }
