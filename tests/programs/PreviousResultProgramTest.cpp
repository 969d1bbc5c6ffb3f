// The engine keeps the previous result until its job completes: whatever ends the job short
// (a signal, "stop", a failed write), the result path holds the previous complete result and
// nothing of the run is left beside it or in the temporary folder.
#include "PreviousResultFixture.h"

namespace
{

using namespace programtests;
namespace fs = std::filesystem;

// Stopped as the merge opens the result, then ended: the previous result was aside and the
// new one begun; the result path holds the previous one again.
TEST_F(PreviousResultProgram, AnInterruptedMergePutsThePreviousResultBack)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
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
        // The previous result waits aside; the new one is about to be written in its place.
        EXPECT_EQ(testsupport::ReadFileBytes(mission.output.string() + ".previous"), previous);
        EXPECT_TRUE(fs::exists(mission.output.parent_path() / "mission_FW.velout"));
        ASSERT_TRUE(stopAt.Hold());
        c.end(child);
        child.Signal(SIGCONT);
        ASSERT_TRUE(child.WaitForOutput(c.seen) || (child.Errors().find(c.seen) != std::string::npos))
            << child.Output() << child.Errors();
        stopAt.Release();
        EXPECT_EQ(child.Wait(std::chrono::minutes(1)), 2) << child.Output();
        const std::string output = child.Output();
        EXPECT_NE(output.find("Simulation aborted"), std::string::npos) << output;
        EXPECT_NE(output.find("The previous result was put back: " + mission.output.string()), std::string::npos)
            << output;
        ExpectThePreviousResultAlone(output);
    }
}

// A single-pass job writes its result from its first pass; a write that fails there (a full
// disk) fails the job, and the previous result comes back.
TEST_F(PreviousResultProgram, AFailedWriteOfTheResultPutsThePreviousResultBack)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    CChildProcess child;
    child.SetFileSizeLimit(previous.size() / 2);
    EXPECT_EQ(RunToEnd(child, "start\n"), 1) << child.Output();
    const std::string output = child.Output();
    EXPECT_NE(output.find("Failed to write results: " + mission.output.string() + ": File too large"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("The previous result was put back: " + mission.output.string()), std::string::npos)
        << output;
    ExpectThePreviousResultAlone(output);
}

// A previous result left aside by a run that was killed is the last complete result: the next
// run keeps it, says so, and replaces it only when it completes itself.
TEST_F(PreviousResultProgram, APreviousResultLeftByAKilledRunIsKeptUntilARunCompletes)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    const fs::path folder = mission.output.parent_path();
    ASSERT_NO_FATAL_FAILURE(LeaveAKilledRun());
    // What the killed run left: its previous result aside, an empty result, its intermediates;
    // its temporary logs had no name.
    EXPECT_EQ(testsupport::ReadFileBytes(mission.output.string() + ".previous"), previous);
    EXPECT_TRUE(fs::exists(folder / "mission_BW.velout"));
    EXPECT_TRUE(fs::is_empty(temp));
    const std::string kept = "A previous result left by an interrupted run is kept until this run completes: " +
                             mission.output.string() + ".previous";

    // A run stopped at once keeps it aside, then puts it back.
    CChildProcess stopped;
    EXPECT_EQ(RunToEnd(stopped, "start\nstop\n"), 2) << stopped.Output();
    EXPECT_NE(stopped.Output().find(kept), std::string::npos) << stopped.Output();
    ExpectThePreviousResultAlone(stopped.Output());

    // Killed again, then a run that completes: its result, and nothing else.
    ASSERT_NO_FATAL_FAILURE(LeaveAKilledRun());
    CChildProcess completed;
    EXPECT_EQ(RunToEnd(completed, "start\n"), 0) << completed.Output();
    EXPECT_NE(completed.Output().find(kept), std::string::npos) << completed.Output();
    EXPECT_EQ(Names(Files(folder)), Names(before));
    EXPECT_NE(testsupport::ReadFileBytes(mission.output).size(), 0u);
    EXPECT_TRUE(fs::is_empty(temp));
}

// A result that is a link stays a link: the previous result waits beside the file it names,
// and the new result is written there.
TEST_F(PreviousResultProgram, AResultThatIsALinkIsWrittenWhereItPoints)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    const fs::path folder = mission.output.parent_path();
    fs::create_directory(dir / "results");
    const fs::path target = dir / "results" / "kept.velout";
    fs::rename(mission.output, target);
    fs::create_symlink(fs::path("..") / "results" / "kept.velout", mission.output);
    before = Files(folder);

    {
        testsupport::CStopAt stopAt(dir.path().string());
        CChildProcess child;
        ASSERT_NO_FATAL_FAILURE(StartStoppedAtTheResult(child, stopAt, "kept.velout"));
        EXPECT_EQ(testsupport::ReadFileBytes(target.string() + ".previous"), previous);
        EXPECT_TRUE(fs::exists(dir / "results" / "kept_FW.velout"));
        Interrupt(child, stopAt, SIGTERM, "SIGTERM");
    }
    EXPECT_EQ(Files(folder), before);
    EXPECT_EQ(Files(dir / "results"), (std::map<std::string, std::string>{{"kept.velout", Digest(previous)}}));

    CChildProcess completed;
    EXPECT_EQ(RunToEnd(completed, "start\n"), 0) << completed.Output();
    EXPECT_EQ(Files(folder), before);
    EXPECT_EQ(Names(Files(dir / "results")), std::vector<std::string>{"kept.velout"});
    EXPECT_GT(fs::file_size(target), 1000u);
}

}  // namespace
