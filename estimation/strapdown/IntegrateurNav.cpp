/*
 * Advances the strapdown solution by one IMU sample. integrateur_step refreshes the earth terms,
 * then runs the velocity, position and attitude updates in an order set by sens_temps. It then
 * re-derives latitude and its trigonometric values, builds the corrected outputs, pushes the
 * histories and accumulates the error-model integrals. Attitude and position are each held as a
 * coarse part plus a residual: the attitude residual moves into the coarse quaternion in 1e-6
 * steps, and the coarse position moves in whole 8 m steps. Filter corrections wait in
 * `corrections`; integrateur_prepare_sorties shows them on the outputs, and
 * integrateur_applique_corrections writes them into the state.
 */
#include "estimation/strapdown/IntegrateurNav.h"

#include "estimation/core/Contexte.h"
#include "estimation/filter/ConfigurationFiltre.h"
#include "estimation/numeric/Constantes.h"
#include "estimation/strapdown/IntegralesCapteurVitesse.h"
#include "estimation/strapdown/VecteurPur.h"

#include <algorithm>
#include <cmath>

namespace {

// Earth's rotation rate, rad/s.
constexpr double OMEGA_TERRE = 7.292115e-5;

bool groupe(uint32_t g)
{
    return (masque_groupes_etat & g) != 0;
}

// R of a quaternion (v_nav = R v_body), column by column: c0..c8.
void matrice_de(const quaternion& q, double c[9])
{
    quaternion_get_matrice(&q, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7], &c[8]);
}

// q <- q + (0.5 u) (x) q for a north, west displacement: first order, no renormalisation.
void avance_position(const integrateur_nav* n, double nord, double ouest, const quaternion& depart, quaternion* q)
{
    // Example: an 8 m north step with a meridian radius near 6.37e6 m gives u.x near 6.3e-7.
    const quaternion u = vecteur_pur(0.5 * nord * n->inv_rayon_meridien, 0.5 * ouest * n->inv_rayon_transverse,
                             0.5 * n->tan_latitude * ouest * n->inv_rayon_transverse);
    quaternion r = depart;
    quaternion_multiply(&u, &depart, &r, 1.0, 1.0);
    *q = r;
}

void extrait_position(integrateur_nav* n)
{
    // Latitude and longitude come back from the exact position quaternion; altitude is carried
    // separately.
    quaternion_vers_position(&n->q_position, &n->latitude, &n->longitude);
    n->sin_latitude = std::sin(n->latitude);
    n->cos_latitude = std::cos(n->latitude);
    n->tan_latitude = std::tan(n->latitude);
}

void positions_depuis_latitude_longitude(integrateur_nav* n)
{
    position_vers_quaternion(n->latitude, n->longitude, &n->q_position);
    // Coarse and exact positions restart from the same point and the residual is zeroed, so the 8
    // m split starts over.
    n->q_position_grossier = n->q_position;
    n->sin_latitude = std::sin(n->latitude);
    n->cos_latitude = std::cos(n->latitude);
    n->tan_latitude = std::tan(n->latitude);
    n->deplacement_residuel = quaternion{};
}

void remplit_historique_attitude(integrateur_nav* n)
{
    // Pushes the same count, 200, that integrateur_create passes for this history, so after a
    // reset it holds only the current corrected attitude.
    for (int i = 0; i < 200; ++i)
        historique_nav_push(n->historique_attitude, &n->q_attitude_corrigee);
}

void attitude_depuis_grossier(integrateur_nav* n)
{
    n->q_attitude = n->q_attitude_grossier;
    n->q_attitude_corrigee = n->q_attitude_grossier;
    n->q_attitude_residu = quaternion{};
}

// Attitude: q <- (1 + N) (x) q (x) (1 + B), the change kept in a residual moved into the
// coarse part in steps of 1e-6 per component.
void maj_attitude(integrateur_nav* n, const quaternion* dtheta)
{
    quaternion b{};
    quaternion_from_rotation(dtheta, &b);
    const quaternion& q = n->q_attitude;
    quaternion nq{};
    quaternion_multiply(&n->q_increment_nav, &q, &nq, 1.0, 0.0);
    // Per the header, q_increment_nav and b are rotations minus identity, so delta = N q + N q B +
    // q B, which equals (1 + N) q (1 + B) − q.
    quaternion delta = nq;
    quaternion_multiply(&nq, &b, &delta, 1.0, 1.0);
    quaternion_multiply(&q, &b, &delta, 1.0, 1.0);
    n->q_increment_attitude = delta;
    vecteur_pur_ajoute(n->q_attitude_residu, delta);
    double* r[4] = {&n->q_attitude_residu.x, &n->q_attitude_residu.y, &n->q_attitude_residu.z,
                    &n->q_attitude_residu.w};
    double* g[4] = {&n->q_attitude_grossier.x, &n->q_attitude_grossier.y, &n->q_attitude_grossier.z,
                    &n->q_attitude_grossier.w};
    for (int i = 0; i < 4; ++i) {
        // Truncation is toward zero. Example: a residual of 3.7e-6 moves 3e-6 into the coarse part
        // and keeps 0.7e-6; a residual of −2.5e-6 moves −2e-6.
        const double k = std::trunc(*r[i] * 1e6) * 1e-6;
        *g[i] += k;
        *r[i] -= k;
    }
    // q_attitude is rebuilt from its two parts, so the coarse part grows only in whole 1e-6 steps.
    n->q_attitude = n->q_attitude_grossier;
    vecteur_pur_ajoute(n->q_attitude, n->q_attitude_residu);
    n->rotation_nav = n->rotation_terre;
    vecteur_pur_ajoute(n->rotation_nav, n->rotation_transport);
    // The body rate is stored for historique_rotation.
    n->rotation_corps = vecteur_pur(dtheta->x / n->dt, dtheta->y / n->dt, dtheta->z / n->dt);
}

void maj_vitesse(integrateur_nav* n, const quaternion* dv)
{
    const double dt = n->dt;
    quaternion f{};
    // f is the velocity increment in the navigation frame, rotated with the attitude as it stands
    // at this point in the sample.
    quaternion_rotate(1, &n->q_attitude, dv, &f);
    f.w = 0;
    // The navigation frame turns by (earth + transport rate) dt within the sample: take the
    // increment to the middle of the sample. The attitude used is the one at the earlier end of
    // the sample in both time directions, so the sign does not depend on the time sign.
    quaternion rotation_in = n->rotation_terre;
    vecteur_pur_ajoute(rotation_in, n->rotation_transport);
    vecteur_pur_ajoute(f, vecteur_pur_produit(rotation_in, f), -0.5 * dt);
    // Coriolis rate is 2 × earth rate + transport rate; v × rate gives −(2Ω + ρ) × v.
    n->rotation_coriolis = n->rotation_terre;
    vecteur_pur_ajoute(n->rotation_coriolis, n->rotation_terre);
    vecteur_pur_ajoute(n->rotation_coriolis, n->rotation_transport);
    quaternion inc = f;
    vecteur_pur_ajoute(inc, vecteur_pur_produit(n->vitesse, n->rotation_coriolis), dt);
    vecteur_pur_ajoute(inc, n->gravite_nav, dt);
    if (!(groupe(GROUPE_VERTICAL) && n->voie_verticale_active != 0))
        inc.z = 0;
    n->increment_vitesse_nav = inc;
    // inc is stored without a time sign, while the velocity moves by sens_temps × inc, so a
    // backward pass undoes a forward one.
    vecteur_pur_ajoute(n->vitesse, inc, sens_temps());
    n->force_specifique_nav = vecteur_pur(f.x / dt, f.y / dt, f.z / dt);
}

void maj_position(integrateur_nav* n)
{
    const double dt = n->dt;
    const double s = sens_temps();
    // Trapezoid over the sample: the increment holds the forward-time change of the velocity
    // in both directions, so its half-step term takes no time sign (with the sign, the
    // backward pass would be off by dt times the velocity change).
    vecteur_pur_ajoute(n->deplacement_residuel, n->vitesse, s * dt);
    // Forward case: new velocity × dt − 0.5 Δv × dt is the mean of the old and new velocities over
    // the sample.
    vecteur_pur_ajoute(n->deplacement_residuel, n->increment_vitesse_nav, -0.5 * dt);
    // Uses the corrected east-north-up velocity from the previous sample's outputs, since
    // integrateur_prepare_sorties runs after this; no time sign is applied.
    vecteur_pur_ajoute(n->deplacement_enu, n->vitesse_enu_corrigee, dt);

    // whole multiples of 8 m, rounded toward zero (in doubles: dividing by 8 is exact, and a
    // corrupt increment cannot overflow an integer conversion)
    const double nord8 = std::trunc(std::trunc(n->deplacement_residuel.x) / 8) * 8;
    const double ouest8 = std::trunc(std::trunc(n->deplacement_residuel.y) / 8) * 8;
    n->deplacement_residuel.x -= nord8;
    n->deplacement_residuel.y -= ouest8;

    if (groupe(GROUPE_VERTICAL) && n->voie_verticale_active == 1)
        n->altitude += n->vitesse.z * dt * s;
    // Vertical motion is not carried in the position quaternion.
    n->deplacement_residuel.z = 0;
    n->deplacement_residuel.w = 0;

    // The coarse position moves only on whole steps; the exact position is recomputed each sample
    // from the coarse one plus the leftover residual.
    if (nord8 != 0 || ouest8 != 0)
        avance_position(n, nord8, ouest8, n->q_position_grossier, &n->q_position_grossier);
    avance_position(n, n->deplacement_residuel.x, n->deplacement_residuel.y, n->q_position_grossier, &n->q_position);
}

void integrales(integrateur_nav* n, const quaternion* dv, const quaternion* dtheta)
{
    const double dt = n->dt;
    vecteur_pur_ajoute(n->integrale_force_nav, n->force_specifique_nav, dt);
    vecteur_pur_ajoute(n->integrale_transport, n->rotation_transport, dt);
    vecteur_pur_ajoute(n->integrale_rotation_nav, n->rotation_nav, dt);
    vecteur_pur_ajoute(n->integrale_vitesse, n->vitesse, dt);
    double c[9];
    // R uses the attitude after this sample's update.
    matrice_de(n->q_attitude, c);
    for (int i = 0; i < 9; ++i)
        n->somme_dcm[i] += c[i];

    const double th[3] = {dtheta->x, dtheta->y, dtheta->z};
    const double v[3] = {dv->x, dv->y, dv->z};
    // increment-major blocks: (increment i, column j) at 9 i + 3 j
    const bool gyro_xy = groupe(GROUPE_FACTEUR_ECHELLE_GYRO_XY), gyro_z = groupe(GROUPE_FACTEUR_ECHELLE_GYRO_Z);
    const bool gyro_calage = groupe(GROUPE_CALAGE_GYRO);
    const bool acc_xy = groupe(GROUPE_FACTEUR_ECHELLE_ACCELERO_XY), acc_z = groupe(GROUPE_FACTEUR_ECHELLE_ACCELERO_Z);
    const bool acc_calage = groupe(GROUPE_CALAGE_ACCELERO);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const bool gyro = (i == j) ? (i < 2 ? gyro_xy : gyro_z) : gyro_calage;
            const bool acc = (i == j) ? (i < 2 ? acc_xy : acc_z) : acc_calage;
            for (int k = 0; k < 3; ++k) {
                if (gyro)
                    n->integrales_gyro[9 * i + 3 * j + k] += c[3 * j + k] * th[i];
                if (acc)
                    n->integrales_accelero[9 * i + 3 * j + k] += c[3 * j + k] * v[i];
            }
        }
    }

    if (groupe(GROUPE_BDL_ACCELERO)) {
        // R' = R with its second and third rows negated (north, east, down)
        matrice* r = n->matrice_rotation_ned;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                matrice_set(r, i, j, (i == 0 ? 1.0 : -1.0) * c[3 * j + i]);
        matrice_gemm(0, 0, r, n->matrice_bdl_accelero, n->integrale_bdl_accelero, 1.0, 1.0);
    }

    if (groupe(GROUPE_SYNCHRO_GYRO_ACCELERO)) {
        // dtheta × dv, rotated into the navigation frame (R w, built from the columns) and divided
        // by dt.
        const quaternion w = vecteur_pur_produit(*dtheta, *dv);
        for (int k = 0; k < 3; ++k)
            n->integrale_sculling[k] += (c[k] * w.x + c[3 + k] * w.y + c[6 + k] * w.z) / dt;
    }

    if (groupe(GROUPE_DISSYMETRIE)) {
        for (int i = 0; i < 3; ++i) {
            // Only the positive part of each increment counts: gyro terms go to 0 to 8 and
            // accelerometer terms to 9 to 17, using column i of R for axis i.
            const double tp = std::max(th[i], 0.0), vp = std::max(v[i], 0.0);
            for (int k = 0; k < 3; ++k) {
                n->integrales_asymetrie[3 * i + k] += c[3 * i + k] * tp;
                n->integrales_asymetrie[9 + 3 * i + k] += c[3 * i + k] * vp;
            }
        }
    }
}

void compense(double x[3], const double m[9], const double b[3], const double a[3], double dt)
{
    // Each row reads the uncompensated copy, so row order does not matter. Example: bias 1e-3 with
    // dt = 0.01 removes 1e-5 from the increment.
    const double x0[3] = {x[0], x[1], x[2]};
    for (int i = 0; i < 3; ++i) {
        const double mx = m[3 * i] * x0[0] + m[3 * i + 1] * x0[1] + m[3 * i + 2] * x0[2];
        x[i] = x0[i] + mx - b[i] * dt + a[i] * std::max(x0[i], 0.0);
    }
}

} // namespace

integrateur_nav* integrateur_create(double dt, const ellipsoide* e)
{
    integrateur_nav* n = static_cast<integrateur_nav*>(ins_alloc(sizeof(integrateur_nav)));
    n->bdl_accelero = vecteur_create(9);
    n->integrale_bdl_accelero = matrice_create(3, 9);
    n->matrice_bdl_accelero = matrice_create(3, 9);
    n->matrice_rotation_ned = matrice_create(3, 3);
    n->correction_bdl_accelero = vecteur_create(3);
    n->historique_rotation = historique_nav_create(60, 0.05, dt);
    n->historique_vitesse = historique_nav_create(60, 0.05, dt);
    n->historique_attitude = historique_nav_create(200, 0.05, dt);
    n->historique_position = historique_nav_create(20, 0.5, dt);
    n->historique_position_sortie = historique_nav_create(20, 0.5, dt);
    const bool terrestre = filtre_est_terrestre(type_centrale_courant);
    // Land-vehicle types get 0.1 for both standard deviations; all other types get 1.0.
    n->ecart_type_transverse = terrestre ? 0.1 : 1.0;
    n->ecart_type_vertical_terrestre = terrestre ? 0.1 : 1.0;
    // dt must be set and the velocity zeroed before integrateur_set_position, because
    // integrateur_maj_termes_terre uses both.
    n->dt = dt;
    integrateur_reset(n);
    integrateur_set_position(n, 0, 0, 0, e, 1);
    return n;
}

// Position, altitude and dt are kept; only the dynamic state, calibration, integrals, histories
// and corrections are cleared.
void integrateur_reset(integrateur_nav* n)
{
    n->force_specifique_nav = quaternion{};
    n->vitesse = quaternion{};
    n->increment_vitesse_nav = quaternion{};
    n->vitesse_enu_corrigee = quaternion{};
    n->rotation_transport = quaternion{};
    n->rotation_nav = quaternion{};
    n->rotation_corps = quaternion{};
    n->rotation_coriolis = quaternion{};
    n->q_increment_nav = quaternion{};
    n->deplacement_residuel = quaternion{};
    n->q_attitude_residu = quaternion{};
    n->q_increment_attitude = quaternion{};
    for (int i = 0; i < 3; ++i) {
        n->biais_accelero[i] = n->biais_gyro[i] = 0;
        n->asymetrie_gyro[i] = n->asymetrie_accelero[i] = 0;
    }
    for (int i = 0; i < 9; ++i)
        n->matrice_accelero[i] = n->matrice_gyro[i] = 0;
    vecteur_fill(n->bdl_accelero, 0);
    integrateur_reset_integrales(n);
    integrales_capteur_vitesse_efface(n);
    matrice_fill(n->matrice_bdl_accelero, 0, 0);
    matrice_fill(n->matrice_rotation_ned, 0, 0);
    historique_nav_reset(n->historique_rotation);
    historique_nav_reset(n->historique_vitesse);
    historique_nav_reset(n->historique_attitude);
    historique_nav_reset(n->historique_position);
    historique_nav_reset(n->historique_position_sortie);
    integrateur_set_attitude(n, 0, 0, 0);
    remplit_historique_attitude(n);
    for (double& c : n->corrections)
        c = 0;
    for (int i = 0; i < 3; ++i)
        n->corrections_position_cumulees[i] = n->corrections_vitesse_cumulees[i] =
            n->corrections_attitude_cumulees[i] = 0;
    // Defaults for the slow horizontal correction: 5 m threshold, gain 0.1.
    n->seuil_correction_position = 5.0;
    n->gain_correction_lente = 0.1;
}

void integrateur_set_position(integrateur_nav* n, double latitude, double longitude, double altitude,
                              const ellipsoide* e, int drapeau)
{
    n->latitude = latitude;
    n->longitude = longitude_normalisee(longitude);
    n->altitude = altitude;
    positions_depuis_latitude_longitude(n);
    // A nonzero drapeau also moves altitude_reference to the new altitude.
    if (drapeau)
        n->altitude_reference = altitude;
    // Radii, gravity and transport rate depend on latitude and altitude, so they are recomputed
    // here.
    integrateur_maj_termes_terre(n, e);
}

void integrateur_corrige_position(integrateur_nav* n, double d_latitude, double d_longitude, double d_altitude,
                                  const ellipsoide* e, int drapeau)
{
    // Latitude and longitude corrections are subtracted while the altitude correction is added,
    // following the slot conventions of `corrections`.
    n->latitude -= d_latitude;
    n->longitude = longitude_normalisee(n->longitude - d_longitude);
    n->altitude += d_altitude;
    positions_depuis_latitude_longitude(n);
    if (drapeau)
        n->altitude_reference = n->altitude;
    integrateur_maj_termes_terre(n, e);
}

void integrateur_set_attitude(integrateur_nav* n, double roulis, double tangage, double cap)
{
    quaternion_from_angles(roulis, tangage, cap, &n->q_attitude_grossier);
    attitude_depuis_grossier(n);
}

void integrateur_compense_increments(integrateur_nav* n, quaternion* dv, quaternion* dtheta)
{
    double t[3] = {dtheta->x, dtheta->y, dtheta->z};
    double v[3] = {dv->x, dv->y, dv->z};
    compense(t, n->matrice_gyro, n->biais_gyro, n->asymetrie_gyro, n->dt);
    compense(v, n->matrice_accelero, n->biais_accelero, n->asymetrie_accelero, n->dt);
    if (groupe(GROUPE_BDL_ACCELERO)) {
        // The lever-arm term K × bdl_accelero is added to dv after the matrix, bias and asymmetry
        // compensation.
        matrice_gemv(0, n->matrice_bdl_accelero, n->bdl_accelero, n->correction_bdl_accelero, 1.0, 0.0);
        for (int i = 0; i < 3; ++i)
            v[i] += n->correction_bdl_accelero->donnees[i];
    }
    dtheta->x = t[0];
    dtheta->y = t[1];
    dtheta->z = t[2];
    dv->x = v[0];
    dv->y = v[1];
    dv->z = v[2];
}

void integrateur_step(integrateur_nav* n, const ellipsoide* e, const quaternion* dv, const quaternion* dtheta)
{
    integrateur_maj_termes_terre(n, e);
    // The velocity is rotated with the attitude at the start of the sample in forward time.
    if (sens_temps() >= 0) {
        maj_vitesse(n, dv);
        maj_position(n);
        maj_attitude(n, dtheta);
    } else {
        maj_attitude(n, dtheta);
        maj_vitesse(n, dv);
        maj_position(n);
    }
    extrait_position(n);
    integrateur_prepare_sorties(n, e);
    integrateur_push_historiques(n);
    integrales(n, dv, dtheta);
}

void integrateur_set_biais_accelero(integrateur_nav* n, double x, double y, double z)
{
    n->biais_accelero[0] = x;
    n->biais_accelero[1] = y;
    n->biais_accelero[2] = z;
}

void integrateur_set_biais_gyro(integrateur_nav* n, double x, double y, double z)
{
    n->biais_gyro[0] = x;
    n->biais_gyro[1] = y;
    n->biais_gyro[2] = z;
}

void integrateur_set_matrice_accelero(integrateur_nav* n, const double termes[9])
{
    std::copy(termes, termes + 9, n->matrice_accelero);
}

void integrateur_set_matrice_gyro(integrateur_nav* n, const double termes[9])
{
    std::copy(termes, termes + 9, n->matrice_gyro);
}

void integrateur_set_asymetrie_accelero(integrateur_nav* n, double x, double y, double z)
{
    n->asymetrie_accelero[0] = x;
    n->asymetrie_accelero[1] = y;
    n->asymetrie_accelero[2] = z;
}

void integrateur_set_asymetrie_gyro(integrateur_nav* n, double x, double y, double z)
{
    n->asymetrie_gyro[0] = x;
    n->asymetrie_gyro[1] = y;
    n->asymetrie_gyro[2] = z;
}

void integrateur_set_bdl_accelero(integrateur_nav* n, const double termes[9])
{
    for (int i = 0; i < 9; ++i)
        vecteur_set(n->bdl_accelero, i, termes[i]);
}

void integrateur_reset_integrales(integrateur_nav* n)
{
    n->integrale_force_nav = quaternion{};
    n->integrale_transport = quaternion{};
    n->integrale_rotation_nav = quaternion{};
    n->integrale_vitesse = quaternion{};
    for (int i = 0; i < 9; ++i)
        n->somme_dcm[i] = 0;
    for (int i = 0; i < 27; ++i)
        n->integrales_gyro[i] = n->integrales_accelero[i] = 0;
    for (double& a : n->integrales_asymetrie)
        a = 0;
    for (double& s : n->integrale_sculling)
        s = 0;
    matrice_fill(n->integrale_bdl_accelero, 0, 0);
}

void integrateur_set_matrice_bdl_accelero(integrateur_nav* n, const quaternion* t, const quaternion* d)
{
    matrice* k = n->matrice_bdl_accelero;
    const double inv = 1.0 / n->dt;
    const double x = t->x, y = t->y, z = t->z;
    // Row r uses columns 3r to 3r+2, the lever arm of accelerometer r in bdl_accelero. Example: t
    // = (0, 0, 0.01), d = 0 and dt = 0.01 give K[0][0] = K[1][4] = 0.01 and K[2][8] = 0.
    matrice_set(k, 0, 0, (y * y + z * z) * inv);
    matrice_set(k, 0, 1, (-x * y + d->z) * inv);
    matrice_set(k, 0, 2, (-x * z - d->y) * inv);
    matrice_set(k, 1, 3, (-x * y - d->z) * inv);
    matrice_set(k, 1, 4, (z * z + x * x) * inv);
    matrice_set(k, 1, 5, (-y * z + d->x) * inv);
    matrice_set(k, 2, 6, (-x * z + d->y) * inv);
    matrice_set(k, 2, 7, (-y * z - d->x) * inv);
    matrice_set(k, 2, 8, (y * y + x * x) * inv);
}

void integrateur_applique_corrections(integrateur_nav* n, const ellipsoide* e)
{
    double* c = n->corrections;
    // Partial (slow) correction is possible only for non-land types other than CENTRALE_SKELDA.
    const bool lente_possible = !filtre_est_terrestre(type_centrale_courant) && type_centrale_courant != CENTRALE_SKELDA;

    // position
    historique_nav_decaler(n->historique_position, -c[0], -c[1], c[2]);
    for (int i = 0; i < 3; ++i)
        n->corrections_position_cumulees[i] += c[i];
    // Converts the latitude and longitude corrections to metres, both using the transverse radius.
    const double dn = c[0] / n->inv_rayon_transverse;
    const double de = c[1] * n->cos_latitude / n->inv_rayon_transverse;
    const double seuil2 = n->seuil_correction_position * n->seuil_correction_position;
    // Example: dn = 3 m and de = 0 give 9 < 25 with the default 5 m threshold, so only 10% is
    // applied and 90% stays pending.
    const double kh = (lente_possible && seuil2 > dn * dn + de * de) ? n->gain_correction_lente : 1.0;
    // Any altitude correction below 5, negative ones included, is applied at 10%.
    const double kv = (lente_possible && 5.0 > c[2]) ? 0.1 : 1.0;
    integrateur_corrige_position(n, kh * c[0], kh * c[1], kv * c[2], e, 0);
    extrait_position(n);
    // The unapplied part stays in `corrections` for later calls, and the cumulated totals then net
    // out to only what was applied.
    c[0] -= kh * c[0];
    c[1] -= kh * c[1];
    c[2] -= kv * c[2];
    for (int i = 0; i < 3; ++i)
        n->corrections_position_cumulees[i] -= c[i];

    // velocity (east, north, vertical)
    historique_nav_decaler(n->historique_vitesse, -c[4], c[3], c[5]);
    n->corrections_vitesse_cumulees[0] += c[3];
    n->corrections_vitesse_cumulees[1] += c[4];
    n->corrections_vitesse_cumulees[2] += c[5];
    // Velocity slots are east, north and vertical, while vitesse is north, west and up; they are
    // fully applied, then zeroed.
    n->vitesse.x -= c[4];
    n->vitesse.y += c[3];
    n->vitesse.z += c[5];
    c[3] = c[4] = c[5] = 0;

    // attitude: small angles about north, east, down
    const quaternion dq = vecteur_pur(0.5 * c[6], -0.5 * c[7], -0.5 * c[8]);
    for (int i = 0; i < 3; ++i)
        n->corrections_attitude_cumulees[i] += c[6 + i];
    quaternion q = n->q_attitude;
    quaternion_multiply(&dq, &n->q_attitude, &q, -1.0, 1.0);
    n->q_attitude = q;
    c[6] = c[7] = c[8] = 0;
    n->q_attitude_corrigee = q;
    // The coarse part takes the whole corrected attitude and the residual is cleared.
    n->q_attitude_grossier = q;
    n->q_attitude_residu = quaternion{};
}

void integrateur_applique_corrections_biais(integrateur_nav* n)
{
    double* c = n->corrections;
    for (int i = 0; i < 3; ++i) {
        // Slots 9 to 11 are accelerometer bias and 12 to 14 gyro bias; each is added once, then
        // zeroed.
        n->biais_accelero[i] += c[CORRECTION_BIAIS_ACCELERO + i];
        n->biais_gyro[i] += c[CORRECTION_BIAIS_GYRO + i];
        c[CORRECTION_BIAIS_ACCELERO + i] = 0;
        c[CORRECTION_BIAIS_GYRO + i] = 0;
    }
}

void integrateur_maj_termes_terre(integrateur_nav* n, const ellipsoide* e)
{
    const double s = n->sin_latitude, c = n->cos_latitude, h = n->altitude;
    // Earth rate in north, west, up at the current latitude; this uses the stored sin and cos, so
    // position must already be extracted.
    n->rotation_terre = vecteur_pur(OMEGA_TERRE * c, 0, OMEGA_TERRE * s);
    n->inv_rayon_transverse = ellipsoide_inv_rayon_transverse(e, s, h);
    n->inv_rayon_meridien = ellipsoide_inv_rayon_meridien(e, s, h);
    n->gravite = ellipsoide_gravite(e, s, c, h);
    n->gravite_nav = vecteur_pur(0, 0, -n->gravite);
    const double rho_nord = -n->vitesse.y * n->inv_rayon_transverse;
    // Transport rate: north component −v_west / R_transverse, west component v_north / R_meridian,
    // up component tan(latitude) × the north component.
    n->rotation_transport = vecteur_pur(rho_nord, n->vitesse.x * n->inv_rayon_meridien, n->tan_latitude * rho_nord);
    const double dt = n->dt;
    const quaternion r = vecteur_pur(-(n->rotation_terre.x + n->rotation_transport.x) * dt,
                             -(n->rotation_terre.y + n->rotation_transport.y) * dt,
                             -(n->rotation_terre.z + n->rotation_transport.z) * dt);
    // The navigation-frame rotation over one sample, built from −(Ω + ρ) dt.
    quaternion_from_rotation(&r, &n->q_increment_nav);
}

void integrateur_prepare_sorties(integrateur_nav* n, const ellipsoide* e)
{
    const double* c = n->corrections;
    // Same correction as in integrateur_applique_corrections, but only the outputs receive it; the
    // state keeps the pending values.
    const quaternion dq = vecteur_pur(0.5 * c[6], -0.5 * c[7], -0.5 * c[8]);
    quaternion q = n->q_attitude;
    quaternion_multiply(&dq, &n->q_attitude, &q, -1.0, 1.0);
    n->q_attitude_corrigee = q;
    n->vitesse_enu_corrigee = vecteur_pur(-n->vitesse.y - c[3], n->vitesse.x - c[4], n->vitesse.z + c[5]);
    n->latitude_sortie = n->latitude;
    n->longitude_sortie = n->longitude;
    // Output altitude is capped at altitude_max.
    n->altitude_sortie = std::min(n->altitude, altitude_max);
}

void integrateur_push_historiques(integrateur_nav* n)
{
    historique_nav_push(n->historique_rotation, &n->rotation_corps);
    historique_nav_push(n->historique_vitesse, &n->vitesse);
    historique_nav_push(n->historique_attitude, &n->q_attitude_corrigee);

    // keep the ring's longitude continuous across 0 / 2 pi
    const double ecart = n->historique_position->dernier.y - n->longitude;
    // Example: last stored longitude 6.27 and current 0.01 give a gap above π, so the whole ring
    // shifts by −2π.
    if (ecart > INS_PI)
        historique_nav_decaler(n->historique_position, 0, -INS_DEUX_PI, 0);
    else if (ecart < -INS_PI)
        historique_nav_decaler(n->historique_position, 0, INS_DEUX_PI, 0);
    const quaternion p = vecteur_pur(n->latitude, n->longitude, n->altitude);
    historique_nav_push(n->historique_position, &p);
    const quaternion s = vecteur_pur(n->latitude_sortie, n->longitude_sortie, n->altitude_sortie);
    historique_nav_push(n->historique_position_sortie, &s);
}

double integrateur_calcule_route(double c1, double c2, double* angle)
{
    const double norme = std::sqrt(c1 * c1 + c2 * c2);
    // Below 0.01 the direction is not meaningful, so a fixed π/2 is returned.
    if (norme <= 0.01) {
        *angle = INS_PI_SUR_2;
        return norme;
    }
    double a = angle_atan2(c2, c1);
    // Negative angles are wrapped by 2π into [0, 2π).
    if (a < 0)
        a += INS_DEUX_PI;
    *angle = a;
    return norme;
}
