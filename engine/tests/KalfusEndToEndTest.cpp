// Runs the built Kalfus on a small generated input file, as a script does
// (Kalfus params.dat <<< start), and reads back the output file.

#include "EngineTestSupport.h"
#include "EndToEndFiles.h"
#include "SensorFixtures.h"

#include "common/kvf/velin/VelinPackets.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "engine/writers/KalfusRecord.h"
#include "model/parameters/ParametersFile.h"
#include "model/sensors/Sensors.h"
#include "testsupport/TempDir.h"
#include "testsupport/velin/VelinFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Persistance_Kvf_Velin::CKvfVelinImuPacketV2;
using namespace enginetest::files;

// Runs Kalfus on `parameters` with "start" on its standard input; the exit code, the
// standard output in `out`.
int RunKalfus(const std::filesystem::path& dir, const std::string& parameters, std::string& out)
{
    const std::string program = std::string(INERTIAL_BIN_DIR) + "/Kalfus";
    const auto input = (dir / "stdin.txt").string();
    const auto output = (dir / "stdout.txt").string();
    std::ofstream(input) << "start\n";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> storage{program, "/remote", parameters};
    std::vector<char*> argv;
    for (auto& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1000;
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ostringstream text;
    text << std::ifstream(output).rdbuf();
    out = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}

struct EndToEnd : testing::Test {
    std::string Parameters(const std::string& output, bool synchronizedGps = false,
                           const std::function<void(Metier_Velmar::CVlmSimulationParameters&)>& change = {})
    {
        auto parameters = enginetest::MakeParameters((dir / "in.velin").string(), output);
        if (change)
            change(*parameters);
        if (synchronizedGps)
            enginetest::AddSensor<Metier_Velmar::CVlmSensorGps>(*parameters, "GPS1", Persistance_Kvf_Velin::E_velinGps1)
                ->m_synchronizedOutput = true;
        parameters->m_simulationBegin = Outils_Temps::CDateTimeSpan(0);
        parameters->m_simulationEnd = Outils_Temps::CDateTimeSpan(5 * kSecond);
        const auto path = (dir / "params.dat").string();
        std::string error;
        EXPECT_TRUE(Metier_Velmar::WriteParametersFile(*parameters, path, error)) << error;
        return path;
    }
    testsupport::TempDir dir;
};

TEST_F(EndToEnd, SinglePassWritesOneRecordPerOutputInterval)
{
    ASSERT_TRUE(WriteImuFile(dir / "in.velin", 8));
    const auto output = (dir / "out.velout").string();
    std::string out;
    EXPECT_EQ(RunKalfus(dir.path(), Parameters(output), out), 0) << out;
    EXPECT_NE(out.find("Simulation completed"), std::string::npos) << out;
    const std::vector<std::int64_t> expected{0, kSecond, 2 * kSecond, 3 * kSecond, 4 * kSecond, 5 * kSecond};
    EXPECT_EQ(OutputDates(output), expected);
}

TEST_F(EndToEnd, SynchronizedSensorAddsRecordsAtItsDates)
{
    std::vector<velintest::SPacket> gps;
    AddGpsFixes(gps, {kSecond / 2, 5 * kSecond / 2});
    ASSERT_TRUE(WriteImuFile(dir / "in.velin", 8, 0, gps));
    const auto output = (dir / "out.velout").string();
    std::string out;
    EXPECT_EQ(RunKalfus(dir.path(), Parameters(output, true), out), 0) << out;
    EXPECT_NE(out.find("Simulation completed"), std::string::npos) << out;
    const std::vector<std::int64_t> expected{0,           kSecond / 2,     kSecond,     2 * kSecond,
                                             5 * kSecond / 2, 3 * kSecond, 4 * kSecond, 5 * kSecond};
    EXPECT_EQ(OutputDates(output), expected);
}

TEST_F(EndToEnd, ShortImuGapIsFilledAndReported)
{
    std::vector<velintest::SPacket> packets;
    for (int i = 0; i <= 600; ++i) {
        if (i == 101 || i == 102)
            continue; // two frames lost
        packets.push_back({Persistance_Kvf_Velin::E_velinImu, i * (kSecond / 100), [i](Persistance_Kvf::CKvfPacket& p) {
                               p.SetUShortValue(CKvfVelinImuPacketV2::E_frameCounter, static_cast<std::uint16_t>(i));
                               p.SetUCharValue(CKvfVelinImuPacketV2::E_dataType, 0);
                           }});
    }
    AddNavigation(packets, 6);
    ASSERT_TRUE(velintest::WriteVelinFile(dir / "in.velin", packets));
    const auto output = (dir / "out.velout").string();
    std::string out;
    EXPECT_EQ(RunKalfus(dir.path(), Parameters(output), out), 0) << out;
    EXPECT_NE(out.find("\"2 Imu frames are missing (simulation time = 1.010s)\""), std::string::npos) << out;
    EXPECT_EQ(OutputDates(output).size(), 6u);
}

TEST_F(EndToEnd, DelayedHeaveIsCollectedAtTheEnd)
{
    ASSERT_TRUE(WriteImuFile(dir / "in.velin", 8));
    const auto output = (dir / "out.velout").string();
    std::string out;
    const auto parameters =
        Parameters(output, false, [](Metier_Velmar::CVlmSimulationParameters& p) { p.m_heaveAlgorithm = 2; });
    EXPECT_EQ(RunKalfus(dir.path(), parameters, out), 0) << out;
    EXPECT_NE(out.find("\"...collecting heave data...\""), std::string::npos) << out;
    EXPECT_NE(out.find("Simulation completed"), std::string::npos) << out;
    EXPECT_EQ(OutputDates(output).size(), 6u);
}

TEST_F(EndToEnd, TwoPassJobMergesAtTheOutputDatesAndRemovesItsIntermediateFiles)
{
    std::vector<velintest::SPacket> gps;
    AddGpsFixes(gps, {kSecond / 2, 5 * kSecond / 2});
    ASSERT_TRUE(WriteImuFile(dir / "in.velin", 8, 0, gps));
    const auto output = (dir / "out.velout").string();
    std::string out;
    const auto parameters =
        Parameters(output, true, [](Metier_Velmar::CVlmSimulationParameters& p) { p.m_processingMode = 1; });
    EXPECT_EQ(RunKalfus(dir.path(), parameters, out), 0) << out;
    for (const char* stage : {"\"...starting forward stage...\"", "\"...starting backward stage...\"",
                              "\"...starting merging stage...\"", "Simulation completed"})
        EXPECT_NE(out.find(stage), std::string::npos) << stage << "\n" << out;
    const std::vector<std::int64_t> expected{0,           kSecond / 2,     kSecond,     2 * kSecond,
                                             5 * kSecond / 2, 3 * kSecond, 4 * kSecond, 5 * kSecond};
    EXPECT_EQ(OutputDates(output), expected);
    EXPECT_FALSE(std::filesystem::exists(dir / "out_FW.velout"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out_BW.velout"));
}

TEST_F(EndToEnd, GapLongerThanTheLimitFailsTheJob)
{
    std::vector<velintest::SPacket> packets;
    for (int i = 0; i <= 300; ++i) {
        const int counter = i < 100 ? i : i + 50; // 50 frames lost after 1 s
        packets.push_back({Persistance_Kvf_Velin::E_velinImu, counter * (kSecond / 100),
                           [counter](Persistance_Kvf::CKvfPacket& p) {
                               p.SetUShortValue(CKvfVelinImuPacketV2::E_frameCounter,
                                                static_cast<std::uint16_t>(counter));
                           }});
    }
    AddNavigation(packets, 3);
    ASSERT_TRUE(velintest::WriteVelinFile(dir / "in.velin", packets));
    std::string out;
    EXPECT_EQ(RunKalfus(dir.path(), Parameters((dir / "out.velout").string()), out), 1) << out;
    EXPECT_NE(out.find("consecutives Imu frames are missing, simulation can't continue"), std::string::npos) << out;
    EXPECT_EQ(out.find("Simulation completed"), std::string::npos) << out;
}

TEST_F(EndToEnd, UnwritableOutputFolderFailsTheJob)
{
    ASSERT_TRUE(WriteImuFile(dir / "in.velin", 8));
    std::string out;
    EXPECT_EQ(RunKalfus(dir.path(), Parameters((dir / "missing/out.velout").string()), out), 1) << out;
    EXPECT_NE(out.find("Failed top open output file"), std::string::npos) << out;
    EXPECT_EQ(out.find("Simulation completed"), std::string::npos) << out;
}

} // namespace
