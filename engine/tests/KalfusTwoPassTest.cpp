// Two-pass jobs run by the real worker stages and estimation core on small generated files.

#include "EndToEndFiles.h"
#include "EngineTestSupport.h"
#include "SensorFixtures.h"

#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "model/run/ResultLockFile.h"
#include "model/run/RunResult.h"
#include "model/sensors/Sensors.h"
#include "platform/UserName.h"
#include "testsupport/TempDir.h"
#include "testsupport/mission/SampleMission.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace enginetest::files;
using Lines = std::vector<std::string>;

// Replaces only the clock, so every call to Now() returns 1000 while the forward, backward and
// merging stages stay the standard ones; the expected lines below count on the fixed "00:00:00"
// duration this gives.
class FixedClockWorker : public Application_Kalfus::CKalfusWorkerThread {
public:
    using CKalfusWorkerThread::CKalfusWorkerThread;

protected:
    std::time_t Now() const override { return 1000; }
};

// Each test gets a fresh temporary folder, a notifier that records the protocol lines, and a pipe
// whose read end backs the reader the worker takes as its input. It also gets parameters that read
// "in.velin" and write "out.velout" in that folder.
struct TwoPassRun : testing::Test {
    testsupport::TempDir dir;
    enginetest::RecordingNotifier notifier;
    // Both ends start at -1 so that TearDown closes nothing real if SetUp fails before the pipe
    // exists.
    int fds[2] = {-1, -1};
    std::unique_ptr<platform::WakeableReader> reader;
    std::unique_ptr<Metier_Velmar::CVlmSimulationParameters> parameters;

    void SetUp() override
    {
        // ASSERT in SetUp ends the test here, so a missing pipe never reaches the reader.
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        reader = std::make_unique<platform::WakeableReader>(fds[0]);
        // The last argument is the processing mode; 1 is the two-pass mode, as the lock-file
        // test's trace names it.
        parameters = enginetest::MakeParameters((dir / "in.velin").string(), Output(), 1);
        // The simulated window runs from 0 to 5 s, which bounds the merged dates even when the
        // input lasts 8 s.
        parameters->m_simulationBegin = Outils_Temps::CDateTimeSpan(0);
        parameters->m_simulationEnd = Outils_Temps::CDateTimeSpan(5 * kSecond);
    }
    void TearDown() override
    {
        // The reader goes before the descriptors it reads, so it never holds a closed descriptor.
        reader.reset();
        ::close(fds[0]);
        ::close(fds[1]);
    }
    std::string Output() const { return (dir / "out.velout").string(); }
    // For example, Intermediate("_FW") gives "<dir>/out_FW.velout", the name the forward pass's
    // kept file takes.
    std::string Intermediate(const char* suffix) const { return (dir / ("out" + std::string(suffix) + ".velout")).string(); }

    // Runs the job with the given configuration text; the protocol lines without the progress
    // lines between 0 and 100, which depend on the machine's speed.
    int Run(const std::string& configuration, Lines& lines)
    {
        // A new worker for each run, so no state from an earlier job carries over.
        FixedClockWorker worker(&notifier, nullptr, reader.get());
        return Run(worker, configuration, lines);
    }
    int Run(FixedClockWorker& worker, const std::string& configuration, Lines& lines)
    {
        // Clearing first makes the returned lines this run's only, even when one worker or fixture
        // runs several jobs.
        notifier.Clear();
        const auto path = dir / "Kalfus.conf.xml";
        // EXPECT, not ASSERT, because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(testsupport::WriteFileBytes(path, configuration));
        worker.SetConfigurationPath(path.string());
        worker.SetParameters(parameters.get());
        EXPECT_TRUE(worker.Start());
        worker.WaitForEnd();
        lines.clear();
        // rfind(prefix, 0) == 0 is a starts-with test: "progress 42.1" is dropped, while messages
        // and the exact 0 and 100 progress lines are kept.
        for (const auto& line : notifier.Lines())
            if (line.rfind("progress ", 0) != 0 || line == "progress 0.000000" || line == "progress 100.000000")
                lines.push_back(line);
        // The exit code is read only after WaitForEnd, once the job's thread is done.
        return worker.GetExitCode();
    }
};

// The file name a packet file's header holds; empty when it cannot be read.
std::string HeaderName(const std::string& path)
{
    // Reads only the header, so the name can be checked whether or not any epochs follow it.
    Persistance_Kvf_Velout::CKvfVeloutFileV2 file;
    Persistance_Kvf::S_kvfFileHeader header;
    bool unsupported = false;
    if (!file.Open(path, false) || !file.ReadHeader(header, unsupported))
        return {};
    // The name sits in a fixed-size field, so its length bounds the read.
    return Persistance_Kvf::FixedText(header.fileName, sizeof header.fileName);
}

// Turns removal of the forward and backward files off, so the tests can read them after the job.
constexpr const char* kKeepIntermediates =
    "<configuration><general><removeIntermediateFile>no</removeIntermediateFile></general></configuration>";

TEST_F(TwoPassRun, ProtocolIntermediateFilesAndMergedDates)
{
    // Two frames lost after 1 s; GPS records with synchronized output at 0.5 s and 2.5 s.
    std::vector<velintest::SPacket> packets;
    // 801 frames at 100 Hz cover 0 to 8 s. Skipping 101 and 102 leaves a gap after 1 s. The
    // forward pass meets 101 first (1.010 s) and the backward pass meets 102 first (1.020 s),
    // which are the two times the expected lines report.
    for (int i = 0; i <= 800; ++i) {
        if (i == 101 || i == 102)
            continue;
        packets.push_back({Persistance_Kvf_Velin::E_velinImu, i * (kSecond / 100), [i](Persistance_Kvf::CKvfPacket& p) {
                               // The counter holds the frame index, so it jumps from 100 to 103
                               // across the gap.
                               p.SetUShortValue(CKvfVelinImuPacketV2::E_frameCounter, static_cast<std::uint16_t>(i));
                               p.SetLongValue(CKvfVelinImuPacketV2::E_acc3, 980665);
                           }});
    }
    // Fixes at 0.5 s and 2.5 s, between the whole-second epochs.
    AddGpsFixes(packets, {kSecond / 2, 5 * kSecond / 2});
    AddNavigation(packets, 8);
    ASSERT_TRUE(velintest::WriteVelinFile(dir / "in.velin", packets));
    // With synchronized output, the merged dates below hold 0.5 s and 2.5 s besides the whole
    // seconds from 0 to 5 s.
    enginetest::AddSensor<Metier_Velmar::CVlmSensorGps>(*parameters, "GPS1", Persistance_Kvf_Velin::E_velinGps1)
        ->m_synchronizedOutput = true;

    Lines lines;
    // kKeepIntermediates leaves out_FW and out_BW on disk for the date checks below.
    EXPECT_EQ(Run(kKeepIntermediates, lines), Application_Kalfus::kJobCompleted);
    const Lines expected{"message 0 0 \"Starting simulation (100 Hz) at <date>...\"",
                         "progress 0.000000",
                         "message 0 0 \"Algorithm version: 149\"",
                         "message 0 0 \"...starting forward stage...\"",
                         "message 0 0 \"2 Imu frames are missing (simulation time = 1.010s)\"",
                         "message 0 0 \"...starting backward stage...\"",
                         "message 0 0 \"2 Imu frames are missing (simulation time = 1.020s)\"",
                         "message 0 0 \"...starting merging stage...\"",
                         "message 0 0 \"Simulation completed in 00:00:00\"",
                         "progress 100.000000"};
    EXPECT_EQ(lines, expected);

    // Both passes wrote their epochs at the same dates, in opposite orders.
    const auto forward = OutputDates(Intermediate("_FW"), true);
    // Read with the flag set, the backward file reversed must equal the forward one date for date.
    auto backward = OutputDates(Intermediate("_BW"), true);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, backward);
    // The forward file reads the same with and without the flag.
    EXPECT_EQ(OutputDates(Intermediate("_FW")), forward);
    const std::vector<std::int64_t> merged{0,           kSecond / 2,     kSecond,     2 * kSecond,
                                           5 * kSecond / 2, 3 * kSecond, 4 * kSecond, 5 * kSecond};
    // Eight dates: the six whole seconds of the 0 to 5 s window plus the two fix times.
    EXPECT_EQ(OutputDates(Output()), merged);
    // binary_search relies on the forward dates ascending; every merged date must be one the
    // forward pass wrote.
    for (const auto date : merged)
        EXPECT_TRUE(std::binary_search(forward.begin(), forward.end(), date)) << date;
}

TEST_F(TwoPassRun, DelayedHeaveIsAppliedToTheMergedOutput)
{
    ASSERT_TRUE(WriteImuFile(dir / "in.velin", 8));
    // Heave algorithm 2 makes the job collect heave data once, and only after merging begins, as
    // the two checks below require.
    parameters->m_heaveAlgorithm = 2;
    Lines lines;
    EXPECT_EQ(Run("<configuration/>", lines), Application_Kalfus::kJobCompleted);
    const auto merging = std::find(lines.begin(), lines.end(), "message 0 0 \"...starting merging stage...\"");
    ASSERT_NE(merging, lines.end());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "message 0 0 \"...collecting heave data...\""), 1);
    EXPECT_NE(std::find(merging, lines.end(), "message 0 0 \"...collecting heave data...\""), lines.end());
    EXPECT_EQ(OutputDates(Output()).size(), 6u);
    // The configuration is empty, so removeIntermediateFile keeps its default and both pass files
    // are gone after the job.
    EXPECT_FALSE(std::filesystem::exists(Intermediate("_FW")));
    EXPECT_FALSE(std::filesystem::exists(Intermediate("_BW")));
}

// The forward and backward files are new files of the run's own beside the result: whatever is at
// "out_FW"/"out_BW" is never opened. Removed at the end, they leave it untouched; kept, they take
// those names by a rename, which replaces a link or a file there (the name only: what it named
// stays as it was), and a folder there refuses the job before its first pass, naming it.
TEST_F(TwoPassRun, WhatIsAtAnIntermediateNameIsNeverOpened)
{
    namespace fs = std::filesystem;
    // The input and "other" are written once; each case below plants one thing and removes the
    // job's files at its end.
    ASSERT_TRUE(WriteImuFile(dir / "in.velin", 8));
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "other", "another file"));
    // Each plant puts one kind of entry at an intermediate name: a folder, a symbolic link to
    // "other", or a second hard link to "other".
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> plants{
        {"folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"symbolic link", [this](const fs::path& at) { fs::create_symlink(dir / "other", at); }},
        {"hard link", [this](const fs::path& at) { fs::create_hard_link(dir / "other", at); }},
    };
    // What is at a name: its kind, and what it holds or names.
    const auto look = [](const fs::path& at) -> std::string {
        // The link test comes first because is_directory and exists follow links, so a link to
        // "other" would otherwise read as a file.
        if (fs::is_symlink(at))
            return "link to " + fs::read_symlink(at).string();
        if (fs::is_directory(at))
            return "folder";
        if (!fs::exists(at))
            return "nothing";
        // The name count tells a hard link to "other" (2 names) from a file with one name.
        return "file of " + std::to_string(fs::hard_link_count(at)) + " names: " + testsupport::ReadFileBytes(at);
    };
    // 2 settings × 3 plants × 2 suffixes give 12 jobs, each traced by its case.
    for (const bool kept : {false, true}) {
        for (const auto& [what, plant] : plants) {
            for (const std::string suffix : {"_FW", "_BW"}) {
                SCOPED_TRACE(what + (" at " + suffix) + (kept ? ", files kept" : ", files removed"));
                const fs::path planted = Intermediate(suffix.c_str());
                plant(planted);
                const std::string there = look(planted);
                Lines lines;
                const bool folder = std::string(what) == "folder";
                // Only a kept folder refuses the job. When files are removed, nothing is renamed
                // onto the name, so a folder there does not matter.
                const bool refused = kept && folder;
                EXPECT_EQ(Run(kept ? kKeepIntermediates : "<configuration/>", lines),
                          refused ? Application_Kalfus::kJobFailed : Application_Kalfus::kJobCompleted)
                    << testing::PrintToString(lines);
                if (refused) {
                    // Severity 2, naming the path, the kind of entry and its owner as the
                    // effective user's name.
                    const std::string refusal = "message 2 0 \"The intermediate file " + planted.string() +
                                                " is in the way: a folder (owner " + platform::UserName(::geteuid()) +
                                                "). Remove it by hand\"";
                    EXPECT_NE(std::find(lines.begin(), lines.end(), refusal), lines.end())
                        << testing::PrintToString(lines);
                    // No "Starting simulation" line shows the refusal comes before the first pass.
                    EXPECT_EQ(std::find_if(lines.begin(), lines.end(),
                                           [](const std::string& line) {
                                               return line.find("Starting simulation") != std::string::npos;
                                           }),
                              lines.end());
                    EXPECT_FALSE(fs::exists(Output()));
                    // A refused job leaves the folder exactly as planted.
                    EXPECT_EQ(look(planted), there);
                } else if (kept) {
                    // The run's own file, renamed over the name, its header naming it so.
                    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(planted)));
                    // One name means the run's own file, not the hard link still shared with
                    // "other".
                    EXPECT_EQ(fs::hard_link_count(planted), 1u);
                    EXPECT_GT(OutputDates(planted.string(), true).size(), 0u);
                    // The header holds the kept name, such as "out_FW.velout", not the name the
                    // pass first wrote under.
                    EXPECT_EQ(HeaderName(planted.string()), planted.filename().string());
                } else {
                    EXPECT_EQ(look(planted), there);
                }
                // In every case the planted link's target keeps its bytes.
                EXPECT_EQ(testsupport::ReadFileBytes(dir / "other"), "another file");
                std::vector<std::string> names;
                for (const auto& entry : fs::directory_iterator(dir.path()))
                    names.push_back(entry.path().filename().string());
                std::sort(names.begin(), names.end());
                // The listing must match exactly, so any temporary or lock file left behind fails
                // the case.
                std::vector<std::string> expected{"Kalfus.conf.xml", "in.velin", "other"};
                if (!refused)
                    expected.push_back("out.velout");
                // When kept, both pass files are present and include the planted name. Otherwise
                // the planted entry is what stays at that name.
                if (kept && !refused)
                    expected.insert(expected.end(), {"out_BW.velout", "out_FW.velout"});
                else
                    expected.push_back(planted.filename().string());
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(names, expected);
                // remove_all clears a planted folder or link (not what a link names), so the next
                // case starts with only the configuration, input and "other".
                for (const char* name : {"out.velout", "out_FW.velout", "out_BW.velout"})
                    fs::remove_all(dir / name);
            }
        }
    }
}

// Keeps the lock file's record and the bytes at the result's path as they stand once the job has
// written its result, before it settles it.
class RecordWatchingWorker : public FixedClockWorker {
public:
    // The result path is kept to find the lock file and folder at DeleteWriters time.
    RecordWatchingWorker(enginetest::RecordingNotifier* notifier, platform::WakeableReader* input,
                         std::string result)
        : FixedClockWorker(notifier, nullptr, input), m_result(std::move(result))
    {
    }
    std::string record;
    std::string atThePath;
    std::vector<std::string> beside; // the names in the result's folder

protected:
    // DeleteWriters runs once the writers are done and before the result is settled, so the
    // snapshot sees the lock record and the temporary files in place.
    void DeleteWriters() override
    {
        CKalfusWorkerThread::DeleteWriters();
        // The lock file is the result's path with ".lock" appended.
        record = testsupport::ReadFileBytes(m_result + ".lock");
        atThePath = testsupport::ReadFileBytes(m_result);
        beside.clear();
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(m_result).parent_path()))
            beside.push_back(entry.path().filename().string());
        std::sort(beside.begin(), beside.end());
    }

private:
    std::string m_result;
};

// Until the job completes, the result's path holds the previous result: the job writes under
// names of its own beside it, each named in the lock file's record (the run's owner first). Once
// it completes, the path holds the new result, and nothing is left beside it.
TEST_F(TwoPassRun, TheLockFileNamesTheFilesTheRunWritesBesideThePreviousResult)
{
    // The input is written once; the loop rewrites the previous result before each mode's job.
    ASSERT_TRUE(WriteImuFile(dir / "in.velin", 3));
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode == 1 ? "two passes" : "one pass");
        ASSERT_TRUE(testsupport::WriteFileBytes(Output(), "previous result"));
        parameters->m_processingMode = mode;
        RecordWatchingWorker worker(&notifier, reader.get(), Output());
        Lines lines;
        ASSERT_EQ(Run(worker, "<configuration/>", lines), Application_Kalfus::kJobCompleted)
            << testing::PrintToString(lines);
        // At DeleteWriters time the result's path still holds the old bytes, so the new result was
        // written elsewhere.
        EXPECT_EQ(worker.atThePath, "previous result");
        Metier_Velmar::SRunRecord record;
        // The record must parse and read as this process's own.
        ASSERT_EQ(Metier_Velmar::ParseRunRecord(worker.record, record), Metier_Velmar::ERecordText::ours)
            << worker.record;
        // The worker runs as a thread of the test process, so the owner's pid is the test's.
        EXPECT_EQ(record.owner.pid, ::getpid());
        std::vector<std::string> roles;
        std::vector<std::string> expected{"Kalfus.conf.xml", "in.velin", "out.velout", "out.velout.lock"};
        for (const auto& file : record.files) {
            roles.push_back(file.role);
            // Roles map to final names: "result" to "out.velout", and "_FW" to "out_FW.velout".
            const std::string name = file.role == "result" ? "out.velout" : "out" + file.role + ".velout";
            // ".<name>.XXXXXX"
            EXPECT_EQ(file.name.rfind("." + name + ".", 0), 0u) << file.name;
            // The 8 extra characters are the leading dot, the separating dot and six more. For
            // example, ".out.velout.abc123" is 10 + 8 = 18 characters.
            EXPECT_EQ(file.name.size(), name.size() + 8) << file.name;
            expected.push_back(file.name);
        }
        std::sort(expected.begin(), expected.end());
        // Roles come in the order of the passes, the pass files before the result, and only the
        // result in one-pass mode.
        EXPECT_EQ(roles, mode == 1 ? (std::vector<std::string>{"_FW", "_BW", "result"})
                                   : std::vector<std::string>{"result"});
        // Beside the result are the configuration, input, old result, lock file and each temporary
        // the record names, and nothing else.
        EXPECT_EQ(worker.beside, expected);
        EXPECT_GT(OutputDates(Output()).size(), 0u);
        // Its header names the result, not the name it was written under.
        EXPECT_EQ(HeaderName(Output()), "out.velout");
        std::vector<std::string> after;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            after.push_back(entry.path().filename().string());
        std::sort(after.begin(), after.end());
        // Once complete, the lock file and all temporaries are gone, and the intermediates too
        // since the configuration is empty.
        EXPECT_EQ(after, (std::vector<std::string>{"Kalfus.conf.xml", "in.velin", "out.velout"}));
    }
}

TEST_F(TwoPassRun, StopDuringTheBackwardPassAbortsWithoutMerging)
{
    testsupport::mission::MissionOptions options;
    // A 600 s mission is long enough that the backward stage is still running when Stop arrives.
    options.duration = 600;
    testsupport::mission::MissionResult mission;
    ASSERT_TRUE(testsupport::mission::WriteSampleMission(dir.path() / "mission", options, mission)) << mission.error;
    std::string error;
    const auto loaded = Metier_Velmar::ReadParametersFile(mission.parameters.string(), error);
    ASSERT_NE(loaded, nullptr) << error;

    FixedClockWorker worker(&notifier, nullptr, reader.get());
    // An empty configuration path means the defaults apply.
    worker.SetConfigurationPath("");
    worker.SetParameters(loaded.get());
    ASSERT_TRUE(worker.Start());
    const std::string backward = "message 0 0 \"...starting backward stage...\"";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Polls every millisecond until the backward stage is announced, the worker ends on its own,
    // or 120 s pass. The checks below then tell which of these happened.
    for (;;) {
        const auto lines = notifier.Lines();
        if (std::find(lines.begin(), lines.end(), backward) != lines.end() || !worker.IsRunning() ||
            std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Stop comes during the backward stage, after the forward file was begun.
    worker.Stop();
    worker.WaitForEnd();
    EXPECT_EQ(worker.GetExitCode(), Application_Kalfus::kJobAborted);
    const auto lines = notifier.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), backward), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "message 0 0 \"Simulation aborted (00:00:00)\""), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "message 0 0 \"...starting merging stage...\""), lines.end());
    // Progress still reaches 100 on an abort, as the last line.
    EXPECT_EQ(lines.back(), "progress 100.000000");
    // An aborted job leaves neither a result nor the forward file at the mission's output.
    EXPECT_FALSE(std::filesystem::exists(mission.output));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "mission" / "mission_FW.velout"));
}

} // namespace
