/*
 * Gives the engine an object-style facade over the estimation core's free functions. Most members
 * pass their arguments unchanged to the global function of the same name; a few rename the call or
 * fill in fixed arguments. GetEndState gathers the integrator's state, attitude, biases and their
 * standard deviations into one structure, converting angles to degrees and biases to deg/h and
 * micro-g.
 */
#include "engine/core/KlfCore.h"

#include "estimation/facade/Ins.h"
#include "estimation/merge/Fusion.h"
#include "estimation/quaternion/Quaternion.h"

namespace Application_Kalfus {

// Calls whose name and arguments are those of the core.
#define KLF_FORWARD(name, params, args) \
    void CKlfFacadeCore::name params { ::name args; }

// The :: in the macro is needed: inside a member, an unqualified name finds the member itself
// first, so the call would recurse instead of reaching the core.
KLF_FORWARD(ins_set_type_centrale, (int code), (code))
KLF_FORWARD(ins_set_type_gyro, (int classe), (classe))
KLF_FORWARD(ins_set_type_accelero, (int classe), (classe))
KLF_FORWARD(ins_set_saturation, (int code), (code))
KLF_FORWARD(ins_set_algorithme, (int code), (code))
KLF_FORWARD(ins_set_type_boitier, (int code), (code))
KLF_FORWARD(ins_set_masque_groupes_etat, (unsigned masque), (masque))
KLF_FORWARD(ins_init_position, (double lat, double lon, double alt), (lat, lon, alt))
KLF_FORWARD(ins_set_position, (double lat, double lon, double alt), (lat, lon, alt))
KLF_FORWARD(ins_set_orientation_montage, (int code), (code))
KLF_FORWARD(ins_set_desalignement_usine, (double cap, double roulis, double tangage), (cap, roulis, tangage))
KLF_FORWARD(ins_set_desalignement_fin, (double cap, double roulis, double tangage), (cap, roulis, tangage))
KLF_FORWARD(ins_set_inv_tau_gyro, (double v), (v))
KLF_FORWARD(ins_set_attenuation_biais_gyro, (double v), (v))
KLF_FORWARD(ins_set_inv_tau_accelero, (double v), (v))
KLF_FORWARD(ins_set_attenuation_biais_accelero, (double v), (v))
KLF_FORWARD(filtre_reset, (), ())
KLF_FORWARD(ins_set_biais_systeme_accelero, (double x, double y, double z), (x, y, z))
KLF_FORWARD(ins_set_biais_systeme_gyro, (double x, double y, double z), (x, y, z))
KLF_FORWARD(ins_set_bdl_centre_gravite, (double x, double y, double z), (x, y, z))
KLF_FORWARD(ins_set_etat_mer, (double code), (code))
KLF_FORWARD(ins_set_bdl_point, (int i, double x, double y, double z), (i, x, y, z))
KLF_FORWARD(ins_set_temps_correlation_courant, (double tau), (tau))
KLF_FORWARD(ins_set_amplitude_courant, (double amplitude), (amplitude))
KLF_FORWARD(ins_init_convergence_statique, (int p, int o, int l, double bruit), (p, o, l, bruit))
KLF_FORWARD(ins_set_duree_alignement, (double secondes), (secondes))
KLF_FORWARD(ins_set_periode_recomposition, (int periode), (periode))
KLF_FORWARD(ins_set_lissage_usbl, (double seuil, double lambda), (seuil, lambda))
KLF_FORWARD(ins_set_ecart_type_contrainte_vitesse, (double laterale, double verticale), (laterale, verticale))
KLF_FORWARD(ins_set_vitesse, (double nord, double ouest, double haut), (nord, ouest, haut))
KLF_FORWARD(ins_set_attitude, (double cap, double roulis, double tangage), (cap, roulis, tangage))
KLF_FORWARD(ins_set_quaternion, (double a, double b, double c, double d), (a, b, c, d))
KLF_FORWARD(ins_clamp_ecart_type_position, (double f, double a, double b, double c), (f, a, b, c))
KLF_FORWARD(ins_clamp_ecart_type_vitesse, (double f, double a, double b, double c), (f, a, b, c))
KLF_FORWARD(ins_clamp_ecart_type_attitude, (double f, double a, double b, double c), (f, a, b, c))
KLF_FORWARD(ins_clamp_ecart_type_biais_gyro, (double f, double a, double b, double c), (f, a, b, c))
KLF_FORWARD(ins_clamp_ecart_type_biais_accelero, (double f, double a, double b, double c), (f, a, b, c))
KLF_FORWARD(dvl_set_modele_cap_seul, (int actif), (actif))
KLF_FORWARD(dvl_set_desalignement, (double r, double t, double c), (r, t, c))
KLF_FORWARD(dvl_set_bdl, (double x, double y, double z), (x, y, z))
KLF_FORWARD(dvl_set_facteur_echelle, (double k), (k))
KLF_FORWARD(dvl_fond_set_ecart_type, (double x, double y, double z), (x, y, z))
KLF_FORWARD(dvl_fond_set_biais_vitesse, (double x, double y, double z), (x, y, z))
KLF_FORWARD(dvl_fond_set_mode_rejet, (int mode), (mode))
KLF_FORWARD(dvl_fond_push_vitesse, (double x, double y, double z, double l), (x, y, z, l))
KLF_FORWARD(dvl_eau_set_desalignement, (double r, double t, double c), (r, t, c))
KLF_FORWARD(dvl_eau_set_bdl, (double x, double y, double z), (x, y, z))
KLF_FORWARD(dvl_eau_set_facteur_echelle, (double k), (k))
KLF_FORWARD(dvl_eau_set_ecart_type, (double x, double y, double z), (x, y, z))
KLF_FORWARD(dvl_eau_set_mode_rejet, (int mode), (mode))
KLF_FORWARD(dvl_eau_push_vitesse, (double x, double y, double z, double l), (x, y, z, l))
KLF_FORWARD(loch_em_set_desalignement, (int i, double r, double t, double c), (i, r, t, c))
KLF_FORWARD(loch_em_set_bdl, (int i, double x, double y, double z), (i, x, y, z))
KLF_FORWARD(loch_em_set_facteur_echelle, (int i, double k), (i, k))
KLF_FORWARD(loch_em_set_ecart_type, (int i, double s), (i, s))
KLF_FORWARD(loch_em_set_mode_rejet, (int i, int mode), (i, mode))
KLF_FORWARD(loch_em_push_vitesse, (int i, double v, double l), (i, v, l))
KLF_FORWARD(vitesse_aux_set_ecart_type, (int i, double x, double y, double z), (i, x, y, z))
KLF_FORWARD(vitesse_aux_set_desalignement, (int i, double r, double t, double c), (i, r, t, c))
KLF_FORWARD(vitesse_aux_set_bdl, (int i, double x, double y, double z), (i, x, y, z))
KLF_FORWARD(vitesse_aux_set_facteur_echelle, (int i, double k), (i, k))
KLF_FORWARD(gps_set_bdl, (int i, double x, double y, double z), (i, x, y, z))
KLF_FORWARD(gps_set_ecart_type, (int i, double n, double e, double c, double a), (i, n, e, c, a))
KLF_FORWARD(gps_set_mode_rejet, (int i, int mode), (i, mode))
KLF_FORWARD(gps_push_position, (int i, double lat, double lon, double l), (i, lat, lon, l))
KLF_FORWARD(gps_push_altitude, (int i, int mode, double alt, double l), (i, mode, alt, l))
KLF_FORWARD(usbl_set_bdl, (int i, double x, double y, double z), (i, x, y, z))
KLF_FORWARD(usbl_set_ecart_type_position, (int i, double n, double e, double c), (i, n, e, c))
KLF_FORWARD(usbl_set_ecart_type_altitude, (int i, double s), (i, s))
KLF_FORWARD(usbl_set_mode_rejet, (int i, int mode), (i, mode))
KLF_FORWARD(usbl_push_position, (int i, double lat, double lon, double l), (i, lat, lon, l))
KLF_FORWARD(usbl_push_altitude, (int i, double alt, double l), (i, alt, l))
KLF_FORWARD(profondeur_set_bdl, (double x, double y, double z), (x, y, z))
KLF_FORWARD(profondeur_set_ecart_type, (double s), (s))
KLF_FORWARD(profondeur_set_mode_rejet, (int mode), (mode))
KLF_FORWARD(profondeur_push, (double p, double l), (p, l))
KLF_FORWARD(lbl_set_bdl, (int b, double x, double y, double z), (b, x, y, z))
KLF_FORWARD(lbl_set_ecart_type, (int b, double s), (b, s))
KLF_FORWARD(lbl_set_mode_rejet, (int b, int mode), (b, mode))
KLF_FORWARD(lbl_push_mesure, (int b, double lat, double lon, double alt, double d, double l), (b, lat, lon, alt, d, l))

#undef KLF_FORWARD

// Calls whose core counterpart differs in name or form.
bool CKlfFacadeCore::ins_create(int frequence, double dt) { return ::ins_create(frequence, dt); }
// The core's function takes one argument; this facade passes 0.0 every time.
void CKlfFacadeCore::ins_init_vide() { ::ins_init_vide(0.0); }
// The core's bool answer is returned unchanged.
bool CKlfFacadeCore::ins_init_pretraitement_imu(double periode) { return ::ins_init_pretraitement_imu(periode); }
// The facade's filtre_ name reaches the core's ins_ function with the three noise values in the
// same order; the accelerometer version below works the same way.
void CKlfFacadeCore::filtre_set_bruits_gyro(double b, double q, double c) { ::ins_set_bruits_gyro(b, q, c); }
void CKlfFacadeCore::filtre_set_bruits_accelero(double b, double q, double c) { ::ins_set_bruits_accelero(b, q, c); }
void CKlfFacadeCore::fusion_create() { ::fusion_create(); }
// The three 0.0 arguments go between the ellipsoid code and the point arrays; the arrays are
// passed on as the same pointers.
void CKlfFacadeCore::fusion_init_points(int ellipsoide, const double* x, const double* y, const double* z)
{
    ::fusion_init_points(ellipsoide, 0.0, 0.0, 0.0, x, y, z);
}

// These getters return the core's current rejection mode unchanged, for the single sensors or for
// sensor index i or beacon b.
int CKlfFacadeCore::dvl_fond_get_mode_rejet() { return ::dvl_fond_get_mode_rejet(); }
int CKlfFacadeCore::dvl_eau_get_mode_rejet() { return ::dvl_eau_get_mode_rejet(); }
int CKlfFacadeCore::loch_em_get_mode_rejet(int i) { return ::loch_em_get_mode_rejet(i); }
int CKlfFacadeCore::gps_get_mode_rejet(int i) { return ::gps_get_mode_rejet(i); }
int CKlfFacadeCore::usbl_get_mode_rejet(int i) { return ::usbl_get_mode_rejet(i); }
int CKlfFacadeCore::profondeur_get_mode_rejet() { return ::profondeur_get_mode_rejet(); }
int CKlfFacadeCore::lbl_get_mode_rejet(int b) { return ::lbl_get_mode_rejet(b); }

// Reads the core's state at the moment of the call and converts it to the units the structure
// holds.
S_klfEndState CKlfFacadeCore::GetEndState()
{
    // Degrees per radian: 0.5 rad times kDegrees gives about 28.65 degrees.
    constexpr double kDegrees = 57.29577951308232;
    // Turns rad/s into deg/h: a gyro bias of 1e-6 rad/s gives about 0.206 deg/h.
    constexpr double kDegPerHour = 206264.8062470964;
    // Turns m/s2 into micro-g: 9.8e-5 m/s2 gives 10 micro-g.
    constexpr double kMicroG = 102040.81632653062;
    // The core writes latitude, longitude, altitude, then velocity east, north and up, then the
    // four quaternion components straight into the structure's fields.
    S_klfEndState s;
    ::ins_get_etat_integrateur(&s.latitude, &s.longitude, &s.altitude, &s.velocityEast, &s.velocityNorth,
                               &s.velocityUp, s.quaternion);
    // The components are copied into the core's quaternion type because the angle helpers take a
    // pointer to one; their results are in radians, which kDegrees turns into degrees.
    const quaternion q{s.quaternion[0], s.quaternion[1], s.quaternion[2], s.quaternion[3]};
    s.heading = ::quaternion_get_cap(&q) * kDegrees;
    s.roll = ::quaternion_get_roulis(&q) * kDegrees;
    s.pitch = ::quaternion_get_tangage(&q) * kDegrees;
    ::ins_get_biais_gyro(&s.gyroBias[0], &s.gyroBias[1], &s.gyroBias[2]);
    ::ins_get_biais_accelero(&s.accBias[0], &s.accBias[1], &s.accBias[2]);
    // The conversion runs in place after both core getters have filled the arrays, so the stored
    // biases end in deg/h and micro-g.
    for (int i = 0; i < 3; ++i) {
        s.gyroBias[i] *= kDegPerHour;
        s.accBias[i] *= kMicroG;
    }
    // Receives the third position output, which the structure does not keep. The core's output
    // order differs from call to call (north then east for the position, east then north for the
    // velocity, roll, pitch, heading for the attitude), so each pointer must match its slot.
    double covariance = 0.0;
    ::ins_get_ecart_type_position(&s.sdPositionNorth, &s.sdPositionEast, &covariance, &s.sdAltitude);
    ::ins_get_ecart_type_vitesse(&s.sdVelocityEast, &s.sdVelocityNorth, &s.sdVelocityUp);
    ::ins_get_ecart_type_attitude(&s.sdRoll, &s.sdPitch, &s.sdHeading);
    // Only the attitude deviations are converted; the position and velocity deviations stay in the
    // core's units.
    s.sdRoll *= kDegrees;
    s.sdPitch *= kDegrees;
    s.sdHeading *= kDegrees;
    // The core gives the bias deviations in its state units (rad/s, m/s2); the backward set-up
    // clamps with deg/h and micro-g, like the biases themselves.
    ::ins_get_ecart_type_biais_gyro(&s.sdGyroBias[0], &s.sdGyroBias[1], &s.sdGyroBias[2]);
    ::ins_get_ecart_type_biais_accelero(&s.sdAccBias[0], &s.sdAccBias[1], &s.sdAccBias[2]);
    // Same factors as for the biases, so each deviation shares the units of its bias.
    for (int i = 0; i < 3; ++i) {
        s.sdGyroBias[i] *= kDegPerHour;
        s.sdAccBias[i] *= kMicroG;
    }
    return s;
}

} // namespace Application_Kalfus
