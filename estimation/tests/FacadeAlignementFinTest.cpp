#include "estimation/tests/EstimationTest.h"
#include "estimation/tests/MissionFacade.h"

#include "estimation/alignment/AlignementFin.h"
#include "estimation/engine/InsCentrale.h"
#include "estimation/filter/FiltreIns.h"
#include "estimation/numeric/Constantes.h"
#include "estimation/sensors/EnsembleCapteurs.h"
#include "estimation/status/StatutAlgo.h"
#include "estimation/strapdown/IntegrateurNav.h"

#include <cmath>

namespace {

using namespace mission;

constexpr double kLat = 45 * kDeg, kLon = 2 * kDeg, kAlt = 10;
constexpr double kOmega = 7.292115e-5;
constexpr uint32_t kActif = STATUT2_ALIGNEMENT_FIN_ACTIF;
constexpr uint32_t kFin = STATUT2_ALIGNEMENT_FIN_FIN_DEMANDEE;

class FacadeAlignementFinTest : public EstimationTest {
protected:
    void SetUp() override
    {
        EstimationTest::SetUp();
        relancer(1, 2);
    }
    // A new engine of that INS type and algorithm code, with a 2 s coarse alignment.
    void relancer(int type_centrale, int algorithme)
    {
        Reglages r;
        r.type_centrale = type_centrale;
        r.algorithme = algorithme;
        r.duree_alignement = 2;
        ASSERT_TRUE(preparer(r, kLat, kLon, kAlt));
    }
    // A still, level IMU heading north at kLat for `n` samples of 100 Hz.
    void immobile(int n)
    {
        const double dt = 0.01, g = 9.80619920;
        const double w = kOmega * dt;
        for (int i = 0; i < n; ++i) {
            ins_set_type_donnees_imu(2, 100);
            ins_step_imu(w * std::cos(kLat), 0, w * std::sin(kLat), 0, 0, g * dt);
            ins_compute_sorties();
        }
    }
    ins_centrale* c() const { return ins_centrale_courante(); }
    alignement_fin* a() const { return c()->alignement_fin; }
};

double Ecart(double a, double b)
{
    double d = a - b;
    while (d > INS_PI)
        d -= INS_DEUX_PI;
    while (d < -INS_PI)
        d += INS_DEUX_PI;
    return d;
}

TEST_F(FacadeAlignementFinTest, ControlsAndStatusBits)
{
    // Settings start the filter where the engine stands, even before any output exists,
    // but do not switch it on.
    ins_init_convergence_statique(50, 0, 20, 0.5);
    int p, o, l;
    double b;
    ins_get_convergence_statique(&p, &o, &l, &b);
    EXPECT_EQ(p, 50);
    EXPECT_EQ(o, 100);
    EXPECT_EQ(l, 20);
    EXPECT_EQ(b, 0.5);
    EXPECT_EQ(a()->latitude, kLat);
    EXPECT_EQ(a()->longitude, kLon);
    EXPECT_NEAR(a()->rotation_terre_alignement.z, kOmega * std::sin(kLat), 1e-15);
    EXPECT_EQ(ins_get_alignement_fin_actif(), 0);
    immobile(1);
    EXPECT_EQ(ins_get_statut_2() & (kActif | kFin), 0u);
    EXPECT_EQ(a()->duree, 0.0); // not stepped while off

    // Asking for the end of an alignment that is off does nothing.
    ins_terminer_alignement_fin();
    EXPECT_EQ(a()->fin_demandee, 0);

    ins_start_alignement_fin();
    EXPECT_EQ(ins_get_alignement_fin_actif(), 1);
    EXPECT_EQ(a()->periode_propagation, 50); // the settings are kept
    immobile(3);
    EXPECT_EQ(ins_get_statut_2() & (kActif | kFin), kActif);
    EXPECT_NEAR(a()->duree, 0.03, 1e-12);

    // The end request shows in the record of the sample that takes it over, then clears.
    ins_terminer_alignement_fin();
    immobile(1);
    EXPECT_EQ(ins_get_statut_2() & (kActif | kFin), kActif | kFin);
    EXPECT_EQ(a()->fin_demandee, 0);
    immobile(1);
    EXPECT_EQ(ins_get_statut_2() & (kActif | kFin), kActif);

    // Toggling: off (no longer stepped), then on again from a fresh start.
    ins_basculer_alignement_fin();
    immobile(2);
    EXPECT_EQ(ins_get_statut_2() & kActif, 0u);
    const double duree = a()->duree;
    immobile(5);
    EXPECT_EQ(a()->duree, duree);
    ins_basculer_alignement_fin();
    EXPECT_EQ(a()->duree, 0.0);
    immobile(1);
    EXPECT_TRUE(ins_get_statut_2() & kActif);
    ins_stop_alignement_fin();
    immobile(1);
    EXPECT_EQ(ins_get_statut_2() & kActif, 0u);
    EXPECT_EQ(ins_get_alignement_fin_actif(), 0);

    // An engine reset puts the filter back to its defaults.
    ins_start_alignement_fin();
    ins_init_position(kLat, kLon, kAlt);
    EXPECT_EQ(ins_get_alignement_fin_actif(), 0);
    EXPECT_EQ(a()->periode_propagation, 100);
    EXPECT_EQ(a()->ecart_type_position, 10.0);
}

TEST_F(FacadeAlignementFinTest, DifferenceSlotsAreFiniteBeforeAnyStart)
{
    immobile(3);
    double x, y, z, w;
    ins_get_ecart_alignement_a(&x, &y, &z, &w);
    EXPECT_TRUE(std::isfinite(w));
    EXPECT_EQ(w, 0.0);
    ins_get_ecart_alignement_b(&x, &y, &z, &w);
    EXPECT_TRUE(std::isfinite(w));
    double r, t, h;
    ins_get_sorties_alignement_fin(&r, &t, &h);
    EXPECT_EQ(r, 0.0);
    EXPECT_EQ(h, 0.0);
}

TEST_F(FacadeAlignementFinTest, EndRestartsTheIntegratorAndTheFilterTight)
{
    immobile(300); // navigating and filtering
    filtre_ins* f = c()->filtre;
    const int att = groupe_numero(GROUPE_ATTITUDE), vit = groupe_numero(GROUPE_VITESSE);
    const double initiaux[5] = {f->ecart_type[att][0], f->ecart_type[att][1],
                                f->ecart_type[att][2], f->ecart_type[vit][0],
                                f->ecart_type[vit][1]};
    const double lat = kLat + 1e-5, lon = kLon - 2e-5, alt = 50;
    ins_start_alignement_fin_position(lat, lon, alt);
    immobile(150);
    ins_set_vitesse(3.0, -1.0, 0.0);
    ins_terminer_alignement_fin();
    immobile(1);
    const integrateur_nav* nav = c()->integrateur;
    EXPECT_NEAR(nav->latitude, lat, 1e-10);
    EXPECT_NEAR(nav->longitude, lon, 1e-10);
    EXPECT_NEAR(nav->altitude_reference, alt, 1e-9);
    EXPECT_LT(std::hypot(nav->vitesse.x, nav->vitesse.y), 1e-3); // velocity restarted at 0
    // The covariance restarted from the fast re-initialisation values...
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(f->sigma_attitude[k], f->ecart_type_reinit[k], 0.01 * f->ecart_type_reinit[k])
            << k;
    // ...while the configured initial values are kept for later resets.
    const double apres[5] = {f->ecart_type[att][0], f->ecart_type[att][1], f->ecart_type[att][2],
                             f->ecart_type[vit][0], f->ecart_type[vit][1]};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(apres[k], initiaux[k]) << k;
    EXPECT_EQ(c()->compteur_corrections, 0);
}

// A still vehicle with a non-trivial attitude and small sensor errors: the fine alignment
// finds level and north, its outputs fill the record, and its end hands them over.
TEST_F(FacadeAlignementFinTest, ConvergesOnTheSimulatorAndHandsOver)
{
    const double roulis = 2 * kDeg, tangage = -1 * kDeg, cap = 200 * kDeg;
    SimulatorConfig config;
    config.rate = 100;
    config.subSteps = 2;
    config.latitude = kLat;
    config.longitude = kLon;
    config.altitude = kAlt;
    config.keepHistory = false;
    const double degh = 4.84813681109536e-6;
    config.errors.gyroBias = {0.005 * degh, -0.004 * degh, 0.01 * degh};
    config.errors.accelBias = {30e-6 * 9.8, -20e-6 * 9.8, 10e-6 * 9.8};
    config.errors.gyroNoise = 0.002 * kDeg / 60;
    config.errors.accelNoise = 20e-6 * 9.8;
    TrajectorySimulator sim(std::make_shared<ManoeuvreTrajectory>(roulis, tangage, cap, 0.0),
                            config);
    auto pas = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const ImuSample s = sim.next();
            ins_set_type_donnees_imu(2, 100);
            ins_step_imu(s.dtheta[0], s.dtheta[1], s.dtheta[2], s.dv[0], s.dv[1], s.dv[2]);
            ins_compute_sorties();
        }
    };
    pas(1);
    ins_start_alignement_fin();
    pas(600 * 100);

    double r, t, h;
    ins_get_sorties_alignement_fin(&r, &t, &h);
    EXPECT_NEAR(Ecart(r, roulis), 0, 0.01 * kDeg);
    EXPECT_NEAR(Ecart(t, tangage), 0, 0.01 * kDeg);
    EXPECT_NEAR(Ecart(h, cap), 0, 0.1 * kDeg);
    EXPECT_GE(h, 0.0);
    EXPECT_LT(h, INS_DEUX_PI);
    double x, y, z, w;
    ins_get_ecart_alignement_b(&x, &y, &z, &w);
    EXPECT_NEAR(w, kLat, 2e-3); // latitude sensed by the IMU itself
    ins_get_ecart_alignement_a(&x, &y, &z, &w);
    EXPECT_NEAR(w, 1.0, 0.02); // horizontal earth rate found at its expected size

    // Put the navigation 20 degrees off in heading: the difference slot shows it.
    ins_set_attitude(cap / kDeg + 20, roulis / kDeg, tangage / kDeg);
    pas(1);
    ins_get_ecart_alignement_a(&x, &y, &z, &w);
    EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), std::sin(10 * kDeg), 2e-3);

    ins_terminer_alignement_fin();
    pas(1);
    EXPECT_TRUE(ins_get_statut_2() & kFin);
    ins_get_sorties_alignement_fin(&r, &t, &h);
    EXPECT_NEAR(Ecart(ins_get_cap(), h), 0, 1e-4);
    EXPECT_NEAR(Ecart(ins_get_roulis(), r), 0, 1e-4);
    EXPECT_NEAR(Ecart(ins_get_tangage(), t), 0, 1e-4);
    EXPECT_NEAR(Ecart(ins_get_cap(), cap), 0, 0.1 * kDeg);
    EXPECT_NEAR(ins_get_latitude_point(0), kLat, 1e-9);
    EXPECT_NEAR(Ecart(ins_get_longitude_point(0), kLon), 0, 1e-9);
    ins_get_ecart_alignement_a(&x, &y, &z, &w);
    EXPECT_LT(std::sqrt(x * x + y * y + z * z), 1e-4);
    ins_get_ecart_alignement_b(&x, &y, &z, &w);
    EXPECT_LT(std::sqrt(x * x + y * y + z * z), 2e-3);

    // Still on after the hand-over; stopping freezes its outputs.
    pas(1);
    EXPECT_EQ(ins_get_statut_2() & (kActif | kFin), kActif);
    ins_stop_alignement_fin();
    pas(1);
    ins_get_sorties_alignement_fin(&r, &t, &h);
    pas(20);
    double r2, t2, h2;
    ins_get_sorties_alignement_fin(&r2, &t2, &h2);
    EXPECT_EQ(r2, r);
    EXPECT_EQ(h2, h);
    EXPECT_EQ(ins_get_statut_2() & kActif, 0u);
}

// --- accessors ---

TEST_F(FacadeAlignementFinTest, LblAndBottomTrackAccessorsReadTheirChannel)
{
    immobile(300);
    const double inv_rn = c()->integrateur->inv_rayon_meridien;
    lbl_push_mesure(1, kLat + 100 * inv_rn, kLon, kAlt, 101.0, 0.0);
    double v[5];
    ins_get_canal_lbl(1, v);
    EXPECT_NEAR(v[4], 100.0, 0.5); // computed range
    EXPECT_NEAR(v[0], 101.0 - v[4], 1e-9);
    EXPECT_NEAR(v[1], -100.0, 0.5); // vehicle minus beacon, north
    EXPECT_NEAR(std::sqrt(v[1] * v[1] + v[2] * v[2] + v[3] * v[3]), v[4], 1e-9);
    for (int hors : {-1, 4}) {
        ins_get_canal_lbl(hors, v);
        for (double x : v)
            EXPECT_EQ(x, 0.0) << hors;
    }

    dvl_fond_push_vitesse(1.0, 0.0, 0.0, 0.0);
    double x, y, z;
    ins_get_canal_dvl_fond(&x, &y, &z);
    EXPECT_NEAR(x, 1.0, 0.1);
    EXPECT_NEAR(y, 0.0, 0.1);
    EXPECT_NEAR(z, 0.0, 0.1);
}

TEST_F(FacadeAlignementFinTest, HeaveStateIsTheSpecificForceAtTheCentreOfGravity)
{
    relancer(1, 1);
    immobile(5);
    double v[5];
    ins_get_etat_pilonnement(v);
    EXPECT_EQ(v[0], 0.0);
    EXPECT_EQ(v[1], 0.0);
    EXPECT_NEAR(v[2], 0.0, 1e-3);
    EXPECT_NEAR(v[3], 0.0, 1e-3);
    EXPECT_NEAR(v[4], 9.8062, 1e-3);
}

TEST_F(FacadeAlignementFinTest, OdometerAccessorOnALandType)
{
    relancer(13, 2);
    dvl_set_facteur_echelle(0.01);
    immobile(300);
    dvl_fond_push_vitesse(0.5, 0, 0, 0.0); // the first reading only seeds the accumulator
    dvl_fond_push_vitesse(0.5, 0, 0, 0.0);
    double lecture, cumul, ecart, distance;
    ins_get_odometre(&lecture, &cumul, &ecart, &distance);
    EXPECT_EQ(lecture, 0.5);
    EXPECT_NEAR(cumul, 0.505, 1e-12);
    EXPECT_NEAR(ecart, -0.005, 1e-12);
    // Two metres per second north for one second, heading north: two metres along track.
    ins_set_vitesse(2.0, 0.0, 0.0);
    immobile(100);
    ins_get_odometre(&lecture, &cumul, &ecart, &distance);
    EXPECT_NEAR(distance, 2.0, 0.05);
}

} // namespace
