/*
 * Tests the trajectory record layout, the week-time and speed helpers, and the whole export job.
 * The Export helper writes packets to an input file in a temporary folder, runs the job with a
 * recorder, and reads back the output size and records. Packet times are given in 100 ns ticks.
 * The last test checks the output format with numpy, outside this code.
 */
#include "exporters/Velout2Sbet/POSPacSbetFile.h"
#include "exporters/Velout2Sbet/SbetTime.h"
#include "exporters/Velout2Sbet/Velout2SbetExport.h"

#include "testsupport/TempDir.h"
#include "testsupport/TestData.h"
#include "testsupport/process/RunProgram.h"
#include "testsupport/velout/VeloutFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

using namespace Application_Velout2Sbet;
using Application::EJobResult;
using Outils_Temps::CDateTimeSpan;
using Persistance_POSPacSbet::S_sbetRecord;
using velouttest::SResult;

namespace
{
// Ticks per second in 100 ns units, so 1.5 s is 15,000,000 ticks.
constexpr std::int64_t kSecond = 10'000'000;

class CRecorder : public Communication_Interfaces::IConverterNotification
{
public:
    void OnProgress(float) override {}
    // Each message is stored as the level, a space, then the text, so a test compares the level
    // and the exact text in one string. Progress reports are ignored.
    void OnMessage(int level, const char* text) override { messages.push_back(std::to_string(level) + " " + text); }
    std::vector<std::string> messages;
};

struct SRun
{
    EJobResult result = EJobResult::none;
    std::vector<std::string> messages;
    std::vector<S_sbetRecord> records;
    std::uintmax_t size = 0;
};

// When the caller names the output, the records are not read back; only the size and messages are
// kept. The temporary folder is removed on return, so everything is read before that.
SRun Export(const std::vector<SResult>& results, SVelout2SbetSettings settings, std::function<bool()> stop = {},
            const std::string& outputPath = {})
{
    testsupport::TempDir dir;
    settings.inputPath = (dir / "in.velout").string();
    settings.outputPath = outputPath.empty() ? (dir / "out.sbet").string() : outputPath;
    EXPECT_TRUE(velouttest::WriteVeloutFile(settings.inputPath, results));
    CRecorder recorder;
    SRun run;
    run.result = CVelout2SbetExport(settings, recorder, std::move(stop)).Run();
    run.messages = recorder.messages;
    std::error_code ec;
    // With the error_code overload, a missing output gives (uintmax_t)-1 instead of throwing.
    run.size = std::filesystem::file_size(settings.outputPath, ec);
    std::string error;
    if (outputPath.empty())
        Persistance_POSPacSbet::ReadSbetFile(settings.outputPath, run.records, error);
    return run;
}

SResult At(double seconds)
{
    SResult r;
    // llround takes the nearest tick instead of truncating, so At(160.0) is exactly 1,600,000,000
    // ticks.
    r.ticks = static_cast<std::int64_t>(std::llround(seconds * kSecond));
    return r;
}

SResult WithUtc(SResult r, int year, int month, int day, int hour, int minute, float second)
{
    r.utcYear = static_cast<std::uint16_t>(year);
    r.utcMonth = static_cast<std::uint8_t>(month);
    r.utcDay = static_cast<std::uint8_t>(day);
    r.utcHour = static_cast<std::uint8_t>(hour);
    r.utcMinute = static_cast<std::uint8_t>(minute);
    r.utcSecond = second;
    return r;
}
}  // namespace

// Decodes a public sample and checks every field of its first record. It then re-encodes that
// record, compares it with the file's first bytes, and expects badfile.sbet to be refused.
TEST(SbetRecord, PublicSampleDecodesThroughTheRecordLayout)
{
    INERTIAL_REQUIRE_TESTDATA(sample, "sbet/2-points.sbet");
    const std::string dir = std::filesystem::path(sample).parent_path().string() + "/";
    std::vector<S_sbetRecord> records;
    std::string error;
    ASSERT_TRUE(Persistance_POSPacSbet::ReadSbetFile(dir + "2-points.sbet", records, error)) << error;
    ASSERT_EQ(records.size(), 2u);
    const S_sbetRecord& r = records[0];
    EXPECT_NEAR(r.time, 151631.0028360710, 1e-9);
    EXPECT_NEAR(r.latitude, 0.5680211853, 1e-10);
    EXPECT_NEAR(r.longitude, -2.0416543923, 1e-10);
    EXPECT_NEAR(r.altitude, 107.7152953, 1e-7);
    EXPECT_NEAR(r.xVelocity, -2.3324209, 1e-7);
    EXPECT_NEAR(r.yVelocity, -0.3335068, 1e-7);
    EXPECT_NEAR(r.zVelocity, -0.0309396, 1e-7);
    EXPECT_NEAR(r.roll, -0.0281341, 1e-7);
    EXPECT_NEAR(r.pitch, -0.0242991, 1e-7);
    EXPECT_NEAR(r.heading, 3.0467732, 1e-7);

    // Encoding gives back the very bytes of the sample.
    std::uint8_t bytes[S_sbetRecord::kSize];
    r.Encode(bytes);
    const std::string original = testsupport::ReadFileBytes(dir + "2-points.sbet");
    EXPECT_EQ(std::memcmp(bytes, original.data(), sizeof bytes), 0);

    EXPECT_FALSE(Persistance_POSPacSbet::ReadSbetFile(dir + "badfile.sbet", records, error));
}

TEST(SbetTime, WeekTimeOffsetExamples)
{
    struct SCase
    {
        const char* name;
        SUtcFields utc;
        double firstSeconds;
        double packetSeconds;
        bool utcUsed;
        double expected;
    };
    // Seconds of week count from Sunday 00:00. Wednesday 12:00 gives 3×86400+43200 = 302400, and a
    // packet 60 s later gives 302460. Saturday 23:59:50 gives 604790, and 15 s later is 604805,
    // which wraps to 5. With no usable date (zeros or month 13), the packet's own seconds wrap by
    // the week: 700000−604800 = 95200, while 160 stays 160.
    const SCase cases[] = {
        {"no UTC date", {0, 0, 0, 0, 0, 0.0f}, 0.0, 700000.0, false, 95200.0},
        {"Wednesday", {2010, 3, 3, 12, 0, 0.0f}, 100.0, 160.0, true, 302460.0},
        {"Saturday rolls over", {2010, 3, 6, 23, 59, 50.0f}, 0.0, 15.0, true, 5.0},
        {"month 13", {2010, 13, 3, 12, 0, 0.0f}, 100.0, 160.0, false, 160.0},
        {"fraction kept", {2010, 3, 7, 0, 0, 1.5f}, 0.0, 0.0, true, 1.5},
    };
    for (const SCase& c : cases)
    {
        CDateTimeSpan offset;
        EXPECT_EQ(WeekTimeOffset(c.utc, CDateTimeSpan(static_cast<std::int64_t>(c.firstSeconds * kSecond)), offset),
                  c.utcUsed)
            << c.name;
        EXPECT_NEAR(SecondsOfWeek(CDateTimeSpan(static_cast<std::int64_t>(c.packetSeconds * kSecond)), offset),
                    c.expected, 1e-6)
            << c.name;
    }
}

TEST(SbetTime, SpeedsTurnIntoTheVehicleAxes)
{
    // The first argument is the heading in degrees, as the export test passes it. At 90 a speed on
    // the first axis turns entirely into y. Level at heading 0 keeps x and z and flips the sign of
    // y.
    const SBodySpeeds east = RotateSpeedsToBody(90.0, 0.0, 0.0, 1.0, 0.0, 0.0);
    EXPECT_NEAR(east.x, 0.0, 1e-12);
    EXPECT_NEAR(east.y, 1.0, 1e-12);
    EXPECT_NEAR(east.z, 0.0, 1e-12);
    const SBodySpeeds level = RotateSpeedsToBody(0.0, 0.0, 0.0, 2.0, 3.0, 4.0);
    EXPECT_NEAR(level.x, 2.0, 1e-12);
    EXPECT_NEAR(level.y, -3.0, 1e-12);
    EXPECT_NEAR(level.z, 4.0, 1e-12);
}

TEST(Velout2SbetExport, WritesOneRecordPerPacketAtTheChosenPoint)
{
    SResult first = WithUtc(At(100.0), 2010, 3, 3, 12, 0, 0.0f);
    first.latitude = 45.0;
    // Point 3 is expected at latitude 48, longitude 359 and altitude 15.5. 359 is written as −1
    // degree, and all angles are in radians.
    first.longitude = 356.0;  // point 3 is at 359 degrees
    first.altitude = 12.5f;
    first.pitch = 2.0;
    first.roll = 1.0;
    first.heading = 90.0;
    first.speedNorth = 1.0;
    // This packet has no UTC date, yet it is timed 60 s after the first: 302460.
    SResult second = At(160.0);
    SVelout2SbetSettings settings;
    settings.outputPoint = 3;
    const SRun run = Export({first, second}, settings);
    EXPECT_EQ(run.result, EJobResult::completed);
    EXPECT_TRUE(run.messages.empty());
    ASSERT_EQ(run.records.size(), 2u);
    const S_sbetRecord& r = run.records[0];
    EXPECT_DOUBLE_EQ(r.time, 302400.0);
    EXPECT_DOUBLE_EQ(run.records[1].time, 302460.0);
    EXPECT_DOUBLE_EQ(r.latitude, 48.0 * kPi / 180.0);
    EXPECT_DOUBLE_EQ(r.longitude, -1.0 * kPi / 180.0);
    EXPECT_DOUBLE_EQ(r.altitude, 15.5);
    // −2 degrees in radians: the pitch sign is flipped while roll and heading keep theirs.
    EXPECT_NEAR(r.pitch, -0.0349065850, 1e-10);
    EXPECT_DOUBLE_EQ(r.roll, kPi / 180.0);
    EXPECT_DOUBLE_EQ(r.heading, kPi / 2.0);
    const SBodySpeeds body = RotateSpeedsToBody(90.0, 1.0, 2.0, 1.0, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(r.xVelocity, body.x);
    EXPECT_DOUBLE_EQ(r.yVelocity, body.y);
    EXPECT_DOUBLE_EQ(r.zVelocity, body.z);
    // Fields with no source in the packet are written as zero.
    for (double v : {r.wanderAngle, r.xSpecificForce, r.ySpecificForce, r.zSpecificForce, r.xAngularRate,
                     r.yAngularRate, r.zAngularRate})
        EXPECT_EQ(v, 0.0);
}

TEST(Velout2SbetExport, ThousandPacketsWithoutUtcGiveFileTimesAndOneWarning)
{
    std::vector<SResult> results;
    for (int i = 0; i < 1000; ++i)
        results.push_back(At(699990.0 + i));
    const SRun run = Export(results, {});
    EXPECT_EQ(run.result, EJobResult::completed);
    // 1000 records of 136 bytes each, which is 17 doubles of 8 bytes. Only one warning comes, not
    // one per packet.
    EXPECT_EQ(run.size, 136000u);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0], std::string("1 ") + kBadUtcText);
    ASSERT_EQ(run.records.size(), 1000u);
    // Record 10 is at 700000 s, which wraps to 95200 s.
    EXPECT_DOUBLE_EQ(run.records[10].time, 95200.0);
}

TEST(Velout2SbetExport, StopKeepsTheRecordsWritten)
{
    std::vector<SResult> results;
    for (int i = 0; i < 50; ++i)
        results.push_back(At(i));
    int packets = 0;
    // The callback answers true on its eleventh call, so 10 records of 136 bytes remain and the
    // result is stopped rather than cancelled.
    const SRun run = Export(results, {}, [&packets] { return ++packets > 10; });
    EXPECT_EQ(run.result, EJobResult::stopped);
    EXPECT_EQ(run.size, 1360u);
}

// A stop before the first record writes nothing: an earlier file of that name stays as it was
// (never a file of 0 bytes), and the job says so.
TEST(Velout2SbetExport, AStopBeforeTheFirstRecordKeepsTheEarlierFile)
{
    std::vector<SResult> results;
    for (int i = 0; i < 50; ++i)
        results.push_back(At(i));
    testsupport::TempDir dir;
    const std::string output = (dir / "earlier.sbet").string();
    ASSERT_TRUE(testsupport::WriteFileBytes(output, "an earlier export"));
    const SRun run = Export(results, {}, [] { return true; }, output);
    EXPECT_EQ(run.result, EJobResult::cancelled);
    EXPECT_EQ(testsupport::ReadFileBytes(output), "an earlier export");
    // Only the earlier file is left in the folder afterwards, and the message comes at level 0.
    EXPECT_EQ(testsupport::EntryNames(dir.path()), std::vector<std::string>{"earlier.sbet"});
    EXPECT_EQ(run.messages, std::vector<std::string>{"0 The conversion was stopped before any record was written. "
                                                     "The earlier output file is kept as it was: " + output});
}

TEST(Velout2SbetExport, OutputFailuresAreErrors)
{
    {
        // A missing folder makes the open fail at error level 2.
        const SRun run = Export({At(0)}, {}, {}, "/nonexistent-folder/out.sbet");
        EXPECT_EQ(run.result, EJobResult::failed);
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_EQ(run.messages[0].rfind("2 Failed to open output file: ", 0), 0u) << run.messages[0];
    }
    // Runs only where /dev/full exists. It is refused as not a regular file, and that message is
    // the last one sent.
    if (std::filesystem::exists("/dev/full"))
    {
        const SRun run = Export({At(0), At(1)}, {}, {}, "/dev/full");
        EXPECT_EQ(run.result, EJobResult::failed);
        ASSERT_FALSE(run.messages.empty());
        EXPECT_EQ(run.messages.back(), "2 Failed to open output file: /dev/full is not a regular file");
    }
}

TEST(Velout2SbetExport, UnreadableInputSendsTheOpenFailure)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "in.velout", "not a packet file"));
    SVelout2SbetSettings settings;
    settings.inputPath = (dir / "in.velout").string();
    settings.outputPath = (dir / "out.sbet").string();
    CRecorder recorder;
    EXPECT_EQ(CVelout2SbetExport(settings, recorder, {}).Run(), EJobResult::failed);
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages.back(), std::string("2 ") + kFailedOpenInputText);
    // The failed open of the input happens before any output file is created.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.sbet"));
}

TEST(Velout2SbetExport, OutputDecodesWithNumpy)
{
    // The independent check: numpy reads the file as little-endian doubles, 17 per record.
    const char* script = "import numpy as n,sys; a=n.fromfile(sys.argv[1],'<f8').reshape(-1,17); "
                         "print(a.shape[0], repr(float(a[1][0])), repr(float(a[1][1])), repr(float(a[1][9])))";
    std::string python;
    // Tries the usual absolute path first, then python3 on PATH. The test is skipped when neither
    // can import numpy.
    for (const char* candidate : {"/usr/bin/python3", "python3"})
        if (testsupport::RunProgram({candidate, "-c", "import numpy"}).exitCode == 0)
        {
            python = candidate;
            break;
        }
    if (python.empty())
        GTEST_SKIP() << "python3 with numpy is not installed";

    testsupport::TempDir dir;
    SResult first = WithUtc(At(100.0), 2010, 3, 3, 12, 0, 0.0f);
    SResult second = At(160.0);
    second.latitude = 30.0;
    second.heading = 180.0;
    SVelout2SbetSettings settings;
    const std::string output = (dir / "out.sbet").string();
    const SRun run = Export({first, second}, settings, {}, output);
    ASSERT_EQ(run.result, EJobResult::completed);
    const auto decoded = testsupport::RunProgram({python, "-c", script, output});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.output;
    // The values printed are the count, then record 1's time, latitude and heading. The heading is
    // column 9 in the order the record test reads. The expected values are 60 s after Wednesday
    // noon, 30° as π/6, and 180° as π.
    EXPECT_EQ(decoded.output, "2 302460.0 0.5235987755982988 3.141592653589793\n");
}
