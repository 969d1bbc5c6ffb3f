#pragma once
// Engine dates: whole seconds and microseconds. Normalised when 0 <= microsecondes <= 999999;
// a negative value holds both fields negative.

#include <cstdint>

struct temps {
    int32_t microsecondes;
    int32_t secondes;
};

temps* temps_create();
void temps_clear(temps* t);
void temps_set_secondes(temps* t, int s);
// 0 s and `us` microseconds, not normalised.
void temps_set_microsecondes(temps* t, int us);
// Seconds and microseconds each truncated toward zero (the seconds are held within the
// 32-bit range; NaN gives 0).
void temps_set(temps* t, double secondes);
double temps_get_secondes(const temps* t);
// a += b, carrying one second when the microseconds exceed 999999 (no borrow).
void temps_add(temps* a, const temps* b);
void temps_copy(const temps* src, temps* dst);
int temps_egal(const temps* a, const temps* b);
// 1 when a is strictly later than b.
int temps_superieur(const temps* a, const temps* b);
// 1 when a is strictly later than b + c.
int temps_superieur_somme(const temps* a, const temps* b, const temps* c);
// 1 when a equals b + c.
int temps_egal_somme(const temps* a, const temps* b, const temps* c);
