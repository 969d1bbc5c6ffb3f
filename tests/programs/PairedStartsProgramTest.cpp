// Runs started together on one result: exactly one goes, the other is refused before its first
// pass as busy, without locks on either side or on one side only, over a dead run's journal or
// none; a run that still goes is never taken for a dead one.
#include "PreviousResultFixture.h"

namespace
{

using namespace programtests;

constexpr const char* kNoLocks = "flock=ENOLCK;lock=ENOLCK";

std::string BusyLine(const fs::path& result)
{
    return "message 2 0 \"The output file is being written by another run: " + result.string() + "\"\n";
}

// Two runs started together: whether each can lock, and whether a dead run's journal waits.
struct SPair
{
    const char* name;
    bool deadRun;  // a run killed with its previous result aside before each pair
    bool locks[2]; // which of the two can lock the result's lock file
};

void PrintTo(const SPair& pair, std::ostream* out)
{
    *out << pair.name;
}

struct PairedStarts : PreviousResultProgram, testing::WithParamInterface<SPair>
{
};

// Each pair: exactly one run completes, whatever their timing; the other is refused as busy
// before its first pass, never failing late on the other's files; the result is whole and
// nothing but the mission's files is beside it. Which run can lock alternates.
TEST_P(PairedStarts, ExactlyOneOfTwoRunsStartedTogetherGoes)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    const fs::path folder = mission.output.parent_path();
    const testsupport::CFaults noLocks(kNoLocks);
    for (int pair = 0; pair < 15; ++pair) {
        SCOPED_TRACE(pair);
        if (GetParam().deadRun) {
            ASSERT_NO_FATAL_FAILURE(LeaveAKilledRun());
            ASSERT_TRUE(fs::exists(mission.output.string() + ".lock"));
            ASSERT_TRUE(fs::exists(mission.output.string() + ".previous"));
        }
        CChildProcess runs[2];
        for (int i = 0; i < 2; ++i) {
            const bool locks = GetParam().locks[(i + pair) % 2];
            runs[i].SetEnvironment(ChildEnvironment(locks ? std::vector<std::string>() : noLocks.Environment()));
            ASSERT_TRUE(runs[i].Start({ProgramPath("Kalfus"), "/remote", mission.parameters.string()}));
        }
        for (CChildProcess& run : runs)
            run.Write("start\n");
        int completed = 0;
        for (CChildProcess& run : runs) {
            run.CloseInput();
            const int exit = run.Wait(std::chrono::minutes(1));
            const std::string output = run.Output() + run.Errors();
            if (exit == 0) {
                ++completed;
                continue;
            }
            EXPECT_EQ(exit, 1) << output;
            EXPECT_TRUE(Contains(output, BusyLine(mission.output))) << output;
            EXPECT_FALSE(Contains(output, "Starting simulation")) << output;
        }
        EXPECT_EQ(completed, 1) << runs[0].Output() << "\n----\n" << runs[1].Output();
        EXPECT_EQ(Names(Files(folder)), Names(before));
        ASSERT_TRUE(fs::exists(mission.output));
        EXPECT_EQ(fs::file_size(mission.output), previous.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, PairedStarts,
                         testing::Values(SPair{"WithoutLocks", false, {false, false}},
                                         SPair{"OverADeadRunWithoutLocks", true, {false, false}},
                                         SPair{"OverADeadRunWithLocksOnOneSide", true, {true, false}},
                                         SPair{"WithLocksOnOneSide", false, {true, false}}),
                         [](const testing::TestParamInfo<SPair>& info) { return std::string(info.param.name); });

// A run without locks, held once it has made its forward and backward files: a run with locks is
// refused as busy before its first pass and removes nothing of the first run's, which then
// completes.
TEST_F(PreviousResultProgram, ARunThatCannotLockIsNeverTakenForADeadOne)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    const fs::path folder = mission.output.parent_path();
    const fs::path backward = folder / "mission_BW.velout";
    // Which call on the folder makes the backward file, in a run to its end.
    const std::string calls = "folder:" + folder.string();
    testsupport::CFaults counted(std::string(kNoLocks) + ";" + calls + "=count");
    counted.RecordFolderCalls(dir.path().string());
    environment = counted.Environment();
    CChildProcess reference;
    ASSERT_EQ(RunToEnd(reference, "start\n"), 0) << reference.Output();
    std::uint64_t made = 0;
    for (const std::string& line : counted.FolderCallTrace())
        if (made == 0 && line.size() > backward.string().size() &&
            line.compare(line.size() - backward.string().size(), std::string::npos, backward.string()) == 0)
            made = std::stoull(line.substr(0, line.find(' ')));
    ASSERT_GT(made, 0u);

    environment = testsupport::CFaults(std::string(kNoLocks) + ";" + calls + "=stop@" + std::to_string(made))
                      .Environment();
    CChildProcess held;
    held.SetEnvironment(ChildEnvironment());
    ASSERT_TRUE(held.Start({ProgramPath("Kalfus"), "/remote", mission.parameters.string()}));
    held.Write("start\n");
    held.CloseInput();
    ASSERT_TRUE(testsupport::WaitUntilStopped(held.Pid())) << held.Output();
    ASSERT_TRUE(fs::exists(folder / "mission_FW.velout"));
    ASSERT_TRUE(fs::exists(backward));
    const auto during = Files(folder);

    environment.clear();
    CChildProcess locking;
    EXPECT_EQ(RunToEnd(locking, "start\n"), 1) << locking.Output();
    EXPECT_TRUE(Contains(locking.Output(), BusyLine(mission.output))) << locking.Output();
    EXPECT_FALSE(Contains(locking.Output(), "Starting simulation")) << locking.Output();
    EXPECT_EQ(Files(folder), during);

    held.Signal(SIGCONT);
    EXPECT_EQ(held.Wait(std::chrono::minutes(1)), 0) << held.Output();
    EXPECT_EQ(Names(Files(folder)), Names(before));
    EXPECT_EQ(fs::file_size(mission.output), previous.size());
}

}  // namespace
