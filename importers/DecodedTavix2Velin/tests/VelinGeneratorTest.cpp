/*
 * Checks the Velin packets that whole conversions write. It covers IMU increments and their
 * scaling, dropped IMU frames, status packets at the IMU rate, navigation frames, the date window
 * for sensor frames, and bad or unhandled frames. It also covers job failures with their messages.
 * Each case builds a log with the ConversionFixture helpers, runs CConversion and reads packets
 * back by type. The recorder's messages start with a level digit.
 */
#include "importers/DecodedTavix2Velin/tests/ConversionFixture.h"

#include <cmath>

using namespace decodedtest;
using namespace Persistance_Kvf_Velin;
using Application::EJobResult;

namespace
{
using ImuPacket = CKvfVelinImuPacketV2;
using Nav = CKvfVelinTavixNavPacketV2;

std::string Gen3Start(int count = 3) { return ImuRun([](const SImu& f) { return Imu(f); }, 0, count, 1000.0); }
}  // namespace

TEST(VelinGenerator, ScalesAndRoundsImuIncrements)
{
    std::string log = Gen3Start(2);
    SImu f;
    f.counter = 2;
    f.time = 1000.02;
    // Gyro values scale by 10 and accelerations by 100000, then round to the nearest step. 12.6
    // gives 13, -12.6 gives -13, 12.4 gives 12 and -1.26 gives -1.
    f.gyro[0] = 1.26;    // 12.6 mas per frame
    f.gyro[1] = -1.26;
    f.gyro[2] = 1.24;
    f.acc[0] = 0.98;     // 98000 steps of 1e-7 m/s
    f.acc[1] = -0.0000126;
    f.acc[2] = 0.0;
    // The status text is read as hexadecimal, giving 0xA5.
    f.sensorStatus = "A5";
    log += Imu(f);
    CConversion run(log, 9);
    ASSERT_EQ(run.result, EJobResult::completed) << ::testing::PrintToString(run.recorder.messages);
    EXPECT_TRUE(run.recorder.Has("0 INS generation III detected"));
    EXPECT_TRUE(run.recorder.Has("0 IMU data frequency is 100 Hz"));
    auto imu = run.Read<ImuPacket>(E_velinImu);
    ASSERT_EQ(imu.size(), 3u);
    const ImuPacket& p = imu[2];
    EXPECT_EQ(CConversion::Date(p), 200'000);
    EXPECT_EQ((Field<ImuPacket, std::uint16_t>(p, ImuPacket::E_frameCounter)), 2);
    EXPECT_EQ((Field<ImuPacket, std::uint8_t>(p, ImuPacket::E_systemType)), 9);
    EXPECT_EQ((Field<ImuPacket, std::uint8_t>(p, ImuPacket::E_dataType)), 2);
    const std::int32_t expected[6] = {13, -13, 12, 98000, -1, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ((Field<ImuPacket, std::int32_t>(p, ImuPacket::E_fog1 + i)), expected[i]) << i;
    EXPECT_EQ((Field<ImuPacket, std::uint32_t>(p, ImuPacket::E_sensorStatus)), 0xA5u);
}

TEST(VelinGenerator, DropsRepeatedImuFramesButNotCounterWraps)
{
    struct Case
    {
        std::vector<int> counters;
        std::vector<int> written;
    };
    // A counter below the previous one, such as 99 after 101, is dropped, and so is nothing else
    // here. A wrap from 5999 to 0 and a large drop from 4000 to 500 are both kept.
    const Case cases[] = {
        {{100, 101, 99}, {100, 101}},
        {{5999, 0}, {5999, 0}},
        {{4000, 500}, {4000, 500}},
        {{10, 10, 11}, {10, 10, 11}},  // the same counter is no step back
    };
    for (const Case& c : cases)
    {
        std::string log;
        double t = 1000.0;
        for (int counter : c.counters)
        {
            SImu f;
            f.counter = counter;
            f.time = t;
            t += 0.01;
            log += Imu(f);
        }
        // The rate comes from the first and last frames: keep it at 100 Hz.
        SImu last;
        // The extra frame lies 100 counts and 1 s after the first, giving 100 Hz. Its packet is
        // removed with pop_back before the comparison.
        last.counter = (c.counters.front() + 100) % 6000;
        last.time = 1001.0;
        log += Imu(last);
        CConversion run(log);
        std::vector<int> written;
        for (const ImuPacket& p : run.Read<ImuPacket>(E_velinImu))
            written.push_back(Field<ImuPacket, std::uint16_t>(p, ImuPacket::E_frameCounter));
        ASSERT_FALSE(written.empty()) << ::testing::PrintToString(run.recorder.messages);
        written.pop_back();
        EXPECT_EQ(written, c.written) << ::testing::PrintToString(c.counters);
    }
}

TEST(VelinGenerator, WritesStatusPacketsAtTheImuRate)
{
    std::string log;
    // Counters 1 to 201 come at 10 ms steps. The status bits set between two status packets
    // combine into the next one: "10" and "01" give 0x11, and they start from zero again
    // afterwards.
    for (int i = 1; i <= 201; ++i)
    {
        SImu f;
        f.counter = i;
        f.time = 1000.0 + i * 0.01;
        f.algorithm1 = i == 50 ? "10" : (i == 60 ? "01" : "0");
        f.algorithm2 = i == 150 ? "FF00" : "0";
        log += Imu(f);
    }
    CConversion run(log);
    auto status = run.Read<Nav>(E_velinTavixNav);
    ASSERT_EQ(status.size(), 3u);  // first frame, counters 100 and 200
    EXPECT_EQ(CConversion::Date(status[0]), 0);
    EXPECT_EQ(CConversion::Date(status[1]), 99 * 100'000);
    EXPECT_EQ(CConversion::Date(status[2]), 199 * 100'000);
    EXPECT_EQ((Field<Nav, std::uint32_t>(status[1], Nav::E_algorithmStatus1)), 0x11u);
    EXPECT_EQ((Field<Nav, std::uint32_t>(status[1], Nav::E_algorithmStatus2)), 0u);
    EXPECT_EQ((Field<Nav, std::uint32_t>(status[2], Nav::E_algorithmStatus1)), 0u);
    EXPECT_EQ((Field<Nav, std::uint32_t>(status[2], Nav::E_algorithmStatus2)), 0xFF00u);
    // A status packet carries no position.
    EXPECT_TRUE(std::isnan(Field<Nav, double>(status[0], Nav::E_latitude)));
    EXPECT_TRUE(std::isnan(Field<Nav, double>(status[0], Nav::E_longitude)));
}

TEST(VelinGenerator, ImuV16FramesWriteNoStatus)
{
    // IMU___ frames of format 16 give IMU packets but neither the generation III message nor
    // status packets.
    CConversion run(ImuRun([](const SImu& f) { return Imu16(f); }, 0, 101, 50.0));
    ASSERT_EQ(run.result, EJobResult::completed);
    EXPECT_FALSE(run.recorder.Has("0 INS generation III detected"));
    EXPECT_EQ(run.Read<ImuPacket>(E_velinImu).size(), 101u);
    EXPECT_TRUE(run.Read<Nav>(E_velinTavixNav).empty());
}

TEST(VelinGenerator, MapsNavigationFrames)
{
    // Fields after the format are status 1, status 2 in hex ("C" is 12), heading, roll, pitch,
    // latitude, longitude, altitude, east, north and up speed, and the INS time. Time 1000.015
    // becomes 150000 ticks, and packets[0] is the status packet of the first IMU frame.
    const std::string nav = Join("NAV___", {"16", "3", "C", "10.5", "1.5", "-2.5", "48.25", "-4.5", "12", "0.1",
                                            "0.2", "0.3", Num(1000.015)});
    CConversion run(Gen3Start() + nav);
    auto packets = run.Read<Nav>(E_velinTavixNav);
    ASSERT_EQ(packets.size(), 2u);
    const Nav& p = packets[1];
    EXPECT_EQ(CConversion::Date(p), 150'000);
    EXPECT_EQ((Field<Nav, std::uint32_t>(p, Nav::E_algorithmStatus1)), 3u);
    EXPECT_EQ((Field<Nav, std::uint32_t>(p, Nav::E_algorithmStatus2)), 12u);
    EXPECT_EQ((Field<Nav, float>(p, Nav::E_heading)), 10.5f);
    EXPECT_EQ((Field<Nav, float>(p, Nav::E_roll)), 1.5f);
    EXPECT_EQ((Field<Nav, float>(p, Nav::E_pitch)), -2.5f);
    EXPECT_EQ((Field<Nav, double>(p, Nav::E_latitude)), 48.25);
    EXPECT_EQ((Field<Nav, double>(p, Nav::E_longitude)), -4.5);
    EXPECT_EQ((Field<Nav, float>(p, Nav::E_altitude)), 12.0f);
    EXPECT_EQ((Field<Nav, float>(p, Nav::E_speedEast)), 0.1f);
    EXPECT_EQ((Field<Nav, float>(p, Nav::E_speedNorth)), 0.2f);
    EXPECT_EQ((Field<Nav, float>(p, Nav::E_speedUp)), 0.3f);
}

TEST(VelinGenerator, SkipsFramesDatedFarFromTheImu)
{
    // Against the last IMU time of 1000.02, 31 s later is refused and 29 s later is kept, as is a
    // time that cannot be converted.
    const std::string late = Join("DEPTH", {"5", "0.1", "0", Num(1000.02 + 31.0)});
    const std::string edge = Join("DEPTH", {"6", "0.1", "0", Num(1000.02 + 29.0)});
    const std::string broken = Join("DEPTH", {"7", "0.1", "0", "1e300"});
    CConversion run(Gen3Start() + late + edge + broken);
    EXPECT_EQ(run.result, EJobResult::completed);
    auto depth = run.Read<CKvfVelinDepthPacketV1>(E_velinDepth);
    ASSERT_EQ(depth.size(), 1u);
    EXPECT_EQ((Field<CKvfVelinDepthPacketV1, float>(depth[0], CKvfVelinDepthPacketV1::E_depth)), 6.0f);
    EXPECT_TRUE(run.recorder.Has("1 Bad frame timestamping at line 4, the frame will be skipped (DEPTH)."));
    EXPECT_TRUE(run.recorder.Has("1 Bad frame timestamping at line 6, the frame will be skipped (DEPTH)."));
}

TEST(VelinGenerator, ReportsBadFramesAndGoesOn)
{
    // A DEPTH frame with three fields is reported with its text up to the line end, and the
    // conversion goes on.
    CConversion run(Gen3Start() + "DEPTH :1\t2\t3\r\n" + Join("DEPTH", {"6", "0.1", "0", Num(1000.02)}));
    EXPECT_EQ(run.result, EJobResult::completed);
    EXPECT_TRUE(run.recorder.Has("1 Bad frame at line 4, the frame will be skipped (DEPTH :1\t2\t3)."));
    EXPECT_EQ(run.Read<CKvfVelinDepthPacketV1>(E_velinDepth).size(), 1u);
}

TEST(VelinGenerator, AbortsOnAnIncompatibleLog)
{
    // 29 values make a well-formed INCSYS frame, which ends the job as failed. The three IMU
    // packets before it remain, and the DEPTH frame after it is not written.
    std::vector<std::string> values{"1"};
    for (int i = 0; i < 20; ++i)
        values.push_back("0");
    for (int i = 0; i < 7; ++i)
        values.push_back("0");
    values.push_back("1000.0");
    CConversion run(Gen3Start() + Join("INCSYS", values) + Join("DEPTH", {"6", "0.1", "0", Num(1000.02)}));
    EXPECT_EQ(run.result, EJobResult::failed);
    EXPECT_TRUE(run.recorder.Has("2 This file contains unhandled IMU data: INCSYS. The process will be aborted."));
    EXPECT_TRUE(run.Read<CKvfVelinDepthPacketV1>(E_velinDepth).empty());
    EXPECT_EQ(run.Read<ImuPacket>(E_velinImu).size(), 3u);
}

TEST(VelinGenerator, ReportsTheEndOfWaitForPosition)
{
    std::string log;
    for (int i = 0; i < 105; ++i)
    {
        SImu f;
        f.counter = i;
        f.time = i < 3 ? 0.0 : i * 0.01;
        log += FogAcc(f);
    }
    CConversion run(log);
    int reports = 0;
    for (const std::string& m : run.recorder.messages)
        reports += m.rfind("0 End of 'Wait for position' mode detected at line", 0) == 0;
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(run.recorder.Has("0 End of 'Wait for position' mode detected at line 4"))
        << ::testing::PrintToString(run.recorder.messages);
}

TEST(VelinGenerator, StopsAndReportsWhenTheOutputCannotBeWritten)
{
    testsupport::TempDir dir;
    // Writes to /dev/full fail for lack of space, and 200 frames make sure output is written.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "log.txt", Gen3Start(200)));
    Application_DecodedTavix2Velin::SDecodedTavix2VelinSettings settings;
    settings.inputPath = (dir / "log.txt").string();
    settings.outputPath = "/dev/full";
    CRecorder recorder;
    EXPECT_EQ(Application_DecodedTavix2Velin::RunDecodedTavixConversion(settings, "", recorder), EJobResult::failed);
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages.back().substr(0, 2), "2 ");
}

TEST(VelinGenerator, JobFailures)
{
    struct Case
    {
        std::string log;
        const char* message;
    };
    // An empty log fails generation detection. An unreadable IMU time fails the first-date search.
    // Two identical frames give no elapsed time, so the rate cannot be found.
    const Case cases[] = {
        {"", "2 Failed to detect the INS generation"},
        {Join("IMU", {"1", "x"}), "2 Error while finding the date of the first IMU frame"},
        {Imu(SImu{}) + Imu(SImu{}), "2 Failed to detect IMU frame frequency"},
    };
    for (const Case& c : cases)
    {
        CConversion run(c.log);
        EXPECT_EQ(run.result, EJobResult::failed);
        EXPECT_TRUE(run.recorder.Has(c.message)) << ::testing::PrintToString(run.recorder.messages);
    }
    Application_DecodedTavix2Velin::SDecodedTavix2VelinSettings settings;
    settings.inputPath = "/nonexistent/log.txt";
    CRecorder recorder;
    EXPECT_EQ(Application_DecodedTavix2Velin::RunDecodedTavixConversion(settings, "", recorder), EJobResult::failed);
    ASSERT_EQ(recorder.messages.size(), 1u);
    // The message ends with the system's text for the open error.
    EXPECT_EQ(recorder.messages[0], "2 Failed to open input file: No such file or directory");
}
