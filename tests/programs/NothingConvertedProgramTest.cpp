// Converters given inputs they find nothing to convert or export in: an error, a non-zero exit,
// no header-only output left behind, and an earlier output of that name kept as it was.
#include "ChildProcess.h"
#include "ConverterInputs.h"
#include "NmeaText.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using programtests::CChildProcess;
using programtests::ProgramPath;

namespace
{
// Three lines of colon-separated account text that no converter accepts as records; Nmea2Velin
// counts one rejection per line.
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
    // Message prefixes without a closing quote, so that the cases can append a rejection count;
    // "attemping" is matched as the programs print it.
    const std::string kNothing = "message error \"No record was converted";
    const std::string kUnknownType = "message error \"Error while attemping to verify the file type.";
    // Fixes of beacon 3 only.
    testsupport::TempDir source;
    // Checks that entry 3 is the Vexa converter before its writer is used, so that a reordered
    // list fails here rather than feeding the wrong input.
    ASSERT_EQ(programtests::ConverterCases()[3].program, "Vexa2Velin");
    ASSERT_TRUE(programtests::ConverterCases()[3].writeInput(source / "vexa.txt", 3));
    // This text becomes the input of the /beacon 5 case below, which must find no sentence of that
    // beacon.
    const std::string otherBeacon = testsupport::ReadFileBytes(source / "vexa.txt");
    // A GSV sentence with no satellites and an RMC with status V are both rejected, which gives
    // the count of 2. An empty file yields the bare message, and the Novatel and Platform
    // converters fail earlier, at the file-type check.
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
    const std::string earlier = "an earlier import";
    for (const SCase& c : cases)
    {
        // Each case runs twice in a fresh folder: once with no output present, and once over an
        // output file holding earlier text.
        for (const bool over : {false, true})
        {
            SCOPED_TRACE(c.program + ": " + c.name + (over ? ", over an earlier output" : ""));
            testsupport::TempDir dir;
            ASSERT_TRUE(testsupport::WriteFileBytes(dir / "input", c.input));
            if (over)
            {
                ASSERT_TRUE(testsupport::WriteFileBytes(dir / "out.velin", earlier));
            }
            // Arguments in order: program, /remote, case options, input, output.
            std::vector<std::string> argv{ProgramPath(c.program), "/remote"};
            argv.insert(argv.end(), c.options.begin(), c.options.end());
            argv.push_back((dir / "input").string());
            argv.push_back((dir / "out.velin").string());
            CChildProcess child;
            ASSERT_TRUE(child.Start(argv));
            const int exitCode = child.Wait();
            const std::string out = child.Output();
            // A failed run must exit with 2, print the case's error and never report completion.
            EXPECT_EQ(exitCode, 2) << out;
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
            EXPECT_EQ(out.find("Process complete"), std::string::npos) << out;
            // A refused run must leave an earlier output byte for byte, and must create no output
            // at all, not even a header-only one, when there was none.
            if (over)
            {
                EXPECT_EQ(testsupport::ReadFileBytes(dir / "out.velin"), earlier);
            }
            else
            {
                EXPECT_FALSE(std::filesystem::exists(dir / "out.velin"));
            }
        }
    }
}

TEST(NothingConvertedProgram, NoRecordExportedFailsAndKeepsAnEarlierOutput)
{
    struct SCase
    {
        std::string name;
        std::vector<std::string> options;
        // Records lie one second apart from 0, so 20 records cover 0 to 19 s.
        int records;      // in the input's exported channel (fixes or results at 0, 1, 2 ... s)
        std::string span; // as the message gives it
    };
    // Every span misses all records. For example, 3.25 to 3.75 falls between the records at 3 and
    // 4 s, and -0.5 lies before the first record at 0. Bounds are printed with three decimals, and
    // a span given only by /to is worded "up to".
    const SCase cases[] = {
        {"empty channel", {}, 0, ""},
        {"span after the data", {"/from", "5000", "/to", "6000"}, 20, " from 5000.000 s to 6000.000 s"},
        {"span before the data", {"/to", "-0.5"}, 20, " up to -0.500 s"},
        {"reversed span", {"/from", "15", "/to", "5"}, 20, " from 15.000 s to 5.000 s (the span ends before it starts)"},
        {"span between two records", {"/from", "3.25", "/to", "3.75"}, 20, " from 3.250 s to 3.750 s"},
    };
    const std::string earlier = "an earlier export";
    for (const programtests::SConverterCase& program : programtests::ConverterCases())
    {
        // Only exporters, whose names start with Velin2 or Velout2, are run here.
        if (!program.program.starts_with("Velin2") && !program.program.starts_with("Velout2"))
            continue;
        const std::string subject = program.program == "Velin2Txt"        ? "the input file, IMU records aside,"
                                    : program.program.starts_with("Velin2") ? "the channel GPS_1"
                                                                            : "the channel KALFUS_STD";
        for (const SCase& c : cases)
        {
            for (const bool over : {false, true})
            {
                SCOPED_TRACE(program.program + ": " + c.name + (over ? ", over an earlier output" : ""));
                testsupport::TempDir dir;
                const auto input = dir / program.inputName;
                const auto output = dir / program.outputName;
                ASSERT_TRUE(program.writeInput(input, c.records));
                if (over)
                {
                    ASSERT_TRUE(testsupport::WriteFileBytes(output, earlier));
                }
                // Arguments in order: program, /remote, the converter's own options, the case's
                // span options, input, output.
                std::vector<std::string> argv{ProgramPath(program.program), "/remote"};
                argv.insert(argv.end(), program.options.begin(), program.options.end());
                argv.insert(argv.end(), c.options.begin(), c.options.end());
                argv.push_back(input.string());
                argv.push_back(output.string());
                CChildProcess child;
                ASSERT_TRUE(child.Start(argv));
                const int exitCode = child.Wait();
                const std::string out = child.Output();
                EXPECT_EQ(exitCode, 2) << out;
                EXPECT_NE(out.find("message error \"No record was exported: " + subject + " holds none to export" +
                                   c.span + ". No output file was written.\""),
                          std::string::npos)
                    << out;
                if (over)
                {
                    EXPECT_EQ(testsupport::ReadFileBytes(output), earlier);
                }
                // Nothing made beside the input, under the output's name or another.
                std::vector<std::string> names;
                // The sorted folder listing must hold only the input, plus the earlier output when
                // one was written, so no temporary or partial file may remain.
                for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                    names.push_back(entry.path().filename().string());
                std::sort(names.begin(), names.end());
                std::vector<std::string> expected{program.inputName};
                if (over)
                    expected.push_back(program.outputName);
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(names, expected) << out;
            }
        }
    }
}

TEST(NothingConvertedProgram, AnUnrecognisedNovatelLogStillConvertsButFails)
{
    // Data lines without the header that names the layout: after the 100 lines of the search
    // for it, the rest is converted with the comma layout, but the run is no success.
    testsupport::TempDir dir;
    // Checks that entry 1 is the Novatel converter before its writer is used.
    ASSERT_EQ(programtests::ConverterCases()[1].program, "Novatel2Velin");
    ASSERT_TRUE(programtests::ConverterCases()[1].writeInput(dir / "log.txt", 105));
    std::string text = testsupport::ReadFileBytes(dir / "log.txt");
    // Removing everything up to and including the first line break drops the header that names the
    // layout, leaving 105 data lines.
    text.erase(0, text.find('\n') + 1);
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "log.txt", text));
    CChildProcess child;
    ASSERT_TRUE(child.Start({ProgramPath("Novatel2Velin"), "/remote", (dir / "log.txt").string(),
                             (dir / "out.velin").string()}));
    // The run still exits with 2 because the layout could not be identified, even though records
    // are converted.
    EXPECT_EQ(child.Wait(), 2) << child.Output();
    EXPECT_NE(child.Output().find("Can not identify the file type after reading 100 lines."), std::string::npos)
        << child.Output();
    // Unlike the cases above, an output is written here: lines past the first 100 are converted
    // with the comma layout.
    ASSERT_TRUE(std::filesystem::exists(dir / "out.velin"));
    EXPECT_GT(std::filesystem::file_size(dir / "out.velin"), 13375u);
}
