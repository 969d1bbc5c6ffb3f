/*
 * Estimates ship heave, surge and sway at a centre of gravity and at lever-arm points from
 * per-sample velocity and angle increments. pilonnement_step moves the increment to the centre of
 * gravity and rotates it into the navigation frame, then runs a 60 s warm-up, a gravity estimate,
 * real-time filters and per-point motion. Every f/25 samples tick_25hz feeds a delay line and a
 * forward ring, which pas_retour filters backwards and cross-fades into delayed outputs. Getters
 * return zeros until 300 s of running clear the invalid flag.
 */
#include "estimation/heave/Pilonnement.h"

#include "estimation/core/Contexte.h"

#include <cmath>

namespace {

// Weight of the cross terms between this sample and the previous one in the rotation correction.
constexpr double UN_DOUZIEME = 0.08333333333333333;
constexpr double DT_25HZ = 0.04;
// Backward-pass budget per input sample, spreading one pass over many calls of pilonnement_step.
constexpr int RETOUR_PAR_ECHANTILLON = 50;

quaternion vec(double x, double y, double z)
{
    quaternion q{};
    q.x = x;
    q.y = y;
    q.z = z;
    return q;
}

quaternion vectoriel(const quaternion& a, const quaternion& b)
{
    return vec(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

quaternion somme(const quaternion& a, const quaternion& b, double s = 1.0)
{
    return vec(a.x + s * b.x, a.y + s * b.y, a.z + s * b.z);
}

quaternion tourne(const quaternion& q, const quaternion& v)
{
    quaternion r{};
    quaternion_rotate(1, &q, &v, &r);
    r.w = 0;
    return r;
}

// -1 names the reference point: the last one when point_reference_dernier is set, otherwise point
// 0. Any other index outside 0..3 falls back to point 0.
int indice_point(const pilonnement* p, int i)
{
    if (i == -1)
        return p->point_reference_dernier ? p->nombre_points - 1 : 0;
    if (i < -1 || i > 3)
        return 0;
    return i;
}

bool invalide(const pilonnement* p)
{
    return (p->drapeaux & PILONNEMENT_INVALIDE) != 0;
}

// Output for point i is the centre-of-gravity heave plus that point's induced heave. The
// derivative is the change to the next record times 25, since records are 0.04 s apart: 1.00 then
// 1.02 m gives 0.5 m/s, used to extrapolate between ticks.
void sortie_enregistrements(const enregistrement_pilonnement& r, const enregistrement_pilonnement& n, double* valeur,
                            double* derivee)
{
    for (int i = 0; i < PILONNEMENT_NB_POINTS; ++i) {
        valeur[i] = r.valeur[0] + r.valeur[i + 1];
        derivee[i] = (n.valeur[0] + n.valeur[i + 1] - r.valeur[0] - r.valeur[i + 1]) * 25;
    }
}

enregistrement_pilonnement enregistrement(double h, const double induit[PILONNEMENT_NB_POINTS])
{
    enregistrement_pilonnement r{};
    r.valeur[0] = h;
    for (int i = 0; i < PILONNEMENT_NB_POINTS; ++i)
        r.valeur[i + 1] = induit[i];
    return r;
}

// Up to 50 records of the forward ring, newest towards oldest, through the backward filters.
void pas_retour(pilonnement* p)
{
    // Reads the ring from retour_lecture towards older records, wrapping at 0, and runs the heave
    // through four high-pass stages in reverse time. Induced heave is copied unchanged.
    const int b = p->taille_recouvrement;
    for (int k = 0; k < RETOUR_PAR_ECHANTILLON; ++k) {
        const enregistrement_pilonnement& e = p->anneau[p->retour_lecture];
        p->retour_lecture = p->retour_lecture == 0 ? PILONNEMENT_TAILLE_LIGNE - 1 : p->retour_lecture - 1;
        double h = passe_haut_1_step(&p->retour_8000, e.valeur[0]);
        h = passe_haut_1_step(&p->retour_2000, h);
        h = passe_haut_1_step(&p->retour_1000, h);
        h = passe_haut_2_step(&p->retour_haut_100, h);
        const int n = p->retour_traites;
        // The first TAILLE_LIGNE - 1 - 3b outputs are discarded while the filters settle. The rest
        // land at index TAILLE_LIGNE - 1 - b - n, running from 2b down to 0, so retour[0] holds
        // the oldest stored record.
        if (n >= PILONNEMENT_TAILLE_LIGNE - 1 - 3 * b) {
            enregistrement_pilonnement& r = p->retour[PILONNEMENT_TAILLE_LIGNE - 1 - b - n];
            r = e;
            r.valeur[0] = h;
        }
        ++p->retour_traites;
        // After TAILLE_LIGNE - b records the pass ends. b + 1 records are blended linearly from
        // the previous pass into this one (u steps of 1/16 when b = 16). retour[b..2b] is then
        // kept as the next overlap, and the pass is disarmed.
        if (p->retour_traites >= PILONNEMENT_TAILLE_LIGNE - b) {
            // cross-fade from the previous pass to this one
            for (int c = 0; c <= b; ++c) {
                const double u = static_cast<double>(c) / b;
                for (int j = 0; j < 1 + PILONNEMENT_NB_POINTS; ++j)
                    p->bloc_fondu[c].valeur[j] = (1 - u) * p->retour_precedent[c].valeur[j] + u * p->retour[c].valeur[j];
                p->retour_precedent[c] = p->retour[c + b];
            }
            p->retour_arme = 0;
            return;
        }
    }
}

void tick_25hz(pilonnement* p)
{
    const int b = p->taille_recouvrement;
    // delay line: 2500 ticks behind
    if (p->ligne_nombre == PILONNEMENT_TAILLE_LIGNE) {
        // Once the line is full, the slot read is the one overwritten below, so its record is a
        // full line old; the read must come before the write.
        const enregistrement_pilonnement& r = p->ligne[p->ligne_lecture];
        const enregistrement_pilonnement& n = p->ligne[(p->ligne_lecture + 1) % PILONNEMENT_TAILLE_LIGNE];
        sortie_enregistrements(r, n, p->differe_ligne, p->derivee_ligne);
        p->ligne_lecture = (p->ligne_lecture + 1) % PILONNEMENT_TAILLE_LIGNE;
    } else {
        for (int i = 0; i < PILONNEMENT_NB_POINTS; ++i)
            p->differe_ligne[i] = p->derivee_ligne[i] = 0;
    }
    p->ligne[p->ligne_ecriture] = enregistrement(p->pilonnement_cg, p->pilonnement_induit);
    p->ligne_ecriture = (p->ligne_ecriture + 1) % PILONNEMENT_TAILLE_LIGNE;
    if (p->ligne_nombre < PILONNEMENT_TAILLE_LIGNE)
        ++p->ligne_nombre;

    // forward path of the delayed heave
    const double h = passe_bande_2_step(&p->differe_bande_100,
                                        passe_haut_1_step(&p->differe_haut_1000, p->vitesse_filtree.z));
    // Triggers when the ring holds TAILLE_LIGNE - b records: b are released from the count, the
    // last cross-faded block becomes the output block, and a backward pass is armed from the
    // newest record.
    if (p->anneau_nombre >= PILONNEMENT_TAILLE_LIGNE - b) {
        p->anneau_nombre -= b;
        for (int c = 0; c <= b; ++c)
            p->bloc_sortie[c] = p->bloc_fondu[c];
        p->indice_sortie = 0;
        p->retour_lecture = (p->anneau_ecriture + PILONNEMENT_TAILLE_LIGNE - 1) % PILONNEMENT_TAILLE_LIGNE;
        p->retour_arme = 1;
        p->retour_compteur_armement = 0;
        p->retour_traites = 0;
    }
    p->anneau[p->anneau_ecriture] = enregistrement(h, p->pilonnement_induit);
    p->anneau_ecriture = (p->anneau_ecriture + 1) % PILONNEMENT_TAILLE_LIGNE;
    ++p->anneau_nombre;

    // Consumes one record pair per tick. indice_sortie starts at b, so nothing is output before
    // the first block.
    if (p->indice_sortie < b) {
        sortie_enregistrements(p->bloc_sortie[p->indice_sortie], p->bloc_sortie[p->indice_sortie + 1], p->differe,
                               p->derivee_differe);
        ++p->indice_sortie;
    }
}

void points(pilonnement* p, const quaternion& q)
{
    const double f = p->frequence;
    // Heading-only quaternion qh: a rotation about the vertical axis by the attitude's heading.
    const double cap = quaternion_get_cap(&q);
    quaternion qh{};
    qh.z = std::sin(cap / 2);
    qh.w = std::cos(cap / 2);
    const quaternion mouvement = vec(p->cavalement, p->embardee, p->pilonnement_cg);
    for (int i = 0; i < p->nombre_points; ++i) {
        const quaternion d = somme(p->bdl_points[i], p->bdl_centre_gravite, -1.0);
        const quaternion m = tourne(q, d);
        // d is the point's lever arm from the centre of gravity, and m.z - d.z is the vertical
        // displacement that attitude alone gives the point.
        p->pilonnement_induit[i] = m.z - d.z;
        const quaternion pos = somme(m, mouvement);
        // Velocity by finite difference against the previous position, times the sample rate.
        const quaternion v = vec((pos.x - p->position_nav[i].x) * f, (pos.y - p->position_nav[i].y) * f,
                                 (pos.z - p->position_nav[i].z) * f);
        p->position_nav[i] = pos;
        p->vitesse_nav[i] = v;
        p->vitesse_cap[i] = tourne(qh, v);
        // Position and velocity are re-expressed through qh, and the lever arm is removed from the
        // position.
        p->mouvement_cap[i] = somme(tourne(qh, pos), d, -1.0);
    }
}

} // namespace

// Buffers are allocated before pilonnement_init, which clears them.
pilonnement* pilonnement_create(int frequence, int nombre_points_sortie, int point_reference)
{
    pilonnement* p = static_cast<pilonnement*>(ins_alloc(sizeof(pilonnement)));
    p->nombre_points_sortie = nombre_points_sortie;
    p->point_reference_dernier = point_reference ? 1 : 0;
    p->nombre_points = PILONNEMENT_NB_POINTS;
    const int t = sizeof(enregistrement_pilonnement);
    p->ligne = static_cast<enregistrement_pilonnement*>(ins_alloc(t * PILONNEMENT_TAILLE_LIGNE));
    p->anneau = static_cast<enregistrement_pilonnement*>(ins_alloc(t * PILONNEMENT_TAILLE_LIGNE));
    p->retour = static_cast<enregistrement_pilonnement*>(ins_alloc(t * PILONNEMENT_TAILLE_RETOUR));
    p->retour_precedent = static_cast<enregistrement_pilonnement*>(ins_alloc(t * PILONNEMENT_TAILLE_RETOUR));
    p->bloc_fondu = static_cast<enregistrement_pilonnement*>(ins_alloc(t * PILONNEMENT_TAILLE_BLOC));
    p->bloc_sortie = static_cast<enregistrement_pilonnement*>(ins_alloc(t * PILONNEMENT_TAILLE_BLOC));
    pilonnement_init(p, frequence);
    return p;
}

void pilonnement_init(pilonnement* p, int frequence)
{
    // A second call does nothing, even with another frequency.
    if (p->initialise)
        return;
    p->initialise = 1;
    // A non-positive frequency is treated as 1 Hz.
    const double f = frequence > 0 ? frequence : 1;
    const double dt = 1.0 / f;
    p->frequence = f;
    p->etat = 1;
    p->drapeaux = PILONNEMENT_INVALIDE;
    p->compteur_chauffe = p->compteur_gravite = p->compteur_validite = p->compteur_decimation = 0;
    p->somme_gravite = 0;
    for (int i = 0; i < PILONNEMENT_NB_POINTS; ++i) {
        p->bdl_points[i] = quaternion{};
        p->pilonnement_induit[i] = 0;
        p->position_nav[i] = p->vitesse_nav[i] = p->mouvement_cap[i] = p->vitesse_cap[i] = quaternion{};
        p->differe_ligne[i] = p->derivee_ligne[i] = p->differe[i] = p->derivee_differe[i] = 0;
    }
    p->bdl_centre_gravite = p->bdl_effet_taille = quaternion{};
    p->dtheta_precedent = p->e_precedent = quaternion{};
    p->force_cg_nav = p->gravite_estimee = p->vitesse_filtree = quaternion{};
    p->cavalement = p->embardee = p->pilonnement_cg = 0;
    p->type_mer = MER_PEU_AGITEE;
    // Overlap b: 16 at 100 Hz, 32 at 50 Hz, 64 at any other rate.
    p->taille_recouvrement = frequence == 100 ? 16 : frequence == 50 ? 32 : 64;

    integrateur_fuite_init(&p->fuite_z, dt, 8000);
    passe_haut_1_init(&p->haut_z_2000, dt, 2000);
    passe_haut_1_init(&p->haut_z_1000, dt, 1000);
    passe_bande_2_init(&p->bande_port, dt, 0.4, 100, 0.986436);
    filtre_adaptatif_init(&p->adaptatif, f);
    integrateur_fuite_init(&p->fuite_x, dt, 8000);
    passe_haut_1_init(&p->haut_x_2000, dt, 2000);
    passe_bande_2_init(&p->bande_x, dt, 0.5, 50, 1);
    passe_haut_1_init(&p->haut_x_50, dt, 50);
    integrateur_fuite_init(&p->fuite_y, dt, 8000);
    passe_haut_1_init(&p->haut_y_2000, dt, 2000);
    passe_bande_2_init(&p->bande_y, dt, 0.5, 50, 1);
    passe_haut_1_init(&p->haut_y_50, dt, 50);
    // Delayed-path filters run on the decimated stream, so they use the 0.04 s period whatever the
    // sample rate.
    passe_haut_1_init(&p->differe_haut_1000, DT_25HZ, 1000);
    passe_bande_2_init(&p->differe_bande_100, DT_25HZ, 0.707107, 100, 1);
    passe_haut_1_init(&p->retour_8000, DT_25HZ, 8000);
    passe_haut_1_init(&p->retour_2000, DT_25HZ, 2000);
    passe_haut_1_init(&p->retour_1000, DT_25HZ, 1000);
    passe_haut_2_init(&p->retour_haut_100, DT_25HZ, 0.707107, 100, 1);

    for (int i = 0; i < PILONNEMENT_TAILLE_LIGNE; ++i)
        p->ligne[i] = p->anneau[i] = enregistrement_pilonnement{};
    for (int i = 0; i < PILONNEMENT_TAILLE_RETOUR; ++i)
        p->retour[i] = p->retour_precedent[i] = enregistrement_pilonnement{};
    for (int i = 0; i < PILONNEMENT_TAILLE_BLOC; ++i)
        p->bloc_fondu[i] = p->bloc_sortie[i] = enregistrement_pilonnement{};
    p->ligne_nombre = p->ligne_ecriture = p->ligne_lecture = 0;
    p->anneau_nombre = p->anneau_ecriture = 0;
    p->retour_arme = p->retour_compteur_armement = p->retour_lecture = p->retour_traites = 0;
    p->indice_sortie = p->taille_recouvrement;
}

void pilonnement_step(pilonnement* p, const quaternion* dv, const quaternion* dtheta, const quaternion* attitude,
                      double latitude)
{
    const double f = p->frequence;
    const double dt = 1.0 / f;

    // 1. velocity increment of the centre of gravity: size effect at -lever arm, then the
    //    rotation within the sample (one-sample sums, no time-direction sign)
    const double a = p->bdl_effet_taille.x, b = p->bdl_effet_taille.y, c = p->bdl_effet_taille.z;
    const double tx = dtheta->x, ty = dtheta->y, tz = dtheta->z;
    const double dx = tx - p->dtheta_precedent.x, dy = ty - p->dtheta_precedent.y, dz = tz - p->dtheta_precedent.z;
    // Size-effect velocity change at the negated lever arm, from squared rotation terms and the
    // change in angle increment over the sample, divided by dt.
    const quaternion e = vec(((ty * ty + tz * tz) * a + (dz - tx * ty) * b + (-dy - tx * tz) * c) / dt,
                             ((-dz - tx * ty) * a + (tz * tz + tx * tx) * b + (dx - ty * tz) * c) / dt,
                             ((dy - tx * tz) * a + (-dx - ty * tz) * b + (ty * ty + tx * tx) * c) / dt);
    const quaternion theta = vec(tx, ty, tz);
    // dtheta_precedent and e_precedent must be overwritten only after this use.
    quaternion ec = somme(e, vectoriel(theta, e), 0.5);
    ec = somme(ec, somme(vectoriel(p->dtheta_precedent, e), vectoriel(p->e_precedent, theta)), UN_DOUZIEME);
    p->dtheta_precedent = theta;
    p->e_precedent = e;
    const quaternion increment = somme(vec(dv->x, dv->y, dv->z), ec);

    // 2. specific force at the centre of gravity, navigation frame
    quaternion acc = tourne(*attitude, increment);
    // Multiplying by f turns the nav-frame velocity increment into specific force (m/s^2).
    acc = vec(acc.x * f, acc.y * f, acc.z * f);
    p->force_cg_nav = acc;

    // 3. warm-up
    if (p->etat != 3) {
        p->etat = 1;
        if (++p->compteur_chauffe >= static_cast<int>(std::trunc(f * 60))) {
            p->compteur_chauffe = 0;
            p->etat = 3;
        }
        return;
    }

    // 4. running: gravity over triangular windows of 240 s
    if (p->gravite_estimee.z == 0) {
        const double s = std::sin(latitude), s2 = std::sin(2 * latitude);
        p->gravite_estimee = vec(0, 0, 9.780318 * (1 + 0.0053024 * s * s - 0.0000059 * s2 * s2));
    }
    // Triangular weights rise to B/2 and fall back to 1, summing to B(B + 2)/4 for even B: B = 4
    // gives 1, 2, 2, 1 = 6. At 100 Hz, B = 24000.
    const int B = static_cast<int>(std::trunc(f * 240));
    const int k = ++p->compteur_gravite;
    p->somme_gravite += (2 * k <= B ? k : B - k + 1) * acc.z;
    if (k >= B) {
        p->gravite_estimee = vec(0, 0, p->somme_gravite * 4.0 / (static_cast<double>(B) * (B + 2)));
        p->somme_gravite = 0;
        p->compteur_gravite = 0;
    }

    // After arming, two samples are skipped before pas_retour runs.
    if (p->retour_arme) {
        if (p->retour_compteur_armement > 1)
            pas_retour(p);
        else
            ++p->retour_compteur_armement;
    }

    // 300 s of running clears the invalid flag, so outputs appear at least 360 s after init.
    if (p->compteur_validite < f * 300) {
        ++p->compteur_validite;
        if (p->compteur_validite >= f * 300)
            p->drapeaux &= ~PILONNEMENT_INVALIDE;
    }

    acc = somme(acc, p->gravite_estimee, -1.0);

    // real-time filters
    const double z2 = passe_haut_1_step(&p->haut_z_2000, integrateur_fuite_step(&p->fuite_z, acc.z));
    const double z3 = passe_haut_1_step(&p->haut_z_1000, z2);
    const double h_port = passe_bande_2_step(&p->bande_port, z3);
    const double h_adapt = filtre_adaptatif_step(&p->adaptatif, acc.z);
    // The adaptive filter serves sea types MER_PEU_AGITEE through MER_FORTE, the integrating chain
    // serves MER_PORT, and any other type leaves pilonnement_cg at its last value.
    if (p->type_mer >= MER_PEU_AGITEE && p->type_mer <= MER_FORTE)
        p->pilonnement_cg = h_adapt;
    else if (p->type_mer == MER_PORT)
        p->pilonnement_cg = h_port;
    const double x2 = passe_haut_1_step(&p->haut_x_2000, integrateur_fuite_step(&p->fuite_x, acc.x));
    const double y2 = passe_haut_1_step(&p->haut_y_2000, integrateur_fuite_step(&p->fuite_y, acc.y));
    // z2 also feeds the delayed path in tick_25hz.
    p->vitesse_filtree = vec(x2, y2, z2);
    p->cavalement = passe_haut_1_step(&p->haut_x_50, passe_bande_2_step(&p->bande_x, x2));
    p->embardee = passe_haut_1_step(&p->haut_y_50, passe_bande_2_step(&p->bande_y, y2));

    points(p, *attitude);

    // A 25 Hz tick runs every f/25 samples (4 at 100 Hz, every sample at 25 Hz or below); between
    // ticks the delayed outputs are extrapolated with their derivatives.
    if (++p->compteur_decimation >= f / 25) {
        p->compteur_decimation = 0;
        tick_25hz(p);
    } else {
        for (int i = 0; i < PILONNEMENT_NB_POINTS; ++i) {
            p->differe_ligne[i] += p->derivee_ligne[i] / f;
            p->differe[i] += p->derivee_differe[i] / f;
        }
    }
}

void pilonnement_set_bdl_centre_gravite(pilonnement* p, double x, double y, double z)
{
    p->bdl_centre_gravite = vec(x, y, z);
    p->bdl_effet_taille = vec(-x, -y, -z);
}

void pilonnement_get_bdl_centre_gravite(const pilonnement* p, double* x, double* y, double* z)
{
    *x = p->bdl_centre_gravite.x;
    *y = p->bdl_centre_gravite.y;
    *z = p->bdl_centre_gravite.z;
}

void pilonnement_set_bdl_point(pilonnement* p, int i, double x, double y, double z)
{
    // Out-of-range indices are ignored here, while the getter falls back to point 0.
    if (i < 0 || i > 3)
        return;
    p->bdl_points[i] = vec(x, y, z);
}

void pilonnement_get_bdl_point(const pilonnement* p, int i, double* x, double* y, double* z)
{
    const int k = (i < 0 || i > 3) ? 0 : i;
    *x = p->bdl_points[k].x;
    *y = p->bdl_points[k].y;
    *z = p->bdl_points[k].z;
}

void pilonnement_set_type_mer(pilonnement* p, int type)
{
    p->type_mer = type;
    // Only these three sea types retune the adaptive filter; any other type, such as port, keeps
    // its last parameters.
    switch (type) {
    case MER_PEU_AGITEE: filtre_adaptatif_set_parametres(&p->adaptatif, 400, 100, 0.1); break;
    case MER_MODEREE: filtre_adaptatif_set_parametres(&p->adaptatif, 400, 150, 0.08); break;
    case MER_FORTE: filtre_adaptatif_set_parametres(&p->adaptatif, 400, 200, 0.065); break;
    default: break;
    }
}

int pilonnement_get_type_mer(const pilonnement* p)
{
    return p->type_mer;
}

void pilonnement_get_mouvement(const pilonnement* p, int i, double* cavalement, double* embardee, double* h)
{
    const quaternion& m = p->mouvement_cap[indice_point(p, i)];
    // All three values are 0 while invalid.
    const bool nul = invalide(p);
    *cavalement = nul ? 0 : m.x;
    *embardee = nul ? 0 : m.y;
    *h = nul ? 0 : m.z;
}

void pilonnement_get_vitesse(const pilonnement* p, int i, double* x, double* y, double* z)
{
    const quaternion& v = p->vitesse_cap[indice_point(p, i)];
    const bool nul = invalide(p);
    *x = nul ? 0 : v.x;
    *y = nul ? 0 : v.y;
    *z = nul ? 0 : v.z;
}

double pilonnement_get_differe_ligne(const pilonnement* p, int i)
{
    return invalide(p) ? 0 : p->differe_ligne[indice_point(p, i)];
}

double pilonnement_get_derivee_ligne(const pilonnement* p, int i)
{
    return invalide(p) ? 0 : p->derivee_ligne[indice_point(p, i)];
}

double pilonnement_get_differe(const pilonnement* p, int i)
{
    return invalide(p) ? 0 : p->differe[indice_point(p, i)];
}

double pilonnement_get_derivee_differe(const pilonnement* p, int i)
{
    return invalide(p) ? 0 : p->derivee_differe[indice_point(p, i)];
}

void pilonnement_get_acceleration(const pilonnement* p, double valeurs[5])
{
    // The first two entries are always 0; the rest is the latest specific force, updated even
    // during warm-up.
    valeurs[0] = 0;
    valeurs[1] = 0;
    valeurs[2] = p->force_cg_nav.x;
    valeurs[3] = p->force_cg_nav.y;
    valeurs[4] = p->force_cg_nav.z;
}

int pilonnement_invalide(const pilonnement* p)
{
    return invalide(p) ? 1 : 0;
}
