// Two engine runs on one output: the one that comes second is refused before it writes
// anything, the first ends with a whole result.
#include "ChildProcess.h"

#include "model/run/RunResult.h"
#include "platform/FileLock.h"
#include "platform/UserName.h"
#include "testsupport/TempDir.h"
#include "testsupport/mission/OutputSummary.h"
#include "testsupport/mission/SampleMission.h"
#include "testsupport/process/StopAt.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>

using programtests::CChildProcess;
using programtests::ProgramPath;

namespace
{

// The files beside the output, with their bytes: the output, its lock file and what a run makes
// under names of its own.
std::map<std::string, std::string> OutputFiles(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name.find(".velout") != std::string::npos)
            files[name] = testsupport::ReadFileBytes(entry.path());
    }
    return files;
}

std::string Refusal(const std::filesystem::path& output)
{
    return "message 2 0 \"The output file is being written by another run: " + output.string() + " (user " +
           platform::UserName(::geteuid()) + ")\"";
}

}  // namespace

TEST(OutputLockProgram, ASecondRunOnTheSameOutputIsRefusedAndTheFirstEndsWhole)
{
    testsupport::TempDir dir;
    testsupport::mission::MissionOptions options;
    options.duration = 600;
    options.alignment = 300;
    options.rate = 20;
    options.twoPass = true;
    options.outageLength = 0;
    testsupport::mission::MissionResult mission;
    ASSERT_TRUE(testsupport::mission::WriteSampleMission(dir.path(), options, mission)) << mission.error;
    const std::vector<std::string> kalfus{ProgramPath("Kalfus"), "/remote", mission.parameters.string()};

    // The first run, stopped as it makes its forward file: it has locked its output.
    testsupport::CStopAt stopAt(dir.path().string());
    ASSERT_TRUE(stopAt.Arm("/.mission_FW.velout.*"));
    CChildProcess first;
    first.SetEnvironment(stopAt.Environment());
    ASSERT_TRUE(first.Start(kalfus));
    first.Write("start\n");
    ASSERT_TRUE(testsupport::WaitUntilStopped(first.Pid())) << first.Output();
    ASSERT_TRUE(stopAt.Reached());
    const auto during = OutputFiles(dir.path());

    // Second ones, run to their end meanwhile, by a parent and by hand. The job never began:
    // on a console it shows no progress; the line protocol ends every job with progress 100.
    for (const bool remote : {true, false})
    {
        SCOPED_TRACE(remote ? "remote" : "console");
        std::vector<std::string> arguments{ProgramPath("Kalfus"), mission.parameters.string()};
        if (remote)
            arguments.insert(arguments.begin() + 1, "/remote");
        CChildProcess second;
        ASSERT_TRUE(second.Start(arguments));
        second.Write("start\n");
        EXPECT_EQ(second.Wait(), 1) << second.Output();
        const std::string output = second.Output();
        EXPECT_NE(output.find(Refusal(mission.output)), std::string::npos) << output;
        EXPECT_EQ(output.find("Starting simulation"), std::string::npos) << output;
        if (remote)
        {
            EXPECT_TRUE(output.ends_with("\nprogress 100.000000\n")) << output;
        }
        else
        {
            EXPECT_EQ(output.find("progress"), std::string::npos) << output;
        }
        EXPECT_EQ(OutputFiles(dir.path()), during);
    }

    first.Signal(SIGCONT);
    EXPECT_EQ(first.Wait(std::chrono::minutes(2)), 0) << first.Output();
    EXPECT_NE(first.Output().find("Simulation completed"), std::string::npos) << first.Output();
    EXPECT_EQ(first.Output().find("message 2 "), std::string::npos) << first.Output();
    // One record a second, to the end of the mission, and no intermediate file left.
    testsupport::mission::OutputSummary summary;
    std::string error;
    ASSERT_TRUE(testsupport::mission::SummarizeOutput(mission.output, nullptr, summary, error)) << error;
    EXPECT_GE(summary.lastTime, options.duration - 1.5);
    EXPECT_EQ(summary.records, static_cast<std::size_t>(summary.lastTime - summary.firstTime + 1.5));
    EXPECT_EQ(OutputFiles(dir.path()).size(), 1u);
}

TEST(OutputLockProgram, AnOutputLockedElsewhereIsLeftAsItIs)
{
    testsupport::TempDir dir;
    testsupport::mission::MissionOptions options;
    options.duration = 330;
    options.alignment = 300;
    options.rate = 20;
    options.outageLength = 0;
    for (const bool twoPass : {false, true})
    {
        SCOPED_TRACE(twoPass);
        options.twoPass = twoPass;
        testsupport::mission::MissionResult mission;
        ASSERT_TRUE(testsupport::mission::WriteSampleMission(dir.path(), options, mission)) << mission.error;
        ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, "being written"));
        // Another run holds it.
        auto held = std::make_unique<Metier_Velmar::CRunResult>();
        std::string reason;
        std::vector<std::string> warnings;
        ASSERT_EQ(held->Begin(mission.output.string(),
                              twoPass ? Metier_Velmar::EIntermediateFiles::removed : Metier_Velmar::EIntermediateFiles::none,
                              reason, warnings),
                  Metier_Velmar::CRunResult::EBegin::ready)
            << reason;

        CChildProcess child;
        ASSERT_TRUE(child.Start({ProgramPath("Kalfus"), mission.parameters.string()}));
        child.Write("start\n");
        child.CloseInput();
        EXPECT_EQ(child.Wait(), 1) << child.Output();
        EXPECT_NE(child.Output().find("The output file is being written by another run: " + mission.output.string()),
                  std::string::npos)
            << child.Output();
        const auto lock = OutputFiles(dir.path()).at("mission.velout.lock");
        EXPECT_EQ(OutputFiles(dir.path()),
                  (std::map<std::string, std::string>{{"mission.velout", "being written"}, {"mission.velout.lock", lock}}));

        // Released, the same command processes.
        held.reset();
        CChildProcess again;
        ASSERT_TRUE(again.Start({ProgramPath("Kalfus"), mission.parameters.string()}));
        again.Write("start\n");
        again.CloseInput();
        EXPECT_EQ(again.Wait(std::chrono::minutes(2)), 0) << again.Output();
        EXPECT_GT(std::filesystem::file_size(mission.output), 1000u);
        EXPECT_EQ(OutputFiles(dir.path()).size(), 1u);
    }
}
