// The text-log importers as processes: command lines, exit codes and standard streams.
#include "ChildProcess.h"
#include "NmeaText.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using programtests::CChildProcess;
using programtests::ProgramPath;
using programtests::Sentence;

namespace
{
// The first line on standard error for any bad command line; the tests check it only as a prefix.
const std::string kSyntax = "Error : command line syntax is not valid !\n";

// The option lines that every importer's usage text shares; only the program name changes.
std::string CommonLines(const std::string& program)
{
    return "  /remote : remote mode must be used when " + program +
           " is embeded into an\n"
           "            external application. Default is interactive mode.\n"
           "  /autostart : if autostart is on (default) the process start immediately, if\n"
           "               off, user must type the start command to start the process.\n"
           "  /version : display version informations about this application.\n";
}

const std::string kPaths = "  input : input file name.\n  output : output file name.\n";

struct SResult
{
    int exitCode;
    std::string out, err;
};

// Starts the built program with these arguments and writes nothing to its standard input. It waits
// for the end and returns the exit code with both streams captured apart.
SResult RunProgram(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{ProgramPath(program)};
    argv.insert(argv.end(), args.begin(), args.end());
    CChildProcess child;
    EXPECT_TRUE(child.Start(argv));
    SResult result;
    result.exitCode = child.Wait();
    result.out = child.Output();
    result.err = child.Errors();
    return result;
}

void Write(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}
}  // namespace

TEST(TextImportersProgram, UsageTexts)
{
    struct SCase
    {
        std::string program;
        std::vector<std::string> args;
        std::string usage;
    };
    // Each case is a bad command line: a /verifyChecksum value that is neither yes nor no, an
    // option with its value missing, a beacon of 0 or 128 outside 1 to 127, no /beacon at all, or
    // one or three paths. An empty usage means only the exit code and the error prefix are
    // checked.
    const SCase cases[] = {
        {"Nmea2Velin",
         {"/verifyChecksum", "maybe", "a", "b"},
         "Usage : Nmea2Velin [/remote] [/autostart {off|on}] [/verifyChecksum {yes/no}]\n        input output\n\n" +
             CommonLines("Nmea2Velin") +
             "  /verifyChecksum : if this option is set to yes (default) the frame with a bad\n"
             "                    checksum are rejected.\n" +
             kPaths},
        {"Nmea2Velin", {"a", "b", "/verifyChecksum"}, ""},
        {"Vexa2Velin",
         {"/beacon", "0", "a", "b"},
         "Usage : Vexa2Velin [/remote] [/autostart {off|on}] /beacon number input output\n\n" + CommonLines("Vexa2Velin") +
             "  number : number of the beacon to extract (between 1 and 127).\n" + kPaths},
        {"Vexa2Velin", {"/beacon", "128", "a", "b"}, ""},
        {"Vexa2Velin", {"a", "b"}, ""},
        {"Vexa2Velin", {"a", "b", "/beacon"}, ""},
        {"Novatel2Velin",
         {"a"},
         "Usage : Novatel2Velin [/remote] [/autostart {off|on}] input output\n\n" + CommonLines("Novatel2Velin") +
             kPaths},
        {"Platform2Velin",
         {"a", "b", "c"},
         "Usage : Platform2Velin [/remote] [/autostart {off|on}] input output\n\n" + CommonLines("Platform2Velin") +
             kPaths},
    };
    for (const SCase& c : cases)
    {
        const SResult r = RunProgram(c.program, c.args);
        // An exit status of -1 reads as 255 once it is cut to 8 bits.
        EXPECT_EQ(r.exitCode, 255) << c.program;
        EXPECT_TRUE(r.err.starts_with(kSyntax)) << c.program << "\n" << r.err;
        if (!c.usage.empty())
        {
            EXPECT_EQ(r.out, c.usage) << c.program;
        }
    }
}

TEST(TextImportersProgram, RemoteNmeaConversionPrintsProtocolLinesOnly)
{
    testsupport::TempDir dir;
    // Three sentences, of which the conversion is expected to accept one and reject two.
    Write(dir / "in.nmea", Sentence("GPGSV,1,1,00") + Sentence("GPGGA,000010,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
                               Sentence("GPGST,000010,1,2,3,4,0.5,0.6,0.7"));
    const SResult r = RunProgram("Nmea2Velin", {"/remote", (dir / "in.nmea").string(), (dir / "out.velin").string()});
    EXPECT_EQ(r.exitCode, 0);
    // In remote mode, standard output carries only protocol lines, with no "UNKNOWN Frame"
    // notices. The interactive run below does print them, and both runs exit 0.
    EXPECT_EQ(r.out.find("UNKNOWN Frame"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Process complete. 1 records accepted, 2 records rejected."), std::string::npos) << r.out;
    // The progress line is the last thing a remote run prints.
    EXPECT_TRUE(r.out.ends_with("progress 100.000000\n")) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "out.velin"));

    const SResult interactive = RunProgram("Nmea2Velin", {(dir / "in.nmea").string(), (dir / "out2.velin").string()});
    EXPECT_EQ(interactive.exitCode, 0);
    EXPECT_NE(interactive.out.find("UNKNOWN Frame\n"), std::string::npos) << interactive.out;
}

TEST(TextImportersProgram, FailedJobsExitNonZero)
{
    testsupport::TempDir dir;
    const std::string missing = (dir / "none").string();
    const std::string out = (dir / "out.velin").string();
    // A missing input makes each importer exit with 2, and none of them leaves an output file
    // behind.
    EXPECT_EQ(RunProgram("Nmea2Velin", {"/remote", missing, out}).exitCode, 2);
    EXPECT_EQ(RunProgram("Vexa2Velin", {"/remote", "/beacon", "3", missing, out}).exitCode, 2);
    EXPECT_EQ(RunProgram("Novatel2Velin", {"/remote", missing, out}).exitCode, 2);
    EXPECT_EQ(RunProgram("Platform2Velin", {"/remote", missing, out}).exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(out));
}
