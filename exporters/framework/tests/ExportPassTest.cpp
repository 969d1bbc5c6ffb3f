#include "exporters/framework/job/ExportPass.h"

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
constexpr std::int64_t kSecond = 10'000'000;
const CDateTimeSpan kNone(0, CDateTimeSpan::kInvalid);

class CRecorder : public Communication_Interfaces::IConverterNotification
{
public:
    void OnProgress(float percent) override { progress.push_back(percent); }
    void OnMessage(int, const char*) override {}
    std::vector<float> progress;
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
        CProgressClock clock(500, [&] { return now += 400; });
        CExportPass pass(window, clock, m_recorder, std::move(stop),
                         [](std::int64_t position) { return static_cast<float>(position); });
        std::string seconds;
        const auto end = pass.Run(*m_channel, *m_packet, [&](Persistance_Kvf::CKvfPacket& p) {
            CDateTimeSpan date;
            p.GetDateValue(0, date);
            seconds += std::to_string(date.GetTicks() / kSecond);
        });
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
    EXPECT_EQ(Pass(CExportWindow(CDateTimeSpan(2 * kSecond), CDateTimeSpan(7 * kSecond), 2)), "246 window");
    ASSERT_TRUE(m_channel->Rewind());
    EXPECT_EQ(Pass(CExportWindow(kNone, kNone, 3)), "0369 end");
}

TEST_F(ExportPassTest, StopEndsThePass)
{
    int tests = 0;
    EXPECT_EQ(Pass(CExportWindow(kNone, kNone, 0), [&] { return ++tests > 4; }), "0123 stopped");
}

TEST_F(ExportPassTest, ProgressAtMostEveryHalfSecondWithTheFilePosition)
{
    Pass(CExportWindow(kNone, kNone, 0));
    // The clock moves 400 ms per look: a report after every second exported packet.
    ASSERT_EQ(m_recorder.progress.size(), 5u);
    for (std::size_t i = 1; i < m_recorder.progress.size(); ++i)
        EXPECT_GT(m_recorder.progress[i], m_recorder.progress[i - 1]);
    EXPECT_LE(m_recorder.progress.back(), static_cast<float>(std::filesystem::file_size(m_dir / "gps.velin")));
    EXPECT_FLOAT_EQ(CExportPass::FilePercent(50, 200), 25.0f);
    EXPECT_FLOAT_EQ(CExportPass::FilePercent(50, 0), 0.0f);
}
