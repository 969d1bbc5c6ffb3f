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

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Declared so that the child can hand this process's environment to execve.
extern char** environ;

namespace {

using Persistance_Kvf_Velin::CKvfVelinImuPacketV2;
using namespace enginetest::files;

// Runs Kalfus on `parameters` with "start" on its standard input; the exit code, the
// standard output in `out`. A fileSizeLimit (bytes, 0 for none) is set as ulimit -f sets it,
// SIGXFSZ at its default action: the engine ignores the signal, so that writes past it fail with
// EFBIG, as they would with ENOSPC on a full disk.
int RunKalfus(const std::filesystem::path& dir, const std::string& parameters, std::string& out,
              std::uint64_t fileSizeLimit = 0)
{
    // INERTIAL_BIN_DIR comes from the build and names the folder of the built program.
    const std::string program = std::string(INERTIAL_BIN_DIR) + "/Kalfus";
    const auto input = (dir / "stdin.txt").string();
    std::ofstream(input) << "start\n";
    // storage owns the strings and argv only points into them, so storage must outlive execve. The
    // null entry ends the list, as execve requires.
    std::vector<std::string> storage{program, "/remote", parameters};
    std::vector<char*> argv;
    for (auto& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Standard output on a pipe: a file would fall under the size limit too.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1000;
    // In the child (pid 0), standard input comes from the file and standard output goes to the
    // pipe's write end. Any failure exits with 127, so the child never goes on to run the test's
    // own code.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open(input.c_str(), O_RDONLY);
        if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(pipeFds[1], 1) < 0)
            ::_exit(127);
        ::close(in);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        // The limit is set in the child alone, so the test process keeps writing freely. The soft
        // and hard limits are equal, so the program cannot raise its soft limit.
        if (fileSizeLimit != 0) {
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // An ignored signal stays ignored across execve. Resetting SIGXFSZ here means the
            // engine starts with the default action, whatever the test process had set.
            struct sigaction byDefault {};
            byDefault.sa_handler = SIG_DFL;
            ::sigaction(SIGXFSZ, &byDefault, nullptr);
        }
        ::execve(program.c_str(), argv.data(), environ);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent has already closed its copy of the write end. Without that, the read below would
    // never see end of file.
    if (pid < 0) {
        ::close(pipeFds[0]);
        return -1000;
    }
    out.clear();
    char buffer[4096];
    // read returns 0 only once every write end is closed, and the child's closes when it exits.
    // EINTR is retried; any other error stops the collection with what was read so far.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A run ended by a signal gives -1000, outside the 0–255 range of exit statuses; so do pipe
    // and fork failures.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}

struct EndToEnd : testing::Test {
    // change runs before the GPS sensor is added and before the window is set, so every test gets
    // the same window from 0 to 5 s.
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
        // kSecond is 10,000,000 ticks, so this ends the window at 5 s, ahead of the 8 s of input
        // most tests write.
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
    // 8 s gives 801 IMU samples and 9 navigation records, more than the window needs.
    ASSERT_TRUE(WriteImuFile(dir / "in.velin", 8));
    const auto output = (dir / "out.velout").string();
    std::string out;
    EXPECT_EQ(RunKalfus(dir.path(), Parameters(output), out), 0) << out;
    EXPECT_NE(out.find("Simulation completed"), std::string::npos) << out;
    // Both ends of the window are included: one date per second from 0 to 5 s gives six records.
    const std::vector<std::int64_t> expected{0, kSecond, 2 * kSecond, 3 * kSecond, 4 * kSecond, 5 * kSecond};
    EXPECT_EQ(OutputDates(output), expected);
}

TEST_F(EndToEnd, SynchronizedSensorAddsRecordsAtItsDates)
{
    std::vector<velintest::SPacket> gps;
    // Fixes at 0.5 s and 2.5 s. With a synchronized GPS they add two records between the regular
    // ones, giving eight.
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
    // Counters equal the index, with 101 and 102 skipped. The gap therefore starts at frame 101,
    // whose date is 101 × 0.01 s = 1.010 s, the time the message reports.
    for (int i = 0; i <= 600; ++i) {
        if (i == 101 || i == 102)
            continue; // two frames lost
        packets.push_back({Persistance_Kvf_Velin::E_velinImu, i * (kSecond / 100), [i](Persistance_Kvf::CKvfPacket& p) {
                               p.SetUShortValue(CKvfVelinImuPacketV2::E_frameCounter, static_cast<std::uint16_t>(i));
                               p.SetUCharValue(CKvfVelinImuPacketV2::E_dataType, 0);
                           }});
    }
    // 6 s of navigation reaches past the 5 s window end.
    AddNavigation(packets, 6);
    ASSERT_TRUE(velintest::WriteVelinFile(dir / "in.velin", packets));
    const auto output = (dir / "out.velout").string();
    std::string out;
    EXPECT_EQ(RunKalfus(dir.path(), Parameters(output), out), 0) << out;
    EXPECT_NE(out.find("\"2 Imu frames are missing (simulation time = 1.010s)\""), std::string::npos) << out;
    // The gap is filled, so the count stays at the six regular records.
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
        // Dates follow the counter, so they jump from 0.99 s to 1.50 s. That is 50 missing frames,
        // which the test expects to exceed the engine's limit and end with exit code 1.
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

// A result's folder that is missing is named before the job starts.
TEST_F(EndToEnd, AMissingOutputFolderIsRefusedBeforeTheJob)
{
    ASSERT_TRUE(WriteImuFile(dir / "in.velin", 8));
    std::string out;
    // The output path sits in a folder that does not exist; the test also checks that the run does
    // not create it.
    EXPECT_EQ(RunKalfus(dir.path(), Parameters((dir / "missing/out.velout").string()), out), 1) << out;
    EXPECT_NE(out.find("The result's folder cannot be opened: " + (dir / "missing").string() +
                       ": No such file or directory"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Starting simulation"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// An output path stored empty reads back as the parameters file's folder: a two-pass job
// would write, and then remove, "<folder>_FW" and "<folder>_BW" beside it.
TEST_F(EndToEnd, EmptyOutputPathIsRefusedBeforeAnyFileIsTouched)
{
    // jobs_FW and jobs_BW sit beside the jobs folder, under exactly the names a two-pass job would
    // build from an output path that reads back as "jobs". Their contents and the input must stay
    // unchanged.
    const auto jobs = dir / "jobs";
    std::filesystem::create_directory(jobs);
    ASSERT_TRUE(WriteImuFile(jobs / "in.velin", 2));
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "jobs_FW", "unrelated forward file"));
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "jobs_BW", "unrelated backward file"));
    auto parameters = enginetest::MakeParameters((jobs / "in.velin").string(), "", 1);
    parameters->m_simulationBegin = Outils_Temps::CDateTimeSpan(0);
    parameters->m_simulationEnd = Outils_Temps::CDateTimeSpan(2 * kSecond);
    const auto path = (jobs / "params.dat").string();
    std::string error;
    ASSERT_TRUE(Metier_Velmar::WriteParametersFile(*parameters, path, error)) << error;
    const auto input = testsupport::ReadFileBytes(jobs / "in.velin");

    std::string out;
    // The run's working files go in dir, while the parameters file is inside jobs.
    EXPECT_EQ(RunKalfus(dir.path(), path, out), 1) << out;
    EXPECT_NE(out.find("message 2 0 \"Output data file is a folder: "), std::string::npos) << out;
    EXPECT_EQ(out.find("Starting simulation"), std::string::npos) << out;
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "jobs_FW"), "unrelated forward file");
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "jobs_BW"), "unrelated backward file");
    EXPECT_EQ(testsupport::ReadFileBytes(jobs / "in.velin"), input);
}

// The output meets a full disk in its header block, in its packets or at its last byte: the
// job fails with an error, never "Simulation completed".
TEST_F(EndToEnd, FullDiskFailsTheJob)
{
    ASSERT_TRUE(WriteImuFile(dir / "in.velin", 8));
    const auto output = (dir / "out.velout").string();
    // For each mode, a run without a limit first gives the full output size; the runs after it are
    // limited below that size.
    for (const int mode : {0, 1}) {
        const auto parameters =
            Parameters(output, false, [mode](Metier_Velmar::CVlmSimulationParameters& p) { p.m_processingMode = mode; });
        std::string out;
        ASSERT_EQ(RunKalfus(dir.path(), parameters, out), 0) << out;
        const auto size = std::filesystem::file_size(output);
        std::int64_t first = 0; // the header block's size
        {
            Persistance_Kvf_Velout::CKvfVeloutFileV2 file;
            Persistance_Kvf::S_kvfFileHeader header;
            bool unsupported = false;
            ASSERT_TRUE(file.Open(output, false) && file.ReadHeader(header, unsupported));
            // The first packet's offset is the size of the header block.
            first = file.GetFirstPacketPosition().GetOffset();
        }
        ASSERT_GT(static_cast<std::int64_t>(size), first + 100);
        // Two-pass: the intermediate files, larger than the output, meet the limit first.
        const auto middle = static_cast<std::uint64_t>(first) + (size - static_cast<std::uint64_t>(first)) / 2;
        // The three limits cut off the write at 100 bytes, in the middle of the packets, and one
        // byte short of the full file.
        for (const std::uint64_t limit : {std::uint64_t{100}, middle, std::uint64_t{size - 1}}) {
            // Removing the output means each limited run starts with no earlier result, which the
            // directory listing below depends on.
            std::filesystem::remove(output);
            EXPECT_NE(RunKalfus(dir.path(), parameters, out, limit), 0) << "mode " << mode << " limit " << limit << "\n" << out;
            EXPECT_EQ(out.find("Simulation completed"), std::string::npos) << "limit " << limit << "\n" << out;
            EXPECT_NE(out.find("message 2 "), std::string::npos) << "limit " << limit << "\n" << out;
            // Past the header, the failed write names its file and the system's reason.
            const std::string written = mode == 0 ? output : (dir / "out_FW.velout").string();
            // For the 100-byte limit only some level-2 message is required, not the wording of the
            // write failure.
            if (limit != 100) {
                EXPECT_NE(out.find("message 2 0 \"Failed to write results: " + written + ": " + std::strerror(EFBIG) +
                                   "\""),
                          std::string::npos)
                    << "limit " << limit << "\n" << out;
            }
            // Nothing of the run is left beside the result.
            std::vector<std::string> names;
            // After the failure, no partial output and no intermediate file may remain.
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            // stdin.txt is the standard input file that RunKalfus writes itself.
            EXPECT_EQ(names, (std::vector<std::string>{"in.velin", "params.dat", "stdin.txt"})) << "limit " << limit;
        }
    }
}

} // namespace
