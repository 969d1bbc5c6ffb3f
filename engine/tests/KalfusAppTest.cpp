/*
 * Checks how the application reads its command line. Each case puts a fixed program path before
 * its arguments, parses them while both output streams are captured, and compares four things:
 * whether the line is accepted, the exact standard error text, the remote flag and the parameters
 * path read back afterwards. Two further tests check that /version prints its description on
 * standard output before anything else, and that the usage text matches character for character.
 */
#include "engine/app/KalfusApp.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Application_Kalfus::CKalfusApp;

// One parsing case: what ParseCommandLine returns, the remote flag and path read back afterwards,
// and the whole of standard error ("" when nothing is written).
struct CommandLineCase {
    std::vector<const char*> arguments; // after the program path
    bool accepted;
    bool remote;
    const char* path;
    const char* error;
};

class KalfusCommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(KalfusCommandLine, NamesExactlyOneParametersFile)
{
    const auto& c = GetParam();
    // The program path is argv[0], so argc counts it: {"p.dat"} gives argc 2.
    std::vector<const char*> argv{"/opt/bin/Kalfus"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    CKalfusApp app(static_cast<int>(argv.size()), argv.data());
    testing::internal::CaptureStderr();
    // Standard output is captured only to keep it out of the test log; it is dropped, and only
    // standard error is compared.
    testing::internal::CaptureStdout();
    EXPECT_EQ(app.ParseCommandLine(), c.accepted);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
    EXPECT_EQ(app.IsRemote(), c.remote);
    EXPECT_EQ(app.GetParametersPath(), c.path);
}

const char* const kMissing = "Error : parameters file name is missing !\n";
const char* const kInvalid = "Error : command line syntax is not valid !\n";

// Flags are matched by case ("/REMOTE" is refused), /remote may come before or after the file, and
// a repeated /remote or a second file is invalid syntax. The remote flag stays set when the line
// is refused after /remote was seen.
INSTANTIATE_TEST_SUITE_P(
    Cases, KalfusCommandLine,
    testing::Values(CommandLineCase{{}, false, false, "", kMissing},
                    CommandLineCase{{"p.dat"}, true, false, "p.dat", ""},
                    CommandLineCase{{"/remote", "p.dat"}, true, true, "p.dat", ""},
                    CommandLineCase{{"p.dat", "/remote"}, true, true, "p.dat", ""},
                    CommandLineCase{{"/remote"}, false, true, "", kMissing},
                    CommandLineCase{{"/version"}, false, false, "", kMissing},
                    CommandLineCase{{"/version", "p.dat"}, true, false, "p.dat", ""},
                    CommandLineCase{{"/remote", "/remote", "p.dat"}, false, true, "", kInvalid},
                    CommandLineCase{{"/REMOTE", "p.dat"}, false, false, "", kInvalid},
                    CommandLineCase{{"a.dat", "b.dat"}, false, false, "", kInvalid},
                    CommandLineCase{{"/auto", "p.dat"}, false, false, "", kInvalid}));

TEST(KalfusApp, VersionIsPrintedBeforeTheFileIsLookedAt)
{
    const char* argv[] = {"/opt/bin/Kalfus", "/version"};
    CKalfusApp app(2, argv);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    app.ParseCommandLine();
    testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind at position 0 checks a prefix, so the description must be the very first output, ahead
    // of any error about the file.
    EXPECT_EQ(out.rfind("\nFile description: ", 0), 0u) << out;
}

TEST(KalfusApp, UsageText)
{
    testing::internal::CaptureStdout();
    CKalfusApp::ShowUsage();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Usage : Kalfus [/remote] parameters.dat\n"
              "\n"
              "  /remote : remote mode must be used when Kalfus is embeded into an external\n"
              "            application. Default is interactive mode.\n"
              "  /version : display version informations about this application.\n"
              "  parameters.dat : file containing the processing parameters.\n");
}

} // namespace
