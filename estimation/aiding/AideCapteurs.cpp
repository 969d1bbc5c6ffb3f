/*
 * Feeds sensor measurements into the current inertial central's sensor channels and sets those
 * channels' parameters. Each entry point finds the current central through ins_centrale_courante.
 * It does nothing when there is no central or when its sensor index is out of range. Pushes go
 * through the ins_pousser_*_canal functions, which choose the flag passed to the channel's push.
 * While the central is aligning, they also copy an accepted measurement straight into the
 * integrator's velocity, position or altitude. Setters floor standard deviations and set rejection
 * modes, and most getters report REJET_ACTIF as REJET_AUTO_UNIQUE.
 */
#include "estimation/aiding/AideCapteurs.h"

#include "estimation/deadreckoning/EstimeDvl.h"
#include "estimation/engine/InsCentrale.h"
#include "estimation/filter/ConfigurationFiltre.h"
#include "estimation/filter/FiltreIns.h"
#include "estimation/kalman/TestRejet.h"
#include "estimation/numeric/Constantes.h"
#include "estimation/sensors/EnsembleCapteurs.h"
#include "estimation/status/EtatFiltre.h"
#include "estimation/status/StatutAlgo.h"
#include "estimation/strapdown/IntegrateurNav.h"

#include <algorithm>
#include <cmath>

namespace {

// Floors for standard deviations: a value below its floor is raised to it, so a speed deviation of
// 0.001 becomes 0.003.
constexpr double PLANCHER_VITESSE = 0.003;
constexpr double PLANCHER_POSITION = 0.01;
constexpr double PLANCHER_PROFONDEUR = 0.001;
// Filter-state bits that mark the start of a vertical convergence; any one of them being set
// counts.
constexpr uint32_t CONVERGENCE_DEBUT = VERTICAL_DEMANDE | VERTICAL_RELAXATION;

ensemble_capteurs* capteurs()
{
    // Returns null when no central is current, and every caller checks for that before use.
    ins_centrale* c = ins_centrale_courante();
    return c ? c->capteurs : nullptr;
}

bool en_alignement(const ins_centrale* c) { return (c->statut_1 & STATUT1_ALIGNEMENT) != 0; }

int mode_de(const test_rejet* r) { return static_cast<int>(r->mode); }

int mode_rapporte(const test_rejet* r)
{
    const int m = mode_de(r);
    // Getters that use this show REJET_ACTIF as REJET_AUTO_UNIQUE, while dvl_fond_get_mode_rejet
    // and usbl_get_mode_rejet return the raw mode.
    return m == REJET_ACTIF ? static_cast<int>(REJET_AUTO_UNIQUE) : m;
}

double plancher(double v, double p) { return v < p ? p : v; }

// For central types 13 and 15, dvl_set_desalignement leaves the water-track channel unchanged.
bool terrestre_odometre() { return type_centrale_courant == 13 || type_centrale_courant == 15; }

navigation_capteurs nav_de(ins_centrale* c)
{
    return navigation_capteurs_depuis(c->integrateur, c->ellipsoide);
}

// True when the latency is not negative and the channel is not flagged CANAL_RETENU; only then is
// the bottom-track velocity bias subtracted.
bool maintenant(int flags, double d) { return d >= 0.0 && !(flags & CANAL_RETENU); }

void depart_estime(ins_centrale* c)
{
    integrateur_nav* nav = c->integrateur;
    // The dead-reckoning estimate starts from the integrated position without its latitude and
    // longitude corrections.
    estime_dvl_depart(c->estime, nav->latitude - nav->corrections[CORRECTION_LATITUDE],
                      nav->longitude - nav->corrections[CORRECTION_LONGITUDE], nav->altitude);
}

// Position fixes move the integrated position while aligning.
void position_alignement(ins_centrale* c, const canal_position* p)
{
    // Altitude is kept, and only latitude and longitude take the corrected fix.
    integrateur_set_position(c->integrateur, p->latitude_corrigee, p->longitude_corrigee,
                             c->integrateur->altitude, c->ellipsoide, 0);
}

} // namespace

void ins_pousser_vitesse_canal(canal_vitesse* canal, const double y_recu[3], double d)
{
    ins_centrale* c = ins_centrale_courante();
    if (!c || !canal)
        return;
    ensemble_capteurs* e = c->capteurs;
    const bool fond = canal == e->dvl_fond;
    const int mode = mode_de(canal->rejet);
    // Works on a local copy, so removing the bias leaves the caller's array unchanged.
    double y[3] = {y_recu[0], y_recu[1], y_recu[2]};
    if (fond && maintenant(canal->flags, d))
        for (int k = 0; k < 3; ++k)
            y[k] -= canal->biais_vitesse[k];
    // The flag passed to the push is cleared in always-reject mode, while aligning, and for bottom
    // track when STATUT1_ESTIME is set.
    const bool sans = mode == REJET_TOUJOURS || en_alignement(c) ||
                      (fond && (c->statut_1 & STATUT1_ESTIME));
    const bool present = canal_vitesse_pousser(e, canal, y, c->temps_courant, d, !sans, nav_de(c));
    // A bottom-track push with the flag cleared ends a wait for velocity and starts the
    // dead-reckoning estimate from the current position.
    if (fond && sans && (c->estime->drapeaux & ESTIME_ATTENTE_VITESSE)) {
        c->estime->drapeaux &= ~ESTIME_ATTENTE_VITESSE;
        depart_estime(c);
    }
    // The integrator is overwritten only while aligning, with a measurement the channel took, and
    // in a mode other than always-reject.
    if (!present || mode == REJET_TOUJOURS || !en_alignement(c))
        return;
    integrateur_nav* nav = c->integrateur;
    if (fond) {
        nav->vitesse.x = canal->vitesse_corrigee_nav[0];
        nav->vitesse.y = canal->vitesse_corrigee_nav[1];
        nav->vitesse.z = canal->vitesse_corrigee_nav[2];
    } else if (canal == e->dvl_eau) {
        // Water-track speed sets the two current corrections: a nav velocity of (1, 2) and a
        // water-track velocity of (0.5, 2.5) give 0.5 and 0.5.
        nav->corrections[CORRECTION_FILTRE_COURANT] = canal->vitesse_corrigee_nav[1] - nav->vitesse.y;
        nav->corrections[CORRECTION_FILTRE_COURANT + 1] =
            nav->vitesse.x - canal->vitesse_corrigee_nav[0];
    }
}

void ins_pousser_position_canal(canal_position* canal, double latitude, double longitude, double d)
{
    ins_centrale* c = ins_centrale_courante();
    if (!c || !canal)
        return;
    // Negative longitudes of non-external channels are raised by two pi, so -0.1 radian becomes
    // about 6.183.
    if (canal->type != CANAL_EXTERNE && longitude < 0)
        longitude += INS_DEUX_PI;
    const int mode = mode_de(canal->rejet);
    const bool sans = mode == REJET_TOUJOURS || en_alignement(c);
    const bool present = canal_position_pousser(c->capteurs, canal, latitude, longitude,
                                                c->temps_courant, d, !sans, nav_de(c));
    if (present && mode != REJET_TOUJOURS && en_alignement(c))
        position_alignement(c, canal);
}

void ins_pousser_altitude_canal(canal_altitude* canal, double altitude, int mode_gps, double d)
{
    ins_centrale* c = ins_centrale_courante();
    if (!c || !canal)
        return;
    const uint32_t s1 = c->statut_1;
    const uint32_t ef = c->filtre->etat_filtre;
    const bool debut = (ef & CONVERGENCE_DEBUT) != 0;
    bool sauf = false;
    bool mode_compatible = false;
    switch (canal->type) {
    case CANAL_ALT_GPS:
        // GPS altitude clears the flag under the depth or stabilised altitude bits, or at a
        // convergence start. It qualifies under STATUT1_ALTITUDE_GPS, and under
        // STATUT1_ALTITUDE_HYDRO only with mode_gps 4.
        sauf = (s1 & (STATUT1_ALTITUDE_PROFONDEUR | STATUT1_ALTITUDE_STABILISEE)) || debut;
        mode_compatible = (s1 & (STATUT1_ALTITUDE_GPS | STATUT1_ALTITUDE_HYDRO)) &&
                          ((s1 & STATUT1_ALTITUDE_GPS) || mode_gps == 4);
        break;
    case CANAL_ALT_PROFONDEUR:
        // Depth clears the flag unless the depth altitude bit is set, and qualifies only under
        // that bit.
        sauf = !(s1 & STATUT1_ALTITUDE_PROFONDEUR) || debut;
        mode_compatible = (s1 & STATUT1_ALTITUDE_PROFONDEUR) != 0;
        break;
    default: // USBL and external altitude
        // USBL and external altitude clear the flag under the GPS, stabilised or hydro altitude
        // bits, and qualify only under the depth bit.
        sauf = (s1 & (STATUT1_ALTITUDE_GPS | STATUT1_ALTITUDE_STABILISEE | STATUT1_ALTITUDE_HYDRO)) ||
               debut;
        mode_compatible = (s1 & STATUT1_ALTITUDE_PROFONDEUR) != 0;
        break;
    }
    const int mode = mode_de(canal->rejet);
    const bool sans = mode == REJET_TOUJOURS || en_alignement(c) || sauf;
    const bool present = canal_altitude_pousser(c->capteurs, canal, altitude, mode_gps,
                                                c->temps_courant, d, !sans, nav_de(c));
    if (!present || mode == REJET_TOUJOURS)
        return;
    // Outside alignment, the altitude is overwritten only when VERTICAL_CHANGEMENT is set during a
    // convergence start.
    const bool phase = en_alignement(c) || ((ef & VERTICAL_CHANGEMENT) && debut);
    if (mode_compatible && phase)
        c->integrateur->altitude = canal->altitude_corrigee;
}

void ins_pousser_lbl_canal(canal_lbl* canal, double latitude, double longitude, double altitude,
                           double distance, double d)
{
    ins_centrale* c = ins_centrale_courante();
    if (!c || !canal)
        return;
    // LBL only sets the push flag and never writes the integrator directly.
    const bool sans = mode_de(canal->rejet) == REJET_TOUJOURS || en_alignement(c);
    canal_lbl_pousser(c->capteurs, canal, latitude, longitude, altitude, distance, c->temps_courant,
                      d, !sans, nav_de(c));
}

// --- pushes ---

void dvl_fond_push_vitesse(double vx, double vy, double vz, double latence)
{
    if (auto* e = capteurs()) {
        const double y[3] = {vx, vy, vz};
        ins_pousser_vitesse_canal(e->dvl_fond, y, latence);
    }
}

void dvl_eau_push_vitesse(double vx, double vy, double vz, double latence)
{
    if (auto* e = capteurs()) {
        const double y[3] = {vx, vy, vz};
        ins_pousser_vitesse_canal(e->dvl_eau, y, latence);
    }
}

void loch_em_push_vitesse(int i, double vitesse, double latence)
{
    auto* e = capteurs();
    if (!e || i < 0 || i > 1)
        return;
    // The EM log gives one speed along X, and Y and Z are pushed as 0.
    const double y[3] = {vitesse, 0.0, 0.0};
    ins_pousser_vitesse_canal(e->loch_em[i], y, latence);
}

void vitesse_aux_push_vitesse(int i, double vx, double vy, double vz, double latence)
{
    auto* e = capteurs();
    if (!e || i < 0 || i > 1)
        return;
    const double y[3] = {vx, vy, vz};
    ins_pousser_vitesse_canal(e->vitesse_aux[i], y, latence);
}

void gps_push_position(int i, double latitude, double longitude, double latence)
{
    auto* e = capteurs();
    if (e && i >= 0 && i <= 2)
        ins_pousser_position_canal(e->gps_position[i], latitude, longitude, latence);
}

void gps_push_altitude(int i, int mode_gps, double altitude, double latence)
{
    auto* e = capteurs();
    if (e && i >= 0 && i <= 2)
        ins_pousser_altitude_canal(e->gps_altitude[i], altitude, mode_gps, latence);
}

void usbl_push_position(int i, double latitude, double longitude, double latence)
{
    auto* e = capteurs();
    if (e && i >= 0 && i <= 2)
        ins_pousser_position_canal(e->usbl_position[i], latitude, longitude, latence);
}

void usbl_push_altitude(int i, double altitude, double latence)
{
    auto* e = capteurs();
    if (e && i >= 0 && i <= 2)
        ins_pousser_altitude_canal(e->usbl_altitude[i], altitude, 0, latence);
}

void profondeur_push(double profondeur, double latence)
{
    // Depth is pushed as a negative altitude, so 12 m deep gives -12.
    if (auto* e = capteurs())
        ins_pousser_altitude_canal(e->profondeur, -profondeur, 0, latence);
}

void lbl_push_mesure(int b, double latitude, double longitude, double altitude, double distance,
                     double latence)
{
    auto* e = capteurs();
    if (!e)
        return;
    // Beacons 0 to 3 go to the LBL channels, -1 sends the fix to the external position and
    // altitude channels, and other values are ignored.
    if (b >= 0 && b <= 3) {
        ins_pousser_lbl_canal(e->lbl[b], latitude, longitude, altitude, distance, latence);
    } else if (b == -1) {
        ins_pousser_position_canal(e->position_externe, latitude, longitude, latence);
        ins_pousser_altitude_canal(e->altitude_externe, altitude, 0, latence);
    }
}

// --- set-up ---

void dvl_set_bdl(double x, double y, double z)
{
    // One lever arm is set for both bottom and water track.
    if (auto* e = capteurs()) {
        canal_vitesse_set_bdl(e->dvl_fond, x, y, z);
        canal_vitesse_set_bdl(e->dvl_eau, x, y, z);
    }
}

void dvl_set_desalignement(double roulis, double tangage, double cap)
{
    if (auto* e = capteurs()) {
        canal_vitesse_set_desalignement(e->dvl_fond, roulis, tangage, cap);
        // Central types 13 and 15 keep the water-track misalignment as it was.
        if (!terrestre_odometre())
            canal_vitesse_set_desalignement(e->dvl_eau, roulis, tangage, cap);
    }
}

void dvl_set_facteur_echelle(double k)
{
    if (auto* e = capteurs()) {
        canal_vitesse_set_facteur_echelle(e->dvl_fond, k);
        canal_vitesse_set_facteur_echelle(e->dvl_eau, k);
    }
}

void dvl_set_modele_cap_seul(int actif)
{
    if (auto* e = capteurs()) {
        // Both channels take the same flag.
        e->dvl_fond->modele_cap_seul = actif;
        e->dvl_eau->modele_cap_seul = actif;
    }
}

void dvl_fond_set_ecart_type(double sx, double sy, double sz)
{
    // Each axis is floored on its own.
    if (auto* e = capteurs())
        canal_vitesse_set_ecart_type(e->dvl_fond, plancher(sx, PLANCHER_VITESSE),
                                     plancher(sy, PLANCHER_VITESSE), plancher(sz, PLANCHER_VITESSE));
}

void dvl_fond_set_biais_vitesse(double bx, double by, double bz)
{
    if (auto* e = capteurs()) {
        // Kept on the channel and subtracted from bottom-track speeds in
        // ins_pousser_vitesse_canal.
        e->dvl_fond->biais_vitesse[0] = bx;
        e->dvl_fond->biais_vitesse[1] = by;
        e->dvl_fond->biais_vitesse[2] = bz;
    }
}

void dvl_fond_set_mode_rejet(int mode)
{
    if (auto* e = capteurs())
        rejet_set_mode(e->dvl_fond->rejet, mode);
}

int dvl_fond_get_mode_rejet()
{
    auto* e = capteurs();
    return e ? mode_de(e->dvl_fond->rejet) : 0;
}

void dvl_eau_set_bdl(double x, double y, double z)
{
    if (auto* e = capteurs())
        canal_vitesse_set_bdl(e->dvl_eau, x, y, z);
}

void dvl_eau_set_desalignement(double roulis, double tangage, double cap)
{
    if (auto* e = capteurs())
        canal_vitesse_set_desalignement(e->dvl_eau, roulis, tangage, cap);
}

void dvl_eau_set_facteur_echelle(double k)
{
    if (auto* e = capteurs())
        canal_vitesse_set_facteur_echelle(e->dvl_eau, k);
}

void dvl_eau_set_ecart_type(double sx, double sy, double sz)
{
    if (auto* e = capteurs())
        canal_vitesse_set_ecart_type(e->dvl_eau, plancher(sx, PLANCHER_VITESSE),
                                     plancher(sy, PLANCHER_VITESSE), plancher(sz, PLANCHER_VITESSE));
}

void dvl_eau_set_mode_rejet(int mode)
{
    if (auto* e = capteurs())
        rejet_set_mode(e->dvl_eau->rejet, mode);
}

int dvl_eau_get_mode_rejet()
{
    auto* e = capteurs();
    return e ? mode_rapporte(e->dvl_eau->rejet) : 0;
}

void gps_set_bdl(int i, double x, double y, double z)
{
    auto* e = capteurs();
    if (!e || i < 0 || i > 2)
        return;
    canal_position_set_bdl(e->gps_position[i], x, y, z);
    canal_altitude_set_bdl(e->gps_altitude[i], x, y, z);
}

namespace {

void ecart_type_position(canal_position* c, double nord, double est, double covariance)
{
    // Deviations are floored at 0.01 m and then converted to radians. The covariance is in square
    // metres, so it takes the factor twice.
    const double sn = plancher(nord, PLANCHER_POSITION) * RADIANS_PAR_METRE;
    const double se = plancher(est, PLANCHER_POSITION) * RADIANS_PAR_METRE;
    const double cov = covariance * RADIANS_PAR_METRE * RADIANS_PAR_METRE;
    canal_position_set_ecart_type(c, sn, se, cov);
}

} // namespace

void gps_set_ecart_type(int i, double nord, double est, double covariance, double altitude)
{
    auto* e = capteurs();
    if (!e || i < 0 || i > 2)
        return;
    ecart_type_position(e->gps_position[i], nord, est, covariance);
    // The altitude deviation has the same 0.01 m floor but stays in metres.
    canal_altitude_set_ecart_type(e->gps_altitude[i], plancher(altitude, PLANCHER_POSITION));
}

void gps_set_mode_rejet(int i, int mode)
{
    auto* e = capteurs();
    if (!e || i < 0 || i > 2)
        return;
    // Position and altitude of the same receiver share one mode.
    rejet_set_mode(e->gps_position[i]->rejet, mode);
    rejet_set_mode(e->gps_altitude[i]->rejet, mode);
}

int gps_get_mode_rejet(int i)
{
    auto* e = capteurs();
    return (e && i >= 0 && i <= 2) ? mode_rapporte(e->gps_position[i]->rejet) : 0;
}

double gps_get_duree_refus(int i)
{
    ins_centrale* c = ins_centrale_courante();
    if (!c || i < 0 || i > 2)
        return 0.0;
    return rejet_duree_refus(c->capteurs->gps_position[i]->rejet, c->temps_courant);
}

int gps_get_reacquisitions(int i)
{
    ins_centrale* c = ins_centrale_courante();
    if (!c || i < 0 || i > 2)
        return 0;
    // The count is read straight from the position channel's rejection test.
    return static_cast<int>(c->capteurs->gps_position[i]->rejet->nombre_reacquisitions);
}

void gps_get_position_mesuree(int i, double* latitude, double* longitude)
{
    // Out of range or without a central, the outputs are left untouched.
    auto* e = capteurs();
    if (!e || i < 0 || i > 2)
        return;
    *latitude = e->gps_position[i]->latitude_mesuree;
    *longitude = e->gps_position[i]->longitude_mesuree;
}

void gps_get_altitude_mesuree(int i, double* altitude)
{
    auto* e = capteurs();
    if (e && i >= 0 && i <= 2)
        *altitude = e->gps_altitude[i]->altitude_mesuree;
}

void usbl_set_bdl(int i, double x, double y, double z)
{
    auto* e = capteurs();
    if (!e || i < 0 || i > 2)
        return;
    canal_position_set_bdl(e->usbl_position[i], x, y, z);
    canal_altitude_set_bdl(e->usbl_altitude[i], x, y, z);
}

void usbl_set_ecart_type_position(int i, double nord, double est, double covariance)
{
    auto* e = capteurs();
    if (e && i >= 0 && i <= 2)
        ecart_type_position(e->usbl_position[i], nord, est, covariance);
}

void usbl_set_ecart_type_altitude(int i, double ecart_type)
{
    auto* e = capteurs();
    if (e && i >= 0 && i <= 2)
        canal_altitude_set_ecart_type(e->usbl_altitude[i], plancher(ecart_type, PLANCHER_POSITION));
}

void usbl_set_mode_rejet(int i, int mode)
{
    auto* e = capteurs();
    if (!e || i < 0 || i > 2)
        return;
    rejet_set_mode(e->usbl_position[i]->rejet, mode);
    rejet_set_mode(e->usbl_altitude[i]->rejet, mode);
}

int usbl_get_mode_rejet(int i)
{
    auto* e = capteurs();
    // Returns the raw mode, unlike gps_get_mode_rejet.
    return (e && i >= 0 && i <= 2) ? mode_de(e->usbl_position[i]->rejet) : 0;
}

void profondeur_set_bdl(double x, double y, double z)
{
    if (auto* e = capteurs())
        canal_altitude_set_bdl(e->profondeur, x, y, z);
}

void profondeur_set_ecart_type(double ecart_type)
{
    // The depth floor is 0.001.
    if (auto* e = capteurs())
        canal_altitude_set_ecart_type(e->profondeur, plancher(ecart_type, PLANCHER_PROFONDEUR));
}

void profondeur_set_mode_rejet(int mode)
{
    if (auto* e = capteurs())
        rejet_set_mode(e->profondeur->rejet, mode);
}

int profondeur_get_mode_rejet()
{
    auto* e = capteurs();
    return e ? mode_rapporte(e->profondeur->rejet) : 0;
}

void lbl_set_bdl(int b, double x, double y, double z)
{
    auto* e = capteurs();
    if (!e)
        return;
    // The external channels take the lever arm on every call, whatever b is, even out of range.
    if (b >= 0 && b <= 3)
        canal_lbl_set_bdl(e->lbl[b], x, y, z);
    canal_position_set_bdl(e->position_externe, x, y, z);
    canal_altitude_set_bdl(e->altitude_externe, x, y, z);
}

void lbl_set_ecart_type(int b, double ecart_type)
{
    auto* e = capteurs();
    if (!e)
        return;
    // The LBL floor is the depth one, 0.001, shared by the beacon and both external channels.
    const double s = plancher(ecart_type, PLANCHER_PROFONDEUR);
    if (b >= 0 && b <= 3)
        canal_lbl_set_ecart_type(e->lbl[b], s);
    canal_altitude_set_ecart_type(e->altitude_externe, s);
    // The external fix takes metres like the other position channels.
    ecart_type_position(e->position_externe, s, s, 0.0);
}

void lbl_set_mode_rejet(int b, int mode)
{
    auto* e = capteurs();
    if (!e)
        return;
    if (b >= 0 && b <= 3)
        rejet_set_mode(e->lbl[b]->rejet, mode);
    // The external channels take the mode on every call, whatever b is.
    rejet_set_mode(e->position_externe->rejet, mode);
    rejet_set_mode(e->altitude_externe->rejet, mode);
}

int lbl_get_mode_rejet(int b)
{
    auto* e = capteurs();
    // Only beacons 0 to 3 are reported, so -1 gives 0.
    return (e && b >= 0 && b <= 3) ? mode_rapporte(e->lbl[b]->rejet) : 0;
}

void loch_em_set_bdl(int i, double x, double y, double z)
{
    auto* e = capteurs();
    if (e && i >= 0 && i <= 1)
        canal_vitesse_set_bdl(e->loch_em[i], x, y, z);
}

void loch_em_set_desalignement(int i, double roulis, double tangage, double cap)
{
    auto* e = capteurs();
    if (e && i >= 0 && i <= 1)
        canal_vitesse_set_desalignement(e->loch_em[i], roulis, tangage, cap);
}

void loch_em_set_facteur_echelle(int i, double k)
{
    auto* e = capteurs();
    if (e && i >= 0 && i <= 1)
        canal_vitesse_set_facteur_echelle(e->loch_em[i], k);
}

void loch_em_set_ecart_type(int i, double ecart_type)
{
    auto* e = capteurs();
    if (e && i >= 0 && i <= 1) {
        // One deviation is used for all three axes.
        const double s = plancher(ecart_type, PLANCHER_VITESSE);
        canal_vitesse_set_ecart_type(e->loch_em[i], s, s, s);
    }
}

void loch_em_set_mode_rejet(int i, int mode)
{
    auto* e = capteurs();
    if (e && i >= 0 && i <= 1)
        rejet_set_mode(e->loch_em[i]->rejet, mode);
}

int loch_em_get_mode_rejet(int i)
{
    auto* e = capteurs();
    return (e && i >= 0 && i <= 1) ? mode_rapporte(e->loch_em[i]->rejet) : 0;
}

void vitesse_aux_set_bdl(int i, double x, double y, double z)
{
    auto* e = capteurs();
    if (e && i >= 0 && i <= 1)
        canal_vitesse_set_bdl(e->vitesse_aux[i], x, y, z);
}

void vitesse_aux_set_desalignement(int i, double roulis, double tangage, double cap)
{
    auto* e = capteurs();
    if (e && i >= 0 && i <= 1)
        canal_vitesse_set_desalignement(e->vitesse_aux[i], roulis, tangage, cap);
}

void vitesse_aux_set_facteur_echelle(int i, double k)
{
    auto* e = capteurs();
    if (e && i >= 0 && i <= 1)
        canal_vitesse_set_facteur_echelle(e->vitesse_aux[i], k);
}

void vitesse_aux_set_ecart_type(int i, double sx, double sy, double sz)
{
    auto* e = capteurs();
    // Each axis is floored at 0.003, like the DVL deviations.
    if (e && i >= 0 && i <= 1)
        canal_vitesse_set_ecart_type(e->vitesse_aux[i], plancher(sx, PLANCHER_VITESSE),
                                     plancher(sy, PLANCHER_VITESSE), plancher(sz, PLANCHER_VITESSE));
}
