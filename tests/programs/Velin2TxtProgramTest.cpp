/*
 * Runs Velin2Txt as a child process and checks its command-line errors, its exit codes (255 for a
 * bad command line or /version, 0 for a finished or stopped job, 2 for a failure, 3 for a quit),
 * the protocol lines of remote mode and the text it writes. Input files are built with
 * velintest::WriteVelinFile from packets of a type and a time. RunVelin2Txt writes any commands to
 * standard input, may close it, and then waits. The quit test uses a fault that holds the child at
 * its first write to the output, so that the quit arrives while lines are being written.
 */
#include "ChildProcess.h"

#include "testsupport/TempDir.h"
#include "testsupport/process/Faults.h"
#include "testsupport/process/StopAt.h"
#include "testsupport/velin/VelinFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sstream>

using programtests::CChildProcess;
using programtests::ProgramPath;
using namespace Persistance_Kvf_Velin;

namespace
{
// Time units per second: a packet at kSecond is printed as 1.0000000.
constexpr std::int64_t kSecond = 10'000'000;

// The exact usage text: it goes to standard output in interactive mode and to standard error in
// remote mode.
const char* const kUsage =
    "Usage : Velin2Txt [/remote] [/autostart {off|on}] [/header {off|on}]\n"
    "        [/imu {off/on}] [/from time] [/to time] input output\n"
    "\n"
    "  /remote : remote mode must be used when Velin2Txt is embeded into an\n"
    "            external application. Default is interactive mode.\n"
    "  /autostart : if autostart is on (default) the process start immediately, if\n"
    "               off, user must type the start command to start the process.\n"
    "  /version : display version informations about this application.\n"
    "  /header : if header is on (default) header is included on top of the file.\n"
    "  /imu : if imu is off (default) imu frames will be excluded.\n"
    "  /from : time of the first frame to be exported\n"
    "  /to : time of the last frame to be exported\n"
    "  input : input file name.\n"
    "  output : output file name.\n";

struct SResult
{
    int exitCode;
    std::string out, err;
};

// The commands are written before waiting. closeInput puts standard input at its end, as when the
// program is run from a script.
SResult RunVelin2Txt(const std::vector<std::string>& args, const std::string& commands = "", bool closeInput = false)
{
    std::vector<std::string> argv{ProgramPath("Velin2Txt")};
    argv.insert(argv.end(), args.begin(), args.end());
    CChildProcess child;
    EXPECT_TRUE(child.Start(argv));
    child.Write(commands);
    if (closeInput)
        child.CloseInput();
    SResult result;
    result.exitCode = child.Wait();
    result.out = child.Output();
    result.err = child.Errors();
    return result;
}

// Counts newline characters, so a last line without one is not counted.
std::size_t CountLines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// GPS fixes and IMU samples alternating, `count` packets in all.
std::vector<velintest::SPacket> LongMission(int count)
{
    std::vector<velintest::SPacket> packets;
    for (int i = 0; i < count; ++i)
        packets.push_back({i % 2 ? E_velinGps1 : E_velinImu, i * kSecond / 100});
    return packets;
}
}  // namespace

TEST(Velin2TxtProgram, CommandLineErrors)
{
    const std::string syntax = "Error : command line syntax is not valid !\n";
    struct Case { std::vector<std::string> args; std::string err; };
    // The cases are: no arguments, /header with a value other than off or on, /imu alone, /Remote
    // in the wrong case, and /autostart with no value. A /from time that cannot be read gets its
    // own message. Each case still prints the usage.
    const Case cases[] = {
        {{}, syntax},
        {{"/header", "yes", "a", "b"}, syntax},
        {{"/imu"}, syntax},
        {{"/Remote", "a", "b"}, syntax},
        {{"a", "b", "/autostart"}, syntax},
        {{"/from", "abc", "a", "b"}, "Error : from time is not correct !\n"},
    };
    for (const Case& c : cases)
    {
        SResult r = RunVelin2Txt(c.args);
        EXPECT_EQ(r.exitCode, 255) << ::testing::PrintToString(c.args);  // -1
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, kUsage);
    }
    // Remote mode: the usage goes to standard error, standard output stays for protocol lines.
    SResult remote = RunVelin2Txt({"/remote", "a"});
    EXPECT_EQ(remote.exitCode, 255);
    EXPECT_EQ(remote.out, "");
    EXPECT_EQ(remote.err, syntax + kUsage);
}

TEST(Velin2TxtProgram, VersionGoesOnReadingTheCommandLine)
{
    // /version prints its version lines, then the usage, and exits 255 like a bad command line.
    SResult r = RunVelin2Txt({"/version"});
    EXPECT_EQ(r.exitCode, 255);
    // rfind at position 0 is a starts-with test: the version text begins the output.
    EXPECT_EQ(r.out.rfind("\nFile description: ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\nFile version: "), std::string::npos);
    EXPECT_TRUE(r.out.ends_with(kUsage));
}

TEST(Velin2TxtProgram, RemoteJobEndsTheProcessWithItsInputStillOpen)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(velintest::WriteVelinFile(dir / "in.velin", {{E_velinGps1, kSecond}, {E_velinImu, 2 * kSecond}}));
    // With /header off and IMU frames excluded by default, the output holds a single GPS line at 1
    // s. Standard input stays open, yet the remote job ends the process by itself.
    SResult r = RunVelin2Txt({"/remote", "/header", "off", (dir / "in.velin").string(), (dir / "out.txt").string()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "progress 100.000000\n");
    EXPECT_EQ(r.err, "");
    const std::string text = testsupport::ReadFileBytes(dir / "out.txt");
    EXPECT_EQ(text.rfind("GPS_1\t1.0000000\t", 0), 0u) << text;
    EXPECT_EQ(CountLines(text), 1u);
}

TEST(Velin2TxtProgram, InteractiveRunWithoutInputFinishesItsJob)
{
    testsupport::TempDir dir;
    const int packets = 20000;
    ASSERT_TRUE(velintest::WriteVelinFile(dir / "in.velin", LongMission(packets)));
    // Run from a script: standard input is at its end from the start.
    SResult r = RunVelin2Txt({"/header", "off", "/imu", "on", (dir / "in.velin").string(), (dir / "out.txt").string()},
                             "", true);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(CountLines(testsupport::ReadFileBytes(dir / "out.txt")), static_cast<std::size_t>(packets));
    // The interactive progress is redrawn in place, ending in a carriage return instead of a
    // newline.
    EXPECT_NE(r.out.find("progress : 100.00   \r"), std::string::npos);
}

TEST(Velin2TxtProgram, StopEndsTheJobEarlyAndKeepsWhatWasWritten)
{
    testsupport::TempDir dir;
    // The file is long enough that a stop sent right after start is expected to land before the
    // last packet.
    const int packets = 400000;
    ASSERT_TRUE(velintest::WriteVelinFile(dir / "in.velin", LongMission(packets)));
    SResult r = RunVelin2Txt({"/remote", "/autostart", "off", "/header", "off", "/imu", "on",
                              (dir / "in.velin").string(), (dir / "out.txt").string()},
                             "start\nstop\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.ends_with("progress 100.000000\n")) << r.out;
    const std::string text = testsupport::ReadFileBytes(dir / "out.txt");
    EXPECT_LT(CountLines(text), static_cast<std::size_t>(packets));
    // An empty output is allowed, for a stop that came before the first write. Otherwise the file
    // must end on a whole line.
    if (!text.empty()) {
        EXPECT_EQ(text.back(), '\n');
    }
}

TEST(Velin2TxtProgram, QuitDuringTheJobReportsAnIncompleteOutput)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(velintest::WriteVelinFile(dir / "in.velin", LongMission(400000)));
    // Quit once the dump has written lines: held at its first write of the output while the
    // quit comes, released once the main thread waits for the job.
    testsupport::TempDir hold;
    const testsupport::CFaults faults("write:/out.txt=stop", hold.path().string());
    CChildProcess child;
    child.SetEnvironment(faults.Environment());
    ASSERT_TRUE(child.Start({ProgramPath("Velin2Txt"), "/remote", "/autostart", "off", "/header", "off", "/imu",
                             "on", (dir / "in.velin").string(), (dir / "out.txt").string()}));
    child.Write("start\n");
    // The order matters: the child is confirmed stopped at its write, the hold is taken, and only
    // then are the quit and SIGCONT sent. The release waits until the main thread is seen waiting
    // for its worker.
    ASSERT_TRUE(testsupport::WaitUntilStopped(child.Pid())) << child.Output() << child.Errors();
    ASSERT_TRUE(faults.Hold());
    child.Write("quit\n");
    child.Signal(SIGCONT);
    EXPECT_TRUE(programtests::MainThreadWaitsForItsWorker(child.Pid()));
    faults.Release();
    // A quit during the job exits with 3.
    EXPECT_EQ(child.Wait(), 3);
    const std::string out = child.Output();
    const std::string text = testsupport::ReadFileBytes(dir / "out.txt");
    const std::string lines = std::to_string(CountLines(text));
    // The record count in the message must equal the lines actually in the file, followed by the
    // warning and the final progress line.
    EXPECT_TRUE(out.ends_with("message info \"The conversion was stopped. The output file holds the " + lines +
                              " records written before the stop: " + (dir / "out.txt").string() + "\"\n"
                              "message warning \"Process interrupted: the output is incomplete.\"\n"
                              "progress 100.000000\n"))
        << out;
}

TEST(Velin2TxtProgram, FailuresExitNonZeroWithAnErrorMessage)
{
    testsupport::TempDir dir;
    SResult missing = RunVelin2Txt({"/remote", (dir / "none.velin").string(), (dir / "out.txt").string()});
    EXPECT_EQ(missing.exitCode, 2);
    // A missing input gives one error line then the progress line, and creates no output file.
    EXPECT_EQ(missing.out, "message error \"Cannot read the input file: " + (dir / "none.velin").string() +
                               "\"\nprogress 100.000000\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));

    ASSERT_TRUE(velintest::WriteVelinFile(dir / "in.velin", {{E_velinGps1, kSecond}}));
    // The output path is in a folder that does not exist. In interactive mode the error is printed
    // as "error : " and no completion line follows.
    SResult output = RunVelin2Txt({(dir / "in.velin").string(), (dir / "no" / "out.txt").string()});
    EXPECT_EQ(output.exitCode, 2);
    EXPECT_NE(output.out.find("error : Cannot create the output file: "), std::string::npos) << output.out;
    EXPECT_EQ(output.out.find("Process complete"), std::string::npos);
}

TEST(Velin2TxtProgram, UnsupportedVersionTranscript)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(velintest::WriteVelinFile(dir / "in.velin", {{E_velinGps1, kSecond}}));
    std::string bytes = testsupport::ReadFileBytes(dir / "in.velin");
    // The altered bytes go to a separate file, old.velin, and the run on it must exit 2 with the
    // upgrade message naming that file and no output written.
    bytes[123 + 22 * 84 + 2] = 1;  // IMU definition of version 1
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "old.velin", bytes));
    SResult r = RunVelin2Txt({"/remote", (dir / "old.velin").string(), (dir / "out.txt").string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "message error \"Unsupported file version, please use Marvo INS to upgrade this file: " +
                         (dir / "old.velin").string() + "\"\nprogress 100.000000\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}
