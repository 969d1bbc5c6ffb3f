/*
 * Runs CExportPass and HasPacketToExport over a real velin file that holds ten GPS_1 fixes, one
 * per second. A fake clock makes progress reports predictable. Pass renders each run as the whole
 * seconds of the exported packets followed by how the run ended. Because a pass leaves the channel
 * at its end, the tests rewind it between passes, except after HasPacketToExport, which rewinds it
 * itself.
 */
#include "exporters/framework/job/ExportPass.h"
#include "exporters/framework/job/NothingExported.h"

#include "common/kvf/KvfChannel.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "testsupport/TempDir.h"
#include "testsupport/velin/VelinFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Application;
using namespace Persistance_Kvf_Velin;
using Outils_Temps::CDateTimeSpan;

namespace
{
// Span ticks are 100 ns, so one second is ten million of them.
constexpr std::int64_t kSecond = 10'000'000;
const CDateTimeSpan kNone(0, CDateTimeSpan::kInvalid);
// An output that is not there: a stop leaves nothing at its name.
const std::string kOutput = "/nonexistent/out.kml";

class CRecorder : public Communication_Interfaces::IConverterNotification
{
public:
    void OnProgress(float percent) override { progress.push_back(percent); }
    void OnMessage(int level, const char* text) override { messages.push_back(std::to_string(level) + " " + text); }
    std::vector<float> progress;
    std::vector<std::string> messages;
};

// GPS_1 fixes at 0 .. 9 s, each after an IMU sample.
class ExportPassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<velintest::SPacket> packets;
        for (int i = 0; i < 10; ++i)
        {
            packets.push_back({E_velinImu, i * kSecond});
            // IMU packets are interleaved so the GPS_1 channel has to pass over other packets in
            // the file.
            packets.push_back({E_velinGps1, i * kSecond});
        }
        ASSERT_TRUE(velintest::WriteVelinFile(m_dir / "gps.velin", packets));
        bool unsupported = false;
        Persistance_Kvf::S_kvfFileHeader header;
        ASSERT_TRUE(m_file.Open((m_dir / "gps.velin").string(), false));
        ASSERT_TRUE(m_file.ReadHeader(header, unsupported));
        m_channel = m_file.GetChannel(E_velinGps1);
        ASSERT_NE(m_channel, nullptr);
        m_packet.reset(m_channel->CreatePacket());
    }

    // Seconds of the exported packets, and how the pass ended.
    std::string Pass(CExportWindow window, std::function<bool()> stop = {})
    {
        std::uint64_t now = 0;
        // Each read of the clock adds 400 to it, so time moves only when the pass looks at it, and
        // reports depend only on how many looks were made.
        CProgressClock clock(500, [&] { return now += 400; });
        CExportPass pass(window, clock, m_recorder, std::move(stop),
                         [](std::int64_t position) { return static_cast<float>(position); });
        std::string seconds;
        const auto end = pass.Run(*m_channel, *m_packet, [&](Persistance_Kvf::CKvfPacket& p) {
            CDateTimeSpan date;
            p.GetDateValue(0, date);
            seconds += std::to_string(date.GetTicks() / kSecond);
        });
        // The names are indexed by the numeric value of how the pass ended.
        static const char* const names[] = {"end", "stopped", "window"};
        return seconds + " " + names[static_cast<int>(end)];
    }

    testsupport::TempDir m_dir;
    CKvfVelinFileV3 m_file;
    Persistance_Kvf::CKvfChannel* m_channel = nullptr;
    std::unique_ptr<Persistance_Kvf::CKvfPacket> m_packet;
    CRecorder m_recorder;
};
}  // namespace

TEST_F(ExportPassTest, WindowDecimationAndEnd)
{
    EXPECT_EQ(Pass(CExportWindow(kNone, kNone, 0)), "0123456789 end");
    ASSERT_TRUE(m_channel->Rewind());
    // Between 2 s and 7 s with decimation 2, the pass exports 2, 4 and 6. The packet at 8 s is
    // after the to time, so the pass ends with "window" rather than reaching the end of the
    // channel.
    EXPECT_EQ(Pass(CExportWindow(CDateTimeSpan(2 * kSecond), CDateTimeSpan(7 * kSecond), 2)), "246 window");
    ASSERT_TRUE(m_channel->Rewind());
    // Without a window, decimation 3 keeps 0 and then every third packet: 0, 3, 6, 9.
    EXPECT_EQ(Pass(CExportWindow(kNone, kNone, 3)), "0369 end");
}

TEST_F(ExportPassTest, LookAheadFindsWhetherAnythingIsToBeExported)
{
    const auto s = [](double seconds) { return CDateTimeSpan(static_cast<std::int64_t>(seconds * kSecond)); };
    struct SCase
    {
        std::string name;
        CExportWindow window;
        std::function<bool()> accept;
        std::string expected;  // "found" or the message
    };
    const std::string kNothing = "2 No record was exported: the channel GPS_1 holds none to export";
    const std::string kEnd = ". No output file was written.";
    // "span between two" is not found, because the first packet after 3.25 s is at 4 s, past the
    // to time. "span around the last" is found, because 9 s is exactly at the to time.
    const SCase cases[] = {
        {"no span", CExportWindow(kNone, kNone, 0), {}, "found"},
        {"decimated", CExportWindow(kNone, kNone, 5), {}, "found"},
        {"span around the last", CExportWindow(s(8.5), s(9), 0), {}, "found"},
        {"nothing accepted", CExportWindow(kNone, kNone, 0), [] { return false; }, kNothing + kEnd},
        {"span after the data", CExportWindow(s(5000), s(6000), 0), {}, kNothing + " from 5000.000 s to 6000.000 s" + kEnd},
        {"span between two", CExportWindow(s(3.25), s(3.75), 0), {}, kNothing + " from 3.250 s to 3.750 s" + kEnd},
        {"reversed span", CExportWindow(s(5), s(2), 0), {},
         kNothing + " from 5.000 s to 2.000 s (the span ends before it starts)" + kEnd},
        {"from alone", CExportWindow(s(9.5), kNone, 0), {}, kNothing + " from 9.500 s on" + kEnd},
        {"to alone", CExportWindow(kNone, s(-1), 0), {}, kNothing + " up to -1.000 s" + kEnd},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_recorder.messages.clear();
        EJobResult result = EJobResult::none;
        const bool found = HasPacketToExport(*m_channel, *m_packet, c.window, c.accept, {}, m_recorder, kOutput, result);
        EXPECT_EQ(found ? "found" : m_recorder.messages.empty() ? "" : m_recorder.messages.front(), c.expected);
        EXPECT_EQ(result, found ? EJobResult::none : EJobResult::failed);
        // The pass that follows starts from the first packet.
        EXPECT_EQ(Pass(CExportWindow(kNone, kNone, 0)), "0123456789 end");
        ASSERT_TRUE(m_channel->Rewind());
    }

    // A channel without packets.
    Persistance_Kvf::CKvfChannel* empty = m_file.GetChannel(E_velinGps2);
    ASSERT_NE(empty, nullptr);
    m_recorder.messages.clear();
    EJobResult result = EJobResult::none;
    // GPS_2 was given no packets, so ReadNext fails at once and the failed result comes with the
    // channel's name.
    EXPECT_FALSE(HasPacketToExport(*empty, *m_packet, CExportWindow(kNone, kNone, 0), {}, {}, m_recorder, kOutput, result));
    EXPECT_EQ(result, EJobResult::failed);
    EXPECT_EQ(m_recorder.messages,
              std::vector<std::string>{"2 No record was exported: the channel GPS_2 holds none to export" + kEnd});

    // A stop while packets are passed over ends the look: nothing was exported, and the job says
    // so; a packet found at once needs no look at the request.
    int tests = 0;
    m_recorder.messages.clear();
    // With the window starting at 7 s, packets 0 to 6 are skipped. The request is tested after
    // each skip and answers true on its fourth test, after packet 3, so the result is cancelled
    // instead of failed.
    EXPECT_FALSE(HasPacketToExport(*m_channel, *m_packet, CExportWindow(s(7), kNone, 0), {},
                                   [&] { return ++tests > 3; }, m_recorder, kOutput, result));
    EXPECT_EQ(result, EJobResult::cancelled);
    EXPECT_EQ(m_recorder.messages, std::vector<std::string>{"0 The conversion was stopped before any record was "
                                                            "written. No output file was written."});
    tests = 0;
    // The first packet is exported at once, so the loop breaks before the stop test, and tests
    // stays 0.
    EXPECT_TRUE(HasPacketToExport(*m_channel, *m_packet, CExportWindow(kNone, kNone, 0), {},
                                  [&] { return ++tests > 0; }, m_recorder, kOutput, result));
    EXPECT_EQ(tests, 0);
}

TEST_F(ExportPassTest, StopEndsThePass)
{
    int tests = 0;
    // The pass tests the request before each packet: four false answers let 0 to 3 through, and
    // the fifth stops it.
    EXPECT_EQ(Pass(CExportWindow(kNone, kNone, 0), [&] { return ++tests > 4; }), "0123 stopped");
}

TEST_F(ExportPassTest, ProgressAtMostEveryHalfSecondWithTheFilePosition)
{
    Pass(CExportWindow(kNone, kNone, 0));
    // The clock moves 400 ms per look: a report after every second exported packet.
    ASSERT_EQ(m_recorder.progress.size(), 5u);
    for (std::size_t i = 1; i < m_recorder.progress.size(); ++i)
        EXPECT_GT(m_recorder.progress[i], m_recorder.progress[i - 1]);
    // The last report is a position read while the file was being read, so it cannot exceed the
    // file's size.
    EXPECT_LE(m_recorder.progress.back(), static_cast<float>(std::filesystem::file_size(m_dir / "gps.velin")));
    EXPECT_FLOAT_EQ(CExportPass::FilePercent(50, 200), 25.0f);
    // A total of 0 gives 0 percent instead of a division by zero.
    EXPECT_FLOAT_EQ(CExportPass::FilePercent(50, 0), 0.0f);
}
