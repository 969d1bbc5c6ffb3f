#pragma once
// In-memory two-pass run of the estimation core for tests: a forward pass exporting a
// snapshot every output epoch, the backward pass seeded and clamped from the forward end
// state in the engine program's order, then the merge of every epoch present in both.
#include "testsupport/sim/AidingSimulator.h"
#include "testsupport/sim/TrajectorySimulator.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace testsupport::merge {

struct ReglagesPasses {
    int type_centrale = 1;
    int type_gyro = 2;
    int type_accelero = 2;
    int saturation = 1;
    int algorithme = 2;
    long masque = -1;              // -1: the type's default
    double duree_alignement = 120; // s, forward pass only
    int mode_altitude = 1;
    int periode_recomposition = 1;
    int pas_sortie = 100;          // IMU samples between output epochs
    double sigma_gps = 1.0;        // m
    int type_boitier = 0;          // IMU housing (size effect); 0: no pre-processing
    // Extra channel set-up of both passes, after the channel resets.
    std::function<void()> configurer;
    // Called after every sample of both passes (sens +1 forward, -1 backward) with the truth
    // history index the engine state now stands at.
    std::function<void(int sens, int indice)> observer;
};

// One stored epoch of a pass, as the intermediate file holds it.
struct InstantaneStocke {
    int indice = 0;                 // truth history index of the epoch
    std::vector<std::uint8_t> nav;  // 698 bytes
    std::vector<double> etat;
    std::vector<double> covariance; // packed upper triangle
};

struct EpoqueFusion {
    int indice = 0;
    double t = 0;
    // Primary point, rad and m; std devs north and east in m.
    double lat_avant = 0, lon_avant = 0, sn_avant = 0, se_avant = 0;
    double lat_arriere = 0, lon_arriere = 0, sn_arriere = 0, se_arriere = 0;
    double lat_fusion = 0, lon_fusion = 0, sn_fusion = 0, se_fusion = 0;
    double cap_fusion = 0;          // degrees
    double sigma_cap_avant = 0, sigma_cap_arriere = 0, sigma_cap_fusion = 0; // degrees
    double sv_avant = 0, sv_arriere = 0, sv_fusion = 0; // north velocity std dev, m/s
};

struct ResultatDeuxPasses {
    bool ok = false;
    std::vector<InstantaneStocke> avant, arriere;
    std::vector<EpoqueFusion> epoques;
};

// Runs both passes over the samples with the given GPS fixes (primary GPS, zero lever arm).
ResultatDeuxPasses executer_deux_passes(const sim::TrajectorySimulator& simulateur,
                                        const std::vector<sim::ImuSample>& imu,
                                        const std::vector<sim::GpsFix>& fixes,
                                        const ReglagesPasses& reglages);

} // namespace testsupport::merge
