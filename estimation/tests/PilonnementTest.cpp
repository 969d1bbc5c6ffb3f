#include "NavigationSimulee.h"

#include "estimation/heave/Pilonnement.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace testsupport::sim;

constexpr double kDeg = 0.017453292519943295;

using PilonnementTest = NavigationTest;

// Half the peak-to-peak range of a signal.
struct Amplitude {
    double bas = 1e9, haut = -1e9;
    void ajoute(double v)
    {
        bas = std::min(bas, v);
        haut = std::max(haut, v);
    }
    double valeur() const { return haut < bas ? 0.0 : (haut - bas) / 2; }
};

struct Houle {
    int premier_valide = 0;           // first sample whose step cleared the invalid flag
    Amplitude temps_reel, ligne, differe; // over the last 40 s
    double ecart = 0;                 // largest |real-time heave - truth| over the last 40 s
};

// A vessel heaving 1 m on a 10 s period, rolling and pitching a little, for `secondes`.
Houle Simule(int mer, double secondes)
{
    auto houle = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 30 * kDeg, 0.0);
    houle->heaveSine(1.0, 10.0).rollSine(2 * kDeg, 9.0).pitchSine(1 * kDeg, 7.0);
    SimulatorConfig c;
    c.rate = 100;
    c.subSteps = 4;
    c.latitude = 45 * kDeg;
    c.keepHistory = false;
    TrajectorySimulator sim(houle, c);
    ins_set_type_boitier(99);
    ins_init_pretraitement_imu(0.01);
    coning_create();
    pilonnement* p = pilonnement_create(100, 4, 1);
    pilonnement_set_type_mer(p, mer);
    Houle r;
    const int n = static_cast<int>(secondes * 100);
    for (int i = 1; i <= n; ++i) {
        const ImuSample s = sim.next();
        quaternion dv{s.dv[0], s.dv[1], s.dv[2], 0};
        quaternion dt{s.dtheta[0], s.dtheta[1], s.dtheta[2], 0};
        pretraitement_imu_compense_taille(&dv, &dt);
        pretraitement_imu_applique_montage(&dv, &dt);
        coning_accumule(&dv, &dt);
        coning_lit(&dv, &dt);
        const TruthState& t = sim.truth();
        quaternion q{};
        quaternion_from_angles(t.roll, t.pitch, t.heading, &q);
        pilonnement_step(p, &dv, &dt, &q, c.latitude);
        if (!r.premier_valide && !pilonnement_invalide(p))
            r.premier_valide = i;
        if (i > n - 4000) {
            double x, y, z;
            pilonnement_get_mouvement(p, -1, &x, &y, &z);
            r.temps_reel.ajoute(z);
            r.ligne.ajoute(pilonnement_get_differe_ligne(p, -1));
            r.differe.ajoute(pilonnement_get_differe(p, -1));
            r.ecart = std::max(r.ecart, std::fabs(z - t.altitude));
        }
    }
    return r;
}

// The heave becomes valid 60 s of warm-up plus 300 s after the start; once the 400 s
// transient of the filters has gone, the real-time and both delayed heaves show the 1 m swell.
TEST_F(PilonnementTest, SinusoidalHeaveAmplitudeAndValidity)
{
    const Houle r = Simule(MER_PEU_AGITEE, 1500);
    EXPECT_EQ(r.premier_valide, 36000);
    EXPECT_NEAR(r.temps_reel.valeur(), 1.0, 0.1);
    EXPECT_LT(r.ecart, 0.1);
    EXPECT_NEAR(r.ligne.valeur(), 1.0, 0.1);
    EXPECT_NEAR(r.differe.valeur(), 1.0, 0.1);
}

TEST_F(PilonnementTest, HarbourChainAndAutomaticSeaState)
{
    const Houle port = Simule(MER_PORT, 400);
    EXPECT_NEAR(port.temps_reel.valeur(), 1.0, 0.15);
    contexte_reset();
    const Houle automatique = Simule(MER_AUTO, 400);
    EXPECT_EQ(automatique.temps_reel.valeur(), 0.0);
}

TEST_F(PilonnementTest, RatesFixOverlapAndDecimation)
{
    struct Cas {
        int frequence, recouvrement;
    };
    const Cas cas[] = {{100, 16}, {50, 32}, {200, 64}, {25, 64}};
    for (const Cas& c : cas) {
        pilonnement* p = pilonnement_create(c.frequence, 4, 1);
        EXPECT_EQ(p->taille_recouvrement, c.recouvrement) << c.frequence;
        EXPECT_EQ(p->etat, 1);
        EXPECT_TRUE(pilonnement_invalide(p));
    }
}

TEST_F(PilonnementTest, PointIndexRules)
{
    pilonnement* p = pilonnement_create(100, 4, 1);
    pilonnement_set_bdl_point(p, 0, 1, 2, 3);
    pilonnement_set_bdl_point(p, 3, 4, 5, 6);
    pilonnement_set_bdl_point(p, 4, 7, 7, 7);  // ignored
    pilonnement_set_bdl_point(p, -1, 7, 7, 7); // ignored
    double x, y, z;
    pilonnement_get_bdl_point(p, 3, &x, &y, &z);
    EXPECT_EQ(z, 6.0);
    pilonnement_get_bdl_point(p, 9, &x, &y, &z); // reads point 0
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(p->bdl_points[4].x, 0.0); // the reference point stays at the IMU
    pilonnement_set_bdl_centre_gravite(p, 0.5, 0, -1);
    EXPECT_EQ(p->bdl_effet_taille.z, 1.0);
    // first initialisation only
    p->etat = 3;
    pilonnement_init(p, 100);
    EXPECT_EQ(p->etat, 3);
}

TEST_F(PilonnementTest, GettersAreZeroWhileInvalid)
{
    pilonnement* p = pilonnement_create(100, 4, 1);
    p->mouvement_cap[4] = quaternion{1, 2, 3, 0};
    p->differe[0] = 5;
    double x, y, z;
    pilonnement_get_mouvement(p, -1, &x, &y, &z);
    EXPECT_EQ(z, 0.0);
    EXPECT_EQ(pilonnement_get_differe(p, 0), 0.0);
    p->drapeaux = 0;
    pilonnement_get_mouvement(p, -1, &x, &y, &z);
    EXPECT_EQ(z, 3.0);
    pilonnement_get_mouvement(p, -2, &x, &y, &z); // reads point 0
    EXPECT_EQ(z, 0.0);
    EXPECT_EQ(pilonnement_get_differe(p, 7), 5.0);
}

TEST_F(PilonnementTest, IirPrimitivesMatchTheirTransferFunctions)
{
    // DC gains: integrator 1/w, high-pass 0; a band-pass passes a sine at its centre with
    // gain g / (2 zeta w)
    const double dt = 0.01, T = 10, w = 2 * M_PI / T;
    filtre_iir fuite{}, haut{}, bande{};
    integrateur_fuite_init(&fuite, dt, T);
    passe_haut_1_init(&haut, dt, T);
    passe_bande_2_init(&bande, dt, 0.5, T, 1.0);
    double yf = 0, yh = 0, amplitude = 0;
    for (int i = 0; i < 20000; ++i) {
        yf = integrateur_fuite_step(&fuite, 1.0);
        yh = passe_haut_1_step(&haut, 1.0);
        const double y = passe_bande_2_step(&bande, std::sin(w * i * dt));
        if (i > 15000)
            amplitude = std::max(amplitude, std::fabs(y));
    }
    EXPECT_NEAR(yf, 1 / w, 1e-3);
    EXPECT_NEAR(yh, 0, 1e-9);
    EXPECT_NEAR(amplitude, 1 / (2 * 0.5 * w), 2e-3);
}

} // namespace
