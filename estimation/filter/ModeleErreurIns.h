// Transition matrix of the INS error model, from cycle integrals already read from the integrator.
#pragma once

#include <cstdint>

struct filtre_ins;
struct integrales_cycle;

// Writes the Phi entries of one cycle; etat_vertical selects the vertical decoupling.
void filtre_remplir_transition(filtre_ins *f, const integrales_cycle &ic, uint32_t etat_vertical);
