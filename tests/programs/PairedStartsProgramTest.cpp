// Runs started together on one result. While a run holds the result, another is refused as busy
// before it writes anything, locks or not. Without locks (a share without a lock manager) on
// either side or on one side only, over a dead run or none, both may go: each completes or is
// refused, the result is the whole result of one of them, and nothing is left beside it. A run
// that still goes is never taken for a dead one.
#include "PreviousResultFixture.h"

#include "common/kvf/KvfRecords.h"
#include "platform/UserName.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

namespace
{

using namespace programtests;

constexpr const char* kNoLocks = "flock=ENOLCK;lock=ENOLCK";

// The refusal of a run while another holds the result; where no lock tells it, only the process
// of that run, `engine` running as process `pid`, that process and the way out are named.
std::string BusyLine(const fs::path& result, const std::string& engine = {}, pid_t pid = 0)
{
    const std::string text = "message 2 0 \"The output file is being written by another run: " + result.string() +
                             " (user " + platform::UserName(::geteuid()) + ")";
    if (pid == 0)
        return text + "\"\n";
    return text + ", process " + std::to_string(pid) + " (" + fs::path(engine).filename().string().substr(0, 15) +
           "). Wait for it to end, or save the project under another name (Save As), which gives its result another "
           "name\"\n";
}


// Two runs started together: whether each can lock, and whether a dead run is left first.
struct SPair
{
    const char* name;
    bool deadRun;  // a run killed as it began its result, before each pair
    bool locks[2]; // which of the two can lock the result's lock file
};

void PrintTo(const SPair& pair, std::ostream* out)
{
    *out << pair.name;
}

struct TwoRuns : PreviousResultProgram
{
    // The result of a run of these parameters, alone.
    std::string ResultOf(const fs::path& parameters)
    {
        CChildProcess alone;
        EXPECT_EQ(RunToEnd(alone, "start\n", parameters), 0) << alone.Output();
        return testsupport::ReadFileBytes(mission.output);
    }
    // The mission's parameters, its span `seconds` shorter.
    fs::path Shorter(const std::string& name, int seconds)
    {
        return ParametersWith(mission, dir / name, [seconds](auto& p) {
            p.m_simulationEnd = Outils_Temps::CDateTimeSpan(p.m_simulationEnd.GetTicks() - seconds * 10000000LL);
        });
    }
};

struct PairedStarts : TwoRuns, testing::WithParamInterface<SPair>
{
};

// With locks or without.
struct HeldRun : TwoRuns, testing::WithParamInterface<bool>
{
};

// Each pair, its runs of two spans, whatever their timing: one run or both complete (one after
// the other, or together without locks), the other refused as busy before its first pass; the
// result is whole, the one of a run that completed; nothing but the mission's files is beside
// it. Which run can lock alternates.
TEST_P(PairedStarts, TheResultIsTheWholeResultOfOneRun)
{
    const SPair& param = GetParam();
    ASSERT_NO_FATAL_FAILURE(Write(true));
    const fs::path folder = mission.output.parent_path();
    const fs::path parameters[2] = {mission.parameters, Shorter("shorter.dat", 10)};
    const std::string results[2] = {ResultOf(parameters[0]), ResultOf(parameters[1])};
    previous = ResultOf(Shorter("shortest.dat", 20));
    ASSERT_NE(results[0].size(), results[1].size());
    ASSERT_NE(previous.size(), results[1].size());
    const testsupport::CFaults noLocks(kNoLocks);
    int both = 0;
    for (int pair = 0; pair < 8; ++pair)
    {
        SCOPED_TRACE(pair);
        if (param.deadRun)
        {
            ASSERT_NO_FATAL_FAILURE(LeaveAKilledRun());
            ASSERT_TRUE(fs::exists(mission.output.string() + ".lock"));
        }
        CChildProcess runs[2];
        for (int i = 0; i < 2; ++i)
        {
            const bool locks = param.locks[(i + pair) % 2];
            runs[i].SetEnvironment(ChildEnvironment(locks ? std::vector<std::string>() : noLocks.Environment()));
            ASSERT_TRUE(runs[i].Start({engine, "/remote", parameters[i].string()}));
        }
        for (CChildProcess& run : runs)
            run.Write("start\n");
        const pid_t pids[2] = {runs[0].Pid(), runs[1].Pid()};
        bool completed[2] = {false, false};
        for (int i = 0; i < 2; ++i)
        {
            runs[i].CloseInput();
            const int exit = runs[i].Wait(std::chrono::minutes(1));
            const std::string output = runs[i].Output() + runs[i].Errors();
            completed[i] = exit == 0;
            if (completed[i])
                continue;
            EXPECT_EQ(exit, 1) << output;
            EXPECT_TRUE(Contains(output, BusyLine(mission.output)) ||
                        Contains(output, BusyLine(mission.output, engine, pids[1 - i])))
                << output;
            EXPECT_FALSE(Contains(output, "Starting simulation")) << output;
        }
        EXPECT_GT(completed[0] + completed[1], 0) << runs[0].Output() << "\n----\n" << runs[1].Output();
        both += completed[0] && completed[1] ? 1 : 0;
        const std::string result = testsupport::ReadFileBytes(mission.output);
        EXPECT_TRUE((completed[0] && SameResult(result, results[0])) || (completed[1] && SameResult(result, results[1])))
            << result.size() << " bytes";
        EXPECT_EQ(Names(Files(folder)), Names(before));
        EXPECT_TRUE(fs::is_empty(temp));
        ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
    }
    std::cout << param.name << ": both runs went in " << both << " of 8 pairs" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Runs, PairedStarts,
                         testing::Values(SPair{"WithLocks", false, {true, true}},
                                         SPair{"WithoutLocks", false, {false, false}},
                                         SPair{"WithLocksOnOneSide", false, {true, false}},
                                         SPair{"OverADeadRunWithoutLocks", true, {false, false}}),
                         [](const testing::TestParamInfo<SPair>& info) { return std::string(info.param.name); });

// Two runs started together, the one that takes the result first held as it makes its forward
// file: with locks or without, the other is refused as busy before it writes anything; the held
// run then completes, its result whole.
TEST_P(HeldRun, WhileOneRunHoldsTheResultTheOtherIsRefused)
{
    const bool locks = GetParam();
    ASSERT_NO_FATAL_FAILURE(Write(true));
    const fs::path folder = mission.output.parent_path();
    const fs::path parameters[2] = {mission.parameters, Shorter("shorter.dat", 10)};
    const std::string results[2] = {ResultOf(parameters[0]), ResultOf(parameters[1])};
    ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
    testsupport::CStopAt stopAt(dir.path().string());
    ASSERT_TRUE(stopAt.Arm("/.mission_FW.velout.*"));
    std::vector<std::string> entries = stopAt.Environment();
    if (!locks)
        entries = testsupport::MergeEnvironments(entries, testsupport::CFaults(kNoLocks).Environment());
    CChildProcess runs[2];
    for (int i = 0; i < 2; ++i)
    {
        runs[i].SetEnvironment(ChildEnvironment(entries));
        ASSERT_TRUE(runs[i].Start({engine, "/remote", parameters[i].string()}));
    }
    for (CChildProcess& run : runs)
    {
        run.Write("start\n");
        run.CloseInput();
    }
    // The one stopped (once: the stop is armed for one open).
    int held = -1;
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
         held < 0 && std::chrono::steady_clock::now() < deadline;)
    {
        for (int i = 0; i < 2 && held < 0; ++i)
            if (testsupport::ProcessState(runs[i].Pid()) == 'T')
                held = i;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GE(held, 0) << runs[0].Output() << "\n----\n" << runs[1].Output();
    ASSERT_TRUE(testsupport::WaitUntilStopped(runs[held].Pid()));
    CChildProcess& refused = runs[1 - held];
    EXPECT_EQ(refused.Wait(std::chrono::minutes(1)), 1) << refused.Output();
    EXPECT_TRUE(Contains(refused.Output(), locks ? BusyLine(mission.output)
                                                 : BusyLine(mission.output, engine, runs[held].Pid())))
        << refused.Output();
    EXPECT_FALSE(Contains(refused.Output(), "Starting simulation")) << refused.Output();
    // Beside the previous result, only the held run's lock file.
    std::vector<std::string> names = Names(before);
    names.push_back("mission.velout.lock");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Names(Files(folder)), names);
    EXPECT_TRUE(testsupport::ReadFileBytes(mission.output) == previous);

    runs[held].Signal(SIGCONT);
    EXPECT_EQ(runs[held].Wait(std::chrono::minutes(1)), 0) << runs[held].Output();
    EXPECT_TRUE(SameResult(testsupport::ReadFileBytes(mission.output), results[held]));
    EXPECT_EQ(Names(Files(folder)), Names(before));
    EXPECT_TRUE(fs::is_empty(temp));
}

// A run stopped before its record is in its lock file: with locks, stopped once it has locked
// it, a second run waits a moment and is refused as busy. Without locks, stopped as it has made
// it, it looks like a run that died there: a second run takes it for one, removes it and
// completes; the first, continued, finds its lock file gone, makes it again and completes too,
// the result its own, whole. Nothing is left either way.
TEST_P(HeldRun, ARunStoppedBeforeItsRecordIsRefusedOrStartsAgain)
{
    const bool locks = GetParam();
    ASSERT_NO_FATAL_FAILURE(Write(false));
    const fs::path folder = mission.output.parent_path();
    const fs::path parameters[2] = {mission.parameters, Shorter("shorter.dat", 10)};
    const std::string results[2] = {ResultOf(parameters[0]), ResultOf(parameters[1])};
    const std::string noLocks = locks ? "" : std::string(kNoLocks) + ";";
    CChildProcess first;
    const std::string stop = locks ? "flock:/mission.velout.lock=stop@1" : "folder:" + folder.string() + "=stop@1";
    first.SetEnvironment(ChildEnvironment(testsupport::CFaults(noLocks + stop).Environment()));
    ASSERT_TRUE(first.Start({engine, "/remote", parameters[0].string()}));
    first.Write("start\n");
    first.CloseInput();
    ASSERT_TRUE(testsupport::WaitUntilStopped(first.Pid())) << first.Output();
    ASSERT_EQ(fs::file_size(mission.output.string() + ".lock"), 0u);

    CChildProcess second;
    second.SetEnvironment(ChildEnvironment(noLocks.empty() ? std::vector<std::string>()
                                                           : testsupport::CFaults(kNoLocks).Environment()));
    ASSERT_TRUE(second.Start({engine, "/remote", parameters[1].string()}));
    second.Write("start\n");
    second.CloseInput();
    const int exit = second.Wait(std::chrono::minutes(1));
    if (locks)
    {
        EXPECT_EQ(exit, 1) << second.Output();
        EXPECT_TRUE(Contains(second.Output(), BusyLine(mission.output))) << second.Output();
        EXPECT_FALSE(Contains(second.Output(), "Starting simulation")) << second.Output();
    }
    else
    {
        EXPECT_EQ(exit, 0) << second.Output();
        EXPECT_TRUE(SameResult(testsupport::ReadFileBytes(mission.output), results[1]));
    }
    first.Signal(SIGCONT);
    EXPECT_EQ(first.Wait(std::chrono::minutes(1)), 0) << first.Output();
    EXPECT_TRUE(SameResult(testsupport::ReadFileBytes(mission.output), results[0]));
    EXPECT_EQ(Names(Files(folder)), Names(before));
    EXPECT_TRUE(fs::is_empty(temp));
}

INSTANTIATE_TEST_SUITE_P(Runs, HeldRun, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithLocks" : "WithoutLocks");
                         });

// A run without locks, held once it has made its forward file: a run with locks is refused as busy
// before its first pass (the lock file's owner still runs) and removes nothing of the first
// run's, which then completes.
TEST_F(PreviousResultProgram, ARunThatCannotLockIsNeverTakenForADeadOne)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    const fs::path folder = mission.output.parent_path();
    testsupport::CStopAt stopAt(dir.path().string());
    ASSERT_TRUE(stopAt.Arm("/.mission_BW.velout.*"));
    CChildProcess held;
    held.SetEnvironment(ChildEnvironment(
        testsupport::MergeEnvironments(testsupport::CFaults(kNoLocks).Environment(), stopAt.Environment())));
    ASSERT_TRUE(held.Start({engine, "/remote", mission.parameters.string()}));
    held.Write("start\n");
    held.CloseInput();
    ASSERT_TRUE(testsupport::WaitUntilStopped(held.Pid())) << held.Output();
    ASSERT_TRUE(stopAt.Reached());
    const auto during = Files(folder);
    ASSERT_EQ(during.size(), before.size() + 2); // the lock file and the forward file

    CChildProcess locking;
    EXPECT_EQ(RunToEnd(locking, "start\n"), 1) << locking.Output();
    EXPECT_TRUE(Contains(locking.Output(), BusyLine(mission.output, engine, held.Pid()))) << locking.Output();
    EXPECT_FALSE(Contains(locking.Output(), "Starting simulation")) << locking.Output();
    EXPECT_EQ(Files(folder), during);

    held.Signal(SIGCONT);
    EXPECT_EQ(held.Wait(std::chrono::minutes(1)), 0) << held.Output();
    EXPECT_EQ(Names(Files(folder)), Names(before));
    EXPECT_EQ(fs::file_size(mission.output), previous.size());
}

}  // namespace
