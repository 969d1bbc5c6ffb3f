// What the error model reads from the strapdown integrator at a cycle start: the cycle integrals
// (not yet multiplied by the time-direction sign) and the instantaneous earth terms.
#pragma once

struct integrateur_nav;

struct integrales_cycle {
    int sens;                    // time direction, +1 forward, -1 backward
    double dt;                   // IMU period (s)
    double somme_dcm[9];         // sum of R, column by column (c0..c8)
    double rotation_nav[3];      // integral of omega_in (north, west, up)
    double transport[3];         // integral of rho
    double force_nav[3];         // integral of the specific force
    double vitesse[3];           // integral of the velocity
    double gyro[27];             // column c of R times d-theta_j at [9 j + 3 c + r]
    double accelero[27];         // same with the velocity increments
    double asymetrie[18];        // gyro at [3 j + r], accelerometers at [9 + 3 j + r]
    double bdl_accelero[27];     // 3 x 9 sum of R' K, element (r, i) at [r + 3 i]
    double sculling[3];          // sum of R (d-theta x dv) / dt
    // Instantaneous values.
    double cos_latitude, tan_latitude;
    double inv_rayon_transverse, inv_rayon_meridien;
    double gravite;
    double rotation_terre[3];    // north, west, up
};

// Copies the integrator's cycle integrals and earth terms.
void integrales_cycle_lire(const integrateur_nav *nav, integrales_cycle *out);
// Clears the integrator's cycle integrals.
void integrales_cycle_effacer(integrateur_nav *nav);
