/*
 * Checks the simulated IMU increments and aiding measurements against values worked out by hand.
 * Each test builds a ManoeuvreTrajectory and hands it to a TrajectorySimulator at 45 degrees N, 2
 * degrees E and 10 m altitude. The simulator is then stepped with next() or run(). AidingSimulator
 * then derives GPS, DVL, depth and odometer readings from the truth that the simulator run
 * recorded, applying timing, latency, outages and lever arms.
 */
#include "testsupport/sim/AidingSimulator.h"
#include "testsupport/sim/TrajectorySimulator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace testsupport::sim;

constexpr double kDeg = 0.017453292519943295;

SimulatorConfig At45North()
{
    SimulatorConfig c;
    c.latitude = 45 * kDeg;
    c.longitude = 2 * kDeg;
    c.altitude = 10;
    return c;
}

// Stationary: the increments are the earth rate and the gravity reaction in body axes.
TEST(TrajectorySimulatorTest, StationaryIncrementsAreEarthRateAndGravity)
{
    auto traj = std::make_shared<ManoeuvreTrajectory>(2 * kDeg, -1 * kDeg, 30 * kDeg, 0.0);
    TrajectorySimulator sim(traj, At45North());
    const ImuSample s = sim.next();
    // One step at the default rate lasts 0.01 s, so each increment is a rate times T.
    const double lat = 45 * kDeg, T = 0.01;
    const Quat q = attitudeFromEuler(2 * kDeg, -1 * kDeg, 30 * kDeg);
    // The earth-rate and gravity vectors are rotated into body axes with the inverse of the same
    // attitude the trajectory holds.
    const Vec3 w = q.rotateInverse({TrajectorySimulator::kEarthRate * std::cos(lat), 0,
                                    TrajectorySimulator::kEarthRate * std::sin(lat)});
    const Vec3 f = q.rotateInverse({0, 0, sim.gravity(lat, 10)});
    EXPECT_NEAR(s.dtheta[0], w.x * T, 1e-15);
    EXPECT_NEAR(s.dtheta[1], w.y * T, 1e-15);
    EXPECT_NEAR(s.dtheta[2], w.z * T, 1e-15);
    EXPECT_NEAR(s.dv[0], f.x * T, 1e-12);
    EXPECT_NEAR(s.dv[1], f.y * T, 1e-12);
    EXPECT_NEAR(s.dv[2], f.z * T, 1e-12);
    EXPECT_DOUBLE_EQ(sim.truth().latitude, lat);
}

TEST(TrajectorySimulatorTest, ConstantVelocityMovesAlongTheMeridian)
{
    auto traj = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 0.0, 10.0);
    SimulatorConfig c = At45North();
    c.rate = 10;
    TrajectorySimulator sim(traj, c);
    sim.run(1000); // 100 s
    // 1000 steps at 10 Hz are 100 s at 10 m/s, which is 1000 m north. Scaling by the inverse
    // meridian radius turns that distance into radians of latitude.
    const double expected = 45 * kDeg + 1000 * sim.invMeridianRadius(45 * kDeg, 10);
    EXPECT_NEAR(sim.truth().latitude, expected, 1e-9);
    EXPECT_NEAR(sim.truth().longitude, 2 * kDeg, 1e-15);
    EXPECT_NEAR(sim.truth().t, 100.0, 1e-12);
}

// A coordinated turn has no lateral specific force and the heading follows the rate.
TEST(TrajectorySimulatorTest, CoordinatedTurnHasNoSideForce)
{
    auto traj = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 0.0, 10.0);
    traj->turn(0, 1000, 1, 3 * kDeg).coordinated();
    TrajectorySimulator sim(traj, At45North());
    sim.run(3000);
    // 3000 steps at the default rate are 30 s. The expected heading is 3 degrees per second for
    // 29.5 s.
    EXPECT_NEAR(sim.truth().heading, 3 * kDeg * 29.5, 1e-9);
    EXPECT_NEAR(sim.truth().specificForce.y, 0.0, 2e-3); // earth-rate terms only
    EXPECT_GT(sim.truth().roll, 0.0);                     // right wing down in a right turn
}

TEST(TrajectorySimulatorTest, MountingAndErrorsApplyInRawAxes)
{
    auto traj = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 0.0, 0.0);
    SimulatorConfig c = At45North();
    TrajectorySimulator ideal(traj, c);
    // With this mounting, the gyro bias of 1e-5 rad/s over one 0.01 s step adds 1e-7 rad to the
    // raw x increment.
    c.bodyFromImu = Quat::axisAngle(kAxisZ, M_PI / 2); // raw x is body y
    c.errors.gyroBias = {1e-5, 0, 0};
    c.errors.accelScale = {0, 0, 1e-3};
    TrajectorySimulator mounted(traj, c);
    const ImuSample a = ideal.next(), b = mounted.next();
    EXPECT_NEAR(b.dtheta[0], a.dtheta[1] + 1e-7, 1e-15);
    EXPECT_NEAR(b.dtheta[1], -a.dtheta[0], 1e-15);
    // A 1e-3 scale error on raw z multiplies the ideal increment by 1.001.
    EXPECT_NEAR(b.dv[2], a.dv[2] * 1.001, 1e-12);
}

TEST(TrajectorySimulatorTest, NoiseIsRepeatableForASeed)
{
    auto traj = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 0.0, 0.0);
    SimulatorConfig c = At45North();
    c.errors.gyroNoise = 1e-4;
    // Two simulators built from the same config and seed draw the same noise. Changing the seed
    // changes the draw.
    TrajectorySimulator a(traj, c), b(traj, c);
    const ImuSample x = a.next(), y = b.next();
    EXPECT_EQ(x.dtheta[0], y.dtheta[0]);
    c.errors.seed = 2;
    TrajectorySimulator d(traj, c);
    EXPECT_NE(d.next().dtheta[0], x.dtheta[0]);
}

TEST(TrajectorySimulatorTest, GpsAtLeverArmWithLatencyAndOutage)
{
    auto traj = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 90 * kDeg, 10.0); // due east
    SimulatorConfig c = At45North();
    TrajectorySimulator sim(traj, c);
    sim.run(1000);
    AidingSimulator aid(sim);
    AidingTiming timing;
    timing.rate = 1;
    timing.latency = 0.5;
    timing.outages = {{3, 5}};
    const auto fixes = aid.gps(timing, {2, 0, 0}); // antenna 2 m forward, so 2 m east
    // The fix at t = 5 reports the position from 4.5 s because of the 0.5 s latency.
    ASSERT_EQ(fixes.size(), 8u);                     // t = 1, 2, 5 ... 10 (t = 0 lacks truth, 3-4 out)
    EXPECT_EQ(fixes[2].t, 5.0);
    const double lat = 45 * kDeg;
    // The longitude offset is converted to metres east: divide by the inverse transverse radius,
    // then multiply by cos(latitude).
    const double east = (fixes[2].longitude - 2 * kDeg) / sim.invTransverseRadius(lat, 10) * std::cos(lat);
    // 10 m/s times 4.5 s is 45 m, plus the 2 m lever arm, for 47 m.
    EXPECT_NEAR(east, 10 * 4.5 + 2, 1e-3);
    EXPECT_NEAR(fixes[2].latitude, lat, 1e-10);
}

TEST(TrajectorySimulatorTest, DvlDepthAndOdometerFromTheTruth)
{
    auto traj = std::make_shared<ManoeuvreTrajectory>(0.0, 0.0, 0.0, 2.0);
    traj->climb(-0.5);
    SimulatorConfig c = At45North();
    TrajectorySimulator sim(traj, c);
    sim.run(1000);
    AidingSimulator aid(sim);
    AidingTiming timing;
    timing.rate = 2;
    const Quat misalignment = Quat::axisAngle(kAxisZ, M_PI / 4);
    const auto dvl = aid.dvl(timing, {0, 0, -1}, misalignment);
    ASSERT_FALSE(dvl.empty());
    // body velocity (2, 0, -0.5) seen from sensor axes turned 45 deg about z (plus the
    // transport rate acting on the 1 m lever arm, about 3e-7 m/s)
    EXPECT_NEAR(dvl.back().velocity.x, 2 * std::cos(M_PI / 4), 1e-6);
    EXPECT_NEAR(dvl.back().velocity.y, -2 * std::sin(M_PI / 4), 1e-6);
    EXPECT_NEAR(dvl.back().velocity.z, -0.5, 1e-9);
    const auto depth = aid.depth(timing, {0, 0, -1});
    // After 1000 steps (10 s), the altitude of 10 m falls by 0.5 * 10 = 5 m, and the 1 m lever arm
    // is subtracted. That leaves 4 m, which the test expects as a depth of -4 m.
    EXPECT_NEAR(depth.back().depth, -(10 - 0.5 * 10 - 1), 1e-9);
    const auto odo = aid.odometer(timing, {0, 0, 0});
    // 2 m/s over 10 s gives 20 m.
    EXPECT_NEAR(odo.back().distance, 20.0, 1e-6);
    EXPECT_NEAR(odo.back().speed, 2.0, 1e-9);
}

TEST(TrajectorySimulatorTest, LandDriveStopsWhereScripted)
{
    auto drive = MakeLandDrive();
    EXPECT_NEAR(drive->speedAt(5), 0.0, 1e-12);
    EXPECT_NEAR(drive->speedAt(50), 15.0, 1e-12);
    EXPECT_NEAR(drive->speedAt(230), 0.0, 1e-12);
    EXPECT_NEAR(drive->speedAt(400), 0.0, 1e-12);
    // The scripted drive turns by a quarter turn between 55 s and 100 s.
    EXPECT_NEAR(drive->headingAt(100) - drive->headingAt(55), 90 * kDeg, 1e-9);
}

} // namespace
