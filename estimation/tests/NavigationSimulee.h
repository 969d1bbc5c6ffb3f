#pragma once
// Drives the pre-processing chain and the strapdown integrator the way the engine does, on
// increments from the trajectory simulator.

#include "EstimationTest.h"

#include "estimation/filter/ConfigurationFiltre.h"
#include "estimation/geodesy/Ellipsoide.h"
#include "estimation/imu/AccumulateurConing.h"
#include "estimation/imu/PretraitementImu.h"
#include "estimation/strapdown/IntegrateurNav.h"
#include "testsupport/sim/TrajectorySimulator.h"

#include <cmath>

class NavigationTest : public EstimationTest {
protected:
    void SetUp() override
    {
        EstimationTest::SetUp();
        configuration_filtre_reset();
    }
    void TearDown() override
    {
        configuration_filtre_reset();
        EstimationTest::TearDown();
    }
};

struct NavigationSimulee {
    ellipsoide* e = nullptr;
    integrateur_nav* n = nullptr;

    // An integrator started exactly on the truth state, with a housing of no lever arm.
    NavigationSimulee(double rate, const testsupport::sim::TruthState& s)
    {
        e = ellipsoide_create(ELLIPSOIDE_WGS84);
        n = integrateur_create(1.0 / rate, e);
        ins_set_type_boitier(99); // no table row: no size effect
        ins_init_pretraitement_imu(1.0 / rate);
        coning_create();
        integrateur_set_position(n, s.latitude, s.longitude, s.altitude, e, 1);
        integrateur_set_attitude(n, s.roll, s.pitch, s.heading);
        n->vitesse = quaternion{s.velocity.x, s.velocity.y, s.velocity.z, 0};
        integrateur_maj_termes_terre(n, e);
    }

    void step(const testsupport::sim::ImuSample& s)
    {
        quaternion dv{s.dv[0], s.dv[1], s.dv[2], 0};
        quaternion dt{s.dtheta[0], s.dtheta[1], s.dtheta[2], 0};
        pretraitement_imu_compense_taille(&dv, &dt);
        pretraitement_imu_applique_montage(&dv, &dt);
        coning_accumule(&dv, &dt);
        coning_lit(&dv, &dt);
        integrateur_compense_increments(n, &dv, &dt);
        integrateur_step(n, e, &dv, &dt);
    }

    // Horizontal distance (m) from a truth state.
    double ecart(const testsupport::sim::TruthState& s) const
    {
        double dl = n->longitude - s.longitude;
        while (dl > M_PI) dl -= 2 * M_PI;
        while (dl < -M_PI) dl += 2 * M_PI;
        const double nord = (n->latitude - s.latitude) / ellipsoide_inv_rayon_meridien(e, std::sin(s.latitude), s.altitude);
        const double est = dl * std::cos(s.latitude) / ellipsoide_inv_rayon_transverse(e, std::sin(s.latitude), s.altitude);
        return std::hypot(nord, est);
    }

    // Attitude error (rad): angle of the rotation between the integrated and the true attitude.
    double ecart_attitude(const testsupport::sim::TruthState& s) const
    {
        const auto& t = s.attitude;
        quaternion q = n->q_attitude;
        quaternion_normalize(&q);
        const double d = std::fabs(q.x * t.x + q.y * t.y + q.z * t.z + q.w * t.w);
        return 2 * std::acos(std::min(1.0, d));
    }
};
