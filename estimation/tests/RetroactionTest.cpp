// Feedback of the filter's corrections into the integrator and the bottom-track channel.
#include <gtest/gtest.h>

#include <cmath>

#include "estimation/core/Contexte.h"
#include "estimation/filter/FiltreIns.h"
#include "estimation/filter/NoyauAcces.h"
#include "estimation/observation/ModelesObservation.h"
#include "estimation/sensors/EnsembleCapteurs.h"
#include "estimation/status/EtatFiltre.h"

namespace {

// Each test starts and ends from reset global context and filter configuration, because creer sets
// the unit type and state mask globally before the filter is built.
class RetroactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        contexte_reset();
        configuration_filtre_reset();
    }
    void TearDown() override {
        contexte_reset();
        configuration_filtre_reset();
    }

    // A negative masque keeps the mask chosen by the unit type; the filter is created last so it
    // sees the type, sensors and mask set just before.
    void creer(int type, int64_t masque = -1) {
        ins_set_type_centrale(type);
        if (masque >= 0) ins_set_masque_groupes_etat(static_cast<uint32_t>(masque));
        ins_set_type_gyro(2);
        ins_set_type_accelero(2);
        ins_set_saturation(1);
        ell = ellipsoide_create(ELLIPSOIDE_WGS84);
        nav = integrateur_create(0.01, ell);
        integrateur_set_position(nav, 0.8, 0.1, 10.0, ell, 1);
        f = filtre_create(0.01);
    }

    // States are addressed by group and member through filtre_indice, so the same test reads the
    // right slot whatever mask is active.
    void set(uint32_t g, int k, double v) { vecteur_set(Kalman_get_etat(f->kalman), filtre_indice(g, k), v); }
    double get(uint32_t g, int k) { return vecteur_get(Kalman_get_etat(f->kalman), filtre_indice(g, k)); }

    ellipsoide *ell = nullptr;
    integrateur_nav *nav = nullptr;
    filtre_ins *f = nullptr;
};

// One filter state, its test value and the slot of nav->corrections that must receive it.
struct Etat {
    uint32_t groupe;
    int membre;
    double valeur;
    int slot;
};

// Every value differs, so a state exported to the wrong slot or with a lost sign fails.
const Etat kEtats[] = {
    {GROUPE_ATTITUDE, 0, 1e-4, CORRECTION_ATTITUDE},
    {GROUPE_ATTITUDE, 1, -2e-4, CORRECTION_ATTITUDE + 1},
    {GROUPE_ATTITUDE, 2, 3e-4, CORRECTION_ATTITUDE + 2},
    {GROUPE_VITESSE, 0, 0.1, CORRECTION_VITESSE_EST},
    {GROUPE_VITESSE, 1, -0.2, CORRECTION_VITESSE_NORD},
    {GROUPE_POSITION, 0, 2e-6, CORRECTION_LATITUDE},
    {GROUPE_BIAIS_ACCELERO, 1, 1e-3, CORRECTION_BIAIS_ACCELERO + 1},
    {GROUPE_BIAIS_GYRO, 2, 1e-7, CORRECTION_BIAIS_GYRO + 2},
    {GROUPE_VERTICAL, 0, 7.0, CORRECTION_ALTITUDE},
    {GROUPE_VERTICAL, 1, 0.05, CORRECTION_VITESSE_VERTICALE},
};

TEST_F(RetroactionTest, ClosedLoopLeavesNothingInTheStates) {
    creer(CENTRALE_GALVERN);  // land type: the position is corrected at once
    for (const Etat &e : kEtats) set(e.groupe, e.membre, e.valeur);
    set(GROUPE_POSITION, 1, 3e-6);
    // Captured before the feedback, to check how far and in which sign each correction moved the
    // integrator.
    const double lat = nav->latitude, lon = nav->longitude, alt = nav->altitude;
    const double vn = nav->vitesse.x, vw = nav->vitesse.y;

    filtre_export_corrections(f, nav);
    for (const Etat &e : kEtats) EXPECT_DOUBLE_EQ(nav->corrections[e.slot], e.valeur) << e.slot;
    // The east position state is a distance in latitude units, so the longitude slot holds it
    // divided by cos latitude: 3e-6 / cos 0.8.
    EXPECT_DOUBLE_EQ(nav->corrections[CORRECTION_LONGITUDE], 3e-6 / nav->cos_latitude);

    // Export, apply, then import: the import reads back what the integrator used, which is what
    // empties the states.
    integrateur_applique_corrections(nav, ell);
    integrateur_applique_corrections_biais(nav);
    filtre_import_corrections(f, nav);
    for (const Etat &e : kEtats) EXPECT_NEAR(get(e.groupe, e.membre), 0.0, 1e-15) << e.slot;
    EXPECT_NEAR(get(GROUPE_POSITION, 1), 0.0, 1e-15);
    // The integrator moved by the corrections, with their signs.
    EXPECT_NEAR(nav->latitude, lat - 2e-6, 1e-12);
    EXPECT_NEAR((nav->longitude - lon) * std::cos(0.8), -3e-6, 1e-12);
    EXPECT_NEAR(nav->altitude, alt + 7.0, 1e-9);
    EXPECT_NEAR(nav->vitesse.x, vn + 0.2, 1e-12);
    EXPECT_NEAR(nav->vitesse.y, vw + 0.1, 1e-12);
    EXPECT_NEAR(nav->biais_gyro[2], 1e-7, 1e-20);
}

TEST_F(RetroactionTest, SlowPositionCorrectionOfMarineTypesStaysInTheStates) {
    // Marine type: the position correction is spread over several feedbacks instead of applied at
    // once.
    creer(CENTRALE_TOLBRIN_90);
    set(GROUPE_POSITION, 0, 2e-7);  // about 1.2 m: applied 10 % per feedback
    filtre_export_corrections(f, nav);
    integrateur_applique_corrections(nav, ell);
    filtre_import_corrections(f, nav);
    // Only 10 % of 2e-7 was applied, so 1.8e-7 remains for the next cycles.
    EXPECT_NEAR(get(GROUPE_POSITION, 0), 1.8e-7, 1e-15);
}

TEST_F(RetroactionTest, CalibrationStatesAreSubtractedFromTheIntegrator) {
    // 0x1F keeps the basic groups; the three calibration groups are added so their states exist.
    creer(CENTRALE_TOLBRIN_90, 0x1F | GROUPE_FACTEUR_ECHELLE_GYRO_Z | GROUPE_CALAGE_ACCELERO | GROUPE_DISSYMETRIE);
    set(GROUPE_FACTEUR_ECHELLE_GYRO_Z, 0, 1e-5);
    set(GROUPE_CALAGE_ACCELERO, 3, 2e-5);  // yz: element (1, 2)
    set(GROUPE_DISSYMETRIE, 4, 3e-5);      // accelerometer y
    filtre_apply_corrections_capteurs(f, nav);
    // Row-major 3x3: index 8 is the z scale (2, 2) and index 5 is element (1, 2); each gets minus
    // its state.
    EXPECT_DOUBLE_EQ(nav->matrice_gyro[8], -1e-5);
    EXPECT_DOUBLE_EQ(nav->matrice_accelero[5], -2e-5);
    EXPECT_DOUBLE_EQ(nav->asymetrie_accelero[1], -3e-5);
    // Calibration states are zeroed once moved into the integrator, so they are not applied twice.
    EXPECT_EQ(get(GROUPE_FACTEUR_ECHELLE_GYRO_Z, 0), 0.0);
    EXPECT_EQ(get(GROUPE_CALAGE_ACCELERO, 3), 0.0);
    EXPECT_EQ(get(GROUPE_DISSYMETRIE, 4), 0.0);
}

TEST_F(RetroactionTest, OdometerCorrections) {
    creer(CENTRALE_GALVERN, 0x1B09F | GROUPE_BDL_DVL | GROUPE_DESALIGNEMENT_DVL_ROULIS | GROUPE_TERRESTRE_TRANSVERSE);
    canal_vitesse *c = canal_vitesse_create(CANAL_FOND, 0);
    canal_vitesse_set_bdl(c, 1.0, 2.0, 3.0);
    canal_vitesse_set_facteur_echelle(c, 0.1);
    set(GROUPE_DESALIGNEMENT_DVL_CAP, 0, 0.01);
    set(GROUPE_BDL_DVL, 1, 0.5);
    set(GROUPE_FACTEUR_ECHELLE_DVL, 0, 0.02);
    set(GROUPE_TERRESTRE_TRANSVERSE, 0, 0.3);
    filtre_export_corrections(f, nav);
    EXPECT_DOUBLE_EQ(nav->corrections[CORRECTION_FILTRE_DESALIGNEMENT_DVL], 0.01);

    // Expected mounting: the current quaternion times a small z rotation of half the 0.01 heading
    // state.
    quaternion attendu{}, dq{0, 0, 0.005, 1};
    quaternion_multiply(&c->m, &dq, &attendu, 1.0, 0.0);
    quaternion_normalize(&attendu);
    filtre_apply_corrections_odometre(f, nav, c);
    EXPECT_NEAR(c->m.x, attendu.x, 1e-12);
    EXPECT_NEAR(c->m.y, attendu.y, 1e-12);
    EXPECT_NEAR(c->m.z, attendu.z, 1e-12);
    EXPECT_NEAR(c->m.w, attendu.w, 1e-12);
    EXPECT_NEAR(std::fabs(c->desalignement[2]), 0.01, 1e-7);
    // The misalignment slot is consumed by the odometer update.
    EXPECT_EQ(nav->corrections[CORRECTION_FILTRE_DESALIGNEMENT_DVL], 0.0);
    double l[3];
    bras_levier_get(c->bdl, &l[0], &l[1], &l[2]);
    EXPECT_DOUBLE_EQ(l[1], 2.5);
    // The scale correction is applied relative to the current factor: 0.1 + 0.02 * (1 + 0.1) =
    // 0.122.
    EXPECT_DOUBLE_EQ(c->facteur_echelle, 0.1 + 0.02 * 1.1);
    EXPECT_DOUBLE_EQ(nav->termes_terrestres[0], 0.3);
    for (uint32_t g : {GROUPE_DESALIGNEMENT_DVL_CAP, GROUPE_BDL_DVL, GROUPE_FACTEUR_ECHELLE_DVL,
                       GROUPE_TERRESTRE_TRANSVERSE})
        EXPECT_EQ(get(g, g == GROUPE_BDL_DVL ? 1 : 0), 0.0) << g;
}

// A model run after a larger one leaves nothing of it in H, z or R.
TEST_F(RetroactionTest, ObservationMatrixIsClearedAfterAResize) {
    creer(CENTRALE_SELKOR);
    canal_vitesse *v = canal_vitesse_create(CANAL_FOND, 0);
    // Nonzero fills make any leftover from the three-row velocity model visible in later, smaller
    // models.
    for (int i = 0; i < 9; ++i) v->rotation[i] = v->jacobien_attitude[i] = 1.0 + i;
    for (int i = 0; i < 3; ++i) v->innovation[i] = v->vitesse_predite[i] = 5.0;
    ASSERT_EQ(filtre_construit_vitesse(f, v), 3);
    canal_altitude *a = canal_altitude_create(CANAL_ALT_GPS, 0);
    a->innovation = 2.0;
    ASSERT_EQ(filtre_construit_altitude(f, a), 1);
    const matrice *H = Kalman_get_observation(f->kalman);
    // Only the vertical-state column of the single altitude row may be nonzero; everything from
    // the velocity rows must be gone.
    for (int j = 0; j < f->n; ++j)
        EXPECT_EQ(matrice_get(H, 0, j), j == filtre_indice(GROUPE_VERTICAL, 0) ? -1.0 : 0.0) << j;
    canal_position *p = canal_position_create(CANAL_USBL, 0);
    ASSERT_EQ(filtre_construit_position(f, navigation_observee{}, p), 2);
    for (int r = 0; r < 2; ++r)
        for (int j = 0; j < f->n; ++j) {
            const double attendu = j == filtre_indice(GROUPE_POSITION, r) ? 1.0 : 0.0;
            EXPECT_EQ(matrice_get(H, r, j), attendu) << r << " " << j;
        }
    // The off-diagonal noise term of the previous models must be cleared too.
    EXPECT_EQ(matrice_get(Kalman_get_bruit_mesure(f->kalman), 0, 1), 0.0);
}

TEST_F(RetroactionTest, LandConstraintRows) {
    creer(CENTRALE_GALVERN, 0x1B09F | GROUPE_BDL_DVL);
    navigation_observee o;
    for (int i = 0; i < NB_INTEGRALES_CAPTEUR; ++i) o.I[i] = 1.0 + i;
    o.residu_transverse = 0.2;
    o.residu_vertical = -0.1;
    o.ecart_type_transverse = 0.1;
    o.ecart_type_vertical_terrestre = 0.3;
    const matrice *H = Kalman_get_observation(f->kalman);
    auto h = [&](int r, uint32_t g, int k = 0) { return matrice_get(H, r, filtre_indice(g, k)); };

    // Two rows: transverse velocity (row 0) and vertical velocity (row 1), filled from the sensor
    // integrals o.I.
    ASSERT_EQ(filtre_construit_contrainte_terrestre(f, o), 2);
    EXPECT_EQ(h(0, GROUPE_VITESSE, 1), -o.I[3]);
    EXPECT_EQ(h(0, GROUPE_VITESSE, 0), o.I[4]);
    EXPECT_EQ(h(0, GROUPE_VERTICAL, 1), o.I[5]);
    EXPECT_EQ(h(1, GROUPE_VITESSE, 1), -o.I[6]);
    EXPECT_EQ(h(1, GROUPE_VERTICAL, 1), o.I[8]);
    EXPECT_EQ(h(0, GROUPE_DESALIGNEMENT_DVL_CAP), -o.I[12]);
    EXPECT_EQ(h(1, GROUPE_DESALIGNEMENT_DVL_CAP), 0.0);
    EXPECT_EQ(h(1, GROUPE_DESALIGNEMENT_DVL_TANGAGE), o.I[12]);
    EXPECT_EQ(h(0, GROUPE_ATTITUDE, 1), -o.I[19]);
    EXPECT_EQ(h(1, GROUPE_ATTITUDE, 2), -o.I[23]);
    EXPECT_EQ(h(1, GROUPE_BDL_DVL, 1), o.I[40]);
    // Noise is the square of the standard deviation: 0.3^2 = 0.09; the vertical residual is the
    // measurement of row 1.
    EXPECT_EQ(matrice_get(Kalman_get_bruit_mesure(f->kalman), 1, 1), 0.09);
    EXPECT_EQ(vecteur_get(Kalman_get_mesure(f->kalman), 1), -0.1);

    // Vertical channel relaxing: one row; the transverse entries overwrite the vertical ones.
    f->etat_filtre |= VERTICAL_RELAXATION;
    // With the vertical channel relaxing only the transverse row is built, reusing row 0 of H.
    ASSERT_EQ(filtre_construit_contrainte_terrestre(f, o), 1);
    EXPECT_EQ(h(0, GROUPE_DESALIGNEMENT_DVL_TANGAGE), 0.0);
    EXPECT_EQ(h(0, GROUPE_ATTITUDE, 0), o.I[18]);
    EXPECT_EQ(h(0, GROUPE_BDL_DVL, 0), o.I[36]);
    EXPECT_EQ(h(0, GROUPE_VERTICAL, 1), 0.0);
    EXPECT_EQ(vecteur_get(Kalman_get_mesure(f->kalman), 0), 0.2);
    // 0.1^2 from the transverse standard deviation.
    EXPECT_EQ(matrice_get(Kalman_get_bruit_mesure(f->kalman), 0, 0), 0.1 * 0.1);
}

// On a marine type the row also carries the current states, with the same coefficients as the
// velocity.
TEST_F(RetroactionTest, LandConstraintOnMarineTypesIsTheTransverseVelocityRow) {
    creer(CENTRALE_TOLBRIN_90, 0xBF);
    navigation_observee o;
    for (int i = 0; i < NB_INTEGRALES_CAPTEUR; ++i) o.I[i] = 1.0 + i;
    ASSERT_EQ(filtre_construit_contrainte_terrestre(f, o), 1);
    const matrice *H = Kalman_get_observation(f->kalman);
    for (int j = 0; j < f->n; ++j) {
        double attendu = 0.0;
        if (j == filtre_indice(GROUPE_VITESSE, 1) || j == filtre_indice(GROUPE_COURANT, 1)) attendu = -o.I[3];
        if (j == filtre_indice(GROUPE_VITESSE, 0) || j == filtre_indice(GROUPE_COURANT, 0)) attendu = o.I[4];
        EXPECT_EQ(matrice_get(H, 0, j), attendu) << j;
    }
}

TEST_F(RetroactionTest, MetrologyPoint) {
    creer(CENTRALE_TOLBRIN_90, 0x87 | GROUPE_METROLOGIE);
    canal_metrologie *c = canal_metrologie_create(0, 1);
    // The point lies 1e-6 rad south of the observed latitude and 6 m below it, with a 2e-6 rad
    // longitude gap.
    c->latitude = 0.8 - 1e-6;
    c->longitude = 0.1;
    c->altitude = 4.0;
    navigation_observee o;
    o.latitude = 0.8;
    o.longitude = 0.1 + 2e-6;
    o.altitude = 10.0;
    o.cos_latitude = std::cos(0.8);
    // Three rows: latitude, east distance and vertical.
    ASSERT_EQ(filtre_construit_metrologie(f, o, c), 3);
    const matrice *H = Kalman_get_observation(f->kalman);
    const vecteur *z = Kalman_get_mesure(f->kalman);
    EXPECT_EQ(matrice_get(H, 1, filtre_indice(GROUPE_METROLOGIE, 4)), std::cos(0.8));
    EXPECT_EQ(matrice_get(H, 2, filtre_indice(GROUPE_METROLOGIE, 5)), 1.0);
    EXPECT_EQ(matrice_get(H, 2, filtre_indice(GROUPE_VERTICAL, 0)), -1.0);
    EXPECT_NEAR(vecteur_get(z, 0), 1e-6, 1e-15);
    // The longitude gap is turned into an east distance by cos latitude.
    EXPECT_NEAR(vecteur_get(z, 1), 2e-6 * std::cos(0.8), 1e-15);
    // Observed altitude minus the point's: 10 - 4 = 6.
    EXPECT_NEAR(vecteur_get(z, 2), 6.0, 1e-12);
    f->etat_filtre |= VERTICAL_RELAXATION;  // vertical left out
    // The vertical row is left out while the vertical channel relaxes.
    EXPECT_EQ(filtre_construit_metrologie(f, o, c), 2);
}

}  // namespace
