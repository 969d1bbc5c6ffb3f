// The engine puts its result in place only when the job completes: whatever ends the job short (a
// signal, "stop", a failed write, a full disk, a killed run), the result path holds the previous
// result byte for byte and nothing of the run is left beside it or in the temporary folder.
#include "PreviousResultFixture.h"

#include <cerrno>
#include <cstring>

namespace
{

using namespace programtests;
namespace fs = std::filesystem;

// Stopped as the merge makes its result, then ended by a signal or "stop": the path held the
// previous result, the run's files were beside it under names of their own; the job is aborted
// (exit 2) and leaves the previous result alone.
TEST_F(PreviousResultProgram, AnInterruptedMergeLeavesThePreviousResult)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    const fs::path folder = mission.output.parent_path();
    previous = AShorterResult();
    ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
    before = Files(folder);
    struct SCase
    {
        const char* name;
        std::function<void(CChildProcess&)> end; // while the child is stopped
        std::string seen;                        // once the main thread has acted on it
    };
    const SCase cases[] = {
        {"SIGTERM", [](CChildProcess& child) { child.Signal(SIGTERM); },
         "Simulation interrupted on request (SIGTERM)"},
        {"SIGINT", [](CChildProcess& child) { child.Signal(SIGINT); }, "Simulation interrupted on request (SIGINT)"},
        {"SIGHUP", [](CChildProcess& child) { child.Signal(SIGHUP); }, "Simulation interrupted on request (SIGHUP)"},
        // "help" after "stop": its answer tells that "stop" was read.
        {"stop", [](CChildProcess& child) { child.Write("stop\nhelp\n"); }, "start :"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        testsupport::CStopAt stopAt(dir.path().string());
        CChildProcess child;
        ASSERT_NO_FATAL_FAILURE(StartStoppedAtTheResult(child, stopAt));
        EXPECT_TRUE(testsupport::ReadFileBytes(mission.output) == previous);
        EXPECT_EQ(NamesBeginning(folder, ".mission_FW.velout.").size(), 1u);
        EXPECT_EQ(NamesBeginning(folder, ".mission_BW.velout.").size(), 1u);
        EXPECT_TRUE(fs::exists(mission.output.string() + ".lock"));
        ASSERT_TRUE(stopAt.Hold());
        c.end(child);
        child.Signal(SIGCONT);
        ASSERT_TRUE(child.WaitForOutput(c.seen) || (child.Errors().find(c.seen) != std::string::npos))
            << child.Output() << child.Errors();
        stopAt.Release();
        EXPECT_EQ(child.Wait(std::chrono::minutes(1)), 2) << child.Output();
        const std::string output = child.Output();
        EXPECT_TRUE(Contains(output, "Simulation aborted")) << output;
        EXPECT_FALSE(Contains(output, "message 2 ")) << output;
        ExpectThePreviousResultAlone(output);
    }
}

// A result that cannot be written whole (a full disk, a failed write or sync) fails the job, in one
// pass or two: the previous result stays, nothing is left. One that is whole but cannot take the
// path (the rename failing) fails it too, and is kept whole under a new name beside it.
TEST_F(PreviousResultProgram, AResultThatCannotBeWrittenWholeFailsTheRun)
{
    for (const bool twoPass : {false, true})
    {
        SCOPED_TRACE(twoPass ? "two passes" : "one pass");
        ASSERT_NO_FATAL_FAILURE(Write(twoPass));
        const std::string out = mission.output.string();
        const struct
        {
            const char* name;
            std::string rules;
            std::uint64_t sizeLimit;
            std::string message;
        } cases[] = {
            {"a full disk", "", previous.size() / 2, std::string(": ") + std::strerror(EFBIG)},
            {"a failed write", "write:/.mission.velout.*=ENOSPC", 0,
             out + ": " + std::strerror(ENOSPC)},
            {"a failed sync", "fsync:/.mission.velout.*=EIO", 0,
             "The result file could not be written to disk: " + out + ": " + std::strerror(EIO)},
            {"a failed rename", "rename:mission.velout=EIO", 0,
             "The new result cannot be put in place (" + out + ": " + std::strerror(EIO) + "). It is kept whole as " +
                 mission.output.parent_path().string() + "/mission.new-"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            environment = c.rules.empty() ? std::vector<std::string>() : testsupport::CFaults(c.rules).Environment();
            CChildProcess child;
            if (c.sizeLimit != 0)
                child.SetFileSizeLimit(c.sizeLimit);
            EXPECT_EQ(RunToEnd(child, "start\n"), 1) << child.Output();
            environment.clear();
            const std::string output = child.Output();
            EXPECT_TRUE(Contains(output, c.message)) << output;
            EXPECT_FALSE(Contains(output, "Simulation completed")) << output;
            if (std::string(c.name) == "a failed rename")
            {
                // Whole, as a run that completes writes it, under the name the message gives.
                const std::vector<std::string> kept = NamesBeginning(mission.output.parent_path(), "mission.new-");
                ASSERT_EQ(kept.size(), 1u);
                EXPECT_TRUE(Contains(output, kept[0] + ": move it to " + out + " by hand")) << output;
                const fs::path keptPath = mission.output.parent_path() / kept[0];
                EXPECT_TRUE(SameResult(testsupport::ReadFileBytes(keptPath), previous));
                fs::remove(keptPath);
            }
            ExpectThePreviousResultAlone(output);
        }
    }
}

// A killed run leaves its lock file and its files beside the previous result; the next run
// removes them whether it is stopped at once or completes, and replaces the previous result only
// when it completes.
TEST_F(PreviousResultProgram, WhatAKilledRunMadeGoesWithTheNextRun)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    const fs::path folder = mission.output.parent_path();
    ASSERT_NO_FATAL_FAILURE(LeaveAKilledRun());
    // What the killed run left: its lock file, naming the result file it was about to make, and
    // its forward and backward files; its temporary logs had no name.
    EXPECT_TRUE(testsupport::ReadFileBytes(mission.output) == previous);
    EXPECT_TRUE(Contains(testsupport::ReadFileBytes(mission.output.string() + ".lock"), "\nfile result "));
    EXPECT_EQ(NamesBeginning(folder, ".mission").size(), 2u);
    EXPECT_TRUE(fs::is_empty(temp));

    CChildProcess stopped;
    EXPECT_EQ(RunToEnd(stopped, "start\nstop\n"), 2) << stopped.Output();
    ExpectThePreviousResultAlone(stopped.Output());

    ASSERT_NO_FATAL_FAILURE(LeaveAKilledRun());
    CChildProcess completed;
    EXPECT_EQ(RunToEnd(completed, "start\n"), 0) << completed.Output();
    EXPECT_FALSE(Contains(completed.Output(), "not its own")) << completed.Output();
    EXPECT_EQ(Names(Files(folder)), Names(before));
    EXPECT_EQ(fs::file_size(mission.output), previous.size());
    EXPECT_TRUE(fs::is_empty(temp));
}

// A result that is a link stays a link: the run writes beside the file it names, and puts the new
// result there; interrupted, it leaves the file it names as it was.
TEST_F(PreviousResultProgram, AResultThatIsALinkIsWrittenWhereItPoints)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    const fs::path folder = mission.output.parent_path();
    fs::create_directory(dir / "results");
    const fs::path target = dir / "results" / "kept.velout";
    fs::rename(mission.output, target);
    const fs::path link = fs::path("..") / "results" / "kept.velout";
    fs::create_symlink(link, mission.output);
    before = Files(folder);

    {
        testsupport::CStopAt stopAt(dir.path().string());
        CChildProcess child;
        ASSERT_NO_FATAL_FAILURE(StartStoppedAtTheResult(child, stopAt, "kept.velout"));
        EXPECT_EQ(NamesBeginning(dir / "results", ".kept_FW.velout.").size(), 1u);
        EXPECT_TRUE(fs::exists(dir / "results" / "kept.velout.lock"));
        EXPECT_EQ(Files(folder), before);
        ASSERT_NO_FATAL_FAILURE(Interrupt(child, stopAt, SIGTERM, "SIGTERM"));
    }
    EXPECT_EQ(Files(folder), before);
    EXPECT_EQ(Files(dir / "results"), (std::map<std::string, std::string>{{"kept.velout", Digest(previous)}}));

    ASSERT_TRUE(testsupport::WriteFileBytes(target, "an older result"));
    CChildProcess completed;
    EXPECT_EQ(RunToEnd(completed, "start\n"), 0) << completed.Output();
    EXPECT_TRUE(fs::is_symlink(mission.output));
    EXPECT_EQ(fs::read_symlink(mission.output), link);
    EXPECT_EQ(Files(folder), before);
    EXPECT_EQ(Names(Files(dir / "results")), std::vector<std::string>{"kept.velout"});
    EXPECT_EQ(fs::file_size(target), previous.size());
    EXPECT_TRUE(fs::is_empty(temp));
}

}  // namespace
