// The previous result is kept wherever the result lives: without locks, in a folder shared by
// several users, beside files named like the run's own, for write-protected or private results,
// across a crash, without hard links, and when the folder is renamed under the run. What a run
// cannot do there is refused before its first pass.
#include "PreviousResultFixture.h"

#include "model/run/RunResult.h"
#include "model/parameters/ParametersFile.h"
#include "model/parameters/SimulationParameters.h"
#include "model/files/DataFile.h"

#include <climits>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using namespace programtests;

constexpr const char* kNoLocks = "flock=ENOLCK;lock=ENOLCK";

// Without locks on the result's file system, a run still keeps the previous result, handles a
// waiting one as with locks, writes beside a linked result's target, and says that runs on the
// result are not excluded; on this machine it still refuses to start over a live run.
TEST_F(PreviousResultProgram, WithoutLocksThePreviousResultIsStillKept)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    const std::string unlocked = "Runs on this result are not excluded, its lock file cannot be locked: " +
                                 mission.output.string() + ".lock: No locks available";
    environment = testsupport::CFaults(kNoLocks).Environment();

    // A run that fails (a full disk) puts the previous result back.
    CChildProcess failed;
    failed.SetFileSizeLimit(previous.size() / 2);
    EXPECT_EQ(RunToEnd(failed, "start\n"), 1) << failed.Output();
    EXPECT_TRUE(Contains(failed.Output(), unlocked)) << failed.Output();
    EXPECT_TRUE(Contains(failed.Output(), "The previous result was put back: " + mission.output.string()))
        << failed.Output();
    ExpectThePreviousResultAlone(failed.Output());

    // A live run holds the result: another is refused before it touches anything.
    {
        testsupport::CStopAt stopAt(dir.path().string());
        CChildProcess holder;
        ASSERT_NO_FATAL_FAILURE(StartStoppedAtTheResult(holder, stopAt));
        CChildProcess second;
        EXPECT_EQ(RunToEnd(second, "start\n"), 1) << second.Output();
        EXPECT_TRUE(Contains(second.Output(), "The output file is being written by another run: " +
                                                  mission.output.string()))
            << second.Output();
        // What a killed run leaves waits for the next run, which keeps it.
        holder.Signal(SIGKILL);
        holder.Wait();
    }
    CChildProcess completed;
    EXPECT_EQ(RunToEnd(completed, "start\n"), 0) << completed.Output();
    EXPECT_TRUE(Contains(completed.Output(), "A previous result left by an interrupted run is kept until this "
                                             "run completes: " + mission.output.string() + ".previous"))
        << completed.Output();
    EXPECT_EQ(Names(Files(mission.output.parent_path())), Names(before));
    EXPECT_GT(fs::file_size(mission.output), 1000u);
}

TEST_F(PreviousResultProgram, WithoutLocksALinkedResultsFilesAreBesideItsTarget)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    fs::create_directory(dir / "results");
    const fs::path target = dir / "results" / "kept.velout";
    fs::rename(mission.output, target);
    fs::create_symlink(target, mission.output);
    before = Files(mission.output.parent_path());
    environment = testsupport::CFaults(kNoLocks).Environment();

    testsupport::CStopAt stopAt(dir.path().string());
    CChildProcess child;
    ASSERT_NO_FATAL_FAILURE(StartStoppedAtTheResult(child, stopAt, "kept.velout"));
    EXPECT_EQ(testsupport::ReadFileBytes(target.string() + ".previous"), previous);
    EXPECT_TRUE(fs::exists(dir / "results" / "kept_FW.velout"));
    EXPECT_TRUE(fs::exists(dir / "results" / "kept_BW.velout"));
    ASSERT_NO_FATAL_FAILURE(Interrupt(child, stopAt, SIGTERM, "SIGTERM"));
    EXPECT_EQ(Files(mission.output.parent_path()), before);
    EXPECT_EQ(Files(dir / "results"), (std::map<std::string, std::string>{{"kept.velout", Digest(previous)}}));
}

// A file under the previous result's name that no run of ours set aside is in the way: the run
// is refused and the file is never moved nor removed.
TEST_F(PreviousResultProgram, ABackupNamedLikeThePreviousResultIsNeverTakenForIt)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    const fs::path backup = mission.output.string() + ".previous";
    ASSERT_TRUE(testsupport::WriteFileBytes(backup, previous.substr(0, previous.size() / 2)));
    before = Files(mission.output.parent_path());
    CChildProcess child;
    EXPECT_EQ(RunToEnd(child, "start\n"), 1) << child.Output();
    EXPECT_TRUE(Contains(child.Output(), "The previous result cannot be kept aside, " + backup.string() +
                                             " is in the way"))
        << child.Output();
    EXPECT_FALSE(Contains(child.Output(), "Starting simulation")) << child.Output();
    ExpectThePreviousResultAlone(child.Output());
    // Nor does a window opening the project put it back.
    std::string note;
    EXPECT_EQ(Metier_Velmar::RecoverResult(mission.output.string(), note), Metier_Velmar::ERecoverResult::nothing);
    EXPECT_EQ(Files(mission.output.parent_path()), before);
}

// The result's folder renamed as the merge begins its result: the run works on in the renamed
// folder and completes there, with nothing left beside its result.
TEST_F(PreviousResultProgram, AFolderRenamedDuringTheMergeKeepsTheRun)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    testsupport::CStopAt stopAt(dir.path().string());
    CChildProcess child;
    ASSERT_NO_FATAL_FAILURE(StartStoppedAtTheResult(child, stopAt));
    const fs::path renamed = dir / "renamed";
    fs::rename(mission.output.parent_path(), renamed);
    child.Signal(SIGCONT);
    EXPECT_EQ(child.Wait(std::chrono::minutes(1)), 0) << child.Output();
    EXPECT_TRUE(Contains(child.Output(), "Simulation completed")) << child.Output();
    EXPECT_EQ(Names(Files(renamed)), Names(before));
    EXPECT_GT(fs::file_size(renamed / "mission.velout"), 1000u);
}

// Renamed before the merge opens its intermediate files again: the merge reads them where the
// folder went, and the run completes there with nothing left beside its result.
TEST_F(PreviousResultProgram, AFolderRenamedBeforeTheMergeKeepsTheRun)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    testsupport::CStopAt stopAt(dir.path().string());
    CChildProcess child;
    child.SetEnvironment(ChildEnvironment(stopAt.Environment()));
    ASSERT_TRUE(stopAt.ArmRead("/mission_FW.velout"));
    ASSERT_TRUE(child.Start({ProgramPath("Kalfus"), "/remote", mission.parameters.string()}));
    child.Write("start\n");
    ASSERT_TRUE(testsupport::WaitUntilStopped(child.Pid())) << child.Output();
    ASSERT_TRUE(stopAt.Reached());
    // Only the merge reads the forward file.
    EXPECT_TRUE(fs::exists(mission.output.parent_path() / "mission_BW.velout"));
    const fs::path renamed = dir / "renamed";
    fs::rename(mission.output.parent_path(), renamed);
    child.Signal(SIGCONT);
    EXPECT_EQ(child.Wait(std::chrono::minutes(1)), 0) << child.Output();
    // The stage's message may still have been on its way out when the run stopped.
    EXPECT_TRUE(Contains(child.Output(), "...starting merging stage...")) << child.Output();
    EXPECT_TRUE(Contains(child.Output(), "Simulation completed")) << child.Output();
    EXPECT_EQ(Names(Files(renamed)), Names(before));
    EXPECT_GT(fs::file_size(renamed / "mission.velout"), 1000u);
}

// A result its owner made write-protected is refused untouched; a private or group-shared one
// keeps its permissions and owner. The user's own files beside it are no scratch files.
TEST_F(PreviousResultProgram, AResultKeepsItsPermissionsAndTheUsersFilesStay)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    const fs::path folder = mission.output.parent_path();
    ASSERT_TRUE(testsupport::WriteFileBytes(folder / "mission.velout.new", "the user's own"));
    const bool root = ::geteuid() == 0;
    for (const mode_t mode : {0444, 0600, 0640, 0664}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(mission.output.c_str(), mode), 0);
        if (root) {
            ASSERT_EQ(::chown(mission.output.c_str(), 4321, 4322), 0);
        }
        before = Files(folder);
        CChildProcess child;
        const int exit = RunToEnd(child, "start\n");
        EXPECT_EQ(ModeOf(mission.output), mode);
        if (mode == 0444) {
            EXPECT_EQ(exit, 1) << child.Output();
            EXPECT_TRUE(Contains(child.Output(), "The result file is write-protected: " + mission.output.string() +
                                                     ": Permission denied"))
                << child.Output();
            ExpectThePreviousResultAlone(child.Output());
            continue;
        }
        EXPECT_EQ(exit, 0) << child.Output();
        EXPECT_EQ(Names(Files(folder)), Names(before));
        EXPECT_EQ(Files(folder).at("mission.velout.new"), Digest("the user's own"));
        struct stat status {};
        ASSERT_EQ(::stat(mission.output.c_str(), &status), 0);
        if (root) {
            EXPECT_EQ(status.st_uid, 4321u);
            EXPECT_EQ(status.st_gid, 4322u);
        }
    }
}

// Killed at each step of the set-aside and at the end of a completed run, as a crash or a power
// cut would stop it: what is on disk is the previous complete result or the new one, and the
// next run and the next opening settle it without losing either.
TEST_F(PreviousResultProgram, AKillAtAnyStepLeavesTheNewResultOrThePreviousOne)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    const fs::path folder = mission.output.parent_path();
    ASSERT_TRUE(testsupport::WriteFileBytes(folder / "mission.velout.new", "the user's own"));
    before = Files(folder);
    // A complete result of this mission, as a run writes it (its header's date aside).
    CChildProcess reference;
    ASSERT_EQ(RunToEnd(reference, "start\n"), 0);
    const std::string complete = testsupport::ReadFileBytes(mission.output);
    ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
    const struct {
        const char* rules;
        bool newResult; // the new result stays; else the previous one comes back
    } cases[] = {
        {"link:mission.velout.previous=kill", false},  // its scratch file made, the path not yet
        {"rename:mission.velout=kill", false},          // the new file at the path
        {"fsync:mission.velout=kill", false},           // the new result on disk, not yet told so
        {"unlink:mission.velout.previous=kill", true},  // told complete, the previous result gone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rules);
        for (const bool recover : {true, false}) {
            SCOPED_TRACE(recover ? "the project opens" : "a run completes");
            CChildProcess killed;
            killed.SetEnvironment(ChildEnvironment(testsupport::CFaults(c.rules).Environment()));
            ASSERT_TRUE(killed.Start({ProgramPath("Kalfus"), "/remote", mission.parameters.string()}));
            killed.Write("start\n");
            killed.CloseInput();
            EXPECT_EQ(killed.Wait(std::chrono::minutes(1)), -1000 - SIGKILL) << killed.Output();
            const std::string kept = testsupport::ReadFileBytes(mission.output);
            if (c.newResult) {
                EXPECT_EQ(kept.size(), complete.size());
            }
            std::string note;
            if (recover) {
                Metier_Velmar::RecoverResult(mission.output.string(), note);
                EXPECT_EQ(testsupport::ReadFileBytes(mission.output), c.newResult ? kept : previous);
                EXPECT_EQ(Names(Files(folder)), Names(before));
            } else {
                CChildProcess next;
                EXPECT_EQ(RunToEnd(next, "start\n"), 0) << next.Output();
                EXPECT_EQ(Names(Files(folder)), Names(before));
                EXPECT_EQ(testsupport::ReadFileBytes(mission.output).size(), complete.size());
            }
            EXPECT_EQ(Files(folder).at("mission.velout.new"), Digest("the user's own"));
            ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
        }
    }
}

// The new result is on disk before the previous one goes: a result the system cannot write to
// disk fails the run, and the previous result comes back.
TEST_F(PreviousResultProgram, AResultThatCannotReachTheDiskFailsTheRun)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    environment = testsupport::CFaults("fsync:mission.velout=EIO").Environment();
    CChildProcess child;
    EXPECT_EQ(RunToEnd(child, "start\n"), 1) << child.Output();
    EXPECT_TRUE(Contains(child.Output(), "The result file could not be written to disk: " + mission.output.string() +
                                             ": Input/output error"))
        << child.Output();
    EXPECT_TRUE(Contains(child.Output(), "The previous result was put back: " + mission.output.string()))
        << child.Output();
    ExpectThePreviousResultAlone(child.Output());
}

// On a file system without hard links the set-aside moves the result: a second run started
// while the path names no file is refused, since the lock is on a file that does not move. With
// exchanges of names but no links, the path is never free.
TEST_F(PreviousResultProgram, WithoutHardLinksTheResultIsNeverTakenByASecondRun)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    for (const char* rules : {"link=EPERM;exchange=EINVAL", "link=EPERM"}) {
        SCOPED_TRACE(rules);
        environment = testsupport::CFaults(rules).Environment();
        testsupport::CStopAt stopAt(dir.path().string());
        CChildProcess first;
        const bool exchanged = std::string(rules) == "link=EPERM";
        // Two renames: stopped between them. An exchange: stopped once the old file is aside.
        ASSERT_NO_FATAL_FAILURE(StartStoppedAtTheResult(first, stopAt, "mission.velout.previous"));
        EXPECT_EQ(testsupport::ReadFileBytes(mission.output.string() + ".previous"), previous);
        EXPECT_EQ(fs::exists(mission.output), exchanged);
        CChildProcess second;
        EXPECT_EQ(RunToEnd(second, "start\n"), 1) << second.Output();
        EXPECT_TRUE(Contains(second.Output(), "The output file is being written by another run: " +
                                                  mission.output.string()))
            << second.Output();
        first.Signal(SIGCONT);
        EXPECT_EQ(first.Wait(std::chrono::minutes(1)), 0) << first.Output();
        EXPECT_EQ(Names(Files(mission.output.parent_path())), Names(before));
        EXPECT_GT(fs::file_size(mission.output), 1000u);
        ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
    }
}

// What is known before the computation is refused before it, naming the path that is the
// problem and the reason, with nothing written.
TEST_F(PreviousResultProgram, WhatIsKnownBeforeTheFirstPassIsRefusedThen)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    const fs::path folder = mission.output.parent_path();
    const std::string longName = std::string(NAME_MAX - 8, 'n');
    // A path as long as a path may be, but for the intermediate files' names.
    fs::path deep = dir / "deep";
    while (deep.string().size() < PATH_MAX - 300)
        deep /= std::string(200, 'd');
    deep /= std::string(PATH_MAX - deep.string().size() - std::string("/x.velout").size() - 1, 'e');
    fs::create_directories(deep);
    fs::create_symlink(dir / "missing" / "t.velout", dir / "dangling.velout");
    const struct {
        const char* name;
        fs::path result;
        std::string message;
    } cases[] = {
        {"a name too long for its previous result", folder / longName,
         "The result file's name is too long to keep its previous result beside it: " + (folder / longName).string() +
             ".previous: File name too long"},
        {"a path too long for the intermediate files", deep / "x.velout",
         "The result file's path is too long for the files written beside it: " + (deep / "x_FW.velout").string() +
             ": File name too long"},
        {"a link into a missing folder", dir / "dangling.velout",
         "The result's folder cannot be opened: " + (dir / "missing").string() + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path parameters = ParametersWith(mission, dir / "other.dat", [&](auto& p) {
            p.m_outputDataFile->m_path = c.result.string();
        });
        const auto files = Files(folder);
        CChildProcess child;
        EXPECT_EQ(RunToEnd(child, "start\n", parameters), 1) << child.Output();
        EXPECT_TRUE(Contains(child.Output(), c.message)) << child.Output();
        EXPECT_FALSE(Contains(child.Output(), "Starting simulation")) << child.Output();
        EXPECT_EQ(Files(folder), files);
        EXPECT_TRUE(fs::is_empty(deep));
    }
    // The longest name that keeps its previous result beside it works, again and again.
    const std::string fits = std::string(NAME_MAX - 9, 'f');
    const fs::path parameters = ParametersWith(mission, dir / "fits.dat", [&](auto& p) {
        p.m_outputDataFile->m_path = (folder / fits).string();
    });
    for (int run = 0; run < 2; ++run) {
        CChildProcess child;
        EXPECT_EQ(RunToEnd(child, "start\n", parameters), 0) << child.Output();
    }
    EXPECT_GT(fs::file_size(folder / fits), 1000u);
}

}  // namespace
