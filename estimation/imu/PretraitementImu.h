#pragma once
// IMU increment pre-processing: size effect of the accelerometer lever arm in the housing,
// factory misalignment and mounting (24 right-angle orientations plus a fine misalignment).
// Coning and sculling are in AccumulateurConing.h. Increments are in rad and m/s per sample.

#include "estimation/quaternion/Quaternion.h"

#include <cstdint>

// IMU housing codes (`type_boitier`).
enum type_boitier_code : int32_t {
    BOITIER_FYRDAL = 1,
    BOITIER_TAVIX = 2,
    BOITIER_TAVIX_2 = 3,
    BOITIER_CHARNIERE = 4,
    BOITIER_SELKOR = 5,
    BOITIER_TAVIX_3 = 6,
};

constexpr int NB_ORIENTATIONS_MONTAGE = 24;

struct pretraitement_imu {
    double desalignement_usine[3];  // roll, pitch, heading (rad)
    quaternion q_desalignement_usine;
    int32_t orientation_montage;
    quaternion q_montage;
    double desalignement_fin[3];    // roll, pitch, heading (rad), unsigned
    quaternion q_desalignement_fin;
    quaternion q_usine;             // step 2 rotation
    quaternion q_montage_fin;       // step 3 rotation
    double periode;                 // s
    double signe_desalignement_fin;
    double dtheta_precedent[3];     // raw angle increment of the previous sample
};

// Process-wide values of the pre-processing. The record survives engine re-creation (it is
// set up on the forward pass and reused by the backward pass).
struct etat_pretraitement_imu {
    int32_t type_boitier = 0;
    double bdl_boitier[3] = {0, 0, 0};
    pretraitement_imu* courant = nullptr;
};
etat_pretraitement_imu& pretraitement_imu_etat();
// The process-wide pre-processing record, null before ins_init_pretraitement_imu.
pretraitement_imu* pretraitement_imu_courant();

// Lever arm of the accelerometer triad (m, IMU axes) and fine-misalignment sign of a housing.
void boitier_parametres(int32_t code, double bdl[3], double* signe);
// Table quaternion of a mounting code; false (q untouched) outside 0-23.
bool orientation_montage_quaternion(int32_t code, quaternion* q);

void ins_set_type_boitier(int32_t code);
// Creates the record with the sample period and resets it. Refused (returns false, nothing
// created) while no housing code is set.
bool ins_init_pretraitement_imu(double periode);
void pretraitement_imu_reset();
void ins_set_orientation_montage(int32_t code);
int32_t ins_get_orientation_montage();
void ins_set_desalignement_usine(double cap, double roulis, double tangage);
void ins_set_desalignement_fin(double cap, double roulis, double tangage);
void ins_get_desalignement_fin(double* cap, double* roulis, double* tangage);
void pretraitement_imu_recompose();

// Steps 1 and 2 (size effect, factory misalignment), in place; updates dtheta_precedent.
void pretraitement_imu_compense_taille(quaternion* dv, quaternion* dtheta);
// Step 3 (mounting and fine misalignment), in place.
void pretraitement_imu_applique_montage(quaternion* dv, quaternion* dtheta);
