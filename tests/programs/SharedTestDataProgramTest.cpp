// A clone anywhere: tests that read the shared third-party files skip, saying what is missing
// and which variable points at it, when the files are not there; with the files, none skips.
#include "ChildProcess.h"

#include "testsupport/TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using programtests::CChildProcess;

namespace
{
struct SRun
{
    int exitCode;
    std::string out;
};

// Runs a test executable of this build with INERTIAL_TESTDATA set to `folder`.
SRun RunTests(const std::string& executable, const std::string& filter, const std::string& folder)
{
    const char* saved = std::getenv(testsupport::kTestDataVariable);
    const std::string previous = saved ? saved : "";
    setenv(testsupport::kTestDataVariable, folder.c_str(), 1);
    CChildProcess child;
    const bool started = child.Start({std::string(INERTIAL_BIN_DIR) + "/../tests/" + executable,
                                      "--gtest_filter=" + filter, "--gtest_color=no"});
    if (saved)
        setenv(testsupport::kTestDataVariable, previous.c_str(), 1);
    else
        unsetenv(testsupport::kTestDataVariable);
    EXPECT_TRUE(started) << executable;
    child.CloseInput();
    SRun run;
    run.exitCode = child.Wait(std::chrono::seconds(120));
    run.out = child.Output() + child.Errors();
    return run;
}
}  // namespace

TEST(SharedTestDataProgram, TestsWithoutTheSharedFilesSkipAndNameTheVariable)
{
    struct SCase
    {
        std::string executable, filter;
    };
    const SCase cases[] = {
        {"velout2sbet_tests", "SbetRecord.PublicSampleDecodesThroughTheRecordLayout"},
        {"nmea2velin_tests", "Nmea2VelinRealLogsTest.*"},
        {"velout2kml_tests", "*"},
        {"program_tests", "ExportChain.*"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.executable);
        const SRun missing = RunTests(c.executable, c.filter, "/nonexistent/shared-testdata");
        EXPECT_EQ(missing.exitCode, 0) << missing.out;
        EXPECT_NE(missing.out.find("[  SKIPPED ]"), std::string::npos) << missing.out;
        EXPECT_NE(missing.out.find("shared test data missing: /nonexistent/shared-testdata/"), std::string::npos)
            << missing.out;
        EXPECT_NE(missing.out.find("(set INERTIAL_TESTDATA to the folder of the shared test data)"),
                  std::string::npos)
            << missing.out;

        const std::filesystem::path present = testsupport::TestDataFolder();
        if (!std::filesystem::exists(present / "kml22"))
            continue;  // this clone has no shared files: the half above is what it can check
        const SRun found = RunTests(c.executable, c.filter, present.string());
        EXPECT_EQ(found.exitCode, 0) << found.out;
        EXPECT_EQ(found.out.find("shared test data missing"), std::string::npos) << found.out;
    }
}
