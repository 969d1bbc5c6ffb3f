#pragma once
// Bilinear IIR primitives of the heave filters, and the adaptive third-order complementary
// filter. dt is the sample period and T a period (s); c = pi dt / T.

struct filtre_iir {
    double k1, k2;          // first-order coefficients
    double n, a0, a1, a2;   // second-order coefficients (n is the gain g for the high-pass)
    double x1, x2, y1, y2;  // last inputs and outputs
};

// 1 / (s + w)
void integrateur_fuite_init(filtre_iir* f, double dt, double periode);
double integrateur_fuite_step(filtre_iir* f, double x);
// s / (s + w)
void passe_haut_1_init(filtre_iir* f, double dt, double periode);
double passe_haut_1_step(filtre_iir* f, double x);
// g s / (s^2 + 2 zeta w s + w^2)
void passe_bande_2_init(filtre_iir* f, double dt, double zeta, double periode, double gain);
double passe_bande_2_step(filtre_iir* f, double x);
// g s^2 / (s^2 + 2 zeta w s + w^2)
void passe_haut_2_init(filtre_iir* f, double dt, double zeta, double periode, double gain);
double passe_haut_2_step(filtre_iir* f, double x);

// Complementary filter on the vertical acceleration, characteristic polynomial
// (s + 1/T1)((s + 1/T2)^2 + gamma^2).
struct filtre_adaptatif {
    double frequence;   // Hz
    double reference;   // always 0
    double position, vitesse, integrale_erreur;
    double t1, t2, gamma;
    double k1, k2, k3;
};

void filtre_adaptatif_init(filtre_adaptatif* f, double frequence);
void filtre_adaptatif_set_parametres(filtre_adaptatif* f, double t1, double t2, double gamma);
double filtre_adaptatif_step(filtre_adaptatif* f, double x);
