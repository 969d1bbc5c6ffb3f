/*
 * Sets up the inertial engine through the ins_ facade and runs a simulated IMU sequence through
 * it. preparer resets the filter configuration and applies the sensor and algorithm types before
 * ins_create, then the position, alignment duration and altitude mode after it. executer calls,
 * for each sample in turn, the aiding callback, the data-type setter, the IMU step and the output
 * computation. At a fixed stride it records position, velocity and heading errors against the
 * simulator truth into Erreurs, whose statistics keep only epochs from a given time on.
 */
#pragma once
// Drives a simulated mission through the facade in the engine program's calling order and
// collects the errors of the outputs against the truth.
#include "estimation/core/Contexte.h"
#include "estimation/facade/Ins.h"
#include "estimation/filter/ConfigurationFiltre.h"
#include "testsupport/sim/AidingSimulator.h"
#include "testsupport/sim/TrajectorySimulator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace mission {

using namespace testsupport::sim;

// Radians per degree, pi/180.
constexpr double kDeg = 0.0174532925199433;

// Engine settings with their default values.
struct Reglages {
    int type_centrale = 1;
    int type_gyro = 2;
    int type_accelero = 2;
    int saturation = 1;
    int algorithme = 2;
    long masque = -1; // -1: the type's default
    int frequence = 100;
    double duree_alignement = 120;
    int mode_altitude = 1;
};

// The per-pass set-up of the engine program, up to the aiding sensors.
inline bool preparer(const Reglages& r, double lat, double lon, double alt)
{
    // The configuration reset comes first so settings from an earlier test do not carry over; the
    // type setters come before ins_create.
    configuration_filtre_reset();
    ins_set_type_centrale(r.type_centrale);
    ins_set_type_gyro(r.type_gyro);
    ins_set_type_accelero(r.type_accelero);
    ins_set_saturation(r.saturation);
    ins_set_algorithme(r.algorithme);
    if (r.masque != -1)
        ins_set_masque_groupes_etat(static_cast<uint32_t>(r.masque));
    // If creation fails, nothing after it is set.
    if (!ins_create(r.frequence, 0.0))
        return false;
    // The same position is passed as the initial and the current position.
    ins_init_position(lat, lon, alt);
    ins_set_position(lat, lon, alt);
    ins_init_vide(0.0);
    ins_set_duree_alignement(r.duree_alignement);
    ins_set_mode_altitude(r.mode_altitude);
    return true;
}

struct Erreurs {
    std::vector<double> t, horizontale, nord, est, vitesse, cap;
    std::vector<double> sigma_nord, sigma_est;
    std::vector<uint32_t> statut_1;

    // RMS of the entries whose time is at least depuis, e.g. {3, 4} gives sqrt(12.5) = 3.54; 0
    // when no epoch qualifies. v must be as long as t.
    double rms(const std::vector<double>& v, double depuis) const
    {
        double s = 0;
        int n = 0;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (t[i] >= depuis) {
                s += v[i] * v[i];
                ++n;
            }
        return n ? std::sqrt(s / n) : 0.0;
    }
    // Largest magnitude from depuis on; 0 when no epoch qualifies.
    double max_abs(const std::vector<double>& v, double depuis) const
    {
        double m = 0;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (t[i] >= depuis)
                m = std::max(m, std::fabs(v[i]));
        return m;
    }
    // Fraction of epochs whose north and east errors are within 3 reported sigma.
    double dans_3_sigma(double depuis) const
    {
        int n = 0, ok = 0;
        for (std::size_t i = 0; i < t.size(); ++i)
            if (t[i] >= depuis) {
                ++n;
                // The bool adds 1 only when both the north and east errors are inside their
                // bounds.
                ok += std::fabs(nord[i]) <= 3 * sigma_nord[i] && std::fabs(est[i]) <= 3 * sigma_est[i];
            }
        return n ? double(ok) / n : 0.0;
    }
};

// Wraps an angle into [-pi, pi], e.g. 3pi/2 becomes -pi/2; the loops handle several turns.
inline double angle_signe(double a)
{
    while (a > M_PI)
        a -= 2 * M_PI;
    while (a < -M_PI)
        a += 2 * M_PI;
    return a;
}

// Runs every IMU sample: `avant(k, t)` pushes the aiding due at engine time t before sample
// k; errors are sampled once per `pas_erreur` samples.
inline Erreurs executer(TrajectorySimulator& sim, const std::vector<ImuSample>& imu,
                        const std::function<void(int, double)>& avant, int pas_erreur)
{
    Erreurs e;
    // Sample k is processed at engine time k*dt, so the aiding for that time is pushed before it.
    const double dt = sim.period();
    for (std::size_t k = 0; k < imu.size(); ++k) {
        avant(static_cast<int>(k), k * dt);
        // The data type is set before every sample, with the rate rounded from the period, e.g. dt
        // = 0.01 gives 100.
        ins_set_type_donnees_imu(2, static_cast<int>(std::lround(1 / dt)));
        const ImuSample& s = imu[k];
        ins_step_imu(s.dtheta[0], s.dtheta[1], s.dtheta[2], s.dv[0], s.dv[1], s.dv[2]);
        ins_compute_sorties();
        // Errors are recorded after samples pas_erreur, 2*pas_erreur, and so on.
        if ((k + 1) % pas_erreur != 0)
            continue;
        // The truth after sample k is history entry k + 1, since entry 0 is the state before the
        // first sample.
        const TruthState& v = sim.history()[k + 1];
        const double lat = ins_get_latitude_point(0), lon = ins_get_longitude_point(0);
        // North error is the latitude difference times the meridian radius; east error is the
        // wrapped longitude difference times the transverse radius and cos(latitude).
        const double rn = 1 / sim.invMeridianRadius(v.latitude, v.altitude);
        const double re = 1 / sim.invTransverseRadius(v.latitude, v.altitude);
        const double dn = (lat - v.latitude) * rn;
        const double de = angle_signe(lon - v.longitude) * re * std::cos(v.latitude);
        double ve, vn, vu;
        ins_get_vitesse(&ve, &vn, &vu);
        double sn, se, cov, sa;
        ins_get_ecart_type_position(&sn, &se, &cov, &sa);
        e.t.push_back(v.t);
        e.nord.push_back(dn);
        e.est.push_back(de);
        e.horizontale.push_back(std::hypot(dn, de));
        // The error pairs ve with -velocity.y and vn with velocity.x, so the truth x axis is taken
        // as north and y as the opposite of east.
        e.vitesse.push_back(std::hypot(ve + v.velocity.y, vn - v.velocity.x));
        e.cap.push_back(angle_signe(ins_get_cap() - v.heading));
        e.sigma_nord.push_back(sn);
        e.sigma_est.push_back(se);
        e.statut_1.push_back(ins_get_statut_1());
    }
    return e;
}

} // namespace mission
