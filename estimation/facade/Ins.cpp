/*
 * A flat facade over the single current navigation engine. Every entry point fetches that engine
 * through ins_centrale_courante and, when none exists, does nothing, leaves its outputs unwritten,
 * or returns zero or values from an all-zero record. The expected order is ins_create, then
 * ins_init_position, then repeated ins_step_imu calls; ins_compute_sorties fills the output record
 * that most getters read by offset. Setters write straight into the engine's parts (filter,
 * integrator, alignment, heave, sensor set, dead reckoning), and initial filter standard
 * deviations are reached through the initial() helper.
 */
#include "estimation/facade/Ins.h"

#include "estimation/alignment/AlignementFin.h"
#include "estimation/alignment/AlignementGrossier.h"
#include "estimation/core/Contexte.h"
#include "estimation/deadreckoning/EstimeDvl.h"
#include "estimation/engine/InsCentrale.h"
#include "estimation/filter/FiltreIns.h"
#include "estimation/geodesy/EcartLocal.h"
#include "estimation/geodesy/Utm.h"
#include "estimation/kalman/TestRejet.h"
#include "estimation/numeric/Vecteur.h"
#include "estimation/heave/Pilonnement.h"
#include "estimation/kalman/KalmanUd.h"
#include "estimation/numeric/Temps.h"
#include "estimation/outputs/PointsSortie.h"
#include "estimation/outputs/SortieNav.h"
#include "estimation/sensors/EnsembleCapteurs.h"
#include "estimation/status/EtatFiltre.h"
#include "estimation/status/StatutAlgo.h"
#include "estimation/strapdown/IntegrateurNav.h"
#include "estimation/zupt/Zupt.h"

#include <algorithm>
#include <cmath>

namespace {

// Degrees to radians, pi/180.
constexpr double DEG = 0.0174532925199433;
// One micro-g in m/s^2, with g taken as 9.8.
constexpr double MICRO_G = 9.8e-6;
// One degree per hour in rad/s: (pi/180)/3600.
constexpr double DEG_PAR_HEURE = 4.84813681109536e-6;

// Null until a successful ins_create has installed an engine.
ins_centrale* moteur() { return ins_centrale_courante(); }

// Gives the output record's values, or a zero-filled array of the same size when there is no
// engine, so offset getters read zeros instead of dereferencing null.
const double* sortie()
{
    // Static so the returned pointer stays valid after the call.
    static const double vide[SORTIE_NAV_TAILLE] = {};
    ins_centrale* c = moteur();
    return c ? c->sortie->v : vide;
}

// Point index of the heave getters: -1 the reference point, 0-3 the points, others 0.
int indice_point(int i) { return (i >= -1 && i <= 3) ? i : 0; }

// Copies three consecutive doubles to three out-pointers; callers pass the start of a three-value
// block in the record.
void ecrire3(const double* v, double* x, double* y, double* z)
{
    *x = v[0];
    *y = v[1];
    *z = v[2];
}

// Only ever lowers the deviation, to at most facteur*valeur: deviation 5, factor 3, value 1 gives
// 3; deviation 2 with the same inputs stays 2.
void clamp(double& ecart_type, double facteur, double valeur)
{
    ecart_type = std::min(ecart_type, facteur * valeur);
}

// Initial standard deviation of a member of a state group (a spare slot for a group or
// member that does not exist).
double& initial(uint32_t groupe, int membre)
{
    // A write through the returned reference for an unknown group lands here, not in the filter;
    // it is zeroed on each such call so a read gives 0.
    static double hors_groupe;
    // A negative result means the group has no row in the filter's table.
    const int b = groupe_numero(groupe);
    if (b < 0 || membre < 0 || membre >= groupe_nb_membres(b))
        return hors_groupe = 0.0;
    // Dereferences the engine without a check, so every caller tests moteur() first.
    return moteur()->filtre->ecart_type[b][membre];
}

// Starts the fine alignment at the output position. Before the first output computation
// the record holds no position yet, so the integrator's is taken.
void demarrer_alignement_fin(ins_centrale* c)
{
    // rempli tells whether the output record has been filled by an output computation.
    const sortie_nav* s = c->sortie;
    const integrateur_nav* nav = c->integrateur;
    if (s->rempli)
        ins_centrale_init_alignement_fin(c, s->v[SORTIE_LATITUDE], s->v[SORTIE_LONGITUDE],
                                         s->v[SORTIE_ALTITUDE]);
    else
        ins_centrale_init_alignement_fin(c, nav->latitude, nav->longitude, nav->altitude);
}

// Used after the integrator's attitude has been overwritten: copies it into the coarse-alignment
// attitude, then rebuilds the derived outputs and pushes the histories from the new attitude.
void preparer_attitude(ins_centrale* c)
{
    integrateur_nav* nav = c->integrateur;
    nav->q_attitude_grossier = nav->q_attitude;
    integrateur_prepare_sorties(nav, c->ellipsoide);
    integrateur_push_historiques(nav);
}

} // namespace

// Returned as a fixed string, independent of any engine.
const char* ins_get_version_algorithme() { return "149"; }

bool ins_create(int frequence, double dt_residu)
{
    // Refuses while any global type selector is still zero or the frequency is not positive; in
    // that case the previously current engine stays current.
    if (type_centrale_courant == 0 || type_gyro_courant == 0 || type_accelero_courant == 0 ||
        type_algorithme_courant == 0 || type_saturation_courant == 0 || frequence <= 0)
        return false;
    // The context is renewed before the new engine is built.
    contexte_nouveau_moteur();
    // No engine is current while construction runs; the new one is installed only once built.
    ins_centrale_set_courante(nullptr);
    ins_centrale* c = ins_centrale_create(frequence, dt_residu);
    ins_centrale_set_courante(c);
    return true;
}

void ins_init_position(double latitude, double longitude, double altitude)
{
    if (auto* c = moteur())
        ins_centrale_reset(c, latitude, longitude, altitude);
}

// The argument is ignored and nothing is done.
void ins_init_vide(double /*vitesse_initiale*/) {}

// Both values are only stored on the engine here.
void ins_set_type_donnees_imu(int type, int frequence)
{
    if (auto* c = moteur()) {
        c->type_donnees_imu = type;
        c->frequence_paquet = frequence;
    }
}

// Does not need an engine: the flag belongs to the facade and holds across ins_create calls.
void ins_set_imu_deja_calibree(int drapeau) { imu_deja_calibree() = drapeau; }

void ins_step_imu(double dtx, double dty, double dtz, double dvx, double dvy, double dvz)
{
    if (auto* c = moteur())
        ins_centrale_step(c, dtx, dty, dtz, dvx, dvy, dvz);
}

void ins_compute_sorties()
{
    if (auto* c = moteur())
        sortie_nav_compute(c->sortie, c);
}

// Any negative value selects -1; zero and positive values select +1.
void ins_set_sens_temps(int sens) { sens_temps() = sens < 0 ? -1 : 1; }

// --- configuration ---

void ins_set_position(double latitude, double longitude, double altitude)
{
    // Set after the mode re-application so a missing engine returns before anything changes.
    ins_centrale* c = moteur();
    if (!c)
        return;
    // Re-applies the current altitude mode before the new reference is stored.
    ins_set_mode_altitude(ins_get_mode_altitude());
    ensemble_capteurs_set_position_reference(c->capteurs, latitude, longitude, altitude);
    // While the engine aligns, the position is also forced into the integrator and the pending
    // reference-position flag is cleared.
    if (c->statut_1 & STATUT1_ALIGNEMENT) {
        c->capteurs->flags &= ~CAPTEURS_POSITION_REFERENCE;
        integrateur_set_position(c->integrateur, latitude, longitude, altitude, c->ellipsoide, 1);
    }
}

void ins_set_bdl_centre_gravite(double x, double y, double z)
{
    if (auto* c = moteur())
        pilonnement_set_bdl_centre_gravite(c->pilonnement, x, y, z);
}

// Indexes outside 0-3 are ignored entirely.
void ins_set_bdl_point(int i, double x, double y, double z)
{
    ins_centrale* c = moteur();
    if (!c || i < 0 || i > 3)
        return;
    // The lever arm goes both to the heave filter and to the output points.
    pilonnement_set_bdl_point(c->pilonnement, i, x, y, z);
    points_sortie_set_bdl(i, c->points, x, y, z);
    // Point 0 is also the dead-reckoning lever arm.
    if (i == 0)
        estime_dvl_set_bdl_point(c->estime, x, y, z);
}

// The code is truncated toward zero by the cast: 3.7 gives 3, -0.5 gives 0.
void ins_set_etat_mer(double code)
{
    if (auto* c = moteur())
        pilonnement_set_type_mer(c->pilonnement, static_cast<int>(code));
}

void ins_set_lissage_usbl(double seuil, double lambda)
{
    if (auto* c = moteur()) {
        // Only stored on the engine; ins_get_lissage_usbl reads these back.
        c->seuil_lissage_usbl = seuil;
        c->lambda_lissage_usbl = lambda;
    }
}

void ins_set_temps_correlation_courant(double tau)
{
    if (auto* c = moteur())
        filtre_set_temps_correlation_courant(c->filtre, tau);
}

void ins_set_amplitude_courant(double amplitude)
{
    if (auto* c = moteur())
        filtre_set_amplitude_courant(c->filtre, amplitude);
}

void ins_set_periode_recomposition(int periode)
{
    // Written straight into the Kalman object inside the filter.
    if (auto* c = moteur())
        c->filtre->kalman->periode_recomposition = periode;
}

void ins_init_convergence_statique(int propagation, int observation, int linearisation,
                                   double bruit_position)
{
    ins_centrale* c = moteur();
    if (!c)
        return;
    alignement_fin* a = c->alignement_fin;
    // A non-positive period becomes 100.
    a->periode_propagation = propagation > 0 ? propagation : 100;
    a->periode_observation = observation > 0 ? observation : 100;
    a->periode_correction = linearisation > 0 ? linearisation : 100;
    // Any value below 1e-5, zero and negatives included, becomes 10.0.
    a->ecart_type_position = bruit_position < 0.00001 ? 10.0 : bruit_position;
    // Restarts the fine alignment at the output position but leaves its active flag as it was.
    demarrer_alignement_fin(c);
}

void ins_set_duree_alignement(double secondes)
{
    if (auto* c = moteur()) {
        // Splits into whole seconds and microseconds: 12.25 s gives 12 and 250000; -1.5 gives -1
        // and -500000, both truncated toward zero.
        const double entier = std::trunc(secondes);
        temps_champs(c->duree_alignement, static_cast<int>(entier),
                     static_cast<int>((secondes - entier) * 1e6));
        // A measurement pushed before the next step must see whether the engine still aligns.
        ins_centrale_update_statuts(c);
    }
}

void ins_set_biais_systeme_accelero(double x, double y, double z)
{
    // Only the accelerometer triad changes; the null gyro argument keeps the gyro biases.
    const double b[3] = {x, y, z};
    if (auto* c = moteur())
        ins_centrale_set_biais_systeme(c, b, nullptr);
}

void ins_set_biais_systeme_gyro(double x, double y, double z)
{
    // Only the gyro triad changes; the null accelerometer argument keeps those biases.
    const double b[3] = {x, y, z};
    if (auto* c = moteur())
        ins_centrale_set_biais_systeme(c, nullptr, b);
}

void ins_set_bruits_gyro(double blanc, double quantification, double colore)
{
    if (auto* c = moteur()) {
        // Written directly into the filter, with no unit conversion.
        c->filtre->bruit_blanc_gyro = blanc;
        c->filtre->bruit_quantification_gyro = quantification;
        c->filtre->bruit_colore_gyro = colore;
    }
}

void ins_set_bruits_accelero(double blanc, double quantification, double colore)
{
    if (auto* c = moteur()) {
        // Written directly into the filter, with no unit conversion.
        c->filtre->bruit_blanc_accelero = blanc;
        c->filtre->bruit_quantification_accelero = quantification;
        c->filtre->bruit_colore_accelero = colore;
    }
}

void ins_set_ecart_type_contrainte_vitesse(double laterale, double verticale)
{
    if (auto* c = moteur()) {
        // The lateral value feeds the transverse constraint, the vertical one the vertical
        // terrestrial constraint.
        c->integrateur->ecart_type_transverse = laterale;
        c->integrateur->ecart_type_vertical_terrestre = verticale;
    }
}

// Facade overload without arguments; the call inside resolves to the filtre_ins* overload.
void filtre_reset()
{
    if (auto* c = moteur())
        filtre_reset(c->filtre);
}

// --- modes ---

int ins_get_mode_altitude()
{
    ins_centrale* c = moteur();
    if (!c)
        return 0;
    // Tested in order GPS, depth, hydro, so GPS wins when several bits are set; with no bit set,
    // stabilised. Without an engine 0 is returned, which is also the stabilised value.
    if (c->statut_1 & STATUT1_ALTITUDE_GPS)
        return MODE_ALTITUDE_SUR_GPS;
    if (c->statut_1 & STATUT1_ALTITUDE_PROFONDEUR)
        return MODE_ALTITUDE_SUR_PROFONDEUR;
    if (c->statut_1 & STATUT1_ALTITUDE_HYDRO)
        return MODE_ALTITUDE_SUR_HYDRO;
    return MODE_ALTITUDE_STABILISE;
}

void ins_set_mode_altitude(int mode)
{
    ins_centrale* c = moteur();
    if (!c)
        return;
    // Any value outside the three aided modes, including negatives, selects stabilised.
    switch (mode) {
    case MODE_ALTITUDE_SUR_GPS:
        ins_centrale_set_altitude_gps(c);
        break;
    case MODE_ALTITUDE_SUR_PROFONDEUR:
        ins_centrale_set_altitude_profondeur(c);
        break;
    case MODE_ALTITUDE_SUR_HYDRO:
        ins_centrale_set_altitude_hydro(c);
        break;
    default:
        ins_centrale_set_altitude_stabilisee(c);
        break;
    }
}

void ins_get_mode_zupt(int* mode)
{
    // Without an engine *mode is left untouched.
    if (auto* c = moteur())
        *mode = static_cast<int>(zupt_get_mode(c->zupt));
}

void ins_set_mode_zupt(int mode)
{
    // The signed mode is reinterpreted as unsigned: -1 becomes 0xFFFFFFFF.
    if (auto* c = moteur())
        zupt_set_mode(c->zupt, static_cast<uint32_t>(mode));
}

// These four are shorthands through ins_set_mode_altitude, so unknown-mode handling stays in one
// place.
void ins_set_altitude_gps() { ins_set_mode_altitude(MODE_ALTITUDE_SUR_GPS); }
void ins_set_altitude_profondeur() { ins_set_mode_altitude(MODE_ALTITUDE_SUR_PROFONDEUR); }
void ins_set_altitude_stabilisee() { ins_set_mode_altitude(MODE_ALTITUDE_STABILISE); }
void ins_set_altitude_hydro() { ins_set_mode_altitude(MODE_ALTITUDE_SUR_HYDRO); }

// --- alignment control ---

void ins_start_alignement_fin()
{
    if (auto* c = moteur()) {
        // Switched on first, then restarted at the output position.
        c->alignement_fin->active = 1;
        demarrer_alignement_fin(c);
    }
}

void ins_start_alignement_fin_position(double latitude, double longitude, double altitude)
{
    if (auto* c = moteur()) {
        // Switched on, then restarted at the caller's position instead of the output position.
        c->alignement_fin->active = 1;
        ins_centrale_init_alignement_fin(c, latitude, longitude, altitude);
    }
}

void ins_stop_alignement_fin()
{
    if (auto* c = moteur())
        c->alignement_fin->active = 0;
}

void ins_basculer_alignement_fin()
{
    ins_centrale* c = moteur();
    if (!c)
        return;
    // Toggles: an active alignment is only switched off, while an inactive one goes through a full
    // start, so it is restarted from the output position.
    if (c->alignement_fin->active)
        c->alignement_fin->active = 0;
    else
        ins_start_alignement_fin();
}

void ins_terminer_alignement_fin()
{
    ins_centrale* c = moteur();
    // The end request is recorded only while the alignment runs; otherwise the call has no effect.
    if (c && c->alignement_fin->active)
        c->alignement_fin->fin_demandee = 1;
}

int ins_get_alignement_fin_actif()
{
    ins_centrale* c = moteur();
    return c ? c->alignement_fin->active : 0;
}

// --- filter control ---

void ins_relancer_kalman()
{
    ins_centrale* c = moteur();
    if (!c)
        return;
    // The restart zeroes the cycle counter, rewrites the initial deviations of velocity members 0
    // and 1 and position members 0 and 1, then resets the filter, clears the correction count and
    // switches the filter on.
    c->filtre->compteur_cycle = 0;
    initial(GROUPE_VITESSE, 0) = 100.0;
    initial(GROUPE_VITESSE, 1) = 100.0;
    initial(GROUPE_POSITION, 0) = 0.1616046;
    initial(GROUPE_POSITION, 1) = 0.1616046;
    // The initial deviations above are written into the filter's table before this reset is
    // called.
    filtre_reset(c->filtre);
    c->compteur_corrections = 0;
    c->kalman_actif = 1;
}

void ins_arreter_kalman()
{
    if (auto* c = moteur())
        c->kalman_actif = 0;
}

void ins_demande_bruit(int a1, int a2, int a3, int v1, int v2, int v3)
{
    ins_centrale* c = moteur();
    if (!c)
        return;
    const int demandes[6] = {a1, a2, a3, v1, v2, v3};
    // Each nonzero argument sets its bit; bits are only added here, never cleared. Example:
    // (1,0,0,0,0,2) adds 0x100 | 0x4000 = 0x4100.
    const uint32_t bits[6] = {0x100, 0x200, 0x400, 0x1000, 0x2000, 0x4000};
    for (int k = 0; k < 6; ++k)
        if (demandes[k] != 0)
            c->filtre->etat_filtre |= bits[k];
}

// --- backward-pass seeds ---

void ins_set_vitesse(double nord, double ouest, double haut)
{
    if (auto* c = moteur()) {
        // Velocity is taken as north, west, up and written as the integrator's x, y, z.
        c->integrateur->vitesse.x = nord;
        c->integrateur->vitesse.y = ouest;
        c->integrateur->vitesse.z = haut;
    }
}

void ins_set_attitude(double cap_deg, double roulis_deg, double tangage_deg)
{
    ins_centrale* c = moteur();
    if (!c)
        return;
    // Degrees go in as heading, roll, pitch but are passed in the order roll, pitch, heading, in
    // radians.
    quaternion_from_angles(roulis_deg * DEG, tangage_deg * DEG, cap_deg * DEG,
                           &c->integrateur->q_attitude);
    preparer_attitude(c);
}

void ins_set_quaternion(double x, double y, double z, double w)
{
    ins_centrale* c = moteur();
    if (!c)
        return;
    // Taken as given, with no normalisation here.
    c->integrateur->q_attitude = quaternion{x, y, z, w};
    preparer_attitude(c);
}

void ins_clamp_ecart_type_position(double facteur, double nord, double est, double altitude)
{
    if (!moteur())
        return;
    // Horizontal limits are given in metres and converted to radians; altitude stays in metres.
    clamp(initial(GROUPE_POSITION, 0), facteur, nord * RADIANS_PAR_METRE);
    clamp(initial(GROUPE_POSITION, 1), facteur, est * RADIANS_PAR_METRE);
    clamp(initial(GROUPE_VERTICAL, 0), facteur, altitude);
}

void ins_clamp_ecart_type_vitesse(double facteur, double nord, double est, double haut)
{
    if (!moteur())
        return;
    // North limits velocity member 1 and east limits member 0, the reverse of the argument order.
    clamp(initial(GROUPE_VITESSE, 1), facteur, nord);
    clamp(initial(GROUPE_VITESSE, 0), facteur, est);
    clamp(initial(GROUPE_VERTICAL, 1), facteur, haut);
}

void ins_clamp_ecart_type_attitude(double facteur, double cap_deg, double roulis_deg,
                                   double tangage_deg)
{
    if (!moteur())
        return;
    // Heading limits attitude member 2, roll member 0, pitch member 1.
    clamp(initial(GROUPE_ATTITUDE, 2), facteur, cap_deg * DEG);
    clamp(initial(GROUPE_ATTITUDE, 0), facteur, roulis_deg * DEG);
    clamp(initial(GROUPE_ATTITUDE, 1), facteur, tangage_deg * DEG);
}

void ins_clamp_ecart_type_biais_accelero(double facteur, double x, double y, double z)
{
    if (!moteur())
        return;
    const double v[3] = {x, y, z};
    // Limits in micro-g: 50 gives 50 * 9.8e-6 = 4.9e-4 m/s^2 before the factor.
    for (int k = 0; k < 3; ++k)
        clamp(initial(GROUPE_BIAIS_ACCELERO, k), facteur, v[k] * MICRO_G);
}

void ins_clamp_ecart_type_biais_gyro(double facteur, double x, double y, double z)
{
    if (!moteur())
        return;
    const double v[3] = {x, y, z};
    // Limits in deg/h: 1 gives about 4.85e-6 rad/s before the factor.
    for (int k = 0; k < 3; ++k)
        clamp(initial(GROUPE_BIAIS_GYRO, k), facteur, v[k] * DEG_PAR_HEURE);
}

void ins_set_ecart_type_attitude_initial(double s1, double s2, double s3)
{
    if (!moteur())
        return;
    // Written as given, without the unit conversions the clamp functions apply.
    initial(GROUPE_ATTITUDE, 0) = s1;
    initial(GROUPE_ATTITUDE, 1) = s2;
    initial(GROUPE_ATTITUDE, 2) = s3;
}

void ins_set_ecart_type_position_initial(double latitude, double longitude, double altitude)
{
    if (!moteur())
        return;
    // Latitude and longitude fill position members 0 and 1, altitude the vertical member 0, with
    // no conversion.
    initial(GROUPE_POSITION, 0) = latitude;
    initial(GROUPE_POSITION, 1) = longitude;
    initial(GROUPE_VERTICAL, 0) = altitude;
}

void ins_get_etat_integrateur(double* latitude, double* longitude, double* altitude,
                              double* vitesse_est, double* vitesse_nord, double* vitesse_haut,
                              double q[4])
{
    ins_centrale* c = moteur();
    if (!c)
        return;
    // Reads the output position, corrected ENU velocity and corrected attitude; q is filled as x,
    // y, z, w.
    const integrateur_nav* nav = c->integrateur;
    *latitude = nav->latitude_sortie;
    *longitude = nav->longitude_sortie;
    *altitude = nav->altitude_sortie;
    *vitesse_est = nav->vitesse_enu_corrigee.x;
    *vitesse_nord = nav->vitesse_enu_corrigee.y;
    *vitesse_haut = nav->vitesse_enu_corrigee.z;
    q[0] = nav->q_attitude_corrigee.x;
    q[1] = nav->q_attitude_corrigee.y;
    q[2] = nav->q_attitude_corrigee.z;
    q[3] = nav->q_attitude_corrigee.w;
}

// --- outputs ---

// An index outside 0-3 reads point 0 rather than beyond the record.
int point(int i) { return (i >= 0 && i <= 3) ? i : 0; }

// The same clamped point index serves latitude, longitude and altitude.
double ins_get_latitude_point(int i) { return sortie()[SORTIE_LATITUDE_POINT + point(i)]; }
double ins_get_longitude_point(int i) { return sortie()[SORTIE_LONGITUDE_POINT + point(i)]; }
double ins_get_altitude_point(int i) { return sortie()[SORTIE_ALTITUDE_POINT + point(i)]; }

void ins_get_mouvement_point(int i, double* cavalement, double* embardee, double* pilonnement)
{
    const double* v = sortie();
    // -1 selects the reference block, whose three values are contiguous; points read three
    // separate arrays at index i.
    i = indice_point(i);
    if (i < 0)
        ecrire3(&v[SORTIE_MOUVEMENT_REFERENCE], cavalement, embardee, pilonnement);
    else {
        *cavalement = v[SORTIE_CAVALEMENT_POINT + i];
        *embardee = v[SORTIE_EMBARDEE_POINT + i];
        *pilonnement = v[SORTIE_PILONNEMENT_POINT + i];
    }
}

void ins_get_pilonnement_differe_point(int i, double* pilonnement)
{
    // Outside -1..3 the index becomes 0, as in every heave getter.
    const double* v = sortie();
    i = indice_point(i);
    *pilonnement = i < 0 ? v[SORTIE_PILONNEMENT_DIFFERE_REFERENCE]
                         : v[SORTIE_PILONNEMENT_DIFFERE_POINT + i];
}

// A fixed delay, available without an engine.
void ins_get_retard_pilonnement_differe(double* retard) { *retard = RETARD_PILONNEMENT_DIFFERE; }

void ins_get_vitesse(double* est, double* nord, double* haut)
{
    // The record holds velocity as east, north, up.
    ecrire3(&sortie()[SORTIE_VITESSE_EST], est, nord, haut);
}

// The B angle block holds roll, pitch, heading at offsets 0, 1, 2 and the transverse elevation at
// 3.
double ins_get_roulis() { return sortie()[SORTIE_ANGLES_B]; }
double ins_get_tangage() { return sortie()[SORTIE_ANGLES_B + 1]; }
double ins_get_cap() { return sortie()[SORTIE_ANGLES_B + 2]; }

void ins_get_biais_gyro(double* x, double* y, double* z)
{
    ecrire3(&sortie()[SORTIE_BIAIS_GYRO], x, y, z);
}

void ins_get_biais_accelero(double* x, double* y, double* z)
{
    ecrire3(&sortie()[SORTIE_BIAIS_ACCELERO], x, y, z);
}

void ins_get_ecart_type_attitude(double* roulis, double* tangage, double* cap)
{
    ecrire3(&sortie()[SORTIE_ECART_TYPE_ATTITUDE], roulis, tangage, cap);
}

void ins_get_ecart_type_vitesse(double* est, double* nord, double* haut)
{
    ecrire3(&sortie()[SORTIE_ECART_TYPE_VITESSE], est, nord, haut);
}

void ins_get_ecart_type_position(double* nord, double* est, double* covariance, double* altitude)
{
    const double* v = sortie();
    *nord = v[SORTIE_ECART_TYPE_NORD];
    *est = v[SORTIE_ECART_TYPE_EST];
    *covariance = v[SORTIE_COVARIANCE_NORD_EST];
    *altitude = v[SORTIE_ECART_TYPE_ALTITUDE];
}

// Statuses come from the output record, which can lag the engine's own status fields.
uint32_t ins_get_statut_1() { return moteur() ? moteur()->sortie->statut_1 : 0; }
uint32_t ins_get_statut_2() { return moteur() ? moteur()->sortie->statut_2 : 0; }
uint32_t ins_get_statut_3() { return moteur() ? moteur()->sortie->statut_3 : 0; }

// --- further accessors ---

uint32_t ins_get_configuration() { return moteur() ? moteur()->configuration : 0; }
// The A block uses the same layout as the B block.
double ins_get_roulis_a() { return sortie()[SORTIE_ANGLES_A]; }
double ins_get_tangage_a() { return sortie()[SORTIE_ANGLES_A + 1]; }
double ins_get_cap_a() { return sortie()[SORTIE_ANGLES_A + 2]; }
double ins_get_elevation_transversale_a() { return sortie()[SORTIE_ANGLES_A + 3]; }
double ins_get_cap_b() { return sortie()[SORTIE_ANGLES_B + 2]; }
double ins_get_elevation_transversale() { return sortie()[SORTIE_ANGLES_B + 3]; }

// Dereferences the quaternion the output record points to; outputs are untouched without an
// engine.
void ins_get_quaternion_sortie(double* x, double* y, double* z, double* w)
{
    if (auto* c = moteur()) {
        const quaternion& q = *c->sortie->q_attitude_copie;
        *x = q.x;
        *y = q.y;
        *z = q.z;
        *w = q.w;
    }
}

// The B variants return exactly what the plain point getters return.
double ins_get_latitude_point_b(int i) { return ins_get_latitude_point(i); }
double ins_get_longitude_point_b(int i) { return ins_get_longitude_point(i); }

// Route, then horizontal speed, from two separate offsets.
void ins_get_route(double* route, double* vitesse)
{
    *route = sortie()[SORTIE_ROUTE];
    *vitesse = sortie()[SORTIE_VITESSE_HORIZONTALE];
}

void ins_get_vitesse_corps(double* x, double* y, double* z)
{
    ecrire3(&sortie()[SORTIE_VITESSE_CORPS], x, y, z);
}

void ins_get_vitesse_angulaire(double* roulis, double* tangage, double* cap)
{
    ecrire3(&sortie()[SORTIE_VITESSE_ANGULAIRE], roulis, tangage, cap);
}

// Two values in the record: north, then east.
void ins_get_deplacement_horizontal(double* nord, double* est)
{
    *nord = sortie()[SORTIE_DEPLACEMENT_COPIE];
    *est = sortie()[SORTIE_DEPLACEMENT_COPIE + 1];
}

void ins_get_acceleration_corps(double* x, double* y, double* z)
{
    ecrire3(&sortie()[SORTIE_ACCELERATION_CORPS], x, y, z);
}

// Only the vector part x, y, z of the body rotation quaternion is returned.
void ins_get_rotation_corps(double* x, double* y, double* z)
{
    if (auto* c = moteur()) {
        *x = c->sortie->q_rotation_corps->x;
        *y = c->sortie->q_rotation_corps->y;
        *z = c->sortie->q_rotation_corps->z;
    }
}

// Only the vector part of the navigation-frame velocity increment is returned.
void ins_get_dv_nav(double* x, double* y, double* z)
{
    if (auto* c = moteur()) {
        *x = c->sortie->q_dv_nav->x;
        *y = c->sortie->q_dv_nav->y;
        *z = c->sortie->q_dv_nav->z;
    }
}

// Current estimate: east at the base offset, north just after.
void ins_get_courant_estime(double* est, double* nord)
{
    *est = sortie()[SORTIE_COURANT];
    *nord = sortie()[SORTIE_COURANT + 1];
}

void ins_get_ellipse(double* grand_axe, double* petit_axe, double* orientation)
{
    ecrire3(&sortie()[SORTIE_ELLIPSE], grand_axe, petit_axe, orientation);
}

void ins_get_ecart_type_biais_accelero(double* x, double* y, double* z)
{
    ecrire3(&sortie()[SORTIE_ECART_TYPE_BIAIS_ACCELERO], x, y, z);
}

void ins_get_ecart_type_biais_gyro(double* x, double* y, double* z)
{
    ecrire3(&sortie()[SORTIE_ECART_TYPE_BIAIS_GYRO], x, y, z);
}

void ins_get_ecart_type_courant(double* est, double* nord)
{
    *est = sortie()[SORTIE_ECART_TYPE_COURANT];
    *nord = sortie()[SORTIE_ECART_TYPE_COURANT + 1];
}

void ins_get_alignement_grossier(double* x, double* y, double* z)
{
    // Gives the alignment values only while the alignment status bit is set; otherwise zeros, even
    // with an engine.
    if (moteur() && (moteur()->statut_1 & STATUT1_ALIGNEMENT))
        ecrire3(&sortie()[SORTIE_FORCE_ALIGNEMENT], x, y, z);
    else
        *x = *y = *z = 0.0;
}

// The reference heave is the third value of the reference movement block, matching
// ins_get_mouvement_point.
void ins_get_pilonnement_point(int i, double* pilonnement)
{
    i = indice_point(i);
    *pilonnement = i < 0 ? sortie()[SORTIE_MOUVEMENT_REFERENCE + 2]
                         : sortie()[SORTIE_PILONNEMENT_POINT + i];
}

// Point velocities are stored as three arrays of four: x at +i, y at +4+i, z at +8+i; point 2
// reads offsets 2, 6 and 10.
void ins_get_vitesse_mouvement_point(int i, double* x, double* y, double* z)
{
    const double* v = sortie();
    i = indice_point(i);
    if (i < 0) {
        ecrire3(&v[SORTIE_VITESSE_MOUVEMENT_REFERENCE], x, y, z);
        return;
    }
    *x = v[SORTIE_VITESSE_MOUVEMENT_POINT + i];
    *y = v[SORTIE_VITESSE_MOUVEMENT_POINT + 4 + i];
    *z = v[SORTIE_VITESSE_MOUVEMENT_POINT + 8 + i];
}

void ins_get_pilonnement_ligne_point(int i, double* pilonnement)
{
    // -1 reads the reference entry; 0-3 read the point array.
    i = indice_point(i);
    *pilonnement = i < 0 ? sortie()[SORTIE_PILONNEMENT_LIGNE_REFERENCE]
                         : sortie()[SORTIE_PILONNEMENT_LIGNE_POINT + i];
}

void ins_get_vitesse_pilonnement_ligne_point(int i, double* vitesse)
{
    // Same index rule as the other heave getters: -1 reference, anything outside -1..3 point 0.
    i = indice_point(i);
    *vitesse = i < 0 ? sortie()[SORTIE_VITESSE_PILONNEMENT_LIGNE_REFERENCE]
                     : sortie()[SORTIE_VITESSE_PILONNEMENT_LIGNE_POINT + i];
}

void ins_get_vitesse_pilonnement_differe_point(int i, double* vitesse)
{
    // Delayed heave velocity, with the same reference and point selection.
    i = indice_point(i);
    *vitesse = i < 0 ? sortie()[SORTIE_VITESSE_PILONNEMENT_DIFFERE_REFERENCE]
                     : sortie()[SORTIE_VITESSE_PILONNEMENT_DIFFERE_POINT + i];
}

void ins_get_bdl_centre_gravite(double* x, double* y, double* z)
{
    // Read back from the heave filter, not from the output record.
    if (auto* c = moteur())
        pilonnement_get_bdl_centre_gravite(c->pilonnement, x, y, z);
}

void ins_get_bdl_point(int i, double* x, double* y, double* z)
{
    // An index outside 0-3 reads point 0's lever arm.
    if (auto* c = moteur())
        pilonnement_get_bdl_point(c->pilonnement, (i >= 0 && i <= 3) ? i : 0, x, y, z);
}

void ins_get_estime_position(double* latitude, double* longitude, double* altitude)
{
    // Dead-reckoned position, as a block of three.
    ecrire3(&sortie()[SORTIE_ESTIME_POSITION], latitude, longitude, altitude);
}

void ins_get_estime_ecarts(double* cap, double* distance, double* elevation)
{
    // Heading, distance and elevation deviations are the first three values of the block.
    ecrire3(&sortie()[SORTIE_ESTIME_ECARTS], cap, distance, elevation);
}

void ins_get_estime_ecarts_types(double* cap, double* distance, double* elevation)
{
    // Their standard deviations follow in the same block at +3.
    ecrire3(&sortie()[SORTIE_ESTIME_ECARTS + 3], cap, distance, elevation);
}

void ins_get_deplacement_estime(double* nord, double* ouest, double* haut)
{
    // Dead-reckoning total displacement, in north, west, up order.
    if (auto* c = moteur()) {
        *nord = c->estime->deplacement_total.x;
        *ouest = c->estime->deplacement_total.y;
        *haut = c->estime->deplacement_total.z;
    }
}

void ins_active_estime()
{
    if (auto* c = moteur())
        ins_centrale_active_estime(c);
}

void ins_desactive_estime()
{
    if (auto* c = moteur())
        ins_centrale_desactive_estime(c);
}

void ins_set_fenetre_estime(int n)
{
    if (auto* c = moteur())
        ins_centrale_set_fenetre_estime(c, n);
}

void ins_get_deplacement(double* nord, double* ouest, double* haut)
{
    // Converts east, north, up to north, west, up: ENU (3, 4, 1) gives north 4, west -3, up 1.
    if (auto* c = moteur()) {
        // Kept as east, north, up by the integrator.
        const quaternion& d = c->integrateur->deplacement_enu;
        *nord = d.y;
        *ouest = -d.x;
        *haut = d.z;
    }
}

void ins_get_vitesse_enu(double* x, double* y, double* z)
{
    // Corrected ENU velocity, returned in integrator order without reordering.
    if (auto* c = moteur()) {
        *x = c->integrateur->vitesse_enu_corrigee.x;
        *y = c->integrateur->vitesse_enu_corrigee.y;
        *z = c->integrateur->vitesse_enu_corrigee.z;
    }
}

void ins_set_vitesse_verticale(double vitesse)
{
    // Only the vertical velocity is replaced.
    if (auto* c = moteur())
        c->integrateur->vitesse.z = vitesse;
}

void ins_get_position_integree(double* altitude, double* altitude_reference,
                               double* altitude_sortie, double* vitesse_verticale)
{
    // Integrated, reference and output altitudes come straight from the integrator.
    if (auto* c = moteur()) {
        *altitude = c->integrateur->altitude;
        *altitude_reference = c->integrateur->altitude_reference;
        *altitude_sortie = c->integrateur->altitude_sortie;
        *vitesse_verticale = c->integrateur->vitesse.z;
    }
}

void ins_set_position_integree(double latitude, double longitude, double altitude)
{
    // Moves only the integrator; unlike ins_set_position, the sensor reference and the altitude
    // mode are not touched.
    if (auto* c = moteur())
        integrateur_set_position(c->integrateur, latitude, longitude, altitude, c->ellipsoide, 1);
}

void ins_get_increments_precedents(double increments[6])
{
    if (auto* c = moteur()) {
        // Velocity increments fill slots 0-2 and angle increments slots 3-5.
        for (int k = 0; k < 3; ++k) {
            increments[k] = c->dv_precedent[k];
            increments[3 + k] = c->dtheta_precedent[k];
        }
    }
}

void ins_set_attitude_rad(double roulis, double tangage, double cap)
{
    // Writes the coarse-alignment attitude only, in radians; the integrator's attitude is left
    // unchanged.
    if (auto* c = moteur())
        quaternion_from_angles(roulis, tangage, cap, &c->integrateur->q_attitude_grossier);
}

void ins_get_lissage_usbl(double* seuil, double* lambda)
{
    // The values stored by ins_set_lissage_usbl.
    if (auto* c = moteur()) {
        *seuil = c->seuil_lissage_usbl;
        *lambda = c->lambda_lissage_usbl;
    }
}

void ins_get_position_reference(double* latitude, double* longitude, double* altitude)
{
    // The reference stored in the sensor set by ins_set_position.
    if (auto* c = moteur()) {
        *latitude = c->capteurs->reference_latitude;
        *longitude = c->capteurs->reference_longitude;
        *altitude = c->capteurs->reference_altitude;
    }
}

// Seconds of the engine's current date, or 0 without an engine.
double ins_get_temps_courant() { return moteur() ? temps_get_secondes(moteur()->temps_courant) : 0.0; }

double ins_get_temps_gps(int i)
{
    auto* c = moteur();
    // GPS channels 0-2; any other index gives 0.
    return (c && i >= 0 && i <= 2) ? temps_get_secondes(c->capteurs->gps_position[i]->date_mesure) : 0.0;
}

double ins_get_temps_usbl(int i)
{
    auto* c = moteur();
    // USBL channels 0-2; any other index gives 0.
    return (c && i >= 0 && i <= 2) ? temps_get_secondes(c->capteurs->usbl_position[i]->date_mesure) : 0.0;
}

double ins_get_temps_dvl_fond()
{
    // Date of the last bottom-track DVL measurement in seconds.
    return moteur() ? temps_get_secondes(moteur()->capteurs->dvl_fond->date_mesure) : 0.0;
}

double ins_get_temps_dvl_eau()
{
    // Date of the last water-track DVL measurement in seconds.
    return moteur() ? temps_get_secondes(moteur()->capteurs->dvl_eau->date_mesure) : 0.0;
}

double ins_get_temps_profondeur()
{
    // Date of the last depth measurement in seconds.
    return moteur() ? temps_get_secondes(moteur()->capteurs->profondeur->date_mesure) : 0.0;
}

void ins_get_position_gps(int i, double* latitude, double* longitude, double* altitude)
{
    auto* c = moteur();
    // Outside 0-2 the outputs are left untouched; position and altitude come from two distinct
    // channel arrays.
    if (!c || i < 0 || i > 2)
        return;
    *latitude = c->capteurs->gps_position[i]->latitude_corrigee;
    *longitude = c->capteurs->gps_position[i]->longitude_corrigee;
    *altitude = c->capteurs->gps_altitude[i]->altitude_corrigee;
}

void ins_get_altitude_profondeur(double* altitude)
{
    // Corrected altitude derived from the depth sensor.
    if (auto* c = moteur())
        *altitude = c->capteurs->profondeur->altitude_corrigee;
}

double ins_get_temps_correlation_courant()
{
    // Filter current correlation time, or 0 without an engine.
    return moteur() ? filtre_get_temps_correlation_courant(moteur()->filtre) : 0.0;
}

double ins_get_amplitude_courant()
{
    // Filter current amplitude, or 0 without an engine.
    return moteur() ? filtre_get_amplitude_courant(moteur()->filtre) : 0.0;
}

int ins_get_periode_recomposition()
{
    // The value set by ins_set_periode_recomposition, read from the Kalman object.
    return moteur() ? moteur()->filtre->kalman->periode_recomposition : 0;
}

void ins_get_convergence_statique(int* propagation, int* observation, int* linearisation,
                                  double* bruit_position)
{
    if (auto* c = moteur()) {
        // Reads back the values after the defaults of ins_init_convergence_statique were applied.
        const alignement_fin* a = c->alignement_fin;
        *propagation = a->periode_propagation;
        *observation = a->periode_observation;
        *linearisation = a->periode_correction;
        *bruit_position = a->ecart_type_position;
    }
}

double ins_get_temps_lbl(int b)
{
    auto* c = moteur();
    // Beacons 0-3; other indexes give 0.
    return (c && b >= 0 && b <= 3) ? temps_get_secondes(c->capteurs->lbl[b]->date_mesure) : 0.0;
}

double ins_get_temps_vitesse_aux(int i)
{
    auto* c = moteur();
    // Auxiliary speed channels 0-1; other indexes give 0.
    return (c && i >= 0 && i <= 1) ? temps_get_secondes(c->capteurs->vitesse_aux[i]->date_mesure)
                                   : 0.0;
}

double ins_get_temps_loch_em()
{
    // Only the first log channel's date is reported.
    return moteur() ? temps_get_secondes(moteur()->capteurs->loch_em[0]->date_mesure) : 0.0;
}

void ins_get_canal_usbl(int i, double* nord, double* est, double* altitude)
{
    auto* c = moteur();
    // Latitude and longitude in radians are scaled to metres; altitude stays as stored.
    if (!c || i < 0 || i > 2)
        return;
    *nord = c->capteurs->usbl_position[i]->latitude_corrigee * METRES_PAR_RADIAN;
    *est = c->capteurs->usbl_position[i]->longitude_corrigee * METRES_PAR_RADIAN;
    *altitude = c->capteurs->usbl_altitude[i]->altitude_corrigee;
}

void ins_get_canal_lbl(int i, double valeurs[5])
{
    auto* c = moteur();
    // An out-of-range index zero-fills the array, unlike other getters that leave their outputs
    // untouched.
    if (!c || i < 0 || i > 3) {
        std::fill(valeurs, valeurs + 5, 0.0);
        return;
    }
    const canal_lbl* l = c->capteurs->lbl[i];
    valeurs[0] = l->innovation;
    valeurs[1] = l->delta_nord;
    valeurs[2] = l->delta_est;
    valeurs[3] = l->delta_haut;
    valeurs[4] = l->distance_calculee;
}

void ins_get_odometre(double* lecture, double* cumul, double* ecart, double* distance_integree)
{
    auto* c = moteur();
    if (!c)
        return;
    // Uses the first bottom-track component: the deviation is measured minus corrected, and the
    // distance is entry 9 of the integrator's speed-sensor integrals.
    const canal_vitesse* v = c->capteurs->dvl_fond;
    *lecture = v->vitesse_mesuree[0];
    *cumul = v->vitesse_corrigee_corps[0];
    *ecart = *lecture - *cumul;
    *distance_integree = c->integrateur->integrales_capteur_vitesse[9];
}

void ins_get_canal_dvl_fond(double* x, double* y, double* z)
{
    // Bottom-track innovation vector.
    if (auto* c = moteur())
        ecrire3(c->capteurs->dvl_fond->innovation, x, y, z);
}

void ins_get_etat_pilonnement(double valeurs[5])
{
    // Fills five heave values from the heave filter.
    if (auto* c = moteur())
        pilonnement_get_acceleration(c->pilonnement, valeurs);
}

void ins_get_vitesse_dvl_eau_nav(double* nord, double* ouest, double* haut)
{
    // Water-track velocity in navigation axes.
    if (auto* c = moteur())
        ecrire3(c->capteurs->dvl_eau->vitesse_corrigee_nav, nord, ouest, haut);
}

void ins_get_vitesse_dvl_fond_nav(double* nord, double* ouest, double* haut)
{
    // Bottom-track velocity in navigation axes.
    if (auto* c = moteur())
        ecrire3(c->capteurs->dvl_fond->vitesse_corrigee_nav, nord, ouest, haut);
}

void ins_get_vitesse_dvl_fond_corps(double* x, double* y, double* z)
{
    // Bottom-track velocity in body axes.
    if (auto* c = moteur())
        ecrire3(c->capteurs->dvl_fond->vitesse_corrigee_corps, x, y, z);
}

void ins_get_corrections_position(double* latitude, double* longitude)
{
    if (auto* c = moteur()) {
        // Each total adds the cumulated corrections to the pending one from the current cycle.
        const integrateur_nav* nav = c->integrateur;
        *latitude = nav->corrections_position_cumulees[0] + nav->corrections[CORRECTION_LATITUDE];
        *longitude = nav->corrections_position_cumulees[1] + nav->corrections[CORRECTION_LONGITUDE];
    }
}

void ins_get_corrections_vitesse(double* est, double* nord, double* haut)
{
    if (auto* c = moteur()) {
        // Velocity totals, same sum of cumulated and pending corrections, in east, north, up
        // order.
        const integrateur_nav* nav = c->integrateur;
        *est = nav->corrections_vitesse_cumulees[0] + nav->corrections[CORRECTION_VITESSE_EST];
        *nord = nav->corrections_vitesse_cumulees[1] + nav->corrections[CORRECTION_VITESSE_NORD];
        *haut = nav->corrections_vitesse_cumulees[2] + nav->corrections[CORRECTION_VITESSE_VERTICALE];
    }
}

void ins_get_corrections_attitude(double* a, double* b, double* c3)
{
    if (auto* c = moteur()) {
        // Attitude totals, three consecutive correction slots.
        const integrateur_nav* nav = c->integrateur;
        *a = nav->corrections_attitude_cumulees[0] + nav->corrections[CORRECTION_ATTITUDE];
        *b = nav->corrections_attitude_cumulees[1] + nav->corrections[CORRECTION_ATTITUDE + 1];
        *c3 = nav->corrections_attitude_cumulees[2] + nav->corrections[CORRECTION_ATTITUDE + 2];
    }
}

void ins_get_etat_mer(double* etat, double* z1, double* z2, double* z3)
{
    // The sea state is written only with an engine, but the three other outputs are always zeroed.
    if (auto* c = moteur())
        *etat = pilonnement_get_type_mer(c->pilonnement);
    *z1 = *z2 = *z3 = 0.0;
}

double ins_get_ecart_type_desalignement_dvl_cap()
{
    auto* c = moteur();
    const int i = filtre_indice(GROUPE_DESALIGNEMENT_DVL_CAP, 0);
    // Standard deviation from the Kalman variance; a negative variance counts as 0, and a missing
    // engine or state gives 0.
    return (c && i >= 0) ? std::sqrt(std::max(Kalman_variance_etat(c->filtre->kalman, i), 0.0)) : 0.0;
}

void ins_get_sorties_alignement_fin(double* roulis, double* tangage, double* cap)
{
    ecrire3(&sortie()[SORTIE_ALIGNEMENT_FIN], roulis, tangage, cap);
}

void ins_get_ecart_alignement_a(double* x, double* y, double* z, double* w)
{
    if (auto* c = moteur()) {
        const quaternion& q = *c->sortie->q_ecart_alignement_a;
        *x = q.x;
        *y = q.y;
        *z = q.z;
        *w = q.w;
    }
}

void ins_get_ecart_alignement_b(double* x, double* y, double* z, double* w)
{
    if (auto* c = moteur()) {
        const quaternion& q = *c->sortie->q_ecart_alignement_b;
        *x = q.x;
        *y = q.y;
        *z = q.z;
        *w = q.w;
    }
}

void ins_get_calibration_estime(double* angle, double* rapport, double* facteur)
{
    ins_centrale* c = moteur();
    if (!c)
        return;
    const estime_dvl* e = c->estime;
    const integrateur_nav* nav = c->integrateur;
    // Both end points are rebuilt from the same start point and radii.
    const double irm = e->inv_rayon_meridien, irt = e->inv_rayon_transverse;
    // Both displacements from the start point: the dead-reckoned one and the integrated one.
    const double lat1 = e->latitude_depart + e->deplacement_total.x * irm;
    // The dead-reckoning displacement is north, west, so west is subtracted for longitude.
    const double lon1 = e->longitude_depart - e->deplacement_total.y * irt / e->cos_latitude;
    // The integrator's ENU displacement uses y for north and adds x for east.
    const double lat2 = e->latitude_depart + nav->deplacement_enu.y * irm;
    const double lon2 = e->longitude_depart + nav->deplacement_enu.x * irt / e->cos_latitude;
    // Gives the angle and length ratio between the two displacements.
    geo_ecart_relatif(e->latitude_depart, e->longitude_depart, lat1, lon1, lat2, lon2, angle,
                      rapport);
    // Composes the DVL's current scale factor with the ratio: k = 0.01 and ratio 0.02 give 1.01 *
    // 1.02 - 1 = 0.0302.
    const double k = c->capteurs->dvl_fond->facteur_echelle;
    *facteur = (1 + k) * (1 + *rapport) - 1;
}

void ins_set_position_utm(double est, double nord, double altitude, int zone, int hemisphere)
{
    ins_centrale* c = moteur();
    if (!c)
        return;
    double latitude = 0, longitude = 0;
    // Band letters from N up are the northern hemisphere.
    utm_to_geo(c->ellipsoide, nord, est, hemisphere ? 'N' : 'M', zone, &latitude, &longitude);
    // Goes through ins_set_position so the altitude mode and alignment handling apply as for a
    // geographic fix.
    ins_set_position(latitude, longitude, altitude);
}

void ins_get_position_reference_utm(double* est, double* nord, double* altitude, char* lettre,
                                    int* zone)
{
    ins_centrale* c = moteur();
    if (!c)
        return;
    // The reference position is converted to UTM, with the band letter and zone returned.
    utm_from_geo(c->ellipsoide, c->capteurs->reference_latitude, c->capteurs->reference_longitude,
                 nord, est, lettre, zone);
    *altitude = c->capteurs->reference_altitude;
}

void ins_set_timer_aide(double secondes)
{
    // Sets the time without aiding, in seconds.
    if (auto* c = moteur())
        temps_set(c->timer_sans_aide, secondes);
}

void ins_set_alignement_rapide(int actif)
{
    // Stored on the engine as given; any nonzero value counts as active.
    if (auto* c = moteur())
        c->alignement_rapide = actif;
}

// Constant zero, independent of any engine.
double ins_get_zero() { return 0.0; }
