// Process-wide configuration of the INS error-state filter: INS type and its state-group mask,
// sensor classes, dynamic limits, state indices, default standard deviations and noises.
#pragma once

#include <cstdint>

// INS type codes (`type_centrale`).
enum type_centrale : int32_t {
    CENTRALE_AUCUNE = 0,
    CENTRALE_TOLBRIN_90 = 1,
    CENTRALE_TOLBRIN_120 = 2,
    CENTRALE_VEXA = 3,
    CENTRALE_IMU_90 = 4,
    CENTRALE_IMU_120 = 5,
    CENTRALE_SELKOR = 6,
    CENTRALE_FYRDAL = 7,
    CENTRALE_TAVIX_3IO = 8,
    CENTRALE_TAVIX_7IO = 9,
    CENTRALE_IMU_NOCTIRA = 10,
    CENTRALE_TAVIX_SUBSEA = 11,
    CENTRALE_FYRDAL_SUBSEA = 12,
    CENTRALE_GALVERN = 13,
    CENTRALE_SKELDA = 14,
    CENTRALE_GALVERN_NG = 15,
    CENTRALE_QUAVEN = 16,
};

// State groups (`groupe_etat`), one bit each, in allocation order.
enum groupe_etat : uint32_t {
    GROUPE_ATTITUDE = 0x1,
    GROUPE_VITESSE = 0x2,
    GROUPE_POSITION = 0x4,
    GROUPE_BIAIS_ACCELERO = 0x8,
    GROUPE_BIAIS_GYRO = 0x10,
    GROUPE_COURANT = 0x20,
    GROUPE_BIAIS_AUXILIAIRES = 0x40,
    GROUPE_VERTICAL = 0x80,
    GROUPE_BDL_GPS1 = 0x100,
    GROUPE_LATENCE_GPS1 = 0x200,
    GROUPE_BDL_GPS2 = 0x400,
    GROUPE_BDL_DVL = 0x800,
    GROUPE_DESALIGNEMENT_DVL_CAP = 0x1000,
    GROUPE_DESALIGNEMENT_DVL_TANGAGE = 0x2000,
    GROUPE_DESALIGNEMENT_DVL_ROULIS = 0x4000,
    GROUPE_FACTEUR_ECHELLE_DVL = 0x8000,
    GROUPE_FACTEUR_ECHELLE_GYRO_Z = 0x10000,
    GROUPE_FACTEUR_ECHELLE_GYRO_XY = 0x20000,
    GROUPE_FACTEUR_ECHELLE_ACCELERO_Z = 0x40000,
    GROUPE_FACTEUR_ECHELLE_ACCELERO_XY = 0x80000,
    GROUPE_CALAGE_GYRO = 0x100000,
    GROUPE_CALAGE_ACCELERO = 0x200000,
    GROUPE_BDL_ACCELERO = 0x400000,
    GROUPE_SYNCHRO_GYRO_ACCELERO = 0x800000,
    GROUPE_TERRESTRE_TRANSVERSE = 0x1000000,
    GROUPE_LATENCE_GPS2 = 0x2000000,
    GROUPE_METROLOGIE = 0x4000000,
    GROUPE_TERRESTRE_VERTICAL = 0x8000000,
    GROUPE_DISSYMETRIE = 0x10000000,
    GROUPE_LBL = 0x20000000,
};

constexpr int NB_GROUPES_ETAT = 30;
constexpr int NB_ETATS_MAX = 97;
constexpr int NB_MEMBRES_MAX = 17;  // the LBL group
constexpr uint32_t MASQUE_GROUPES_TOUS = 0x3FFFFFFF;

// Conversions of the core.
constexpr double RADIANS_PAR_METRE = 1.616046e-7;
constexpr double METRES_PAR_RADIAN = 6187942.669948751;

// Number of members of the group whose bit number is b (0..29).
int groupe_nb_membres(int b);
// Bit number (0..29) of a single-bit group value, -1 for anything else.
int groupe_numero(uint32_t groupe);

// --- process-wide configuration ---
struct configuration_filtre {
    int32_t type_centrale_courant = 0;
    uint32_t masque_groupes_etat = 0;
    int32_t type_gyro_courant = 0;
    int32_t type_accelero_courant = 0;
    int32_t type_algorithme_courant = 0;
    int32_t type_saturation_courant = 0;
    double vitesse_max = 0.0;
    double altitude_max = 0.0;
    double acceleration_max = 0.0;
    double vitesse_rotation_max = 0.0;

    // First state index of each group (by bit number), -1 when the group is absent. The members
    // of a group take consecutive indices from there, in the order of their definition.
    int32_t indice_etat_groupe[NB_GROUPES_ETAT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                   -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                   -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // Default initial standard deviation of each member of each group (by bit number).
    double ecart_type_initial[NB_GROUPES_ETAT][NB_MEMBRES_MAX] = {};
    // Reserved auxiliary bias defaults (group 0x40), never copied into the filter.
    double ecart_type_auxiliaire_accelero = 0.0;
    double ecart_type_auxiliaire_gyro = 0.0;

    // Noise defaults written by filtre_set_defauts_bruits.
    double inv_tau_gyro = 0.0;
    double inv_tau_accelero = 0.0;
    double bruit_blanc_gyro = 0.0;
    double bruit_quantification_gyro = 0.0;
    double bruit_colore_gyro = 0.0;
    double bruit_blanc_accelero = 0.0;
    double bruit_quantification_accelero = 0.0;
    double bruit_colore_accelero = 0.0;
    double amplitude_courant = 0.0;
    // Bias attenuation of the error model (1/s); 0 disables the re-tuning.
    double attenuation_biais_gyro = 1.574e-5;
    double attenuation_biais_accelero = 0.0;
};

// The process-wide record.
configuration_filtre &config_filtre();
// Back to the values of a fresh process (a new run, tests).
void configuration_filtre_reset();

// The record's values under their own names.
extern int32_t &type_centrale_courant;
extern uint32_t &masque_groupes_etat;
extern int32_t &type_gyro_courant;
extern int32_t &type_accelero_courant;
extern int32_t &type_algorithme_courant;
extern int32_t &type_saturation_courant;
extern double &vitesse_max;
extern double &altitude_max;
extern double &acceleration_max;
extern double &vitesse_rotation_max;

// State index of member k of a group (single-bit value), -1 when absent or out of range.
int filtre_indice(uint32_t groupe, int membre = 0);
// True when the group's bit is in the mask.
inline bool filtre_groupe_present(uint32_t groupe) { return (config_filtre().masque_groupes_etat & groupe) != 0; }

// Setters of the class codes (the stores behind the facade).
void ins_set_type_centrale(int32_t type);
void ins_set_masque_groupes_etat(uint32_t masque);
void ins_set_type_gyro(int32_t classe);
void ins_set_type_accelero(int32_t classe);
void ins_set_algorithme(int32_t code);
void ins_set_saturation(int32_t code);
void ins_set_attenuation_biais_gyro(double k);
void ins_set_attenuation_biais_accelero(double k);
void ins_set_inv_tau_gyro(double inv_tau);
void ins_set_inv_tau_accelero(double inv_tau);

void filtre_set_masque_type();
int filtre_allocate_indices();
void filtre_set_defauts_groupes();
void filtre_set_defauts_bruits();
bool filtre_est_terrestre(int32_t type);
