/*
 * Merges a forward and a backward navigation snapshot into a third and turns the result into
 * outputs at reference points. ins_export_instantane fills a snapshot from the running navigation
 * and filter, with the covariance packed; once the covariances are in full layout
 * (instantane_deplier_covariance unfolds a packed one), fusion_merge measures the error of the
 * backward snapshot that the forward one implies. It then runs one block Kalman update of the
 * backward prior by the forward estimate and closes all three snapshots with their states.
 * fusion_create must run before fusion_merge, and fusion_init_points before
 * fusion_compute_sorties, whose results the getters read from the shared merge state.
 */
#include "estimation/merge/Fusion.h"

#include "estimation/core/Contexte.h"
#include "estimation/core/Message.h"
#include "estimation/engine/InsCentrale.h"
#include "estimation/facade/Ins.h"
#include "estimation/filter/ConfigurationFiltre.h"
#include "estimation/filter/FiltreIns.h"
#include "estimation/geodesy/Ellipsoide.h"
#include "estimation/history/BrasLevier.h"
#include "estimation/kalman/KalmanUd.h"
#include "estimation/numeric/Constantes.h"
#include "estimation/outputs/PointsSortie.h"
#include "estimation/sensors/EnsembleCapteurs.h"
#include "estimation/strapdown/IntegrateurNav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kDegresParRadian = 57.29577951308232;

// Merge state shared by every function here through etat(). n is the state count fixed by
// fusion_create. The snapshots, work filter, ellipsoid and points are allocated once and kept.
// sorties holds the last results of fusion_compute_sorties.
struct etat_fusion {
    int n = 0;
    instantane_etat* avant = nullptr;
    instantane_etat* arriere = nullptr;
    instantane_etat* fusionne = nullptr;
    kalman_ud* filtre = nullptr;
    ellipsoide* ellipsoide_fusion = nullptr;
    points_sortie* points = nullptr;
    sorties_fusion sorties{};
};

etat_fusion& etat() { return contexte_etat<etat_fusion>(); }

// The merge outlives the pass engines: its filter comes from the persistent arena.
vecteur* vecteur_persistant(int n)
{
    auto* v = ins_alloc_type<vecteur>(1, true);
    v->donnees = ins_alloc_type<double>(static_cast<std::size_t>(n), true);
    v->longueur = n;
    v->capacite = n;
    return v;
}

matrice* matrice_persistante(int lignes, int colonnes)
{
    auto* m = ins_alloc_type<matrice>(1, true);
    const std::size_t n = static_cast<std::size_t>(lignes) * static_cast<std::size_t>(colonnes);
    m->donnees = ins_alloc_type<double>(n, true);
    m->lignes = lignes;
    m->colonnes = colonnes;
    m->capacite = static_cast<int32_t>(n);
    return m;
}

kalman_ud* kalman_persistant(int n)
{
    // Every matrix is n x n and every vector n long, so fusion_merge can borrow z, P, R, H, D and
    // f as work arrays for an n-row update.
    auto* k = ins_alloc_type<kalman_ud>(1, true);
    k->n = n;
    k->m_max = n;
    k->m = n;
    k->x = vecteur_persistant(n);
    k->z = vecteur_persistant(n);
    k->H = matrice_persistante(n, n);
    k->Phi = matrice_persistante(n, n);
    k->P = matrice_persistante(n, n);
    k->R = matrice_persistante(n, n);
    k->Q = matrice_persistante(n, n);
    k->D = vecteur_persistant(n);
    k->U = matrice_persistante(n, n);
    k->h = vecteur_persistant(n);
    k->G = matrice_persistante(n, n);
    k->W = matrice_persistante(n, n);
    k->D_nouveau = vecteur_persistant(n);
    k->f = vecteur_persistant(n);
    k->v = vecteur_persistant(n);
    k->indice_latitude = -1;
    k->indice_longitude = -1;
    Kalman_reset(k);
    return k;
}

// Groups whose states map one to one onto consecutive snapshot fields. `signe` +1: the
// correction adds the state; -1: it subtracts it.
struct groupe_champs {
    uint32_t groupe;
    int offset;
    int signe;
};

// Member k of a group sits 8 bytes after member k-1 in the snapshot, so calcule_mesure and
// corriger walk each group with offset + 8 k. Both read signe from this table, which keeps the
// measurement consistent with the correction.
constexpr groupe_champs kGroupesSimples[] = {
    {GROUPE_BIAIS_ACCELERO, INST_BIAIS_ACCELERO, +1},
    {GROUPE_BIAIS_GYRO, INST_BIAIS_GYRO, +1},
    {GROUPE_VERTICAL, INST_ALTITUDE, +1}, // altitude, then "Speed up" right after it
    {GROUPE_BDL_GPS1, INST_BDL_GPS1, +1},
    {GROUPE_BDL_GPS2, INST_BDL_GPS2, +1},
    {GROUPE_BDL_DVL, INST_BDL_LOCH, +1},
    {GROUPE_TERRESTRE_TRANSVERSE, INST_SUSPENSION_CAP, +1},
    {GROUPE_METROLOGIE, INST_METROLOGIE_0, +1},
    {GROUPE_TERRESTRE_VERTICAL, INST_SUSPENSION_TANGAGE, +1},
    {GROUPE_FACTEUR_ECHELLE_GYRO_Z, INST_FACTEUR_ECHELLE_GYRO, -1},
    {GROUPE_FACTEUR_ECHELLE_GYRO_XY, INST_FACTEUR_ECHELLE_GYRO + 8, -1},
    {GROUPE_FACTEUR_ECHELLE_ACCELERO_Z, INST_FACTEUR_ECHELLE_ACCELERO, -1},
    {GROUPE_FACTEUR_ECHELLE_ACCELERO_XY, INST_FACTEUR_ECHELLE_ACCELERO + 8, -1},
    {GROUPE_CALAGE_GYRO, INST_CALAGE_GYRO, -1},
    {GROUPE_CALAGE_ACCELERO, INST_CALAGE_ACCELERO, -1},
    {GROUPE_BDL_ACCELERO, INST_BDL_ACCELERO, -1},
    {GROUPE_DISSYMETRIE, INST_ASYMETRIE, -1},
};

int nb_membres(uint32_t groupe) { return groupe_nb_membres(groupe_numero(groupe)); }

// Four doubles 8 bytes apart, read as x, y, z, w.
quaternion lire_quaternion(const instantane_nav* s, int offset)
{
    return {instantane_get(s, offset), instantane_get(s, offset + 8),
            instantane_get(s, offset + 16), instantane_get(s, offset + 24)};
}

void ecrire_quaternion(instantane_nav* s, int offset, const quaternion& q)
{
    instantane_set(s, offset, q.x);
    instantane_set(s, offset + 8, q.y);
    instantane_set(s, offset + 16, q.z);
    instantane_set(s, offset + 24, q.w);
}

// State of member k of a group, 0 when the group is absent or the index out of the vector.
double etat_de(const double* x, int n, uint32_t groupe, int membre)
{
    const int i = filtre_indice(groupe, membre);
    return (i >= 0 && i < n) ? x[i] : 0.0;
}

void ecrire_etat(double* v, int n, uint32_t groupe, int membre, double valeur)
{
    const int i = filtre_indice(groupe, membre);
    if (i >= 0 && i < n)
        v[i] = valeur;
}

// (-x1/2, x2/2, x3/2, 1) of the three attitude states.
quaternion dq_attitude(const double* x, int n)
{
    return {-etat_de(x, n, GROUPE_ATTITUDE, 0) / 2, etat_de(x, n, GROUPE_ATTITUDE, 1) / 2,
            etat_de(x, n, GROUPE_ATTITUDE, 2) / 2, 1.0};
}

constexpr uint32_t kDesalignementDvl =
    GROUPE_DESALIGNEMENT_DVL_CAP | GROUPE_DESALIGNEMENT_DVL_TANGAGE | GROUPE_DESALIGNEMENT_DVL_ROULIS;

// (x3/2, x2/2, x1/2, 1) of the DVL misalignment states about z, y, x.
quaternion dm_desalignement(const double* x, int n)
{
    return {etat_de(x, n, GROUPE_DESALIGNEMENT_DVL_ROULIS, 0) / 2,
            etat_de(x, n, GROUPE_DESALIGNEMENT_DVL_TANGAGE, 0) / 2,
            etat_de(x, n, GROUPE_DESALIGNEMENT_DVL_CAP, 0) / 2, 1.0};
}

// q and -q are the same rotation: keep the small-rotation form.
void hemisphere_positif(quaternion* s)
{
    if (s->w < 0)
        quaternion_scale(s, -1.0);
}

// Difference a - b wrapped into (-pi, pi]: remainder gives [-pi, pi] and -pi is moved to pi.
// Example: a = 0.1 and b = 2 pi - 0.1 give 0.2, not 0.2 - 2 pi.
double ecart_longitude(double a, double b)
{
    double d = std::remainder(a - b, INS_DEUX_PI);
    if (d <= -INS_PI)
        d += INS_DEUX_PI;
    return d;
}

// Measurement of the merge: the error of B that F implies, group by group.
void calcule_mesure(const instantane_etat* F, const instantane_etat* B, const double* xF, int n,
                    double* z)
{
    // Groups without a snapshot field measure the forward state itself.
    std::copy(xF, xF + n, z);
    const instantane_nav* f = &F->nav;
    const instantane_nav* b = &B->nav;

    // s = dq(xF) qF conj(qB) is the rotation taking B onto the corrected F. corriger applies dq(z)
    // qB, and dq negates its first component, so z = (-2 s.x, 2 s.y, 2 s.z) makes dq(z) equal s to
    // first order.
    if (filtre_groupe_present(GROUPE_ATTITUDE)) {
        const quaternion qF = lire_quaternion(f, INST_QNB);
        quaternion qB = lire_quaternion(b, INST_QNB);
        const quaternion dq = dq_attitude(xF, n);
        quaternion s{};
        quaternion_multiply(&dq, &qF, &s, 1.0, 0.0);
        quaternion_conjugate(&qB, &qB);
        quaternion_multiply(&s, &qB, &s, 1.0, 0.0);
        hemisphere_positif(&s);
        ecrire_etat(z, n, GROUPE_ATTITUDE, 0, -2 * s.x);
        ecrire_etat(z, n, GROUPE_ATTITUDE, 1, 2 * s.y);
        ecrire_etat(z, n, GROUPE_ATTITUDE, 2, 2 * s.z);
    }
    // corriger adds the west state and subtracts the north one, so the two differences run in
    // opposite directions. Check for west: b + (f - b + x) = f + x. Check for north: b - (b - f +
    // x) = f - x. So B corrected with z equals F corrected with xF.
    if (filtre_groupe_present(GROUPE_VITESSE)) {
        ecrire_etat(z, n, GROUPE_VITESSE, 0,
                    instantane_get(f, INST_VITESSE_OUEST) - instantane_get(b, INST_VITESSE_OUEST) +
                        etat_de(xF, n, GROUPE_VITESSE, 0));
        ecrire_etat(z, n, GROUPE_VITESSE, 1,
                    instantane_get(b, INST_VITESSE_NORD) - instantane_get(f, INST_VITESSE_NORD) +
                        etat_de(xF, n, GROUPE_VITESSE, 1));
    }
    // corriger subtracts the latitude state and subtracts the east state divided by cos(lat). So
    // F's east state is turned back into a longitude error at F's latitude, the longitude gap is
    // added, and the sum is rescaled by cos(lat_b). Example: x1 = 0, lat_b = 0 and lon_b - lon_f =
    // 1e-4 give z1 = 1e-4.
    if (filtre_groupe_present(GROUPE_POSITION)) {
        const double lat_f = instantane_get(f, INST_LATITUDE);
        const double lat_b = instantane_get(b, INST_LATITUDE);
        const double d_lon =
            ecart_longitude(instantane_get(b, INST_LONGITUDE), instantane_get(f, INST_LONGITUDE));
        ecrire_etat(z, n, GROUPE_POSITION, 0, lat_b - lat_f + etat_de(xF, n, GROUPE_POSITION, 0));
        ecrire_etat(z, n, GROUPE_POSITION, 1,
                    std::cos(lat_b) *
                        (etat_de(xF, n, GROUPE_POSITION, 1) / std::cos(lat_f) + d_lon));
    }
    for (const groupe_champs& g : kGroupesSimples) {
        if (!filtre_groupe_present(g.groupe))
            continue;
        for (int k = 0; k < nb_membres(g.groupe); ++k) {
            // With d = f - b, B corrected with z gives b + signe (signe d + x) = f + signe x,
            // which is exactly the value F reaches with its own state.
            const double d = instantane_get(f, g.offset + 8 * k) - instantane_get(b, g.offset + 8 * k);
            ecrire_etat(z, n, g.groupe, k, g.signe * d + etat_de(xF, n, g.groupe, k));
        }
    }
    // The misalignment is applied on the right in corriger (m dm). So here s = conj(mB) mF dm(xF),
    // and z = 2 s makes dm(z) equal s to first order.
    if (config_filtre().masque_groupes_etat & kDesalignementDvl) {
        const quaternion mF = lire_quaternion(f, INST_Q_LOCH);
        quaternion mB = lire_quaternion(b, INST_Q_LOCH);
        const quaternion dm = dm_desalignement(xF, n);
        quaternion s{};
        quaternion_multiply(&mF, &dm, &s, 1.0, 0.0);
        quaternion_conjugate(&mB, &mB);
        quaternion_multiply(&mB, &s, &s, 1.0, 0.0);
        hemisphere_positif(&s);
        ecrire_etat(z, n, GROUPE_DESALIGNEMENT_DVL_ROULIS, 0, 2 * s.x);
        ecrire_etat(z, n, GROUPE_DESALIGNEMENT_DVL_TANGAGE, 0, 2 * s.y);
        ecrire_etat(z, n, GROUPE_DESALIGNEMENT_DVL_CAP, 0, 2 * s.z);
    }
    // corriger maps k to k + (1 + k) x, so z solves kB + (1 + kB) z = kF + (1 + kF) x. Example: kF
    // = 0.01, kB = 0 and x = 0 give z = 0.01.
    if (filtre_groupe_present(GROUPE_FACTEUR_ECHELLE_DVL)) {
        const double kF = instantane_get(f, INST_FACTEUR_ECHELLE_LOCH);
        const double kB = instantane_get(b, INST_FACTEUR_ECHELLE_LOCH);
        const double x = etat_de(xF, n, GROUPE_FACTEUR_ECHELLE_DVL, 0);
        ecrire_etat(z, n, GROUPE_FACTEUR_ECHELLE_DVL, 0, (kF - kB + (1 + kF) * x) / (1 + kB));
    }
}

// Closes a snapshot with its state vector; every entry used is set to 0.
void corriger(instantane_nav* s, double* x, int n)
{
    // The attitude error is applied on the left: q becomes dq(x) q.
    if (filtre_groupe_present(GROUPE_ATTITUDE)) {
        const quaternion dq = dq_attitude(x, n);
        const quaternion q = lire_quaternion(s, INST_QNB);
        quaternion r{};
        quaternion_multiply(&dq, &q, &r, 1.0, 0.0);
        ecrire_quaternion(s, INST_QNB, r);
        for (int k = 0; k < 3; ++k)
            ecrire_etat(x, n, GROUPE_ATTITUDE, k, 0.0);
    }
    if (filtre_groupe_present(GROUPE_VITESSE)) {
        instantane_set(s, INST_VITESSE_OUEST,
                       instantane_get(s, INST_VITESSE_OUEST) + etat_de(x, n, GROUPE_VITESSE, 0));
        instantane_set(s, INST_VITESSE_NORD,
                       instantane_get(s, INST_VITESSE_NORD) - etat_de(x, n, GROUPE_VITESSE, 1));
        ecrire_etat(x, n, GROUPE_VITESSE, 0, 0.0);
        ecrire_etat(x, n, GROUPE_VITESSE, 1, 0.0);
    }
    if (filtre_groupe_present(GROUPE_POSITION)) {
        // The latitude is corrected first, and its new value scales the longitude correction. The
        // east state is a longitude error times cos(lat).
        const double lat = instantane_get(s, INST_LATITUDE) - etat_de(x, n, GROUPE_POSITION, 0);
        instantane_set(s, INST_LATITUDE, lat);
        instantane_set(s, INST_LONGITUDE,
                       instantane_get(s, INST_LONGITUDE) -
                           etat_de(x, n, GROUPE_POSITION, 1) / std::cos(lat));
        ecrire_etat(x, n, GROUPE_POSITION, 0, 0.0);
        ecrire_etat(x, n, GROUPE_POSITION, 1, 0.0);
    }
    for (const groupe_champs& g : kGroupesSimples) {
        if (!filtre_groupe_present(g.groupe))
            continue;
        for (int k = 0; k < nb_membres(g.groupe); ++k) {
            const int o = g.offset + 8 * k;
            instantane_set(s, o, instantane_get(s, o) + g.signe * etat_de(x, n, g.groupe, k));
            ecrire_etat(x, n, g.groupe, k, 0.0);
        }
    }
    if (config_filtre().masque_groupes_etat & kDesalignementDvl) {
        const quaternion dm = dm_desalignement(x, n);
        const quaternion m = lire_quaternion(s, INST_Q_LOCH);
        quaternion r{};
        quaternion_multiply(&m, &dm, &r, 1.0, 0.0);
        ecrire_quaternion(s, INST_Q_LOCH, r);
        ecrire_etat(x, n, GROUPE_DESALIGNEMENT_DVL_CAP, 0, 0.0);
        ecrire_etat(x, n, GROUPE_DESALIGNEMENT_DVL_TANGAGE, 0, 0.0);
        ecrire_etat(x, n, GROUPE_DESALIGNEMENT_DVL_ROULIS, 0, 0.0);
    }
    if (filtre_groupe_present(GROUPE_FACTEUR_ECHELLE_DVL)) {
        const double k = instantane_get(s, INST_FACTEUR_ECHELLE_LOCH);
        instantane_set(s, INST_FACTEUR_ECHELLE_LOCH,
                       k + (1 + k) * etat_de(x, n, GROUPE_FACTEUR_ECHELLE_DVL, 0));
        ecrire_etat(x, n, GROUPE_FACTEUR_ECHELLE_DVL, 0, 0.0);
    }
}

// A null lever arm is written as three zeros.
void ecrire_bdl(instantane_nav* s, int offset, const bras_levier* b)
{
    double x = 0, y = 0, z = 0;
    if (b)
        bras_levier_get(b, &x, &y, &z);
    instantane_set(s, offset, x);
    instantane_set(s, offset + 8, y);
    instantane_set(s, offset + 16, z);
}

// Diagonal element of a snapshot's covariance at the state of a group member (0 when absent).
double variance(const instantane_etat* s, uint32_t groupe, int membre)
{
    if (!s)
        return 0.0;
    const int n = s->kalman.n;
    const int i = filtre_indice(groupe, membre);
    if (i < 0 || i >= n || n > s->kalman.capacite)
        return 0.0;
    // Full column-major layout with leading dimension n, as left by instantane_deplier_covariance
    // or fusion_merge. A still-packed covariance would be read at the wrong places.
    return s->kalman.covariance[i + static_cast<std::size_t>(i) * n];
}

// Square root of the magnitude, so a diagonal made slightly negative by rounding gives a small
// value instead of NaN.
double racine(double v) { return std::sqrt(std::fabs(v)); }

bool point_valide(int i) { return i >= 0 && i < NB_POINTS_SORTIE; }

} // namespace

// Fills s from the current central's navigation, sensors and filter, with date 0. Returns 1 on
// every path, including when s or the central is null.
int ins_export_instantane(instantane_etat* s)
{
    ins_centrale* c = ins_centrale_courante();
    if (!s || !c)
        return 1;
    instantane_nav* v = &s->nav;
    const integrateur_nav* nav = c->integrateur;
    const ensemble_capteurs* cap = c->capteurs;

    instantane_set_i64(v, INST_DATE, 0);
    ecrire_quaternion(v, INST_QNB, nav->q_attitude);
    instantane_set(v, INST_VITESSE_NORD, nav->vitesse.x);
    instantane_set(v, INST_VITESSE_OUEST, nav->vitesse.y);
    instantane_set(v, INST_LATITUDE, nav->latitude);
    instantane_set(v, INST_LONGITUDE, nav->longitude);
    for (int k = 0; k < 3; ++k) {
        instantane_set(v, INST_BIAIS_ACCELERO + 8 * k, nav->biais_accelero[k]);
        instantane_set(v, INST_BIAIS_GYRO + 8 * k, nav->biais_gyro[k]);
    }
    instantane_set(v, INST_ALTITUDE, nav->altitude);
    instantane_set(v, INST_VITESSE_HAUT, nav->vitesse.z);
    ecrire_bdl(v, INST_BDL_GPS1, cap->gps_position[0]->bdl);
    ecrire_bdl(v, INST_BDL_GPS2, cap->gps_position[1]->bdl);
    ecrire_bdl(v, INST_BDL_LOCH, cap->dvl_fond->bdl);
    ecrire_quaternion(v, INST_Q_LOCH, cap->dvl_fond->m);
    instantane_set(v, INST_FACTEUR_ECHELLE_LOCH, cap->dvl_fond->facteur_echelle);

    // Diagonal (3,3), (1,1), (2,2), then (1,2), (1,3), (2,1), (2,3), (3,1), (3,2), row by row.
    constexpr int kDiagonale[3] = {8, 0, 4};
    constexpr int kHorsDiagonale[6] = {1, 2, 3, 5, 6, 7};
    for (int k = 0; k < 3; ++k) {
        instantane_set(v, INST_FACTEUR_ECHELLE_GYRO + 8 * k, nav->matrice_gyro[kDiagonale[k]]);
        instantane_set(v, INST_FACTEUR_ECHELLE_ACCELERO + 8 * k, nav->matrice_accelero[kDiagonale[k]]);
    }
    for (int k = 0; k < 6; ++k) {
        instantane_set(v, INST_CALAGE_GYRO + 8 * k, nav->matrice_gyro[kHorsDiagonale[k]]);
        instantane_set(v, INST_CALAGE_ACCELERO + 8 * k, nav->matrice_accelero[kHorsDiagonale[k]]);
    }
    for (int k = 0; k < 9; ++k)
        instantane_set(v, INST_BDL_ACCELERO + 8 * k, vecteur_get(nav->bdl_accelero, k));
    instantane_set(v, INST_SUSPENSION_CAP, nav->coefficient_roulis_suspension);
    for (int p = 0; p < 2; ++p) {
        const canal_metrologie* m = cap->metrologie[p];
        const int o = p == 0 ? INST_METROLOGIE_0 : INST_METROLOGIE_1;
        instantane_set(v, o, m->latitude);
        instantane_set(v, o + 8, m->longitude);
        instantane_set(v, o + 16, m->altitude);
    }
    instantane_set(v, INST_SUSPENSION_TANGAGE, nav->coefficient_tangage_suspension);
    for (int k = 0; k < 3; ++k) {
        instantane_set(v, INST_ASYMETRIE + 8 * k, nav->asymetrie_gyro[k]);
        instantane_set(v, INST_ASYMETRIE + 24 + 8 * k, nav->asymetrie_accelero[k]);
    }
    instantane_set_u16(v, INST_STATUTS, static_cast<uint16_t>(ins_get_statut_1() & 0xFFFF));
    instantane_set_u16(v, INST_STATUTS + 2, static_cast<uint16_t>(ins_get_statut_2() & 0xFFFF));
    instantane_set_u16(v, INST_STATUTS + 4, static_cast<uint16_t>(ins_get_statut_3() & 0xFFFF));
    // increments[0..2] are the accelerometer increments and [3..5] the gyro increments of the
    // previous step. The instantaneous rate divides the gyro increment by dt and is 0 when dt is
    // 0.
    double increments[6] = {};
    ins_get_increments_precedents(increments);
    const double dt = nav->dt;
    for (int k = 0; k < 3; ++k) {
        instantane_set(v, INST_GYRO_INSTANTANE + 8 * k, dt != 0.0 ? increments[3 + k] / dt : 0.0);
        instantane_set(v, INST_GYRO + 8 * k, increments[3 + k]);
        instantane_set(v, INST_ACCELERO + 8 * k, increments[k]);
    }
    for (int i = 0; i < 4; ++i) {
        double h = 0;
        ins_get_pilonnement_point(i, &h);
        instantane_set(v, INST_PILONNEMENT + 8 * i, h);
    }

    // Kalman part: state vector and packed upper triangle of P.
    instantane_kalman* k = &s->kalman;
    k->date = 0;
    const kalman_ud* kf = c->filtre->kalman;
    // n and m are capped at the snapshot capacity. The covariance is packed column by column over
    // the upper triangle as (0,0), (0,1), (1,1), (0,2), ..., giving m(m+1)/2 values (6 for m = 3).
    // fusion_merge and the variance getters need it unfolded first.
    const int n = std::min<int>(kf->x->longueur, k->capacite);
    k->n = static_cast<uint16_t>(n);
    for (int i = 0; i < n; ++i)
        k->etat[i] = vecteur_get(kf->x, i);
    const int m = std::min<int>(kf->P->lignes, k->capacite);
    k->m = static_cast<uint16_t>(m);
    std::size_t p = 0;
    for (int j = 0; j < m; ++j)
        for (int i = 0; i <= j; ++i)
            k->covariance[p++] = matrice_get(kf->P, i, j);
    return 1;
}

// Moves the packed upper triangle to full column-major layout in place. Element (i, j) goes from
// j(j+1)/2 + i to i + j n, never before its packed place. Working from the end, each value is
// therefore read before anything overwrites it. Example n = 3: packed places 5, 4, 3, 2, 1, 0 go
// to 8, 7, 6, 4, 3, 0. The lower triangle is not written.
void instantane_deplier_covariance(instantane_kalman* k)
{
    const int n = std::min<int>(k->m, k->capacite);
    // Backwards so that no packed value is overwritten before it moves.
    std::size_t p = static_cast<std::size_t>(n) * (n + 1) / 2;
    for (int j = n - 1; j >= 0; --j)
        for (int i = j; i >= 0; --i)
            k->covariance[i + static_cast<std::size_t>(j) * n] = k->covariance[--p];
}

// Sizes everything on the current central's filter state count, clamped to [1, NB_ETATS_MAX], or 1
// when there is no central. Until this runs the filter is null and fusion_merge returns at once.
// Also clears the outputs.
void fusion_create()
{
    etat_fusion& e = etat();
    ins_centrale* c = ins_centrale_courante();
    int n = c ? c->filtre->n : 0;
    n = std::clamp(n, 1, NB_ETATS_MAX);
    e.n = n;
    e.avant = instantane_create(n);
    e.arriere = instantane_create(n);
    e.fusionne = instantane_create(n);
    e.filtre = kalman_persistant(n);
    e.sorties = {};
}

// The three unnamed doubles are ignored. The ellipsoid and lever arms come from the persistent
// arena. fusion_compute_sorties does nothing until this has run.
void fusion_init_points(int code_ellipsoide, double, double, double, const double x[4],
                        const double y[4], const double z[4])
{
    etat_fusion& e = etat();
    e.ellipsoide_fusion = ins_alloc_type<ellipsoide>(1, true);
    ellipsoide_init(e.ellipsoide_fusion, code_ellipsoide);
    e.points = ins_alloc_type<points_sortie>(1, true);
    for (int i = 0; i < NB_POINTS_SORTIE; ++i) {
        e.points->bdl[i] = ins_alloc_type<bras_levier>(1, true);
        bras_levier_set(e.points->bdl[i], x[i], y[i], z[i]);
    }
}

instantane_etat* fusion_get_instantane_avant() { return etat().avant; }
instantane_etat* fusion_get_instantane_arriere() { return etat().arriere; }
instantane_etat* fusion_get_instantane_fusionne() { return etat().fusionne; }
uint16_t fusion_get_nb_etats() { return static_cast<uint16_t>(etat().n); }

namespace {

// Sum of a[i] b[i] in four partial sums (the additions are otherwise one long chain).
double produit_scalaire(const double* a, const double* b, int n)
{
    // For n <= 0 the result is 0. The last bits can differ from a sequential sum.
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        s0 += a[i] * b[i];
        s1 += a[i + 1] * b[i + 1];
        s2 += a[i + 2] * b[i + 2];
        s3 += a[i + 3] * b[i + 3];
    }
    for (; i < n; ++i)
        s0 += a[i] * b[i];
    return (s0 + s1) + (s2 + s3);
}

// The merge's measurement update on plain arrays (n x n, column-major, leading dimension n):
// prior xb, pb (upper triangle used), measurement z of every state with covariance pf (upper
// triangle used). p, ut, w are n x n work arrays, d and t n; results into x (n) and pm (n x n,
// full). ut holds U by rows (U(j, l) at l + j n) so that every inner loop runs over contiguous
// memory.
void fusion_mise_a_jour(int n, const double* xb, const double* pb_haut, const double* pf_haut, const double* z,
                        double* pb, double* ut, double* w, double* d, double* t, double* x, double* pm)
{
    // pb becomes the full symmetric P_B, read by columns when W is formed.
    const std::size_t nn = static_cast<std::size_t>(n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i <= j; ++i) {
            const double b = pb_haut[i + j * nn];
            pb[i + j * nn] = pb[j + i * nn] = b;
        }
    // S = P_B + P_F = U D U^T, the factorisation of the filter (a zero pivot gives a zero column)
    for (int i = n - 1; i >= 0; --i) {
        // Columns are built from last to first, and t holds U(i, l) D(l) for l > i. For each j <=
        // i, take S(j, i) minus the sum over l > i of U(i, l) D(l) U(j, l). When j = i this is
        // D(i); otherwise it divided by D(i) is U(j, i), stored at i + j n.
        const double* ui = ut + i * nn;
        for (int l = i + 1; l < n; ++l)
            t[l] = ui[l] * d[l];
        for (int j = i; j >= 0; --j) {
            const double* uj = ut + j * nn;
            const double a = pb_haut[j + i * nn] + pf_haut[j + i * nn] - produit_scalaire(t + i + 1, uj + i + 1, n - i - 1);
            if (j == i)
                d[i] = a;
            else
                ut[i + j * nn] = d[i] != 0.0 ? a / d[i] : 0.0;
        }
    }
    // W = U^-1 P_B and y = U^-1 (z - x_B) by back substitution
    double* y = x; // the residuals first, the state last
    for (int i = 0; i < n; ++i)
        y[i] = z[i] - xb[i];
    // U is unit upper triangular, so solving from the last row up needs no division: y(i) = r(i)
    // minus the sum over l > i of U(i, l) y(l).
    for (int i = n - 1; i >= 0; --i)
        y[i] -= produit_scalaire(ut + i * nn + i + 1, y + i + 1, n - i - 1);
    // Column c of W is stored at c n, so W(i, a) is later read contiguously as w[a n + i].
    for (int c = 0; c < n; ++c) {
        double* wc = w + c * nn;
        const double* bc = pb + c * nn;
        for (int i = n - 1; i >= 0; --i)
            wc[i] = bc[i] - produit_scalaire(ut + i * nn + i + 1, wc + i + 1, n - i - 1);
    }
    // d becomes D^-1 (0 for a pivot that is not positive: nothing learnt along it)
    for (int i = 0; i < n; ++i) {
        d[i] = d[i] > 0.0 ? 1.0 / d[i] : 0.0;
        y[i] *= d[i];
    }
    // x = x_B + W^T y (y already scaled by D^-1), kept in t until y is no longer read
    for (int a = 0; a < n; ++a)
        t[a] = produit_scalaire(w + a * nn, y, n);
    for (int a = 0; a < n; ++a)
        x[a] = xb[a] + t[a];
    // P = P_B - W^T D^-1 W, upper half then mirrored
    for (int a = 0; a < n; ++a) {
        // pm(a, b) = P_B(a, b) minus the sum over i of W(i, a) D^-1(i) W(i, b). t holds column a
        // of W scaled by D^-1.
        const double* wa = w + a * nn;
        for (int i = 0; i < n; ++i)
            t[i] = wa[i] * d[i];
        for (int b = a; b < n; ++b) {
            const double s = produit_scalaire(t, w + b * nn, n);
            pm[a + b * nn] = pm[b + a * nn] = pb[a + b * nn] - s;
        }
    }
}

} // namespace

// Needs F and B with n states, every capacity at least n, and covariances in full layout. Returns
// 1 on every path and prints a message on a size mismatch.
int fusion_merge(instantane_etat* F, instantane_etat* B, instantane_etat* M)
{
    etat_fusion& e = etat();
    if (!F || !B || !M || !e.filtre)
        return 1;
    const int n = e.n;
    if (F->kalman.n != n || B->kalman.n != n || F->kalman.capacite < n ||
        B->kalman.capacite < n || M->kalman.capacite < n) {
        ins_message("fusion_merge impossible, pb de dimension\n");
        return 1;
    }
    kalman_ud* k = e.filtre;
    Kalman_resize_mesure(k, n);
    // z is computed from F's state before corriger zeroes it. The filter's P, R, H, D and f serve
    // only as work arrays.
    calcule_mesure(F, B, F->kalman.etat, n, k->z->donnees);
    // The Kalman update of the backward prior by the forward estimate (H = I, R = its
    // covariance) in one block: S = P_B + P_F = U D U^T, W = U^-1 P_B, then
    // x = x_B + W^T D^-1 U^-1 (z - x_B) and P = P_B - W^T D^-1 W. It equals the scalar updates of
    // the decorrelated rows, a direction of zero pivot bringing nothing, at a quarter of the cost.
    fusion_mise_a_jour(n, B->kalman.etat, B->kalman.covariance, F->kalman.covariance, k->z->donnees, k->P->donnees,
                       k->R->donnees, k->H->donnees, k->D->donnees, k->f->donnees, M->kalman.etat,
                       M->kalman.covariance);

    // M starts from B's navigation fields, then is closed with the merged state, as F and B are
    // with their own.
    std::memcpy(M->nav.octets, B->nav.octets, INSTANTANE_NAV_TAILLE);
    M->kalman.n = static_cast<uint16_t>(n);
    M->kalman.m = static_cast<uint16_t>(n);

    // corriger leaves each state vector zero at every entry it used.
    corriger(&F->nav, F->kalman.etat, n);
    corriger(&B->nav, B->kalman.etat, n);
    corriger(&M->nav, M->kalman.etat, n);

    // The reserved bytes, the date and all fields from INST_GYRO_INSTANTANE to the end come from
    // F. Each status word is the OR of F's and B's.
    std::memcpy(M->nav.octets + INST_RESERVE, F->nav.octets + INST_RESERVE, 12);
    M->kalman.date = F->kalman.date;
    std::memcpy(M->nav.octets + INST_GYRO_INSTANTANE, F->nav.octets + INST_GYRO_INSTANTANE,
                INSTANTANE_NAV_TAILLE - INST_GYRO_INSTANTANE);
    for (int w = 0; w < 3; ++w)
        instantane_set_u16(&M->nav, INST_STATUTS + 2 * w,
                           instantane_get_u16(&F->nav, INST_STATUTS + 2 * w) |
                               instantane_get_u16(&B->nav, INST_STATUTS + 2 * w));
    return 1;
}

// Computes roll, pitch, heading in [0, 2 pi), positions and velocities at each output point from
// the merged snapshot into the shared outputs. Does nothing before fusion_init_points.
void fusion_compute_sorties(const instantane_etat* m)
{
    etat_fusion& e = etat();
    if (!m || !e.ellipsoide_fusion || !e.points)
        return;
    const instantane_nav* s = &m->nav;
    const double lat = instantane_get(s, INST_LATITUDE);
    const double lon = instantane_get(s, INST_LONGITUDE);
    const double alt = instantane_get(s, INST_ALTITUDE);
    const quaternion q = lire_quaternion(s, INST_QNB);
    // Velocity is passed as (east, north, up), east being minus the stored west speed. The
    // rotation is the instantaneous gyro rate.
    const quaternion vitesse{-instantane_get(s, INST_VITESSE_OUEST),
                             instantane_get(s, INST_VITESSE_NORD),
                             instantane_get(s, INST_VITESSE_HAUT), 0.0};
    const quaternion rotation{instantane_get(s, INST_GYRO_INSTANTANE),
                              instantane_get(s, INST_GYRO_INSTANTANE + 8),
                              instantane_get(s, INST_GYRO_INSTANTANE + 16), 0.0};
    const double sin_lat = std::sin(lat);
    const double inv_rn = ellipsoide_inv_rayon_meridien(e.ellipsoide_fusion, sin_lat, alt);
    const double inv_re = ellipsoide_inv_rayon_transverse(e.ellipsoide_fusion, sin_lat, alt);

    sorties_fusion& r = e.sorties;
    r.roulis = quaternion_get_roulis(&q);
    r.tangage = quaternion_get_tangage(&q);
    r.cap = quaternion_get_cap(&q);
    if (r.cap < 0)
        r.cap += INS_DEUX_PI;
    points_sortie_positions(e.points, &q, lat, lon, alt, inv_rn, inv_re, std::cos(lat), r.latitude,
                            r.longitude, r.altitude);
    points_sortie_vitesse(e.points, &vitesse, &rotation, &q, &r.vitesse_est, &r.vitesse_nord,
                          &r.vitesse_haut, &r.vitesse_corps[0], &r.vitesse_corps[1],
                          &r.vitesse_corps[2]);
}

const sorties_fusion* fusion_get_sorties() { return &etat().sorties; }

int64_t fusion_get_date(const instantane_etat* s)
{
    return s ? instantane_get_i64(&s->nav, INST_DATE) : 0;
}

// Degrees from the last fusion_compute_sorties, or 0 for an index outside the points.
double fusion_get_latitude_point(int i)
{
    return point_valide(i) ? etat().sorties.latitude[i] * kDegresParRadian : 0.0;
}

double fusion_get_longitude_point(int i)
{
    if (!point_valide(i))
        return 0.0;
    // Just below a whole turn the product rounds to 360.
    const double degres = etat().sorties.longitude[i] * kDegresParRadian;
    return degres >= 360.0 ? degres - 360.0 : degres;
}

double fusion_get_altitude_point(int i)
{
    // Rounded through float, so the altitude is returned at single precision.
    return point_valide(i) ? static_cast<double>(static_cast<float>(etat().sorties.altitude[i])) : 0.0;
}

double fusion_get_pilonnement_point(int i, const instantane_etat* s)
{
    if (!s || !point_valide(i))
        return 0.0;
    // Heave is read from the snapshot, not the outputs, also at single precision.
    return static_cast<double>(static_cast<float>(instantane_get(&s->nav, INST_PILONNEMENT + 8 * i)));
}

// Always 0.
double fusion_get_cavalement_point(int) { return 0.0; }
double fusion_get_embardee_point(int) { return 0.0; }
double fusion_get_vitesse_nord() { return etat().sorties.vitesse_nord; }
double fusion_get_vitesse_est() { return etat().sorties.vitesse_est; }
double fusion_get_vitesse_haut() { return etat().sorties.vitesse_haut; }

double fusion_get_ecart_type_nord(const instantane_etat* s)
{
    // Position states are in radians, and METRES_PAR_RADIAN turns the standard deviation into
    // metres. Member 0 is the latitude state, member 1 the east one.
    return racine(variance(s, GROUPE_POSITION, 0)) * METRES_PAR_RADIAN;
}

double fusion_get_ecart_type_est(const instantane_etat* s)
{
    return racine(variance(s, GROUPE_POSITION, 1)) * METRES_PAR_RADIAN;
}

double fusion_get_ecart_type_altitude(const instantane_etat* s)
{
    // Vertical member 0 is the altitude state, and member 1 is the up speed used below.
    return racine(variance(s, GROUPE_VERTICAL, 0));
}

// Square root of the magnitude of the latitude-east covariance entry, in metres. Its sign is lost.
double fusion_get_covariance_nord_est(const instantane_etat* s)
{
    if (!s)
        return 0.0;
    const int n = s->kalman.n;
    const int i = filtre_indice(GROUPE_POSITION, 0);
    const int j = filtre_indice(GROUPE_POSITION, 1);
    if (i < 0 || j < 0 || i >= n || j >= n || n > s->kalman.capacite)
        return 0.0;
    return racine(s->kalman.covariance[i + static_cast<std::size_t>(j) * n]) * METRES_PAR_RADIAN;
}

double fusion_get_ecart_type_vitesse_nord(const instantane_etat* s)
{
    // Velocity member 1 is north and member 0 west, as in corriger. The sign does not matter for a
    // standard deviation.
    return racine(variance(s, GROUPE_VITESSE, 1));
}

double fusion_get_ecart_type_vitesse_est(const instantane_etat* s)
{
    return racine(variance(s, GROUPE_VITESSE, 0));
}

double fusion_get_ecart_type_vitesse_haut(const instantane_etat* s)
{
    return racine(variance(s, GROUPE_VERTICAL, 1));
}

double fusion_get_cap() { return etat().sorties.cap * kDegresParRadian; }
double fusion_get_roulis() { return etat().sorties.roulis * kDegresParRadian; }
double fusion_get_tangage() { return etat().sorties.tangage * kDegresParRadian; }

double fusion_get_ecart_type_cap(const instantane_etat* s)
{
    // Attitude members 0, 1 and 2 are roll, pitch and heading, matching the roll and pitch getters
    // below.
    return racine(variance(s, GROUPE_ATTITUDE, 2)) * kDegresParRadian;
}

double fusion_get_ecart_type_roulis(const instantane_etat* s)
{
    return racine(variance(s, GROUPE_ATTITUDE, 0)) * kDegresParRadian;
}

double fusion_get_ecart_type_tangage(const instantane_etat* s)
{
    return racine(variance(s, GROUPE_ATTITUDE, 1)) * kDegresParRadian;
}
