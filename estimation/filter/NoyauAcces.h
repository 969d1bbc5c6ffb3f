// The core modules the filter, channels and observation models build on, and the few accessors
// through which they read and write the strapdown integrator.
#pragma once

#include "estimation/core/Contexte.h"
#include "estimation/geodesy/EcartLocal.h"
#include "estimation/geodesy/Ellipsoide.h"
#include "estimation/history/BrasLevier.h"
#include "estimation/history/HistoriqueNav.h"
#include "estimation/kalman/KalmanUd.h"
#include "estimation/kalman/TestRejet.h"
#include "estimation/numeric/Matrice.h"
#include "estimation/numeric/Temps.h"
#include "estimation/numeric/Vecteur.h"
#include "estimation/quaternion/Quaternion.h"

#include "estimation/strapdown/IntegrateurNav.h"

// The 30 pending corrections (slots of slot_correction).
double *integrateur_corrections(integrateur_nav *nav);
double integrateur_cos_latitude(const integrateur_nav *nav);
double integrateur_altitude(const integrateur_nav *nav);
double integrateur_altitude_reference(const integrateur_nav *nav);
void integrateur_set_voie_verticale(integrateur_nav *nav, int active);
// Calibration terms fed back by the filter: 3 x 3 matrices row by row, asymmetries x, y, z.
double *integrateur_matrice_gyro(integrateur_nav *nav);
double *integrateur_matrice_accelero(integrateur_nav *nav);
double *integrateur_asymetrie_gyro(integrateur_nav *nav);
double *integrateur_asymetrie_accelero(integrateur_nav *nav);
// Transverse and vertical land-vehicle terms.
double *integrateur_termes_terrestres(integrateur_nav *nav);
// The 48 velocity-sensor integrals followed by the six land-constraint values.
double *integrateur_integrales_capteur(integrateur_nav *nav);
// Current attitude (not from the history).
quaternion integrateur_attitude(const integrateur_nav *nav);
double integrateur_tangage_suspension(const integrateur_nav *nav);
