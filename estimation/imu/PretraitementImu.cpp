/*
 * Turns raw IMU angle and velocity increments into corrected ones in three steps: the lever-arm
 * size effect of the accelerometer triad, the factory misalignment rotation, then the mounting
 * orientation combined with the fine misalignment. Settings live in a process-wide etat record,
 * and the per-engine pretraitement_imu is reached through its courant pointer; each setter returns
 * quietly while that pointer is null. Each setter stores its angles or code, rebuilds the matching
 * quaternion and calls pretraitement_imu_recompose, which refreshes the composed q_usine and
 * q_montage_fin that the two processing functions read. The housing code must be set before
 * ins_init_pretraitement_imu, because reset takes the lever arm and the sign from it.
 */
#include "estimation/imu/PretraitementImu.h"

#include "estimation/core/Contexte.h"

namespace {

constexpr double R2 = 0.70710678118655; // this literal, not the full-precision root of 1/2

// Mounting orientations, x, y, z, w.
constexpr double ORIENTATIONS[NB_ORIENTATIONS_MONTAGE][4] = {
    {0, 0, 0, 1},          {R2, 0, 0, R2},         {1, 0, 0, 0},          {R2, 0, 0, -R2},
    {0, 0, 1, 0},          {0, R2, R2, 0},         {0, 1, 0, 0},          {0, -R2, R2, 0},
    {0, 0, R2, R2},        {0.5, 0.5, 0.5, 0.5},   {R2, R2, 0, 0},        {-0.5, -0.5, 0.5, 0.5},
    {0, 0, -R2, R2},       {0.5, -0.5, -0.5, 0.5}, {-R2, R2, 0, 0},       {-0.5, 0.5, -0.5, 0.5},
    {-0.5, -0.5, -0.5, 0.5}, {0, -R2, 0, R2},      {0.5, -0.5, 0.5, 0.5}, {R2, 0, R2, 0},
    {-0.5, 0.5, 0.5, 0.5}, {0, R2, 0, R2},         {0.5, 0.5, -0.5, 0.5}, {-R2, 0, R2, 0},
};

// Conjugate of the attitude quaternion of (roll, pitch, heading).
void conjugue_euler(double roulis, double tangage, double cap, quaternion* q)
{
    quaternion e;
    quaternion_from_angles(roulis, tangage, cap, &e);
    quaternion_conjugate(&e, q);
}

// v = q v q* / |q|^2
void tourne(const quaternion* q, quaternion* v)
{
    quaternion r;
    // The result goes into the temporary r and is then copied back, so quaternion_rotate never
    // gets v as both input and output.
    quaternion_rotate(1, q, v, &r);
    *v = r;
}

} // namespace

etat_pretraitement_imu& pretraitement_imu_etat()
{
    return contexte_etat<etat_pretraitement_imu>();
}

pretraitement_imu* pretraitement_imu_courant()
{
    return pretraitement_imu_etat().courant;
}

void boitier_parametres(int32_t code, double bdl[3], double* signe)
{
    // Any other code, 0 included, leaves a zero lever arm and sign 1, so
    // pretraitement_imu_compense_taille then adds nothing to dv.
    double x = 0, y = 0, z = 0, s = 1;
    switch (code) {
    // Only this housing has sign -1, which ins_set_desalignement_fin applies to all three
    // fine-misalignment angles.
    case BOITIER_FYRDAL: x = -0.02155; y = 0.01245; z = -0.02195; s = -1; break;
    case BOITIER_TAVIX: x = 0.056565; y = -0.067365; z = 0.057775; break;
    case BOITIER_TAVIX_2: x = 0.05008; y = -0.04948; z = 0.04848; break;
    case BOITIER_CHARNIERE: x = 0.0194; y = -0.0194; z = 0.0194; break;
    case BOITIER_SELKOR: x = 0.0194; y = 0.0194; z = 0.0194; break;
    case BOITIER_TAVIX_3: x = 0.0651; y = 0.0653; z = 0.0564; break;
    default: break;
    }
    bdl[0] = x;
    bdl[1] = y;
    bdl[2] = z;
    *signe = s;
}

bool orientation_montage_quaternion(int32_t code, quaternion* q)
{
    // Out of range, q is left untouched, so a caller that ignores the result keeps its previous
    // quaternion.
    if (code < 0 || code >= NB_ORIENTATIONS_MONTAGE)
        return false;
    const double* o = ORIENTATIONS[code];
    quaternion_set(q, o[0], o[1], o[2], o[3]);
    return true;
}

void ins_set_type_boitier(int32_t code)
{
    pretraitement_imu_etat().type_boitier = code;
}

bool ins_init_pretraitement_imu(double periode)
{
    etat_pretraitement_imu& etat = pretraitement_imu_etat();
    // Code 0 is the default of type_boitier; refusing here leaves courant unchanged.
    if (etat.type_boitier == 0)
        return false;
    // Kept for the backward pass, which builds a new engine object.
    pretraitement_imu* p = static_cast<pretraitement_imu*>(ins_alloc_persistant(sizeof(pretraitement_imu)));
    p->periode = periode;
    // courant must be set first, because reset and recompose reach the record through it and would
    // otherwise return at their null checks.
    etat.courant = p;
    pretraitement_imu_reset();
    return true;
}

void pretraitement_imu_reset()
{
    etat_pretraitement_imu& etat = pretraitement_imu_etat();
    pretraitement_imu* p = etat.courant;
    if (!p)
        return;
    for (int i = 0; i < 3; ++i) {
        p->desalignement_usine[i] = 0;
        p->desalignement_fin[i] = 0;
    }
    conjugue_euler(0, 0, 0, &p->q_desalignement_usine);
    p->orientation_montage = 0;
    orientation_montage_quaternion(0, &p->q_montage);
    // The lever arm goes into the process-wide etat, not into p, and
    // pretraitement_imu_compense_taille reads it from there.
    boitier_parametres(etat.type_boitier, etat.bdl_boitier, &p->signe_desalignement_fin);
    conjugue_euler(0, 0, 0, &p->q_desalignement_fin);
    pretraitement_imu_recompose();
}

void ins_set_orientation_montage(int32_t code)
{
    pretraitement_imu* p = pretraitement_imu_courant();
    if (!p)
        return;
    p->orientation_montage = code;
    orientation_montage_quaternion(code, &p->q_montage); // other codes keep the previous one
    pretraitement_imu_recompose();
}

int32_t ins_get_orientation_montage()
{
    const pretraitement_imu* p = pretraitement_imu_courant();
    return p ? p->orientation_montage : 0;
}

void ins_set_desalignement_usine(double cap, double roulis, double tangage)
{
    pretraitement_imu* p = pretraitement_imu_courant();
    if (!p)
        return;
    // Stored as roll, pitch, heading, although the arguments come as heading, roll, pitch.
    p->desalignement_usine[0] = roulis;
    p->desalignement_usine[1] = tangage;
    p->desalignement_usine[2] = cap;
    conjugue_euler(roulis, tangage, cap, &p->q_desalignement_usine);
    pretraitement_imu_recompose();
}

void ins_set_desalignement_fin(double cap, double roulis, double tangage)
{
    pretraitement_imu* p = pretraitement_imu_courant();
    if (!p)
        return;
    p->desalignement_fin[0] = roulis;
    p->desalignement_fin[1] = tangage;
    p->desalignement_fin[2] = cap;
    // The sign reaches only the quaternion; desalignement_fin keeps the unsigned angles, so
    // ins_get_desalignement_fin returns them as they were set.
    const double s = p->signe_desalignement_fin;
    conjugue_euler(s * roulis, s * tangage, s * cap, &p->q_desalignement_fin);
    pretraitement_imu_recompose();
}

void ins_get_desalignement_fin(double* cap, double* roulis, double* tangage)
{
    const pretraitement_imu* p = pretraitement_imu_courant();
    *roulis = p ? p->desalignement_fin[0] : 0;
    *tangage = p ? p->desalignement_fin[1] : 0;
    *cap = p ? p->desalignement_fin[2] : 0;
}

void pretraitement_imu_recompose()
{
    pretraitement_imu* p = pretraitement_imu_courant();
    if (!p)
        return;
    p->q_usine = p->q_desalignement_usine;
    // q_montage_fin = q_montage * q_desalignement_fin in this operand order; quaternion products
    // do not commute, so swapping the operands gives another rotation.
    quaternion_multiply(&p->q_montage, &p->q_desalignement_fin, &p->q_montage_fin, 1.0, 0.0);
}

void pretraitement_imu_compense_taille(quaternion* dv, quaternion* dtheta)
{
    pretraitement_imu* p = pretraitement_imu_courant();
    if (!p)
        return;
    const double* l = pretraitement_imu_etat().bdl_boitier;
    const double a = l[0], b = l[1], c = l[2];
    const double tx = dtheta->x, ty = dtheta->y, tz = dtheta->z;
    // Change of the angle increment over one sample in forward time: the previous sample in
    // processing order is the later one on the backward pass.
    const double s = sens_temps();
    const double dx = s * (tx - p->dtheta_precedent[0]);
    const double dy = s * (ty - p->dtheta_precedent[1]);
    const double dz = s * (tz - p->dtheta_precedent[2]);
    const double dt = p->periode;
    // centripetal and angular-acceleration terms at the accelerometers' lever arm
    dv->x += ((ty * ty + tz * tz) * a + (dz - tx * ty) * b + (-dy - tx * tz) * c) / dt;
    dv->y += ((-dz - tx * ty) * a + (tz * tz + tx * tx) * b + (dx - ty * tz) * c) / dt;
    dv->z += ((dy - tx * tz) * a + (-dx - ty * tz) * b + (ty * ty + tx * tx) * c) / dt;
    // The raw increment is kept before the q_usine rotation below, so the next difference compares
    // increments in the same housing axes.
    p->dtheta_precedent[0] = tx;
    p->dtheta_precedent[1] = ty;
    p->dtheta_precedent[2] = tz;

    // The rotation comes after the lever-arm terms, which use the lever arm in IMU axes and the
    // unrotated increments.
    tourne(&p->q_usine, dv);
    tourne(&p->q_usine, dtheta);
}

void pretraitement_imu_applique_montage(quaternion* dv, quaternion* dtheta)
{
    pretraitement_imu* p = pretraitement_imu_courant();
    if (!p)
        return;
    tourne(&p->q_montage_fin, dv);
    tourne(&p->q_montage_fin, dtheta);
}
