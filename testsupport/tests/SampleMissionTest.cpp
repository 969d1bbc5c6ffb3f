// The sample mission: what it writes, read back with the product's readers, and a short
// single-pass run of the built engine program on it.

#include "testsupport/mission/OutputSummary.h"
#include "testsupport/mission/SampleMission.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfRecords.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velin/VelinPackets.h"
#include "model/parameters/ParametersFile.h"
#include "model/sensors/Sensors.h"
#include "testsupport/TempDir.h"
#include "testsupport/process/RunProgram.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <fstream>

namespace {

using namespace testsupport::mission;
using namespace Persistance_Kvf_Velin;

// Radians per degree. It turns the truth's roll, which is in degrees, into the radians that the
// summed gyro counts give.
constexpr double kDeg = 0.0174532925199433;

// Packets of a channel of an input file, in file order.
template <class Packet>
std::vector<Packet> ReadChannel(CKvfVelinFileV3& file, E_velinChannel slot)
{
    std::vector<Packet> packets;
    // A missing channel or a failed rewind gives an empty vector, so the size assertions fail
    // instead of crashing. Rewinding first lets the same channel be read again from its first
    // packet, as the depth channel is below.
    auto* channel = file.GetChannel(slot);
    if (channel == nullptr || !channel->Rewind())
        return packets;
    Packet p;
    while (channel->ReadNext(p))
        packets.push_back(p);
    return packets;
}

TEST(SampleMission, WritesTheChannelsTheParametersAndTheTruth)
{
    testsupport::TempDir dir;
    MissionOptions options;
    // 14000 frames over 70 s is one frame every 5 ms, or 200 per second.
    options.duration = 70; // 14000 frames: the counter wraps
    options.alignment = 5;
    options.outageLength = 0;
    options.twoPass = false;
    MissionResult result;
    ASSERT_TRUE(WriteSampleMission(dir / "m", options, result)) << result.error;

    CKvfVelinFileV3 file;
    ASSERT_TRUE(file.Open(result.input.string(), false));
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    ASSERT_TRUE(file.ReadHeader(header, unsupported));

    const auto imu = ReadChannel<CKvfVelinImuPacketV2>(file, E_velinImu);
    ASSERT_EQ(imu.size(), 14000u);
    EXPECT_EQ(result.imuSamples, 14000);
    // Frames 5999 and 6000 sit on either side of the wrap, since the counter runs modulo 6000.
    // Frame 13999 is the last one.
    for (std::size_t i : {std::size_t{0}, std::size_t{5999}, std::size_t{6000}, std::size_t{13999}}) {
        std::uint16_t counter = 0;
        imu[i].GetUShortValue(CKvfVelinImuPacketV2::E_frameCounter, counter);
        EXPECT_EQ(counter, i % 6000) << i;
        // Frame i is dated (i + 1) * 50000 ticks, so frame 0 lies one frame step after zero and
        // frame 13999 lies at 700 000 000 ticks.
        EXPECT_EQ(imu[i].GetDate().GetTicks(), static_cast<std::int64_t>(i + 1) * 50000) << i;
    }
    // Over the first 5 s alongside: the accelerometers sense gravity (counts of 1e-7 m/s)
    // and the roll gyro the roll of the swell (counts of 1e-3 arc second) and a little earth rate.
    double dv[3] = {0, 0, 0}, dtheta[3] = {0, 0, 0};
    // At 200 frames per second, 1000 frames are the first 5 s, which is the alignment set above.
    for (std::size_t i = 0; i < 1000; ++i)
        for (int k = 0; k < 3; ++k) {
            std::int32_t fog = 0, acc = 0;
            imu[i].GetLongValue(CKvfVelinImuPacketV2::E_fog1 + k, fog);
            imu[i].GetLongValue(CKvfVelinImuPacketV2::E_acc1 + k, acc);
            // One count of 1e-3 arc second is 4.848e-9 rad, so dtheta holds the total angle turned
            // in radians.
            dtheta[k] += fog * 4.848136811095361e-9;
            dv[k] += acc * 1e-7;
        }
    // dv[2] over 5 s is the mean vertical specific force, which should be close to gravity.
    EXPECT_NEAR(dv[2] / 5, 9.809, 0.1); // the heave moves it a little
    EXPECT_LT(std::hypot(dv[0], dv[1]) / 5, 0.5); // swell tilts of a degree or two
    // Truth records are one per second starting at t = 1, so index 4 is the record at 5 s.
    ASSERT_DOUBLE_EQ(result.truth.records[4].t, 5.0);
    // The summed roll increments over 5 s should match the truth roll at 5 s. The 3e-4 rad
    // tolerance leaves room for the earth-rate part.
    EXPECT_NEAR(dtheta[0], result.truth.records[4].roll * kDeg, 3e-4);
    // This keeps the check above from passing when both values are near zero: 0.005 rad is about
    // 0.29 degrees of swell roll.
    EXPECT_GT(std::fabs(dtheta[0]), 0.005);

    // The GPS and depth channels give one packet per second from 1 to 70 s. The DVL gives 350
    // packets, five per second.
    EXPECT_EQ(ReadChannel<CKvfVelinTavixNavPacketV2>(file, E_velinTavixNav).size(), 71u); // 0 to 70 s
    const auto gps = ReadChannel<CKvfVelinGpsPacketV2>(file, E_velinGps1);
    ASSERT_EQ(gps.size(), 70u);
    double latitude = 0;
    gps.front().GetDoubleValue(CKvfVelinGpsPacketV2::E_latitude, latitude);
    EXPECT_NEAR(latitude, 48.3, 1e-4);
    EXPECT_EQ(ReadChannel<CKvfVelinDvlPacketV1>(file, E_velinDvlBottomTrack).size(), 350u);
    EXPECT_EQ(ReadChannel<CKvfVelinDepthPacketV1>(file, E_velinDepth).size(), 70u);
    float depth = 0;
    // ReadChannel rewinds, so reading this channel a second time starts again at its first packet.
    ReadChannel<CKvfVelinDepthPacketV1>(file, E_velinDepth)
        .front()
        .GetFloatValue(CKvfVelinDepthPacketV1::E_depth, depth);
    EXPECT_NEAR(depth, 2.5, 0.5); // sensor 2 m below an IMU half a metre under water

    std::string error;
    const auto parameters = Metier_Velmar::ReadParametersFile(result.parameters.string(), error);
    ASSERT_NE(parameters, nullptr) << error;
    // With twoPass off, the written parameters are expected to carry mode 0.
    EXPECT_EQ(parameters->m_processingMode, 0);
    EXPECT_EQ(parameters->m_inputDataFile->m_path, result.input.string());
    EXPECT_EQ(parameters->m_outputDataFile->m_path, result.output.string());
    ASSERT_EQ(parameters->m_sensors.size(), 3u);
    // The sensors are expected in the order GPS, DVL, depth. A dynamic_cast to the wrong type
    // yields null, which the loop reports along with the expected slot.
    const std::pair<const Metier_Velmar::CVlmSensor*, E_velinChannel> bound[] = {
        {dynamic_cast<const Metier_Velmar::CVlmSensorGps*>(parameters->m_sensors[0].get()), E_velinGps1},
        {dynamic_cast<const Metier_Velmar::CVlmSensorDvl*>(parameters->m_sensors[1].get()), E_velinDvlBottomTrack},
        {dynamic_cast<const Metier_Velmar::CVlmSensorDepth*>(parameters->m_sensors[2].get()), E_velinDepth}};
    for (const auto& [sensor, slot] : bound) {
        ASSERT_NE(sensor, nullptr) << slot;
        ASSERT_NE(sensor->m_channel, nullptr) << slot;
        EXPECT_EQ(sensor->m_channel->m_channelId, slot);
        EXPECT_FALSE(sensor->m_rejectionGroups.empty());
    }

    Truth truth;
    // The truth file read back from disk must agree with the truth held in memory by the writer.
    ASSERT_TRUE(ReadTruthFile(result.truthFile, truth, error)) << error;
    ASSERT_EQ(truth.records.size(), 70u);
    EXPECT_EQ(truth.records.size(), result.truth.records.size());
    EXPECT_DOUBLE_EQ(truth.records.back().t, 70.0);
    EXPECT_NEAR(truth.records.back().latitude, result.truth.records.back().latitude, 1e-9);
    EXPECT_NEAR(truth.records.back().heading, result.truth.records.back().heading, 1e-4);
    EXPECT_DOUBLE_EQ(truth.alignmentEnd, 5.0);
}

TEST(SampleMission, TruthFileIsReadUnderADecimalCommaLocaleAndRefusesDamage)
{
    testsupport::TempDir dir;
    Truth truth;
    truth.outageBegin = 400;
    truth.outageEnd = 490.5;
    truth.alignmentEnd = 300;
    // Fields run from t, latitude and longitude to heading last. The two headings, 359.5 and 0.5,
    // lie on either side of north.
    truth.records.push_back({1.0, 48.3, -4.5, -0.25, 1.5, -0.5, 0.01, 1.25, -0.75, 359.5});
    truth.records.push_back({2.0, 48.30001, -4.49999, -0.5, 1.5, -0.5, 0.01, 1.25, -0.75, 0.5});
    std::string error;
    // The returned string may be overwritten by the next setlocale call, so it is copied before
    // the locale is changed.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // Under this locale printf-style conversions use a decimal comma, so writing and reading must
    // not depend on the current locale to round-trip.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may be missing; the C locale then
    ASSERT_TRUE(WriteTruthFile(dir / "t.txt", truth, error)) << error;
    Truth back;
    const bool read = ReadTruthFile(dir / "t.txt", back, error);
    // The locale is restored before any ASSERT, because a failing ASSERT returns from the test and
    // would otherwise leave the comma locale in place.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(back.records.size(), 2u);
    EXPECT_DOUBLE_EQ(back.outageEnd, 490.5);
    // The outage is half-open: it includes its begin at 400 but not its end at 490.5.
    EXPECT_TRUE(back.InOutage(400) && !back.InOutage(490.5));
    EXPECT_DOUBLE_EQ(back.records[1].longitude, -4.49999);
    EXPECT_DOUBLE_EQ(back.records[0].heading, 359.5);

    // The damaged files have, in order: too few fields, a non-numeric field, times going
    // backwards, a latitude of 95, and outage lines with a missing or non-numeric bound.
    for (const char* bad : {"1 2 3\n", "1 48 -4 0 0 0 0 0 0 x\n", "2 48 -4 0 0 0 0 0 0 0\n1 48 -4 0 0 0 0 0 0 0\n",
                            "1 95 -4 0 0 0 0 0 0 0\n", "# gps-outage 1\n1 48 -4 0 0 0 0 0 0 0\n# gps-outage a b\n"}) {
        std::ofstream(dir / "bad.txt", std::ios::trunc) << bad;
        EXPECT_FALSE(ReadTruthFile(dir / "bad.txt", back, error)) << bad;
        // A failed read must leave no records behind, not a partial list.
        EXPECT_TRUE(back.records.empty()) << bad;
    }
}

// The engine program processes a short mission single-pass: one record per second, on
// the truth within the GPS noise alongside and under way, and within a metre in the outage.
TEST(SampleMission, EngineProcessesAShortMissionSinglePass)
{
    testsupport::TempDir dir;
    MissionOptions options;
    options.duration = 480; // 300 s alignment, then 180 s under way
    options.rate = 100;
    options.twoPass = false;
    options.outageLength = 60;
    MissionResult result;
    ASSERT_TRUE(WriteSampleMission(dir.path(), options, result)) << result.error;
    // The 60 s outage is expected to begin 60 s after the alignment ends at 300 s.
    ASSERT_DOUBLE_EQ(result.truth.outageBegin, 360.0);
    // start.txt becomes the program's standard input.
    std::ofstream(dir / "start.txt") << "start\n";
    const auto run = testsupport::RunProgram({std::string(INERTIAL_BIN_DIR) + "/Kalfus", "/remote",
                                              result.parameters.string()},
                                             (dir / "start.txt").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Simulation completed"), std::string::npos) << run.output;

    OutputSummary summary;
    std::string error;
    ASSERT_TRUE(SummarizeOutput(result.output, &result.truth, summary, error)) << error;
    // One record per second from t = 1 to 480.
    EXPECT_EQ(summary.records, 480u);
    EXPECT_DOUBLE_EQ(summary.firstTime, 1.0);
    EXPECT_DOUBLE_EQ(summary.lastTime, 480.0);
    // The phases split the 480 records. Alignment covers t = 1 to 299, which is 299 records. The
    // outage covers 360 to 419, which is 60. With-GPS covers 300 to 359 and 420 to 480, which is
    // 60 plus 61, or 121.
    EXPECT_EQ(summary.alignment.count, 299u);
    EXPECT_EQ(summary.withGps.count, 121u);
    EXPECT_EQ(summary.outage.count, 60u);
    EXPECT_LT(summary.alignment.horizontalRms, 3.0) << FormatSummary(summary);
    EXPECT_LT(summary.withGps.horizontalRms, 1.0) << FormatSummary(summary);
    EXPECT_LT(summary.outage.horizontalMax, 1.0) << FormatSummary(summary);
    EXPECT_LT(summary.withGps.verticalRms, 0.5) << FormatSummary(summary);
}

} // namespace
