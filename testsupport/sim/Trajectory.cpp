/*
 * Computes the quintic smooth step and its integral, and ManoeuvreTrajectory, which builds
 * Kinematics from constants plus ramps, turns and sinusoids. The builder methods only append
 * segments or set flags and return *this for chaining. All evaluation happens in at(), which
 * combines speedAt, headingAt, headingRateAt and the heave rates. Heading is the closed-form
 * integral of the same terms that make up the heading rate, so the two stay consistent without
 * numerical integration. MakeLandDrive assembles one fixed road scenario from these pieces.
 */
#include "testsupport/sim/Trajectory.h"

#include <cmath>

namespace testsupport::sim {

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kGravity = 9.80665;
constexpr double kDegree = 0.017453292519943295;
} // namespace

double SmoothStep(double t, double t0, double duration)
{
    if (t <= t0) return 0;
    if (duration <= 0 || t >= t0 + duration) return 1;
    const double u = (t - t0) / duration;
    // 10u³ − 15u⁴ + 6u⁵ has zero first and second derivatives at both ends and is 0.5 at u = 0.5.
    // A non-positive duration makes it an instant step at t0.
    return u * u * u * (10 + u * (-15 + 6 * u));
}

double SmoothStepIntegral(double t, double t0, double duration)
{
    if (t <= t0) return 0;
    if (duration <= 0) return t - t0;
    if (t >= t0 + duration) return 0.5 * duration + (t - t0 - duration);
    const double u = (t - t0) / duration;
    // Antiderivative 2.5u⁴ − 3u⁵ + u⁶, times duration. It reaches 0.5·duration at the ramp's end
    // and grows with slope 1 after that. For example, duration 10 and t = t0 + 15 give 5 + 5 = 10.
    return duration * u * u * u * u * (2.5 + u * (-3 + u));
}

double ManoeuvreTrajectory::Sine::value(double t) const
{
    return amplitude * std::sin(kTwoPi * t / period + phase);
}

double ManoeuvreTrajectory::Sine::rate(double t) const
{
    // The exact time derivative of value(), used for heading-rate and vertical-speed
    // contributions.
    return amplitude * kTwoPi / period * std::cos(kTwoPi * t / period + phase);
}

ManoeuvreTrajectory::ManoeuvreTrajectory(double roll, double pitch, double heading, double speed)
    : m_roll(roll), m_pitch(pitch), m_heading(heading), m_speed(speed)
{
}

ManoeuvreTrajectory& ManoeuvreTrajectory::accelerate(double t0, double duration, double deltaSpeed)
{
    m_ramps.push_back({t0, duration, deltaSpeed});
    return *this;
}

ManoeuvreTrajectory& ManoeuvreTrajectory::turn(double t0, double t1, double ramp, double rate)
{
    m_turns.push_back({t0, t1, ramp, rate});
    return *this;
}

ManoeuvreTrajectory& ManoeuvreTrajectory::coordinated(bool on)
{
    m_coordinated = on;
    return *this;
}

ManoeuvreTrajectory& ManoeuvreTrajectory::rollSine(double a, double p, double ph)
{
    m_roll_s.push_back({a, p, ph});
    return *this;
}

ManoeuvreTrajectory& ManoeuvreTrajectory::pitchSine(double a, double p, double ph)
{
    m_pitch_s.push_back({a, p, ph});
    return *this;
}

ManoeuvreTrajectory& ManoeuvreTrajectory::headingSine(double a, double p, double ph)
{
    m_heading_s.push_back({a, p, ph});
    return *this;
}

ManoeuvreTrajectory& ManoeuvreTrajectory::heaveSine(double a, double p, double ph)
{
    m_heave_s.push_back({a, p, ph});
    return *this;
}

ManoeuvreTrajectory& ManoeuvreTrajectory::climb(double rate)
{
    m_climb = rate;
    return *this;
}

ManoeuvreTrajectory& ManoeuvreTrajectory::followSlope(bool on)
{
    m_followSlope = on;
    return *this;
}

double ManoeuvreTrajectory::speedAt(double t) const
{
    double s = m_speed;
    for (const Ramp& r : m_ramps) s += r.delta * SmoothStep(t, r.t0, r.duration);
    return s;
}

double ManoeuvreTrajectory::headingRateAt(double t) const
{
    double rate = 0;
    for (const Turn& u : m_turns)
        rate += u.rate * (SmoothStep(t, u.t0, u.ramp) - SmoothStep(t, u.t1, u.ramp));
    for (const Sine& s : m_heading_s) rate += s.rate(t);
    return rate;
}

double ManoeuvreTrajectory::headingAt(double t) const
{
    double h = m_heading;
    for (const Turn& u : m_turns)
        h += u.rate * (SmoothStepIntegral(t, u.t0, u.ramp) - SmoothStepIntegral(t, u.t1, u.ramp));
    for (const Sine& s : m_heading_s) h += s.value(t);
    return h;
}

Kinematics ManoeuvreTrajectory::at(double t) const
{
    Kinematics k;
    const double speed = speedAt(t);
    k.heading = headingAt(t);
    double up = m_climb;
    // Heave sines describe height, so only their rates enter the vertical speed, on top of the
    // constant climb.
    for (const Sine& s : m_heave_s) up += s.rate(t);

    k.roll = m_roll;
    for (const Sine& s : m_roll_s) k.roll += s.value(t);
    // Bank angle of a coordinated turn. At 15 m/s and 9°/s (0.157 rad/s), atan(2.36 / 9.81) ≈
    // 13.5°.
    if (m_coordinated) k.roll += std::atan(speed * headingRateAt(t) / kGravity);

    k.pitch = m_pitch;
    for (const Sine& s : m_pitch_s) k.pitch += s.value(t);
    // With y pointing west, a positive pitch lowers the nose, so climbing needs the minus sign. At
    // zero speed the term is skipped.
    if (m_followSlope && speed > 0) k.pitch += -std::atan2(up, speed);

    // Heading clockwise from north in the north-west-up frame.
    k.velocity = {speed * std::cos(k.heading), -speed * std::sin(k.heading), up};
    return k;
}

std::unique_ptr<ManoeuvreTrajectory> MakeLandDrive()
{
    // Starts at rest, heading 20°, level.
    auto drive = std::make_unique<ManoeuvreTrajectory>(0.0, 0.0, 20 * kDegree, 0.0);
    drive->accelerate(10, 15, 15)                       // pull away to 15 m/s
        .turn(60, 70, 3, 9 * kDegree)                   // right turn, about 90 deg
        .accelerate(100, 10, 5)                         // faster on the open road
        .turn(150, 165, 4, -6 * kDegree)                // left turn
        .accelerate(200, 15, -20)                       // stop
        .accelerate(240, 12, 10)                        // pull away again
        .turn(260, 290, 5, 3 * kDegree)                 // long gentle bend
        .accelerate(320, 10, -10);                      // final stop
    // With coordinated() set, the roll follows every turn's heading rate, on top of the small roll
    // and pitch oscillations.
    drive->rollSine(0.5 * kDegree, 7.3).pitchSine(0.3 * kDegree, 4.1).coordinated();
    return drive;
}

} // namespace testsupport::sim
