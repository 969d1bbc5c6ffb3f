// What a run finds beside its result that it did not make: files put at the path by hand, links
// and other entries at the names it uses, lock files of runs that died, a window looking.
#include "model/run/ResultSettlement.h"
#include "model/run/RunResult.h"

#include "RunResultFixtures.h"

#include "platform/FileReplacement.h"
#include "platform/UserName.h"
#include "testsupport/TempDir.h"
#include "testsupport/process/DeadRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Metier_Velmar;
namespace fs = std::filesystem;
using namespace runresulttests;

// Everything but the lock file's journal.
Files WithoutTheLockFile(const fs::path& folder, const std::string& lock = "r.velout.lock")
{
    Files files = FilesIn(folder);
    if (files.count(lock) != 0)
        files[lock] = "(journal)";
    return files;
}

// A newer result copied over the dead run's file at the path is never replaced by the older
// previous result: neither when the run died before the first bytes of its result, nor when a
// next run kept its previous result and died in turn. The journal names those bytes before they
// are written, and a run that keeps the previous result keeps what it says of them.
TEST(RunResultNames, ANewerResultCopiedOverTheRunsFileIsKept)
{
    const struct {
        const char* name;
        std::function<void(const std::string&)> die;
    } cases[] = {
        {"the run died before the first bytes of its result",
         [](const std::string& path) {
             testsupport::SDeadRunSteps steps;
             steps.noteHeader = false;
             std::string error;
             ASSERT_TRUE(testsupport::LeaveADeadRun(path, "", error, steps)) << error;
         }},
        {"a next run kept its previous result and died before its merge",
         [](const std::string& path) {
             std::string error;
             ASSERT_TRUE(testsupport::LeaveADeadRun(path, "part", error)) << error;
             ASSERT_TRUE(testsupport::LeaveADeadRun(path, "", error, false)) << error;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const fs::path path = dir / "r.velout";
        ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
        ASSERT_NO_FATAL_FAILURE(c.die(path.string()));
        ASSERT_TRUE(testsupport::RewriteFileInPlace(path, "newer"));
        const Files before = FilesIn(dir.path());
        std::string note;
        EXPECT_EQ(RecoverResult(path.string(), note), ERecoverResult::unsettled);
        EXPECT_EQ(note, testsupport::BothKept(path.string()));
        CRunResult run;
        std::string error;
        EXPECT_EQ(Begin(run, path.string(), error), CRunResult::EBegin::failed);
        EXPECT_EQ(error, testsupport::BothKept(path.string()));
        EXPECT_EQ(FilesIn(dir.path()), before);
    }
}

// A run killed once its previous result had a second name, before the new file took the result's
// name: the two names are one file, and what the user writes into it since shows under both. The
// second name goes; the result's path keeps what the user wrote, and runs go on.
TEST(RunResultNames, ASecondNameOfTheResultGoesWhateverWasWrittenIntoIt)
{
    testsupport::TempDir dir;
    const fs::path path = dir / "r.velout";
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
    SResultJournal journal;
    journal.state = SResultJournal::EState::aside;
    ASSERT_TRUE(platform::QueryPathStatus(path.string(), journal.previous));
    fs::create_hard_link(path, path.string() + ".previous");
    journal.scratch = "r.velout.new.AbC123";
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / journal.scratch, ""));
    ASSERT_TRUE(platform::QueryPathStatus((dir / journal.scratch).string(), journal.scratchFile));
    journal.writing = journal.scratchFile;
    ASSERT_TRUE(testsupport::WriteFileBytes(path.string() + ".lock", FormatResultJournal(journal)));
    ASSERT_EQ(::chmod((path.string() + ".lock").c_str(), 0644), 0);
    ASSERT_TRUE(testsupport::RewriteFileInPlace(path, "newer"));
    std::string note;
    EXPECT_EQ(RecoverResult(path.string(), note), ERecoverResult::nothing) << note;
    EXPECT_EQ(FilesIn(dir.path()), (Files{{"r.velout", "newer"}}));
    CRunResult run;
    std::string error;
    EXPECT_EQ(Begin(run, path.string(), error), CRunResult::EBegin::ready) << error;
}

// A run that keeps a dead run's previous result looks, as it opens the result, whether the file
// there is still the dead run's: a newer result moved there or copied over it meanwhile is kept,
// and the previous result with it; where the user removed it, a new one is made.
TEST(RunResultNames, ARunThatKeepsAPreviousResultOpensOnlyTheDeadRunsFile)
{
    enum class EPut { moved, copied, removed };
    for (const EPut put : {EPut::moved, EPut::copied, EPut::removed}) {
        SCOPED_TRACE(put == EPut::moved ? "moved there" : put == EPut::copied ? "copied over it" : "removed");
        testsupport::TempDir dir;
        const fs::path path = dir / "r.velout";
        ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
        std::string error;
        ASSERT_TRUE(testsupport::LeaveADeadRun(path.string(), "part", error)) << error;
        CRunResult run;
        ASSERT_EQ(Begin(run, path.string(), error), CRunResult::EBegin::ready) << error;
        if (put == EPut::moved) {
            ASSERT_TRUE(testsupport::WriteFileBytes(dir / "copy", "newer"));
            fs::rename(dir / "copy", path);
        } else if (put == EPut::copied) {
            ASSERT_TRUE(testsupport::WriteFileBytes(path, "newer"));
        } else {
            fs::remove(path);
        }
        if (put == EPut::removed) {
            ASSERT_TRUE(run.OpenResult(error)) << error;
            ASSERT_NO_FATAL_FAILURE(WriteResult(run, "new"));
            std::string warning;
            EXPECT_TRUE(run.Commit(error, warning)) << error;
            EXPECT_EQ(FilesIn(dir.path()), (Files{{"r.velout", "new"}}));
            continue;
        }
        EXPECT_FALSE(run.OpenResult(error));
        EXPECT_EQ(error, testsupport::BothKept(path.string()));
        // Said once: the roll back has nothing more to tell.
        std::string note;
        EXPECT_EQ(run.RollBack(note), CRunResult::ERollBack::nothing);
        EXPECT_EQ(WithoutTheLockFile(dir.path()),
                  (Files{{"r.velout", "newer"}, {"r.velout.previous", "old"}, {"r.velout.lock", "(journal)"}}));
        EXPECT_EQ(RecoverResult(path.string(), note), ERecoverResult::unsettled);
        EXPECT_EQ(note, testsupport::BothKept(path.string()));
    }
}

// A put-back by copy (the result was one this user may write but not replace) that stopped
// midway is resumed by the next settle: the file at the path is the run's whatever it holds.
TEST(RunResultNames, APutBackByCopyThatStoppedIsResumed)
{
    testsupport::TempDir dir;
    const fs::path path = dir / "r.velout";
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
    ASSERT_TRUE(testsupport::WriteFileBytes(path.string() + ".previous", "old"));
    SResultJournal journal;
    journal.state = SResultJournal::EState::aside;
    journal.copied = true;
    journal.copyingBack = true;
    ASSERT_TRUE(platform::QueryPathStatus(path.string() + ".previous", journal.previous));
    ASSERT_TRUE(platform::QueryPathStatus(path.string(), journal.writing));
    // Rewritten by the run, then cut short by the copy back.
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "part of the run's"));
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "ol"));
    journal.headerLength = 4;
    journal.headerDigest = HeaderDigest("part");
    ASSERT_TRUE(testsupport::WriteFileBytes(path.string() + ".lock", FormatResultJournal(journal)));
    ASSERT_EQ(::chmod((path.string() + ".lock").c_str(), 0644), 0);
    std::string note;
    EXPECT_EQ(RecoverResult(path.string(), note), ERecoverResult::putBack) << note;
    EXPECT_EQ(FilesIn(dir.path()), (Files{{"r.velout", "old"}}));
}

// The forward and backward files are made new: whatever is at their names beforehand goes where
// this user may remove it (the name only), and is never written through; a folder is refused
// before anything is written. At the end only the files the run made go.
TEST(RunResultNames, IntermediateFilesAreMadeNewAndOnlyTheRunsGo)
{
    const struct {
        const char* name;
        std::function<void(const fs::path&)> plant; // at r_FW.velout
        std::string refusal;
    } cases[] = {
        {"nothing", [](const fs::path&) {}, ""},
        {"an older forward file", [](const fs::path& at) { ASSERT_TRUE(testsupport::WriteFileBytes(at, "older")); }, ""},
        {"a symbolic link", [](const fs::path& at) { fs::create_symlink("victim", at); }, ""},
        {"a hard link", [](const fs::path& at) { fs::create_hard_link(at.parent_path() / "victim", at); }, ""},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, ""},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); },
         "The intermediate file {}/r_FW.velout is in the way: a folder (owner " + platform::UserName(::geteuid()) +
             "). Remove it by hand"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const fs::path path = dir / "r.velout";
        ASSERT_TRUE(testsupport::WriteFileBytes(dir / "victim", "the user's thesis"));
        ASSERT_NO_FATAL_FAILURE(c.plant(dir / "r_FW.velout"));
        CRunResult run;
        std::string error;
        if (!c.refusal.empty()) {
            std::string expected = c.refusal;
            expected.replace(expected.find("{}"), 2, dir.path().string());
            const Files before = FilesIn(dir.path());
            EXPECT_EQ(Begin(run, path.string(), error, true), CRunResult::EBegin::failed);
            EXPECT_EQ(error, expected);
            EXPECT_EQ(FilesIn(dir.path()), before);
            continue;
        }
        ASSERT_EQ(Begin(run, path.string(), error, true), CRunResult::EBegin::ready) << error;
        for (const char* suffix : {"_FW", "_BW"}) {
            const int fd = run.CreateIntermediateFile(suffix, error);
            ASSERT_GE(fd, 0) << error;
            ASSERT_EQ(::pwrite(fd, "pass", 4, 0), 4);
            ::close(fd);
            const int again = run.OpenIntermediateFile(suffix, error);
            ASSERT_GE(again, 0) << error;
            ::close(again);
        }
        EXPECT_EQ(testsupport::ReadFileBytes(dir / "victim"), "the user's thesis");
        EXPECT_EQ(testsupport::ReadFileBytes(dir / "r_FW.velout"), "pass");
        // Replaced behind the run's back: not the run's to read or remove.
        fs::rename(dir / "r_BW.velout", dir / "moved");
        ASSERT_TRUE(testsupport::WriteFileBytes(dir / "r_BW.velout", "the user's"));
        EXPECT_LT(run.OpenIntermediateFile("_BW", error), 0);
        run.RemoveIntermediateFiles();
        ASSERT_TRUE(run.OpenResult(error)) << error;
        ASSERT_NO_FATAL_FAILURE(WriteResult(run, "new"));
        std::string warning;
        EXPECT_TRUE(run.Commit(error, warning)) << error;
        EXPECT_EQ(FilesIn(dir.path()), (Files{{"r.velout", "new"},
                                              {"r_BW.velout", "the user's"},
                                              {"moved", "pass"},
                                              {"victim", "the user's thesis"}}));
    }
}

// The names lock files take before their own are removed only when they hold the journal of a
// run that no longer runs: files of the user's that merely bear such names stay. The lock file
// is readable by all whatever the file-creation mask: it tells whose run holds the result.
TEST(RunResultNames, OnlyLockFilesOfDeadRunsAreRemoved)
{
    testsupport::TempDir dir;
    const fs::path path = dir / "r.velout";
    SResultJournal dead;
    dead.owner = platform::CurrentProcessMark();
    dead.owner.pid = 0x7ffffff0; // no such process
    SResultJournal live;
    live.owner = platform::CurrentProcessMark();
    const Files kept{{"r.velout.lock.backup", ""},
                     {".lock.config", ""},
                     {"r.velout.lock.notes1", "my notes"},
                     {"r.velout.lock.Live12", FormatResultJournal(live)}};
    for (const auto& [name, bytes] : kept)
        ASSERT_TRUE(testsupport::WriteFileBytes(dir / name, bytes));
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "r.velout.lock.Dead12", FormatResultJournal(dead)));
    for (const auto& entry : fs::directory_iterator(dir.path()))
        ASSERT_EQ(::chmod(entry.path().c_str(), 0644), 0);
    // Killed before it held its journal: made without permissions.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "r.velout.lock.Empty1", ""));
    ASSERT_EQ(::chmod((dir / "r.velout.lock.Empty1").c_str(), 0), 0);
    const mode_t mask = ::umask(077);
    CRunResult run;
    std::string error;
    const auto begun = Begin(run, path.string(), error);
    ::umask(mask);
    ASSERT_EQ(begun, CRunResult::EBegin::ready) << error;
    struct stat lock {};
    ASSERT_EQ(::stat((path.string() + ".lock").c_str(), &lock), 0);
    EXPECT_EQ(lock.st_mode & 07777, 0644u);
    ASSERT_TRUE(run.OpenResult(error)) << error;
    ASSERT_NO_FATAL_FAILURE(WriteResult(run, "new"));
    std::string warning;
    EXPECT_TRUE(run.Commit(error, warning)) << error;
    Files expected = kept;
    expected["r.velout"] = "new";
    EXPECT_EQ(FilesIn(dir.path()), expected);
}

// A link at the result's path, or on its way to it, is followed when this user may trust it: its
// own, root's, the folder owner's, or any in a folder no other user may write. Another user's in a folder others
// may write is not: the run is refused before anything is written, and the opening and the
// window say the same.
TEST(RunResultNames, ALinkAnotherUserMadeWhereOthersMayWriteIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "links of other users are made by root";
    constexpr uid_t kOther = 50001;
    const struct {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"another user's, in a shared folder", 01777, 0, kOther, false},
        {"another user's, in a group folder", 02775, 0, kOther, false},
        {"the folder owner's", 01777, kOther, kOther, true},
        {"root's, in a shared folder", 01777, 0, 0, true},
        {"another user's, in a folder only its owner writes", 0755, 0, kOther, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const fs::path shared = dir / "shared";
        fs::create_directory(shared);
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, 0), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
        ASSERT_TRUE(testsupport::WriteFileBytes(dir / "thesis.txt", "the user's thesis"));
        // At the result's name, or as a folder on its way.
        for (const bool folderLink : {false, true}) {
            SCOPED_TRACE(folderLink ? "a folder on its way" : "the result's name");
            const fs::path link = shared / (folderLink ? "sub" : "r.velout");
            fs::remove(link);
            fs::create_symlink(folderLink ? dir.path() : dir / "thesis.txt", link);
            ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, 0), 0);
            const fs::path path = folderLink ? link / "thesis.txt" : link;
            CRunResult run;
            std::string error;
            const auto begun = Begin(run, path.string(), error);
            if (c.followed) {
                ASSERT_EQ(begun, CRunResult::EBegin::ready) << error;
                EXPECT_EQ(fs::canonical(run.Path()), dir / "thesis.txt");
                run.RollBack(error);
                continue;
            }
            const std::string expected =
                "The result file's path is a link that another user made in a folder others may write: " +
                link.string() + " (owner " + platform::UserName(kOther) +
                "). It is not followed: remove it, or give the result the path it leads to";
            EXPECT_EQ(begun, CRunResult::EBegin::failed);
            EXPECT_EQ(error, expected);
            EXPECT_EQ(ResultPlaceProblem(path.string()), expected);
            std::string note;
            EXPECT_EQ(RecoverResult(path.string(), note), ERecoverResult::unsettled);
            EXPECT_EQ(note, expected);
            EXPECT_EQ(testsupport::ReadFileBytes(dir / "thesis.txt"), "the user's thesis");
            EXPECT_FALSE(fs::exists(dir / "thesis.txt.lock"));
        }
    }
}

// The window's looks (is the result busy, what would a run be refused for) lock nothing: a run
// that begins meanwhile over a dead run's journal is never refused for them.
TEST(RunResultNames, LookingNeverRefusesARun)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "r.velout").string();
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
    const pid_t looker = ::fork();
    ASSERT_GE(looker, 0);
    if (looker == 0) {
        for (;;) {
            IsResultBusy(path);
            ResultPlaceProblem(path);
        }
    }
    int refused = 0;
    for (int attempt = 0; attempt < 40; ++attempt) {
        std::string error;
        ASSERT_TRUE(testsupport::LeaveADeadRun(path, "part", error)) << error;
        CRunResult run;
        if (Begin(run, path, error) != CRunResult::EBegin::ready) {
            ++refused;
            ADD_FAILURE() << error;
            continue;
        }
        ASSERT_TRUE(run.OpenResult(error)) << error;
        ASSERT_NO_FATAL_FAILURE(WriteResult(run, "new"));
        std::string warning;
        EXPECT_TRUE(run.Commit(error, warning)) << error;
    }
    ::kill(looker, SIGKILL);
    ::waitpid(looker, nullptr, 0);
    EXPECT_EQ(refused, 0);
}

} // namespace
