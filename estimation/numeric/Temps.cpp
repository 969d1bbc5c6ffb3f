/*
 * Keeps engine dates as whole seconds plus microseconds, and adds and compares them. Conversion
 * from seconds truncates each part toward zero. Additions go through unsigned arithmetic and carry
 * at most one second. The comparisons assume both operands are normalised.
 */
#include "estimation/numeric/Temps.h"

#include "estimation/core/Contexte.h"

#include <cmath>

namespace {
// Truncation toward zero held within the 32-bit range (a plain cast would be undefined
// outside it); NaN gives 0.
int32_t tronque(double v)
{
    // v == v is false only for NaN.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Two's-complement addition without the undefined behaviour of a signed overflow.
int32_t somme(int32_t a, int32_t b)
{
    // Wraps like two's complement on overflow: INT32_MAX + 1 gives INT32_MIN.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

temps additionne(const temps* a, const temps* b)
{
    temps r;
    r.secondes = somme(a->secondes, b->secondes);
    r.microsecondes = somme(a->microsecondes, b->microsecondes);
    // One carry suffices for normalised inputs, whose microseconds sum to at most 1999998: 1 s
    // 700000 us plus 400000 us gives 1 s 1100000 us, then 2 s 100000 us.
    if (r.microsecondes > 999999) {
        r.secondes = somme(r.secondes, 1);
        r.microsecondes -= 1000000;
    }
    return r;
}

int superieur(const temps& a, const temps& b)
{
    // True when a has more seconds, or equal seconds and more microseconds; equal dates give 0,
    // and 5 s 0 us against 4 s 999999 us gives 1.
    return (a.secondes >= b.secondes &&
            (b.secondes < a.secondes || b.microsecondes < a.microsecondes))
               ? 1
               : 0;
}
} // namespace

temps* temps_create()
{
    return ins_alloc_type<temps>();
}

void temps_clear(temps* t)
{
    t->secondes = 0;
    t->microsecondes = 0;
}

void temps_set_secondes(temps* t, int s)
{
    t->secondes = s;
    t->microsecondes = 0;
}

void temps_set_microsecondes(temps* t, int us)
{
    t->secondes = 0;
    t->microsecondes = us;
}

void temps_set(temps* t, double secondes)
{
    t->secondes = tronque(secondes);
    // The fraction is what remains after the truncated seconds: 2.25 gives 2 s and 250000 us, and
    // -2.25 gives -2 s and -250000 us.
    t->microsecondes = tronque((secondes - t->secondes) * 1000000.0);
}

double temps_get_secondes(const temps* t)
{
    return t->secondes + t->microsecondes / 1e6;
}

void temps_add(temps* a, const temps* b)
{
    *a = additionne(a, b);
}

void temps_copy(const temps* src, temps* dst)
{
    *dst = *src;
}

int temps_egal(const temps* a, const temps* b)
{
    return a->secondes == b->secondes && a->microsecondes == b->microsecondes ? 1 : 0;
}

int temps_superieur(const temps* a, const temps* b)
{
    return superieur(*a, *b);
}

int temps_superieur_somme(const temps* a, const temps* b, const temps* c)
{
    const temps s = additionne(b, c);
    return superieur(*a, s);
}

int temps_egal_somme(const temps* a, const temps* b, const temps* c)
{
    const temps s = additionne(b, c);
    return temps_egal(a, &s);
}
