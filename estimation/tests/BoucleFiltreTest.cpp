// The whole loop on a simulated trajectory: integrator, Kalman cycle, aiding channels and
// feedback, driven sample by sample the way the engine does.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "NavigationSimulee.h"
#include "estimation/filter/FiltreIns.h"
#include "estimation/filter/NoyauAcces.h"
#include "estimation/sensors/EnsembleCapteurs.h"
#include "estimation/status/EtatFiltre.h"

namespace {

using namespace testsupport::sim;

class BoucleFiltreTest : public NavigationTest {};

// Final errors against the truth: horizontal position distance and horizontal speed difference.
struct Erreurs {
    double position = 0;  // m
    double vitesse = 0;   // m/s, horizontal
};

// Runs `duree` seconds of a vessel at constant speed with GPS 1 position (and optionally the
// bottom-track velocity) every second, starting the INS off the truth.
Erreurs courir(double duree, bool dvl, filtre_ins **filtre_sortie) {
    constexpr double kRate = 100.0;
    // Unit type, sensor grades and saturation are set before the channels and the filter are
    // created.
    ins_set_type_centrale(CENTRALE_TOLBRIN_90);
    ins_set_type_gyro(2);
    ins_set_type_accelero(2);
    ins_set_saturation(1);

    auto trajet = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 0.6, 3.0);
    trajet->turn(60.0, 90.0, 5.0, 0.02);
    SimulatorConfig config;
    config.rate = kRate;
    config.latitude = 0.78;
    config.longitude = 0.05;
    TrajectorySimulator sim(trajet, config);

    // INS started 30 m north and 0.5 m/s east of the truth.
    TruthState depart = sim.truth();
    // The inverse meridian radius turns the 30 m north offset into radians of latitude.
    const double inv_rn = sim.invMeridianRadius(depart.latitude, depart.altitude);
    depart.latitude += 30.0 * inv_rn;
    // The y axis points west in the north-west-up frame, so lowering y by 0.5 makes the INS 0.5
    // m/s east of the truth.
    depart.velocity.y -= 0.5;
    NavigationSimulee nav(kRate, depart);

    ensemble_capteurs *capteurs = ensemble_capteurs_create();
    // GPS noise of 1 m on each horizontal axis, converted to radians.
    canal_position_set_ecart_type(capteurs->gps_position[0], 1.0 * RADIANS_PAR_METRE, 1.0 * RADIANS_PAR_METRE, 0.0);
    canal_vitesse_set_ecart_type(capteurs->dvl_fond, 0.02, 0.02, 0.02);
    filtre_ins *f = filtre_create(1.0 / kRate);
    temps *date = temps_create();
    temps *periode = temps_create();
    // A period of 10000 microseconds, one 100 Hz sample, advances the date at each step.
    temps_set_microsecondes(periode, 10000);

    const int echantillons = static_cast<int>(duree * kRate);
    for (int i = 1; i <= echantillons; ++i) {
        // Navigation snapshot taken before the sample is integrated. Deferred measurements are
        // replayed against it at the start of the sample.
        const navigation_capteurs nc = navigation_capteurs_depuis(nav.n, nav.e);
        if (capteurs->flags & CAPTEURS_DIFFERES) ensemble_capteurs_rejouer(capteurs, 1.0 / kRate, date, nc);
        nav.step(sim.next());
        temps_add(date, periode);
        const TruthState &t = sim.truth();
        const navigation_capteurs apres = navigation_capteurs_depuis(nav.n, nav.e);
        // Every 100th sample, one second at 100 Hz, the true position is pushed as a zero-latency
        // GPS fix against the navigation after the sample.
        if (i % 100 == 0) {
            canal_position_pousser(capteurs, capteurs->gps_position[0], t.latitude, t.longitude, date, 0.0, true,
                                   apres);
            if (dvl) {
                // The velocity in body axes, as a bottom-track sensor aligned with the body reads it.
                quaternion v{t.velocity.x, t.velocity.y, t.velocity.z, 0}, q{t.attitude.x, t.attitude.y,
                                                                               t.attitude.z, t.attitude.w};
                quaternion corps{};
                // Rotates the true north-west-up velocity into body axes with the true attitude.
                quaternion_rotate(0, &q, &v, &corps);
                const double y[3] = {corps.x, corps.y, corps.z};
                canal_vitesse_pousser(capteurs, capteurs->dvl_fond, y, date, 0.0, true, apres);
            }
        }
        // The step may raise ETAT_CORRECTION, and the block below consumes it.
        filtre_step(f, nav.n, capteurs, date);
        // The flag is cleared first so each correction is applied once. Held channels are then
        // released, the integrator takes the navigation and bias corrections, and the filter
        // imports the state and applies the sensor corrections, in that order.
        if (f->etat_filtre & ETAT_CORRECTION) {
            f->etat_filtre &= ~ETAT_CORRECTION;
            filtre_clear_capteurs_retenus(capteurs);
            integrateur_applique_corrections(nav.n, nav.e);
            integrateur_applique_corrections_biais(nav.n);
            filtre_import_corrections(f, nav.n);
            filtre_apply_corrections_capteurs(f, nav.n);
        }
    }
    // Standard deviations are refreshed here, because the tests read sigma_latitude and
    // sigma_vitesse afterwards.
    filtre_compute_ecarts_types(f);
    const TruthState &t = sim.truth();
    Erreurs e;
    e.position = nav.ecart(t);
    e.vitesse = std::hypot(nav.n->vitesse.x - t.velocity.x, nav.n->vitesse.y - t.velocity.y);
    *filtre_sortie = f;
    return e;
}

// After 180 s of 1 Hz GPS, the 30 m and 0.5 m/s starting errors must fall below 2 m and 0.05 m/s.
TEST_F(BoucleFiltreTest, GpsPositionRemovesTheInitialErrors) {
    filtre_ins *f = nullptr;
    const Erreurs e = courir(180.0, false, &f);
    EXPECT_LT(e.position, 2.0);
    EXPECT_LT(e.vitesse, 0.05);
    EXPECT_LT(f->sigma_latitude, 3.0);
    EXPECT_LT(f->sigma_vitesse[0], 0.1);
}

// Adding bottom-track velocity tightens the velocity bound to 0.03 m/s.
TEST_F(BoucleFiltreTest, GpsAndBottomTrackTogether) {
    filtre_ins *f = nullptr;
    const Erreurs e = courir(180.0, true, &f);
    EXPECT_LT(e.position, 2.0);
    EXPECT_LT(e.vitesse, 0.03);
    EXPECT_LT(f->sigma_vitesse[1], 0.05);
}

}  // namespace
