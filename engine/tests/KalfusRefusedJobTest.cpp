// Jobs that must fail, run by the real worker on small generated files: parameters refused
// before the start without touching any file, a core that refuses the INS type, a damaged IMU
// packet in the middle of the data; and, for contrast, a cut end, which is no damage.

#include "EndToEndFiles.h"
#include "EngineTestSupport.h"
#include "SensorFixtures.h"
#include "RealJob.h"

#include "common/kvf/ByteOrder.h"
#include "model/periods/Period.h"
#include "model/sensors/Sensors.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace enginetest::files;
using Metier_Velmar::CVlmSimulationParameters;
namespace fs = std::filesystem;

using Snapshot = std::map<std::string, std::string>;

// Every regular file under `root` with its bytes.
Snapshot TakeSnapshot(const fs::path& root)
{
    Snapshot files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[entry.path().string()] = testsupport::ReadFileBytes(entry.path());
    return files;
}

// Files added, removed or changed between two snapshots.
std::vector<std::string> Changes(const Snapshot& before, const Snapshot& after)
{
    std::vector<std::string> changed;
    for (const auto& [path, bytes] : before) {
        const auto it = after.find(path);
        if (it == after.end())
            changed.push_back("removed " + path);
        else if (it->second != bytes)
            changed.push_back("changed " + path);
    }
    for (const auto& [path, bytes] : after)
        if (before.count(path) == 0)
            changed.push_back("added " + path);
    return changed;
}

// A job on "in.velin" of `seconds` in `dir`, written to "out.velout".
std::unique_ptr<CVlmSimulationParameters> MakeJob(const fs::path& dir, int seconds, int mode)
{
    auto parameters = enginetest::MakeParameters((dir / "in.velin").string(), (dir / "out.velout").string(), mode);
    parameters->m_simulationBegin = Outils_Temps::CDateTimeSpan(0);
    parameters->m_simulationEnd = Outils_Temps::CDateTimeSpan(seconds * kSecond);
    return parameters;
}

struct RefusedCase {
    const char* name;
    int mode; // 0 one pass, 1 two passes
    std::function<void(CVlmSimulationParameters&, const fs::path& dir)> spoil;
    const char* message; // "<dir>" stands for the job's folder
};

class KalfusRefusedJob : public testing::TestWithParam<RefusedCase> {};

// Refused at level 2 before the start: no start message, progress 100, a failed exit, and
// every file of the folder as it was (no output written, no input overwritten, none removed).
TEST_P(KalfusRefusedJob, FailsBeforeTheStartAndTouchesNoFile)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(WriteImuFile(dir / "in.velin", 2));
    fs::copy_file(dir / "in.velin", dir / "ext.velin");
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "job.dat", "the parameters"));
    auto parameters = MakeJob(dir.path(), 2, GetParam().mode);
    GetParam().spoil(*parameters, dir.path());
    const auto before = TakeSnapshot(dir.path());

    const auto run = enginetest::RunRealJob(*parameters, dir.path(), "", (dir / "job.dat").string());
    EXPECT_EQ(run.exitCode, Application_Kalfus::kJobFailed);
    std::string message = GetParam().message;
    for (std::size_t at; (at = message.find("<dir>")) != std::string::npos;)
        message.replace(at, 5, dir.path().string());
    const std::vector<std::string> expected{"message 2 0 \"" + message + "\"", "progress 100.000000"};
    EXPECT_EQ(run.lines, expected);
    EXPECT_EQ(Changes(before, TakeSnapshot(dir.path())), std::vector<std::string>{});
}

Metier_Velmar::CVlmTavixType& Type(CVlmSimulationParameters& p)
{
    return *p.m_insConfiguration->m_insType;
}

void SetOutput(CVlmSimulationParameters& p, const fs::path& path)
{
    p.m_outputDataFile->m_path = path.string();
}

// A further data file of the parameters, read by a GPS sensor.
void AddExternalFile(CVlmSimulationParameters& p, const fs::path& path)
{
    p.m_externalDataFiles.push_back(std::make_unique<Metier_Velmar::CVlmDataFile>(path.string(), &p));
    auto* gps = enginetest::AddSensor<Metier_Velmar::CVlmSensorGps>(p, "GPS1", Persistance_Kvf_Velin::E_velinGps1);
    gps->m_channel->m_owner = p.m_externalDataFiles.back().get();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KalfusRefusedJob,
    testing::Values(
        RefusedCase{"Equipment99", 0, [](CVlmSimulationParameters& p, const fs::path&) { Type(p).m_equipment = 99; },
                    "Unknown equipment code in the INS type: 99"},
        RefusedCase{"Housing9", 0, [](CVlmSimulationParameters& p, const fs::path&) { Type(p).m_housing = 9; },
                    "Unknown housing code in the INS type: 9"},
        RefusedCase{"GyroClass7", 1, [](CVlmSimulationParameters& p, const fs::path&) { Type(p).m_gyroClass = 7; },
                    "Unknown gyro class code in the INS type: 7"},
        RefusedCase{"AccelerometerClass0", 0,
                    [](CVlmSimulationParameters& p, const fs::path&) { Type(p).m_accelerometerClass = 0; },
                    "Unknown accelerometer class code in the INS type: 0"},
        RefusedCase{"Saturation0", 0, [](CVlmSimulationParameters& p, const fs::path&) { Type(p).m_saturation = 0; },
                    "Unknown saturation code in the INS type: 0"},
        RefusedCase{"Algorithm9", 0, [](CVlmSimulationParameters& p, const fs::path&) { Type(p).m_algorithm = 9; },
                    "Unknown algorithm code in the INS type: 9"},
        RefusedCase{"NegativeOutputRate", 0,
                    [](CVlmSimulationParameters& p, const fs::path&) { p.m_defaultOutputRate = -1; },
                    "Default output rate value should be strictly positive"},
        RefusedCase{"OutputRateUnderOneTick", 1,
                    [](CVlmSimulationParameters& p, const fs::path&) { p.m_defaultOutputRate = 1e-8; },
                    "Output rate must be at least 0.0000001 s"},
        RefusedCase{"ReversedZupt", 0,
                    [](CVlmSimulationParameters& p, const fs::path&) {
                        auto zupt = std::make_unique<Metier_Velmar::CVlmZupt>();
                        zupt->m_begin = Outils_Temps::CDateTimeSpan(kSecond);
                        zupt->m_end = Outils_Temps::CDateTimeSpan(kSecond / 2);
                        p.m_zupts.push_back(std::move(zupt));
                    },
                    "ZUPT end time should be strictly greater than begin time"},
        RefusedCase{"EmptyAltitudeModePeriod", 0,
                    [](CVlmSimulationParameters& p, const fs::path&) {
                        auto mode = std::make_unique<Metier_Velmar::CVlmAltitudeMode>();
                        mode->m_begin = mode->m_end = Outils_Temps::CDateTimeSpan(kSecond);
                        p.m_altitudeModes.push_back(std::move(mode));
                    },
                    "Altitude mode end time should be strictly greater than begin time"},
        RefusedCase{"OutputIsTheInput", 0,
                    [](CVlmSimulationParameters& p, const fs::path& dir) { SetOutput(p, dir / "in.velin"); },
                    "Output file <dir>/in.velin is the input data file <dir>/in.velin"},
        RefusedCase{"OutputIsAHardLinkToTheInput", 0,
                    [](CVlmSimulationParameters& p, const fs::path& dir) {
                        fs::create_hard_link(dir / "in.velin", dir / "out.velout");
                        SetOutput(p, dir / "out.velout");
                    },
                    "Output file <dir>/out.velout is the input data file <dir>/in.velin"},
        RefusedCase{"OutputLinksToAnExternalFile", 0,
                    [](CVlmSimulationParameters& p, const fs::path& dir) {
                        AddExternalFile(p, dir / "ext.velin");
                        fs::create_symlink(dir / "ext.velin", dir / "link.velout");
                        SetOutput(p, dir / "link.velout");
                    },
                    "Output file <dir>/link.velout is the input data file <dir>/ext.velin"},
        RefusedCase{"ForwardFileIsTheInput", 1,
                    [](CVlmSimulationParameters& p, const fs::path& dir) {
                        fs::rename(dir / "in.velin", dir / "job_FW.velin");
                        p.m_inputDataFile->m_path = (dir / "job_FW.velin").string();
                        SetOutput(p, dir / "job.velin");
                    },
                    "Output file <dir>/job_FW.velin is the input data file <dir>/job_FW.velin"},
        RefusedCase{"BackwardFileLinksToAnExternalFile", 1,
                    [](CVlmSimulationParameters& p, const fs::path& dir) {
                        AddExternalFile(p, dir / "ext.velin");
                        fs::create_symlink(dir / "ext.velin", dir / "out_BW.velout");
                    },
                    "Output file <dir>/out_BW.velout is the input data file <dir>/ext.velin"},
        RefusedCase{"OutputLinksToTheParametersFile", 1,
                    [](CVlmSimulationParameters& p, const fs::path& dir) {
                        fs::create_symlink(dir / "job.dat", dir / "link.velout");
                        SetOutput(p, dir / "link.velout");
                    },
                    "Output file <dir>/link.velout is the parameters file <dir>/job.dat"},
        RefusedCase{"EmptyOutputPath", 0, [](CVlmSimulationParameters& p, const fs::path&) { SetOutput(p, ""); },
                    "Output data file is not named"},
        RefusedCase{"OutputIsAFolder", 1,
                    [](CVlmSimulationParameters& p, const fs::path& dir) {
                        fs::create_directory(dir / "jobs");
                        testsupport::WriteFileBytes(dir / "jobs_FW", "unrelated forward file");
                        testsupport::WriteFileBytes(dir / "jobs_BW", "unrelated backward file");
                        SetOutput(p, dir / "jobs");
                    },
                    "Output data file is a folder: <dir>/jobs"}),
    [](const auto& info) { return std::string(info.param.name); });

// An INS type of the model's tables that the core refuses (algorithm 3 is stored as 0 there):
// the set-up fails after the start, before any writer opens.
TEST(KalfusRefusedCore, RefusedInsTypeAbortsTheJobBeforeTheWriters)
{
    for (const int mode : {0, 1}) {
        testsupport::TempDir dir;
        ASSERT_TRUE(WriteImuFile(dir / "in.velin", 2));
        auto parameters = MakeJob(dir.path(), 2, mode);
        parameters->m_insConfiguration->m_insType->m_algorithm = 3;
        const auto run = enginetest::RunRealJob(*parameters, dir.path(), "");
        EXPECT_EQ(run.exitCode, Application_Kalfus::kJobFailed) << mode;
        EXPECT_TRUE(run.Has("message 2 0 \"Estimation core can't be created for this INS type (equipment 9, gyro class "
                            "2, accelerometer class 1, saturation 2, algorithm 3)\""))
            << mode;
        EXPECT_TRUE(run.Has("message 0 0 \"Simulation aborted (00:00:00)\"")) << mode;
        EXPECT_EQ(run.lines.back(), "progress 100.000000");
        EXPECT_FALSE(fs::exists(dir / "out.velout")) << mode;
        EXPECT_FALSE(fs::exists(dir / "out_FW.velout")) << mode;
    }
}

// Where each packet of `slot` begins in `bytes` (the content of the file at `path`) and its
// length, up to the first bytes that are no packet; empty when the file has no such channel.
std::vector<std::pair<std::size_t, std::uint32_t>> ChannelPackets(const fs::path& path, const std::string& bytes,
                                                                  Persistance_Kvf_Velin::E_velinChannel slot)
{
    std::int64_t position = 0;
    std::uint16_t channel = 0;
    {
        Persistance_Kvf_Velin::CKvfVelinFileV3 file;
        Persistance_Kvf::S_kvfFileHeader header;
        bool unsupported = false;
        if (!file.Open(path.string(), false) || !file.ReadHeader(header, unsupported) || file.GetChannel(slot) == nullptr)
            return {};
        position = file.GetFirstPacketPosition().GetOffset();
        channel = file.GetChannel(slot)->GetId();
    }
    namespace LE = Persistance_Kvf::LittleEndian;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::vector<std::pair<std::size_t, std::uint32_t>> packets;
    for (auto at = static_cast<std::size_t>(position); at + Persistance_Kvf::kPacketOverhead <= bytes.size();) {
        const std::uint32_t total = LE::GetU32(data + at + 4);
        if (total < Persistance_Kvf::kPacketOverhead || at + total > bytes.size())
            break;
        if (LE::GetU16(data + at + 2) == channel)
            packets.emplace_back(at, total);
        at += total;
    }
    return packets;
}

// Breaks the trail of the packet of `channel` dated `ticks`; false when there is none.
bool BreakPacketTrail(const fs::path& path, Persistance_Kvf_Velin::E_velinChannel slot, std::int64_t ticks)
{
    std::string bytes = testsupport::ReadFileBytes(path);
    for (const auto& [at, total] : ChannelPackets(path, bytes, slot)) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        if (Persistance_Kvf::LittleEndian::GetI64(data + at + Persistance_Kvf::S_kvfPacketHead::kSize) == ticks) {
            bytes[at + total - Persistance_Kvf::S_kvfPacketTrail::kSize] = 'X'; // the trail's mark
            return testsupport::WriteFileBytes(path, bytes);
        }
    }
    return false;
}

// A damaged IMU packet in the middle of the data ends the forward pass with a failure, not as
// the end of the data.
TEST(KalfusDamagedInput, BrokenImuPacketFailsTheForwardPass)
{
    for (const int mode : {0, 1}) {
        testsupport::TempDir dir;
        ASSERT_TRUE(WriteImuFile(dir / "in.velin", 4));
        ASSERT_TRUE(BreakPacketTrail(dir / "in.velin", Persistance_Kvf_Velin::E_velinImu, 2 * kSecond));
        auto parameters = MakeJob(dir.path(), 4, mode);
        const auto run = enginetest::RunRealJob(*parameters, dir.path(), "");
        EXPECT_EQ(run.exitCode, Application_Kalfus::kJobFailed) << mode;
        EXPECT_TRUE(run.Has("message 2 0 \"Damaged IMU data in the main input data file, simulation can't "
                            "continue (simulation time = 1.990s)\""))
            << mode;
        EXPECT_TRUE(run.Has("message 0 0 \"Simulation aborted (00:00:00)\"")) << mode;
        EXPECT_FALSE(run.Has("message 0 0 \"...starting backward stage...\"")) << mode;
        EXPECT_EQ(run.lines.back(), "progress 100.000000");
    }
}

// Where the last packet of `slot` begins; 0 when there is none.
std::int64_t LastPacketPosition(const fs::path& path, Persistance_Kvf_Velin::E_velinChannel slot)
{
    const auto packets = ChannelPackets(path, testsupport::ReadFileBytes(path), slot);
    return packets.empty() ? 0 : static_cast<std::int64_t>(packets.back().first);
}

// A file cut while it was written or copied ends its data; whatever precedes the cut is
// processed. Cut between two packets, the last IMU packet's link leads past the end of the
// file; cut inside a packet, into its torn bytes.
TEST(KalfusCutInput, ACutIsTheEndOfTheData)
{
    for (const int mode : {0, 1}) {
        for (const std::int64_t intoPacket : {0, 10}) {
            SCOPED_TRACE(testing::Message() << mode << " " << intoPacket);
            testsupport::TempDir dir;
            // The INS navigation first, so that the IMU packets end the file.
            std::vector<velintest::SPacket> packets;
            AddNavigation(packets, 4);
            AddImuPackets(packets, 4, 0);
            ASSERT_TRUE(velintest::WriteVelinFile(dir / "in.velin", packets));
            const std::int64_t last = LastPacketPosition(dir / "in.velin", Persistance_Kvf_Velin::E_velinImu);
            ASSERT_GT(last, 0);
            fs::resize_file(dir / "in.velin", static_cast<std::uintmax_t>(last + intoPacket));
            auto parameters = MakeJob(dir.path(), 4, mode);
            const auto run = enginetest::RunRealJob(*parameters, dir.path(), "");
            EXPECT_EQ(run.exitCode, Application_Kalfus::kJobCompleted);
            EXPECT_TRUE(run.Has("message 0 0 \"Simulation completed in 00:00:00\""));
            for (const std::string& line : run.lines)
                EXPECT_NE(line.rfind("message 2 ", 0), 0u) << line;
        }
    }
}

} // namespace
