/*
 * Tests the Velin-to-text dump end to end: each test writes a small packet file through the velin
 * fixture into a temporary folder, runs CVelin2TxtDump on it with chosen settings, and checks the
 * tab-separated output, the job result and the notifications. Dump ties a run together: it reads
 * the output back and copies the CRecorder events before the temporary folder goes away. Lines and
 * Channels reduce the text to the first word of each line, so most checks compare a single string.
 * Byte-level tests read the fixture file, change a few bytes at offsets counted back from its end,
 * and dump the changed copy. One test compares the whole output, under a decimal-comma locale when
 * one is installed.
 */
#include "exporters/Velin2Txt/Velin2TxtDump.h"

#include "testsupport/velin/VelinFixture.h"
#include "exporters/framework/options/ExporterOptions.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <iostream>

#include <clocale>
#include <sstream>

using namespace Application_Velin2Txt;
using namespace Persistance_Kvf_Velin;
using Application::EJobResult;
using Outils_Temps::CDateTimeSpan;
using velintest::SPacket;

namespace
{
// Stores every notification as one string in call order, so tests can compare the exact sequence;
// progress goes through std::to_string, giving six decimals, e.g. "progress 100.000000".
class CRecorder : public Communication_Interfaces::IConverterNotification
{
public:
    void OnProgress(float percent) override { events.push_back("progress " + std::to_string(percent)); }
    void OnMessage(int level, const char* text) override
    {
        events.push_back("message " + std::to_string(level) + " " + text);
    }
    std::vector<std::string> events;
};

// Dates are counted in ticks of this size: 1 s is 10,000,000 ticks, so 1 * kSecond + 5 is
// 1.0000005 s.
constexpr std::int64_t kSecond = 10'000'000;

// A small mission: IMU samples around two GPS fixes, both EM logs, a UTC and a depth packet.
std::vector<SPacket> SmallMission()
{
    // Packets are written in this order. The GPS_1 fix five ticks after the first IMU sample lets
    // the time-window tests put a bound between two packets. IMU packets reach the output only
    // when settings.imu is set.
    return {
        {E_velinImu, 1 * kSecond},
        {E_velinGps1, 1 * kSecond + 5},
        {E_velinEMLog1, 2 * kSecond},
        {E_velinImu, 2 * kSecond},
        {E_velinEMLog2, 3 * kSecond},
        {E_velinGps1, 4 * kSecond},
        {E_velinImu, 5 * kSecond},
        {E_velinDepth, 6 * kSecond},
    };
}

// Everything one run leaves behind, captured before the temporary output folder is removed.
struct SDumpRun
{
    EJobResult result = EJobResult::none;
    std::string text;
    // Separates a failed run that created no file from one that wrote an empty file.
    bool outputExists = false;
    std::vector<std::string> events;
};

// Settings are taken by value, so the caller's copy keeps its own paths; the input and output
// paths set here replace any given. An empty stop function is passed on unchanged.
SDumpRun Dump(const std::filesystem::path& input, SVelin2TxtSettings settings, std::function<bool()> stop = {})
{
    // The output lives in its own temporary folder, which is removed when this function returns,
    // so the text is read before then.
    testsupport::TempDir out;
    settings.inputPath = input.string();
    settings.outputPath = (out / "dump.txt").string();
    CRecorder recorder;
    CVelin2TxtDump dump(settings, recorder, std::move(stop));
    SDumpRun run;
    run.result = dump.Run();
    run.outputExists = std::filesystem::exists(out / "dump.txt");
    run.text = testsupport::ReadFileBytes(out / "dump.txt");
    run.events = recorder.events;
    return run;
}

// Splits on '\n' with getline, so a final newline adds no empty last line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The first word (channel name) of every line.
std::string Channels(const std::string& text)
{
    std::string names;
    for (const std::string& line : Lines(text))
        names += (names.empty() ? "" : " ") + line.substr(0, line.find('\t'));
    return names;
}

// Header rows are on by default, as the first test shows, so most tests turn them off and see only
// packet lines.
SVelin2TxtSettings NoHeader()
{
    SVelin2TxtSettings settings;
    settings.header = false;
    return settings;
}

// Converts seconds to a span through SecondsToSpan; the window test relies on 1.00000065 s
// becoming 10,000,006 ticks.
CDateTimeSpan Seconds(double s)
{
    CDateTimeSpan span;
    Application::SecondsToSpan(s, span);
    return span;
}

// Each test gets a fresh temporary folder holding small.velin; a write failure in SetUp aborts the
// test before its body runs.
class Velin2TxtDump : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(velintest::WriteVelinFile(m_dir / "small.velin", SmallMission())); }
    std::filesystem::path Small() const { return m_dir / "small.velin"; }
    testsupport::TempDir m_dir;
};
}  // namespace

TEST_F(Velin2TxtDump, HeaderRowsForEveryChannelOfTheFileThenPacketsInFileOrder)
{
    SDumpRun run = Dump(Small(), SVelin2TxtSettings{});
    EXPECT_EQ(run.result, EJobResult::completed);
    // 21 header rows, one per channel defined in the file and without IMU since imu is off, then
    // the 5 non-IMU packet lines in file order.
    EXPECT_EQ(Channels(run.text),
              "DVL_BT DVL_WT EM_LOG_1 EM_LOG_2 GPS_1 GPS_2 GPS_3 DEPTH USBL_1 USBL_2 USBL_3 LBL UTC ODOMETER "
              "SYNCHRO_1 SYNCHRO_2 SYNCHRO_3 SYNCHRO_4 TAVIX_NAV TEMPERATURE PLATFORM_ORIENT "
              "GPS_1 EM_LOG_1 EM_LOG_2 GPS_1 DEPTH");
    const auto lines = Lines(run.text);
    // Index 4 is the fifth header row, GPS_1, after DVL_BT, DVL_WT, EM_LOG_1 and EM_LOG_2.
    EXPECT_EQ(lines[4],
              "GPS_1\tDate\tDelay\tHorizontal rejection\tVertical rejection\tGPS mode\tLatitude\tLongitude\tAltitude\t"
              "Std. dev. north\tStd. dev. east\tStd. dev. altitude\tCovariance XY\tGeoidal sep");
    EXPECT_EQ(run.events, std::vector<std::string>{});  // small file: no progress due, no message
}

TEST_F(Velin2TxtDump, ChannelFilter)
{
    struct Case { bool header, imu; const char* channels; };
    // With IMU lines on, the three IMU samples appear at their file positions among the other
    // packets.
    const Case cases[] = {
        {false, false, "GPS_1 EM_LOG_1 EM_LOG_2 GPS_1 DEPTH"},
        {false, true, "IMU GPS_1 EM_LOG_1 IMU EM_LOG_2 GPS_1 IMU DEPTH"},
    };
    for (const Case& c : cases)
    {
        SVelin2TxtSettings settings;
        settings.header = c.header;
        settings.imu = c.imu;
        EXPECT_EQ(Channels(Dump(Small(), settings).text), c.channels);
    }
    SVelin2TxtSettings imu;
    imu.imu = true;
    const auto lines = Lines(Dump(Small(), imu).text);
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 can only match at the start, so this is a prefix check: with headers
    // on, the IMU header row comes first.
    EXPECT_EQ(lines[0].rfind("IMU\tDate\t", 0), 0u) << lines[0];
}

TEST_F(Velin2TxtDump, TimeWindowEdgesAreInside)
{
    struct Case { double from, to; bool imu; const char* lines; };
    // -1 marks a bound left unset, so the settings keep their invalid default.
    const double none = -1;
    // 1.0000005 s is 10,000,005 ticks, exactly the date of the first GPS_1 fix, so a lower bound
    // there keeps it; 10,000,006 ticks is one tick past it and drops it.
    const Case cases[] = {
        // from exactly at a packet's date: it is written
        {2.0, none, false, "EM_LOG_1 EM_LOG_2 GPS_1 DEPTH"},
        {1.0000005, none, false, "GPS_1 EM_LOG_1 EM_LOG_2 GPS_1 DEPTH"},
        {1.00000065, none, false, "EM_LOG_1 EM_LOG_2 GPS_1 DEPTH"},  // 10000006 ticks, truncated
        // to exactly at a packet's date: it is written, the next one ends the dump
        {none, 4.0, false, "GPS_1 EM_LOG_1 EM_LOG_2 GPS_1"},
        {2.0, 3.0, true, "EM_LOG_1 IMU EM_LOG_2"},
        // an IMU packet after the to time ends the dump although IMU lines are off
        {none, 4.5, false, "GPS_1 EM_LOG_1 EM_LOG_2 GPS_1"},
    };
    for (const Case& c : cases)
    {
        SVelin2TxtSettings settings = NoHeader();
        settings.imu = c.imu;
        if (c.from >= 0)
            settings.from = Seconds(c.from);
        if (c.to >= 0)
            settings.to = Seconds(c.to);
        SDumpRun run = Dump(Small(), settings);
        EXPECT_EQ(run.result, EJobResult::completed);
        EXPECT_EQ(Channels(run.text), c.lines) << c.from << " " << c.to;
    }
}

TEST_F(Velin2TxtDump, UnsupportedVersionGivesItsMessageAndNoOutput)
{
    // The IMU definition (the first one, after the header and 22 channel entries) of version 1.
    std::string bytes = testsupport::ReadFileBytes(Small());
    // Offset of the version byte: the header length plus 22 entries of 84 bytes each, then 2 bytes
    // into the IMU definition. The ASSERT that it holds 2 makes a change in the fixture layout
    // fail here instead of altering another byte.
    const std::size_t version = 123 + 22 * 84 + 2;
    ASSERT_EQ(bytes[version], 2);
    bytes[version] = 1;
    ASSERT_TRUE(testsupport::WriteFileBytes(m_dir / "old.velin", bytes));
    SDumpRun run = Dump(m_dir / "old.velin", SVelin2TxtSettings{});
    EXPECT_EQ(run.result, EJobResult::failed);
    // The version is rejected before any output is created, so no file is left behind.
    EXPECT_FALSE(run.outputExists);
    ASSERT_EQ(run.events.size(), 1u);
    EXPECT_EQ(run.events[0], "message 2 Unsupported file version, please use Marvo INS to upgrade this file: " +
                                 (m_dir / "old.velin").string());
}

TEST_F(Velin2TxtDump, UnreadableInputOrOutputFailsWithAnError)
{
    // A missing input yields exactly one level-2 message and no output file.
    SDumpRun missing = Dump(m_dir / "missing.velin", SVelin2TxtSettings{});
    EXPECT_EQ(missing.result, EJobResult::failed);
    EXPECT_FALSE(missing.outputExists);
    ASSERT_EQ(missing.events.size(), 1u);
    EXPECT_EQ(missing.events[0].rfind("message 2 ", 0), 0u);

    // A 100-byte file of 'K' characters is not accepted as input either.
    ASSERT_TRUE(testsupport::WriteFileBytes(m_dir / "short.velin", std::string(100, 'K')));
    EXPECT_EQ(Dump(m_dir / "short.velin", SVelin2TxtSettings{}).result, EJobResult::failed);

    // Built directly rather than through Dump, because Dump would replace the output path with one
    // in a temporary folder.
    SVelin2TxtSettings settings;
    settings.inputPath = Small().string();
    settings.outputPath = (m_dir / "no" / "such" / "dump.txt").string();
    CRecorder recorder;
    EXPECT_EQ(CVelin2TxtDump(settings, recorder, {}).Run(), EJobResult::failed);
    // Why, then the program's own text.
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0], "message 2 " + (m_dir / "no").string() + ": No such file or directory");
    EXPECT_EQ(recorder.events[1], "message 2 Cannot create the output file: " + settings.outputPath);
}

TEST_F(Velin2TxtDump, CutFileEndsTheDumpAndKeepsWhatWasWritten)
{
    // Bytes are removed from the end. The expectation keeps DEPTH for cuts of up to 8 bytes (here
    // 3), while 20 and 45 reach into its 21-byte payload. In every case the earlier lines stay and
    // the job still completes.
    const std::string bytes = testsupport::ReadFileBytes(Small());
    // Cut inside the last packet (the depth packet: 21 bytes of payload, 49 in all).
    for (std::size_t cut : {std::size_t{3}, std::size_t{20}, std::size_t{45}})
    {
        ASSERT_TRUE(testsupport::WriteFileBytes(m_dir / "cut.velin", bytes.substr(0, bytes.size() - cut)));
        SDumpRun run = Dump(m_dir / "cut.velin", NoHeader());
        EXPECT_EQ(run.result, EJobResult::completed) << cut;
        // A missing trail still ends the dump after the packet's line.
        EXPECT_EQ(Channels(run.text), cut <= 8 ? "GPS_1 EM_LOG_1 EM_LOG_2 GPS_1 DEPTH" : "GPS_1 EM_LOG_1 EM_LOG_2 GPS_1")
            << cut;
    }
}

TEST_F(Velin2TxtDump, DamagedHeadEndsTheDump)
{
    std::string bytes = testsupport::ReadFileBytes(Small());
    // Zero the total length of the last packet's head: the dump cannot go on from there.
    const std::size_t depthHead = bytes.size() - 49;
    ASSERT_EQ(bytes.substr(depthHead, 2), "$$");
    // Bytes 4 to 7 of the head become zero. The dump stops at that packet but still reports
    // completed, keeping the four earlier lines.
    bytes.replace(depthHead + 4, 4, std::string(4, '\0'));
    ASSERT_TRUE(testsupport::WriteFileBytes(m_dir / "damaged.velin", bytes));
    SDumpRun run = Dump(m_dir / "damaged.velin", NoHeader());
    EXPECT_EQ(run.result, EJobResult::completed);
    EXPECT_EQ(Channels(run.text), "GPS_1 EM_LOG_1 EM_LOG_2 GPS_1");
}

TEST_F(Velin2TxtDump, StopKeepsTheLinesWritten)
{
    // The look for a first line to write tests the request twice (at the IMU packet and at the
    // GPS fix); the dump tests it three times more.
    int calls = 0;
    // calls counts every stop check: the first five return false and the sixth returns true. The
    // result is stopped, and the file keeps the two lines already written.
    SDumpRun run = Dump(Small(), NoHeader(), [&] { return ++calls > 5; });
    EXPECT_EQ(run.result, EJobResult::stopped);
    EXPECT_EQ(Channels(run.text), "GPS_1 EM_LOG_1");
}

TEST_F(Velin2TxtDump, ProgressAfterMoreThanHalfASecond)
{
    std::uint64_t now = 0;
    SVelin2TxtSettings settings = NoHeader();
    settings.inputPath = Small().string();
    testsupport::TempDir out;
    settings.outputPath = (out / "dump.txt").string();
    CRecorder recorder;
    // Time moves 300 ms per packet: a report after every second packet.
    CVelin2TxtDump dump(settings, recorder, [] { return false; }, [&] { return now += 300; });
    EXPECT_EQ(dump.Run(), EJobResult::completed);
    // Four reports for this file. The expected last one computes size * 100 / size the same way,
    // so float rounding matches the printed text of 100 percent.
    EXPECT_EQ(recorder.events.size(), 4u);
    const auto size = static_cast<double>(std::filesystem::file_size(Small()));
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ(recorder.events.back(), "progress " + std::to_string(static_cast<float>(size * 100.0 / size)));
}

// One packet of every channel, each field filled from its index (see FillByIndex), and an
// IMU packet at a negative date: the whole dump, header rows included.
TEST(Velin2TxtGolden, EveryInputType)
{
    testsupport::TempDir dir;
    std::vector<SPacket> packets;
    // One packet per channel index c, dated 1234567890 + c ticks and printed with seven decimals:
    // IMU (c 0) gives 123.4567890, and EM_LOG_2 (c 21) gives 1234567911, printed 123.4567911.
    for (int c = 0; c < E_velinChannelCount; ++c)
        packets.push_back({static_cast<E_velinChannel>(c), 1234567890LL + c,
                           [c](Persistance_Kvf::CKvfPacket& p) { velintest::FillByIndex(p, c * 10); }});
    // -5 ticks prints as -0.0000005, which checks the sign of a date below one second.
    packets.push_back({E_velinImu, -5});
    ASSERT_TRUE(velintest::WriteVelinFile(dir / "all.velin", packets));
    SVelin2TxtSettings settings;
    settings.imu = true;
    // Numbers keep their '.' under a decimal-comma locale.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // setlocale returns null for a locale that is not installed; if neither is installed, comma is
    // false and the locale stays as it was.
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
    SDumpRun run = Dump(dir / "all.velin", settings);
    // Restored right after the run, so the checks and later tests use the saved locale.
    std::setlocale(LC_ALL, saved.c_str());
    if (!comma)
        std::cerr << "no decimal-comma locale: dump checked under the C locale only\n";
    EXPECT_EQ(run.result, EJobResult::completed);
    // Header rows come in a fixed channel order, with EM_LOG_2 fourth, and include IMU because imu
    // is on. Packet lines keep file order, so EM_LOG_2 comes last among them.
    EXPECT_EQ(run.text,
              "IMU\tDate\tFrameCounter\tSystem type\tData type\tFog 1\tFog 2\tFog 3\tAcc 1\tAcc 2\tAcc 3\tSensor status\n"
              "DVL_BT\tDate\tDelay\tRejection\tSpeed X\tSpeed Y\tSpeed Z\tSound velocity (sensor)\tSound velocity (external)\tAltitude\tStd. dev. speed X\tStd. dev. speed Y\tStd. dev. speed Z\n"
              "DVL_WT\tDate\tDelay\tRejection\tSpeed X\tSpeed Y\tSpeed Z\tSound velocity (sensor)\tSound velocity (external)\tAltitude\tStd. dev. speed X\tStd. dev. speed Y\tStd. dev. speed Z\n"
              "EM_LOG_1\tDate\tDelay\tRejection\tSpeed\tStd. dev. speed\n"
              "EM_LOG_2\tDate\tDelay\tRejection\tSpeed\tStd. dev. speed\n"
              "GPS_1\tDate\tDelay\tHorizontal rejection\tVertical rejection\tGPS mode\tLatitude\tLongitude\tAltitude\tStd. dev. north\tStd. dev. east\tStd. dev. altitude\tCovariance XY\tGeoidal sep\n"
              "GPS_2\tDate\tDelay\tHorizontal rejection\tVertical rejection\tGPS mode\tLatitude\tLongitude\tAltitude\tStd. dev. north\tStd. dev. east\tStd. dev. altitude\tCovariance XY\tGeoidal sep\n"
              "GPS_3\tDate\tDelay\tHorizontal rejection\tVertical rejection\tGPS mode\tLatitude\tLongitude\tAltitude\tStd. dev. north\tStd. dev. east\tStd. dev. altitude\tCovariance XY\tGeoidal sep\n"
              "DEPTH\tDate\tDelay\tRejection\tDepth\tStd. dev. depth\n"
              "USBL_1\tDate\tDelay\tHorizontal rejection\tVertical rejection\tBeacon\tMode\tLatitude\tLongitude\tAltitude\tStd. dev. north\tStd. dev. east\tCovariance XY\tStd. dev. altitude\n"
              "USBL_2\tDate\tDelay\tHorizontal rejection\tVertical rejection\tBeacon\tMode\tLatitude\tLongitude\tAltitude\tStd. dev. north\tStd. dev. east\tCovariance XY\tStd. dev. altitude\n"
              "USBL_3\tDate\tDelay\tHorizontal rejection\tVertical rejection\tBeacon\tMode\tLatitude\tLongitude\tAltitude\tStd. dev. north\tStd. dev. east\tCovariance XY\tStd. dev. altitude\n"
              "LBL\tDate\tDelay\tRejection\tBeacon\tLatitude\tLongitude\tAltitude\tRange\tStd. dev. range\n"
              "UTC\tDate\tDelay\tRejection\tUTC Year\tUTC Month\tUTC day\tUTC Hour\tUTC Minute\tUTC Second\tRealtime drift\n"
              "ODOMETER\tDate\tDelay\tRejection\tMeasure\tStd. dev. measure\n"
              "SYNCHRO_1\tDate\tDelay\tRejection\tCounter\n"
              "SYNCHRO_2\tDate\tDelay\tRejection\tCounter\n"
              "SYNCHRO_3\tDate\tDelay\tRejection\tCounter\n"
              "SYNCHRO_4\tDate\tDelay\tRejection\tCounter\n"
              "TAVIX_NAV\tDate\tAlgorithm status 1\tAlgorithm status 2\tAlgorithm status 3\tLatitude\tLongitude\tAltitude\tHeading\tRoll\tPitch\tSpeed north\tSpeed east\tSpeed up\n"
              "TEMPERATURE\tDate\tFOG 1 temperature\tFOG 2 temperature\tFOG 3 temperature\tACC 1 temperature\tACC 2 temperature\tACC 3 temperature\tAnalog card temperature\tSource temperature\n"
              "PLATFORM_ORIENT\tDate\tDrift (heading)\tRoll\tPitch\n"
              "IMU\t123.4567890\t1\t2\t3\t-4\t-5\t-6\t-7\t-8\t-9\t10\n"
              "DVL_BT\t123.4567891\t11.250\t12\t13.250\t14.250\t15.250\t16.250\t17.250\t18.250\t19.250\t20.250\t21.250\n"
              "DVL_WT\t123.4567892\t21.250\t22\t23.250\t24.250\t25.250\t26.250\t27.250\t28.250\t29.250\t30.250\t31.250\n"
              "EM_LOG_1\t123.4567893\t31.250\t32\t33.250\t34.250\n"
              "GPS_1\t123.4567894\t41.250\t42\t43\t44\t45.25000000\t46.25000000\t47.250\t48.250\t49.250\t50.250\t51.25000000\t52.250\n"
              "GPS_2\t123.4567895\t51.250\t52\t53\t54\t55.25000000\t56.25000000\t57.250\t58.250\t59.250\t60.250\t61.25000000\t62.250\n"
              "GPS_3\t123.4567896\t61.250\t62\t63\t64\t65.25000000\t66.25000000\t67.250\t68.250\t69.250\t70.250\t71.25000000\t72.250\n"
              "DEPTH\t123.4567897\t71.250\t72\t73.250\t74.250\n"
              "USBL_1\t123.4567898\t81.250\t82\t83\t84\t85\t86.25000000\t87.25000000\t88.250\t89.250\t90.250\t91.25000000\t92.250\n"
              "USBL_2\t123.4567899\t91.250\t92\t93\t94\t95\t96.25000000\t97.25000000\t98.250\t99.250\t100.250\t101.25000000\t102.250\n"
              "USBL_3\t123.4567900\t101.250\t102\t103\t104\t105\t106.25000000\t107.25000000\t108.250\t109.250\t110.250\t111.25000000\t112.250\n"
              "LBL\t123.4567901\t111.250\t112\t113\t114.25000000\t115.25000000\t116.250\t117.250\t118.250\n"
              "UTC\t123.4567902\t121.250\t122\t123\t124\t125\t126\t127\t128.250\t129.250000\n"
              "ODOMETER\t123.4567903\t131.250\t132\t133.25\t134.25\n"
              "SYNCHRO_1\t123.4567904\t141.250\t142\t143\n"
              "SYNCHRO_2\t123.4567905\t151.250\t152\t153\n"
              "SYNCHRO_3\t123.4567906\t161.250\t162\t163\n"
              "SYNCHRO_4\t123.4567907\t171.250\t172\t173\n"
              "TAVIX_NAV\t123.4567908\t181\t182\t183\t184.25000000\t185.25000000\t186.250\t187.250\t188.250\t189.250\t190.250\t191.250\t192.250\n"
              "TEMPERATURE\t123.4567909\t191.250\t192.250\t193.250\t194.250\t195.250\t196.250\t197.250\t198.250\n"
              "PLATFORM_ORIENT\t123.4567910\t201.250\t202.250\t203.250\n"
              "EM_LOG_2\t123.4567911\t211.250\t212\t213.250\t214.250\n"
              "IMU\t-0.0000005\t1\t2\t3\t-4\t-5\t-6\t-7\t-8\t-9\t10\n");
}

// /dev/full is a device, not a regular file. Run refuses it before writing and reports the reason,
// then the general creation message.
TEST_F(Velin2TxtDump, AnOutputThatIsNoRegularFileIsRefused)
{
    SVelin2TxtSettings settings;
    settings.inputPath = Small().string();
    settings.outputPath = "/dev/full";
    CRecorder recorder;
    EXPECT_EQ(CVelin2TxtDump(settings, recorder, {}).Run(), EJobResult::failed);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"message 2 /dev/full is not a regular file",
                                                         "message 2 Cannot create the output file: /dev/full"}));
}

TEST_F(Velin2TxtDump, PacketOfAnUnknownChannelIsSkipped)
{
    std::string bytes = testsupport::ReadFileBytes(Small());
    // The last GPS_1 packet (83 bytes, before an IMU packet of 68 and the depth packet of 49)
    // gets channel id 99.
    const std::size_t gps = bytes.size() - 49 - 68 - 83;
    ASSERT_EQ(bytes.substr(gps, 2), "$$");
    // The channel id is at byte 2 of the head and again at byte 2 of the packet's last 8 bytes;
    // both copies are set to 99.
    bytes[gps + 2] = 99;
    bytes[gps + 83 - 8 + 2] = 99;
    ASSERT_TRUE(testsupport::WriteFileBytes(m_dir / "unknown.velin", bytes));
    SDumpRun run = Dump(m_dir / "unknown.velin", NoHeader());
    EXPECT_EQ(run.result, EJobResult::completed);
    // Only the changed GPS_1 line is missing: reading goes on past the unknown packet and still
    // writes DEPTH.
    EXPECT_EQ(Channels(run.text), "GPS_1 EM_LOG_1 EM_LOG_2 DEPTH");
}
