/*
 * Writes a complete simulated mission into a folder: the input packet file, the parameters file
 * that points the engine at it, and a truth file of the simulated states at each output period.
 * WriteSampleMission checks the options and places an optional GPS outage. It then steps a
 * trajectory simulator sample by sample, writing each IMU frame as integer counts and, when they
 * are due, GPS, DVL, depth and once-a-second navigation packets, while it collects truth records.
 * The input file is closed before the parameters are written, because WriteParameters reads its
 * channel table back to bind the sensors. Any failure stops the run and leaves the reason in the
 * result's error.
 */
#include "testsupport/mission/SampleMission.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfRecords.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velin/VelinPackets.h"
#include "model/files/DataFile.h"
#include "model/parameters/ParametersFile.h"
#include "model/sensors/Sensors.h"
#include "testsupport/sim/AidingSimulator.h"
#include "testsupport/sim/TrajectorySimulator.h"

#include <cmath>
#include <random>

namespace testsupport::mission {

namespace {

using namespace Persistance_Kvf_Velin;
using Outils_Temps::CDateTimeSpan;
using sim::Vec3;

constexpr double kDeg = 0.0174532925199433;
constexpr double kDegPerHour = 4.84813681109536e-6; // rad/s
constexpr double kMicroG = 9.80665e-6;              // m/s^2
constexpr double kFogUnit = 4.848136811095361e-9;   // rad per count
constexpr double kAccUnit = 1e-7;                   // m/s per count
constexpr std::int64_t kTicksPerSecond = 10000000;

// Where the vessel starts, degrees and metres (IMU a little below the waterline).
constexpr double kStartLatitude = 48.3, kStartLongitude = -4.5, kStartAltitude = -0.5;
constexpr double kStartHeading = 30.0;

// Lever arms from the IMU, body axes (forward, left, up), m.
const Vec3 kGpsArm{-3.0, 0.6, 9.0};
const Vec3 kDvlArm{1.5, 0.0, -2.5};
const Vec3 kDepthArm{0.5, -0.3, -2.0};
// The accelerometer triad's offset of the default housing (code 2), IMU axes; the engine
// removes its effect, so the simulated IMU has it.
const Vec3 kHousingArm{0.056565, -0.067365, 0.057775};
// Written into the parameters as the INS housing, matching the offset that kHousingArm gives the
// simulated accelerometers.
constexpr int kHousing = 2;

// Sensor noise (1 sigma) and what the packets announce.
constexpr double kDvlNoise = 0.005, kDvlSigma = 0.01;
constexpr double kDepthNoise = 0.02, kDepthSigma = 0.05;
// Status word 1 of the INS navigation records: altitude from depth, or from GPS without it.
constexpr std::uint32_t kAltitudeFromGps = 1u << 4, kAltitudeFromDepth = 1u << 5;

// Writes the value with the first setter the field accepts: double, float, then 8-, 32-bit
// unsigned, 32-bit signed and 16-bit integers. The integer casts truncate, so 0.5 sent to an
// integer field becomes 0; false means no setter accepted the field.
bool SetNumber(Persistance_Kvf::CKvfPacket& p, int i, double v)
{
    return p.SetDoubleValue(i, v) || p.SetFloatValue(i, static_cast<float>(v)) ||
           p.SetUCharValue(i, static_cast<std::uint8_t>(v)) || p.SetULongValue(i, static_cast<std::uint32_t>(v)) ||
           p.SetLongValue(i, static_cast<std::int32_t>(v)) || p.SetUShortValue(i, static_cast<std::uint16_t>(v));
}

double Wrap360(double degrees)
{
    // fmod keeps the sign of its argument, so a negative result is moved up: -30 gives 330.
    double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360.0 : d;
}

std::shared_ptr<sim::ManoeuvreTrajectory> MakeTrajectory(const MissionOptions& o)
{
    auto t = std::make_shared<sim::ManoeuvreTrajectory>(0.0, 0.0, kStartHeading * kDeg, 0.0);
    // The roll, pitch and heave sines are set once for the whole trajectory; accelerate is given
    // the alignment end, the 30 s ramp and the target speed.
    t->rollSine(1.5 * kDeg, 9.0).pitchSine(0.7 * kDeg, 6.5, 0.4).heaveSine(0.25, 8.0, 1.1);
    const double rampUp = 30;
    t->accelerate(o.alignment, rampUp, o.speed);
    // Lawnmower: legs of 240 s, 180-degree turns at 3 deg/s, alternately to port and starboard.
    const double leg = 240, turn = 60, ramp = 5;
    int i = 0;
    // The first turn comes after the ramp and one leg, and turns are added only while turn and
    // ramp end before the mission does; each cycle lasts 305 s, and 60 s at 3 deg/s makes the 180
    // degrees. Example: alignment 300 s gives turns at 570, 875, 1180 s and so on, at +3 deg/s for
    // the first and -3 for the next.
    for (double t0 = o.alignment + rampUp + leg; t0 + turn + ramp < o.duration; t0 += leg + turn + ramp, ++i)
        t->turn(t0, t0 + turn, ramp, (i % 2 ? -3.0 : 3.0) * kDeg);
    return t;
}

sim::ImuErrors MakeErrors(const MissionOptions& o)
{
    sim::ImuErrors e;
    e.seed = o.seed;
    // The tactical grade gets larger biases and noises than the default grade; the seed makes the
    // IMU errors repeatable.
    if (o.tactical) {
        e.gyroBias = {0.8 * kDegPerHour, -0.6 * kDegPerHour, 0.7 * kDegPerHour};
        e.accelBias = {300 * kMicroG, -250 * kMicroG, 200 * kMicroG};
        e.gyroNoise = 0.05 * kDeg / 60;          // 0.05 deg/sqrt(h)
        e.accelNoise = 50 * kMicroG;             // 50 ug/sqrt(Hz)
    } else {
        e.gyroBias = {0.01 * kDegPerHour, -0.008 * kDegPerHour, 0.006 * kDegPerHour};
        e.accelBias = {50 * kMicroG, -40 * kMicroG, 30 * kMicroG};
        e.gyroNoise = 0.002 * kDeg / 60;
        e.accelNoise = 20 * kMicroG;
    }
    return e;
}

// Aiding of `rate` Hz is due at IMU sample k (from 1) when a multiple of its period falls in
// the sample.
bool Due(std::int64_t k, int imuRate, double rate)
{
    // A rate of zero or less means the sensor is off.
    if (rate <= 0)
        return false;
    // slot(n) counts the aiding periods elapsed after n IMU samples, and the aiding is due when
    // sample k enters a new one; 1e-9 absorbs rounding at exact multiples. Example: IMU at 20 Hz
    // and GPS at 1 Hz give slot(19) = 0 and slot(20) = 1, so fixes are due at k = 20, 40 and so
    // on.
    const auto slot = [&](std::int64_t n) { return static_cast<std::int64_t>(std::floor(n * rate / imuRate + 1e-9)); };
    return slot(k) != slot(k - 1);
}

// The input packet file, written packet by packet as the simulation runs.
class InputWriter {
public:
    bool Open(const std::filesystem::path& path, std::string& error)
    {
        if (!m_file.Open(path.string(), true)) {
            error = "cannot create " + path.string();
            return false;
        }
        Persistance_Kvf::S_kvfFileHeader header;
        Persistance_Kvf::CopyFixedText(header.producer, sizeof header.producer, "SampleMission", true);
        Persistance_Kvf::CopyFixedText(header.fileName, sizeof header.fileName, path.filename().string(), true);
        if (!m_file.Create(header)) {
            error = "cannot write the header of " + path.string();
            return false;
        }
        return true;
    }
    // When the file has no channel in that slot, nothing is written and the result is false.
    bool Append(E_velinChannel slot, const Persistance_Kvf::CKvfPacket& packet)
    {
        const auto* channel = m_file.GetChannel(slot);
        return channel != nullptr && m_file.AppendPacket(channel->GetId(), packet.GetData(), packet.GetSize());
    }
    bool Close() { return m_file.Close(); }

private:
    CKvfVelinFileV3 m_file;
};

// Integer increments of the IMU: the counts of each sample carry the rounding of the
// previous ones, as a counter read at each frame does.
class Counter {
public:
    explicit Counter(double unit) : m_unit(unit) {}
    std::int32_t Next(double increment)
    {
        // The running sum in counts is rounded, and only its change since the last call is
        // emitted, so rounding never builds up. With unit 1 and increments of 0.4, the counts are
        // 0, 1, 0, 1, 0, and the emitted total stays within half a count of the true sum.
        m_sum += increment / m_unit;
        const auto total = static_cast<std::int64_t>(std::llround(m_sum));
        const auto counts = total - m_emitted;
        m_emitted = total;
        return static_cast<std::int32_t>(counts);
    }

private:
    double m_unit;
    double m_sum = 0;
    std::int64_t m_emitted = 0;
};

// A sensor bound to its channel of the input file, as the project's channels were read from
// the file's channel table (null when the file has no such channel).
template <class T>
T* AddSensor(Metier_Velmar::CVlmSimulationParameters& p, E_velinChannel slot,
             std::initializer_list<const char*> groups, const Vec3& arm)
{
    // The channel is looked up by the slot's number; a slot missing from the channel table gives
    // null, which every caller treats as a failure.
    Metier_Velmar::CVlmDataFileChannel* channel = p.m_inputDataFile->FindChannelById(static_cast<std::uint16_t>(slot));
    if (channel == nullptr)
        return nullptr;
    auto sensor = std::make_unique<T>();
    sensor->m_parameters = &p;
    sensor->m_channel = channel;
    // One rejection group is made per name, each pointing back to its sensor; p.m_sensors owns the
    // sensor, so the returned raw pointer lives as long as p.
    for (const char* name : groups) {
        auto group = std::make_unique<Metier_Velmar::CVlmRejectionGroup>();
        group->m_owner = sensor.get();
        group->m_name = name;
        sensor->m_rejectionGroups.push_back(std::move(group));
    }
    sensor->m_leverArm = std::make_unique<Metier_Positioning::CLeverArm>(arm.x, arm.y, arm.z);
    T* raw = sensor.get();
    p.m_sensors.push_back(std::move(sensor));
    return raw;
}

bool WriteParameters(const MissionOptions& o, MissionResult& r)
{
    Metier_Velmar::CVlmSimulationParameters p;
    // Two-pass processing is mode 1; otherwise mode 0.
    p.m_processingMode = o.twoPass ? 1 : 0;
    p.m_heaveAlgorithm = 0;
    p.m_seaState = 1;
    p.m_gpsAltitudeReference = 0;
    p.m_referencePosition = Metier_Positioning::CPosition(kStartLongitude, kStartLatitude, kStartAltitude);
    p.m_defaultOutputRate = o.outputRate;
    p.m_simulationBegin = CDateTimeSpan(0);
    // The simulation end is given in ticks: 330 s gives 3.3e9.
    p.m_simulationEnd = CDateTimeSpan(static_cast<std::int64_t>(std::llround(o.duration * kTicksPerSecond)));
    p.m_inputDataFile->m_path = r.input.string();
    p.m_outputDataFile->m_path = r.output.string();
    // The channels as a new project takes them from the file (names, and sensor classes as
    // descriptions), so that the channel chooser lists each sensor's own.
    if (!Metier_Velmar::ReadChannelTable(r.input.string(), *p.m_inputDataFile)) {
        r.error = "cannot read the channels of " + r.input.string();
        return false;
    }

    auto& ins = *p.m_insConfiguration;
    ins.m_roughMisalignment = 0;
    ins.m_insType->m_equipment = 9;
    ins.m_insType->m_housing = kHousing;
    ins.m_insType->m_gyroClass = o.tactical ? 1 : 2;
    ins.m_insType->m_accelerometerClass = o.tactical ? 1 : 2;
    ins.m_insType->m_saturation = 2; // sea
    ins.m_insType->m_algorithm = 1;

    // Sensors are added only for aiding that is simulated; a failure here leaves r.error empty, so
    // the caller's message then names only the parameters file.
    if (o.gpsRate > 0 && !AddSensor<Metier_Velmar::CVlmSensorGps>(p, E_velinGps1, {"Horizontal", "Vertical"}, kGpsArm))
        return false;
    if (o.dvlRate > 0 &&
        !AddSensor<Metier_Velmar::CVlmSensorDvl>(p, E_velinDvlBottomTrack, {"Bottom speed", "Water speed"}, kDvlArm))
        return false;
    if (o.depthRate > 0 && !AddSensor<Metier_Velmar::CVlmSensorDepth>(p, E_velinDepth, {"Depth"}, kDepthArm))
        return false;

    return Metier_Velmar::WriteParametersFile(p, r.parameters.string(), r.error);
}

bool Fail(MissionResult& r, std::string why)
{
    r.error = std::move(why);
    return false;
}

} // namespace

bool IsSupportedImuRate(int rate)
{
    return rate == 20 || rate == 25 || rate == 50 || rate == 100 || rate == 200;
}

bool WriteSampleMission(const std::filesystem::path& folder, const MissionOptions& o, MissionResult& r)
{
    r = MissionResult{};
    // Each check is written as !(x >= bound) so that a NaN option fails it too.
    if (!IsSupportedImuRate(o.rate))
        return Fail(r, "IMU rate must be 20, 25, 50, 100 or 200 Hz");
    if (!(o.duration >= 10) || !(o.duration <= 48 * 3600.0))
        return Fail(r, "duration must be between 10 s and 48 h");
    if (!(o.outputRate > 0) || !(o.alignment >= 0) || !(o.outageLength >= 0))
        return Fail(r, "output rate must be positive, alignment and outage not negative");
    if (!(o.gpsRate >= 0 && o.dvlRate >= 0 && o.depthRate >= 0) || o.gpsRate > o.rate || o.dvlRate > o.rate ||
        o.depthRate > o.rate || !(o.gpsNoise >= 0 && o.gpsVerticalNoise >= 0))
        return Fail(r, "sensor rates must be between 0 and the IMU rate, noises not negative");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return Fail(r, "cannot create " + folder.string() + ": " + ec.message());
    const auto base = std::filesystem::absolute(folder, ec);
    // The paths are built on the absolute folder; the input and output paths are then written into
    // the parameters file by WriteParameters.
    r.input = base / o.inputName;
    r.parameters = base / o.parametersName;
    r.output = base / o.outputName;
    r.truthFile = base / o.truthName;

    // The outage sits at 60 % of the transit, ending at least a minute before the end.
    Truth& truth = r.truth;
    truth.alignmentEnd = o.alignment;
    if (o.outageLength > 0) {
        // Example: duration 3600, alignment 300 and outage 120 give a transit of 3300 and a begin
        // of 300 + 1980 = 2280, below the 3600 - 60 - 120 = 3420 limit, so the outage covers 2280
        // to 2400 s. No outage is placed if it would start within 30 s of the alignment end.
        const double transit = o.duration - o.alignment;
        double begin = o.alignment + 0.6 * transit;
        begin = std::min(begin, o.duration - 60 - o.outageLength);
        if (begin > o.alignment + 30) {
            truth.outageBegin = std::floor(begin);
            truth.outageEnd = truth.outageBegin + o.outageLength;
        }
    }

    sim::SimulatorConfig config;
    config.rate = o.rate;
    config.subSteps = 1;
    config.latitude = kStartLatitude * kDeg;
    config.longitude = kStartLongitude * kDeg;
    config.altitude = kStartAltitude;
    config.accelLeverArm = kHousingArm;
    config.errors = MakeErrors(o);
    config.keepHistory = false; // the mission is written as it is simulated
    sim::TrajectorySimulator simulator(MakeTrajectory(o), config);
    sim::AidingSimulator aiding(simulator);

    InputWriter writer;
    if (!writer.Open(r.input, r.error))
        return false;

    // The aiding noise is seeded from the options' seed by its own formula, so it is repeatable
    // and apart from the IMU error stream.
    std::mt19937_64 rng(o.seed * 7919 + 17);
    std::normal_distribution<double> normal(0.0, 1.0);
    // The radii are taken once at the start position and used to turn the metre noise into radians
    // for the whole mission.
    const double invRm = simulator.invMeridianRadius(config.latitude, config.altitude);
    const double invRn = simulator.invTransverseRadius(config.latitude, config.altitude);

    CKvfVelinImuPacketV2 imu;
    CKvfVelinTavixNavPacketV2 nav;
    CKvfVelinGpsPacketV2 gps;
    CKvfVelinDvlPacketV1 dvl;
    CKvfVelinDepthPacketV1 depth;
    Counter fog[3] = {Counter(kFogUnit), Counter(kFogUnit), Counter(kFogUnit)};
    Counter acc[3] = {Counter(kAccUnit), Counter(kAccUnit), Counter(kAccUnit)};
    // Integer ticks per sample: 20 Hz gives 500000. Every supported rate divides 1e7 exactly, so
    // sample dates never drift.
    const std::int64_t period = kTicksPerSecond / o.rate;
    const auto samples = static_cast<std::int64_t>(std::llround(o.duration * o.rate));
    const auto outputTicks = static_cast<std::int64_t>(std::llround(o.outputRate * kTicksPerSecond));
    bool ok = true;

    // The altitude-source status bit depends on whether depth is simulated; the east speed is the
    // negated y velocity, as in the truth records.
    auto writeNavigation = [&](const sim::TruthState& s, std::int64_t ticks) {
        nav.Clear();
        nav.SetDateValue(CKvfVelinTavixNavPacketV2::E_date, CDateTimeSpan(ticks));
        nav.SetULongValue(CKvfVelinTavixNavPacketV2::E_algorithmStatus1,
                          o.depthRate > 0 ? kAltitudeFromDepth : kAltitudeFromGps);
        nav.SetDoubleValue(CKvfVelinTavixNavPacketV2::E_latitude, s.latitude / kDeg);
        nav.SetDoubleValue(CKvfVelinTavixNavPacketV2::E_longitude, s.longitude / kDeg);
        SetNumber(nav, CKvfVelinTavixNavPacketV2::E_altitude, s.altitude);
        SetNumber(nav, CKvfVelinTavixNavPacketV2::E_heading, Wrap360(s.heading / kDeg));
        SetNumber(nav, CKvfVelinTavixNavPacketV2::E_roll, s.roll / kDeg);
        SetNumber(nav, CKvfVelinTavixNavPacketV2::E_pitch, s.pitch / kDeg);
        SetNumber(nav, CKvfVelinTavixNavPacketV2::E_speedNorth, s.velocity.x);
        SetNumber(nav, CKvfVelinTavixNavPacketV2::E_speedEast, -s.velocity.y);
        SetNumber(nav, CKvfVelinTavixNavPacketV2::E_speedUp, s.velocity.z);
        ++r.navigationRecords;
        return writer.Append(E_velinTavixNav, nav);
    };
    // A navigation record dated 0 comes before the first IMU sample.
    ok = writeNavigation(simulator.truth(), 0);

    for (std::int64_t k = 0; ok && k < samples; ++k) {
        const sim::ImuSample sample = simulator.next();
        const sim::TruthState& s = simulator.truth();
        // Sample k is dated at the end of its period, (k + 1) * period.
        const std::int64_t ticks = (k + 1) * period;
        const double t = static_cast<double>(ticks) / kTicksPerSecond;

        imu.Clear();
        imu.SetDateValue(CKvfVelinImuPacketV2::E_date, CDateTimeSpan(ticks));
        // The frame counter wraps at 6000.
        imu.SetUShortValue(CKvfVelinImuPacketV2::E_frameCounter, static_cast<std::uint16_t>(k % 6000));
        imu.SetUCharValue(CKvfVelinImuPacketV2::E_dataType, 0); // raw axes, not calibrated
        for (int i = 0; i < 3; ++i) {
            imu.SetLongValue(CKvfVelinImuPacketV2::E_fog1 + i, fog[i].Next(sample.dtheta[i]));
            imu.SetLongValue(CKvfVelinImuPacketV2::E_acc1 + i, acc[i].Next(sample.dv[i]));
        }
        ok = writer.Append(E_velinImu, imu);
        ++r.imuSamples;

        // No fix is written inside the outage; the metre noise becomes radians, the longitude
        // through the cosine of the already noisy latitude.
        if (ok && Due(k + 1, o.rate, o.gpsRate) && !truth.InOutage(t)) {
            double lat, lon, alt;
            aiding.pointPosition(s, kGpsArm, lat, lon, alt);
            lat += o.gpsNoise * normal(rng) * invRm;
            lon += o.gpsNoise * normal(rng) * invRn / std::cos(lat);
            alt += o.gpsVerticalNoise * normal(rng);
            gps.Clear();
            gps.SetDateValue(CKvfVelinGpsPacketV2::E_date, CDateTimeSpan(ticks));
            gps.SetUCharValue(CKvfVelinGpsPacketV2::E_gpsMode, 2); // differential
            gps.SetDoubleValue(CKvfVelinGpsPacketV2::E_latitude, lat / kDeg);
            gps.SetDoubleValue(CKvfVelinGpsPacketV2::E_longitude, lon / kDeg);
            SetNumber(gps, CKvfVelinGpsPacketV2::E_altitude, alt);
            SetNumber(gps, CKvfVelinGpsPacketV2::E_stdDevNorth, o.gpsStdDev);
            SetNumber(gps, CKvfVelinGpsPacketV2::E_stdDevEast, o.gpsStdDev);
            SetNumber(gps, CKvfVelinGpsPacketV2::E_stdDevAltitude, o.gpsVerticalStdDev);
            ok = writer.Append(E_velinGps1, gps);
            ++r.gpsFixes;
        }
        if (ok && Due(k + 1, o.rate, o.dvlRate)) {
            // The velocity at the DVL lever-arm point is rotated by the inverse attitude before
            // the noise is added.
            const Vec3 v = s.attitude.rotateInverse(aiding.pointVelocity(s, kDvlArm));
            dvl.Clear();
            dvl.SetDateValue(CKvfVelinDvlPacketV1::E_date, CDateTimeSpan(ticks));
            SetNumber(dvl, CKvfVelinDvlPacketV1::E_speedX, v.x + kDvlNoise * normal(rng));
            SetNumber(dvl, CKvfVelinDvlPacketV1::E_speedY, v.y + kDvlNoise * normal(rng));
            SetNumber(dvl, CKvfVelinDvlPacketV1::E_speedZ, v.z + kDvlNoise * normal(rng));
            SetNumber(dvl, CKvfVelinDvlPacketV1::E_soundVelocitySensor, 1500.0);
            SetNumber(dvl, CKvfVelinDvlPacketV1::E_altitude, 30.0);
            for (int i = 0; i < 3; ++i)
                SetNumber(dvl, CKvfVelinDvlPacketV1::E_stdDevSpeedX + i, kDvlSigma);
            ok = writer.Append(E_velinDvlBottomTrack, dvl);
            ++r.dvlSamples;
        }
        if (ok && Due(k + 1, o.rate, o.depthRate)) {
            double lat, lon, alt;
            aiding.pointPosition(s, kDepthArm, lat, lon, alt);
            depth.Clear();
            depth.SetDateValue(CKvfVelinDepthPacketV1::E_date, CDateTimeSpan(ticks));
            // The depth is the sensor point's negated altitude plus noise: a point at -2.5 m gives
            // a depth near 2.5 m.
            SetNumber(depth, CKvfVelinDepthPacketV1::E_depth, -alt + kDepthNoise * normal(rng));
            SetNumber(depth, CKvfVelinDepthPacketV1::E_stdDevDepth, kDepthSigma);
            ok = writer.Append(E_velinDepth, depth);
            ++r.depthSamples;
        }
        // Navigation records are written only on whole seconds.
        if (ok && ticks % kTicksPerSecond == 0)
            ok = writeNavigation(s, ticks);
        // o.outputRate is used here as a period in seconds; only samples whose date is a multiple
        // of it give a truth record, e.g. 0.25 s at 20 Hz matches every fifth sample.
        if (ok && outputTicks > 0 && ticks % outputTicks == 0) {
            TruthRecord record;
            record.t = t;
            record.latitude = s.latitude / kDeg;
            // The longitude is brought into [-180, 180] degrees and the heading into [0, 360).
            record.longitude = std::remainder(s.longitude / kDeg, 360.0);
            record.altitude = s.altitude;
            record.speedNorth = s.velocity.x;
            record.speedEast = -s.velocity.y;
            record.speedUp = s.velocity.z;
            record.roll = s.roll / kDeg;
            record.pitch = s.pitch / kDeg;
            record.heading = Wrap360(s.heading / kDeg);
            truth.records.push_back(record);
        }
    }
    // Close runs even after a failed append, and either failure gives the same message.
    if (!writer.Close() || !ok)
        return Fail(r, "cannot write " + r.input.string());
    // The parameters are written after the input file is closed, since WriteParameters reads its
    // channel table.
    if (!WriteParameters(o, r)) {
        r.error = "cannot write " + r.parameters.string() + (r.error.empty() ? "" : ": " + r.error);
        return false;
    }
    return WriteTruthFile(r.truthFile, truth, r.error);
}

} // namespace testsupport::mission
