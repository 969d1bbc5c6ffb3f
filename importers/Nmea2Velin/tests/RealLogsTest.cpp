// The real receiver logs of the shared test data, checked against an independent decoding
// done by a small Python script (standard library only).

#include "importers/Nmea2Velin/Nmea2VelinJob.h"

#include "importers/textlog/tests/ImporterTestSupport.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestData.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

// The current environment, passed on to the child process.
extern char** environ;

using namespace Application_Nmea2Velin;
using Persistance_Kvf_Velin::CKvfVelinGpsPacketV2;
using Persistance_Kvf_Velin::CKvfVelinUtcPacketV2;
using namespace importertest;

namespace
{
// Standard output of a child run from an argument vector; false when it cannot run or fails.
bool Capture(const std::vector<std::string>& argv, std::string& out)
{
    // A pipe carries the child's standard output back. The child gets the write end as descriptor
    // 1 and closes the read end.
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // The pointers point into `argv`, which outlives the call; posix_spawnp needs a
    // null-terminated array of non-const pointers.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp looks up args[0] on PATH.
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its copy of the write end, or read would never see end of file after
    // the child exits.
    close(fds[1]);
    if (spawned != 0)
    {
        close(fds[0]);
        return false;
    }
    char buffer[4096];
    ssize_t got;
    // Reads until end of file (0) or an error (-1).
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    int status = 0;
    // Reaps the child. Success needs a normal exit with status 0, even when output was captured.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What the Python decoding gives for one log: its line count, the UTC packet if any, and every GPS
// packet in order.
struct SExpected
{
    std::uint32_t lines = 0;
    bool hasUtc = false;
    std::int64_t utcTicks = 0;
    int year = 0, month = 0, day = 0;
    struct SGps
    {
        std::int64_t ticks;
        int quality;
        double lat, lon, alt, sdLat, sdLon, sdAlt, geoid;
    };
    std::vector<SGps> gps;
};

// The expected content of every log, by path.
bool Decode(const std::vector<std::filesystem::path>& logs, std::map<std::string, SExpected>& decoded)
{
    // All logs go to one Python run; the script lives in the source tree.
    std::vector<std::string> argv{"python3",
                                  std::string(INERTIAL_SOURCE_DIR) + "/importers/Nmea2Velin/tests/decode_nmea.py"};
    for (const auto& log : logs)
        argv.push_back(log.string());
    std::string text;
    if (!Capture(argv, text))
        return false;
    std::istringstream in(text);
    // The classic locale makes numbers parse with '.' decimals whatever the process locale.
    in.imbue(std::locale::classic());
    std::string word;
    SExpected* expected = nullptr;
    // Each record starts with a keyword. "log <path>" opens a log's entry, and "lines", "utc" and
    // "gps" fill the current one. A record before any "log", or an unknown keyword, makes the
    // whole decoding fail.
    while (in >> word)
    {
        if (word == "log")
        {
            std::string path;
            in >> path;
            // The entry is keyed by the path exactly as the script prints it; the test looks it up
            // by log.string().
            expected = &decoded[path];
        }
        else if (!expected)
            return false;
        else if (word == "lines")
            in >> expected->lines;
        else if (word == "utc")
        {
            expected->hasUtc = true;
            in >> expected->utcTicks >> expected->year >> expected->month >> expected->day;
        }
        else if (word == "gps")
        {
            SExpected::SGps g{};
            in >> g.ticks >> g.quality >> g.lat >> g.lon >> g.alt >> g.sdLat >> g.sdLon >> g.sdAlt >> g.geoid;
            expected->gps.push_back(g);
        }
        else
            return false;
    }
    return true;
}
}  // namespace

TEST(Nmea2VelinRealLogsTest, EveryLogMatchesTheIndependentDecoding)
{
    INERTIAL_REQUIRE_TESTDATA(logFolder, "nmea");
    const std::filesystem::path folder = logFolder;
    std::vector<std::filesystem::path> logs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".log")
            logs.push_back(entry.path());
    // Sorting gives a fixed log order, so failures are reported the same way on every run.
    std::sort(logs.begin(), logs.end());
    ASSERT_EQ(logs.size(), 12u);

    std::map<std::string, SExpected> decoded;
    ASSERT_TRUE(Decode(logs, decoded)) << "python3 decoding failed";
    std::size_t totalGps = 0;
    for (const auto& log : logs)
    {
        SCOPED_TRACE(log.filename().string());
        // operator[] inserts an empty entry for a path the script did not report. The zero line
        // count then fails the next assertion.
        const SExpected& expected = decoded[log.string()];
        ASSERT_GT(expected.lines, 0u);

        testsupport::TempDir dir;
        CRecordingNotifier notifier;
        std::ostringstream unknown;
        SNmea2VelinSettings settings;
        settings.inputPath = log.string();
        settings.outputPath = (dir / "out.velin").string();
        CNmea2VelinJob job(settings, notifier, {}, &unknown);
        ASSERT_EQ(job.Run(), Application::EJobResult::completed) << notifier.Dump();

        const auto gps = ReadPackets<CKvfVelinGpsPacketV2>(settings.outputPath, Persistance_Kvf_Velin::E_velinGps1);
        const auto utc = ReadPackets<CKvfVelinUtcPacketV2>(settings.outputPath, Persistance_Kvf_Velin::E_velinUtc);
        ASSERT_EQ(gps.size(), expected.gps.size());
        ASSERT_EQ(utc.size(), expected.hasUtc ? 1u : 0u);
        // Every packet counts as one accepted line and every other line as rejected. For example,
        // 100 lines with 40 GPS and 1 UTC packets expect 41 accepted and 59 rejected.
        const std::uint32_t accepted = static_cast<std::uint32_t>(gps.size() + utc.size());
        EXPECT_TRUE(notifier.Has(0, Application::ProcessCompleteText(accepted, expected.lines - accepted)))
            << notifier.Dump();
        if (expected.hasUtc)
        {
            EXPECT_EQ(DateOf(utc[0]), expected.utcTicks);
            EXPECT_EQ(GetUShort(utc[0], CKvfVelinUtcPacketV2::E_utcYear), expected.year);
            EXPECT_EQ(GetUChar(utc[0], CKvfVelinUtcPacketV2::E_utcMonth), expected.month);
            EXPECT_EQ(GetUChar(utc[0], CKvfVelinUtcPacketV2::E_utcDay), expected.day);
        }
        for (std::size_t i = 0; i < gps.size(); ++i)
        {
            const auto& g = expected.gps[i];
            const auto& p = gps[i];
            EXPECT_EQ(DateOf(p), g.ticks) << i;
            EXPECT_EQ(GetUChar(p, CKvfVelinGpsPacketV2::E_gpsMode), g.quality) << i;
            // Coordinates are doubles and compared almost exactly. Altitude, standard deviations
            // and separation are floats, so their tolerance grows with the value.
            EXPECT_NEAR(GetDouble(p, CKvfVelinGpsPacketV2::E_latitude), g.lat, 1e-10) << i;
            EXPECT_NEAR(GetDouble(p, CKvfVelinGpsPacketV2::E_longitude), g.lon, 1e-10) << i;
            EXPECT_NEAR(GetFloat(p, CKvfVelinGpsPacketV2::E_altitude), g.alt, 1e-3 * (1 + std::fabs(g.alt))) << i;
            EXPECT_NEAR(GetFloat(p, CKvfVelinGpsPacketV2::E_stdDevNorth), g.sdLat, 1e-6 * (1 + g.sdLat)) << i;
            EXPECT_NEAR(GetFloat(p, CKvfVelinGpsPacketV2::E_stdDevEast), g.sdLon, 1e-6 * (1 + g.sdLon)) << i;
            EXPECT_NEAR(GetFloat(p, CKvfVelinGpsPacketV2::E_stdDevAltitude), g.sdAlt, 1e-6 * (1 + g.sdAlt)) << i;
            EXPECT_NEAR(GetFloat(p, CKvfVelinGpsPacketV2::E_geoidalSeparation), g.geoid, 1e-6 * (1 + std::fabs(g.geoid))) << i;
        }
        totalGps += gps.size();
    }
    // 294 pairs of matching time, of which the 17 of one log have no fix.
    EXPECT_EQ(totalGps, 277u);
}
