/*
 * Drives one inertial engine sample by sample. ins_centrale_step preprocesses the IMU increments
 * and replaces out-of-limit samples, then refreshes the status words before the clock advances.
 * While the alignment time lasts it runs the coarse gyrocompass; after that it navigates and runs
 * the DVL dead reckoning, the Kalman filter, ZUPT and the correction feedback. The heave stage
 * runs last. The current engine and the IMU-calibrated flag live in a context record, so
 * contexte_reset returns them to zero.
 */
#include "estimation/engine/InsCentrale.h"

#include "estimation/alignment/AlignementFin.h"
#include "estimation/alignment/AlignementGrossier.h"
#include "estimation/core/Contexte.h"
#include "estimation/deadreckoning/EstimeDvl.h"
#include "estimation/facade/Ins.h"
#include "estimation/filter/FiltreIns.h"
#include "estimation/filter/NoyauAcces.h"
#include "estimation/geodesy/Ellipsoide.h"
#include "estimation/heave/Pilonnement.h"
#include "estimation/history/HistoriqueNav.h"
#include "estimation/imu/AccumulateurConing.h"
#include "estimation/imu/PretraitementImu.h"
#include "estimation/kalman/TestRejet.h"
#include "estimation/numeric/Temps.h"
#include "estimation/observation/ModelesObservation.h"
#include "estimation/outputs/PointsSortie.h"
#include "estimation/outputs/SortieNav.h"
#include "estimation/sensors/EnsembleCapteurs.h"
#include "estimation/status/EtatFiltre.h"
#include "estimation/status/StatutAlgo.h"
#include "estimation/strapdown/IntegrateurNav.h"
#include "estimation/zupt/Zupt.h"

#include <cmath>
#include <cstdlib>

namespace {

// Built on first use and rebuilt empty by contexte_reset. courante points into the engine arena,
// so it must be set again once that arena is dropped.
struct etat_moteur {
    ins_centrale* courante = nullptr;
    int32_t imu_deja_calibree = 0;
};

// Times in seconds: 300 for the coarse gyrocompass and 35 for the fast start. Aiding gaps of 36000
// s (10 h) force ZUPT, or 315360000 s (3650 days) for type 6.
constexpr int SECONDES_ALIGNEMENT = 300;
constexpr int SECONDES_ALIGNEMENT_RAPIDE = 35;
constexpr int SECONDES_SANS_AIDE = 36000;
constexpr int SECONDES_SANS_AIDE_TYPE_6 = 315360000;
constexpr double VARIANCE_INCLINAISON_ALIGNEMENT_FIN = 0.05 * 0.05;
constexpr double VARIANCE_VITESSE_ALIGNEMENT_FIN = 1.0;

// Type codes 13 and 15 are the ones that run the odometer terms and the land constraint.
bool type_terrestre_odometre(int32_t type) { return type == 13 || type == 15; }

// Every slot and the last entry take q, so any later read of the history sees only the restarted
// attitude.
void remplir_historique(historique_nav* h, const quaternion& q)
{
    for (int i = 0; i < h->capacite; ++i)
        h->entrees[i] = q;
    h->nombre = h->capacite;
    h->dernier = q;
}

void attitude_depuis_grossier(integrateur_nav* nav)
{
    nav->q_attitude = nav->q_attitude_grossier;
    nav->q_attitude_corrigee = nav->q_attitude_grossier;
    nav->q_attitude_residu = quaternion{};
    remplir_historique(nav->historique_attitude, nav->q_attitude_corrigee);
}

// After an integrator reset its biases are the system biases alone.
void biais_systeme_vers_integrateur(ins_centrale* c)
{
    integrateur_set_biais_accelero(c->integrateur, c->biais_systeme_accelero[0],
                                   c->biais_systeme_accelero[1], c->biais_systeme_accelero[2]);
    integrateur_set_biais_gyro(c->integrateur, c->biais_systeme_gyro[0], c->biais_systeme_gyro[1],
                               c->biais_systeme_gyro[2]);
}

// The five initial standard deviations the fast re-initialisation swaps: attitude (three),
// then the two horizontal velocities.
double* ecart_type_reinitialise(filtre_ins* f, int k)
{
    // k = 0, 1, 2 pick the attitude sigmas in order; k = 3 and 4 pick velocity entries 0 and 1.
    return k < 3 ? &f->ecart_type[groupe_numero(GROUPE_ATTITUDE)][k]
                 : &f->ecart_type[groupe_numero(GROUPE_VITESSE)][k - 3];
}

// End of the fine alignment: the filter restarts tight on attitude and velocity, the
// integrator restarts at the alignment's position and attitude.
void fin_alignement_fin(ins_centrale* c)
{
    alignement_fin* a = c->alignement_fin;
    filtre_ins* f = c->filtre;
    integrateur_nav* nav = c->integrateur;
    // Cleared first so that the next sample does not end the alignment again.
    a->fin_demandee = 0;
    double sauves[5];
    // The reinitialisation sigmas are swapped in only for filtre_reset to start from. The normal
    // values come back afterwards, so a later ordinary reset starts from them.
    for (int k = 0; k < 5; ++k) {
        sauves[k] = *ecart_type_reinitialise(f, k);
        *ecart_type_reinitialise(f, k) = f->ecart_type_reinit[k];
    }
    filtre_reset(f);
    c->compteur_corrections = 0;
    for (int k = 0; k < 5; ++k)
        *ecart_type_reinitialise(f, k) = sauves[k];
    integrateur_reset(nav);
    biais_systeme_vers_integrateur(c);
    integrateur_set_position(nav, a->latitude, a->longitude, a->altitude, c->ellipsoide, 1);
    nav->q_attitude_grossier = a->q_sortie;
    attitude_depuis_grossier(nav);
    // Odometer types also mark the odometer not started and reset ZUPT along with the navigation.
    if (type_terrestre_odometre(type_centrale_courant)) {
        c->capteurs->dvl_fond->odometre_demarre = 0;
        zupt_reset(c->zupt);
    }
}

// Heading std dev after a gyrocompass that ran its full length: the scatter of its own fit,
// and what it cannot tell from the earth's horizontal rate, the east gyro bias and the gyro
// white noise averaged over the alignment (both as the filter models them); never below 0.01
// degree, and never above the filter's own initial value (a moving vehicle scatters the fit
// far more than it spoils the heading).
double ecart_type_cap_alignement(const ins_centrale* c)
{
    constexpr double MINIMUM = 1.74532925199433e-4;
    const filtre_ins* f = c->filtre;
    const int b = groupe_numero(GROUPE_BIAIS_GYRO);
    // Takes the larger of the first two gyro bias sigmas, or 0 when the filter has no gyro bias
    // group.
    const double biais = filtre_groupe_present(GROUPE_BIAIS_GYRO)
                             ? std::max(f->ecart_type[b][0], f->ecart_type[b][1])
                             : 0.0;
    // duree is the alignment length, 300 s by default. The noise term is then the white-noise
    // level times sqrt(0.004), about 0.063 times it.
    const double duree = temps_get_secondes(c->duree_alignement);
    // least-squares slope of an angle random walk over T: variance 6/5 N^2 / T
    const double bruit = duree > 0 ? f->bruit_blanc_gyro * std::sqrt(1.2 / duree) : 0.0;
    const double horizontale = TERRE_VITESSE_ROTATION * c->integrateur->cos_latitude;
    // A rate error divided by the horizontal earth rate gives a heading error. With 5.16e-5 rad/s
    // (45° latitude) and a bias sigma of 5e-8 rad/s, the result is about 9.7e-4 rad. At a pole the
    // rate is 0 and this term is dropped.
    const double gyro = horizontale > 0 ? std::sqrt(biais * biais + bruit * bruit) / horizontale : 0.0;
    const double ajustement = c->alignement_grossier->ecart_type_cap;
    const double initial = f->ecart_type[groupe_numero(GROUPE_ATTITUDE)][2];
    // For example, a fit scatter of 1e-3 rad with that gyro term gives sqrt(1e-6 + 9.4e-7) ≈
    // 1.39e-3 rad, which is then clamped between 1.745e-4 and the filter's initial heading sigma.
    return std::min(std::max(std::sqrt(ajustement * ajustement + gyro * gyro), MINIMUM), initial);
}

void creer_temps(ins_centrale* c)
{
    // Timers are allocated once here; a reset only rewrites their fields.
    c->temps_courant = temps_create();
    c->periode_imu = temps_create();
    c->duree_alignement = temps_create();
    c->timer_sans_aide = temps_create();
    c->duree_alignement_rapide = temps_create();
}

// Quadruple of one channel: ready bit and the gate bits.
uint32_t quadruple(int pret, test_rejet* rejet)
{
    const uint32_t g = rejet_get_flags(rejet);
    uint32_t q = pret ? QUADRUPLE_PRET : 0;
    if (g & (REJET_FLAG_1SIGMA5 | REJET_FLAG_1SIGMA5_3SIGMA))
        q |= QUADRUPLE_ACCEPTE;
    if (g & REJET_FLAG_BLOQUE)
        q |= QUADRUPLE_RETENU;
    if (g & REJET_FLAG_REJETEE)
        q |= QUADRUPLE_REJETE;
    // The bits are read before an idle channel's gate flags are cleared, so its last gate result
    // is reported once and then no more.
    if (!pret)
        rejet_clear_flags(rejet);
    return q;
}

template <class Canal>
uint32_t quadruple_canal(Canal* c)
{
    return quadruple((c->flags & CANAL_PRET) != 0, c->rejet);
}

// A quadruple whose gate bits accumulate while its ready bit stays set.
template <class Canal>
void quadruple_garde(uint32_t& mot, int decalage, Canal* c)
{
    // While the stored quadruple has its ready bit, its test bits are kept and the new ones are
    // OR-ed in. When ready drops, the old test bits still show for that sample, and the next
    // sample starts from zero.
    const uint32_t ancien = statut_lire_quadruple(mot, decalage);
    const uint32_t base = (ancien & QUADRUPLE_PRET) ? (ancien & QUADRUPLE_BITS_TEST) : 0;
    const uint32_t q = base | quadruple_canal(c);
    mot = (mot & ~statut_quadruple(decalage, QUADRUPLE_MASQUE)) | statut_quadruple(decalage, q);
}

void quadruple_simple(uint32_t& mot, int decalage, uint32_t q)
{
    // Replaces the whole field; nothing carries over from the old value.
    mot = (mot & ~statut_quadruple(decalage, QUADRUPLE_MASQUE)) | statut_quadruple(decalage, q);
}

void changer_mode_altitude(ins_centrale* c, uint32_t bit_statut, uint32_t bit_filtre)
{
    // The status bit is set before the vertical reinit, because that reinit reads the hydro bit of
    // statut_1 to pick its reference sigma. The change flag is raised after it.
    c->statut_1 = (c->statut_1 & ~STATUT1_MODES_ALTITUDE) | bit_statut;
    c->filtre->etat_filtre = (c->filtre->etat_filtre & ~MODES_ALTITUDE) | bit_filtre;
    ins_centrale_reinit_verticale(c);
    c->filtre->etat_filtre |= VERTICAL_CHANGEMENT;
}

void applique_corrections(ins_centrale* c)
{
    integrateur_nav* nav = c->integrateur;
    filtre_ins* f = c->filtre;
    // Odometer terms are kept for types 13 and 15 and also when ZUPT is in mode ZUPT_ANC.
    const bool odometre = type_terrestre_odometre(type_centrale_courant) ||
                          zupt_get_mode(c->zupt) == ZUPT_ANC;
    double* I = nav->integrales_capteur_vitesse;
    double z0 = 0, zc0 = 0, zc1 = 0;
    int lignes_contrainte = 0;
    // Rows built for their predictions only: no gate, no update (a gated update here would
    // use a stale innovation and report the bottom track valid without any DVL).
    auto predictions = [&] {
        filtre_construit_odometre(f, c->capteurs->dvl_fond);
        z0 = filtre_prediction(f, 0);
        filtre_observe_contrainte_terrestre(f, nav);
        lignes_contrainte = f->kalman->m;
        zc0 = filtre_prediction(f, 0);
        zc1 = lignes_contrainte > 1 ? filtre_prediction(f, 1) : 0.0;
    };
    // The engine's own terms of the velocity-sensor integrals, counted from 0: odometer 42,
    // transverse 43, vertical 44 (45-47 are the land-model products).
    constexpr int ODOMETRE = 42, TRANSVERSE = 43, VERTICAL = 44;
    // Predictions from the state before the corrections are taken off the integrals, and those
    // after are added back, so each integral moves by the change the corrections make. For
    // example, an odometer integral of 5 with predictions 2 then 2.5 ends at 5.5; the transverse
    // term is set to -0.3 and then gets +0.1, ending at -0.2.
    if (odometre) {
        predictions();
        I[ODOMETRE] -= z0;
        I[TRANSVERSE] = -zc0;
        if (lignes_contrainte > 1)
            I[VERTICAL] -= zc1;
    }
    integrateur_applique_corrections(nav, c->ellipsoide);
    integrateur_applique_corrections_biais(nav);
    filtre_import_corrections(f, nav);
    filtre_apply_corrections_capteurs(f, nav);
    if (odometre) {
        filtre_apply_corrections_odometre(f, nav, c->capteurs->dvl_fond);
        predictions();
        I[ODOMETRE] += z0;
        I[TRANSVERSE] += zc0;
        if (lignes_contrainte > 1)
            I[VERTICAL] += zc1;
    }
    // A pending reference position is used up here and overrides the position just corrected.
    if (c->capteurs->flags & CAPTEURS_POSITION_REFERENCE) {
        c->capteurs->flags &= ~CAPTEURS_POSITION_REFERENCE;
        integrateur_set_position(nav, c->capteurs->reference_latitude,
                                 c->capteurs->reference_longitude,
                                 c->capteurs->reference_altitude, c->ellipsoide, 1);
    }
}

} // namespace

// The process's current engine, nullptr until set and after contexte_reset.
ins_centrale* ins_centrale_courante() { return contexte_etat<etat_moteur>().courante; }

void ins_centrale_set_courante(ins_centrale* c) { contexte_etat<etat_moteur>().courante = c; }

void temps_champs(temps* t, int secondes, int microsecondes)
{
    t->secondes = secondes;
    t->microsecondes = microsecondes;
}

// A writable reference into the context record. It is 0 after contexte_reset, which makes each
// step run the size, mounting and coning preprocessing.
int32_t& imu_deja_calibree() { return contexte_etat<etat_moteur>().imu_deja_calibree; }

ins_centrale* ins_centrale_create(int frequence, double dt_residu)
{
    const double dt = 1.0 / frequence;
    auto* c = static_cast<ins_centrale*>(ins_alloc(sizeof(ins_centrale)));
    c->dt = dt;
    c->dt_residu = dt_residu;
    c->ellipsoide = ellipsoide_create(ELLIPSOIDE_WGS84);
    c->alignement_grossier = alignement_grossier_create(frequence);
    c->alignement_fin = alignement_fin_create(frequence);
    c->integrateur = integrateur_create(dt, c->ellipsoide);
    c->capteurs = ensemble_capteurs_create();
    c->filtre = filtre_create(dt);
    c->estime = estime_dvl_create(dt);
    c->pilonnement = pilonnement_create(frequence, NB_POINTS_SORTIE, 1);
    c->zupt = zupt_create();
    c->points = points_sortie_create();
    c->sortie = sortie_nav_create(dt, dt_residu);
    c->frequence_imu = frequence;
    creer_temps(c);
    // Sample period above 1 Hz is kept in whole microseconds: 200 Hz gives 5000, and 3 Hz gives
    // 333333 (truncated). 1 Hz gives 1 s, and so does a rate of 0 or less.
    if (frequence > 1) {
        temps_champs(c->periode_imu, 0, 1000000 / frequence);
    } else {
        temps_champs(c->periode_imu, frequence > 0 ? static_cast<int>(1.0 / frequence) : 1, 0);
    }
    coning_create();
    // Set before the reset, which leaves it alone.
    c->lambda_lissage_usbl = 1.0;
    ins_centrale_reset(c, 0, 0, 0);
    return c;
}

void ins_centrale_reset(ins_centrale* c, double latitude, double longitude, double altitude)
{
    c->q_dtheta = quaternion{};
    c->q_dv = quaternion{};
    integrateur_reset(c->integrateur);
    biais_systeme_vers_integrateur(c);
    ensemble_capteurs_reset(c->capteurs);
    alignement_grossier_reset(c->alignement_grossier);
    alignement_fin_reset(c->alignement_fin);
    filtre_reset(c->filtre);
    estime_dvl_reset(c->estime);
    points_sortie_reset(c->points);
    sortie_nav_reset(c->sortie);
    c->kalman_actif = 1;
    c->zupt_force = 0;
    c->alignement_rapide = 0;
    temps_clear(c->temps_courant);
    c->compteur_corrections = 0;
    c->statut_1 = c->statut_2 = c->statut_3 = 0;
    c->configuration = 0;
    // The timers are set before the status update, which compares the cleared clock with them.
    // With the default 300 s the engine therefore starts in coarse alignment.
    temps_champs(c->duree_alignement, SECONDES_ALIGNEMENT, 0);
    temps_champs(c->duree_alignement_rapide, SECONDES_ALIGNEMENT_RAPIDE, 0);
    temps_champs(c->timer_sans_aide,
                 type_centrale_courant == 6 ? SECONDES_SANS_AIDE_TYPE_6 : SECONDES_SANS_AIDE, 0);
    ins_centrale_update_statuts(c);
    ins_centrale_update_configuration(c);
    // The depth altitude mode is chosen after the statuses, since its vertical reinit reads the
    // filtering bit; during alignment that reinit stops once the references are set.
    ins_centrale_set_altitude_profondeur(c);
    integrateur_set_position(c->integrateur, latitude, longitude, altitude, c->ellipsoide, 1);
    ensemble_capteurs_set_position_reference(c->capteurs, latitude, longitude, altitude);
    // Clears the flag that the reference call may raise, so the first correction does not move the
    // integrator again.
    c->capteurs->flags &= ~CAPTEURS_POSITION_REFERENCE;
    coning_clear();
}

void ins_centrale_set_biais_systeme(ins_centrale* c, const double accelero[3], const double gyro[3])
{
    integrateur_nav* nav = c->integrateur;
    // Only the difference from the old system bias is added, so the estimated part stays. A
    // navigation bias of 0.012 with a system bias of 0.010 becomes 0.013 when the new system bias
    // is 0.011. A null array leaves that sensor unchanged.
    for (int k = 0; k < 3; ++k) {
        if (accelero) {
            nav->biais_accelero[k] += accelero[k] - c->biais_systeme_accelero[k];
            c->biais_systeme_accelero[k] = accelero[k];
        }
        if (gyro) {
            nav->biais_gyro[k] += gyro[k] - c->biais_systeme_gyro[k];
            c->biais_systeme_gyro[k] = gyro[k];
        }
    }
}

void ins_centrale_update_configuration(ins_centrale* c)
{
    c->configuration = statut_configuration(type_gyro_courant, pretraitement_imu_etat().type_boitier,
                                            type_saturation_courant, type_algorithme_courant,
                                            masque_groupes_etat);
}

void ins_centrale_update_statuts(ins_centrale* c)
{
    // Status words are built in locals and stored together at the end.
    uint32_t s1 = c->statut_1;
    uint32_t s2 = c->statut_2;
    uint32_t s3 = c->statut_3;
    ensemble_capteurs* e = c->capteurs;
    integrateur_nav* nav = c->integrateur;

    s2 = c->alignement_fin->active ? (s2 | STATUT2_ALIGNEMENT_FIN_ACTIF)
                                   : (s2 & ~STATUT2_ALIGNEMENT_FIN_ACTIF);
    s2 = c->alignement_fin->fin_demandee ? (s2 | STATUT2_ALIGNEMENT_FIN_FIN_DEMANDEE)
                                         : (s2 & ~STATUT2_ALIGNEMENT_FIN_FIN_DEMANDEE);

    s1 = estime_dvl_est_actif(c->estime) ? (s1 | STATUT1_ESTIME) : (s1 & ~STATUT1_ESTIME);
    s2 &= ~STATUT2_RESERVE;

    // An alignment of zero length (the seeded backward pass) navigates from the first sample.
    const bool sans_alignement = c->duree_alignement->secondes == 0 && c->duree_alignement->microsecondes == 0;
    const bool passe = sans_alignement || temps_superieur(c->temps_courant, c->duree_alignement) != 0;
    const bool passe_rapide = temps_superieur(c->temps_courant, c->duree_alignement_rapide) != 0;
    // Filtering needs Kalman on, plus either the alignment time passed or fast mode with 35 s
    // passed. Coarse alignment runs only outside fast mode, before that time has passed. So in
    // fast mode the first 35 s have neither, and STATUT2_ALIGNEMENT_RAPIDE is set.
    const bool filtrage = (passe || (c->alignement_rapide && passe_rapide)) && c->kalman_actif;
    const bool alignement = !c->alignement_rapide && !passe;
    s1 = filtrage ? (s1 | STATUT1_FILTRAGE) : (s1 & ~STATUT1_FILTRAGE);
    s1 = alignement ? (s1 | STATUT1_ALIGNEMENT) : (s1 & ~STATUT1_ALIGNEMENT);
    // Non-convergence of the heading is flagged only outside alignment, when the filter's heading
    // sigma exceeds the threshold.
    s1 = (!alignement && c->filtre->sigma_attitude[2] > STATUT1_SEUIL_ECART_TYPE_CAP)
             ? (s1 | STATUT1_CAP_NON_CONVERGE)
             : (s1 & ~STATUT1_CAP_NON_CONVERGE);
    s2 = (c->alignement_rapide && !passe_rapide) ? (s2 | STATUT2_ALIGNEMENT_RAPIDE)
                                                 : (s2 & ~STATUT2_ALIGNEMENT_RAPIDE);

    quadruple_garde(s1, STATUT1_DECALAGE_DVL_FOND, e->dvl_fond);
    quadruple_garde(s2, STATUT2_DECALAGE_DVL_EAU, e->dvl_eau);
    quadruple_simple(s2, STATUT2_DECALAGE_LOCH1, quadruple_canal(e->loch_em[0]));
    quadruple_simple(s3, STATUT3_DECALAGE_LOCH2, quadruple_canal(e->loch_em[1]));

    const double vh2 = nav->vitesse.x * nav->vitesse.x + nav->vitesse.y * nav->vitesse.y;
    s1 = (vh2 > vitesse_max * vitesse_max) ? (s1 | STATUT1_SATURATION_VITESSE)
                                           : (s1 & ~STATUT1_SATURATION_VITESSE);
    s1 = (nav->altitude_sortie >= altitude_max) ? (s1 | STATUT1_SATURATION_ALTITUDE)
                                                : (s1 & ~STATUT1_SATURATION_ALTITUDE);

    uint32_t lbl = 0;
    // All LBL channels and the external position share one field, so their quadruples are OR-ed
    // together.
    for (auto* l : e->lbl)
        lbl |= quadruple_canal(l);
    lbl |= quadruple_canal(e->position_externe);
    quadruple_simple(s1, STATUT1_DECALAGE_LBL, lbl);

    quadruple_garde(s1, STATUT1_DECALAGE_GPS1, e->gps_position[0]);
    quadruple_garde(s2, STATUT2_DECALAGE_GPS2, e->gps_position[1]);
    quadruple_garde(s2, STATUT2_DECALAGE_GPS3, e->gps_position[2]);
    quadruple_simple(s1, STATUT1_DECALAGE_USBL1, quadruple_canal(e->usbl_position[0]));
    quadruple_simple(s3, STATUT3_DECALAGE_USBL2, quadruple_canal(e->usbl_position[1]));
    quadruple_simple(s3, STATUT3_DECALAGE_USBL3, quadruple_canal(e->usbl_position[2]));
    quadruple_garde(s1, STATUT1_DECALAGE_PROFONDEUR, e->profondeur);

    s2 = statut2_classe_zupt(s2, static_cast<int>(zupt_get_mode(c->zupt)));
    s2 = (c->zupt->flags & ZUPT_FLAG_VITESSE_NULLE) ? (s2 | STATUT2_ZUPT_FLAG_2)
                                                    : (s2 & ~STATUT2_ZUPT_FLAG_2);
    s2 = (c->zupt->flags & ZUPT_FLAG_RECALAGE) ? (s2 | STATUT2_ZUPT_FLAG_1)
                                               : (s2 & ~STATUT2_ZUPT_FLAG_1);

    uint32_t metrologie = 0;
    for (auto* m : e->metrologie)
        metrologie |= quadruple_canal(m);
    quadruple_simple(s2, STATUT2_DECALAGE_METROLOGIE, metrologie);

    uint32_t altitude = 0;
    for (auto* a : e->usbl_altitude)
        altitude |= quadruple_canal(a);
    // The inactive-vertical bit is given relative to the altitude field's offset so that it goes
    // in with that field.
    if (nav->voie_verticale_active == 0 ||
        (c->filtre->etat_filtre & (VERTICAL_CONVERGENCE | VERTICAL_DIVERGENCE)))
        altitude |= STATUT2_VERTICAL_INACTIF >> STATUT2_DECALAGE_ALTITUDE;
    for (auto* a : e->gps_altitude)
        altitude |= quadruple_canal(a);
    quadruple_simple(s2, STATUT2_DECALAGE_ALTITUDE, altitude);

    // The external altitude reports nothing, but its gate is cleared like any idle channel.
    quadruple_canal(e->altitude_externe);

    uint32_t aux = 0;
    for (auto* v : e->vitesse_aux)
        aux |= quadruple_canal(v);
    quadruple_simple(s3, STATUT3_DECALAGE_VITESSE_AUX, aux);

    c->statut_1 = s1;
    c->statut_2 = s2;
    c->statut_3 = s3;
}

void ins_centrale_set_altitude_gps(ins_centrale* c)
{
    changer_mode_altitude(c, STATUT1_ALTITUDE_GPS, MODE_ALTITUDE_GPS);
}

void ins_centrale_set_altitude_profondeur(ins_centrale* c)
{
    changer_mode_altitude(c, STATUT1_ALTITUDE_PROFONDEUR, MODE_ALTITUDE_PROFONDEUR);
}

void ins_centrale_set_altitude_stabilisee(ins_centrale* c)
{
    changer_mode_altitude(c, STATUT1_ALTITUDE_STABILISEE, MODE_ALTITUDE_STABILISEE);
}

void ins_centrale_set_altitude_hydro(ins_centrale* c)
{
    changer_mode_altitude(c, STATUT1_ALTITUDE_HYDRO, MODE_ALTITUDE_HYDRO);
}

void ins_centrale_reinit_verticale(ins_centrale* c)
{
    filtre_ins* f = c->filtre;
    integrateur_nav* nav = c->integrateur;
    // Hydro mode uses a 0.25 reference sigma and the other modes use 300. The convergence
    // threshold is 1.1 times that, so 0.275 or 330.
    f->ecart_type_ref_altitude = (c->statut_1 & STATUT1_ALTITUDE_HYDRO) ? 0.25 : 300.0;
    f->seuil_convergence_altitude = 1.1 * f->ecart_type_ref_altitude;
    f->ecart_type_ref_vitesse_verticale = 10.0;
    f->inv_tau_vertical = 0.5;
    nav->voie_verticale_active = 0;
    // Outside filtering, only these references and the inactive channel are set.
    if (!(c->statut_1 & STATUT1_FILTRAGE))
        return;
    if (filtre_groupe_present(GROUPE_VERTICAL))
        f->etat_filtre |= VERTICAL_DEMANDE;
    nav->vitesse.z = 0.0;
    nav->corrections[CORRECTION_ALTITUDE] = 0.0;
    double x = 0, y = 0, z = 0;
    if (c->pilonnement)
        pilonnement_get_mouvement(c->pilonnement, -1, &x, &y, &z);
    // While the vertical channel is settling, altitude follows the reference plus the heave
    // offset. Otherwise the reference is taken from the current altitude minus heave, so the
    // altitude does not jump.
    if (f->etat_filtre &
        (VERTICAL_RELAXATION | VERTICAL_ATTENTE | VERTICAL_CONVERGENCE | VERTICAL_DIVERGENCE))
        nav->altitude = nav->altitude_reference + z;
    else
        nav->altitude_reference = nav->altitude - z;
}

void ins_centrale_dispatch_differes(ensemble_capteurs* capteurs, double dt)
{
    // Relies on the current engine having been set, since no engine is passed in.
    ins_centrale* c = ins_centrale_courante();
    // One navigation snapshot serves every measurement replayed by this call.
    const navigation_capteurs nav = navigation_capteurs_depuis(c->integrateur, c->ellipsoide);
    rejeu_capteurs rejeu;
    // The callbacks ignore their context pointer and push each replayed value into its channel
    // through the ins_pousser functions.
    rejeu.vitesse = [](void*, canal_vitesse* canal, const double y[3], double d) {
        ins_pousser_vitesse_canal(canal, y, d);
    };
    rejeu.position = [](void*, canal_position* canal, double lat, double lon, double d) {
        ins_pousser_position_canal(canal, lat, lon, d);
    };
    rejeu.altitude = [](void*, canal_altitude* canal, double alt, int mode_gps, double d) {
        ins_pousser_altitude_canal(canal, alt, mode_gps, d);
    };
    rejeu.lbl = [](void*, canal_lbl* canal, double lat, double lon, double alt, double r, double d) {
        ins_pousser_lbl_canal(canal, lat, lon, alt, r, d);
    };
    ensemble_capteurs_rejouer(capteurs, dt, c->temps_courant, nav, rejeu);
}

void ins_centrale_init_alignement_fin(ins_centrale* c, double latitude, double longitude,
                                      double altitude)
{
    const quaternion identite{0, 0, 0, 1};
    // w² is the squared horizontal earth rate at the integrator's current latitude, not at the
    // latitude argument, so the integrator's position should be set first.
    const double w = TERRE_VITESSE_ROTATION * c->integrateur->cos_latitude;
    alignement_fin_init(c->alignement_fin, &identite, 0, 0, latitude, longitude, altitude, w * w,
                        VARIANCE_INCLINAISON_ALIGNEMENT_FIN, VARIANCE_VITESSE_ALIGNEMENT_FIN);
}

void ins_centrale_active_estime(ins_centrale* c)
{
    integrateur_nav* nav = c->integrateur;
    estime_dvl_active(c->estime);
    // The start point is the integrator position with its pending latitude and longitude
    // corrections taken off.
    estime_dvl_depart(c->estime, nav->latitude - nav->corrections[CORRECTION_LATITUDE],
                      nav->longitude - nav->corrections[CORRECTION_LONGITUDE], nav->altitude);
    nav->deplacement_enu = quaternion{};
}

void ins_centrale_desactive_estime(ins_centrale* c) { estime_dvl_desactive(c->estime); }

void ins_centrale_set_fenetre_estime(ins_centrale* c, int n)
{
    // A window of 0 keeps the current one.
    if (n != 0)
        c->estime->fenetre_statistique = n;
}

void ins_centrale_step(ins_centrale* c, double dtx, double dty, double dtz, double dvx,
                       double dvy, double dvz)
{
    integrateur_nav* nav = c->integrateur;
    filtre_ins* f = c->filtre;
    ensemble_capteurs* e = c->capteurs;
    // Uses the stored sample period, e.g. 0.333333 s at 3 Hz, rather than 1/frequence.
    const double dt = temps_get_secondes(c->periode_imu);

    quaternion dv{dvx, dvy, dvz, 0.0};
    quaternion dth{dtx, dty, dtz, 0.0};
    if (c->type_donnees_imu == 1 && pretraitement_imu_courant())
        pretraitement_imu_applique_montage(&dv, &dth);

    if (e->flags & CAPTEURS_DIFFERES)
        ins_centrale_dispatch_differes(e, dt);

    // The alignment bit is read before the update, so the end of the coarse alignment is seen on
    // exactly one sample. The statuses use the clock as it was before this sample advances it.
    const bool alignait = (c->statut_1 & STATUT1_ALIGNEMENT) != 0;
    ins_centrale_update_statuts(c);
    // A gyrocompass that ran to its end knows its heading far better than the filter's
    // default: the filter starts from its estimate.
    if (alignait && !(c->statut_1 & STATUT1_ALIGNEMENT) && c->alignement_grossier->ecart_type_cap > 0)
        filtre_set_ecart_type_cap(f, ecart_type_cap_alignement(c));
    temps_add(c->temps_courant, c->periode_imu);

    // Dynamic limits: a sample beyond them is replaced by the previous one.
    const double lim_rot = vitesse_rotation_max * dt;
    const double lim_acc = acceleration_max * dt;
    const bool hors_limite = std::fabs(dth.x) > lim_rot || std::fabs(dth.y) > lim_rot ||
                             std::fabs(dth.z) > lim_rot || std::fabs(dv.x) > lim_acc ||
                             std::fabs(dv.y) > lim_acc || std::fabs(dv.z) > lim_acc;
    // The bit reflects only this sample: the next sample within limits clears it again.
    if (hors_limite) {
        dth = quaternion{c->dtheta_precedent[0], c->dtheta_precedent[1], c->dtheta_precedent[2], 0};
        dv = quaternion{c->dv_precedent[0], c->dv_precedent[1], c->dv_precedent[2], 0};
        c->statut_1 |= STATUT1_DYNAMIQUE_DEPASSEE;
    } else {
        c->statut_1 &= ~STATUT1_DYNAMIQUE_DEPASSEE;
    }

    // Size compensation, mounting and coning run only while the IMU is not marked calibrated.
    if (!imu_deja_calibree()) {
        if (pretraitement_imu_courant()) {
            pretraitement_imu_compense_taille(&dv, &dth);
            pretraitement_imu_applique_montage(&dv, &dth);
        }
        if (coning_courant()) {
            coning_accumule(&dv, &dth);
            coning_lit(&dv, &dth);
        }
    }

    if (filtre_groupe_present(GROUPE_BDL_ACCELERO)) {
        // Change of the increment over one sample in forward time, whatever the pass.
        const double s = sens_temps();
        // On the backward pass samples arrive in reverse order, so the difference is negated.
        // Going back from 0.002 to 0.001 gives a delta of 0.001, the same as the forward pass.
        const quaternion delta{s * (dth.x - c->dtheta_precedent[0]), s * (dth.y - c->dtheta_precedent[1]),
                               s * (dth.z - c->dtheta_precedent[2]), 0.0};
        integrateur_set_matrice_bdl_accelero(nav, &dth, &delta);
    }

    // The stored increments are taken after substitution and preprocessing. They serve as the next
    // sample's substitute and as the base of its delta.
    c->dv_precedent[0] = dv.x;
    c->dv_precedent[1] = dv.y;
    c->dv_precedent[2] = dv.z;
    c->dtheta_precedent[0] = dth.x;
    c->dtheta_precedent[1] = dth.y;
    c->dtheta_precedent[2] = dth.z;

    // A speed above the limit is reported (bit 29) but the sample is still navigated:
    // stopping here would freeze the speed and so the rest of the pass.

    c->q_dtheta = dth;
    c->q_dv = dv;

    // The fine alignment ends before this sample is used, so the sample runs on the restarted
    // filter and integrator.
    if (c->alignement_fin->fin_demandee)
        fin_alignement_fin(c);

    // Aiding gap: ZUPT mode 1 while no position or velocity sensor has reported for too long.
    const temps* derniers[] = {e->gps_position[0]->date_mesure, e->gps_position[1]->date_mesure,
                               e->dvl_fond->date_mesure,        e->loch_em[0]->date_mesure,
                               e->loch_em[1]->date_mesure,      e->dvl_eau->date_mesure,
                               ensemble_capteurs_get_temps_usbl(e)};
    // A gap needs every listed sensor to be older than the timer, so one recent report keeps
    // aiding going. ZUPT is forced only when no ZUPT mode is set.
    bool sans_aide = true;
    for (const temps* t : derniers)
        sans_aide = sans_aide && temps_superieur_somme(c->temps_courant, t, c->timer_sans_aide);
    if (sans_aide && zupt_get_mode(c->zupt) == ZUPT_AUCUN) {
        c->zupt_force = 1;
        zupt_set_mode(c->zupt, ZUPT_STATIQUE_10);
    }

    if (c->zupt_force == 1) {
        const bool gps1 =
            temps_egal_somme(c->temps_courant, e->gps_position[0]->date_mesure, c->periode_imu);
        const bool gps2 =
            temps_egal_somme(c->temps_courant, e->gps_position[1]->date_mesure, c->periode_imu);
        const bool usbl =
            temps_egal_somme(c->temps_courant, ensemble_capteurs_get_temps_usbl(e), c->periode_imu);
        // A new GPS or USBL fix ends a forced ZUPT: the filter restarts and the integrator jumps
        // to the fix. If several fixes came, GPS 2 overrides GPS 1, and USBL channels that match
        // the USBL time override both.
        if (gps1 || gps2 || usbl) {
            c->zupt_force = 0;
            zupt_set_mode(c->zupt, ZUPT_AUCUN);
            filtre_reset(f);
            c->compteur_corrections = 0;
            auto repart = [&](canal_position* p, canal_altitude* a) {
                integrateur_set_position(nav, p->latitude_corrigee, p->longitude_corrigee,
                                         a->altitude_corrigee, c->ellipsoide, 1);
            };
            if (gps1)
                repart(e->gps_position[0], e->gps_altitude[0]);
            if (gps2)
                repart(e->gps_position[1], e->gps_altitude[1]);
            if (usbl)
                for (int i = 0; i < 3; ++i)
                    if (temps_egal(e->usbl_position[i]->date_mesure, e->temps_usbl))
                        repart(e->usbl_position[i], e->usbl_altitude[i]);
            attitude_depuis_grossier(nav);
        }
    }

    // The fine alignment receives the increments before the integrator compensates them.
    if (c->alignement_fin->active)
        alignement_fin_step(c->alignement_fin, &c->q_dv, &c->q_dtheta);

    integrateur_compense_increments(nav, &c->q_dv, &c->q_dtheta);

    // Heave inputs are copied before navigation, together with the attitude from before this
    // sample is integrated.
    if (type_algorithme_courant != 2) {
        c->dv_pilonnement = c->q_dv;
        c->dtheta_pilonnement = c->q_dtheta;
        c->attitude_pilonnement = nav->q_attitude_corrigee;
    }

    if (c->statut_1 & STATUT1_ALIGNEMENT) {
        alignement_grossier_step(c->alignement_grossier, &c->q_dv, &c->q_dtheta, nav->latitude);
        // The attitude is written only after two blocks; until then nav->q_attitude keeps its
        // value. Outputs and histories are still pushed on every sample.
        alignement_grossier_get_attitude(c->alignement_grossier, &nav->q_attitude);
        nav->q_attitude_grossier = nav->q_attitude;
        integrateur_prepare_sorties(nav, c->ellipsoide);
        integrateur_push_historiques(nav);
        if (type_terrestre_odometre(type_centrale_courant))
            e->dvl_fond->odometre_demarre = 0;
    } else {
        integrateur_step(nav, c->ellipsoide, &c->q_dv, &c->q_dtheta);
        // Velocity-sensor integrals accumulate under the same condition that applique_corrections
        // uses.
        if (type_terrestre_odometre(type_centrale_courant) || zupt_get_mode(c->zupt) == ZUPT_ANC)
            integrateur_accumule_vitesse_capteur(nav, &e->dvl_fond->m, &e->dvl_fond->bdl->levier,
                                                 &c->q_dtheta);
        if (c->statut_1 & STATUT1_ESTIME) {
            // Clears the bottom-track ready bit, so this sample's bottom track is not reported
            // ready to the filter step.
            e->dvl_fond->flags &= ~CANAL_PRET;
            estime_dvl_step(c->estime, c->ellipsoide, e, nav);
        }
        if (c->kalman_actif) {
            // With the vertical channel idle, converging or diverging, the output altitude and
            // vertical speed come from the heave stage.
            if (nav->voie_verticale_active == 0 ||
                (f->etat_filtre & (VERTICAL_CONVERGENCE | VERTICAL_DIVERGENCE))) {
                double x = 0, y = 0, z = 0, vx = 0, vy = 0, vz = 0;
                if (c->pilonnement) {
                    pilonnement_get_mouvement(c->pilonnement, -1, &x, &y, &z);
                    pilonnement_get_vitesse(c->pilonnement, -1, &vx, &vy, &vz);
                }
                nav->altitude_sortie = nav->altitude_reference + z;
                nav->vitesse_enu_corrigee.z = vz;
            }
            if (!(f->etat_filtre &
                  (VERTICAL_DEMANDE | VERTICAL_RELAXATION | VERTICAL_ATTENTE | VERTICAL_CONVERGENCE))) {
                // Once the vertical channel is settled, it restarts if its sigma passes the
                // threshold, if it diverges or if altitude saturates. In hydro mode the threshold
                // tightens to three sigma: a sigma of 0.05 turns 0.275 into 0.15.
                const double sz = f->sigma_vertical[0];
                if (f->seuil_convergence_altitude < sz || (f->etat_filtre & VERTICAL_DIVERGENCE) ||
                    (c->statut_1 & STATUT1_SATURATION_ALTITUDE))
                    ins_centrale_reinit_verticale(c);
                else if ((f->etat_filtre & MODE_ALTITUDE_HYDRO) &&
                         f->seuil_convergence_altitude > 3 * sz)
                    f->seuil_convergence_altitude = 3 * sz;
            }
            filtre_step(f, nav, e, c->temps_courant);
            if (zupt_get_mode(c->zupt) != ZUPT_AUCUN)
                zupt_step(f, nav, c->zupt);
            // The counter goes from 0 to 1 and back to 0 within the same sample, so each filter
            // correction reaches applique_corrections.
            if (f->etat_filtre & ETAT_CORRECTION) {
                f->etat_filtre &= ~ETAT_CORRECTION;
                c->compteur_corrections += 1;
                filtre_clear_capteurs_retenus(e);
                if ((e->flags & CAPTEURS_POSITION_REFERENCE) || c->compteur_corrections == 1) {
                    c->compteur_corrections = 0;
                    applique_corrections(c);
                }
            }
        }
    }

    // Heave runs after navigation, using the output latitude. Under algorithm type 2 it does not
    // run and its invalid bit is kept clear.
    if (type_algorithme_courant != 2) {
        if (c->pilonnement) {
            pilonnement_step(c->pilonnement, &c->dv_pilonnement, &c->dtheta_pilonnement,
                             &c->attitude_pilonnement, nav->latitude_sortie);
            c->statut_1 = pilonnement_invalide(c->pilonnement)
                              ? (c->statut_1 | STATUT1_PILONNEMENT_INVALIDE)
                              : (c->statut_1 & ~STATUT1_PILONNEMENT_INVALIDE);
        }
    } else {
        c->statut_1 &= ~STATUT1_PILONNEMENT_INVALIDE;
    }
}
