/*
 * Turns a Trajectory into truth states and simulated IMU increments. The constructor evaluates the
 * state at time zero at the configured position. Each next() advances one period in subSteps
 * sub-steps: position is integrated with RK4 from the trajectory's velocity, while angular rate
 * and specific force are integrated with Simpson's rule. Scale factor, bias and white noise are
 * then applied. evaluate numerically differentiates the trajectory and adds earth and transport
 * rates and gravity from the ellipsoid held in Earth. States are appended to the history when
 * keepHistory is set, and truthAt re-evaluates kinematics at any time with position interpolated
 * between stored states.
 */
#include "testsupport/sim/TrajectorySimulator.h"

#include "estimation/geodesy/Ellipsoide.h"

#include <algorithm>
#include <cmath>

namespace testsupport::sim {

// Held by value so that the simulator outlives any reset of the core's allocator.
struct TrajectorySimulator::Earth {
    ellipsoide value{};
    const ellipsoide* model = &value;
    // The ellipsoid is set up as WGS84 and its equatorial gravity is then overwritten with
    // ELLIPSOIDE_GRAVITE_EQUATEUR. model points at this object's own value.
    Earth() { ellipsoide_init(&value, ELLIPSOIDE_WGS84); value.gravite_equateur = ELLIPSOIDE_GRAVITE_EQUATEUR; }
};

namespace {

constexpr double kStep = 1e-3; // numerical differentiation step, s

struct Derivatives {
    Kinematics k;
    double rollRate, pitchRate, headingRate;
    Vec3 acceleration;
};

// Five-point central differences: exact to the fourth order, so the rates are good to
// about 1e-12 for smooth profiles.
Derivatives Differentiate(const Trajectory& trajectory, double t)
{
    const Kinematics m2 = trajectory.at(t - 2 * kStep);
    const Kinematics m1 = trajectory.at(t - kStep);
    const Kinematics p1 = trajectory.at(t + kStep);
    const Kinematics p2 = trajectory.at(t + 2 * kStep);
    // The stencil is (f(t−2h) − 8f(t−h) + 8f(t+h) − f(t+2h)) / 12h. Each Differentiate calls at()
    // five times.
    auto d = [](double a, double b, double c, double e) { return (a - 8 * b + 8 * c - e) / (12 * kStep); };
    Derivatives r;
    r.k = trajectory.at(t);
    r.rollRate = d(m2.roll, m1.roll, p1.roll, p2.roll);
    r.pitchRate = d(m2.pitch, m1.pitch, p1.pitch, p2.pitch);
    r.headingRate = d(m2.heading, m1.heading, p1.heading, p2.heading);
    r.acceleration = {d(m2.velocity.x, m1.velocity.x, p1.velocity.x, p2.velocity.x),
                      d(m2.velocity.y, m1.velocity.y, p1.velocity.y, p2.velocity.y),
                      d(m2.velocity.z, m1.velocity.z, p1.velocity.z, p2.velocity.z)};
    return r;
}

} // namespace

TrajectorySimulator::TrajectorySimulator(std::shared_ptr<const Trajectory> trajectory,
                                         const SimulatorConfig& config)
    : m_trajectory(std::move(trajectory)), m_config(config), m_rng(config.errors.seed),
      m_earth(std::make_unique<Earth>())
{
    // Clamping to at least 1 keeps the sub-step h finite and makes the loop in next() run.
    if (m_config.subSteps < 1) m_config.subSteps = 1;
    m_state = evaluate(0, config.latitude, config.longitude, config.altitude);
    if (m_config.keepHistory) m_history.push_back(m_state);
}

TrajectorySimulator::~TrajectorySimulator() = default;

double TrajectorySimulator::invMeridianRadius(double latitude, double altitude) const
{
    return ellipsoide_inv_rayon_meridien(m_earth->model, std::sin(latitude), altitude);
}

double TrajectorySimulator::invTransverseRadius(double latitude, double altitude) const
{
    return ellipsoide_inv_rayon_transverse(m_earth->model, std::sin(latitude), altitude);
}

double TrajectorySimulator::gravity(double latitude, double altitude) const
{
    return ellipsoide_gravite(m_earth->model, std::sin(latitude), std::cos(latitude), altitude);
}

TrajectorySimulator::Position TrajectorySimulator::derivative(double t, const Position& p) const
{
    const Vec3 v = m_trajectory->at(t).velocity;
    // Latitude rate is north speed over the meridian radius. Longitude rate is east speed (−y)
    // over transverse radius times cos(latitude). Altitude rate is the up speed.
    return {v.x * invMeridianRadius(p.lat, p.alt), -v.y * invTransverseRadius(p.lat, p.alt) / std::cos(p.lat), v.z};
}

TrajectorySimulator::Position TrajectorySimulator::rk4(double t, const Position& p, double h) const
{
    auto add = [](const Position& a, const Position& d, double s) {
        return Position{a.lat + d.lat * s, a.lon + d.lon * s, a.alt + d.alt * s};
    };
    const Position k1 = derivative(t, p);
    // Classical fourth-order Runge–Kutta; the velocity depends on time only, and position enters
    // only through the radii.
    const Position k2 = derivative(t + h / 2, add(p, k1, h / 2));
    const Position k3 = derivative(t + h / 2, add(p, k2, h / 2));
    const Position k4 = derivative(t + h, add(p, k3, h));
    return {p.lat + h / 6 * (k1.lat + 2 * k2.lat + 2 * k3.lat + k4.lat),
            p.lon + h / 6 * (k1.lon + 2 * k2.lon + 2 * k3.lon + k4.lon),
            p.alt + h / 6 * (k1.alt + 2 * k2.alt + 2 * k3.alt + k4.alt)};
}

TruthState TrajectorySimulator::evaluate(double t, double latitude, double longitude, double altitude) const
{
    // Position is taken as given, not integrated; everything else comes from the trajectory at t.
    const Derivatives d = Differentiate(*m_trajectory, t);
    TruthState s;
    s.t = t;
    s.latitude = latitude;
    s.longitude = longitude;
    s.altitude = altitude;
    s.velocity = d.k.velocity;
    s.roll = d.k.roll;
    s.pitch = d.k.pitch;
    s.heading = d.k.heading;
    s.attitude = attitudeFromEuler(d.k.roll, d.k.pitch, d.k.heading);

    // q = qz(-heading) qy(pitch) qx(roll); w_nb = roll' x + qx*(pitch' y) + (qy qx)*(-heading' z).
    const Quat qx = Quat::axisAngle(kAxisX, d.k.roll);
    // Each Euler rate acts about an axis of an intermediate frame, so it is brought into body axes
    // through the inner rotations only.
    const Quat qyx = Quat::axisAngle(kAxisY, d.k.pitch) * qx;
    s.navigationRate = kAxisX * d.rollRate + qx.rotateInverse(kAxisY * d.pitchRate)
                       + qyx.rotateInverse(kAxisZ * -d.headingRate);

    const double sl = std::sin(latitude), cl = std::cos(latitude);
    // Earth rate in north-west-up has no west component: cos(latitude) north and sin(latitude) up.
    const Vec3 earth{kEarthRate * cl, 0, kEarthRate * sl};
    const Vec3& v = s.velocity;
    const double rhoNorth = -v.y * invTransverseRadius(latitude, altitude);
    // The up component uses tan(latitude) and grows without bound toward the poles.
    const Vec3 transport{rhoNorth, v.x * invMeridianRadius(latitude, altitude), sl / cl * rhoNorth};

    // The body rate relative to the inertial frame is the rate relative to the navigation frame
    // plus the navigation frame's own rate, both in body axes.
    s.inertialRate = s.navigationRate + s.attitude.rotateInverse(earth + transport);
    // v' = f + v x (2 earth + transport) + (0, 0, -g)
    const Vec3 forceNav = d.acceleration - v.cross(earth * 2 + transport) + Vec3{0, 0, gravity(latitude, altitude)};
    s.specificForce = s.attitude.rotateInverse(forceNav);
    return s;
}

// Specific force sensed at the accelerometer lever arm: f + w' x r + w x (w x r), IMU axes.
Vec3 TrajectorySimulator::accelAtLeverArm(double t, const Position& p, const TruthState& s) const
{
    const Vec3& r = m_config.accelLeverArm;
    const Quat& m = m_config.bodyFromImu;
    // Everything here is in IMU axes, reached through the inverse of bodyFromImu.
    const Vec3 w = m.rotateInverse(s.inertialRate);
    auto rate = [&](double dt) {
        return m.rotateInverse(evaluate(t + dt, p.lat, p.lon, p.alt).inertialRate);
    };
    // Angular acceleration uses the same five-point stencil, holding the position fixed. This
    // costs four extra evaluate calls, each with five trajectory evaluations.
    const Vec3 m2 = rate(-2 * kStep), m1 = rate(-kStep), p1 = rate(kStep), p2 = rate(2 * kStep);
    const Vec3 wdot = (m2 - m1 * 8 + p1 * 8 - p2) * (1.0 / (12 * kStep));
    return m.rotateInverse(s.specificForce) + wdot.cross(r) + w.cross(w.cross(r));
}

ImuSample TrajectorySimulator::next()
{
    const double T = period();
    const int n = m_config.subSteps;
    const double h = T / n;
    const bool leverArm = m_config.accelLeverArm.norm() > 0;
    const Quat& m = m_config.bodyFromImu;

    Position p{m_state.latitude, m_state.longitude, m_state.altitude};
    const double t0 = static_cast<double>(m_index) * T;
    Vec3 dtheta, dv;
    auto gyro = [&](const TruthState& s) { return m.rotateInverse(s.inertialRate); };
    auto accel = [&](double t, const Position& q, const TruthState& s) {
        return leverArm ? accelAtLeverArm(t, q, s) : m.rotateInverse(s.specificForce);
    };

    TruthState a = evaluate(t0, p.lat, p.lon, p.alt);
    Vec3 ga = gyro(a), fa = accel(t0, p, a);
    for (int i = 0; i < n; ++i) {
        const double ta = t0 + i * h;
        // Two half-step RK4 calls give the mid-step and end positions needed for Simpson's 1–4–1
        // weights.
        const Position pm = rk4(ta, p, h / 2);
        const Position pb = rk4(ta + h / 2, pm, h / 2);
        const TruthState sm = evaluate(ta + h / 2, pm.lat, pm.lon, pm.alt);
        // The final sub-step ends exactly at (m_index + 1)·T, so sample times do not drift through
        // accumulated h.
        const double tb = (i + 1 == n) ? static_cast<double>(m_index + 1) * T : ta + h;
        const TruthState sb = evaluate(tb, pb.lat, pb.lon, pb.alt);
        const Vec3 gm = gyro(sm), gb = gyro(sb);
        const Vec3 fm = accel(ta + h / 2, pm, sm), fb = accel(tb, pb, sb);
        // Simpson's rule over the step
        dtheta += (ga + gm * 4 + gb) * (h / 6);
        dv += (fa + fm * 4 + fb) * (h / 6);
        p = pb;
        // The end state becomes the next sub-step's start, saving one evaluate per sub-step.
        a = sb;
        ga = gb;
        fa = fb;
    }
    // The stored state is the one at the end of the period, so history entries sit at multiples of
    // T.
    m_state = a;
    ++m_index;
    if (m_config.keepHistory) m_history.push_back(m_state);

    const ImuErrors& e = m_config.errors;
    std::normal_distribution<double> normal(0.0, 1.0);
    const double sq = std::sqrt(T);
    ImuSample out;
    out.t = m_state.t;
    const double th[3] = {dtheta.x, dtheta.y, dtheta.z};
    const double ve[3] = {dv.x, dv.y, dv.z};
    const double gb[3] = {e.gyroBias.x, e.gyroBias.y, e.gyroBias.z};
    const double ab[3] = {e.accelBias.x, e.accelBias.y, e.accelBias.z};
    const double gs[3] = {e.gyroScale.x, e.gyroScale.y, e.gyroScale.z};
    const double as[3] = {e.accelScale.x, e.accelScale.y, e.accelScale.z};
    for (int i = 0; i < 3; ++i) {
        // Biases are rates, so they are multiplied by T: 1e-5 rad/s at T = 0.01 adds 1e-7 rad per
        // sample. Noise is scaled by sqrt(T), and draws alternate gyro then accel per axis, only
        // for positive noise levels.
        out.dtheta[i] = th[i] * (1 + gs[i]) + gb[i] * T;
        out.dv[i] = ve[i] * (1 + as[i]) + ab[i] * T;
        if (e.gyroNoise > 0) out.dtheta[i] += e.gyroNoise * sq * normal(m_rng);
        if (e.accelNoise > 0) out.dv[i] += e.accelNoise * sq * normal(m_rng);
    }
    return out;
}

std::vector<ImuSample> TrajectorySimulator::run(int samples)
{
    std::vector<ImuSample> out;
    // A negative count is treated as zero and yields an empty list.
    out.reserve(static_cast<std::size_t>(std::max(samples, 0)));
    for (int i = 0; i < samples; ++i) out.push_back(next());
    return out;
}

TruthState TrajectorySimulator::truthAt(double t) const
{
    // Without history, the current state is returned whatever t is.
    if (m_history.empty()) return m_state;
    if (t <= m_history.front().t) {
        const TruthState& f = m_history.front();
        // Outside the stored span, the position is held at the nearest end state while attitude
        // and rates are evaluated at t.
        return evaluate(t, f.latitude, f.longitude, f.altitude);
    }
    if (t >= m_history.back().t) {
        const TruthState& b = m_history.back();
        return evaluate(t, b.latitude, b.longitude, b.altitude);
    }
    const double T = period();
    std::size_t i = static_cast<std::size_t>((t - m_history.front().t) / T);
    // The clamp keeps i + 1 a valid index when rounding pushes i to the last entry. For example, T
    // = 0.01 and t = 0.253 give i = 25 and u = 0.3.
    i = std::min(i, m_history.size() - 2);
    const TruthState& a = m_history[i];
    const TruthState& b = m_history[i + 1];
    const double u = (t - a.t) / (b.t - a.t);
    return evaluate(t, a.latitude + u * (b.latitude - a.latitude), a.longitude + u * (b.longitude - a.longitude),
                    a.altitude + u * (b.altitude - a.altitude));
}

} // namespace testsupport::sim
