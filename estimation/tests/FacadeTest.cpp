/*
 * Checks the engine's C-style facade (the ins_*, gps_*, dvl_*, lbl_* and related calls) against
 * the internals of the current central, which ins_centrale_courante exposes. The fixture prepares
 * a pass from the settings and start position before every test. It then feeds synthetic
 * still-and-level IMU samples, one step and one output computation each. The tests drive the
 * facade setters and pushes and read back status words, getters or integrator and filter fields.
 * Most of them rely on the 2 s alignment from reglages(), which is 200 samples at 100 Hz, to know
 * whether the central is still aligning or already filtering.
 */
#include "estimation/tests/EstimationTest.h"
#include "estimation/tests/MissionFacade.h"

#include "estimation/engine/InsCentrale.h"
#include "estimation/filter/FiltreIns.h"
#include "estimation/kalman/KalmanUd.h"
#include "estimation/numeric/Constantes.h"
#include "estimation/numeric/Temps.h"
#include "estimation/sensors/EnsembleCapteurs.h"
#include "estimation/status/EtatFiltre.h"
#include "estimation/status/StatutAlgo.h"
#include "estimation/strapdown/IntegrateurNav.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace mission;

// Start position: latitude and longitude are scaled by kDeg, altitude is in metres; 2° of
// longitude lies in UTM zone 31, which the UTM round trip below checks.
constexpr double kLat = 45 * kDeg, kLon = 2 * kDeg, kAlt = 10;

class FacadeTest : public EstimationTest {
protected:
    void SetUp() override
    {
        EstimationTest::SetUp();
        // ASSERT in SetUp stops the test before its body if the pass cannot be prepared with these
        // settings.
        ASSERT_TRUE(preparer(reglages(), kLat, kLon, kAlt));
    }
    // Virtual so a derived fixture can change the settings; a 2 s alignment means alignment ends
    // after about 200 samples of immobile().
    virtual Reglages reglages() const
    {
        Reglages r;
        r.duree_alignement = 2;
        return r;
    }
    // A still, level IMU heading north at kLat for `n` samples of 100 Hz.
    void immobile(int n)
    {
        // g is the local gravity the still IMU senses, so the velocity increment per sample is
        // g*dt, about 0.098 m/s.
        const double dt = 0.01, g = 9.80619920;
        // Earth rotation rate times dt gives the angle increment per sample; at 45° it splits into
        // equal first-axis (cos) and third-axis (sin) parts of about 5.16e-7 rad each.
        const double w = 7.292115e-5 * dt;
        for (int i = 0; i < n; ++i) {
            // The data type (code 2, 100 Hz) is declared again before every sample, not once.
            ins_set_type_donnees_imu(2, 100);
            ins_step_imu(w * std::cos(kLat), 0, w * std::sin(kLat), 0, 0, g * dt);
            // Outputs are computed after each step so that status words and output getters reflect
            // the sample just given.
            ins_compute_sorties();
        }
    }
    // The central is process-wide state; ins_create and preparer replace it, so this pointer is
    // read fresh each time.
    ins_centrale* c() const { return ins_centrale_courante(); }
};

// ins_create refuses while any class code is invalid: the gyro code 4 is out of range, and
// creation succeeds only once it is set to 1.
TEST_F(FacadeTest, CreationNeedsEveryClassCode)
{
    configuration_filtre_reset();
    ins_set_type_centrale(1);
    ins_set_type_gyro(4); // stored as 0
    ins_set_type_accelero(1);
    ins_set_saturation(1);
    ins_set_algorithme(2);
    EXPECT_FALSE(ins_create(100, 0));
    ins_set_type_gyro(1);
    EXPECT_TRUE(ins_create(100, 0));
    EXPECT_STREQ(ins_get_version_algorithme(), "149");
}

// The period is split into whole seconds and leftover microseconds: 200 Hz gives 0 s 5000 µs, 100
// Hz gives 0 s 10000 µs, and 1 Hz gives 1 s 0 µs.
TEST_F(FacadeTest, ImuPeriodFromTheRate)
{
    const struct {
        int rate, s, us;
    } cas[] = {{200, 0, 5000}, {100, 0, 10000}, {1, 1, 0}};
    for (const auto& k : cas) {
        // Each case recreates the central, so periode_imu belongs to the new instance.
        ASSERT_TRUE(ins_create(k.rate, 0));
        EXPECT_EQ(c()->periode_imu->secondes, k.s) << k.rate;
        EXPECT_EQ(c()->periode_imu->microsecondes, k.us) << k.rate;
    }
}

// Right after ins_init_position the status word holds exactly the alignment bit. One sample later
// the depth-altitude bit is added (mode 2) and filtering has not started.
TEST_F(FacadeTest, ResetStartsAligningInDepthMode)
{
    ins_init_position(0.1, 0.2, 3);
    EXPECT_EQ(ins_get_statut_1(), STATUT1_ALIGNEMENT);
    immobile(1);
    EXPECT_TRUE(ins_get_statut_1() & STATUT1_ALIGNEMENT);
    EXPECT_TRUE(ins_get_statut_1() & STATUT1_ALTITUDE_PROFONDEUR);
    EXPECT_FALSE(ins_get_statut_1() & STATUT1_FILTRAGE);
    EXPECT_EQ(ins_get_mode_altitude(), 2);
    // The reserve bits of status word 2 must never be set.
    EXPECT_EQ(ins_get_statut_2() & STATUT2_RESERVE, 0u);
}

// Alignment lasts 2 s, or 200 samples: at 199 it is still aligning, and by 202 it has handed over
// to filtering. Stopping the Kalman clears the filtering bit within two samples.
TEST_F(FacadeTest, AlignmentHandsOverToFilteringAtItsDuration)
{
    immobile(199);
    EXPECT_TRUE(ins_get_statut_1() & STATUT1_ALIGNEMENT);
    immobile(3);
    EXPECT_FALSE(ins_get_statut_1() & STATUT1_ALIGNEMENT);
    EXPECT_TRUE(ins_get_statut_1() & STATUT1_FILTRAGE);
    ins_arreter_kalman();
    immobile(2);
    EXPECT_FALSE(ins_get_statut_1() & STATUT1_FILTRAGE);
}

// Requests 1 to 3 read back unchanged, while 9 and 0 both read back 0 with the stabilised bit.
// Whatever the request, the filter state holds exactly one altitude-mode bit plus the change flag.
TEST_F(FacadeTest, AltitudeModesAreExclusive)
{
    const struct {
        int demande, lu;
        uint32_t bit;
    } cas[] = {{1, 1, STATUT1_ALTITUDE_GPS}, {2, 2, STATUT1_ALTITUDE_PROFONDEUR},
               {3, 3, STATUT1_ALTITUDE_HYDRO}, {9, 0, STATUT1_ALTITUDE_STABILISEE},
               {0, 0, STATUT1_ALTITUDE_STABILISEE}};
    for (const auto& k : cas) {
        ins_set_mode_altitude(k.demande);
        EXPECT_EQ(ins_get_mode_altitude(), k.lu) << k.demande;
        EXPECT_EQ(c()->statut_1 & STATUT1_MODES_ALTITUDE, k.bit) << k.demande;
        const uint32_t ef = c()->filtre->etat_filtre & MODES_ALTITUDE;
        // __builtin_popcount (GCC/Clang) counts set bits; a count of 1 proves the modes exclude
        // each other.
        EXPECT_EQ(__builtin_popcount(ef), 1) << k.demande;
        EXPECT_TRUE(c()->filtre->etat_filtre & VERTICAL_CHANGEMENT);
    }
}

// The dynamic limit per 10 ms sample is vitesse_rotation_max*0.01. A gyro increment equal to it is
// accepted, while one 0.01% above it is replaced by the previous sample and flagged. The flag
// clears on the next good sample.
TEST_F(FacadeTest, SampleBeyondTheDynamicLimitIsReplacedAndReported)
{
    immobile(3);
    double avant[6];
    ins_get_increments_precedents(avant);
    // Maximum rotation angle per sample at 100 Hz.
    const double limite = vitesse_rotation_max * 0.01;
    ins_step_imu(limite, 0, 0, 0, 0, 0.098);
    ins_compute_sorties();
    EXPECT_FALSE(ins_get_statut_1() & STATUT1_DYNAMIQUE_DEPASSEE); // exactly the limit passes
    immobile(1);
    // Re-read after the clean sample, because the comparison needs the increments that were
    // current just before the spike.
    ins_get_increments_precedents(avant);
    ins_step_imu(limite * 1.0001, 0, 0, 0, 0, 0.098);
    ins_compute_sorties();
    EXPECT_TRUE(ins_get_statut_1() & STATUT1_DYNAMIQUE_DEPASSEE);
    double apres[6];
    ins_get_increments_precedents(apres);
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(apres[k], avant[k], 1e-6) << k; // the previous sample, not the spike
    immobile(1);
    EXPECT_FALSE(ins_get_statut_1() & STATUT1_DYNAMIQUE_DEPASSEE);
}

TEST_F(FacadeTest, SpeedSaturationIsReportedWithoutFreezingThePass)
{
    // 300 samples, so past the 200-sample alignment and navigating.
    immobile(300);
    ins_set_vitesse(120.0, 0.0, 0.0); // north, above the 100 m/s limit
    const double lat0 = c()->integrateur->latitude;
    immobile(100);
    EXPECT_TRUE(ins_get_statut_1() & STATUT1_SATURATION_VITESSE);
    // One second at 120 m/s north: the navigation goes on.
    EXPECT_GT((c()->integrateur->latitude - lat0) * 6.37e6, 100.0);
    ins_set_vitesse(0.0, 0.0, 0.0);
    immobile(2);
    EXPECT_FALSE(ins_get_statut_1() & STATUT1_SATURATION_VITESSE);
}

// The heave-invalid bit is clear with the algorithm from the settings and set once algorithm 1 is
// selected, after the following samples.
TEST_F(FacadeTest, HeaveBitFollowsTheAlgorithm)
{
    immobile(10);
    EXPECT_FALSE(ins_get_statut_1() & STATUT1_PILONNEMENT_INVALIDE);
    ins_set_algorithme(1);
    immobile(10);
    EXPECT_TRUE(ins_get_statut_1() & STATUT1_PILONNEMENT_INVALIDE);
}

// Mode 1 gives class A, 4 gives class B, 5 gives both, and 7 gives class A only, so the class bits
// are not a plain copy of the mode bits. The mode itself always reads back as written.
TEST_F(FacadeTest, ZuptModeClassBits)
{
    const struct {
        int mode;
        uint32_t bits;
    } cas[] = {{0, 0},
               {1, STATUT2_ZUPT_CLASSE_A},
               {4, STATUT2_ZUPT_CLASSE_B},
               {5, STATUT2_ZUPT_CLASSE_A | STATUT2_ZUPT_CLASSE_B},
               {7, STATUT2_ZUPT_CLASSE_A}};
    for (const auto& k : cas) {
        ins_set_mode_zupt(k.mode);
        int lu = -1;
        ins_get_mode_zupt(&lu);
        EXPECT_EQ(lu, k.mode);
        // One sample is needed before status word 2 shows the new mode.
        immobile(1);
        EXPECT_EQ(ins_get_statut_2() & (STATUT2_ZUPT_CLASSE_A | STATUT2_ZUPT_CLASSE_B), k.bits)
            << k.mode;
    }
}

// Each output point is the main output position moved by its lever arm, rotated from body to
// north-west-up by the output quaternion. North metres are added to latitude through
// inv_rayon_meridien, and west metres are subtracted from longitude through
// inv_rayon_transverse/cos(latitude).
TEST_F(FacadeTest, OutputPointsAreTheMainPointMovedByTheRotatedLeverArms)
{
    const double bras[4][3] = {{0.5, -0.2, 1.0}, {10, 0, 0}, {0, 5, -2}, {-3, 4, 7}};
    for (int i = 0; i < 4; ++i)
        ins_set_bdl_point(i, bras[i][0], bras[i][1], bras[i][2]);
    // Indices 4 and -1 are out of range; the x check on points 0 to 3 shows they overwrite
    // nothing.
    ins_set_bdl_point(4, 99, 99, 99);
    ins_set_bdl_point(-1, 99, 99, 99);
    ins_set_attitude(40.0, 5.0, -3.0);
    immobile(5);
    double q[4];
    ins_get_quaternion_sortie(&q[0], &q[1], &q[2], &q[3]);
    const quaternion att{q[0], q[1], q[2], q[3]};
    const integrateur_nav* nav = c()->integrateur;
    for (int i = 0; i < 4; ++i) {
        double x, y, z;
        ins_get_bdl_point(i, &x, &y, &z);
        EXPECT_EQ(x, bras[i][0]);
        // Quaternions are laid out x, y, z, w, so the lever arm becomes a pure quaternion with w =
        // 0.
        quaternion v{bras[i][0], bras[i][1], bras[i][2], 0}, nwu{};
        quaternion_rotate(1, &att, &v, &nwu);
        EXPECT_NEAR(ins_get_latitude_point(i), nav->latitude_sortie + nwu.x * nav->inv_rayon_meridien,
                    1e-13) << i;
        EXPECT_NEAR(ins_get_longitude_point(i),
                    nav->longitude_sortie - nwu.y * nav->inv_rayon_transverse / nav->cos_latitude,
                    1e-13) << i;
        EXPECT_NEAR(ins_get_altitude_point(i), nav->altitude_sortie + nwu.z, 1e-9) << i;
    }
    for (int hors : {-1, 4, 7})
        EXPECT_EQ(ins_get_latitude_point(hors), ins_get_latitude_point(0)) << hors;
    double retard = 0;
    ins_get_retard_pilonnement_differe(&retard);
    EXPECT_EQ(retard, 100000000.0);
}

// Non-positive counts fall back to 100 and a zero bandwidth to 10.0, while the valid 3 is kept.
TEST_F(FacadeTest, StaticConvergenceSettingsTakeTheirDefaults)
{
    ins_init_convergence_statique(0, -5, 3, 0.0);
    int p, o, l;
    double b;
    ins_get_convergence_statique(&p, &o, &l, &b);
    EXPECT_EQ(p, 100);
    EXPECT_EQ(o, 100);
    EXPECT_EQ(l, 3);
    EXPECT_EQ(b, 10.0);
}

// Reads a group's initial standard deviation; groupe_numero maps the group bit to its row in
// ecart_type.
double initial(const filtre_ins* f, uint32_t groupe, int membre)
{
    return f->ecart_type[groupe_numero(groupe)][membre];
}

// A clamp only lowers a standard deviation. The first argument scales the per-axis limits, so
// position (10, 1, 1, 1) gives 10 m: 2 m vertical stays and 50 m drops to 10. For attitude,
// heading 10*0.1° ≈ 0.0175 rad lowers 0.1 rad, while roll at 10*1° ≈ 0.175 rad and pitch at 1000°
// leave 0.1 unchanged.
TEST_F(FacadeTest, ClampsNeverRaiseAStandardDeviation)
{
    filtre_ins* f = c()->filtre;
    ins_set_ecart_type_position_initial(1e-5, 1e-5, 2.0);
    ins_clamp_ecart_type_position(10, 1, 1, 1);
    EXPECT_EQ(initial(f, GROUPE_VERTICAL, 0), 2.0);
    // 1.616046e-7 is the factor the test expects between horizontal metres and stored latitude
    // units, so 10 m gives about 1.6e-6.
    EXPECT_NEAR(initial(f, GROUPE_POSITION, 0), 10 * 1.616046e-7, 1e-20);
    ins_set_ecart_type_position_initial(1e-5, 1e-5, 50.0);
    ins_clamp_ecart_type_position(10, 1, 1, 1);
    EXPECT_EQ(initial(f, GROUPE_VERTICAL, 0), 10.0);

    ins_set_ecart_type_attitude_initial(0.1, 0.1, 0.1);
    ins_clamp_ecart_type_attitude(10, 0.1, 1.0, 100.0); // heading, roll, pitch in degrees
    EXPECT_NEAR(initial(f, GROUPE_ATTITUDE, 2), 10 * 0.1 * kDeg, 1e-15);
    EXPECT_EQ(initial(f, GROUPE_ATTITUDE, 0), 0.1);
    EXPECT_EQ(initial(f, GROUPE_ATTITUDE, 1), 0.1);
}

// These backward-pass seeds write straight into the integrator: velocity, coarse attitude (heading
// 90° reads back as 90*kDeg) and a raw quaternion whose last component is w. The time direction
// toggles between -1 and 1.
TEST_F(FacadeTest, BackwardSeedsSetTheIntegrator)
{
    ins_set_vitesse(1, 2, 3);
    EXPECT_EQ(c()->integrateur->vitesse.x, 1);
    EXPECT_EQ(c()->integrateur->vitesse.y, 2);
    ins_set_attitude(90.0, 0.0, 0.0);
    EXPECT_NEAR(quaternion_get_cap(&c()->integrateur->q_attitude_grossier), 90 * kDeg, 1e-12);
    ins_set_quaternion(0, 0, 0, 1);
    EXPECT_EQ(c()->integrateur->q_attitude_grossier.w, 1.0);
    ins_set_sens_temps(-1);
    EXPECT_EQ(sens_temps(), -1);
    ins_set_sens_temps(1);
    EXPECT_EQ(sens_temps(), 1);
}

TEST_F(FacadeTest, UtmReferencePositionRoundTrip)
{
    ins_set_position(kLat, kLon, 4.0);
    double est, nord, alt;
    char lettre = 0;
    int zone = 0;
    ins_get_position_reference_utm(&est, &nord, &alt, &lettre, &zone);
    // Longitude 2° falls in zone 31 (0° to 6° E).
    EXPECT_EQ(zone, 31);
    ins_set_position(0, 0, 0);
    // Zone and the final argument 1 must match the forward conversion for the round trip to land
    // within 1e-9 rad.
    ins_set_position_utm(est, nord, alt, zone, 1);
    double la, lo, al;
    ins_get_position_reference(&la, &lo, &al);
    EXPECT_NEAR(la, kLat, 1e-9);
    EXPECT_NEAR(lo, kLon, 1e-9);
    EXPECT_EQ(al, 4.0);
}

// --- aiding-sensor interface ---

TEST_F(FacadeTest, GpsStandardDeviationsAreFlooredAndConverted)
{
    // The 0.005 m standard deviation is raised to a 0.01 m floor, and 2.0 m is kept. Both are
    // stored as variances in latitude units, and the altitude variance ends at 1e-4, which is 0.01
    // squared.
    gps_set_ecart_type(0, 0.005, 2.0, 1.0, 0.0);
    const canal_position* p = c()->capteurs->gps_position[0];
    EXPECT_NEAR(std::sqrt(p->variance_latitude), 0.01 * 1.616046e-7, 1e-22);
    EXPECT_NEAR(std::sqrt(p->variance_longitude), 2.0 * 1.616046e-7, 1e-20);
    EXPECT_EQ(p->covariance, 0.0);
    EXPECT_NEAR(c()->capteurs->gps_altitude[0]->variance, 1e-4, 1e-18);
    // GPS index 3 is out of range, so channel 0 keeps its floored value.
    gps_set_ecart_type(3, 5, 5, 0, 5); // out of range: nothing
    EXPECT_NEAR(std::sqrt(p->variance_latitude), 0.01 * 1.616046e-7, 1e-22);
}

TEST_F(FacadeTest, PushesStoreTheirMeasurement)
{
    immobile(3);
    gps_push_position(1, 0.7, -0.1, 0.0);
    // A longitude of -0.1 is stored wrapped into [0, 2π) as 2π − 0.1, while the getter returns the
    // latitude exactly as pushed.
    EXPECT_NEAR(c()->capteurs->gps_position[1]->longitude_mesuree, INS_DEUX_PI - 0.1, 1e-12);
    double la = 0, lo = 0;
    gps_get_position_mesuree(1, &la, &lo);
    EXPECT_EQ(la, 0.7);
    ins_set_mode_altitude(1);
    profondeur_push(12.0, 0.0);
    // Depth is stored as a negative altitude, and the depth channel is not flagged ready after the
    // push.
    EXPECT_EQ(c()->capteurs->profondeur->altitude_mesuree, -12.0);
    EXPECT_FALSE(c()->capteurs->profondeur->flags & CANAL_PRET);
    // LBL index 4 is rejected and writes nothing, while -1 is accepted and fills the external
    // position and external altitude channels.
    lbl_push_mesure(4, 1, 1, 1, 1, 0); // ignored
    EXPECT_EQ(c()->capteurs->position_externe->latitude_mesuree, 0.0);
    lbl_push_mesure(-1, 0.5, 0.6, -3, 100, 0);
    EXPECT_EQ(c()->capteurs->position_externe->latitude_mesuree, 0.5);
    EXPECT_EQ(c()->capteurs->altitude_externe->altitude_mesuree, -3.0);
}

// After setting mode 6 everywhere, only bottom-track DVL and USBL read back 6; the other channels
// report 3.
TEST_F(FacadeTest, RejectionModeGettersReportSixAsThree)
{
    dvl_fond_set_mode_rejet(6);
    dvl_eau_set_mode_rejet(6);
    gps_set_mode_rejet(0, 6);
    usbl_set_mode_rejet(0, 6);
    profondeur_set_mode_rejet(6);
    lbl_set_mode_rejet(0, 6);
    loch_em_set_mode_rejet(0, 6);
    EXPECT_EQ(dvl_fond_get_mode_rejet(), 6);
    EXPECT_EQ(usbl_get_mode_rejet(0), 6);
    EXPECT_EQ(dvl_eau_get_mode_rejet(), 3);
    EXPECT_EQ(gps_get_mode_rejet(0), 3);
    EXPECT_EQ(profondeur_get_mode_rejet(), 3);
    EXPECT_EQ(lbl_get_mode_rejet(0), 3);
    EXPECT_EQ(loch_em_get_mode_rejet(0), 3);
}

TEST_F(FacadeTest, DeferredMeasurementIsReplayedWhenDue)
{
    immobile(300); // navigating
    canal_position* p = c()->capteurs->gps_position[0];
    // The -0.03 offset makes the fix deferred: both the channel flag and the sensor-set flag are
    // raised. The flag still holds 20 ms later and is gone after 50 ms, once the fix has been
    // replayed.
    gps_push_position(0, kLat, kLon, -0.03);
    EXPECT_TRUE(p->flags & CANAL_DIFFERE);
    EXPECT_TRUE(c()->capteurs->flags & CAPTEURS_DIFFERES);
    immobile(2);
    EXPECT_TRUE(p->flags & CANAL_DIFFERE);
    immobile(3);
    EXPECT_FALSE(p->flags & CANAL_DIFFERE);
}

// During alignment (3 samples in), a bottom-track push is corrected by the bias (2.1 − 0.1 = 2.0).
// Its nav-frame velocity is copied into the integrator instead of being used as a filter
// measurement.
TEST_F(FacadeTest, BottomTrackWhileAligningSetsTheIntegratedVelocity)
{
    immobile(3);
    dvl_fond_set_biais_vitesse(0.1, 0, 0);
    dvl_fond_push_vitesse(2.1, 0.0, 0.0, 0.0);
    const canal_vitesse* v = c()->capteurs->dvl_fond;
    EXPECT_FALSE(v->flags & CANAL_PRET);
    EXPECT_NEAR(v->vitesse_mesuree[0], 2.0, 1e-12);
    EXPECT_EQ(c()->integrateur->vitesse.x, v->vitesse_corrigee_nav[0]);
    EXPECT_EQ(c()->integrateur->vitesse.y, v->vitesse_corrigee_nav[1]);
}

TEST_F(FacadeTest, GpsFixWhileAligningMovesThePosition)
{
    immobile(3);
    // While aligning, a GPS fix or ins_set_position moves the integrator position directly and
    // does not raise the reference-position flag.
    gps_push_position(0, kLat + 1e-5, kLon, 0.0);
    EXPECT_NEAR(c()->integrateur->latitude, kLat + 1e-5, 1e-12);
    ins_set_position(kLat, kLon + 1e-5, 4.0);
    EXPECT_NEAR(c()->integrateur->longitude, kLon + 1e-5, 1e-12);
    EXPECT_FALSE(c()->capteurs->flags & CAPTEURS_POSITION_REFERENCE);
}

} // namespace

namespace {

// Largest difference between the filter's P and U D U^T, off the diagonal included, in
// correlation units.
double EcartRecomposition(kalman_ud* k)
{
    double pire = 0;
    // U is unit upper triangular, so U_il and U_jl vanish for l < max(i, j), and the sum only
    // starts there. For i = j it gives Σ U_il² D_l.
    for (int i = 0; i < k->n; ++i)
        for (int j = 0; j < k->n; ++j) {
            double p = 0;
            for (int l = std::max(i, j); l < k->n; ++l)
                p += matrice_get(k->U, i, l) * matrice_get(k->U, j, l) * vecteur_get(k->D, l);
            // Each error is divided by sqrt(P_ii P_jj), so it compares with a correlation
            // coefficient; the 1e-300 floor avoids dividing by zero when a variance is zero.
            const double echelle = std::sqrt(matrice_get(k->P, i, i) * matrice_get(k->P, j, j));
            pire = std::max(pire, std::fabs(p - matrice_get(k->P, i, j)) / std::max(echelle, 1e-300));
        }
    return pire;
}

} // namespace

// The recomposition period is the pass's setting: every way of restarting the filter keeps
// it, so the covariance the merge reads stays the full recomposed one.
TEST_F(FacadeTest, RecompositionPeriodSurvivesEveryFilterRestart)
{
    // Four ways to restart the filter; each case starts from a freshly prepared pass, so one
    // restart's state does not carry into the next.
    const struct {
        const char* nom;
        void (*relancer)(ins_centrale*);
    } cas[] = {
        {"filtre_reset", [](ins_centrale*) { filtre_reset(); }},
        {"ins_relancer_kalman", [](ins_centrale*) { ins_relancer_kalman(); }},
        {"end of the fine alignment",
         [](ins_centrale*) {
             ins_start_alignement_fin();
             ins_terminer_alignement_fin();
         }},
        {"gap recovery",
         [](ins_centrale* c) {
             // Setting the no-aid timer to 0.5 simulates a gap in aiding. After it the central
             // forces ZUPT until a GPS fix clears zupt_force.
             temps_set(c->timer_sans_aide, 0.5);
         }},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.nom);
        ASSERT_TRUE(preparer(reglages(), kLat, kLon, kAlt));
        ins_set_periode_recomposition(1);
        immobile(300);
        k.relancer(c());
        immobile(100);
        if (std::string(k.nom) == "gap recovery") {
            EXPECT_EQ(c()->zupt_force, 1);
            gps_push_position(0, kLat, kLon, 0.0);
            immobile(1);
            EXPECT_EQ(c()->zupt_force, 0);
        }
        EXPECT_EQ(ins_get_periode_recomposition(), 1);
        // right after a propagation, before any update of the cycle
        for (int i = 0; i < 2 * c()->filtre->longueur_cycle && !(c()->filtre->etat_filtre & ETAT_TRANSITION); ++i)
            immobile(1);
        ASSERT_TRUE(c()->filtre->etat_filtre & ETAT_TRANSITION);
        // 1e-9 in correlation units: a period lost by the restart would leave P stale against U D
        // U^T.
        EXPECT_LT(EcartRecomposition(c()->filtre->kalman), 1e-9);
    }
}

// A land type runs the odometer row around every feedback for its predictions only: without a
// DVL the bottom-track bits ("Log data valid" among them) stay clear.
TEST_F(FacadeTest, LandTypeWithoutDvlReportsNoBottomTrack)
{
    Reglages r = reglages();
    // A land central type, with no DVL pushes made in the whole run.
    r.type_centrale = CENTRALE_GALVERN;
    ASSERT_TRUE(preparer(r, kLat, kLon, kAlt));
    uint32_t vus = 0;
    for (int i = 0; i < 1000; ++i) {
        immobile(1);
        // OR-ing every status word over 1000 samples (10 s) catches any bit that is set even once.
        vus |= ins_get_statut_1();
    }
    EXPECT_TRUE(vus & STATUT1_FILTRAGE);
    // The bottom-track DVL field, read at its offset, must be zero on every sample.
    EXPECT_EQ(statut_lire_quadruple(vus, STATUT1_DECALAGE_DVL_FOND), 0u);
}

// Around a feedback in ZUPT mode 5 the land-constraint prediction of the exported state goes
// to the engine's transverse term (integral 43, counted from 0): the odometer term is 42 and
// 45 onwards are the land-model products, which the bookkeeping leaves alone.
TEST_F(FacadeTest, LandConstraintPredictionGoesToTheTransverseTerm)
{
    immobile(300);
    ins_set_mode_zupt(5);
    filtre_ins* f = c()->filtre;
    // run to the sample before a feedback, then put a velocity error in the state
    while (!(f->etat_filtre & ETAT_GPS1))
        immobile(1);
    immobile(1);
    const int ve = filtre_indice(GROUPE_VITESSE, 0), vn = filtre_indice(GROUPE_VITESSE, 1);
    // Inject an east error of 0.1 and a north error of -0.2 into the exported state.
    vecteur_set(Kalman_get_etat(f->kalman), ve, 0.1);
    vecteur_set(Kalman_get_etat(f->kalman), vn, -0.2);
    const double* I = c()->integrateur->integrales_capteur_vitesse;
    const double avant45 = I[45];
    const double avant42 = I[42];
    immobile(1); // velocity sensors, export, feedback
    EXPECT_FALSE(f->etat_filtre & ETAT_CORRECTION);
    // transverse row: v_north -I3, v_east I4; the corrected state predicts nothing
    EXPECT_NEAR(I[43], -(-I[3] * -0.2 + I[4] * 0.1), 1e-12);
    EXPECT_NE(I[43], 0.0);
    // Term 45 onwards and the odometer term 42 must keep their values across the feedback.
    EXPECT_EQ(I[45], avant45);
    EXPECT_EQ(I[42], avant42);
}
