#pragma once
// Coning and sculling compensation: accumulates angle and velocity increments and delivers
// them corrected for the rotation within the accumulation interval.

#include "estimation/quaternion/Quaternion.h"

struct accumulateur_coning {
    quaternion theta;            // last angle increment
    quaternion v;                // last velocity increment
    quaternion alpha;            // sum of angle increments since the last read
    quaternion theta_precedent;  // angle increment of the previous sample
    quaternion beta;             // coning sum
    quaternion terme_coning;
    quaternion upsilon;          // sum of velocity increments
    quaternion v_precedent;
    quaternion sculling;         // sculling sum
    quaternion terme_sculling;
};

// Process-wide accumulator (built by the engine object at its creation); null before.
accumulateur_coning* coning_courant();
void coning_create();
void coning_clear();
// Accumulates one sample (dv, dtheta).
void coning_accumule(const quaternion* dv, const quaternion* dtheta);
// Corrected increments since the last read; clears the sums (the previous sample is kept).
void coning_lit(quaternion* dv, quaternion* dtheta);
