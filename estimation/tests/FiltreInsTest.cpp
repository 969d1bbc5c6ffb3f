/*
 * Drives the INS Kalman filter directly, without the facade's central. The fixture builds an
 * ellipsoid, an integrator at a fixed position, a sensor set, the filter and a time object, and
 * then steps the filter one IMU sample at a time. pas() also does the engine's part of a feedback:
 * it clears ETAT_CORRECTION and the retained-sensor flags. Configuration setters have to run
 * before creer(), since filtre_create reads them. The global context and configuration are reset
 * before and after each test. The tests cover state count and cycle length per central type, the
 * phase schedule, the vertical convergence machine, the current and bias noise terms, noise boosts
 * and the standard-deviation computation.
 */
#include "estimation/filter/FiltreIns.h"

#include <gtest/gtest.h>

#include <cmath>

#include "estimation/core/Contexte.h"
#include "estimation/filter/NoyauAcces.h"
#include "estimation/sensors/EnsembleCapteurs.h"
#include "estimation/status/EtatFiltre.h"

namespace {

// All phase bits of the cycle, used to read which phase a sample ran.
constexpr uint32_t kPhases = ETAT_PROPAGATION | ETAT_TRANSITION | ETAT_CAPTEURS_A | ETAT_CAPTEURS_B | ETAT_GPS1;

class FiltreInsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Context and configuration are global; resetting them in both SetUp and TearDown keeps
        // one test's settings out of the next.
        contexte_reset();
        configuration_filtre_reset();
    }
    void TearDown() override {
        contexte_reset();
        configuration_filtre_reset();
    }

    // masque −1 keeps the default state-group mask, and any non-negative value replaces it before
    // the filter is created.
    void creer(int type, int64_t masque = -1) {
        ins_set_type_centrale(type);
        ins_set_type_gyro(2);
        ins_set_type_accelero(2);
        ins_set_algorithme(1);
        ins_set_saturation(1);
        if (masque >= 0) ins_set_masque_groupes_etat(static_cast<uint32_t>(masque));
        ell = ellipsoide_create(ELLIPSOIDE_WGS84);
        nav = integrateur_create(0.01, ell);
        // Integrator start: latitude 0.8, longitude 0.1, altitude 10 m on WGS84.
        integrateur_set_position(nav, 0.8, 0.1, 10.0, ell, 1);
        capteurs = ensemble_capteurs_create();
        f = filtre_create(0.01);
        date = temps_create();
    }

    // One IMU sample of the filter; the engine's part of the feedback when corrections are due.
    void pas() {
        filtre_step(f, nav, capteurs, date);
        // Without this clearing, ETAT_CORRECTION would stay set and the retained flags would pile
        // up across cycles.
        if (f->etat_filtre & ETAT_CORRECTION) {
            f->etat_filtre &= ~ETAT_CORRECTION;
            filtre_clear_capteurs_retenus(capteurs);
        }
    }

    ellipsoide *ell = nullptr;
    integrateur_nav *nav = nullptr;
    ensemble_capteurs *capteurs = nullptr;
    filtre_ins *f = nullptr;
    temps *date = nullptr;
};

TEST_F(FiltreInsTest, CreationSizesTheCycle) {
    creer(CENTRALE_TOLBRIN_90);
    // Cycle length is 2n + 7: 2*15 + 7 = 37.
    EXPECT_EQ(f->n, 15);
    EXPECT_EQ(f->longueur_cycle, 37);
    EXPECT_EQ(f->m_max, 7u);
    EXPECT_EQ(f->etat_filtre, VERTICAL_ATTENTE);
    // Initial covariance from the default std devs.
    EXPECT_NEAR(std::sqrt(matrice_get(Kalman_get_covariance(f->kalman), 2, 2)), 2.0 * 0.0174532925199433, 1e-15);
    EXPECT_DOUBLE_EQ(f->sigma_vertical[0], 50.0);
    EXPECT_DOUBLE_EQ(f->sigma_vitesse[1], 10.0);
    // The expected position deviation is given in metres and converted with METRES_PAR_RADIAN.
    EXPECT_NEAR(f->sigma_latitude, 8.08023e-6 * METRES_PAR_RADIAN, 1e-9);
}

// Every row follows cycle = 2n + 7: 0 → 7, 15 → 37, 16 → 39, 18 → 43 and 19 → 45. The unknown type
// 17 gets no states.
TEST_F(FiltreInsTest, StateCountAndCycleLengthPerType) {
    const struct {
        int type;
        int n, cycle;
    } cases[] = {
        {CENTRALE_TOLBRIN_90, 15, 37},   {CENTRALE_TOLBRIN_120, 15, 37}, {CENTRALE_VEXA, 15, 37},
        {CENTRALE_IMU_90, 0, 7},         {CENTRALE_IMU_120, 0, 7},       {CENTRALE_SELKOR, 18, 43},
        {CENTRALE_FYRDAL, 18, 43},       {CENTRALE_TAVIX_3IO, 18, 43},   {CENTRALE_TAVIX_7IO, 18, 43},
        {CENTRALE_IMU_NOCTIRA, 18, 43},  {CENTRALE_TAVIX_SUBSEA, 18, 43}, {CENTRALE_FYRDAL_SUBSEA, 18, 43},
        {CENTRALE_GALVERN, 19, 45},      {CENTRALE_SKELDA, 16, 39},      {CENTRALE_GALVERN_NG, 19, 45},
        {CENTRALE_QUAVEN, 18, 43},       {17, 0, 7},
    };
    for (const auto &c : cases) {
        contexte_reset();
        configuration_filtre_reset();
        creer(c.type);
        EXPECT_EQ(f->n, c.n) << c.type;
        EXPECT_EQ(f->longueur_cycle, c.cycle) << c.type;
    }
}

TEST_F(FiltreInsTest, PhasesOfTheCycleWithFifteenStates) {
    creer(CENTRALE_TOLBRIN_90);
    // Before the first cycle every call runs the velocity branch and exports the corrections.
    for (int i = 1; i <= 36; ++i) {
        filtre_step(f, nav, capteurs, date);
        ASSERT_EQ(f->etat_filtre & kPhases, 0u) << i;
        ASSERT_TRUE(f->etat_filtre & ETAT_CORRECTION) << i;
        f->etat_filtre &= ~ETAT_CORRECTION;
        EXPECT_TRUE(capteurs->dvl_fond->flags & CANAL_RETENU);
        filtre_clear_capteurs_retenus(capteurs);
    }
    // The 37th call starts the first cycle.
    filtre_step(f, nav, capteurs, date);
    EXPECT_EQ(f->compteur_cycle, 0);
    EXPECT_TRUE(f->etat_filtre & ETAT_PROPAGATION);

    // Phase found after each sample of the cycle: propagation on samples 0..31 (2n + 2 calls).
    for (int c = 1; c < 37; ++c) {
        const uint32_t avant = f->etat_filtre & kPhases;
        // The GPS1 retained flag must be clear at the start of every sample, which the manual
        // clear at sample 35 ensures.
        const bool gps1_retenu = capteurs->gps_position[0]->flags & CANAL_RETENU;
        EXPECT_FALSE(gps1_retenu) << c;
        pas();
        EXPECT_EQ(f->compteur_cycle, c);
        if (c <= 31) {
            EXPECT_EQ(avant, ETAT_PROPAGATION) << c;
        } else if (c == 32) {
            EXPECT_EQ(avant, ETAT_TRANSITION);
        } else if (c == 33) {
            EXPECT_EQ(avant, ETAT_CAPTEURS_A);
            EXPECT_TRUE(capteurs->usbl_position[0]->flags & CANAL_RETENU);
            EXPECT_FALSE(capteurs->gps_altitude[0]->flags & CANAL_RETENU);
        } else if (c == 34) {
            EXPECT_EQ(avant, ETAT_CAPTEURS_B);
            EXPECT_TRUE(capteurs->profondeur->flags & CANAL_RETENU);
        } else if (c == 35) {
            EXPECT_EQ(avant, ETAT_GPS1);
            EXPECT_TRUE(capteurs->gps_position[0]->flags & CANAL_RETENU);
            // pas() clears retained flags only on a correction, which the GPS1 sample does not
            // raise, so they are cleared here.
            filtre_clear_capteurs_retenus(capteurs);
        } else {
            EXPECT_EQ(avant, 0u);  // velocity sensors, export, feedback
        }
    }
    pas();
    EXPECT_EQ(f->compteur_cycle, 0);
    EXPECT_EQ(f->etat_filtre & kPhases, ETAT_PROPAGATION);
}

TEST_F(FiltreInsTest, WithoutVerticalGroupAltitudeChannelsAreLeftButExternalAltitudeIsTaken) {
    // With this group mask, the sensors-A sample is index 2n + 3 = 33.
    creer(CENTRALE_TOLBRIN_90, 0x1F);
    const int capteurs_a = 2 * f->n + 3;
    // The 37 pre-cycle calls bring the counter to 0 on the last one; 33 more calls end on the
    // sensors-A sample.
    for (int i = 0; i < f->longueur_cycle + capteurs_a; ++i) pas();
    ASSERT_EQ(f->compteur_cycle, capteurs_a);
    EXPECT_TRUE(capteurs->altitude_externe->flags & CANAL_RETENU);
    EXPECT_FALSE(capteurs->usbl_altitude[0]->flags & CANAL_RETENU);
    pas();
    EXPECT_FALSE(capteurs->profondeur->flags & CANAL_RETENU);
    EXPECT_FALSE(capteurs->gps_altitude[0]->flags & CANAL_RETENU);
}

// A type with no states still runs a 7-sample cycle and exports corrections, and its position
// deviation stays 0.
TEST_F(FiltreInsTest, TypeWithoutStatesRunsItsShortCycle) {
    creer(CENTRALE_IMU_90);
    EXPECT_EQ(f->n, 0);
    EXPECT_EQ(f->longueur_cycle, 7);
    int corrections = 0;
    for (int i = 0; i < 70; ++i) {
        filtre_step(f, nav, capteurs, date);
        if (f->etat_filtre & ETAT_CORRECTION) ++corrections;
        f->etat_filtre &= ~ETAT_CORRECTION;
    }
    EXPECT_GT(corrections, 0);
    EXPECT_EQ(f->sigma_latitude, 0.0);
}

struct VerticalCase {
    const char *nom;
    uint32_t etat;
    double sa, sv;
    uint32_t attendu;  // vertical bits afterwards
    int voie;          // expected voie_verticale_active (-1: unchanged 0)
};

TEST_F(FiltreInsTest, VerticalConvergenceMachine) {
    creer(CENTRALE_TOLBRIN_90);
    constexpr uint32_t V = VERTICAL_DEMANDE | VERTICAL_RELAXATION | VERTICAL_ATTENTE | VERTICAL_CONVERGENCE |
                           VERTICAL_DIVERGENCE | VERTICAL_CHANGEMENT;
    // Request clears convergence and divergence and starts relaxation. Relaxation ends once the
    // altitude deviation reaches the band (150 yes, 140 no). Waiting moves to convergence between
    // 49.6 and 49.4, unless the stabilised mode holds it. Convergence ends between 35 and 5, and
    // the hydrographic mode halves 60 to 30, which counts as converged.
    const VerticalCase cases[] = {
        {"request", VERTICAL_DEMANDE | VERTICAL_CONVERGENCE | VERTICAL_DIVERGENCE, 10, 1, VERTICAL_RELAXATION, 0},
        {"relaxed into the band", VERTICAL_RELAXATION, 150.0, 10.0, VERTICAL_ATTENTE, 0},
        {"relaxing, outside the band", VERTICAL_RELAXATION, 140.0, 10.0, VERTICAL_RELAXATION, 0},
        {"waiting, 49.6 m", VERTICAL_ATTENTE, 49.6, 10.0, VERTICAL_ATTENTE, 0},
        {"waiting, 49.4 m", VERTICAL_ATTENTE | VERTICAL_CHANGEMENT, 49.4, 10.0, VERTICAL_CONVERGENCE, 1},
        {"waiting, stabilised", VERTICAL_ATTENTE | MODE_ALTITUDE_STABILISEE, 49.4, 10.0, VERTICAL_ATTENTE, 0},
        {"converging", VERTICAL_CONVERGENCE, 35.0, 2.0, VERTICAL_CONVERGENCE, 0},
        {"converged", VERTICAL_CONVERGENCE, 5.0, 1.0, 0, 0},
        // half the altitude term in the hydrographic mode only
        {"hydrographic, converged", VERTICAL_CONVERGENCE | MODE_ALTITUDE_HYDRO, 60.0, 1.0, 0, 0},
        {"depth, converging", VERTICAL_CONVERGENCE | MODE_ALTITUDE_PROFONDEUR, 60.0, 1.0, VERTICAL_CONVERGENCE, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nom);
        f->etat_filtre = c.etat;
        f->sigma_vertical[0] = c.sa;
        f->sigma_vertical[1] = c.sv;
        // The minimum vertical-velocity deviation is set for every case.
        f->ecart_type_vz_min = 2.0;
        nav->voie_verticale_active = 0;
        // Altitude equal to its reference, so no case diverges through an altitude gap.
        nav->altitude = nav->altitude_reference;
        filtre_machine_verticale(f, nav);
        EXPECT_EQ(f->etat_filtre & V, c.attendu);
        EXPECT_EQ(nav->voie_verticale_active, c.voie);
    }
}

TEST_F(FiltreInsTest, VerticalDivergence) {
    creer(CENTRALE_TOLBRIN_90);
    const struct {
        double sv, ecart_altitude;
    } cases[] = {{2.06, 0.0}, {1.0, 56.0}};
    for (const auto &c : cases) {
        f->etat_filtre = VERTICAL_CONVERGENCE;
        f->sigma_vertical[0] = 20.0;
        f->sigma_vertical[1] = c.sv;
        f->ecart_type_vz_min = 2.0;
        nav->altitude = nav->altitude_reference + c.ecart_altitude;
        filtre_machine_verticale(f, nav);
        EXPECT_EQ(f->etat_filtre & (VERTICAL_CONVERGENCE | VERTICAL_DIVERGENCE), VERTICAL_DIVERGENCE) << c.sv;
    }
}

TEST_F(FiltreInsTest, RelaxationDrivesVerticalVariancesToTheirReferences) {
    creer(CENTRALE_TOLBRIN_90);
    f->etat_filtre |= VERTICAL_DEMANDE;
    // Steps whole cycles, at most 400, until the machine is waiting after at least three cycles;
    // it starts from a relaxation request.
    for (int cycle = 0; cycle < 400 && !(f->etat_filtre & VERTICAL_ATTENTE && cycle > 2); ++cycle)
        for (int i = 0; i < f->longueur_cycle; ++i) pas();
    // Recomputes the deviations from the final P, so the checks read its current values.
    filtre_compute_ecarts_types(f);
    EXPECT_TRUE(f->etat_filtre & VERTICAL_ATTENTE);
    EXPECT_NEAR(f->sigma_vertical[0], 150.0, 150.0 * 0.03);
    EXPECT_NEAR(f->sigma_vertical[1], 10.0, 0.1);
}

TEST_F(FiltreInsTest, CurrentParameters) {
    creer(CENTRALE_SELKOR);
    const int ce = filtre_indice(GROUPE_COURANT, 0);
    // The noise is integrated over one cycle: T = 37 × 0.01 = 0.37 s.
    const double T = f->longueur_cycle * 0.01;
    auto q = [&] { return matrice_get(Kalman_get_bruit_etat(f->kalman), ce, ce); };
    EXPECT_DOUBLE_EQ(filtre_get_temps_correlation_courant(f), 3600.0);
    // Expected q = 2σ²T/τ with amplitude 3 and τ = 3600 s: 2·9·0.37/3600.
    EXPECT_NEAR(q(), 2 * 9.0 * T / 3600.0, 1e-15);
    filtre_set_amplitude_courant(f, -1.0);  // refused
    EXPECT_DOUBLE_EQ(filtre_get_amplitude_courant(f), 3.0);
    filtre_set_amplitude_courant(f, 2.0);
    EXPECT_NEAR(q(), 2 * 4.0 * T / 3600.0, 1e-15);
    filtre_set_temps_correlation_courant(f, 1.0);  // 1 s or less: unchanged
    EXPECT_DOUBLE_EQ(filtre_get_temps_correlation_courant(f), 3600.0);
    // A correlation time this long makes the current a random constant: inverse τ is 0, q is 0 and
    // the getter reports 72000.
    filtre_set_temps_correlation_courant(f, 100000.0);  // random constant
    EXPECT_DOUBLE_EQ(f->inv_tau_courant, 0.0);
    EXPECT_DOUBLE_EQ(q(), 0.0);
    EXPECT_DOUBLE_EQ(filtre_get_temps_correlation_courant(f), 72000.0);
}

TEST_F(FiltreInsTest, BoostRequestLastsExactlyOneCycle) {
    creer(CENTRALE_TOLBRIN_90);
    const int ve = filtre_indice(GROUPE_VITESSE, 0);
    auto q = [&] { return matrice_get(Kalman_get_bruit_etat(f->kalman), ve, ve); };
    const double nominal = q();
    for (int i = 0; i < 10; ++i) pas();
    // Raised 10 samples into a cycle; the boost is applied by the end of that cycle and gone after
    // the next one, when both bits are clear again.
    f->etat_filtre |= 0x2000;  // one of the velocity requests
    for (int i = 10; i < 37; ++i) pas();
    EXPECT_DOUBLE_EQ(q(), 0.010000000000000002);
    for (int i = 0; i < 37; ++i) pas();
    EXPECT_DOUBLE_EQ(q(), nominal);
    EXPECT_FALSE(f->etat_filtre & (BRUIT_VITESSE_ACTIF | DEMANDE_BRUIT_VITESSE));
}

TEST_F(FiltreInsTest, BiasRelaxationNoiseIsNeverNegative) {
    creer(CENTRALE_TOLBRIN_90);
    const int bg = filtre_indice(GROUPE_BIAIS_GYRO, 0);
    matrice *P = Kalman_get_covariance(f->kalman);
    matrice *Q = Kalman_get_bruit_etat(f->kalman);
    const double sigma = f->ecart_type[groupe_numero(GROUPE_BIAIS_GYRO)][0];
    // With P at 0.25σ², the expected noise is proportional to σ² − P = 0.75σ², times 2, the cycle
    // time 0.37 and a coefficient.
    matrice_set(P, bg, bg, 0.25 * sigma * sigma);
    filtre_relax_biais_gyro(f);
    EXPECT_NEAR(matrice_get(Q, bg, bg), 2.0 * 0.37 * 1.574e-5 * 0.75 * sigma * sigma, 1e-30);
    // When P exceeds the initial variance, σ² − P is negative and the noise is clamped to 0.
    matrice_set(P, bg, bg, 4.0 * sigma * sigma);  // variance above its initial value
    filtre_relax_biais_gyro(f);
    EXPECT_EQ(matrice_get(Q, bg, bg), 0.0);
}

TEST_F(FiltreInsTest, ZeroGyroAttenuationKeepsColouredNoise) {
    // The attenuation is set before creation so the filter reads it.
    ins_set_attenuation_biais_gyro(0.0);
    creer(CENTRALE_TOLBRIN_90);
    const int bg = filtre_indice(GROUPE_BIAIS_GYRO, 0);
    for (int i = 0; i < 3 * 37; ++i) pas();
    // After three cycles the bias noise is a squared density times the 0.37 s cycle time.
    EXPECT_DOUBLE_EQ(matrice_get(Kalman_get_bruit_etat(f->kalman), bg, bg), 1.5e-10 * 1.5e-10 * 0.37);
}

TEST_F(FiltreInsTest, StdDevRoundRobinRunsOneToEight) {
    creer(CENTRALE_TOLBRIN_90);
    // The round-robin counter starts at 0, but the 16 calls visit 1 to 8 twice each and never 0.
    EXPECT_EQ(f->kalman->compteur_ecart_type, 0);
    int vus[9] = {};
    for (int i = 0; i < 16; ++i) {
        filtre_compute_ecart_type_suivant(f);
        ++vus[f->kalman->compteur_ecart_type];
    }
    EXPECT_EQ(vus[0], 0);
    for (int g = 1; g <= 8; ++g) EXPECT_EQ(vus[g], 2) << g;
}

TEST_F(FiltreInsTest, NegativeVarianceGivesZeroStdDevNotNaN) {
    creer(CENTRALE_TOLBRIN_90);
    matrice *P = Kalman_get_covariance(f->kalman);
    // A slightly negative diagonal term must give a standard deviation of 0, not the NaN of sqrt
    // of a negative.
    matrice_set(P, filtre_indice(GROUPE_ATTITUDE, 0), filtre_indice(GROUPE_ATTITUDE, 0), -1e-20);
    matrice_set(P, filtre_indice(GROUPE_POSITION, 0), filtre_indice(GROUPE_POSITION, 1), -4e-12);
    filtre_compute_ecarts_types(f);
    EXPECT_EQ(f->sigma_attitude[0], 0.0);
    // A negative off-diagonal term keeps its sign in the position covariance, and the ellipse axes
    // stay finite.
    EXPECT_LT(f->sigma_covariance_position, 0.0);
    EXPECT_FALSE(std::isnan(f->sigma_ellipse_petit_axe));
}

}  // namespace
