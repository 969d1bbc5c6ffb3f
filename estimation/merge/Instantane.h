#pragma once
// Snapshot of the complete estimator state after an output epoch: the navigation part as a
// 698-byte little-endian record (the extended packet's fields after a date and 12 reserved
// bytes) and the Kalman part (state vector and covariance).
#include <cstddef>
#include <cstdint>

constexpr int INSTANTANE_NAV_TAILLE = 698;

// Byte offsets of the navigation part; every value is an f64 unless said otherwise.
enum offset_instantane : int {
    INST_DATE = 0,               // i64, 100-ns ticks
    INST_RESERVE = 8,            // 12 bytes
    INST_QNB = 20,               // x, y, z, w
    INST_VITESSE_NORD = 52,
    INST_VITESSE_OUEST = 60,
    INST_LATITUDE = 68,          // rad
    INST_LONGITUDE = 76,         // rad
    INST_BIAIS_ACCELERO = 84,    // x, y, z
    INST_BIAIS_GYRO = 108,       // x, y, z
    INST_ALTITUDE = 132,
    INST_VITESSE_HAUT = 140,
    INST_BDL_GPS1 = 148,         // x, y, z
    INST_BDL_GPS2 = 172,
    INST_BDL_LOCH = 196,
    INST_Q_LOCH = 220,           // x, y, z, w
    INST_FACTEUR_ECHELLE_LOCH = 252,
    INST_FACTEUR_ECHELLE_GYRO = 260,     // z, x, y
    INST_FACTEUR_ECHELLE_ACCELERO = 284, // z, x, y
    INST_CALAGE_GYRO = 308,      // xy, xz, yx, yz, zx, zy
    INST_CALAGE_ACCELERO = 356,
    INST_BDL_ACCELERO = 404,     // 9
    INST_SUSPENSION_CAP = 476,
    INST_METROLOGIE_0 = 484,     // latitude, longitude, altitude
    INST_METROLOGIE_1 = 508,
    INST_SUSPENSION_TANGAGE = 532,
    INST_ASYMETRIE = 540,        // gyro x, y, z, then accelerometer x, y, z
    INST_STATUTS = 588,          // three u16
    INST_GYRO_INSTANTANE = 594,  // rad/s
    INST_GYRO = 618,             // rad
    INST_ACCELERO = 642,         // m/s
    INST_PILONNEMENT = 666,      // 4
};

struct instantane_nav {
    uint8_t octets[INSTANTANE_NAV_TAILLE];
};

// Covariance buffer: after an export, the packed upper triangle column by column
// (P(0,0); P(0,1), P(1,1); ...); for the merge, the n x n matrix column by column of which
// only the elements (k, j) with k <= j are read.
struct instantane_kalman {
    int64_t date;
    uint16_t n;          // state count
    double* etat;        // capacite values
    uint16_t m;          // covariance dimension
    double* covariance;  // capacite x capacite values
    uint16_t capacite;   // states the buffers were allocated for
};

struct instantane_etat {
    instantane_nav nav;
    instantane_kalman kalman;
};

// Snapshot with buffers for n states (persistent arena: it outlives the pass's engine).
instantane_etat* instantane_create(int n);

// Field access, little-endian. An offset that does not leave room for the value is refused
// (reads give 0).
double instantane_get(const instantane_nav* s, int offset);
void instantane_set(instantane_nav* s, int offset, double valeur);
int64_t instantane_get_i64(const instantane_nav* s, int offset);
void instantane_set_i64(instantane_nav* s, int offset, int64_t valeur);
uint16_t instantane_get_u16(const instantane_nav* s, int offset);
void instantane_set_u16(instantane_nav* s, int offset, uint16_t valeur);
