#pragma once

#include "testsupport/sim/SimMath.h"
#include "testsupport/sim/TrajectorySimulator.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace testsupport::sim {

// When an aiding sensor delivers and how late its measurements are.
struct AidingTiming {
    double rate = 1;            // Hz; deliveries at k / rate from the start
    double latency = 0;         // s: each delivery measures the truth this long before it
    std::vector<std::pair<double, double>> outages; // [begin, end) delivery times without output
    double noise = 0;           // standard deviation, in the measurement's own unit
    std::uint64_t seed = 7;
};

// A delivered measurement: delivery time t and its latency (measured at t - latency).
struct GpsFix {
    double t = 0, latency = 0;
    double latitude = 0, longitude = 0, altitude = 0; // rad, rad, m; noise is in metres
};

struct DvlMeasurement {
    double t = 0, latency = 0;
    Vec3 velocity; // over the ground at the sensor, sensor axes, m/s
};

struct DepthMeasurement {
    double t = 0, latency = 0;
    double depth = 0; // m, positive down, of the sensor point
};

struct OdometerMeasurement {
    double t = 0, latency = 0;
    double distance = 0; // m travelled by the wheel point along the body x axis since the start
    double speed = 0;    // m/s along the body x axis
};

// Aiding measurements taken from a simulator's stored truth. Lever arms are in body axes
// from the IMU (m); a sensor's misalignment is the rotation from its axes into the body
// axes (body = q sensor q*).
class AidingSimulator {
public:
    explicit AidingSimulator(const TrajectorySimulator& simulator) : m_sim(simulator) {}

    std::vector<GpsFix> gps(const AidingTiming& timing, const Vec3& leverArm) const;
    std::vector<DvlMeasurement> dvl(const AidingTiming& timing, const Vec3& leverArm, const Quat& misalignment) const;
    std::vector<DepthMeasurement> depth(const AidingTiming& timing, const Vec3& leverArm) const;
    std::vector<OdometerMeasurement> odometer(const AidingTiming& timing, const Vec3& leverArm) const;

    // Position of a body point (lever arm from the IMU) at a truth state.
    void pointPosition(const TruthState& s, const Vec3& leverArm, double& latitude, double& longitude,
                       double& altitude) const;
    // Velocity over the ground of a body point, north, west, up.
    Vec3 pointVelocity(const TruthState& s, const Vec3& leverArm) const;

private:
    std::vector<double> deliveryTimes(const AidingTiming& timing) const;

    const TrajectorySimulator& m_sim;
};

} // namespace testsupport::sim
