#pragma once
// Bits of the INS filter's state word `etat_filtre`: cycle phase, one-cycle requests and the
// state of the vertical channel. Header only.

#include <cstdint>

constexpr uint32_t ETAT_PROPAGATION = 0x1;   // row-by-row propagation running
constexpr uint32_t ETAT_TRANSITION = 0x2;    // idle sample after the propagation
constexpr uint32_t ETAT_CAPTEURS_A = 0x4;    // USBL, LBL, external, GPS 2-3, metrology updates
constexpr uint32_t ETAT_CAPTEURS_B = 0x8;    // GPS altitude and depth updates
constexpr uint32_t ETAT_GPS1 = 0x10;         // GPS 1 position update
constexpr uint32_t ETAT_CORRECTION = 0x20;   // corrections exported, to be applied
constexpr uint32_t DEMANDE_BRUIT_ATTITUDE = 0x100 | 0x200 | 0x400;
constexpr uint32_t BRUIT_ATTITUDE_ACTIF = 0x800;
constexpr uint32_t DEMANDE_BRUIT_VITESSE = 0x1000 | 0x2000 | 0x4000;
constexpr uint32_t BRUIT_VITESSE_ACTIF = 0x8000;
constexpr uint32_t MODE_ALTITUDE_GPS = 0x100000;
constexpr uint32_t MODE_ALTITUDE_PROFONDEUR = 0x200000;
constexpr uint32_t MODE_ALTITUDE_STABILISEE = 0x400000;
constexpr uint32_t MODE_ALTITUDE_HYDRO = 0x800000;
constexpr uint32_t MODES_ALTITUDE = 0xF00000; // kept by the filter reset
constexpr uint32_t VERTICAL_DEMANDE = 0x1000000;
constexpr uint32_t VERTICAL_RELAXATION = 0x2000000;
constexpr uint32_t VERTICAL_ATTENTE = 0x4000000;
constexpr uint32_t VERTICAL_CONVERGENCE = 0x8000000;
constexpr uint32_t VERTICAL_DIVERGENCE = 0x10000000;
constexpr uint32_t VERTICAL_CHANGEMENT = 0x20000000;
