// The five exporter programs as processes: arguments, exit code, standard output.
#include "common/kvf/velin/VelinPackets.h"
#include "testsupport/TempDir.h"
#include "testsupport/process/RunProgram.h"
#include "testsupport/velin/VelinFixture.h"
#include "testsupport/velout/VeloutFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Persistance_Kvf_Velin;

namespace
{
// Packet and result times count this many per second, so i * kSecond puts the five samples one
// second apart.
constexpr std::int64_t kSecond = 10'000'000;

// Programs are found in the build's binary folder named by INERTIAL_BIN_DIR.
std::string Program(const char* name) { return std::string(INERTIAL_BIN_DIR) + "/" + name; }

class ExporterProgramsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both inputs get the same five positions, one a second, latitude rising from 45.000 by
        // 0.001 to 45.004 at longitude 5, so every program writes the same track.
        std::vector<velintest::SPacket> packets;
        for (int i = 0; i < 5; ++i)
            packets.push_back({E_velinGps1, i * kSecond, [i](Persistance_Kvf::CKvfPacket& p) {
                                   p.SetUCharValue(CKvfVelinGpsPacketV2::E_horizontalRejection, 1);
                                   p.SetDoubleValue(CKvfVelinGpsPacketV2::E_latitude, 45.0 + i * 0.001);
                                   p.SetDoubleValue(CKvfVelinGpsPacketV2::E_longitude, 5.0);
                               }});
        ASSERT_TRUE(velintest::WriteVelinFile(m_velin, packets));
        std::vector<velouttest::SResult> results(5);
        for (int i = 0; i < 5; ++i)
        {
            results[static_cast<std::size_t>(i)].ticks = i * kSecond;
            results[static_cast<std::size_t>(i)].latitude = 45.0 + i * 0.001;
            results[static_cast<std::size_t>(i)].longitude = 5.0;
        }
        ASSERT_TRUE(velouttest::WriteVeloutFile(m_velout, results));
    }

    testsupport::TempDir m_dir;
    std::string m_velin = (m_dir / "in.velin").string();
    std::string m_velout = (m_dir / "in.velout").string();
};
}  // namespace

TEST_F(ExporterProgramsTest, RemoteRunsEndWithProgress100AndAnOutput)
{
    struct SCase
    {
        const char* program;
        std::vector<std::string> options;
        bool velin;
        const char* output;
    };
    // Each program with the options it needs, the kind of input it reads and its own output name,
    // so one run's file cannot pass another's check.
    const SCase cases[] = {
        {"Velin2Kml", {"/c", "GPS_1", "/track", "on"}, true, "a.kml"},
        {"Velout2Kml", {"/lv", "1"}, false, "b.kml"},
        {"Velout2Sbet", {}, false, "c.sbet"},
        {"Velin2Geo", {"/c", "GPS_1", "/f", "GeoJSON"}, true, "d.json"},
        {"Velout2Geo", {"/f", "GML"}, false, "e.gml"},
    };
    for (const SCase& c : cases)
    {
        // Arguments in order: program, /remote, its options, input, output.
        std::vector<std::string> argv{Program(c.program), "/remote"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back(c.velin ? m_velin : m_velout);
        argv.push_back((m_dir / c.output).string());
        const auto result = testsupport::RunProgram(argv);
        EXPECT_EQ(result.exitCode, 0) << c.program << "\n" << result.output;
        // In /remote mode progress is printed on standard output, and a finished run reaches 100.
        EXPECT_NE(result.output.find("progress 100.000000"), std::string::npos) << c.program << "\n" << result.output;
        EXPECT_GT(std::filesystem::file_size(m_dir / c.output), 0u) << c.program;
    }
    // The SBET output holds one 136-byte record per result: 5 results give 680 bytes.
    EXPECT_EQ(std::filesystem::file_size(m_dir / "c.sbet"), 5u * 136u);
}

TEST_F(ExporterProgramsTest, FailuresGiveTheirExitCodes)
{
    // This line gives an input and no output path: Velin2Kml refuses it with exit code 255, the
    // error and its usage text.
    const auto badLine = testsupport::RunProgram({Program("Velin2Kml"), "/c", "GPS_1", m_velin});
    EXPECT_EQ(badLine.exitCode, 255);
    EXPECT_NE(badLine.output.find("Error : command line syntax is not valid !"), std::string::npos);
    EXPECT_NE(badLine.output.find("Usage : Velin2Kml"), std::string::npos);

    // An unknown driver fails the run with a non-zero code, yet the error message and a final
    // progress 100 are still printed.
    const auto badDriver = testsupport::RunProgram(
        {Program("Velout2Geo"), "/remote", "/f", "NoSuchDriver", m_velout, (m_dir / "x").string()});
    EXPECT_NE(badDriver.exitCode, 0);
    EXPECT_NE(badDriver.output.find("message error \"Can't load output driver\""), std::string::npos)
        << badDriver.output;
    EXPECT_NE(badDriver.output.find("progress 100.000000"), std::string::npos);
}
