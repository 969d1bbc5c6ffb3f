#pragma once

#include "testsupport/sim/SimMath.h"

#include <memory>
#include <vector>

namespace testsupport::sim {

// Attitude and velocity of a truth trajectory at one time. Velocity north, west, up (m/s);
// Euler angles roll, pitch, heading (rad, heading clockwise from north). The course
// follows the heading unless a component says otherwise.
struct Kinematics {
    double roll = 0, pitch = 0, heading = 0;
    Vec3 velocity;
};

// A truth trajectory given as smooth functions of time; the simulator differentiates them
// numerically, so every profile must be smooth (at least three times differentiable).
class Trajectory {
public:
    virtual ~Trajectory() = default;
    virtual Kinematics at(double t) const = 0;
};

// Smooth 0 -> 1 ramp over [t0, t0 + duration] (quintic, three continuous derivatives).
double SmoothStep(double t, double t0, double duration);
// Integral of SmoothStep from t0 to t (the ramp's "distance").
double SmoothStepIntegral(double t, double t0, double duration);

// A vehicle described by speed along its heading, heading, roll, pitch and vertical motion,
// each built from a constant plus smooth segments and sinusoids. It covers stationary,
// constant velocity, accelerations, turns (optionally coordinated), sinusoidal roll, pitch
// and heave, and land driving.
class ManoeuvreTrajectory final : public Trajectory {
public:
    ManoeuvreTrajectory(double roll, double pitch, double heading, double speed);

    // Speed changes by deltaSpeed over [t0, t0 + duration] with a smooth acceleration.
    ManoeuvreTrajectory& accelerate(double t0, double duration, double deltaSpeed);
    // Heading rate ramps smoothly to `rate` over `ramp` seconds from t0, holds until t1, and
    // ramps back to 0 over `ramp` seconds from t1.
    ManoeuvreTrajectory& turn(double t0, double t1, double ramp, double rate);
    // Adds the bank angle of a coordinated turn, atan(speed * heading rate / g).
    ManoeuvreTrajectory& coordinated(bool on = true);
    // Sinusoids (amplitude, period, phase in rad) added to roll, pitch, heading or height.
    ManoeuvreTrajectory& rollSine(double amplitude, double period, double phase = 0);
    ManoeuvreTrajectory& pitchSine(double amplitude, double period, double phase = 0);
    ManoeuvreTrajectory& headingSine(double amplitude, double period, double phase = 0);
    ManoeuvreTrajectory& heaveSine(double amplitude, double period, double phase = 0);
    // Constant climb rate (m/s) and sideslip (course minus heading, rad).
    ManoeuvreTrajectory& climb(double rate);
    // Road slope: pitch follows the climb angle of the vertical speed over the speed, so
    // that a land vehicle moves along its own x axis.
    ManoeuvreTrajectory& followSlope(bool on = true);

    Kinematics at(double t) const override;

    double speedAt(double t) const;
    double headingAt(double t) const;
    double headingRateAt(double t) const;

private:
    struct Ramp { double t0, duration, delta; };
    struct Turn { double t0, t1, ramp, rate; };
    struct Sine {
        double amplitude, period, phase;
        double value(double t) const;
        double rate(double t) const;
    };

    double m_roll, m_pitch, m_heading, m_speed;
    double m_climb = 0;
    bool m_coordinated = false;
    bool m_followSlope = false;
    std::vector<Ramp> m_ramps;
    std::vector<Turn> m_turns;
    std::vector<Sine> m_roll_s, m_pitch_s, m_heading_s, m_heave_s;
};

// A land drive: a sequence of straight legs, accelerations, stops and turns at road speeds.
std::unique_ptr<ManoeuvreTrajectory> MakeLandDrive();

} // namespace testsupport::sim
