#pragma once
// Velocity-sensor integrals of the integrator (`integrales_capteur_vitesse`, 48 elements):
// the along-track set for the odometer or bottom-track measurement and the cross-track set for
// the land constraints, accumulated per navigated sample.

#include "estimation/quaternion/Quaternion.h"

struct integrateur_nav;

// Adds one sample for the sensor's misalignment quaternion (sensor to body), its lever arm
// (body, m) and the sample's angle increment.
void integrateur_accumule_vitesse_capteur(integrateur_nav* n, const quaternion* q_desalignement,
                                          const quaternion* bras_levier, const quaternion* dtheta);
// Clear one set; the copies under a state group are cleared only while that group is on.
void integrateur_reset_integrales_longitudinales(integrateur_nav* n);
void integrateur_reset_integrales_transverses(integrateur_nav* n);
// Clears both sets entirely (integrator reset).
void integrales_capteur_vitesse_efface(integrateur_nav* n);
