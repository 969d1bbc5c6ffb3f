/*
 * Implements the heave filter building blocks as bilinear-transform difference equations, plus a
 * third-order complementary filter on vertical acceleration. Each *_init clears the whole filter
 * state before setting coefficients, so re-initializing also drops the sample history. Each *_step
 * consumes one sample and shifts x1, x2, y1, y2.
 */
#include "estimation/heave/FiltresIir.h"

#include "estimation/numeric/Constantes.h"

namespace {

void efface(filtre_iir* f)
{
    *f = filtre_iir{};
}

void second_ordre(filtre_iir* f, double dt, double zeta, double periode)
{
    // a0 is the inverse of the common denominator of the second-order sections, so each step
    // multiplies once instead of dividing.
    const double c = INS_PI * dt / periode;
    f->a0 = 1.0 / (1.0 + 2.0 * zeta * c + c * c);
    f->a1 = -2.0 + 2.0 * c * c;
    f->a2 = 1.0 - 2.0 * zeta * c + c * c;
}

} // namespace

void integrateur_fuite_init(filtre_iir* f, double dt, double periode)
{
    efface(f);
    const double c = INS_PI * dt / periode;
    // Trapezoidal integration with leakage: for a very long period c tends to 0, k2 to 1 and k1 to
    // dt / 2, leaving a plain trapezoid sum.
    f->k1 = (dt / 2) / (1 + c);
    f->k2 = (1 - c) / (1 + c);
}

double integrateur_fuite_step(filtre_iir* f, double x)
{
    const double y = (x + f->x1) * f->k1 + f->y1 * f->k2;
    f->x1 = x;
    f->y1 = y;
    return y;
}

void passe_haut_1_init(filtre_iir* f, double dt, double periode)
{
    efface(f);
    const double c = INS_PI * dt / periode;
    f->k1 = 1 / (1 + c);
    f->k2 = (1 - c) / (1 + c);
}

double passe_haut_1_step(filtre_iir* f, double x)
{
    const double y = (x - f->x1) * f->k1 + f->y1 * f->k2;
    f->x1 = x;
    f->y1 = y;
    return y;
}

void passe_bande_2_init(filtre_iir* f, double dt, double zeta, double periode, double gain)
{
    efface(f);
    second_ordre(f, dt, zeta, periode);
    f->n = (dt / 2) * gain;
}

double passe_bande_2_step(filtre_iir* f, double x)
{
    const double y = ((x - f->x2) * f->n - f->a1 * f->y1 - f->a2 * f->y2) * f->a0;
    f->x2 = f->x1;
    f->x1 = x;
    f->y2 = f->y1;
    f->y1 = y;
    return y;
}

void passe_haut_2_init(filtre_iir* f, double dt, double zeta, double periode, double gain)
{
    efface(f);
    second_ordre(f, dt, zeta, periode);
    f->n = gain;
}

double passe_haut_2_step(filtre_iir* f, double x)
{
    const double g = f->n;
    const double y = (g * x - 2 * g * f->x1 + g * f->x2 - f->a1 * f->y1 - f->a2 * f->y2) * f->a0;
    f->x2 = f->x1;
    f->x1 = x;
    f->y2 = f->y1;
    f->y1 = y;
    return y;
}

void filtre_adaptatif_init(filtre_adaptatif* f, double frequence)
{
    *f = filtre_adaptatif{};
    f->frequence = frequence;
    filtre_adaptatif_set_parametres(f, 400, 110, 0.08);
}

void filtre_adaptatif_set_parametres(filtre_adaptatif* f, double t1, double t2, double gamma)
{
    f->t1 = t1;
    f->t2 = t2;
    f->gamma = gamma;
    // Coefficients of the expanded characteristic polynomial s^3 + k1 s^2 + k2 s + k3.
    f->k1 = 1 / t1 + 2 / t2;
    f->k2 = gamma * gamma + 1 / (t2 * t2) + 2 / (t1 * t2);
    f->k3 = (1 / t1) * (1 / (t2 * t2) + gamma * gamma);
}

double filtre_adaptatif_step(filtre_adaptatif* f, double x)
{
    const double fr = f->frequence;
    // Integrates the input into velocity and position, then feeds the position's departure from
    // reference back through the error integral, the velocity and a position leak of k1 /
    // frequence.
    const double v = x / fr + f->vitesse;
    const double p = (1 / fr) * (v - x / (2 * fr)) + f->position;
    const double d = p - f->reference;
    f->integrale_erreur += d * f->k3 / fr;
    f->vitesse = v - (1 / fr) * (d * f->k2 + f->integrale_erreur);
    f->position = p * (1 - f->k1 / fr);
    return f->position;
}
