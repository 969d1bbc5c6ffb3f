#pragma once

#include "testsupport/sim/SimMath.h"
#include "testsupport/sim/Trajectory.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace testsupport::sim {

// Sensor errors of the simulated IMU, in its raw axes.
struct ImuErrors {
    Vec3 gyroBias;          // rad/s
    Vec3 accelBias;         // m/s^2
    Vec3 gyroScale;         // scale-factor error, dimensionless (1e-6 = 1 ppm)
    Vec3 accelScale;
    double gyroNoise = 0;   // angle random walk, rad/sqrt(s)
    double accelNoise = 0;  // velocity random walk, m/s/sqrt(s)
    std::uint64_t seed = 1;
};

struct SimulatorConfig {
    double rate = 100;          // IMU rate, Hz
    int subSteps = 10;          // truth integration steps per IMU period
    double latitude = 0;        // start position: rad, rad, m above the ellipsoid
    double longitude = 0;
    double altitude = 0;
    // Rotation from the IMU's raw axes into the body axes: body = q raw q*. The
    // pre-processing's mounting rotation must equal it to recover body increments.
    Quat bodyFromImu;
    // Position of the accelerometer triad from the gyro reference point, IMU axes (m).
    Vec3 accelLeverArm;
    ImuErrors errors;
    // Keep the truth of every period (needed by truthAt and the aiding simulator).
    bool keepHistory = true;
};

// The truth at one time.
struct TruthState {
    double t = 0;
    double latitude = 0, longitude = 0, altitude = 0;  // rad, rad (not wrapped), m
    Vec3 velocity;          // north, west, up, m/s
    Quat attitude;          // body to navigation (north, west, up)
    double roll = 0, pitch = 0, heading = 0;
    Vec3 inertialRate;      // body rate relative to inertial space, body axes, rad/s
    Vec3 navigationRate;    // body rate relative to the navigation frame, body axes, rad/s
    Vec3 specificForce;     // body axes, m/s^2
};

// One IMU period: angle increments (rad) and velocity increments (m/s) in the raw axes,
// over [t - 1/rate, t].
struct ImuSample {
    double t = 0;
    double dtheta[3] = {0, 0, 0};
    double dv[3] = {0, 0, 0};
};

// Produces the increments an IMU would deliver on a truth trajectory. The truth position is
// integrated with many steps per IMU period over the estimation core's own earth model
// (radii, normal gravity, earth rate), and the increments are the integrals of the body's
// inertial rate and specific force, as a real IMU delivers them (coning and sculling
// included).
class TrajectorySimulator {
public:
    TrajectorySimulator(std::shared_ptr<const Trajectory> trajectory, const SimulatorConfig& config);
    ~TrajectorySimulator();

    // Advances one IMU period and returns its increments (with the configured errors).
    ImuSample next();
    // Runs n periods; also stores the truth at the end of each one (index 0 = start).
    std::vector<ImuSample> run(int samples);

    const TruthState& truth() const { return m_state; }
    const std::vector<TruthState>& history() const { return m_history; }
    double period() const { return 1.0 / m_config.rate; }
    const SimulatorConfig& config() const { return m_config; }

    // The full truth at time t for a given position (attitude and velocity from the trajectory).
    TruthState evaluate(double t, double latitude, double longitude, double altitude) const;
    // The truth at any time covered by the stored history (position interpolated linearly).
    TruthState truthAt(double t) const;

    // Earth model used by the truth (the core's).
    double invMeridianRadius(double latitude, double altitude) const;   // 1/(RN + h)
    double invTransverseRadius(double latitude, double altitude) const; // 1/(RE + h)
    double gravity(double latitude, double altitude) const;
    static constexpr double kEarthRate = 7.292115e-5; // rad/s, the core's value

private:
    struct Position { double lat, lon, alt; };
    Position derivative(double t, const Position& p) const;
    Position rk4(double t, const Position& p, double h) const;
    Vec3 accelAtLeverArm(double t, const Position& p, const TruthState& s) const;

    std::shared_ptr<const Trajectory> m_trajectory;
    SimulatorConfig m_config;
    TruthState m_state;
    std::vector<TruthState> m_history;
    std::mt19937_64 m_rng;
    long long m_index = 0; // periods done
    struct Earth;
    std::unique_ptr<Earth> m_earth;
};

} // namespace testsupport::sim
