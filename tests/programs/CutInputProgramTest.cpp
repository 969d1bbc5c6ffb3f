// Packet files cut in the middle of their last packet (a copy or a write that did not end):
// every reader still converts what is there, and says that the file is cut and where its data
// stops.
#include "ChildProcess.h"
#include "ConverterInputs.h"

#include "testsupport/TempDir.h"
#include "testsupport/mission/OutputSummary.h"
#include "testsupport/mission/SampleMission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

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
        // One to eight bytes short: only the last record's trail is torn; Velin2Txt, which writes
        // a record before it reads its trail, still exports it and says so.
        const std::string whole = testsupport::ReadFileBytes(input);
        for (const std::size_t cut : {std::size_t{10}, std::size_t{8}, std::size_t{1}})
        {
            SCOPED_TRACE(cut);
            ASSERT_TRUE(testsupport::WriteFileBytes(input, whole.substr(0, whole.size() - cut)));
            const int last = kRecords - (cut <= 8 && c.program == "Velin2Txt" ? 1 : 2);
            ASSERT_EQ(RunChild(argv, out), 0) << out;
            EXPECT_NE(out.find("message warning \"Input file cut short: " + input.string() +
                               " ends in the middle of a packet (cut while written or copied); its data stops at " +
                               std::to_string(last) + ".000 s.\""),
                      std::string::npos)
                << out;
            if (c.program == "Velin2Txt")
            {
                // The last line is the last record's.
                const std::string text = testsupport::ReadFileBytes(dir / c.outputName);
                ASSERT_GT(text.size(), 2u);
                const std::string line = text.substr(text.rfind('\n', text.size() - 2) + 1);
                EXPECT_TRUE(line.starts_with("GPS_1\t" + std::to_string(last) + ".0000000\t")) << line;
            }
        }
    }
}

// A mission cut half-way, in the middle of a packet: the engine warns, processes it up to its
// last whole packet and succeeds, in both processing modes. Damage inside the file still fails
// the pass, and says why.
TEST(CutInputProgram, KalfusProcessesACutInputToItsLastWholePacket)
{
    for (const bool twoPass : {false, true})
    {
        SCOPED_TRACE(twoPass ? "two passes" : "one pass");
        testsupport::TempDir dir;
        testsupport::mission::MissionOptions options;
        options.duration = 330;
        options.alignment = 300;
        options.rate = 20;
        options.twoPass = twoPass;
        options.outageLength = 0;
        testsupport::mission::MissionResult mission;
        ASSERT_TRUE(testsupport::mission::WriteSampleMission(dir.path(), options, mission)) << mission.error;
        const std::string whole = testsupport::ReadFileBytes(mission.input);
        const std::vector<std::string> kalfus{ProgramPath("Kalfus"), "/remote", mission.parameters.string()};

        // Cuts a few bytes apart land in different packets, of the IMU channel and of others.
        for (const std::size_t cut : {whole.size() / 2, whole.size() / 2 + 29, whole.size() / 2 + 61})
        {
            SCOPED_TRACE(cut);
            ASSERT_TRUE(testsupport::WriteFileBytes(mission.input, whole.substr(0, cut)));
            std::filesystem::remove(mission.output);
            std::string out;
            EXPECT_EQ(RunChild(kalfus, out, "start\n"), 0) << out;
            const std::size_t warning = out.find("Input data file cut short: " + mission.input.string() +
                                                 " ends in the middle of a packet (cut while written or copied); "
                                                 "its data stops at ");
            ASSERT_NE(warning, std::string::npos) << out;
            const double stops = std::stod(out.substr(out.find(" at ", warning) + 4));
            EXPECT_NE(out.find("Simulation completed"), std::string::npos) << out;
            EXPECT_EQ(out.find("message 2 "), std::string::npos) << out;
            testsupport::mission::OutputSummary summary;
            std::string error;
            ASSERT_TRUE(testsupport::mission::SummarizeOutput(mission.output, nullptr, summary, error)) << error;
            // Output every second, up to the last whole second of the data.
            EXPECT_GT(summary.lastTime, stops - 1.5) << out;
            EXPECT_LE(summary.lastTime, stops) << out;
        }

        // Zeros over a stretch in the middle: damage, not an end.
        std::string damaged = whole;
        std::fill_n(damaged.begin() + static_cast<std::ptrdiff_t>(whole.size() / 3), 30, '\0');
        ASSERT_TRUE(testsupport::WriteFileBytes(mission.input, damaged));
        std::string out;
        EXPECT_EQ(RunChild(kalfus, out, "start\n"), 1) << out;
        EXPECT_NE(out.find("message 2 0 \"Damaged IMU data in the main input data file, simulation can't continue "
                           "(simulation time = "),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("Simulation aborted"), std::string::npos) << out;
    }
}
