// Observation models of the INS filter: H, z and R of every aiding-sensor kind, handed to the
// channel's gate.
#pragma once

#include "estimation/observation/NavigationObservee.h"

struct filtre_ins;
struct integrateur_nav;
struct canal_position;
struct canal_altitude;
struct canal_lbl;
struct canal_vitesse;
struct canal_metrologie;
struct temps;

// Observation of the filter state word: group 0x80 present and neither VERTICAL_DEMANDE nor
// VERTICAL_RELAXATION set.
bool filtre_vertical_autorise(const filtre_ins *f);

// Builders: set the measurement size, zero and fill H, z and R; return the number of rows (0 when
// the vector is refused without update).
int filtre_construit_position(filtre_ins *f, const navigation_observee &nav, const canal_position *c);
int filtre_construit_altitude(filtre_ins *f, const canal_altitude *c);
int filtre_construit_lbl(filtre_ins *f, const navigation_observee &nav, const canal_lbl *c);
int filtre_construit_vitesse(filtre_ins *f, const canal_vitesse *c);
int filtre_construit_odometre(filtre_ins *f, const canal_vitesse *c);
int filtre_construit_contrainte_terrestre(filtre_ins *f, const navigation_observee &nav);
int filtre_construit_metrologie(filtre_ins *f, const navigation_observee &nav, const canal_metrologie *c);

// Build, gate (the Bierman update runs when the gate uses the vector), clear `pret`.
void filtre_observe_position(filtre_ins *f, integrateur_nav *nav, canal_position *c, temps *date);
void filtre_observe_altitude(filtre_ins *f, canal_altitude *c, temps *date);
void filtre_observe_lbl(filtre_ins *f, integrateur_nav *nav, canal_lbl *c, temps *date);
void filtre_observe_vitesse(filtre_ins *f, integrateur_nav *nav, canal_vitesse *c, temps *date);
void filtre_observe_odometre(filtre_ins *f, canal_vitesse *c, temps *date);
// Not gated: returns 1 when |z(0)| is within 3 transverse std devs, else 0.
int filtre_observe_contrainte_terrestre(filtre_ins *f, integrateur_nav *nav);
void filtre_observe_metrologie(filtre_ins *f, integrateur_nav *nav, canal_metrologie *c, temps *date);

// Prediction H x of row i of the vector built last.
double filtre_prediction(const filtre_ins *f, int ligne);
