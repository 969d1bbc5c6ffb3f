// Wherever the result lives, a run writes beside it and puts its result in place only when whole:
// without locks, hard links, exchanges of names or nameless temporary files, beside the user's
// files named like a run's own, for private or shared results, and when the folder is renamed
// under the run. What a run cannot do there is refused before its first pass, touching nothing.
#include "PreviousResultFixture.h"

#include "model/run/RunRecord.h"
#include "model/run/RunResult.h"
#include "platform/ProcessMark.h"

#include <algorithm>
#include <climits>
#include <iostream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using namespace programtests;

constexpr const char* kNoLocks = "flock=ENOLCK;lock=ENOLCK";

// Without locks on the result's file system, a run says that runs on the result are not
// excluded; one that fails leaves the previous result alone; on this machine a live run still
// holds the result, and what a killed one made goes with the next run.
TEST_F(PreviousResultProgram, WithoutLocksARunStillHoldsTheResult)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    const std::string unlocked = "Runs on this result are not excluded, its lock file cannot be locked: " +
                                 mission.output.string() + ".lock: No locks available";
    environment = testsupport::CFaults(kNoLocks).Environment();

    // A run that fails (a full disk).
    CChildProcess failed;
    failed.SetFileSizeLimit(previous.size() / 2);
    EXPECT_EQ(RunToEnd(failed, "start\n"), 1) << failed.Output();
    EXPECT_TRUE(Contains(failed.Output(), unlocked)) << failed.Output();
    ExpectThePreviousResultAlone(failed.Output());

    // A live run holds the result: another is refused before it touches anything.
    {
        testsupport::CStopAt stopAt(dir.path().string());
        CChildProcess holder;
        ASSERT_NO_FATAL_FAILURE(StartStoppedAtTheResult(holder, stopAt));
        const auto during = Files(mission.output.parent_path());
        CChildProcess second;
        EXPECT_EQ(RunToEnd(second, "start\n"), 1) << second.Output();
        EXPECT_TRUE(Contains(second.Output(), "The output file is being written by another run: " +
                                                  mission.output.string()))
            << second.Output();
        EXPECT_FALSE(Contains(second.Output(), "Starting simulation")) << second.Output();
        EXPECT_EQ(Files(mission.output.parent_path()), during);
        holder.Signal(SIGKILL);
        holder.Wait();
    }
    CChildProcess completed;
    EXPECT_EQ(RunToEnd(completed, "start\n"), 0) << completed.Output();
    EXPECT_EQ(Names(Files(mission.output.parent_path())), Names(before));
    EXPECT_GT(fs::file_size(mission.output), 1000u);
    EXPECT_TRUE(fs::is_empty(temp));
}

// What the file system lacks changes nothing: without hard links or exchanges of names, or
// without nameless files in the temporary folder, a run completes with its result alone at the
// path, and a run that fails at its very end leaves the previous result byte for byte.
TEST_F(PreviousResultProgram, WhatTheFileSystemLacksLeavesTheResultWholeOrThePreviousOne)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    previous = AShorterResult();
    ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
    before = Files(mission.output.parent_path());
    CChildProcess reference;
    ASSERT_EQ(RunToEnd(reference, "start\n"), 0) << reference.Output();
    const std::size_t complete = fs::file_size(mission.output);
    ASSERT_NE(complete, previous.size());
    for (const char* lacking : {"link=EPERM;exchange=EINVAL", "tmpfile=EOPNOTSUPP", kNoLocks})
    {
        SCOPED_TRACE(lacking);
        ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
        environment = testsupport::CFaults(std::string(lacking) + ";fsync:/.mission.velout.*=EIO").Environment();
        CChildProcess failed;
        EXPECT_EQ(RunToEnd(failed, "start\n"), 1) << failed.Output();
        EXPECT_TRUE(Contains(failed.Output(), "The result file could not be written to disk: ")) << failed.Output();
        ExpectThePreviousResultAlone(failed.Output());

        environment = testsupport::CFaults(lacking).Environment();
        CChildProcess completed;
        EXPECT_EQ(RunToEnd(completed, "start\n"), 0) << completed.Output();
        EXPECT_EQ(fs::file_size(mission.output), complete);
        EXPECT_EQ(Names(Files(mission.output.parent_path())), Names(before));
        EXPECT_TRUE(fs::is_empty(temp));
    }
}

// Files of the user's named like a run's own (a backup under the name form the run gives its new
// result, an earlier version's ".previous", the forward file's name) are never taken for a run's:
// runs and openings of the project leave them byte for byte, even after a killed run.
TEST_F(PreviousResultProgram, ABackupNamedLikeTheRunsFilesIsNeverTakenForOne)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    const fs::path folder = mission.output.parent_path();
    for (const char* name : {".mission.velout.Ab12Cd", ".mission_FW.velout.bakup1", "mission.velout.previous",
                             "mission_FW.velout"})
        ASSERT_TRUE(testsupport::WriteFileBytes(folder / name, std::string("the user's ") + name));
    before = Files(folder);
    CChildProcess completed;
    EXPECT_EQ(RunToEnd(completed, "start\n"), 0) << completed.Output();
    ASSERT_NO_FATAL_FAILURE(LeaveAKilledRun());
    std::string note;
    EXPECT_EQ(Metier_Velmar::SettleDeadRun(mission.output.string(), note), Metier_Velmar::ESettleDeadRun::settled);
    EXPECT_EQ(note, "");
    ASSERT_NO_FATAL_FAILURE(LeaveAKilledRun());
    CChildProcess next;
    EXPECT_EQ(RunToEnd(next, "start\n"), 0) << next.Output();
    const auto after = Files(folder);
    EXPECT_EQ(Names(after), Names(before));
    for (const auto& [name, digest] : before)
    {
        if (name != "mission.velout")
        {
            EXPECT_EQ(after.at(name), digest) << name;
        }
    }
}

// The result's folder renamed once the run has made its forward and backward files, or as the
// merge begins its result: the run works on in the renamed folder and completes there, its
// forward and backward files removed or kept there, nothing left beside its result.
TEST_F(PreviousResultProgram, AFolderRenamedUnderTheRunKeepsTheRun)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    const std::size_t complete = previous.size();
    previous = AShorterResult();
    ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
    const struct
    {
        const char* name;
        const char* stop; // the open the run stops at
        bool kept;
    } cases[] = {
        {"before the passes, the files removed", "/.mission_BW.velout.*", false},
        {"as the merge begins, the files kept", "/.mission.velout.*", true},
    };
    const fs::path folder = mission.output.parent_path();
    const fs::path renamed = folder.string() + "-renamed";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.kept)
        {
            ASSERT_NO_FATAL_FAILURE(UseEngineConfiguration(kKeepIntermediateFiles));
        }
        testsupport::CStopAt stopAt(dir.path().string());
        CChildProcess child;
        child.SetEnvironment(ChildEnvironment(stopAt.Environment()));
        ASSERT_TRUE(stopAt.Arm(c.stop));
        ASSERT_TRUE(child.Start({engine, "/remote", mission.parameters.string()}));
        child.Write("start\n");
        child.CloseInput();
        ASSERT_TRUE(testsupport::WaitUntilStopped(child.Pid())) << child.Output();
        ASSERT_TRUE(stopAt.Reached());
        fs::rename(folder, renamed);
        child.Signal(SIGCONT);
        EXPECT_EQ(child.Wait(std::chrono::minutes(1)), 0) << child.Output();
        EXPECT_TRUE(Contains(child.Output(), "Simulation completed")) << child.Output();
        std::vector<std::string> names = Names(before);
        if (c.kept)
        {
            names.push_back("mission_BW.velout");
            names.push_back("mission_FW.velout");
            std::sort(names.begin(), names.end());
        }
        EXPECT_EQ(Names(Files(renamed)), names);
        EXPECT_EQ(fs::file_size(renamed / "mission.velout"), complete);
        EXPECT_FALSE(fs::exists(folder));
        fs::rename(renamed, folder);
        ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
        fs::remove(folder / "mission_FW.velout");
        fs::remove(folder / "mission_BW.velout");
    }
    EXPECT_TRUE(fs::is_empty(temp));
}

// The new result takes the previous one's mode, owner and group; other hard links of the previous
// result keep its bytes; a first result is made as the file mask says. The user's files beside
// it stay.
TEST_F(PreviousResultProgram, TheNewResultTakesThePreviousOnesPermissions)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    const fs::path folder = mission.output.parent_path();
    previous = AShorterResult();
    const bool root = ::geteuid() == 0;
    for (const mode_t mode : {0600, 0640, 0664, 0604})
    {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
        ASSERT_EQ(::chmod(mission.output.c_str(), mode), 0);
        if (root)
        {
            ASSERT_EQ(::chown(mission.output.c_str(), 4321, 4322), 0);
        }
        // A second name of the previous result, as a backup by hard link is.
        fs::remove(dir / "backup.velout");
        fs::create_hard_link(mission.output, dir / "backup.velout");
        CChildProcess child;
        EXPECT_EQ(RunToEnd(child, "start\n"), 0) << child.Output();
        EXPECT_EQ(ModeOf(mission.output), mode);
        EXPECT_NE(fs::file_size(mission.output), previous.size());
        EXPECT_EQ(fs::hard_link_count(mission.output), 1u);
        EXPECT_TRUE(testsupport::ReadFileBytes(dir / "backup.velout") == previous);
        EXPECT_EQ(Names(Files(folder)), Names(before));
        struct stat status {};
        ASSERT_EQ(::stat(mission.output.c_str(), &status), 0);
        if (root)
        {
            EXPECT_EQ(status.st_uid, 4321u);
            EXPECT_EQ(status.st_gid, 4322u);
        }
    }
    for (const mode_t mask : {027, 002})
    {
        SCOPED_TRACE(mask);
        fs::remove(mission.output);
        CChildProcess child;
        child.SetUmask(mask);
        EXPECT_EQ(RunToEnd(child, "start\n"), 0) << child.Output();
        EXPECT_EQ(ModeOf(mission.output), 0666u & ~mask);
    }
}

// What is known before the computation is refused before it, naming the path that is the problem
// and the reason, with nothing written: the folder as it was, the previous result byte for byte.
TEST_F(PreviousResultProgram, WhatIsKnownBeforeTheFirstPassIsRefusedThen)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    const fs::path folder = mission.output.parent_path();
    const std::string out = mission.output.string();
    const std::string lock = out + ".lock";
    const std::string longName = std::string(NAME_MAX - 4, 'n');
    fs::create_symlink(dir / "missing" / "t.velout", dir / "dangling.velout");
    fs::create_directory(dir / "folder.velout");
    // A user of no group of the files', for what others may not do; root only.
    constexpr uid_t kOther = 50001;
    const bool asOther = ::geteuid() == 0;
    const fs::path original = temp;
    struct SCase
    {
        const char* name;
        std::function<void()> set;
        std::string message;
        std::function<void()> undo = [] {};
        fs::path result = {}; // another result path
        uid_t user = 0;
        std::string rules = {};
    };
    const SCase cases[] = {
        {"a write-protected result", [&] { ::chmod(out.c_str(), 0444); },
         "The result file is write-protected: " + out +
             " (owner root). Make it writable; or save the project under another name (Save As), which gives its "
             "result another name",
         [&] { ::chmod(out.c_str(), 0644); }},
        {"a result that is a folder", [] {}, "Output data file is a folder: " + (dir / "folder.velout").string(),
         [] {}, dir / "folder.velout"},
        {"a folder in the way of a kept forward file",
         [&] {
             fs::create_directory(folder / "mission_FW.velout");
             UseEngineConfiguration(kKeepIntermediateFiles);
         },
         "The intermediate file " + (folder / "mission_FW.velout").string() +
             " is in the way: a folder (owner root). Remove it by hand",
         [&] {
             fs::remove(folder / "mission_FW.velout");
             engine = ProgramPath("Kalfus");
         }},
        {"a missing temporary folder", [&] { temp = dir / "none"; },
         "The temporary folder cannot be written: " + (dir / "none").string() +
             ": No such file or directory. Set TMPDIR to a folder that can be",
         [&] { temp = original; }},
        {"a temporary folder that is a file",
         [&] {
             temp = dir / "file";
             testsupport::WriteFileBytes(temp, "");
         },
         "The temporary folder cannot be written: " + (dir / "file").string() +
             ": Not a directory. Set TMPDIR to a folder that can be",
         [&] { temp = original; }},
        {"a lock file of the previous version",
         [&] { testsupport::WriteFileBytes(lock, "result journal 1\nstate aside\n"); },
         "The result's lock file was left by an earlier version of the engine, whose run did not end: " + lock +
             ". The last complete result may wait as " + out + ".previous: if so, rename it to " + out +
             " to put it back. Then remove the lock file",
         [&] { fs::remove(lock); }},
        {"the user's empty file under the lock file's name", [&] { testsupport::WriteFileBytes(lock, ""); },
         "The result's lock file is in the way: " + lock +
             " is a file of yours that holds no run's record. Rename or remove it",
         [&] { fs::remove(lock); }},
        {"a name too long for the lock file", [] {},
         "The result file's name is too long for the files written beside it: " + (folder / longName).string() +
             ".lock: File name too long",
         [] {}, folder / longName},
        {"a link into a missing folder", [] {},
         "The result's folder cannot be opened: " + (dir / "missing").string() + ": No such file or directory", [] {},
         dir / "dangling.velout"},
        {"a disk full as the lock file is made", [] {},
         "The result's lock file cannot be opened: " + lock + ": No space left on device", [] {}, {}, 0,
         "folder:" + folder.string() + "=ENOSPC"},
        // Where nothing can be locked, another user's record could be a live run's: named, never taken.
        {"another user's record where nothing can be locked",
         [&] {
             Metier_Velmar::SRunRecord record;
             record.owner = platform::CurrentProcessMark();
             record.owner.pid = 0x7ffffff0;
             record.user = 50002;
             record.userName = "crew";
             testsupport::WriteFileBytes(lock, Metier_Velmar::FormatRunRecord(record));
             ASSERT_EQ(::chown(lock.c_str(), 50002, 50000), 0);
         },
         "The result's lock file is another user's: " + lock +
             " (user crew). Its file system locks nothing, so whether that run still goes cannot be told: it goes "
             "when that run ends, or with that user's next run or opening of the project, or remove it by hand once "
             "no run writes the result; or save the project under another name (Save As), which gives its result "
             "another name",
         [&] { fs::remove(lock); }, {}, 0, "flock=ENOLCK;lock=ENOLCK"},
        {"a disk full as the lock file's record is written", [] {},
         "The result's lock file cannot be written: " + lock + ": No space left on device", [] {}, {}, 0,
         "write:/mission.velout.lock=ENOSPC"},
        {"a folder this user may not write", [] {},
         "The result's folder cannot be written: " + folder.string() + ": Permission denied", [] {}, {}, kOther},
        {"a temporary folder this user may not write", [&] { ::chmod(temp.c_str(), 0755); },
         "The temporary folder cannot be written: " + temp.string() +
             ": Permission denied. Set TMPDIR to a folder that can be",
         [&] { ::chmod(temp.c_str(), 01777); }, {}, kOther},
    };
    if (asOther)
    {
        // The others may read the mission and write the temporary folder.
        for (const fs::path& path : {dir.path(), folder})
            ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(temp.c_str(), 01777), 0);
    }
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.user != 0 && !asOther)
        {
            std::cout << "Row left out, " << c.name << ": running as another user needs root" << std::endl;
            continue;
        }
        c.set();
        const fs::path parameters = c.result.empty() ? fs::path()
                                                     : ParametersWith(mission, dir / "other.dat", [&](auto& p) {
                                                           p.m_outputDataFile->m_path = c.result.string();
                                                       });
        environment = c.rules.empty() ? std::vector<std::string>() : testsupport::CFaults(c.rules).Environment();
        const auto files = Files(folder);
        CChildProcess child;
        if (c.user != 0)
            child.SetUser(c.user, c.user);
        EXPECT_EQ(RunToEnd(child, "start\n", parameters), 1) << child.Output() << child.Errors();
        environment.clear();
        EXPECT_TRUE(Contains(child.Output(), "message 2 0 \"" + c.message + "\"")) << child.Output();
        EXPECT_FALSE(Contains(child.Output(), "Starting simulation")) << child.Output();
        EXPECT_EQ(Files(folder), files);
        EXPECT_TRUE(testsupport::ReadFileBytes(mission.output) == previous);
        if (fs::is_directory(temp))
        {
            EXPECT_TRUE(fs::is_empty(temp));
        }
        EXPECT_TRUE(fs::is_empty(dir / "folder.velout"));
        c.undo();
    }
    // The longest name the lock file's name fits, its own names shortened to fit: again and again.
    const std::string fits = std::string(NAME_MAX - 5, 'f');
    const fs::path parameters = ParametersWith(mission, dir / "fits.dat", [&](auto& p) {
        p.m_outputDataFile->m_path = (folder / fits).string();
    });
    for (int run = 0; run < 2; ++run)
    {
        CChildProcess child;
        EXPECT_EQ(RunToEnd(child, "start\n", parameters), 0) << child.Output();
    }
    EXPECT_GT(fs::file_size(folder / fits), 1000u);
    std::vector<std::string> names = Names(before);
    names.push_back(fits);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Names(Files(folder)), names);
}

}  // namespace
