#include "exporters/Velin2Txt/Velin2TxtDump.h"

#include "testsupport/velin/VelinFixture.h"
#include "exporters/framework/options/ExporterOptions.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Application_Velin2Txt;
using namespace Persistance_Kvf_Velin;
using Application::EJobResult;
using Outils_Temps::CDateTimeSpan;
using velintest::SPacket;

namespace
{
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

constexpr std::int64_t kSecond = 10'000'000;

// A small mission: IMU samples around two GPS fixes, both EM logs, a UTC and a depth packet.
std::vector<SPacket> SmallMission()
{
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

struct SDumpRun
{
    EJobResult result = EJobResult::none;
    std::string text;
    bool outputExists = false;
    std::vector<std::string> events;
};

SDumpRun Dump(const std::filesystem::path& input, SVelin2TxtSettings settings, std::function<bool()> stop = {})
{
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

SVelin2TxtSettings NoHeader()
{
    SVelin2TxtSettings settings;
    settings.header = false;
    return settings;
}

CDateTimeSpan Seconds(double s)
{
    CDateTimeSpan span;
    Application::SecondsToSpan(s, span);
    return span;
}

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
    EXPECT_EQ(Channels(run.text),
              "DVL_BT DVL_WT EM_LOG_1 EM_LOG_2 GPS_1 GPS_2 GPS_3 DEPTH USBL_1 USBL_2 USBL_3 LBL UTC ODOMETER "
              "SYNCHRO_1 SYNCHRO_2 SYNCHRO_3 SYNCHRO_4 TAVIX_NAV TEMPERATURE PLATFORM_ORIENT "
              "GPS_1 EM_LOG_1 EM_LOG_2 GPS_1 DEPTH");
    const auto lines = Lines(run.text);
    EXPECT_EQ(lines[4],
              "GPS_1\tDate\tDelay\tHorizontal rejection\tVertical rejection\tGPS mode\tLatitude\tLongitude\tAltitude\t"
              "Std. dev. north\tStd. dev. east\tStd. dev. altitude\tCovariance XY\tGeoidal sep");
    EXPECT_EQ(run.events, std::vector<std::string>{});  // small file: no progress due, no message
}

TEST_F(Velin2TxtDump, ChannelFilter)
{
    struct Case { bool header, imu; const char* channels; };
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
    EXPECT_EQ(lines[0].rfind("IMU\tDate\t", 0), 0u) << lines[0];
}

TEST_F(Velin2TxtDump, TimeWindowEdgesAreInside)
{
    struct Case { double from, to; bool imu; const char* lines; };
    const double none = -1;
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
    const std::size_t version = 123 + 22 * 84 + 2;
    ASSERT_EQ(bytes[version], 2);
    bytes[version] = 1;
    ASSERT_TRUE(testsupport::WriteFileBytes(m_dir / "old.velin", bytes));
    SDumpRun run = Dump(m_dir / "old.velin", SVelin2TxtSettings{});
    EXPECT_EQ(run.result, EJobResult::failed);
    EXPECT_FALSE(run.outputExists);
    ASSERT_EQ(run.events.size(), 1u);
    EXPECT_EQ(run.events[0], "message 2 Unsupported file version, please use Marvo INS to upgrade this file: " +
                                 (m_dir / "old.velin").string());
}

TEST_F(Velin2TxtDump, UnreadableInputOrOutputFailsWithAnError)
{
    SDumpRun missing = Dump(m_dir / "missing.velin", SVelin2TxtSettings{});
    EXPECT_EQ(missing.result, EJobResult::failed);
    EXPECT_FALSE(missing.outputExists);
    ASSERT_EQ(missing.events.size(), 1u);
    EXPECT_EQ(missing.events[0].rfind("message 2 ", 0), 0u);

    ASSERT_TRUE(testsupport::WriteFileBytes(m_dir / "short.velin", std::string(100, 'K')));
    EXPECT_EQ(Dump(m_dir / "short.velin", SVelin2TxtSettings{}).result, EJobResult::failed);

    SVelin2TxtSettings settings;
    settings.inputPath = Small().string();
    settings.outputPath = (m_dir / "no" / "such" / "dump.txt").string();
    CRecorder recorder;
    EXPECT_EQ(CVelin2TxtDump(settings, recorder, {}).Run(), EJobResult::failed);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0], "message 2 Cannot create the output file: " + settings.outputPath);
}

TEST_F(Velin2TxtDump, CutFileEndsTheDumpAndKeepsWhatWasWritten)
{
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
    bytes.replace(depthHead + 4, 4, std::string(4, '\0'));
    ASSERT_TRUE(testsupport::WriteFileBytes(m_dir / "damaged.velin", bytes));
    SDumpRun run = Dump(m_dir / "damaged.velin", NoHeader());
    EXPECT_EQ(run.result, EJobResult::completed);
    EXPECT_EQ(Channels(run.text), "GPS_1 EM_LOG_1 EM_LOG_2 GPS_1");
}

TEST_F(Velin2TxtDump, StopKeepsTheLinesWritten)
{
    int calls = 0;
    SDumpRun run = Dump(Small(), NoHeader(), [&] { return ++calls > 3; });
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
    EXPECT_EQ(recorder.events.size(), 4u);
    const auto size = static_cast<double>(std::filesystem::file_size(Small()));
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ(recorder.events.back(), "progress " + std::to_string(static_cast<float>(size * 100.0 / size)));
}
