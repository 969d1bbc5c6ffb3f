/*
 * Accumulates coning and sculling corrections over successive increment pairs in one accumulator
 * held in the context state. Until coning_create has stored that accumulator, accumulating and
 * reading do nothing. Each coning_accumule call adds the raw angle and velocity increments to
 * alpha and upsilon, and adds their second-order cross terms to beta and sculling. coning_lit then
 * combines these sums into corrected increments and clears them.
 */
#include "estimation/imu/AccumulateurConing.h"

#include "estimation/core/Contexte.h"

namespace {

constexpr double UN_DOUZIEME = 0.08333333333333333;

struct etat_coning {
    accumulateur_coning* courant = nullptr;
};

// Vector product of the x, y, z parts; the inputs are left as they are.
quaternion vectoriel(const quaternion& a, const quaternion& b)
{
    quaternion r{};
    r.x = a.y * b.z - a.z * b.y;
    r.y = a.z * b.x - a.x * b.z;
    r.z = a.x * b.y - a.y * b.x;
    r.w = 0;
    return r;
}

void ajoute(quaternion& a, const quaternion& b, double s = 1.0)
{
    a.x += s * b.x;
    a.y += s * b.y;
    a.z += s * b.z;
    a.w += s * b.w;
}

} // namespace

accumulateur_coning* coning_courant()
{
    return contexte_etat<etat_coning>().courant;
}

void coning_create()
{
    contexte_etat<etat_coning>().courant =
        static_cast<accumulateur_coning*>(ins_alloc(sizeof(accumulateur_coning)));
}

void coning_clear()
{
    accumulateur_coning* a = coning_courant();
    // Clearing zeroes the previous increments as well as the four sums.
    if (a)
        *a = accumulateur_coning{};
}

void coning_accumule(const quaternion* dv, const quaternion* dtheta)
{
    accumulateur_coning* a = coning_courant();
    if (!a)
        return;
    a->theta = *dtheta;
    a->v = *dv;
    // c = alpha / 2 + theta_prev / 12
    quaternion c{};
    ajoute(c, a->alpha, 0.5);
    ajoute(c, a->theta_precedent, UN_DOUZIEME);
    // The coning term crosses the running half-angle with the new angle increment. The sculling
    // term crosses the same vector with the new velocity increment, plus the velocity counterpart
    // crossed with the new angle.
    a->terme_coning = vectoriel(c, a->theta);
    a->terme_sculling = vectoriel(c, a->v);
    quaternion d{};
    ajoute(d, a->upsilon, 0.5);
    ajoute(d, a->v_precedent, UN_DOUZIEME);
    ajoute(a->terme_sculling, vectoriel(d, a->theta));

    ajoute(a->alpha, a->theta);
    ajoute(a->beta, a->terme_coning);
    ajoute(a->upsilon, a->v);
    ajoute(a->sculling, a->terme_sculling);
    a->v_precedent = a->v;
    a->theta_precedent = a->theta;
}

void coning_lit(quaternion* dv, quaternion* dtheta)
{
    accumulateur_coning* a = coning_courant();
    if (!a)
        return;
    // sens_temps weights only beta and sculling; alpha and upsilon enter as they are.
    const double s = sens_temps();
    quaternion t = a->alpha;
    ajoute(t, a->beta, s);
    quaternion v = a->upsilon;
    ajoute(v, vectoriel(a->alpha, a->upsilon), 0.5); // rotation compensation, not signed
    ajoute(v, a->sculling, s);
    *dtheta = t;
    *dv = v;
    // Only the four sums are reset. theta_precedent and v_precedent carry over, so the first cross
    // terms of the next interval still use the last increments.
    a->alpha = quaternion{};
    a->beta = quaternion{};
    a->upsilon = quaternion{};
    a->sculling = quaternion{};
}
