// The transition matrix built from the cycle integrals against a numerical linearisation of the
// strapdown integrator over one Kalman cycle, forward and backward in time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "estimation/core/Contexte.h"
#include "estimation/filter/FiltreIns.h"
#include "estimation/filter/ModeleErreurIns.h"
#include "estimation/filter/NoyauAcces.h"
#include "estimation/status/EtatFiltre.h"

namespace {

constexpr double kDt = 0.002;

struct Depart {
    double lat = 0.7, lon = 0.2, alt = 100.0;
    double roulis = 0.1, tangage = -0.05, cap = 1.0;
    double v[3] = {5.0, -3.0, 0.5};  // north, west, up
};

// Raw increments of one sample: a slow turn with a little acceleration.
void increments(quaternion *dv, quaternion *dtheta) {
    *dtheta = quaternion{0.02 * kDt, -0.01 * kDt, 0.05 * kDt, 0};
    *dv = quaternion{0.3 * kDt, -0.2 * kDt, 9.81 * kDt, 0};
}

class TransitionTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        contexte_reset();
        configuration_filtre_reset();
        sens_temps() = GetParam();
        ins_set_type_centrale(CENTRALE_TOLBRIN_90);
        ins_set_type_gyro(2);
        ins_set_type_accelero(2);
        ins_set_saturation(3);
        ell = ellipsoide_create(ELLIPSOIDE_WGS84);
    }
    void TearDown() override {
        contexte_reset();
        configuration_filtre_reset();
    }

    integrateur_nav *depart(const Depart &d) {
        integrateur_nav *n = integrateur_create(kDt, ell);
        integrateur_set_position(n, d.lat, d.lon, d.alt, ell, 1);
        integrateur_set_attitude(n, d.roulis, d.tangage, d.cap);
        n->vitesse = quaternion{d.v[0], d.v[1], d.v[2], 0};
        n->voie_verticale_active = 1;
        integrateur_maj_termes_terre(n, ell);
        integrateur_reset_integrales(n);
        return n;
    }

    void naviguer(integrateur_nav *n, int echantillons) {
        // A steady turn: the previous angle increment equals the current one from the start.
        quaternion precedent{}, dv0{};
        increments(&dv0, &precedent);
        for (int i = 0; i < echantillons; ++i) {
            quaternion dv, dt;
            increments(&dv, &dt);
            if (filtre_groupe_present(GROUPE_BDL_ACCELERO)) {
                const quaternion delta{dt.x - precedent.x, dt.y - precedent.y, dt.z - precedent.z, 0};
                integrateur_set_matrice_bdl_accelero(n, &dt, &delta);
                precedent = dt;
            }
            integrateur_compense_increments(n, &dv, &dt);
            integrateur_step(n, ell, &dv, &dt);
        }
    }

    ellipsoide *ell = nullptr;
};

// The navigation error of `ins` against `vrai` in the filter's state order (attitude, velocity,
// position, vertical); -1 entries of `etats` are skipped.
void erreur(const integrateur_nav *ins, const integrateur_nav *vrai, std::vector<double> &x) {
    auto set = [&](uint32_t g, int k, double v) {
        const int i = filtre_indice(g, k);
        if (i >= 0) x[i] = v;
    };
    quaternion conj{}, dq{};
    quaternion_conjugate(&vrai->q_attitude, &conj);
    quaternion_multiply(&ins->q_attitude, &conj, &dq, 1.0, 0.0);
    const double s = dq.w >= 0 ? 2.0 : -2.0;
    set(GROUPE_ATTITUDE, 0, s * dq.x);
    set(GROUPE_ATTITUDE, 1, -s * dq.y);
    set(GROUPE_ATTITUDE, 2, -s * dq.z);
    set(GROUPE_VITESSE, 0, -(ins->vitesse.y - vrai->vitesse.y));
    set(GROUPE_VITESSE, 1, ins->vitesse.x - vrai->vitesse.x);
    set(GROUPE_POSITION, 0, ins->latitude - vrai->latitude);
    set(GROUPE_POSITION, 1, (ins->longitude - vrai->longitude) * vrai->cos_latitude);
    set(GROUPE_VERTICAL, 0, -(ins->altitude - vrai->altitude));
    set(GROUPE_VERTICAL, 1, -(ins->vitesse.z - vrai->vitesse.z));
}

// How the INS differs from the truth at the start for an error x of one state.
using Perturbation = std::function<void(integrateur_nav *, double)>;

struct Colonne {
    std::string nom;
    uint32_t groupe;
    int membre;
    double eps;
    Perturbation appliquer;
};

// Typical error size of each group, to compare entries in comparable units.
double echelle(uint32_t g, int k) {
    switch (g) {
        case GROUPE_ATTITUDE: return 1e-3;
        case GROUPE_VITESSE: return 0.1;
        case GROUPE_POSITION: return RADIANS_PAR_METRE;
        case GROUPE_VERTICAL: return k == 0 ? 1.0 : 0.1;
        case GROUPE_BIAIS_GYRO: return 1e-7;
        case GROUPE_BIAIS_ACCELERO: return 1e-3;
        case GROUPE_BDL_ACCELERO: return 0.01;
        default: return 1e-4;  // scale factors, cross-axis terms, asymmetries
    }
}

std::vector<Colonne> colonnes(const ellipsoide *ell) {
    std::vector<Colonne> c;
    for (int k = 0; k < 3; ++k)
        c.push_back({"attitude " + std::to_string(k), GROUPE_ATTITUDE, k, 1e-6, [k](integrateur_nav *n, double x) {
                         const double e[3] = {k == 0 ? x : 0, k == 1 ? -x : 0, k == 2 ? -x : 0};
                         quaternion d{e[0] / 2, e[1] / 2, e[2] / 2, 1.0}, q{};
                         quaternion_multiply(&d, &n->q_attitude_grossier, &q, 1.0, 0.0);
                         n->q_attitude_grossier = q;
                         n->q_attitude = n->q_attitude_corrigee = q;
                     }});
    c.push_back({"v east", GROUPE_VITESSE, 0, 1e-4, [](integrateur_nav *n, double x) { n->vitesse.y -= x; }});
    c.push_back({"v north", GROUPE_VITESSE, 1, 1e-4, [](integrateur_nav *n, double x) { n->vitesse.x += x; }});
    c.push_back({"latitude", GROUPE_POSITION, 0, 1e-8, [ell](integrateur_nav *n, double x) {
                     integrateur_set_position(n, n->latitude + x, n->longitude, n->altitude, ell, 1);
                 }});
    c.push_back({"longitude", GROUPE_POSITION, 1, 1e-8, [ell](integrateur_nav *n, double x) {
                     integrateur_set_position(n, n->latitude, n->longitude + x / n->cos_latitude, n->altitude, ell, 1);
                 }});
    c.push_back({"altitude", GROUPE_VERTICAL, 0, 1.0, [ell](integrateur_nav *n, double x) {
                     integrateur_set_position(n, n->latitude, n->longitude, n->altitude - x, ell, 1);
                 }});
    c.push_back({"vz", GROUPE_VERTICAL, 1, 1e-4, [](integrateur_nav *n, double x) { n->vitesse.z -= x; }});
    for (int k = 0; k < 3; ++k) {
        c.push_back({"gyro bias " + std::to_string(k), GROUPE_BIAIS_GYRO, k, 1e-6,
                     [k](integrateur_nav *n, double x) { n->biais_gyro[k] -= x; }});
        c.push_back({"accel bias " + std::to_string(k), GROUPE_BIAIS_ACCELERO, k, 1e-4,
                     [k](integrateur_nav *n, double x) { n->biais_accelero[k] -= x; }});
    }
    // Calibration terms act on body axis c in proportion to input axis j: matrix element (c, j).
    const int diag[3] = {0, 4, 8};
    const int calage[6] = {1, 2, 3, 5, 6, 7};
    c.push_back({"gyro scale x", GROUPE_FACTEUR_ECHELLE_GYRO_XY, 0, 1e-5,
                 [=](integrateur_nav *n, double x) { n->matrice_gyro[diag[0]] += x; }});
    c.push_back({"gyro scale y", GROUPE_FACTEUR_ECHELLE_GYRO_XY, 1, 1e-5,
                 [=](integrateur_nav *n, double x) { n->matrice_gyro[diag[1]] += x; }});
    c.push_back({"gyro scale z", GROUPE_FACTEUR_ECHELLE_GYRO_Z, 0, 1e-5,
                 [=](integrateur_nav *n, double x) { n->matrice_gyro[diag[2]] += x; }});
    c.push_back({"accel scale x", GROUPE_FACTEUR_ECHELLE_ACCELERO_XY, 0, 1e-5,
                 [=](integrateur_nav *n, double x) { n->matrice_accelero[diag[0]] += x; }});
    c.push_back({"accel scale y", GROUPE_FACTEUR_ECHELLE_ACCELERO_XY, 1, 1e-5,
                 [=](integrateur_nav *n, double x) { n->matrice_accelero[diag[1]] += x; }});
    c.push_back({"accel scale z", GROUPE_FACTEUR_ECHELLE_ACCELERO_Z, 0, 1e-5,
                 [=](integrateur_nav *n, double x) { n->matrice_accelero[diag[2]] += x; }});
    for (int k = 0; k < 6; ++k) {
        c.push_back({"gyro cross " + std::to_string(k), GROUPE_CALAGE_GYRO, k, 1e-5,
                     [=](integrateur_nav *n, double x) { n->matrice_gyro[calage[k]] += x; }});
        c.push_back({"accel cross " + std::to_string(k), GROUPE_CALAGE_ACCELERO, k, 1e-5,
                     [=](integrateur_nav *n, double x) { n->matrice_accelero[calage[k]] += x; }});
    }
    for (int k = 0; k < 3; ++k) {
        c.push_back({"gyro asymmetry " + std::to_string(k), GROUPE_DISSYMETRIE, k, 1e-5,
                     [k](integrateur_nav *n, double x) { n->asymetrie_gyro[k] += x; }});
        c.push_back({"accel asymmetry " + std::to_string(k), GROUPE_DISSYMETRIE, 3 + k, 1e-5,
                     [k](integrateur_nav *n, double x) { n->asymetrie_accelero[k] += x; }});
    }
    for (int k = 0; k < 9; ++k)
        c.push_back({"accel lever arm " + std::to_string(k), GROUPE_BDL_ACCELERO, k, 1e-3,
                     [k](integrateur_nav *n, double x) { n->bdl_accelero->donnees[k] += x; }});
    return c;
}

const uint32_t kMasques[] = {
    0x9F,                                   // the marine default
    0x9F | 0x10000 | 0x20000 | 0x40000 | 0x80000 | 0x100000 | 0x200000 | 0x400000 | 0x10000000,
};

TEST_P(TransitionTest, MatchesNumericalLinearisationOfTheIntegrator) {
    for (uint32_t masque : kMasques) {
        SCOPED_TRACE(testing::Message() << "mask 0x" << std::hex << masque << " sens " << std::dec << GetParam());
        ins_set_masque_groupes_etat(masque);
        filtre_ins *f = filtre_create(kDt);
        f->etat_filtre = VERTICAL_CONVERGENCE;  // coupled vertical channel
        const int n = f->n;
        const int L = f->longueur_cycle;

        Depart d;
        integrateur_nav *vrai = depart(d);
        naviguer(vrai, L);
        filtre_compute_transition(f, vrai);
        const matrice *Phi = Kalman_get_transition(f->kalman);
        // Second-order part of the cycle's transition: exp(A) ~ I + A + A^2 / 2 with A = Phi - I.
        std::vector<double> A(n * n), A2(n * n, 0.0);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) A[i * n + j] = matrice_get(Phi, i, j) - (i == j ? 1.0 : 0.0);
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < n; ++k)
                for (int j = 0; j < n; ++j) A2[i * n + j] += A[i * n + k] * A[k * n + j] / 2.0;

        const uint32_t lignes_nav[] = {GROUPE_ATTITUDE, GROUPE_VITESSE, GROUPE_POSITION, GROUPE_VERTICAL};
        for (const Colonne &col : colonnes(ell)) {
            const int j = filtre_indice(col.groupe, col.membre);
            if (j < 0) continue;
            std::vector<double> plus(n, 0.0), moins(n, 0.0);
            for (int signe : {1, -1}) {
                integrateur_nav *ins = depart(d);
                col.appliquer(ins, signe * col.eps);
                naviguer(ins, L);
                erreur(ins, vrai, signe > 0 ? plus : moins);
            }
            for (uint32_t g : lignes_nav)
                for (int k = 0; k < groupe_nb_membres(groupe_numero(g)); ++k) {
                    const int i = filtre_indice(g, k);
                    const double num = (plus[i] - moins[i]) / (2 * col.eps);
                    const double phi = matrice_get(Phi, i, j);
                    const double attendu = phi + A2[i * n + j];
                    // In typical error sizes: 2 % plus what one cycle cannot show (the model leaves
                    // out the Coriolis coupling of the east and vertical velocities, about 2e-5 here).
                    // The second-order part is only known to about 1/L (the integrator's sample lag).
                    const double unite = echelle(col.groupe, col.membre) / echelle(g, k);
                    EXPECT_NEAR(attendu * unite, num * unite,
                                2e-2 * std::fabs(num * unite) + 0.1 * std::fabs(A2[i * n + j] * unite) + 5e-5)
                        << col.nom << " -> row " << i << " (Phi " << phi << ")";
                    // The attitude and velocity coupling through the radii is tiny over one cycle but
                    // drives the long-term error: its sign and size are checked on their own.
                    if (g == GROUPE_ATTITUDE && col.groupe == GROUPE_VITESSE && phi != 0.0) {
                        EXPECT_NEAR(phi, num, 5e-2 * std::fabs(num)) << col.nom << " -> row " << i;
                    }
                    // Likewise the gravity gradient (altitude into vertical velocity): it takes
                    // the time sign like the other couplings.
                    if (g == GROUPE_VERTICAL && k == 1 && col.groupe == GROUPE_VERTICAL && col.membre == 0) {
                        EXPECT_NEAR(phi, num, 5e-2 * std::fabs(num)) << col.nom << " -> row " << i;
                    }
                }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SensTemps, TransitionTest, ::testing::Values(1, -1));

}  // namespace
