// How a run ends beside kept forward and backward files, and what becomes of a whole new result
// whose path is taken meanwhile. A run that does not complete (stopped, interrupted, a full disk)
// leaves the previous result and kept files byte for byte and nothing of its own. A new result
// that cannot take its path fails the run and is kept whole under a new visible name, which no
// later run removes, its kept files beside it so too; a kept file that cannot take its name is
// kept so too, and the run completes with an exit that tells it.
#include "SharedFolderFixture.h"

#include "common/kvf/KvfRecords.h"
#include "model/run/ResultNames.h"
#include "platform/UserName.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace
{

using namespace programtests;
using EShared = SharedFolderProgram::EShared;

constexpr const char* kResult = "mission.velout";
constexpr const char* kForward = "mission_FW.velout";
constexpr const char* kBackward = "mission_BW.velout";


// A run's own names beside the result, and its lock file.
std::vector<std::string> WhatARunLeaves(const fs::path& folder)
{
    std::vector<std::string> left = NamesBeginning(folder, ".mission");
    if (fs::exists(folder / (std::string(kResult) + ".lock")))
        left.push_back(std::string(kResult) + ".lock");
    return left;
}

// Runs of the sample mission in two passes, as this process's user or, in a shared folder, as
// user A. Runs as another user are skipped where they cannot be made.
struct RunEnd : SharedFolderProgram
{
    void SetUp() override {}

    // Who the runs go as.
    uid_t user = kRoot;
    // The files of a complete run, by name; the number of its writes of the new result.
    std::map<std::string, std::string> complete;
    std::uint64_t resultWrites = 0;

    fs::path Folder() const { return mission.output.parent_path(); }
    // Matches the writes of data to the run's new result.
    std::string ResultWrites() const { return "write:" + Folder().string() + "/.mission.velout.*"; }

    // A complete run that counts its writes of the new result; its files in `complete`.
    void CountACompleteRun()
    {
        const fs::path counts = dir / "counts";
        fs::create_directories(counts);
        ASSERT_EQ(::chmod(counts.c_str(), 0777), 0);
        testsupport::CFaults counted(ResultWrites() + "=count");
        counted.RecordFolderCalls(counts.string());
        environment = counted.Environment();
        const int exit = RunAs(user);
        environment.clear();
        ASSERT_EQ(exit, 0) << lastOutput;
        for (const char* name : {kResult, kForward, kBackward})
            if (fs::exists(Folder() / name))
                complete[name] = testsupport::ReadFileBytes(Folder() / name);
        ASSERT_GT(complete[kResult].size(), 1000u);
        resultWrites = counted.FolderCalls();
        ASSERT_GT(resultWrites, 0u);
    }
    // The engine keeps its forward and backward files; those of a complete run are counted, then
    // a run over a span ten seconds shorter leaves its result and kept files: the previous ones.
    void WriteKept()
    {
        ASSERT_NO_FATAL_FAILURE(Write(true));
        ASSERT_NO_FATAL_FAILURE(UseEngineConfiguration(kKeepIntermediateFiles));
        ASSERT_NO_FATAL_FAILURE(CountACompleteRun());
        const fs::path shorter = ParametersWith(mission, dir / "shorter.dat", [](auto& p) {
            p.m_simulationEnd = Outils_Temps::CDateTimeSpan(p.m_simulationEnd.GetTicks() - 10LL * 10000000);
        });
        ASSERT_EQ(RunAs(user, shorter), 0) << lastOutput;
        fs::remove(shorter);
        previous = testsupport::ReadFileBytes(mission.output);
        for (const char* name : {kResult, kForward, kBackward})
            ASSERT_FALSE(SameResult(testsupport::ReadFileBytes(Folder() / name), complete.at(name))) << name;
        before = Files(Folder());
    }
    // A run as `user` stopped by `faults` (its input left open, for "stop").
    void StartStopped(CChildProcess& child, const testsupport::CFaults& faults)
    {
        As(child, user);
        child.SetEnvironment(ChildEnvironment(faults.Environment()));
        ASSERT_TRUE(child.Start({engine, "/remote", mission.parameters.string()}));
        child.Write("start\n");
        ASSERT_TRUE(testsupport::WaitUntilStopped(child.Pid())) << child.Output() << child.Errors();
    }
    // The name of the whole file kept beside `final` under a new visible name; empty when there is
    // not one alone.
    std::string Kept(const std::string& final = kResult)
    {
        const std::vector<std::string> kept = NamesBeginning(Folder(), final.substr(0, final.find('.')) + ".new-");
        EXPECT_EQ(kept.size(), 1u) << final;
        return kept.size() == 1 ? kept[0] : std::string();
    }
    // How the run tells that it kept the file `kept` whole in place of `final`, for `why`.
    std::string KeptLine(int level, const std::string& what, const std::string& why, const std::string& kept,
                         const std::string& final) const
    {
        return "message " + std::to_string(level) + " 0 \"" + what + " cannot be put in place (" + why +
               "). It is kept whole as " + (Folder() / kept).string() + ": move it to " + (Folder() / final).string() +
               " by hand\"\n";
    }
    // A run as `user` killed as it makes its new result.
    void LeaveAKilledRunAs(uid_t as)
    {
        testsupport::CStopAt stopAt(control.string());
        CChildProcess killed;
        As(killed, as);
        killed.SetEnvironment(ChildEnvironment(stopAt.Environment()));
        ASSERT_TRUE(stopAt.Arm("/.mission.velout.*"));
        ASSERT_TRUE(killed.Start({engine, "/remote", mission.parameters.string()}));
        killed.Write("start\n");
        ASSERT_TRUE(testsupport::WaitUntilStopped(killed.Pid())) << killed.Output() << killed.Errors();
        killed.Signal(SIGKILL);
        killed.Wait();
        ASSERT_FALSE(WhatARunLeaves(Folder()).empty());
    }
};

// Stopped by "stop" or a SIGINT (as Ctrl-C sends it) in the forward pass, the backward pass or the
// merge, or failed by a full disk in the forward pass or the merge: the job ends short (exit 2; 1
// for a failure), the previous result and kept forward and backward files are there byte for byte,
// nothing of the run is beside them or in the temporary folder.
TEST_F(RunEnd, ARunThatDoesNotCompleteLeavesThePreviousKeptFiles)
{
    ASSERT_NO_FATAL_FAILURE(WriteKept());
    const std::string folder = Folder().string();
    // The forward file outgrows the result: a file size limit fills the disk in the forward pass;
    // in the merge, the disk fills as the result's last write fails.
    ASSERT_GT(complete.at(kForward).size(), complete.at(kResult).size());
    const std::uint64_t fullDisk = complete.at(kForward).size() / 2;

    // Held as each stage writes its file first: the forward file begun, the backward one not made
    // yet; the backward file begun; the new result begun.
    const std::string forward = "write:" + folder + "/.mission_FW.velout.*=stop@1";
    const std::string backward = "write:" + folder + "/.mission_BW.velout.*=stop@1";
    const std::string merge = ResultWrites() + "=stop@1";
    const auto stop = [](CChildProcess& child) { child.Write("stop\nhelp\n"); };
    const auto interrupt = [](CChildProcess& child) { child.Signal(SIGINT); };
    const std::string stopped = "start :"; // "help" answered after "stop"
    const std::string interrupted = "Simulation interrupted on request (SIGINT)";
    const struct
    {
        const char* name;
        std::string rule; // where the run is held while it is ended; without `end`, its faults
        std::function<void(CChildProcess&)> end;
        std::string seen; // once the main thread has acted on it
        std::uint64_t sizeLimit;
        int exit;
        std::string message;
    } cases[] = {
        {"stop in the forward pass", forward, stop, stopped, 0, 2, "Simulation aborted"},
        {"SIGINT in the forward pass", forward, interrupt, interrupted, 0, 2, "Simulation aborted"},
        {"stop in the backward pass", backward, stop, stopped, 0, 2, "Simulation aborted"},
        {"SIGINT in the backward pass", backward, interrupt, interrupted, 0, 2, "Simulation aborted"},
        {"stop in the merge", merge, stop, stopped, 0, 2, "Simulation aborted"},
        {"SIGINT in the merge", merge, interrupt, interrupted, 0, 2, "Simulation aborted"},
        {"a full disk in the forward pass", "", nullptr, "", fullDisk, 1, std::string(": ") + std::strerror(EFBIG)},
        {"a full disk in the merge", ResultWrites() + "=ENOSPC@" + std::to_string(resultWrites), nullptr, "", 0, 1,
         mission.output.string() + ": " + std::strerror(ENOSPC)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CChildProcess child;
        if (c.end)
        {
            const testsupport::CFaults faults(c.rule, dir.path().string());
            ASSERT_NO_FATAL_FAILURE(StartStopped(child, faults));
            // Under way: the run's files beside the previous ones.
            EXPECT_EQ(NamesBeginning(Folder(), ".mission_FW.velout.").size(), 1u);
            EXPECT_EQ(NamesBeginning(Folder(), ".mission_BW.velout.").size(), c.rule == forward ? 0u : 1u);
            EXPECT_EQ(NamesBeginning(Folder(), ".mission.velout.").size(), c.rule == merge ? 1u : 0u);
            EXPECT_TRUE(fs::exists(mission.output.string() + ".lock"));
            EXPECT_TRUE(testsupport::ReadFileBytes(mission.output) == previous);
            ASSERT_TRUE(faults.Hold());
            c.end(child);
            child.Signal(SIGCONT);
            EXPECT_TRUE(child.WaitForOutput(c.seen) || Contains(child.Errors(), c.seen))
                << child.Output() << child.Errors();
            faults.Release();
            EXPECT_EQ(child.Wait(std::chrono::minutes(1)), c.exit) << child.Output();
        }
        else
        {
            if (c.sizeLimit != 0)
                child.SetFileSizeLimit(c.sizeLimit);
            if (!c.rule.empty())
                environment = testsupport::CFaults(c.rule).Environment();
            EXPECT_EQ(RunToEnd(child, "start\n"), c.exit) << child.Output();
            environment.clear();
        }
        const std::string output = child.Output() + child.Errors();
        EXPECT_TRUE(Contains(output, c.message)) << output;
        EXPECT_FALSE(Contains(output, "Simulation completed")) << output;
        ExpectThePreviousResultAlone(output);
    }
}

// What is put at the result's path while the run is stopped after its last write of the new
// result, and as whom the runs go.
struct SObstacle
{
    const char* name;
    // The folder's kind (shared ones need root; the runs go as A there, or as root in
    // `stickyAsRoot`); whether a previous result is at the path.
    enum class EFolder { own, group, sticky, stickyAsRoot } folder;
    bool previous;
    // Puts it there; takes it away.
    std::function<void(RunEnd&)> put;
    std::function<void(RunEnd&)> remove;
    // Why the new result cannot take the path, as the run tells it.
    std::function<std::string(RunEnd&)> why;
};

void PrintTo(const SObstacle& obstacle, std::ostream* out)
{
    *out << obstacle.name;
}

std::string Owner(uid_t user)
{
    return " (owner " + platform::UserName(user) + ")";
}

const SObstacle kObstacles[] = {
    {"AFolder", SObstacle::EFolder::own, true,
     [](RunEnd& t) {
         fs::remove(t.mission.output);
         fs::create_directory(t.mission.output);
         ASSERT_TRUE(testsupport::WriteFileBytes(t.mission.output / "inside", "the user's own"));
     },
     [](RunEnd& t) { fs::remove_all(t.mission.output); },
     [](RunEnd& t) { return "Output data file is a folder: " + t.mission.output.string(); }},
    {"TheResultWriteProtected", SObstacle::EFolder::own, true,
     [](RunEnd& t) { ASSERT_EQ(::chmod(t.mission.output.c_str(), 0444), 0); },
     [](RunEnd& t) { ASSERT_EQ(::chmod(t.mission.output.c_str(), 0644), 0); },
     [](RunEnd& t) {
         return "The result file is write-protected: " + t.mission.output.string() + Owner(::geteuid()) +
                ". Make it writable; or " + Metier_Velmar::kSaveAs;
     }},
    // Put there as root: A may not write it, but may replace it in the group's folder.
    {"AnotherUsersFileInAGroupFolder", SObstacle::EFolder::group, true,
     [](RunEnd& t) {
         fs::remove(t.mission.output);
         RunEnd::Give(t.mission.output, "B's result", RunEnd::kUserB, 0644);
     },
     [](RunEnd& t) { fs::remove(t.mission.output); },
     [](RunEnd& t) {
         const std::string b = platform::UserName(RunEnd::kUserB);
         return "The result file is write-protected: " + t.mission.output.string() + Owner(RunEnd::kUserB) +
                ". Only " + b + " can make it writable; or " + Metier_Velmar::kSaveAs;
     }},
    // Made by B: A may write it, but not replace it in the sticky folder.
    {"AnotherUsersFileInAStickyFolder", SObstacle::EFolder::sticky, false,
     [](RunEnd& t) {
         const std::string path = t.mission.output.string();
         ASSERT_TRUE(RunEnd::CallAs(RunEnd::kUserB, [&] {
             const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0664);
             if (fd < 0)
                 return -1;
             const bool written = ::write(fd, "B's result", 10) == 10;
             return ::close(fd) == 0 && written ? 0 : -1;
         }));
     },
     [](RunEnd& t) { fs::remove(t.mission.output); },
     [](RunEnd& t) {
         return "The result file is another user's and cannot be replaced here: " + t.mission.output.string() +
                Owner(RunEnd::kUserB) + ". Only " + platform::UserName(RunEnd::kUserB) + " or the folder's owner (" +
                platform::UserName(RunEnd::kRoot) + ") can replace it; or " + Metier_Velmar::kSaveAs;
     }},
    // Root may replace any file, but not one another user put there during the run.
    {"AnotherUsersFileInAStickyFolderForRoot", SObstacle::EFolder::stickyAsRoot, false,
     [](RunEnd& t) {
         const std::string path = t.mission.output.string();
         ASSERT_TRUE(RunEnd::CallAs(RunEnd::kUserB, [&] {
             const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0664);
             if (fd < 0)
                 return -1;
             const bool written = ::write(fd, "B's result", 10) == 10;
             return ::close(fd) == 0 && written ? 0 : -1;
         }));
     },
     [](RunEnd& t) { fs::remove(t.mission.output); },
     [](RunEnd& t) {
         return "Another user's file came to the result's path during the run: " + t.mission.output.string() +
                Owner(RunEnd::kUserB);
     }},
};

struct ResultInTheWay : RunEnd, testing::WithParamInterface<SObstacle>
{
};

// The run stopped after its last write of the new result, something put at the path meanwhile:
// the run fails (exit 1) saying why and where its whole result is kept, under a new visible name
// beside the path; the path holds what was put there; nothing else of the run is left. Once it is
// taken away, a later run completes and leaves the kept result where it is.
TEST_P(ResultInTheWay, TheWholeNewResultIsKeptUnderANewName)
{
    const SObstacle& obstacle = GetParam();
    ASSERT_NO_FATAL_FAILURE(Write(true));
    if (obstacle.folder != SObstacle::EFolder::own)
    {
        if (!CanRunAsAnotherUser())
            GTEST_SKIP() << "running the engine as two other users needs root and the right to change users";
        ASSERT_NO_FATAL_FAILURE(
            Share(obstacle.folder == SObstacle::EFolder::group ? EShared::setgid : EShared::sticky));
        user = obstacle.folder == SObstacle::EFolder::stickyAsRoot ? kRoot : kUserA;
    }
    ASSERT_NO_FATAL_FAILURE(CountACompleteRun());
    if (obstacle.previous)
    {
        previous = "an older result";
        ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
    }
    else
    {
        fs::remove(mission.output);
    }

    CChildProcess child;
    const testsupport::CFaults faults(ResultWrites() + "=stop@" + std::to_string(resultWrites));
    ASSERT_NO_FATAL_FAILURE(StartStopped(child, faults));
    const std::vector<std::string> own = NamesBeginning(Folder(), ".mission.velout.");
    ASSERT_EQ(own.size(), 1u);
    EXPECT_TRUE(SameResult(testsupport::ReadFileBytes(Folder() / own[0]), complete.at(kResult)));
    ASSERT_NO_FATAL_FAILURE(obstacle.put(*this));
    // What is there once it is put: the run's files aside.
    std::map<std::string, std::string> put = Listing();
    for (const std::string& name : WhatARunLeaves(Folder()))
        put.erase(name);
    const std::map<std::string, std::string> inside =
        fs::is_directory(mission.output) ? Files(mission.output) : std::map<std::string, std::string>();
    child.Signal(SIGCONT);
    EXPECT_EQ(child.Wait(std::chrono::minutes(1)), 1) << child.Output();
    const std::string output = child.Output() + child.Errors();
    const std::string kept = Kept();
    ASSERT_FALSE(kept.empty()) << output;
    EXPECT_TRUE(Contains(output, KeptLine(2, "The new result", obstacle.why(*this), kept, kResult))) << output;
    EXPECT_FALSE(Contains(output, "Simulation completed")) << output;
    const std::string keptBytes = testsupport::ReadFileBytes(Folder() / kept);
    EXPECT_TRUE(SameResult(keptBytes, complete.at(kResult))) << keptBytes.size() << " bytes";
    std::map<std::string, std::string> after = Listing();
    EXPECT_EQ(after.erase(kept), 1u);
    EXPECT_EQ(after, put) << output;
    if (fs::is_directory(mission.output))
    {
        EXPECT_EQ(Files(mission.output), inside);
    }
    EXPECT_TRUE(WhatARunLeaves(Folder()).empty()) << output;
    EXPECT_TRUE(fs::is_empty(temp));

    SCOPED_TRACE("then, once it is taken away, a run killed and a run that completes");
    ASSERT_NO_FATAL_FAILURE(obstacle.remove(*this));
    ASSERT_NO_FATAL_FAILURE(LeaveAKilledRunAs(user));
    EXPECT_EQ(RunAs(user), 0) << lastOutput;
    EXPECT_TRUE(SameResult(testsupport::ReadFileBytes(mission.output), complete.at(kResult)));
    EXPECT_TRUE(testsupport::ReadFileBytes(Folder() / kept) == keptBytes);
    EXPECT_TRUE(WhatARunLeaves(Folder()).empty()) << lastOutput;
}

INSTANTIATE_TEST_SUITE_P(Runs, ResultInTheWay, testing::ValuesIn(kObstacles),
                         [](const testing::TestParamInfo<SObstacle>& info) { return std::string(info.param.name); });

// A folder put at the path while the run that keeps its forward and backward files is stopped after
// its last write of the new result: the three are kept whole beside it under new names, each
// named with where it belongs; the previous kept files stay as they were.
TEST_F(RunEnd, TheKeptFilesOfAResultKeptAsideAreKeptBesideIt)
{
    ASSERT_NO_FATAL_FAILURE(WriteKept());
    CChildProcess child;
    const testsupport::CFaults faults(ResultWrites() + "=stop@" + std::to_string(resultWrites));
    ASSERT_NO_FATAL_FAILURE(StartStopped(child, faults));
    fs::remove(mission.output);
    fs::create_directory(mission.output);
    child.Signal(SIGCONT);
    EXPECT_EQ(child.Wait(std::chrono::minutes(1)), 1) << child.Output();
    const std::string output = child.Output() + child.Errors();
    const std::string kept = Kept();
    const std::string keptForward = Kept(kForward);
    const std::string keptBackward = Kept(kBackward);
    ASSERT_FALSE(kept.empty() || keptForward.empty() || keptBackward.empty()) << output;
    const std::string line = KeptLine(2, "The new result", "Output data file is a folder: " + mission.output.string(),
                                      kept, kResult);
    EXPECT_TRUE(Contains(output, line.substr(0, line.size() - 2) + "; its forward file is kept as " +
                                     (Folder() / keptForward).string() + ": move it to " +
                                     (Folder() / kForward).string() + " by hand; its backward file is kept as " +
                                     (Folder() / keptBackward).string() + ": move it to " +
                                     (Folder() / kBackward).string() + " by hand\"\n"))
        << output;
    for (const auto& [name, final] : {std::pair{kept, kResult}, {keptForward, kForward}, {keptBackward, kBackward}})
        EXPECT_TRUE(SameResult(testsupport::ReadFileBytes(Folder() / name), complete.at(final))) << name;
    for (const char* name : {kForward, kBackward})
        EXPECT_EQ(Files(Folder()).at(name), before.at(name)) << name;
    EXPECT_TRUE(WhatARunLeaves(Folder()).empty()) << output;
    EXPECT_TRUE(fs::is_empty(temp));
}

// What is put at the kept forward file's name while the run is stopped after its last write of
// the new result: a folder, or, where root runs in a folder with the sticky bit, another user's
// file that came there during the run. The run completes with its new result and backward file in
// place, and keeps its forward file whole under a new visible name, with a warning; what was put
// there is left as it was.
TEST_F(RunEnd, AKeptFileThatCannotTakeItsNameIsKeptUnderANewName)
{
    // Where the mission is once it is written.
    const auto forward = [this] { return Folder() / kForward; };
    const struct
    {
        const char* name;
        bool sticky;
        std::function<void()> put;
        std::function<std::string()> why;
        std::function<void()> expectItLeft;
    } cases[] = {
        {"a folder", false,
         [&] {
             fs::remove(forward());
             fs::create_directory(forward());
             ASSERT_TRUE(testsupport::WriteFileBytes(forward() / "inside", "the user's own"));
         },
         [&] {
             return "The intermediate file " + forward().string() + " is in the way: a folder" + Owner(::geteuid()) +
                    ". Remove it by hand";
         },
         [&] {
             EXPECT_TRUE(fs::is_directory(forward()));
             EXPECT_EQ(Files(forward()), (std::map<std::string, std::string>{{"inside", Digest("the user's own")}}));
         }},
        // Root may replace any file, but not one another user put there during the run.
        {"another user's file, in a folder with the sticky bit, for root", true,
         [&] {
             fs::remove(forward());
             const std::string path = forward().string();
             ASSERT_TRUE(RunEnd::CallAs(RunEnd::kUserB, [&] {
                 const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0664);
                 if (fd < 0)
                     return -1;
                 const bool written = ::write(fd, "B's file", 8) == 8;
                 return ::close(fd) == 0 && written ? 0 : -1;
             }));
         },
         [&] {
             return "Another user's file came to the intermediate file's name during the run: " + forward().string() +
                    Owner(RunEnd::kUserB);
         },
         [&] { EXPECT_EQ(testsupport::ReadFileBytes(forward()), "B's file"); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.sticky && ::geteuid() != 0)
        {
            std::cout << "[  SKIPPED ] " << c.name << ": another user's file needs root" << std::endl;
            continue;
        }
        if (c.sticky)
        {
            ASSERT_NO_FATAL_FAILURE(Write(true));
            ASSERT_NO_FATAL_FAILURE(Share(EShared::sticky));
        }
        ASSERT_NO_FATAL_FAILURE(WriteKept());
        CChildProcess child;
        const testsupport::CFaults faults(ResultWrites() + "=stop@" + std::to_string(resultWrites));
        ASSERT_NO_FATAL_FAILURE(StartStopped(child, faults));
        ASSERT_NO_FATAL_FAILURE(c.put());
        child.Signal(SIGCONT);
        // The run completed, but not as asked: its exit says so.
        EXPECT_EQ(child.Wait(std::chrono::minutes(1)), 1) << child.Output();
        const std::string output = child.Output() + child.Errors();
        const std::string kept = Kept(kForward);
        ASSERT_FALSE(kept.empty()) << output;
        EXPECT_TRUE(Contains(output, KeptLine(1, "The intermediate file", c.why(), kept, kForward))) << output;
        EXPECT_TRUE(Contains(output, "Simulation completed")) << output;
        EXPECT_TRUE(SameResult(testsupport::ReadFileBytes(Folder() / kept), complete.at(kForward)));
        c.expectItLeft();
        EXPECT_TRUE(SameResult(testsupport::ReadFileBytes(mission.output), complete.at(kResult)));
        EXPECT_TRUE(SameResult(testsupport::ReadFileBytes(Folder() / kBackward), complete.at(kBackward)));
        EXPECT_TRUE(WhatARunLeaves(Folder()).empty()) << output;
        EXPECT_TRUE(fs::is_empty(temp));
        ClearResults();
    }
}

}  // namespace
