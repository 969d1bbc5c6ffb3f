// Importers given inputs they find nothing to convert in: an error, a non-zero exit, and no
// header-only output left behind.
#include "ChildProcess.h"
#include "ConverterInputs.h"
#include "NmeaText.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using programtests::CChildProcess;
using programtests::ProgramPath;

namespace
{
const std::string kAccounts = "root:x:0:0:root:/root:/bin/bash\n"
                              "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
                              "bin:x:2:2:bin:/bin:/usr/sbin/nologin\n";
}  // namespace

TEST(NothingConvertedProgram, NoRecordConvertedFailsAndLeavesNoOutput)
{
    struct SCase
    {
        std::string name;
        std::string program;
        std::vector<std::string> options;
        std::string input;
        std::string message;  // an error the run prints
    };
    const std::string kNothing = "message error \"No record was converted";
    const std::string kUnknownType = "message error \"Error while attemping to verify the file type.";
    // Fixes of beacon 3 only.
    testsupport::TempDir source;
    ASSERT_EQ(programtests::ConverterCases()[3].program, "Vexa2Velin");
    ASSERT_TRUE(programtests::ConverterCases()[3].writeInput(source / "vexa.txt", 3));
    const std::string otherBeacon = testsupport::ReadFileBytes(source / "vexa.txt");
    const SCase cases[] = {
        {"accounts file", "Nmea2Velin", {}, kAccounts, kNothing + " (3 records rejected)"},
        {"sentences without fixes", "Nmea2Velin", {},
         programtests::Sentence("GPGSV,1,1,00") + programtests::Sentence("GPRMC,,V,,,,,,,,,,N"),
         kNothing + " (2 records rejected)"},
        {"empty file", "Nmea2Velin", {}, "", kNothing},
        {"accounts file", "Novatel2Velin", {}, kAccounts, kUnknownType},
        {"accounts file", "Platform2Velin", {}, kAccounts, kUnknownType},
        {"accounts file", "Vexa2Velin", {"/beacon", "3"}, kAccounts, "message error"},
        {"no sentence of the beacon", "Vexa2Velin", {"/beacon", "5"}, otherBeacon, "message error"},
        {"accounts file", "DecodedTavix2Velin", {"/e", "9", "/utc", "2020-05-06"}, kAccounts, "message error"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.program + ": " + c.name);
        testsupport::TempDir dir;
        ASSERT_TRUE(testsupport::WriteFileBytes(dir / "input", c.input));
        std::vector<std::string> argv{ProgramPath(c.program), "/remote"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back((dir / "input").string());
        argv.push_back((dir / "out.velin").string());
        CChildProcess child;
        ASSERT_TRUE(child.Start(argv));
        const int exitCode = child.Wait();
        const std::string out = child.Output();
        EXPECT_EQ(exitCode, 2) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(out.find("Process complete"), std::string::npos) << out;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.velin"));
    }
}

TEST(NothingConvertedProgram, AnUnrecognisedNovatelLogStillConvertsButFails)
{
    // Data lines without the header that names the layout: after the 100 lines of the search
    // for it, the rest is converted with the comma layout, but the run is no success.
    testsupport::TempDir dir;
    ASSERT_EQ(programtests::ConverterCases()[1].program, "Novatel2Velin");
    ASSERT_TRUE(programtests::ConverterCases()[1].writeInput(dir / "log.txt", 105));
    std::string text = testsupport::ReadFileBytes(dir / "log.txt");
    text.erase(0, text.find('\n') + 1);
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "log.txt", text));
    CChildProcess child;
    ASSERT_TRUE(child.Start({ProgramPath("Novatel2Velin"), "/remote", (dir / "log.txt").string(),
                             (dir / "out.velin").string()}));
    EXPECT_EQ(child.Wait(), 2) << child.Output();
    EXPECT_NE(child.Output().find("Can not identify the file type after reading 100 lines."), std::string::npos)
        << child.Output();
    ASSERT_TRUE(std::filesystem::exists(dir / "out.velin"));
    EXPECT_GT(std::filesystem::file_size(dir / "out.velin"), 13375u);
}
