// The fuzz seed script finds the shared test data relative to the checkout only, never in a
// folder of one machine.
#include "testsupport/TempDir.h"
#include "testsupport/process/RunProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace
{
// Runs a copy of the script inside root/a/b/repo; the NMEA seeds it made.
std::set<std::string> SeedsNmea(const std::filesystem::path& root)
{
    const auto repo = root / "a" / "b" / "repo";
    std::filesystem::create_directories(repo / "scripts");
    std::filesystem::copy_file(std::string(INERTIAL_SOURCE_DIR) + "/scripts/fuzz-seeds.sh",
                               repo / "scripts" / "fuzz-seeds.sh",
                               std::filesystem::copy_options::overwrite_existing);
    const auto out = root / "out";
    std::filesystem::remove_all(out);
    const auto run = testsupport::RunProgram(
        {"env", "-u", "INERTIAL_TESTDATA", "bash", (repo / "scripts" / "fuzz-seeds.sh").string(), out.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out / "corpus" / "nmea"))
        names.insert(entry.path().filename().string());
    return names;
}
}  // namespace

TEST(FuzzSeedsScript, SharedDataOnlyBesideTheCheckout)
{
    if (!testsupport::HasProgram("bash") || !testsupport::HasProgram("env"))
        GTEST_SKIP() << "bash missing";
    testsupport::TempDir dir;
    const std::set<std::string> builtIn{"gga"};
    const std::set<std::string> shared{"gga", "x.log"};
    EXPECT_EQ(SeedsNmea(dir.path()), builtIn);
    // A linked work tree: two levels up.
    std::filesystem::create_directories(dir / "a" / "shared" / "testdata" / "nmea");
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "a" / "shared" / "testdata" / "nmea" / "x.log", "$GPGGA\n"));
    EXPECT_EQ(SeedsNmea(dir.path()), shared);
    // Beside the checkout, which comes first.
    std::filesystem::remove_all(dir / "a" / "shared");
    std::filesystem::create_directories(dir / "a" / "b" / "shared" / "testdata" / "nmea");
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "a" / "b" / "shared" / "testdata" / "nmea" / "x.log", "$GPGGA\n"));
    EXPECT_EQ(SeedsNmea(dir.path()), shared);
}
