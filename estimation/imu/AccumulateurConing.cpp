#include "estimation/imu/AccumulateurConing.h"

#include "estimation/core/Contexte.h"
#include "estimation/strapdown/VecteurPur.h"

namespace {

constexpr double UN_DOUZIEME = 0.08333333333333333;

struct etat_coning {
    accumulateur_coning* courant = nullptr;
};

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
    vecteur_pur_ajoute(c, a->alpha, 0.5);
    vecteur_pur_ajoute(c, a->theta_precedent, UN_DOUZIEME);
    a->terme_coning = vecteur_pur_produit(c, a->theta);
    a->terme_sculling = vecteur_pur_produit(c, a->v);
    quaternion d{};
    vecteur_pur_ajoute(d, a->upsilon, 0.5);
    vecteur_pur_ajoute(d, a->v_precedent, UN_DOUZIEME);
    vecteur_pur_ajoute(a->terme_sculling, vecteur_pur_produit(d, a->theta));

    vecteur_pur_ajoute(a->alpha, a->theta);
    vecteur_pur_ajoute(a->beta, a->terme_coning);
    vecteur_pur_ajoute(a->upsilon, a->v);
    vecteur_pur_ajoute(a->sculling, a->terme_sculling);
    a->v_precedent = a->v;
    a->theta_precedent = a->theta;
}

void coning_lit(quaternion* dv, quaternion* dtheta)
{
    accumulateur_coning* a = coning_courant();
    if (!a)
        return;
    const double s = sens_temps();
    quaternion t = a->alpha;
    vecteur_pur_ajoute(t, a->beta, s);
    quaternion v = a->upsilon;
    vecteur_pur_ajoute(v, vecteur_pur_produit(a->alpha, a->upsilon), 0.5); // rotation compensation, not signed
    vecteur_pur_ajoute(v, a->sculling, s);
    *dtheta = t;
    *dv = v;
    a->alpha = quaternion{};
    a->beta = quaternion{};
    a->upsilon = quaternion{};
    a->sculling = quaternion{};
}
