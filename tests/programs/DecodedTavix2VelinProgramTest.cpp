#include "ChildProcess.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

using programtests::CChildProcess;
using programtests::ProgramPath;

namespace
{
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

TEST(DecodedTavix2VelinProgram, CommandLineErrors)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string err;
    };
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
    EXPECT_NE(text.find("IMU\t0.0200000\t"), std::string::npos) << text;
}

TEST(DecodedTavix2VelinProgram, FailedJobExitsNonZero)
{
    testsupport::TempDir dir;
    SResult r = RunProgram("DecodedTavix2Velin", {"/remote", "/e", "9", (dir / "missing.txt").string(),
                                           (dir / "out.velin").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("Failed to open input file: "), std::string::npos) << r.out;
}
