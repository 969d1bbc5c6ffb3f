// Packet files cut in the middle of their last packet (a copy or a write that did not end):
// every reader still converts what is there, and says that the file is cut and where its data
// stops.
#include "ChildProcess.h"
#include "ConverterInputs.h"

#include "testsupport/TempDir.h"
#include "testsupport/mission/SampleMission.h"

#include <gtest/gtest.h>

#include <filesystem>

using programtests::CChildProcess;
using programtests::ProgramPath;

namespace
{
int RunChild(const std::vector<std::string>& argv, std::string& out, const std::string& commands = "")
{
    CChildProcess child;
    EXPECT_TRUE(child.Start(argv));
    child.Write(commands);
    child.CloseInput();
    const int code = child.Wait(std::chrono::seconds(120));
    out = child.Output() + child.Errors();
    return code;
}
}  // namespace

TEST(CutInputProgram, ExportersWarnThatTheInputIsCutAndWhereItsDataStops)
{
    constexpr int kRecords = 900;
    for (const programtests::SConverterCase& c : programtests::ConverterCases())
    {
        if (!c.program.starts_with("Velin2") && !c.program.starts_with("Velout2"))
            continue;
        SCOPED_TRACE(c.program);
        testsupport::TempDir dir;
        const auto input = dir / c.inputName;
        ASSERT_TRUE(c.writeInput(input, kRecords));
        std::vector<std::string> argv{ProgramPath(c.program), "/remote"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back(input.string());
        argv.push_back((dir / c.outputName).string());

        std::string out;
        ASSERT_EQ(RunChild(argv, out), 0) << out;
        EXPECT_EQ(out.find("cut short"), std::string::npos) << out;

        // Ten bytes short: the last record is torn, the one before it is the last complete one.
        std::filesystem::resize_file(input, std::filesystem::file_size(input) - 10);
        ASSERT_EQ(RunChild(argv, out), 0) << out;
        EXPECT_NE(out.find("message warning \"Input file cut short: " + input.string() +
                           " ends in the middle of a packet (cut while written or copied); its data stops at " +
                           std::to_string(kRecords - 2) + ".000 s.\""),
                  std::string::npos)
            << out;
    }
}

TEST(CutInputProgram, KalfusWarnsThatItsInputIsCut)
{
    testsupport::TempDir dir;
    testsupport::mission::MissionOptions options;
    options.duration = 330;
    options.alignment = 300;
    options.rate = 20;
    options.twoPass = false;
    options.outageLength = 0;
    testsupport::mission::MissionResult mission;
    ASSERT_TRUE(testsupport::mission::WriteSampleMission(dir.path(), options, mission)) << mission.error;
    std::filesystem::resize_file(mission.input, std::filesystem::file_size(mission.input) - 7);

    std::string out;
    RunChild({ProgramPath("Kalfus"), "/remote", mission.parameters.string()}, out, "start\n");
    EXPECT_NE(out.find("Input data file cut short: " + mission.input.string() +
                       " ends in the middle of a packet (cut while written or copied); its data stops at "),
              std::string::npos)
        << out;
}
