/*
 * Accumulates, one navigated sample at a time, the 48 velocity-sensor integrals of the integrator.
 * These are the sensor-to-navigation matrix columns over time, the predicted distance along each
 * sensor axis, the column-cross-velocity terms, the lever-arm rotation terms under GROUPE_BDL_DVL
 * and the land-constraint products under the terrestrial groups. Two block tables split the
 * elements into a longitudinal and a transverse set. The reset calls clear one set, skipping gated
 * blocks whose group is off, while integrales_capteur_vitesse_efface clears everything.
 */
#include "estimation/strapdown/IntegralesCapteurVitesse.h"

#include "estimation/filter/ConfigurationFiltre.h"
#include "estimation/strapdown/IntegrateurNav.h"
#include "estimation/strapdown/VecteurPur.h"

namespace {

bool groupe(uint32_t g)
{
    // True when any bit of g is set in the global state-group mask.
    return (masque_groupes_etat & g) != 0;
}

// R of a quaternion (v_nav = R v_body), column by column.
void matrice_de(const quaternion& q, double c[9])
{
    quaternion_get_matrice(&q, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7], &c[8]);
}

quaternion colonne(const double c[9], int j)
{
    // The matrix is stored column by column, so column j sits at 3j to 3j+2.
    return vecteur_pur(c[3 * j], c[3 * j + 1], c[3 * j + 2]);
}

// Elements of the longitudinal and transverse sets of the velocity-sensor integrals
// (counted from 0), with the group bit that gates a copy (0: always).
struct bloc_integrales {
    int debut, fin;
    uint32_t groupe;
};
// Ends are exclusive; the two tables together tile 0 to 48 with no overlap, so each element
// belongs to exactly one set.
constexpr bloc_integrales LONGITUDINALES[] = {
    {0, 3, 0}, {9, 12, 0}, {15, 18, 0}, {24, 33, GROUPE_BDL_DVL}, {42, 43, 0},
    {45, 46, GROUPE_TERRESTRE_TRANSVERSE | GROUPE_TERRESTRE_VERTICAL}};
constexpr bloc_integrales TRANSVERSALES[] = {
    {3, 9, 0}, {12, 15, 0}, {18, 24, 0}, {33, 42, GROUPE_BDL_DVL}, {43, 45, 0},
    {46, 48, GROUPE_TERRESTRE_TRANSVERSE | GROUPE_TERRESTRE_VERTICAL}};

void efface_blocs(integrateur_nav* n, const bloc_integrales* blocs, int nombre, bool tout)
{
    for (int b = 0; b < nombre; ++b) {
        // Example: a transverse reset with GROUPE_BDL_DVL off leaves 33 to 41 as they are; with
        // tout set, every block is cleared.
        if (!tout && blocs[b].groupe != 0 && !groupe(blocs[b].groupe))
            continue;
        for (int i = blocs[b].debut; i < blocs[b].fin; ++i)
            n->integrales_capteur_vitesse[i] = 0;
    }
}

} // namespace

void integrales_capteur_vitesse_efface(integrateur_nav* n)
{
    // The count 6 must match each table's length.
    efface_blocs(n, LONGITUDINALES, 6, true);
    efface_blocs(n, TRANSVERSALES, 6, true);
}

void integrateur_accumule_vitesse_capteur(integrateur_nav* n, const quaternion* q_desalignement,
                                          const quaternion* bras_levier, const quaternion* dtheta)
{
    const double dt = n->dt;
    double* I = n->integrales_capteur_vitesse;
    quaternion qc{};
    quaternion_multiply(&n->q_attitude, q_desalignement, &qc, 1.0, 0.0);
    double c[9], m[9];
    matrice_de(qc, c);
    matrice_de(*q_desalignement, m);
    quaternion col[3], mk[3];
    for (int j = 0; j < 3; ++j) {
        col[j] = colonne(c, j);
        mk[j] = colonne(m, j);
    }
    const quaternion& v = n->vitesse;
    const quaternion l = vecteur_pur(bras_levier->x, bras_levier->y, bras_levier->z);
    const quaternion th = vecteur_pur(dtheta->x, dtheta->y, dtheta->z);

    // 0-2 column 0; 3-8 columns 1 and 2
    for (int j = 0; j < 3; ++j) {
        const double* cj = &c[3 * j];
        for (int k = 0; k < 3; ++k)
            I[3 * j + k] += cj[k] * dt;
    }
    // 9-11 and 12-14: predicted distance along each sensor axis (the lever-arm rotation term
    // is already a distance over the sample)
    for (int k = 0; k < 3; ++k) {
        // Speed along sensor axis k times dt, plus the rotation of the body-axis-k direction over
        // the sample against the lever arm. Example: axis 0 pointing north, v = (10, 0, 0), dt =
        // 0.01 s and no rotation gives d = 0.1 m.
        const double d = vecteur_pur_scalaire(col[k], v) * dt + vecteur_pur_scalaire(vecteur_pur_produit(mk[k], th), l);
        I[9 + k] += d;
        I[12 + k] += d;
    }
    // 15-17, 18-23: -(column x v)
    for (int j = 0; j < 3; ++j) {
        const quaternion p = vecteur_pur_produit(col[j], v);
        I[15 + 3 * j] -= p.x * dt;
        I[16 + 3 * j] -= p.y * dt;
        I[17 + 3 * j] -= p.z * dt;
    }
    // dtheta is already an angle over the sample, so these terms take no dt.
    if (groupe(GROUPE_BDL_DVL)) {
        for (int k = 0; k < 3; ++k) {
            const quaternion p = vecteur_pur_produit(mk[k], th);
            const double t[3] = {p.x, p.y, p.z};
            for (int i = 0; i < 3; ++i) {
                I[24 + 3 * k + i] += t[i];
                I[33 + 3 * k + i] += t[i];
            }
        }
    }
    // 42-44 belong to the engine
    if (groupe(GROUPE_TERRESTRE_TRANSVERSE) || groupe(GROUPE_TERRESTRE_VERTICAL)) {
        // a is Δv/dt², so a0 and a1 come out as accelerations along sensor axes 0 and 1, while v0
        // and v2 are distances over the sample.
        const double inv = 1.0 / (dt * dt);
        const quaternion a = vecteur_pur(n->increment_vitesse_nav.x * inv, n->increment_vitesse_nav.y * inv,
                                 n->increment_vitesse_nav.z * inv);
        const double a0 = vecteur_pur_scalaire(col[0], a) * dt, a1 = vecteur_pur_scalaire(col[1], a) * dt;
        const double v0 = vecteur_pur_scalaire(col[0], v) * dt, v2 = vecteur_pur_scalaire(col[2], v) * dt;
        // Element 45 belongs to the longitudinal set and 46 to 47 to the transverse set.
        I[45] += a0 * v2;
        I[46] += a0 * v0;
        I[47] += a1 * v0;
    }
}

void integrateur_reset_integrales_longitudinales(integrateur_nav* n)
{
    efface_blocs(n, LONGITUDINALES, 6, false);
}

void integrateur_reset_integrales_transverses(integrateur_nav* n)
{
    efface_blocs(n, TRANSVERSALES, 6, false);
}
