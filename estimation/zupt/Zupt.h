#pragma once
// Zero-velocity and static pseudo-measurements: the attitude change is watched over each
// Kalman cycle and, once per cycle, the mode decides which update goes straight to the U-D
// filter (zero velocity, static attitude drift, land constraint, re-levelling, GPS 3 hold).
#include "estimation/quaternion/Quaternion.h"

#include <cstdint>

struct filtre_ins;
struct integrateur_nav;

enum mode_zupt : uint32_t {
    ZUPT_AUCUN = 0,
    ZUPT_STATIQUE_10 = 1,
    ZUPT_STATIQUE_01 = 2,
    ZUPT_AUTOSTATIQUE = 3,
    ZUPT_AUTOSTATIQUE_BANC = 4,
    ZUPT_ANC = 5,
    ZUPT_REINIT = 6,
    ZUPT_MAINTIEN_GPS3 = 7,
};

constexpr uint32_t ZUPT_FLAG_RECALAGE = 0x1;
constexpr uint32_t ZUPT_FLAG_VITESSE_NULLE = 0x2;
constexpr uint32_t ZUPT_FLAG_CONTRAINTE = 0x4;
constexpr uint32_t ZUPT_FLAG_PREMIER_CYCLE = 0x8;
constexpr uint32_t ZUPT_FLAG_STATIQUE_PRECEDENT = 0x10;

struct zupt {
    quaternion* somme_rotation;
    double min_x, max_x, min_y, max_y, min_z, max_z;
    double ecart_type_vitesse_nulle;
    double derive_attitude[3];
    double vitesse_est, vitesse_nord;
    double variance_derive[3];
    double vitesse_verticale;
    int32_t compteur;
    int32_t compteur_fin;
    uint32_t flags;
    uint32_t mode;
    int32_t compteur_statique;
};

zupt* zupt_create();
void zupt_reset(zupt* z);
void zupt_set_mode(zupt* z, uint32_t mode);
uint32_t zupt_get_mode(const zupt* z);
void zupt_step(filtre_ins* f, integrateur_nav* nav, zupt* z);
