/*
 * Turns the stored truth of a TrajectorySimulator into GPS, DVL, depth and odometer measurements.
 * Each generator gets its delivery times from deliveryTimes and evaluates the truth at the
 * delivery time minus the latency through truthAt. It moves that state to the sensor's lever arm
 * with pointPosition or pointVelocity and adds Gaussian noise from an engine seeded by the timing.
 * The simulator must already have run with its history kept: with an empty history deliveryTimes
 * returns nothing, so every generator returns an empty list.
 */
#include "testsupport/sim/AidingSimulator.h"

#include <cmath>
#include <random>

namespace testsupport::sim {

// Delivery k falls at k / rate. For example, rate 2, latency 0.3 and a last truth time of 10 give
// 0.5, 1.0, …, 10.0; time 0 is dropped because it would need truth at -0.3. A non-positive rate
// gives an empty list. The 1e-9 tolerance keeps a delivery that lands on the last truth time
// despite rounding in k / rate.
std::vector<double> AidingSimulator::deliveryTimes(const AidingTiming& timing) const
{
    std::vector<double> times;
    const auto& history = m_sim.history();
    if (history.empty() || timing.rate <= 0) return times;
    const double end = history.back().t;
    for (long long k = 0;; ++k) {
        const double t = static_cast<double>(k) / timing.rate;
        if (t > end + 1e-9) break;
        if (t - timing.latency < 0) continue; // the truth does not reach back that far
        bool out = false;
        // Outages are half-open, so a delivery exactly at stop is kept. Overlapping outages act as
        // their union.
        for (const auto& [begin, stop] : timing.outages) out = out || (t >= begin && t < stop);
        if (!out) times.push_back(t);
    }
    return times;
}

void AidingSimulator::pointPosition(const TruthState& s, const Vec3& leverArm, double& latitude,
                                    double& longitude, double& altitude) const
{
    // The north offset over the meridian radius gives the latitude change. The west offset lowers
    // longitude, hence the minus sign, and is divided by cos(latitude): 1 m west at 60° moves
    // longitude twice as far as at the equator.
    const Vec3 d = s.attitude.rotate(leverArm); // north, west, up
    latitude = s.latitude + d.x * m_sim.invMeridianRadius(s.latitude, s.altitude);
    longitude = s.longitude - d.y * m_sim.invTransverseRadius(s.latitude, s.altitude) / std::cos(s.latitude);
    altitude = s.altitude + d.z;
}

// Point velocity is v + R (w × r), where w is the body rate relative to the earth in body axes.
// The transport components are north, west and up, matching the frame of the velocity.
Vec3 AidingSimulator::pointVelocity(const TruthState& s, const Vec3& leverArm) const
{
    // rate of the body relative to the earth = relative to the navigation frame + transport rate
    const double rhoNorth = -s.velocity.y * m_sim.invTransverseRadius(s.latitude, s.altitude);
    const Vec3 transport{rhoNorth, s.velocity.x * m_sim.invMeridianRadius(s.latitude, s.altitude),
                         std::tan(s.latitude) * rhoNorth};
    const Vec3 w = s.navigationRate + s.attitude.rotateInverse(transport);
    return s.velocity + s.attitude.rotate(w.cross(leverArm));
}

std::vector<GpsFix> AidingSimulator::gps(const AidingTiming& timing, const Vec3& leverArm) const
{
    // Each generator reseeds its own engine, so repeated calls with the same timing return
    // identical noise. Draws happen only when noise > 0.
    std::mt19937_64 rng(timing.seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<GpsFix> out;
    for (double t : deliveryTimes(timing)) {
        const TruthState s = m_sim.truthAt(t - timing.latency);
        GpsFix f;
        f.t = t;
        f.latency = timing.latency;
        pointPosition(s, leverArm, f.latitude, f.longitude, f.altitude);
        if (timing.noise > 0) {
            // Noise is in metres and is turned into radians with the same radii as pointPosition,
            // taken at the IMU's latitude and altitude.
            f.latitude += timing.noise * normal(rng) * m_sim.invMeridianRadius(s.latitude, s.altitude);
            f.longitude += timing.noise * normal(rng) * m_sim.invTransverseRadius(s.latitude, s.altitude)
                           / std::cos(s.latitude);
            f.altitude += timing.noise * normal(rng);
        }
        out.push_back(f);
    }
    return out;
}

std::vector<DvlMeasurement> AidingSimulator::dvl(const AidingTiming& timing, const Vec3& leverArm,
                                                 const Quat& misalignment) const
{
    std::mt19937_64 rng(timing.seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<DvlMeasurement> out;
    for (double t : deliveryTimes(timing)) {
        const TruthState s = m_sim.truthAt(t - timing.latency);
        const Vec3 body = s.attitude.rotateInverse(pointVelocity(s, leverArm));
        DvlMeasurement m;
        m.t = t;
        m.latency = timing.latency;
        // The misalignment maps sensor to body as q v q*, so its inverse takes the body-axis
        // velocity into sensor axes.
        m.velocity = misalignment.rotateInverse(body);
        if (timing.noise > 0) m.velocity += Vec3{normal(rng), normal(rng), normal(rng)} * timing.noise;
        out.push_back(m);
    }
    return out;
}

std::vector<DepthMeasurement> AidingSimulator::depth(const AidingTiming& timing, const Vec3& leverArm) const
{
    std::mt19937_64 rng(timing.seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<DepthMeasurement> out;
    for (double t : deliveryTimes(timing)) {
        const TruthState s = m_sim.truthAt(t - timing.latency);
        double lat, lon, alt;
        pointPosition(s, leverArm, lat, lon, alt);
        DepthMeasurement m;
        m.t = t;
        m.latency = timing.latency;
        // Depth is positive down, so the sensor point's altitude is negated.
        m.depth = -alt + (timing.noise > 0 ? timing.noise * normal(rng) : 0.0);
        out.push_back(m);
    }
    return out;
}

std::vector<OdometerMeasurement> AidingSimulator::odometer(const AidingTiming& timing, const Vec3& leverArm) const
{
    std::mt19937_64 rng(timing.seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    const auto& history = m_sim.history();
    // cumulative distance along the body x axis over the stored truth (trapezoid)
    std::vector<double> distance(history.size(), 0.0);
    std::vector<double> speed(history.size(), 0.0);
    for (std::size_t i = 0; i < history.size(); ++i) {
        // Speed is the body-x component of the wheel point's ground velocity; it is negative when
        // reversing, and distance then decreases.
        speed[i] = history[i].attitude.rotateInverse(pointVelocity(history[i], leverArm)).x;
        // Trapezoid rule: speeds of 10 and 12 m/s over 0.01 s add 0.11 m.
        if (i > 0) distance[i] = distance[i - 1] + 0.5 * (speed[i] + speed[i - 1]) * (history[i].t - history[i - 1].t);
    }
    std::vector<OdometerMeasurement> out;
    for (double t : deliveryTimes(timing)) {
        const double tm = t - timing.latency;
        const double T = m_sim.period();
        // History entry i sits at time i·T, as next() stamps them. The 1e-9 keeps a time exactly
        // on a sample from rounding down to the previous one. For example, T = 0.01 and tm = 0.253
        // give i = 25 and u = 0.3.
        std::size_t i = static_cast<std::size_t>(std::floor(tm / T + 1e-9));
        // Past the end, the index is clamped to the last entry and u becomes 0, so the last
        // distance and speed are held.
        if (i + 1 >= history.size()) i = history.size() - 1;
        const double u = i + 1 < history.size() ? (tm - history[i].t) / T : 0.0;
        OdometerMeasurement m;
        m.t = t;
        m.latency = timing.latency;
        const double next = i + 1 < history.size() ? distance[i + 1] : distance[i];
        const double nextSpeed = i + 1 < history.size() ? speed[i + 1] : speed[i];
        m.distance = distance[i] + u * (next - distance[i]);
        m.speed = speed[i] + u * (nextSpeed - speed[i]);
        if (timing.noise > 0) m.speed += timing.noise * normal(rng);
        out.push_back(m);
    }
    return out;
}

} // namespace testsupport::sim
