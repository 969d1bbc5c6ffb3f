/*
 * Runs the DecodedTavix2Velin converter as a child process and checks what it does. The cases
 * cover command-line errors, a small decoded log converted and then read back through Velin2Txt,
 * NaN status packets kept out of the Velin2Kml and Velin2Geo exports, and a missing input file.
 * RunProgram returns the exit code with standard output and standard error kept apart, so each
 * test can check the two streams separately. ImuLine and Count build the logs and count matches in
 * the outputs.
 */
#include "ChildProcess.h"

#include "testsupport/TempDir.h"
#include "testsupport/TestData.h"
#include "testsupport/process/RunProgram.h"

#include <gtest/gtest.h>

using programtests::CChildProcess;
using programtests::ProgramPath;

namespace
{
// Expected byte for byte on standard output in each CommandLineErrors case, so any change to the
// program's help text must be copied here.
const char* const kUsage =
    "Usage : DecodedTavix2Velin [/remote] [/autostart {off|on}] /e nn\n"
    "        /utc yyyy-mm-dd [/cycle cc] input output\n"
    "\n"
    "  /remote : remote mode must be used when DecodedTavix2Velin is embeded into an\n"
    "            external application. Default is interactive mode.\n"
    "  /autostart : if autostart is on (default) the process start immediately, if\n"
    "               off, user must type the start command to start the process.\n"
    "  /version : display version informations about this application.\n"
    "  /e : specifies the code of the equipment type (1=TOLBRIN 90, 2=TOLBRIN 120,\n"
    "       3=VEXA, 4= IMU 90, 5= IMU 120, 6= SELKOR, 7= FYRDAL, 8= TAVIX II 3IO,\n"
    "       9= TAVIX II 7IO, 10= NOCTIRA, 11= TAVIX II SUBSEA, 12= FYRDAL SUBSEA,\n"
    "       13= GALVERN, 14= SKELDA).\n"
    "  /utc yyyy-mm-dd : define the date for the first UTC frame.\n"
    "  /cycle vv : Change the value of the clock cycle of the INS (default value\n"
    "              is 86400 s).\n"
    "  input : input file name.\n"
    "  output : output file name.\n";

struct SResult
{
    int exitCode;
    std::string out, err;
};

// The program path comes first, then args; nothing is written to the child's input, and Wait is
// called with no timeout argument.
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

// Counts matches that do not overlap, because each search resumes after the previous match: "aaaa"
// searched for "aa" gives 2, not 3.
std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// Builds one decoded IMU line: the counter, six fields of 0.5, twelve zeros, then the time, all
// tab-separated. std::to_string prints the time with six decimals, so 500.01 becomes "500.010000".
std::string ImuLine(int counter, double time)
{
    std::string line = "IMU   :" + std::to_string(counter);
    for (int i = 0; i < 6; ++i)
        line += "\t0.5";
    for (int i = 0; i < 12; ++i)
        line += "\t0";
    return line + "\t" + std::to_string(time) + "\n";
}
}  // namespace

// Each bad command line must exit with 255, print exactly its error lines on standard error, and
// print the usage on standard output.
TEST(DecodedTavix2VelinProgram, CommandLineErrors)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string err;
    };
    // The cycle case expects two error lines: the bad value, then the general syntax error. The
    // UTC case shows that a one-digit month ("9") is refused.
    const Case cases[] = {
        {{"in", "out"}, "Error : equipment type is mandatory !\n"},
        {{"/e", "1", "/cycle", "1x", "in", "out"},
         "Error : invalid clock cycle value !\nError : command line syntax is not valid !\n"},
        {{"/e", "1", "/utc", "2011-9-01", "in", "out"}, "Error : please enter a valid utc date !\n"},
    };
    for (const Case& c : cases)
    {
        SResult r = RunProgram("DecodedTavix2Velin", c.args);
        EXPECT_EQ(r.exitCode, 255) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, kUsage);
    }
}

TEST(DecodedTavix2VelinProgram, ConvertsALogThatVelin2TxtReads)
{
    testsupport::TempDir dir;
    std::string log;
    // Three IMU samples 0.01 s apart, from 500.00 to 500.02, followed by one GPS fix dated 500.02.
    for (int i = 0; i < 3; ++i)
        log += ImuLine(i, 500.0 + i * 0.01);
    log += "GPSnv :48.5\t-4.25\t30\t4\t1.5\t2.5\t0.75\t3.5\t0\t0.2\t500.02\n";
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "log.txt", log));
    SResult convert = RunProgram("DecodedTavix2Velin", {"/remote", "/e", "9", "/utc", "2020-05-06", (dir / "log.txt").string(),
                                                 (dir / "out.velin").string()});
    EXPECT_EQ(convert.exitCode, 0) << convert.out << convert.err;
    EXPECT_NE(convert.out.find("INS generation III detected"), std::string::npos) << convert.out;

    SResult dump = RunProgram("Velin2Txt", {"/remote", "/header", "off", "/imu", "on", (dir / "out.velin").string(),
                                     (dir / "out.txt").string()});
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    const std::string text = testsupport::ReadFileBytes(dir / "out.txt");
    // Generation III: the GPS fix is dated its delay before its time.
    EXPECT_NE(text.find("GPS_1\t-0.1800000\t"), std::string::npos) << text;
    // The IMU sample logged at 500.02 must come out at 0.02, 500 s earlier. The GPS line above
    // expects the same shift with its 0.2 s delay taken off as well: 500.02 - 500 - 0.2 = -0.18.
    EXPECT_NE(text.find("IMU\t0.0200000\t"), std::string::npos) << text;
}

// The importer's once-a-second status packets on TAVIX_NAV carry no position (NaN): the
// exporters must leave them out, not write "nan" placemarks or empty geometries.
TEST(DecodedTavix2VelinProgram, StatusPacketsGiveNoPointsInTheExports)
{
    testsupport::TempDir dir;
    std::string log;
    const double positions[][2] = {{48.25, -4.5}, {48.26, -4.49}, {48.27, -4.48}};
    // 250 samples at 100 per second, from 500.00 to 502.49. At i = 5, 105 and 205, i / 100 selects
    // positions 0, 1 and 2, and each NAV___ line is dated 5 ms after its sample.
    for (int i = 0; i < 250; ++i)
    {
        log += ImuLine(i, 500.0 + i * 0.01);
        if (i % 100 == 5)
        {
            const auto& p = positions[i / 100];
            log += "NAV___:16\t3\tC\t10.5\t1.5\t-2.5\t" + std::to_string(p[0]) + "\t" + std::to_string(p[1]) +
                   "\t12\t0.1\t0.2\t0.3\t" + std::to_string(500.0 + i * 0.01 + 0.005) + "\n";
        }
        // A single UTC line is placed after sample 10.
        if (i == 10)
            log += "UTC   :43200.0\t500.1\n";
    }
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "log.txt", log));
    const std::string velin = (dir / "nav.velin").string();
    SResult convert = RunProgram("DecodedTavix2Velin", {"/remote", "/e", "9", "/utc", "2020-05-06",
                                                        (dir / "log.txt").string(), velin});
    ASSERT_EQ(convert.exitCode, 0) << convert.out << convert.err;
    // The file holds the status packets beside the three positions.
    SResult dump = RunProgram("Velin2Txt", {"/remote", "/header", "off", velin, (dir / "nav.txt").string()});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    const std::string text = testsupport::ReadFileBytes(dir / "nav.txt");
    // At least six records: the three positions plus the status records, which the exports below
    // must drop.
    EXPECT_GE(Count(text, "TAVIX_NAV\t"), 6u) << text;

    const std::string kml = (dir / "nav.kml").string();
    SResult toKml = RunProgram("Velin2Kml", {"/remote", "/c", "TAVIX_NAV", "/track", "on", velin, kml});
    ASSERT_EQ(toKml.exitCode, 0) << toKml.out << toKml.err;
    const std::string document = testsupport::ReadFileBytes(kml);
    // With /track on, each of the three positions gives one Point, and all of them share a single
    // LineString.
    EXPECT_EQ(Count(document, "<Point>"), 3u) << document;
    EXPECT_EQ(Count(document, "<LineString>"), 1u) << document;
    EXPECT_EQ(document.find("nan"), std::string::npos) << document;
    // The first position is written longitude first, with nine decimals, and the 12 from the field
    // after the longitude as its altitude.
    EXPECT_NE(document.find("<coordinates>-4.500000000,48.250000000,12.000</coordinates>"), std::string::npos);
    // The schema check runs only on machines where xmllint is found.
    if (testsupport::HasProgram("xmllint"))
    {
        INERTIAL_REQUIRE_TESTDATA(schema, "kml22/ogckml22.xsd");
        const auto check = testsupport::RunProgram({"xmllint", "--noout", "--nonet", "--schema", schema, kml});
        EXPECT_EQ(check.exitCode, 0) << check.output;
    }

    const std::string json = (dir / "nav.geojson").string();
    SResult toGeo = RunProgram("Velin2Geo", {"/remote", "/f", "GeoJSON", "/c", "TAVIX_NAV", velin, json});
    ASSERT_EQ(toGeo.exitCode, 0) << toGeo.out << toGeo.err;
    const std::string features = testsupport::ReadFileBytes(json);
    EXPECT_EQ(Count(features, "\"type\": \"Point\""), 3u) << features;
    // The feature count equals the point count, so no status packet became a feature without a
    // geometry.
    EXPECT_EQ(Count(features, "\"type\": \"Feature\""), 3u) << features;
    EXPECT_EQ(features.find("\"geometry\": null"), std::string::npos) << features;
    EXPECT_EQ(features.find("nan"), std::string::npos) << features;
}

// No /utc is given here, yet the exit code is 2, not the 255 of a command-line error, and the
// message says the input could not be opened.
TEST(DecodedTavix2VelinProgram, FailedJobExitsNonZero)
{
    testsupport::TempDir dir;
    SResult r = RunProgram("DecodedTavix2Velin", {"/remote", "/e", "9", (dir / "missing.txt").string(),
                                           (dir / "out.velin").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("Failed to open input file: "), std::string::npos) << r.out;
}
