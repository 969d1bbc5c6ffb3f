// Channels against numerical differentiation of their measurement models, deferral and set-up.
#include "estimation/sensors/Canaux.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "estimation/core/Contexte.h"
#include "estimation/filter/FiltreIns.h"
#include "estimation/filter/NoyauAcces.h"
#include "estimation/observation/ModelesObservation.h"
#include "estimation/sensors/EnsembleCapteurs.h"
#include "estimation/status/EtatFiltre.h"

namespace {

// IMU period of 10 ms, used for every history and filter in these tests.
constexpr double kDt = 0.01;

// Navigation of a vehicle with a fixed attitude, velocity and body rate, moving along a straight
// line; samples are pushed into histories shaped like the integrator's.
struct Trajet {
    quaternion q{0, 0, 0, 1};
    double v[3] = {0, 0, 0};  // north, west, up
    double w[3] = {0, 0, 0};  // body rate
    double lat0 = 0.7, lon0 = 0.2, alt0 = -30.0;
    // Fixed inverse radii keep latitude and longitude linear in time. The LBL test replaces them
    // with ellipsoid values.
    double inv_rn = 1.0 / 6363000.0, inv_re = 1.0 / 6388000.0;

    // Latitude grows by north speed over the meridian radius. For example, 10 m/s for 0.2 s is 2
    // m, about 3.1e-7 rad.
    double lat(double t) const { return lat0 + v[0] * inv_rn * t; }
    // Longitude falls with westward speed, scaled by 1 / cos of the starting latitude only.
    double lon(double t) const { return lon0 - v[1] * inv_re / std::cos(lat0) * t; }
    double alt(double t) const { return alt0 + v[2] * t; }
};

class CanauxTest : public ::testing::Test {
protected:
    // Context and filter configuration are reset around each test so that ins_set_* choices made
    // by another test do not carry over.
    void SetUp() override {
        contexte_reset();
        configuration_filtre_reset();
        ell = ellipsoide_create(ELLIPSOIDE_WGS84);
        // Four histories shaped like the integrator's, all sampled every kDt.
        nav.attitude = historique_nav_create(200, 0.05, kDt);
        nav.vitesse = historique_nav_create(60, 0.05, kDt);
        nav.rotation = historique_nav_create(60, 0.05, kDt);
        nav.position = historique_nav_create(20, 0.5, kDt);
        nav.ell = ell;
        date = temps_create();
    }
    void TearDown() override {
        contexte_reset();
        configuration_filtre_reset();
    }

    // Fills the histories with `n` samples ending at time t_fin.
    void remplir(const Trajet &tr, int n = 700, double t_fin = 0.0) {
        // All four histories are emptied, so each call builds a fresh trajectory. The
        // numerical-derivative lambdas rely on this when they rebuild with a perturbed Trajet.
        historique_nav_reset(nav.attitude);
        historique_nav_reset(nav.vitesse);
        historique_nav_reset(nav.rotation);
        historique_nav_reset(nav.position);
        // Oldest sample first. With n = 700 and t_fin = 0 the times run from -6.99 s to 0 s, so
        // the last push is the present.
        for (int i = n - 1; i >= 0; --i) pousser(tr, t_fin - i * kDt);
        // Radii and cos latitude come from the trajectory's constants, not from the pushed
        // positions.
        nav.inv_rayon_meridien = tr.inv_rn;
        nav.inv_rayon_transverse = tr.inv_re;
        nav.cos_latitude = std::cos(tr.lat0);
    }

    // Position is stored as latitude, longitude and altitude in x, y and z of a pure quaternion.
    void pousser(const Trajet &tr, double t) {
        const quaternion v{tr.v[0], tr.v[1], tr.v[2], 0}, w{tr.w[0], tr.w[1], tr.w[2], 0};
        const quaternion p{tr.lat(t), tr.lon(t), tr.alt(t), 0};
        historique_nav_push(nav.attitude, &tr.q);
        historique_nav_push(nav.vitesse, &v);
        historique_nav_push(nav.rotation, &w);
        historique_nav_push(nav.position, &p);
    }

    // A filter whose state layout has every group the models write.
    filtre_ins *filtre(uint32_t masque) {
        // Unit type and sensor grades are fixed before creation; the mask selects which state
        // groups the layout contains.
        ins_set_type_centrale(CENTRALE_SELKOR);
        ins_set_type_gyro(2);
        ins_set_type_accelero(2);
        ins_set_masque_groupes_etat(masque);
        return filtre_create(kDt);
    }

    ellipsoide *ell = nullptr;
    navigation_capteurs nav;
    temps *date = nullptr;
};

// Rotation quaternion for a small angle vector: half the angles go into x, y and z with w = 1,
// then the result is normalised.
quaternion petite_rotation(double x, double y, double z) {
    quaternion q{x / 2, y / 2, z / 2, 1.0};
    quaternion_normalize(&q);
    return q;
}

quaternion produit(const quaternion &a, const quaternion &b) {
    quaternion r{};
    quaternion_multiply(&a, &b, &r, 1.0, 0.0);
    return r;
}

// INS attitude with an attitude error (north, east, down) over the true one.
quaternion attitude_erronee(const quaternion &q, double n, double e, double d) {
    // East and down errors enter with a minus sign because the frame is north-west-up, where east
    // is -west and down is -up.
    return produit(petite_rotation(n, -e, -d), q);
}

// Compares column `etat` of H (rows 0..m-1) with the central difference of the innovation.
void comparer_colonne(filtre_ins *f, int m, int etat, const std::function<void(double, double *)> &innovation,
                      const char *nom, double eps = 1e-6, double tol = 1e-6) {
    // A negative index means the group is absent from the filter layout.
    ASSERT_GE(etat, 0) << nom;
    double plus[3], moins[3];
    // Central difference (f(+eps) - f(-eps)) / 2 eps. Each call rebuilds its own channel and
    // histories, so only the perturbed quantity changes.
    innovation(eps, plus);
    innovation(-eps, moins);
    for (int r = 0; r < m; ++r) {
        const double num = (plus[r] - moins[r]) / (2 * eps);
        const double h = matrice_get(Kalman_get_observation(f->kalman), r, etat);
        // The tolerance tol (1 + |num|) is absolute near zero and relative for large derivatives.
        EXPECT_NEAR(h, num, tol * (1.0 + std::fabs(num))) << nom << " row " << r;
    }
}

TEST_F(CanauxTest, VelocityRowsMatchNumericalDerivatives) {
    filtre_ins *f = filtre(0xF8A7);
    Trajet tr;
    tr.q = quaternion{};
    quaternion_from_angles(0.1, -0.05, 2.3, &tr.q);
    tr.v[0] = 2.0, tr.v[1] = -1.5, tr.v[2] = 0.3;
    tr.w[0] = 0.05, tr.w[1] = -0.02, tr.w[2] = 0.1;
    const double L[3] = {1.2, -0.4, 2.5};
    const double k = 0.02;

    // Bottom-track channel with a lever arm, misalignment and scale factor. m_vrai keeps the
    // misalignment quaternion the setter built, so perturbed copies can be rebuilt from it.
    canal_vitesse *c = canal_vitesse_create(CANAL_FOND, 0);
    canal_vitesse_set_bdl(c, L[0], L[1], L[2]);
    canal_vitesse_set_desalignement(c, 0.01, -0.02, 0.03);
    canal_vitesse_set_facteur_echelle(c, k);
    const quaternion m_vrai = c->m;

    // A measurement the true model explains exactly.
    remplir(tr);
    const double zero[3] = {0, 0, 0};
    // Storing a zero reading fills vitesse_predite, the model's prediction for this trajectory.
    canal_vitesse_store(c, zero, date, 0.0, nav);
    double y[3];
    // Dividing by 1 + k gives a reading that reproduces the prediction once the scale factor is
    // applied, so the innovation at the true state is zero, as checked below.
    for (int i = 0; i < 3; ++i) y[i] = c->vitesse_predite[i] / (1 + k);

    // Builds a fresh channel from the given lever arm, scale factor and misalignment. It refills
    // the histories from the given trajectory and returns the innovation of the same reading y.
    auto innovation_avec = [&](const Trajet &t, const double l[3], double kk, const quaternion &m, double out[3]) {
        canal_vitesse *x = canal_vitesse_create(CANAL_FOND, 0);
        canal_vitesse_set_bdl(x, l[0], l[1], l[2]);
        x->m = m;
        canal_vitesse_set_facteur_echelle(x, kk);
        remplir(t);
        canal_vitesse_store(x, y, date, 0.0, nav);
        for (int i = 0; i < 3; ++i) out[i] = x->innovation[i];
    };

    remplir(tr);
    canal_vitesse_store(c, y, date, 0.0, nav);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c->innovation[i], 0.0, 1e-12);
    ASSERT_TRUE(canal_vitesse_est_pret(c));
    // Three rows, one per body axis of the measured velocity.
    ASSERT_EQ(filtre_construit_vitesse(f, c), 3);

    const double *Lp = L;
    // North velocity is index 1 of GROUPE_VITESSE and east is index 0. A positive east error
    // lowers the west component by e.
    comparer_colonne(f, 3, filtre_indice(GROUPE_VITESSE, 1), [&](double e, double *o) {
        Trajet t = tr;
        t.v[0] += e;
        innovation_avec(t, Lp, k, m_vrai, o);
    }, "v north");
    comparer_colonne(f, 3, filtre_indice(GROUPE_VITESSE, 0), [&](double e, double *o) {
        Trajet t = tr;
        t.v[1] -= e;
        innovation_avec(t, Lp, k, m_vrai, o);
    }, "v east");
    // Vertical velocity is index 1 of GROUPE_VERTICAL. The perturbation lowers the up speed, so
    // this state counts downward.
    comparer_colonne(f, 3, filtre_indice(GROUPE_VERTICAL, 1), [&](double e, double *o) {
        Trajet t = tr;
        t.v[2] -= e;
        innovation_avec(t, Lp, k, m_vrai, o);
    }, "vz");
    // North, east and down attitude errors enter through attitude_erronee, with a smaller step and
    // a looser tolerance than the linear states.
    for (int a = 0; a < 3; ++a)
        comparer_colonne(f, 3, filtre_indice(GROUPE_ATTITUDE, a), [&](double e, double *o) {
            Trajet t = tr;
            t.q = attitude_erronee(tr.q, a == 0 ? e : 0, a == 1 ? e : 0, a == 2 ? e : 0);
            innovation_avec(t, Lp, k, m_vrai, o);
        }, "attitude", 1e-7, 1e-5);
    for (int j = 0; j < 3; ++j)
        comparer_colonne(f, 3, filtre_indice(GROUPE_BDL_DVL, j), [&](double e, double *o) {
            double l[3] = {L[0], L[1], L[2]};
            l[j] -= e;
            innovation_avec(tr, l, k, m_vrai, o);
        }, "lever arm");
    // A scale-factor state e turns k into (k - e) / (1 + e), so that (1 + k')(1 + e) = 1 + k. For
    // example, k = 0.02 and e = 0.01 give k' ≈ 0.0099.
    comparer_colonne(f, 3, filtre_indice(GROUPE_FACTEUR_ECHELLE_DVL), [&](double e, double *o) {
        innovation_avec(tr, Lp, (k - e) / (1 + e), m_vrai, o);
    }, "scale factor", 1e-7, 1e-5);
    const uint32_t axes[3] = {GROUPE_DESALIGNEMENT_DVL_ROULIS, GROUPE_DESALIGNEMENT_DVL_TANGAGE,
                              GROUPE_DESALIGNEMENT_DVL_CAP};
    for (int j = 0; j < 3; ++j)
        comparer_colonne(f, 3, filtre_indice(axes[j]), [&](double e, double *o) {
            const quaternion d = petite_rotation(j == 0 ? -e : 0, j == 1 ? -e : 0, j == 2 ? -e : 0);
            innovation_avec(tr, Lp, k, produit(m_vrai, d), o);
        }, "misalignment", 1e-7, 1e-5);
}

TEST_F(CanauxTest, VelocityRowsByKindAndModel) {
    // Each case gives the channel kind, the heading-only model flag, the state mask, the expected
    // row count and whether row 0 has a north attitude term.
    struct Case {
        int type;
        int cap_seul;
        uint32_t masque;
        int lignes;
        bool attitude_nord;
    };
    const Case cases[] = {
        {CANAL_FOND, 0, 0xF8A7, 3, true},  {CANAL_FOND, 1, 0xF8A7, 2, false},
        {CANAL_FOND, 0, 0xF827, 2, true},  {CANAL_EAU, 0, 0xF8A7, 2, false},
        {CANAL_LOCH, 0, 0xF8A7, 1, false}, {CANAL_VITESSE_AUX, 0, 0xF8A7, 2, false},
        {CANAL_LOCH, 0, 0xF887, 0, false}, {CANAL_EAU, 0, 0xF887, 0, false},
    };
    Trajet tr;
    quaternion_from_angles(0.1, -0.05, 2.3, &tr.q);
    tr.v[0] = 2.0, tr.v[1] = -1.0, tr.v[2] = 0.5;
    // Each case resets the context and reruns SetUp, so the previous case's filter configuration
    // does not leak into it.
    for (const auto &k : cases) {
        SCOPED_TRACE(testing::Message() << k.type << " " << k.cap_seul << " " << std::hex << k.masque);
        contexte_reset();
        SetUp();
        remplir(tr);
        filtre_ins *f = filtre(k.masque);
        canal_vitesse *c = canal_vitesse_create(k.type, 0);
        c->modele_cap_seul = k.cap_seul;
        const double y[3] = {1, 2, 3};
        canal_vitesse_store(c, y, date, 0.0, nav);
        ASSERT_EQ(filtre_construit_vitesse(f, c), k.lignes);
        // With no rows, observing must reject the measurement and clear readiness.
        if (k.lignes == 0) {
            filtre_observe_vitesse(f, nullptr, c, date);
            EXPECT_TRUE(rejet_get_flags(c->rejet) & REJET_FLAG_REJETEE);
            EXPECT_FALSE(canal_vitesse_est_pret(c));
            continue;
        }
        const matrice *H = Kalman_get_observation(f->kalman);
        // Per the table, row 0 has a north attitude entry only for bottom track without the
        // heading-only model.
        EXPECT_EQ(matrice_get(H, 0, filtre_indice(GROUPE_ATTITUDE, 0)) != 0.0, k.attitude_nord);
        // The x axis stays on row 0: its north-velocity entry is -C(0, 0).
        EXPECT_DOUBLE_EQ(matrice_get(H, 0, filtre_indice(GROUPE_VITESSE, 1)), -c->rotation[0]);
        EXPECT_DOUBLE_EQ(vecteur_get(Kalman_get_mesure(f->kalman), 0), c->innovation[0]);
        // Per the table, only water-track and log channels give row 0 a current term.
        const int courant = filtre_indice(GROUPE_COURANT, 1);
        const bool avec_courant = k.type == CANAL_EAU || k.type == CANAL_LOCH;
        EXPECT_EQ(matrice_get(H, 0, courant) != 0.0, avec_courant);
    }
}

TEST_F(CanauxTest, PositionRowsMatchNumericalDerivatives) {
    filtre_ins *f = filtre(0x2000787);
    Trajet tr;
    quaternion_from_angles(0.05, 0.02, -1.0, &tr.q);
    tr.v[0] = 3.0, tr.v[1] = -4.0;
    const double L[3] = {0.5, 1.5, -3.0};
    const double d = 0.3;
    // The measurement always comes from the unperturbed tr and L at time -d. Only the navigation
    // t, the channel's lever arm l and its latency vary, so the innovation moves with the
    // perturbation alone.
    auto innovation = [&](const Trajet &t, const double l[3], double latence, double out[2]) {
        canal_position *c = canal_position_create(CANAL_GPS, 0);
        canal_position_set_bdl(c, l[0], l[1], l[2]);
        remplir(t);
        // The measurement: the antenna position at the true measurement time.
        double lat = tr.lat(-d), lon = tr.lon(-d), alt = 0;
        quaternion enu{};
        bras_levier *b = bras_levier_create();
        bras_levier_set(b, L[0], L[1], L[2]);
        bras_levier_vers_nav(b, &tr.q, &enu);
        // The lever arm in navigation axes has east in x and north in y; it is turned into radians
        // with the fixed radii.
        lat += enu.y * tr.inv_rn;
        lon += enu.x * tr.inv_re / std::cos(tr.lat0);
        (void)alt;
        canal_position_store(c, lat, lon, date, latence, nav);
        out[0] = c->innovation_latitude;
        // The longitude innovation is scaled by cos(lat0), putting both rows in arc units like the
        // position states.
        out[1] = c->innovation_longitude * std::cos(tr.lat0);
    };
    canal_position *c = canal_position_create(CANAL_GPS, 0);
    canal_position_set_bdl(c, L[0], L[1], L[2]);
    double z0[2];
    // At the true state the innovation vanishes to 1e-13, so derivatives are taken about a
    // consistent measurement.
    innovation(tr, L, d, z0);
    EXPECT_NEAR(z0[0], 0.0, 1e-13);
    EXPECT_NEAR(z0[1], 0.0, 1e-13);
    remplir(tr);
    canal_position_store(c, tr.lat(-d), tr.lon(-d), date, d, nav);
    navigation_observee o;
    o.inv_rayon_meridien = tr.inv_rn;
    o.inv_rayon_transverse = tr.inv_re;
    o.cos_latitude = std::cos(tr.lat0);
    // The observed navigation is filled by hand: east velocity is minus the west component, and R
    // comes from the true attitude.
    o.vitesse_enu[0] = -tr.v[1];
    o.vitesse_enu[1] = tr.v[0];
    quaternion_get_matrice(&tr.q, &o.R[0][0], &o.R[1][0], &o.R[2][0], &o.R[0][1], &o.R[1][1], &o.R[2][1],
                           &o.R[0][2], &o.R[1][2], &o.R[2][2]);
    ASSERT_EQ(filtre_construit_position(f, o, c), 2);

    comparer_colonne(f, 2, filtre_indice(GROUPE_POSITION, 0), [&](double e, double *out) {
        Trajet t = tr;
        t.lat0 += e;
        innovation(t, L, d, out);
    }, "latitude", 1e-9);
    comparer_colonne(f, 2, filtre_indice(GROUPE_POSITION, 1), [&](double e, double *out) {
        Trajet t = tr;
        // The longitude state is in arc units: e of arc is e / cos(lat0) of longitude.
        t.lon0 += e / std::cos(tr.lat0);
        innovation(t, L, d, out);
    }, "longitude", 1e-9);
    for (int j = 0; j < 3; ++j)
        comparer_colonne(f, 2, filtre_indice(GROUPE_BDL_GPS1, j), [&](double e, double *out) {
            double l[3] = {L[0], L[1], L[2]};
            l[j] -= e;
            innovation(tr, l, d, out);
        }, "lever arm", 1e-3, 1e-6);
    // The latency state is the amount subtracted from the channel's latency, d - e, with a larger
    // step than the position states.
    comparer_colonne(f, 2, filtre_indice(GROUPE_LATENCE_GPS1), [&](double e, double *out) {
        innovation(tr, L, d - e, out);
    }, "latency", 1e-3, 1e-6);
    // An attitude error of the INS turns the lever arm it removes from the antenna position.
    for (int j = 0; j < 3; ++j)
        comparer_colonne(f, 2, filtre_indice(GROUPE_ATTITUDE, j), [&](double e, double *out) {
            Trajet t = tr;
            t.q = attitude_erronee(tr.q, j == 0 ? e : 0.0, j == 1 ? e : 0.0, j == 2 ? e : 0.0);
            innovation(t, L, d, out);
        }, "attitude", 1e-4, 1e-10);
}

TEST_F(CanauxTest, OnlyGpsOneAndTwoHaveLeverArmAndLatencyStates) {
    filtre_ins *f = filtre(0x2000787);
    Trajet tr;
    tr.v[0] = 5.0;
    remplir(tr);
    navigation_observee o;
    o.vitesse_enu[1] = 5.0;
    o.R[0][0] = o.R[1][1] = o.R[2][2] = 1.0;
    // An identity R and round radii are enough here, because the test only checks which entries
    // are nonzero.
    o.inv_rayon_meridien = o.inv_rayon_transverse = 1.0 / 6.4e6;
    const struct {
        int type, instance;
        uint32_t bdl, latence;
    } cases[] = {{CANAL_GPS, 0, GROUPE_BDL_GPS1, GROUPE_LATENCE_GPS1},
                 {CANAL_GPS, 1, GROUPE_BDL_GPS2, GROUPE_LATENCE_GPS2},
                 {CANAL_GPS, 2, 0, 0},
                 {CANAL_USBL, 0, 0, 0},
                 {CANAL_EXTERNE, 0, 0, 0}};
    for (const auto &k : cases) {
        canal_position *c = canal_position_create(k.type, k.instance);
        canal_position_store(c, tr.lat(0), tr.lon(0), date, 0.0, nav);
        filtre_construit_position(f, o, c);
        const matrice *H = Kalman_get_observation(f->kalman);
        for (uint32_t g : {GROUPE_BDL_GPS1, GROUPE_BDL_GPS2, GROUPE_LATENCE_GPS1, GROUPE_LATENCE_GPS2}) {
            const bool attendu = g == k.bdl || g == k.latence;
            EXPECT_EQ(matrice_get(H, 0, filtre_indice(g)) != 0.0, attendu) << k.type << k.instance << " " << g;
        }
    }
}

TEST_F(CanauxTest, LblRowMatchesNumericalDerivatives) {
    filtre_ins *f = filtre(0x20000087);
    Trajet tr;
    quaternion_from_angles(0.05, 0.02, 0.7, &tr.q);
    tr.lat0 = 0.7;
    tr.alt0 = -20.0;
    const double s = std::sin(tr.lat0);
    tr.inv_rn = ellipsoide_inv_rayon_meridien(ell, s, tr.alt0);
    tr.inv_re = ellipsoide_inv_rayon_transverse(ell, s, tr.alt0);
    // Beacon about 300 m north and 200 m east of the start, with -900 as its third coordinate.
    const double B[3] = {0.7 + 300 * tr.inv_rn, 0.2 - 200 * tr.inv_re / std::cos(0.7), -900.0};
    const double L[3] = {0.3, -0.2, 1.1};
    double r = 0.0;
    auto innovation = [&](const Trajet &t, const double b[3], const double l[3], double *out) {
        canal_lbl *c = canal_lbl_create(0, 2);
        canal_lbl_set_bdl(c, l[0], l[1], l[2]);
        remplir(t);
        canal_lbl_store(c, b[0], b[1], b[2], r, date, 0.0, nav);
        // The compared quantity is the innovation multiplied by the range r chosen below.
        out[0] = c->innovation * r;
    };
    canal_lbl *c = canal_lbl_create(0, 2);
    canal_lbl_set_bdl(c, L[0], L[1], L[2]);
    remplir(tr);
    // The rows linearise the range about a consistent measurement.
    canal_lbl_store(c, B[0], B[1], B[2], 0.0, date, 0.0, nav);
    r = c->distance_calculee;
    canal_lbl_store(c, B[0], B[1], B[2], r, date, 0.0, nav);
    EXPECT_NEAR(c->innovation, 0.0, 1e-9);
    ASSERT_TRUE(canal_lbl_est_pret(c));
    navigation_observee o;
    ASSERT_EQ(filtre_construit_lbl(f, o, c), 1);
    // Measurement noise is (r^2 + 1) times 900 for the consistent range r.
    EXPECT_DOUBLE_EQ(matrice_get(Kalman_get_bruit_mesure(f->kalman), 0, 0), (r * r + 1) * 900.0);

    comparer_colonne(f, 1, filtre_indice(GROUPE_POSITION, 0), [&](double e, double *out) {
        Trajet t = tr;
        t.lat0 += e;
        innovation(t, B, L, out);
    }, "latitude", 1e-9, 1e-4);
    comparer_colonne(f, 1, filtre_indice(GROUPE_POSITION, 1), [&](double e, double *out) {
        Trajet t = tr;
        t.lon0 += e / std::cos(tr.lat0);
        innovation(t, B, L, out);
    }, "longitude", 1e-9, 1e-4);
    comparer_colonne(f, 1, filtre_indice(GROUPE_VERTICAL, 0), [&](double e, double *out) {
        Trajet t = tr;
        // The altitude state counts downward, so +e lowers alt0.
        t.alt0 -= e;
        innovation(t, B, L, out);
    }, "altitude", 1e-3, 1e-4);
    for (int k = 0; k < 3; ++k)
        comparer_colonne(f, 1, filtre_indice(GROUPE_LBL, 3 * 2 + k), [&](double e, double *out) {
            double b[3] = {B[0], B[1], B[2]};
            b[k] -= e;
            innovation(tr, b, L, out);
        }, "beacon", k == 2 ? 1e-3 : 1e-9, 1e-4);
    for (int j = 0; j < 3; ++j)
        comparer_colonne(f, 1, filtre_indice(GROUPE_LBL, 13 + j), [&](double e, double *out) {
            double l[3] = {L[0], L[1], L[2]};
            l[j] -= e;
            innovation(tr, B, l, out);
        }, "transducer", 1e-3, 1e-4);
}

TEST_F(CanauxTest, AltitudeChannel) {
    Trajet tr;
    quaternion_from_angles(0.0, 0.0, 0.0, &tr.q);
    remplir(tr);
    canal_altitude *c = canal_altitude_create(CANAL_ALT_PROFONDEUR, 0);
    // A lever arm of 2 on z corrects the -12 reading to -14. The innovation is then alt0 + 14 =
    // -30 + 14 = -16.
    canal_altitude_set_bdl(c, 0.0, 0.0, 2.0);
    canal_altitude_store(c, -12.0, 0, date, 0.0, nav);
    EXPECT_DOUBLE_EQ(c->altitude_corrigee, -14.0);
    EXPECT_DOUBLE_EQ(c->innovation, tr.alt0 + 14.0);
    EXPECT_TRUE(canal_altitude_est_pret(c));

    filtre_ins *f = filtre(0x87);
    f->etat_filtre |= MODE_ALTITUDE_HYDRO;
    filtre_observe_altitude(f, c, date);  // depth has GPS mode 0: refused
    EXPECT_TRUE(rejet_get_flags(c->rejet) & REJET_FLAG_REJETEE);
    EXPECT_FALSE(canal_altitude_est_pret(c));

    canal_altitude_store(c, -12.0, 0, date, 0.0, nav);
    // In VERTICAL_ATTENTE the same channel builds one row, with -1 on the altitude state.
    f->etat_filtre = VERTICAL_ATTENTE;
    ASSERT_EQ(filtre_construit_altitude(f, c), 1);
    EXPECT_EQ(matrice_get(Kalman_get_observation(f->kalman), 0, filtre_indice(GROUPE_VERTICAL, 0)), -1.0);
}

TEST_F(CanauxTest, StdDevSetters) {
    canal_position *p = canal_position_create(CANAL_GPS, 0);
    EXPECT_DOUBLE_EQ(p->variance_latitude, 4.848138e-6 * 4.848138e-6);
    const struct {
        double sn, se, c, cov;
    } cases[] = {{1e-6, 2e-6, 3e-12, 0.0}, {1e-6, 2e-6, 1e-12, 1e-12}, {1e-6, 2e-6, -1e-12, -1e-12},
                 {1e-6, 2e-6, 2e-12, 0.0}};
    for (const auto &k : cases) {
        canal_position_set_ecart_type(p, k.sn, k.se, k.c);
        EXPECT_DOUBLE_EQ(p->variance_latitude, k.sn * k.sn);
        EXPECT_DOUBLE_EQ(p->variance_longitude, k.se * k.se);
        EXPECT_DOUBLE_EQ(p->covariance, k.cov) << k.c;
    }
    canal_vitesse *v = canal_vitesse_create(CANAL_FOND, 0);
    EXPECT_DOUBLE_EQ(v->variance[2], 1.0);
    // A negative standard deviation still squares: -0.3 gives a variance of 0.09.
    canal_vitesse_set_ecart_type(v, 0.1, 0.2, -0.3);
    EXPECT_DOUBLE_EQ(v->variance[2], 0.09);
    canal_altitude *a = canal_altitude_create(CANAL_ALT_GPS, 0);
    EXPECT_DOUBLE_EQ(a->variance, 900.0);
    canal_altitude_set_ecart_type(a, 0.5);
    EXPECT_DOUBLE_EQ(a->variance, 0.25);
}

TEST_F(CanauxTest, SetResetDefaults) {
    ensemble_capteurs *e = ensemble_capteurs_create();
    // Default hold durations differ by channel family: 1 s for USBL, 2 s for GPS and 10 s for LBL.
    EXPECT_DOUBLE_EQ(temps_get_secondes(e->usbl_position[0]->rejet->duree_blocage), 1.0);
    EXPECT_DOUBLE_EQ(temps_get_secondes(e->gps_position[0]->rejet->duree_blocage), 2.0);
    EXPECT_DOUBLE_EQ(temps_get_secondes(e->lbl[3]->rejet->duree_blocage), 10.0);
    EXPECT_EQ(e->gps_position[2]->rejet->memorise_mesure, 1u);
    EXPECT_DOUBLE_EQ(e->dvl_fond->rejet->poids_bruit, 1.0);
    EXPECT_EQ(e->vitesse_aux[1]->type, CANAL_VITESSE_AUX);
    EXPECT_EQ(e->vitesse_aux[1]->instance, 1);
}

// The latest USBL time is a running maximum over instances. Later dates of 3 and 4 leave it at 5
// until reset sets it to 0.
TEST_F(CanauxTest, LatestUsblTimeNeverMovesBack) {
    ensemble_capteurs *e = ensemble_capteurs_create();
    temps_set(e->usbl_position[1]->date_mesure, 5.0);
    EXPECT_DOUBLE_EQ(temps_get_secondes(ensemble_capteurs_get_temps_usbl(e)), 5.0);
    temps_set(e->usbl_position[1]->date_mesure, 3.0);
    temps_set(e->usbl_position[2]->date_mesure, 4.0);
    EXPECT_DOUBLE_EQ(temps_get_secondes(ensemble_capteurs_get_temps_usbl(e)), 5.0);
    ensemble_capteurs_reset(e);
    EXPECT_DOUBLE_EQ(temps_get_secondes(e->temps_usbl), 0.0);
}

TEST_F(CanauxTest, OdometerOfLandTypes) {
    // On this land unit type the bottom channel works as an odometer, and its first store only
    // seeds it.
    ins_set_type_centrale(CENTRALE_GALVERN);
    integrateur_nav *in = integrateur_create(kDt, ell);
    integrateur_set_position(in, 0.8, 0.1, 0.0, ell, 1);
    const navigation_capteurs n = navigation_capteurs_depuis(in, ell);
    canal_vitesse *c = canal_vitesse_create(CANAL_FOND, 0);
    canal_vitesse_set_facteur_echelle(c, 0.1);
    const double y[3] = {0.5, 0, 0};
    canal_vitesse_store(c, y, date, 0.0, n);  // seeds the accumulator only
    EXPECT_FALSE(canal_vitesse_est_pret(c));
    EXPECT_EQ(c->odometre_demarre, 1);
    EXPECT_DOUBLE_EQ(c->vitesse_corrigee_corps[0], 0.5);
    // Entries 9 and 42 of the integrator's sensor-velocity integrals are set directly so the
    // innovation can be predicted.
    in->integrales_capteur_vitesse[9] = 0.3;   // predicted distance along x
    in->integrales_capteur_vitesse[42] = 0.01; // engine-owned term
    canal_vitesse_store(c, y, date, 0.0, n);
    EXPECT_TRUE(canal_vitesse_est_pret(c));
    // The 0.5 reading with scale factor 0.1 gives 0.55, minus the predicted 0.3, plus the 0.01
    // term.
    EXPECT_NEAR(c->innovation[0], 0.55 - 0.3 + 0.01, 1e-15);
    // The longitudinal integrals start again after each measurement.
    EXPECT_EQ(in->integrales_capteur_vitesse[9], 0.0);
    // Other velocity channels keep the velocity model.
    Trajet tr;
    remplir(tr);
    canal_vitesse *eau = canal_vitesse_create(CANAL_EAU, 0);
    canal_vitesse_store(eau, y, date, 0.0, nav);
    EXPECT_TRUE(canal_vitesse_est_pret(eau));
    // The water channel sees zero navigation velocity, so its innovation equals the 0.5 reading.
    EXPECT_DOUBLE_EQ(eau->innovation[0], 0.5);
}

TEST_F(CanauxTest, OdometerBackwardUsesThePreviousIncrement) {
    ins_set_type_centrale(CENTRALE_GALVERN_NG);
    // Time runs backward.
    sens_temps() = -1;
    integrateur_nav *in = integrateur_create(kDt, ell);
    const navigation_capteurs n = navigation_capteurs_depuis(in, ell);
    canal_vitesse *c = canal_vitesse_create(CANAL_FOND, 0);
    const double a[3] = {0.4, 0, 0}, b[3] = {0.7, 0, 0};
    canal_vitesse_store(c, a, date, 0.0, n);
    // Running backward, each store works from the previous reading. The first is seeded with 0,
    // the second's innovation is the earlier 0.4, and 0.7 is kept for the next store.
    EXPECT_DOUBLE_EQ(c->vitesse_corrigee_corps[0], 0.0);  // seeded with the previous reading
    canal_vitesse_store(c, b, date, 0.0, n);
    EXPECT_DOUBLE_EQ(c->innovation[0], 0.4);
    EXPECT_DOUBLE_EQ(c->odometre_precedent, 0.7);
}

// Deferral: a measurement time-stamped ahead of the IMU waits until it is due; one arriving while
// its channel is held waits for the end of the cycle; both are then interpolated at their own time.
TEST_F(CanauxTest, DeferredMeasurementIsReplayedAtItsTime) {
    ensemble_capteurs *e = ensemble_capteurs_create();
    Trajet tr;
    tr.v[0] = 10.0;
    double t = 0.0;
    remplir(tr, 700, t);
    canal_position *c = e->gps_position[0];
    // Measured 0.2 s after the current IMU sample.
    EXPECT_FALSE(canal_position_pousser(e, c, tr.lat(0.2), tr.lon(0.2), date, -0.2, true, nav));
    EXPECT_TRUE(c->flags & CANAL_DIFFERE);
    EXPECT_TRUE(e->flags & CAPTEURS_DIFFERES);
    EXPECT_FALSE(canal_position_est_pret(c));
    // At the start of each IMU sample the replay runs, then the sample is integrated.
    int echantillons = 0;
    // Up to 100 samples are replayed. The fix becomes ready after 20 or 21 of them, 0.2 s at 10 ms
    // plus at most one sample.
    for (; echantillons < 100; ++echantillons) {
        ASSERT_TRUE(e->flags & CAPTEURS_DIFFERES);
        ensemble_capteurs_rejouer(e, kDt, date, nav);
        if (canal_position_est_pret(c)) break;
        t += kDt;
        pousser(tr, t);
    }
    EXPECT_GE(echantillons, 20);
    EXPECT_LE(echantillons, 21);
    EXPECT_FALSE(c->flags & CANAL_DIFFERE);
    EXPECT_NEAR(c->innovation_latitude, 0.0, 1e-13);

    // Held by the running cycle: waits, then is prepared with its latency plus the time waited.
    canal_position *c2 = e->gps_position[1];
    // A held channel makes the push return false and wait.
    c2->flags |= CANAL_RETENU;
    EXPECT_FALSE(canal_position_pousser(e, c2, tr.lat(t - 0.5), tr.lon(t - 0.5), date, 0.5, true, nav));
    // While the flag stays set, the channel is never ready over 30 samples.
    for (int i = 0; i < 30; ++i) {
        ensemble_capteurs_rejouer(e, kDt, date, nav);
        ASSERT_FALSE(canal_position_est_pret(c2)) << i;
        t += kDt;
        pousser(tr, t);
    }
    c2->flags &= ~CANAL_RETENU;
    // Once released, one replay prepares it. The measurement is now 0.5 + 30 x 0.01 = 0.8 s old,
    // and the zero innovation shows it was interpolated at its own time.
    ensemble_capteurs_rejouer(e, kDt, date, nav);
    EXPECT_TRUE(canal_position_est_pret(c2));
    EXPECT_FALSE(e->flags & CAPTEURS_DIFFERES);
    EXPECT_NEAR(c2->innovation_latitude, 0.0, 1e-13);
    // The latency field keeps the value it had before the replay.
    EXPECT_DOUBLE_EQ(c2->latence, 0.5);
}

TEST_F(CanauxTest, PushNotCoveredByTheHistoriesIsRecordedButNotReady) {
    ensemble_capteurs *e = ensemble_capteurs_create();
    Trajet tr;
    remplir(tr, 10);
    canal_position *c = e->gps_position[2];
    // A 5 s latency reaches beyond the 10 samples of history. The push still returns true, but the
    // channel is blocked and not ready.
    EXPECT_TRUE(canal_position_pousser(e, c, tr.lat0, tr.lon0, date, 5.0, true, nav));
    EXPECT_FALSE(canal_position_est_pret(c));
    EXPECT_TRUE(rejet_get_flags(c->rejet) & REJET_FLAG_BLOQUE);
    EXPECT_DOUBLE_EQ(c->latitude_mesuree, tr.lat0);
    // Recorded without readiness even when covered.
    remplir(tr);
    // The false argument records the measurement without readiness, even with full histories.
    EXPECT_TRUE(canal_position_pousser(e, c, tr.lat0, tr.lon0, date, 0.0, false, nav));
    EXPECT_FALSE(canal_position_est_pret(c));
}

}  // namespace
