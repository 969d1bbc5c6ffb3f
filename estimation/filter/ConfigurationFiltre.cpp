/*
 * Holds the single process-wide filter configuration and derives from it the layout and starting
 * values of the error state. The expected order is as follows. Set the INS type, which replaces
 * the group mask with the type's default, then optionally override the mask and set the sensor
 * classes. Next, filtre_allocate_indices gives each present group a run of consecutive state
 * indices. Finally filtre_set_defauts_groupes and filtre_set_defauts_bruits fill the default
 * standard deviations and noises from the mask and the classes. filtre_indice reads back the
 * allocated indices; they start at -1.
 */
#include "estimation/filter/ConfigurationFiltre.h"

#include <bit>
#include <initializer_list>

namespace {

// Member count of each group, by bit number. The counts add up to 97, which is NB_ETATS_MAX, and
// the last count, 17 for the LBL group, is NB_MEMBRES_MAX.
constexpr int kMembres[NB_GROUPES_ETAT] = {3, 2, 2, 3, 3, 2, 6, 2, 3, 1, 3, 3, 1, 1, 1,
                                           1, 1, 2, 1, 2, 6, 6, 9, 1, 1, 1, 6, 1, 6, 17};

// Default group mask for each INS type code from 0 to 16, read by filtre_set_masque_type.
constexpr uint32_t kMasqueParType[17] = {
    0,       0x9F,    0x9F,    0x9F,    0,       0,       0x10BF,  0x10BF,  0x10BF,
    0x10BF,  0x10BF,  0x10BF,  0x10BF,  0x1B09F, 0x1009F, 0x1B09F, 0x10BF,
};

constexpr double kDeg = 0.0174532925199433;

// Marks every group as absent before a new allocation, so groups dropped from the mask do not keep
// stale indices.
void effacer_indices() {
    for (int &i : config_filtre().indice_etat_groupe) i = -1;
}

int numero(uint32_t g) { return groupe_numero(g); }

// Writes the values in order starting at member 0. The list must not be longer than the group's
// member count; a shorter list leaves the remaining members as they were.
void ecrire(uint32_t g, std::initializer_list<double> valeurs) {
    int b = numero(g);
    int k = 0;
    for (double v : valeurs) config_filtre().ecart_type_initial[b][k++] = v;
}

void ecrire_tous(uint32_t g, double v) {
    int b = numero(g);
    for (int k = 0; k < kMembres[b]; ++k) config_filtre().ecart_type_initial[b][k] = v;
}

}  // namespace

namespace {
configuration_filtre g_configuration;
}  // namespace

configuration_filtre &config_filtre() { return g_configuration; }

// Assigns a fresh record rather than creating a new object, so the reference aliases below stay
// bound to the live record.
void configuration_filtre_reset() { g_configuration = configuration_filtre{}; }

// These aliases are bound once to the fields of g_configuration; reading or writing them is the
// same as going through config_filtre().
int32_t &type_centrale_courant = g_configuration.type_centrale_courant;
uint32_t &masque_groupes_etat = g_configuration.masque_groupes_etat;
int32_t &type_gyro_courant = g_configuration.type_gyro_courant;
int32_t &type_accelero_courant = g_configuration.type_accelero_courant;
int32_t &type_algorithme_courant = g_configuration.type_algorithme_courant;
int32_t &type_saturation_courant = g_configuration.type_saturation_courant;
double &vitesse_max = g_configuration.vitesse_max;
double &altitude_max = g_configuration.altitude_max;
double &acceleration_max = g_configuration.acceleration_max;
double &vitesse_rotation_max = g_configuration.vitesse_rotation_max;
double &inv_tau_gyro = g_configuration.inv_tau_gyro;
double &inv_tau_accelero = g_configuration.inv_tau_accelero;
double &bruit_blanc_gyro_defaut = g_configuration.bruit_blanc_gyro;
double &bruit_quantification_gyro_defaut = g_configuration.bruit_quantification_gyro;
double &bruit_colore_gyro_defaut = g_configuration.bruit_colore_gyro;
double &bruit_blanc_accelero_defaut = g_configuration.bruit_blanc_accelero;
double &bruit_quantification_accelero_defaut = g_configuration.bruit_quantification_accelero;
double &bruit_colore_accelero_defaut = g_configuration.bruit_colore_accelero;
double &amplitude_courant_defaut = g_configuration.amplitude_courant;
double &attenuation_biais_gyro = g_configuration.attenuation_biais_gyro;
double &attenuation_biais_accelero = g_configuration.attenuation_biais_accelero;

int groupe_nb_membres(int b) { return (b >= 0 && b < NB_GROUPES_ETAT) ? kMembres[b] : 0; }

// x & (x - 1) clears the lowest set bit, so a nonzero result means two or more bits are set. For
// example 0x80 gives 7 and 0xC0 gives -1; bits 30 and 31 lie outside the 30 groups and also give
// -1.
int groupe_numero(uint32_t groupe) {
    if (groupe == 0 || (groupe & (groupe - 1)) != 0) return -1;  // a single bit
    const int b = std::countr_zero(groupe);
    return b < NB_GROUPES_ETAT ? b : -1;
}

// Adds the member to the group's first index: with GROUPE_VITESSE allocated at 3, member 1 is
// state 4. A group that is in the mask but not yet allocated gives -1, and so does a group removed
// from the mask since the allocation.
int filtre_indice(uint32_t groupe, int membre) {
    int b = groupe_numero(groupe);
    if (b < 0 || membre < 0 || membre >= kMembres[b]) return -1;
    const configuration_filtre &c = config_filtre();
    if ((c.masque_groupes_etat & groupe) == 0 || c.indice_etat_groupe[b] < 0) return -1;
    return c.indice_etat_groupe[b] + membre;
}

// Out-of-range codes fall back to 0. The mask is always rewritten from the type, discarding any
// mask set earlier, so call ins_set_masque_groupes_etat after this to override it.
void ins_set_type_centrale(int32_t type) {
    config_filtre().type_centrale_courant = (type >= 0 && type <= 16) ? type : 0;
    filtre_set_masque_type();
}

// Keeps bits 0 to 29 only; indices are not reallocated here.
void ins_set_masque_groupes_etat(uint32_t masque) {
    config_filtre().masque_groupes_etat = masque & MASQUE_GROUPES_TOUS;
}

// Classes of 4 or more become 0, and other values are stored as given. The next two setters follow
// the same pattern with limits 5 and 3.
void ins_set_type_gyro(int32_t classe) { config_filtre().type_gyro_courant = classe >= 4 ? 0 : classe; }

void ins_set_type_accelero(int32_t classe) { config_filtre().type_accelero_courant = classe >= 5 ? 0 : classe; }

void ins_set_algorithme(int32_t code) { config_filtre().type_algorithme_courant = code >= 3 ? 0 : code; }

// Codes 1 to 12 choose the limits; any other code sets the code to 0 and leaves the previous
// limits in place. (code - 1) % 3 picks the speed and altitude pair, so codes 1, 4, 7 and 10 share
// one pair. Codes up to 6 take the lower acceleration and rotation-rate pair; codes 7 to 12 take
// twice that acceleration and four times that rate.
void ins_set_saturation(int32_t code) {
    configuration_filtre &c = config_filtre();
    if (code < 1 || code > 12) {
        c.type_saturation_courant = 0;
        return;
    }
    c.type_saturation_courant = code;
    switch ((code - 1) % 3) {
        case 0: c.vitesse_max = 100.0; c.altitude_max = 4000.0; break;
        case 1: c.vitesse_max = 41.66; c.altitude_max = 4000.0; break;
        default: c.vitesse_max = 250.0; c.altitude_max = 15000.0; break;
    }
    if (code <= 6) {
        c.acceleration_max = 147.143067;
        c.vitesse_rotation_max = 13.08996938995747;
    } else {
        c.acceleration_max = 294.286134;
        c.vitesse_rotation_max = 52.35987755982988;
    }
}

void ins_set_attenuation_biais_gyro(double k) { config_filtre().attenuation_biais_gyro = k; }
void ins_set_attenuation_biais_accelero(double k) { config_filtre().attenuation_biais_accelero = k; }
void ins_set_inv_tau_gyro(double inv_tau) { config_filtre().inv_tau_gyro = inv_tau; }
void ins_set_inv_tau_accelero(double inv_tau) { config_filtre().inv_tau_accelero = inv_tau; }

void filtre_set_masque_type() {
    configuration_filtre &c = config_filtre();
    const int t = c.type_centrale_courant;
    c.masque_groupes_etat = (t >= 0 && t <= 16) ? kMasqueParType[t] : 0;
}

// Walks the bits in ascending order and hands out consecutive indices. A mask with bits 0, 1, 2
// and 7 gives attitude 0 to 2, velocity 3 to 4, position 5 to 6 and vertical 7 to 8, and returns
// 9; the full mask returns 97.
int filtre_allocate_indices() {
    configuration_filtre &c = config_filtre();
    effacer_indices();
    int n = 0;
    for (int b = 0; b < NB_GROUPES_ETAT; ++b) {
        if (c.masque_groupes_etat & (1u << b)) {
            c.indice_etat_groupe[b] = n;
            n += kMembres[b];
        }
    }
    return n;
}

// Writes defaults only for groups in the mask, so run it once the mask and the sensor classes are
// final. Bias defaults depend on the classes read here: an unlisted class, such as 0, writes
// nothing and leaves whatever the entries already held.
void filtre_set_defauts_groupes() {
    configuration_filtre &c = config_filtre();
    const uint32_t m = c.masque_groupes_etat;
    const int32_t type_accelero_courant = c.type_accelero_courant, type_gyro_courant = c.type_gyro_courant;
    if (m & GROUPE_ATTITUDE) ecrire(GROUPE_ATTITUDE, {0.1 * kDeg, 0.1 * kDeg, 2.0 * kDeg});
    if (m & GROUPE_VITESSE) ecrire_tous(GROUPE_VITESSE, 10.0);
    if (m & GROUPE_POSITION) ecrire_tous(GROUPE_POSITION, 8.08023e-6);
    if (m & GROUPE_BIAIS_ACCELERO) {
        if (type_accelero_courant == 1) ecrire_tous(GROUPE_BIAIS_ACCELERO, 0.00147);
        else if (type_accelero_courant >= 2 && type_accelero_courant <= 4) ecrire_tous(GROUPE_BIAIS_ACCELERO, 0.00049);
    }
    if (m & GROUPE_BIAIS_GYRO) {
        if (type_gyro_courant == 1) ecrire_tous(GROUPE_BIAIS_GYRO, 2.42406840554768e-7);
        else if (type_gyro_courant == 2) ecrire_tous(GROUPE_BIAIS_GYRO, 1.21203420277384e-7);
        else if (type_gyro_courant == 3) ecrire_tous(GROUPE_BIAIS_GYRO, 1.21203420277384e-8);
    }
    if (m & GROUPE_COURANT) ecrire_tous(GROUPE_COURANT, 1.5);
    // The two auxiliary values persist between calls, so with class 0 they keep the previous
    // call's value. The six members take the accelerometer value three times, then the gyro value
    // three times.
    if (m & GROUPE_BIAIS_AUXILIAIRES) {
        double &aa = c.ecart_type_auxiliaire_accelero, &ag = c.ecart_type_auxiliaire_gyro;
        if (type_accelero_courant == 1) aa = 0.00147;
        else if (type_accelero_courant >= 2 && type_accelero_courant <= 4) aa = 0.00049;
        if (type_gyro_courant == 1) ag = 1.21203420277384e-6;
        else if (type_gyro_courant == 2) ag = 1.21203420277384e-7;
        else if (type_gyro_courant == 3) ag = 1.21203420277384e-8;
        ecrire(GROUPE_BIAIS_AUXILIAIRES, {aa, aa, aa, ag, ag, ag});
    }
    if (m & GROUPE_VERTICAL) ecrire(GROUPE_VERTICAL, {50.0, 10.0});
    if (m & GROUPE_BDL_GPS1) ecrire_tous(GROUPE_BDL_GPS1, 10.0);
    if (m & GROUPE_LATENCE_GPS1) ecrire_tous(GROUPE_LATENCE_GPS1, 1.0);
    if (m & GROUPE_BDL_GPS2) ecrire_tous(GROUPE_BDL_GPS2, 10.0);
    if (m & GROUPE_BDL_DVL) ecrire_tous(GROUPE_BDL_DVL, 10.0);
    if (m & GROUPE_DESALIGNEMENT_DVL_CAP) ecrire_tous(GROUPE_DESALIGNEMENT_DVL_CAP, 0.1 * kDeg);
    if (m & GROUPE_DESALIGNEMENT_DVL_TANGAGE) ecrire_tous(GROUPE_DESALIGNEMENT_DVL_TANGAGE, 0.5 * kDeg);
    if (m & GROUPE_DESALIGNEMENT_DVL_ROULIS) ecrire_tous(GROUPE_DESALIGNEMENT_DVL_ROULIS, 0.5 * kDeg);
    if (m & GROUPE_FACTEUR_ECHELLE_DVL) ecrire_tous(GROUPE_FACTEUR_ECHELLE_DVL, 0.01);
    if (m & GROUPE_FACTEUR_ECHELLE_GYRO_Z) ecrire_tous(GROUPE_FACTEUR_ECHELLE_GYRO_Z, 4e-5);
    if (m & GROUPE_FACTEUR_ECHELLE_GYRO_XY) ecrire_tous(GROUPE_FACTEUR_ECHELLE_GYRO_XY, 4e-5);
    if (m & GROUPE_FACTEUR_ECHELLE_ACCELERO_Z) ecrire_tous(GROUPE_FACTEUR_ECHELLE_ACCELERO_Z, 4e-5);
    if (m & GROUPE_FACTEUR_ECHELLE_ACCELERO_XY) ecrire_tous(GROUPE_FACTEUR_ECHELLE_ACCELERO_XY, 4e-5);
    if (m & GROUPE_CALAGE_GYRO) ecrire(GROUPE_CALAGE_GYRO, {0.0, 0.0, 4e-5, 0.0, 4e-5, 4e-5});
    if (m & GROUPE_CALAGE_ACCELERO) ecrire_tous(GROUPE_CALAGE_ACCELERO, 4e-5);
    if (m & GROUPE_BDL_ACCELERO) ecrire_tous(GROUPE_BDL_ACCELERO, 0.01);
    if (m & GROUPE_SYNCHRO_GYRO_ACCELERO) ecrire_tous(GROUPE_SYNCHRO_GYRO_ACCELERO, 0.01);
    if (m & GROUPE_TERRESTRE_TRANSVERSE) ecrire_tous(GROUPE_TERRESTRE_TRANSVERSE, 0.01);
    if (m & GROUPE_LATENCE_GPS2) ecrire_tous(GROUPE_LATENCE_GPS2, 1.0);
    if (m & GROUPE_METROLOGIE)
        ecrire(GROUPE_METROLOGIE, {RADIANS_PAR_METRE, RADIANS_PAR_METRE, 1.0, RADIANS_PAR_METRE, RADIANS_PAR_METRE, 1.0});
    if (m & GROUPE_TERRESTRE_VERTICAL) ecrire_tous(GROUPE_TERRESTRE_VERTICAL, 0.01);
    if (m & GROUPE_DISSYMETRIE) ecrire_tous(GROUPE_DISSYMETRIE, 1e-5);
    // Seventeen members: three per beacon for four beacons (two horizontal values and one
    // vertical), then five shared entries at positions 12 to 16.
    if (m & GROUPE_LBL) {
        int b = numero(GROUPE_LBL);
        for (int balise = 0; balise < 4; ++balise) {
            c.ecart_type_initial[b][3 * balise] = 8.08023e-6;
            c.ecart_type_initial[b][3 * balise + 1] = 8.08023e-6;
            c.ecart_type_initial[b][3 * balise + 2] = 50.0;
        }
        const double communs[5] = {0.01, 10.0, 10.0, 10.0, 0.5};
        for (int k = 0; k < 5; ++k) c.ecart_type_initial[b][12 + k] = communs[k];
    }
}

// When the auxiliary bias group is present, the correlation rate is 1/300 and several white noises
// are larger; without it the rate is 0. A class outside the handled range leaves the previous
// noise values untouched, while the current amplitude is always reset to 3.
void filtre_set_defauts_bruits() {
    configuration_filtre &c = config_filtre();
    const bool aux = (c.masque_groupes_etat & GROUPE_BIAIS_AUXILIAIRES) != 0;
    c.amplitude_courant = 3.0;
    const int a = c.type_accelero_courant;
    if (a >= 1 && a <= 4) {
        c.inv_tau_accelero = aux ? 1.0 / 300.0 : 0.0;
        if (a == 1) c.bruit_blanc_accelero = aux ? 0.001 : 0.005;
        else c.bruit_blanc_accelero = 0.0005;
        c.bruit_quantification_accelero = 2.8768699654775603e-20;
        c.bruit_colore_accelero = 2e-5;
    }
    const int g = c.type_gyro_courant;
    if (g >= 1 && g <= 3) {
        c.inv_tau_gyro = aux ? 1.0 / 300.0 : 0.0;
        switch (g) {
            case 1:
                c.bruit_blanc_gyro = aux ? 3.49065850398866e-4 : 3.49065850398866e-6;
                c.bruit_quantification_gyro = 2.8768699654775607e-10;
                break;
            case 2:
                c.bruit_blanc_gyro = aux ? 1.74532925199433e-4 : 1.74532925199433e-6;
                c.bruit_quantification_gyro = aux ? 2.8768699654775607e-10 : 2.8768699654775606e-11;
                break;
            default:
                c.bruit_blanc_gyro = aux ? 3.49065850398866e-5 : 1.74532925199433e-7;
                c.bruit_quantification_gyro = aux ? 2.8768699654775607e-10 : 2.8768699654775606e-11;
                break;
        }
        c.bruit_colore_gyro = 1.5e-10;
    }
}

// Only types 13 and 15 count as terrestrial.
bool filtre_est_terrestre(int32_t type) { return type == CENTRALE_GALVERN || type == CENTRALE_GALVERN_NG; }
