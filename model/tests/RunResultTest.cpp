#include "model/run/ResultSettlement.h"
#include "model/run/RunResult.h"

#include "RunResultFixtures.h"

#include "platform/FileLock.h"
#include "platform/UserName.h"
#include "testsupport/TempDir.h"
#include "testsupport/process/DeadRun.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using namespace Metier_Velmar;
namespace fs = std::filesystem;
using namespace runresulttests;

void Write(const Files& files, const fs::path& folder)
{
    for (const auto& [name, bytes] : files)
        ASSERT_TRUE(testsupport::WriteFileBytes(folder / name, bytes));
}

bool Busy(const std::string& path)
{
    return IsResultBusy(path);
}

bool Commit(CRunResult& run)
{
    std::string error;
    std::string warning;
    const bool committed = run.Commit(error, warning);
    EXPECT_EQ(error, "");
    EXPECT_EQ(warning, "");
    return committed;
}

// A run that dies as a killed engine does.
void DieDuringARun(const std::string& path, bool openResult, const std::string& partial = "part")
{
    std::string error;
    ASSERT_TRUE(testsupport::LeaveADeadRun(path, partial, error, openResult)) << error;
}

mode_t ModeOf(const fs::path& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
}

// A run over a result: what is there at its start, how it ends, what is left.
TEST(RunResult, ThePreviousResultWaitsUntilTheRunEnds)
{
    enum class EEnd { commit, rollBack, destroyed };
    struct Case {
        const char* name;
        Files before;
        EEnd end;
        Files after;
    };
    const Case cases[] = {
        {"no result, completed", {}, EEnd::commit, {{"r.velout", "new"}}},
        {"no result, failed", {}, EEnd::rollBack, {{"r.velout", "new"}}},
        {"an empty result, failed", {{"r.velout", ""}}, EEnd::rollBack, {{"r.velout", "new"}}},
        {"a result, completed", {{"r.velout", "old"}}, EEnd::commit, {{"r.velout", "new"}}},
        {"a result, failed", {{"r.velout", "old"}}, EEnd::rollBack, {{"r.velout", "old"}}},
        {"a result, abandoned", {{"r.velout", "old"}}, EEnd::destroyed, {{"r.velout", "old"}}},
        // The user's own files that bear names like the run's are no business of it.
        {"the user's .new and .previous.txt", {{"r.velout", "old"}, {"r.velout.new", "mine"}, {"r.velout.previous.txt", "mine"}},
         EEnd::commit, {{"r.velout", "new"}, {"r.velout.new", "mine"}, {"r.velout.previous.txt", "mine"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        ASSERT_NO_FATAL_FAILURE(Write(c.before, dir.path()));
        const std::string path = (dir / "r.velout").string();
        {
            CRunResult run;
            std::string error;
            ASSERT_EQ(Begin(run, path, error), CRunResult::EBegin::ready) << error;
            EXPECT_TRUE(Busy(path));
            ASSERT_TRUE(run.OpenResult(error)) << error;
            // The previous result waits aside; the path names the new file all along.
            if (c.before.count("r.velout") != 0 && !c.before.at("r.velout").empty()) {
                EXPECT_EQ(testsupport::ReadFileBytes(dir / "r.velout.previous"), c.before.at("r.velout"));
            }
            EXPECT_EQ(testsupport::ReadFileBytes(path), "");
            ASSERT_NO_FATAL_FAILURE(WriteResult(run, "new"));
            EXPECT_TRUE(run.HasResult());
            std::string note;
            if (c.end == EEnd::commit)
                EXPECT_TRUE(Commit(run));
            else if (c.end == EEnd::rollBack)
                run.RollBack(note);
        }
        EXPECT_EQ(FilesIn(dir.path()), c.after);
        EXPECT_FALSE(Busy(path));
    }
}

TEST(RunResult, WhatABeginRefusesTouchesNothing)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string path; // relative to the folder
        std::string error;
        CRunResult::EBegin expected = CRunResult::EBegin::failed;
    };
    const std::string longName = std::string(NAME_MAX - 8, 'n');
    const Case cases[] = {
        {"a previous result's name taken by a folder",
         [](const fs::path& d) { fs::create_directory(d / "r.velout.previous"); }, "r.velout",
         "The previous result cannot be kept aside, {}/r.velout.previous is in the way: a folder (owner " +
             platform::UserName(::geteuid()) + "). Remove it by hand"},
        // No run of ours set it aside: a backup of the user's, say.
        {"a previous result's name taken by a file",
         [](const fs::path& d) { ASSERT_TRUE(testsupport::WriteFileBytes(d / "r.velout.previous", "backup")); },
         "r.velout", "The previous result cannot be kept aside, {}/r.velout.previous is in the way"},
        {"a lock file's name taken by a file",
         [](const fs::path& d) { ASSERT_TRUE(testsupport::WriteFileBytes(d / "r.velout.lock", "mine")); }, "r.velout",
         "The result's lock file is in the way: {}/r.velout.lock"},
        {"a write-protected result",
         [](const fs::path& d) {
             ASSERT_TRUE(testsupport::WriteFileBytes(d / "r.velout", "old"));
             fs::permissions(d / "r.velout", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         "r.velout", "The result file is write-protected: {}/r.velout: Permission denied"},
        {"a folder that is missing", [](const fs::path&) {}, "missing/r.velout",
         "The result's folder cannot be opened: {}/missing: No such file or directory"},
        {"a link into a missing folder",
         [](const fs::path& d) { fs::create_symlink("missing/t.velout", d / "r.velout"); }, "r.velout",
         "The result's folder cannot be opened: {}/missing: No such file or directory"},
        {"a name too long for its previous result", [](const fs::path&) {}, longName,
         "The result file's name is too long to keep its previous result beside it: {}/" + longName +
             ".previous: File name too long"},
        {"a FIFO", [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "r.velout").c_str(), 0600), 0); }, "r.velout",
         "The result file is not a regular file: {}/r.velout"},
        {"held by another run",
         [](const fs::path&) {}, "r.velout", "The output file is being written by another run: {}/r.velout",
         CRunResult::EBegin::busy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        ASSERT_NO_FATAL_FAILURE(c.make(dir.path()));
        platform::CFileLock other;
        if (c.expected == CRunResult::EBegin::busy) {
            platform::CFolder folder;
            std::string reason;
            ASSERT_TRUE(folder.Open(dir.path().string(), reason)) << reason;
            SResultJournal running;
            running.owner = platform::CurrentProcessMark();
            ASSERT_EQ(other.Create(folder.Descriptor(), c.path + ".lock", FormatResultJournal(running), 0644),
                      platform::CFileLock::Result::Locked);
        }
        const Files before = FilesIn(dir.path());
        std::string expected = c.error;
        expected.replace(expected.find("{}"), 2, dir.path().string());
        CRunResult run;
        std::string error;
        EXPECT_EQ(Begin(run, (dir / c.path).string(), error), c.expected);
        EXPECT_EQ(error, expected);
        EXPECT_FALSE(run.IsHeld());
        // The window finds the same before it starts the engine, but for what only the lock
        // file tells.
        if (c.expected != CRunResult::EBegin::busy && error.find("lock file") == std::string::npos) {
            EXPECT_EQ(ResultPlaceProblem((dir / c.path).string()), expected);
        }
        EXPECT_EQ(FilesIn(dir.path()), before);
    }
}

// A name as long as the folder takes with its previous result's name: the run's scratch name
// is a shorter one, and the run works again and again.
TEST(RunResult, ALongNameWorksWhereItsPreviousResultFits)
{
    testsupport::TempDir dir;
    const std::string name(NAME_MAX - 9, 'n');
    const std::string path = (dir / name).string();
    for (const char* bytes : {"first", "second", "third"}) {
        CRunResult run;
        std::string error;
        ASSERT_EQ(Begin(run, path, error), CRunResult::EBegin::ready) << error;
        ASSERT_TRUE(run.OpenResult(error)) << error;
        ASSERT_NO_FATAL_FAILURE(WriteResult(run, bytes));
        EXPECT_TRUE(Commit(run));
        EXPECT_EQ(FilesIn(dir.path()), (Files{{name, bytes}}));
    }
}

// The result keeps its permissions, owner and group when a run replaces it.
TEST(RunResult, TheNewResultKeepsTheOldOnesPermissionsAndOwner)
{
    for (const mode_t mode : {0600, 0640, 0664, 0604}) {
        SCOPED_TRACE(mode);
        testsupport::TempDir dir;
        const fs::path path = dir / "r.velout";
        ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        const bool root = ::geteuid() == 0;
        if (root) {
            ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
        }
        CRunResult run;
        std::string error;
        ASSERT_EQ(Begin(run, path.string(), error), CRunResult::EBegin::ready) << error;
        ASSERT_TRUE(run.OpenResult(error)) << error;
        // Private from its first byte.
        EXPECT_EQ(ModeOf(path), mode);
        ASSERT_NO_FATAL_FAILURE(WriteResult(run, "new"));
        EXPECT_TRUE(Commit(run));
        EXPECT_EQ(ModeOf(path), mode);
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        if (root) {
            EXPECT_EQ(status.st_uid, 4321u);
            EXPECT_EQ(status.st_gid, 4322u);
        }
        EXPECT_EQ(FilesIn(dir.path()), (Files{{"r.velout", "new"}}));
    }
}

// An access control list on the result (a named user may write it) stays on the new result.
TEST(RunResult, TheNewResultKeepsTheOldOnesAccessControlList)
{
    testsupport::TempDir dir;
    const fs::path path = dir / "r.velout";
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
    // The system's layout of an access list: a version, then tag, permissions and id per entry.
    std::string acl;
    const auto add32 = [&acl](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            acl += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const auto entry = [&](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
        add32(tag | (static_cast<std::uint32_t>(permissions) << 16));
        add32(id);
    };
    add32(2);
    entry(0x01, 6, 0xFFFFFFFF); // owner rw
    entry(0x02, 6, 4321);       // user 4321 rw
    entry(0x04, 4, 0xFFFFFFFF); // group r
    entry(0x10, 6, 0xFFFFFFFF); // mask rw
    entry(0x20, 0, 0xFFFFFFFF); // others nothing
    if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "no access control lists here: " << std::strerror(errno);
    CRunResult run;
    std::string error;
    ASSERT_EQ(Begin(run, path.string(), error), CRunResult::EBegin::ready) << error;
    ASSERT_TRUE(run.OpenResult(error)) << error;
    ASSERT_NO_FATAL_FAILURE(WriteResult(run, "new"));
    EXPECT_TRUE(Commit(run));
    std::string kept(acl.size() + 64, '\0');
    const ssize_t size = ::getxattr(path.c_str(), "system.posix_acl_access", kept.data(), kept.size());
    ASSERT_GT(size, 0) << std::strerror(errno);
    kept.resize(static_cast<std::size_t>(size));
    EXPECT_EQ(kept, acl);
    EXPECT_EQ(testsupport::ReadFileBytes(path), "new");
}

// A run that died leaves its previous result aside and its journal in the lock file: the next
// run keeps that previous result until it completes, and the next recovery puts it back.
TEST(RunResult, APreviousResultLeftByADeadRunIsKeptThenPutBackOrDropped)
{
    enum class EThen { complete, fail, recover };
    const struct {
        const char* name;
        EThen then;
        Files after;
    } cases[] = {
        {"then a run completes", EThen::complete, {{"r.velout", "new"}}},
        {"then a run fails", EThen::fail, {{"r.velout", "old"}}},
        {"then the project opens", EThen::recover, {{"r.velout", "old"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string path = (dir / "r.velout").string();
        ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
        ASSERT_NO_FATAL_FAILURE(DieDuringARun(path, true));
        EXPECT_EQ(FilesIn(dir.path()).at("r.velout.previous"), "old");
        EXPECT_EQ(FilesIn(dir.path()).at("r.velout"), "part");
        EXPECT_EQ(FilesIn(dir.path()).count("r.velout.lock"), 1u);
        if (c.then == EThen::recover) {
            std::string note;
            EXPECT_EQ(RecoverResult(path, note), ERecoverResult::putBack);
            EXPECT_EQ(note, path);
        } else {
            CRunResult run;
            std::string error;
            std::vector<std::string> warnings;
            ASSERT_EQ(run.Begin(path, error, warnings), CRunResult::EBegin::ready) << error;
            EXPECT_EQ(warnings, std::vector<std::string>{
                                    "A previous result left by an interrupted run is kept until this run completes: " +
                                    path + ".previous"});
            ASSERT_TRUE(run.OpenResult(error)) << error;
            ASSERT_NO_FATAL_FAILURE(WriteResult(run, "new"));
            std::string note;
            if (c.then == EThen::complete)
                EXPECT_TRUE(Commit(run));
            else
                EXPECT_EQ(run.RollBack(note), CRunResult::ERollBack::putBack);
        }
        EXPECT_EQ(FilesIn(dir.path()), c.after);
    }
}

// What a recovery finds, after a run that died at some point or when a project opens.
TEST(RunResult, RecoverPutsBackOnlyWhatARunOfOursSetAside)
{
    struct Case {
        const char* name;
        Files before;                        // before the dead run, if any
        std::function<void(const std::string&)> run; // what happened
        bool deadRun;
        ERecoverResult expected;
        Files after;
    };
    const Files intermediates{{"r_FW.velout", "fw"}, {"r_BW.velout", "bw"}};
    auto with = [](Files files, const Files& more) {
        files.insert(more.begin(), more.end());
        return files;
    };
    const auto diedWriting = [](const std::string& path) { DieDuringARun(path, true); };
    const auto diedBeginning = [](const std::string& path) { DieDuringARun(path, false); };
    const auto nothing = [](const std::string&) {};
    const Case cases[] = {
        {"nothing waits", with({{"r.velout", "old"}}, intermediates), nothing, false, ERecoverResult::nothing,
         with({{"r.velout", "old"}}, intermediates)},
        {"the user's backup under the previous result's name",
         {{"r.velout", "new"}, {"r.velout.previous", "backup"}}, nothing, false, ERecoverResult::nothing,
         {{"r.velout", "new"}, {"r.velout.previous", "backup"}}},
        // Forward and backward files the run did not make are no business of it.
        {"a dead run's previous result", with({{"r.velout", "old"}}, intermediates), diedWriting, false,
         ERecoverResult::putBack, with({{"r.velout", "old"}}, intermediates)},
        {"a dead run's previous result, the run seen dying", with({{"r.velout", "old"}}, intermediates), diedWriting,
         true, ERecoverResult::putBack, with({{"r.velout", "old"}}, intermediates)},
        {"a dead run's previous result and its own intermediate files", {{"r.velout", "old"}},
         [](const std::string& path) {
             std::string error;
             testsupport::SDeadRunSteps steps;
             steps.intermediateFiles = true;
             ASSERT_TRUE(testsupport::LeaveADeadRun(path, "part", error, steps)) << error;
             ASSERT_EQ(testsupport::ReadFileBytes(fs::path(path).parent_path() / "r_FW.velout"), "fw");
         },
         false, ERecoverResult::putBack, {{"r.velout", "old"}}},
        {"a dead run's previous result, the result removed since",
         {{"r.velout", "old"}},
         [](const std::string& path) {
             DieDuringARun(path, true);
             fs::remove(path);
         },
         false, ERecoverResult::putBack, {{"r.velout", "old"}}},
        // Replaced since by someone: no longer what the run set aside.
        {"a dead run's previous result replaced by another file",
         {{"r.velout", "old"}},
         [](const std::string& path) {
             DieDuringARun(path, true);
             ASSERT_TRUE(testsupport::WriteFileBytes(path + ".previous", "something else"));
         },
         false, ERecoverResult::nothing, {{"r.velout", "part"}, {"r.velout.previous", "something else"}}},
        {"a dead run without a previous result, its empty result", {}, [](const std::string& path) {
             DieDuringARun(path, true, "");
         },
         true, ERecoverResult::nothing, {}},
        {"a dead run without a previous result, its partial result", {}, diedWriting, true, ERecoverResult::nothing,
         {{"r.velout", "part"}}},
        {"a run that died as it began", {{"r.velout", "old"}}, diedBeginning, true, ERecoverResult::nothing,
         {{"r.velout", "old"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        ASSERT_NO_FATAL_FAILURE(Write(c.before, dir.path()));
        const std::string path = (dir / "r.velout").string();
        ASSERT_NO_FATAL_FAILURE(c.run(path));
        std::string note;
        EXPECT_EQ(RecoverResult(path, note), c.expected);
        if (c.expected == ERecoverResult::putBack) {
            EXPECT_EQ(note, path);
        }
        Files after = FilesIn(dir.path());
        if (c.after.count("r.velout.lock") != 0 && after.count("r.velout.lock") != 0)
            after["r.velout.lock"] = "?";
        EXPECT_EQ(after, c.after);
        // Nothing to do is done again without a word.
        EXPECT_EQ(RecoverResult(path, note), c.expected == ERecoverResult::putBack ? ERecoverResult::nothing : c.expected);
    }
}

// Held by a live run, nothing is recovered; the run itself keeps its previous result.
TEST(RunResult, RecoverLeavesARunThatHoldsTheResult)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "r.velout").string();
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
    CRunResult run;
    std::string error;
    ASSERT_EQ(Begin(run, path, error), CRunResult::EBegin::ready) << error;
    ASSERT_TRUE(run.OpenResult(error)) << error;
    ASSERT_NO_FATAL_FAILURE(WriteResult(run, "part"));
    std::string note;
    EXPECT_EQ(RecoverResult(path, note), ERecoverResult::busy);
    EXPECT_EQ(note, "");
    EXPECT_EQ(testsupport::ReadFileBytes(path + ".previous"), "old");
    EXPECT_EQ(run.RollBack(note), CRunResult::ERollBack::putBack);
    EXPECT_EQ(FilesIn(dir.path()), (Files{{"r.velout", "old"}}));
}

// The result's folder renamed during the run: the run works on in it, and knows its result.
TEST(RunResult, AFolderRenamedDuringTheRunKeepsItsWork)
{
    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "completed" : "failed");
        testsupport::TempDir dir;
        fs::create_directory(dir / "a");
        const std::string path = (dir / "a" / "r.velout").string();
        ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
        CRunResult run;
        std::string error;
        ASSERT_EQ(Begin(run, path, error), CRunResult::EBegin::ready) << error;
        ASSERT_TRUE(run.OpenResult(error)) << error;
        const int forward = run.CreateIntermediateFile("_FW", error);
        ASSERT_GE(forward, 0) << error;
        ::close(forward);
        fs::rename(dir / "a", dir / "b");
        ASSERT_NO_FATAL_FAILURE(WriteResult(run, "new"));
        EXPECT_TRUE(run.HasResult());
        run.RemoveIntermediateFiles();
        std::string note;
        if (complete)
            EXPECT_TRUE(Commit(run));
        else
            EXPECT_EQ(run.RollBack(note), CRunResult::ERollBack::putBack);
        EXPECT_EQ(FilesIn(dir / "b"), (Files{{"r.velout", complete ? "new" : "old"}}));
    }
}

// A result removed behind the run's back is no result.
TEST(RunResult, AResultRemovedBehindTheRunIsNone)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "r.velout").string();
    CRunResult run;
    std::string error;
    ASSERT_EQ(Begin(run, path, error), CRunResult::EBegin::ready) << error;
    ASSERT_TRUE(run.OpenResult(error)) << error;
    ASSERT_NO_FATAL_FAILURE(WriteResult(run, "new"));
    fs::remove(path);
    EXPECT_FALSE(run.HasResult());
}

// A result that is a link: the run writes where it points, its previous result waits there, and
// the link stays.
TEST(RunResult, ALinkIsFollowedToTheFileItNames)
{
    testsupport::TempDir dir;
    fs::create_directories(dir / "a" / "b");
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "a" / "b" / "t.velout", "old"));
    fs::create_symlink("b/t.velout", dir / "a" / "hop");
    fs::create_symlink("a/hop", dir / "r.velout");
    CRunResult run;
    std::string error;
    ASSERT_EQ(Begin(run, (dir / "r.velout").string(), error), CRunResult::EBegin::ready) << error;
    EXPECT_EQ(run.Path(), (dir / "a" / "b" / "t.velout").string());
    ASSERT_TRUE(run.OpenResult(error)) << error;
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "a" / "b" / "t.velout.previous"), "old");
    ASSERT_NO_FATAL_FAILURE(WriteResult(run, "new"));
    EXPECT_TRUE(Commit(run));
    EXPECT_TRUE(fs::is_symlink(dir / "r.velout"));
    EXPECT_EQ(FilesIn(dir / "a" / "b"), (Files{{"t.velout", "new"}}));
}

// A lock file's journal is followed only by the user who alone could have written it. One that
// another user wrote, or that other users may write, is never a reason to remove, move or
// truncate a file: the run is refused before anything moves, naming the lock file and its owner,
// and the opening says the same.
TEST(RunResult, AJournalIsFollowedOnlyByTheUserWhoAloneCouldWriteIt)
{
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        bool anotherUser; // the lock file is user 50001's (needs root to make)
        mode_t mode;
        std::string error;
    };
    const Case cases[] = {
        {"another user's", true, 0644,
         "The result's lock file is another user's, left by a run that did not end: {}/r.velout.lock (owner 50001). "
         "It goes with that user's next run or opening of the project, or remove it by hand"},
        {"another user's, that anyone may write", true, 0666,
         "The result's lock file is another user's, left by a run that did not end: {}/r.velout.lock (owner 50001). "
         "It goes with that user's next run or opening of the project, or remove it by hand"},
        {"this user's, that others may write", false, 0664,
         "The result's lock file may be written by other users, its journal is not followed: {}/r.velout.lock (mode "
         "0664). Remove it by hand once no run writes the result"},
    };
    for (const Case& c : cases) {
        if (c.anotherUser && !root)
            continue;
        SCOPED_TRACE(c.name);
        // Each journal would have this user's run delete this user's notes, or put an older
        // backup over a newer result and then delete the backup.
        for (const bool planted : {true, false}) {
            SCOPED_TRACE(planted ? "naming the user's notes" : "copying the mark of the user's backup");
            testsupport::TempDir dir;
            const std::string path = (dir / "r.velout").string();
            ASSERT_NO_FATAL_FAILURE(Write({{"r.velout", "newer"}, {"r.velout.previous", "backup"},
                                           {"notes", "mine"}, {"r.velout.new.AbC123", ""}},
                                          dir.path()));
            SResultJournal journal;
            if (planted) {
                journal.scratch = "notes";
            } else {
                SFileMark backup;
                ASSERT_TRUE(platform::QueryPathStatus((dir / "r.velout.previous").string(), backup));
                journal.state = SResultJournal::EState::aside;
                journal.previous = backup;
                journal.writing = backup;
                journal.scratch = "r.velout.new.AbC123";
            }
            const fs::path lock = dir / "r.velout.lock";
            ASSERT_TRUE(testsupport::WriteFileBytes(lock, FormatResultJournal(journal)));
            ASSERT_EQ(::chmod(lock.c_str(), c.mode), 0);
            if (c.anotherUser) {
                ASSERT_EQ(::chown(lock.c_str(), 50001, 50001), 0);
            }
            const Files before = FilesIn(dir.path());
            std::string expected = c.error;
            expected.replace(expected.find("{}"), 2, dir.path().string());
            if (!planted)
                expected += "; the previous complete result is " + path + ".previous, and " + path + " may be partial";

            CRunResult run;
            std::string error;
            EXPECT_EQ(Begin(run, path, error), CRunResult::EBegin::failed);
            EXPECT_EQ(error, expected);
            EXPECT_EQ(ResultPlaceProblem(path), expected);
            std::string note;
            EXPECT_EQ(RecoverResult(path, note), ERecoverResult::unsettled);
            EXPECT_EQ(note, expected);
            EXPECT_EQ(FilesIn(dir.path()), before);
        }
    }
}

// A lock file that holds no journal: empty (a user's own, as a run's lock file always appears
// with its journal), or cut short while a dead run's previous result waits. Nothing is acted on;
// the run and the opening say where the complete result may be.
TEST(RunResult, ALockFileWithoutAWholeJournalIsActedOnByNobody)
{
    enum class EThen { empty, emptied, cut };
    const struct {
        const char* name;
        EThen lock;
        bool deadRun;
        std::string error;
        ERecoverResult recovered;
    } cases[] = {
        {"empty, the user's own", EThen::empty, false, "The result's lock file is in the way: {}/r.velout.lock",
         ERecoverResult::nothing},
        {"emptied while a previous result waits", EThen::emptied, true,
         "The result's lock file cannot be read: {}/r.velout.lock: it holds no complete journal; {}/r.velout may be "
         "partial, and {}/r.velout.previous may hold the last complete result",
         ERecoverResult::unsettled},
        {"cut short while a previous result waits", EThen::cut, true,
         "The result's lock file cannot be read: {}/r.velout.lock: it holds no complete journal; {}/r.velout may be "
         "partial, and {}/r.velout.previous may hold the last complete result",
         ERecoverResult::unsettled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string path = (dir / "r.velout").string();
        const fs::path lock = dir / "r.velout.lock";
        ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
        if (c.deadRun) {
            ASSERT_NO_FATAL_FAILURE(DieDuringARun(path, true));
        }
        const std::string text = testsupport::ReadFileBytes(lock);
        ASSERT_TRUE(testsupport::WriteFileBytes(lock, c.lock == EThen::cut ? text.substr(0, text.size() / 2) : ""));
        const Files before = FilesIn(dir.path());
        std::string expected = c.error;
        for (std::size_t at = expected.find("{}"); at != std::string::npos; at = expected.find("{}"))
            expected.replace(at, 2, dir.path().string());

        CRunResult run;
        std::string error;
        EXPECT_EQ(Begin(run, path, error), CRunResult::EBegin::failed);
        EXPECT_EQ(error, expected);
        EXPECT_EQ(ResultPlaceProblem(path), expected);
        std::string note;
        EXPECT_EQ(RecoverResult(path, note), c.recovered);
        EXPECT_EQ(note, c.recovered == ERecoverResult::nothing ? "" : expected);
        EXPECT_EQ(FilesIn(dir.path()), before);
    }
}

// After a run died, a file put at the path since (moved there, or copied over the run's file) is
// not the run's: it is never replaced by the older previous result. The run is refused and the
// opening says that both are there; once the user keeps one of them, runs go on.
TEST(RunResult, AResultPutAtThePathSinceARunDiedIsKeptBesideThePreviousOne)
{
    const struct {
        const char* name;
        std::function<void(const fs::path&)> put;
    } cases[] = {
        {"moved there",
         [](const fs::path& path) {
             ASSERT_TRUE(testsupport::WriteFileBytes(path.string() + ".copy", "newer"));
             fs::rename(path.string() + ".copy", path);
         }},
        {"copied over the run's file", [](const fs::path& path) { ASSERT_TRUE(testsupport::WriteFileBytes(path, "newer")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool keepNewer : {true, false}) {
            SCOPED_TRACE(keepNewer ? "the newer one kept" : "the previous one kept");
            testsupport::TempDir dir;
            const fs::path path = dir / "r.velout";
            ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
            ASSERT_NO_FATAL_FAILURE(DieDuringARun(path.string(), true));
            ASSERT_NO_FATAL_FAILURE(c.put(path));
            const Files before = FilesIn(dir.path());
            const std::string expected = testsupport::BothKept(path.string());
            std::string note;
            EXPECT_EQ(RecoverResult(path.string(), note), ERecoverResult::unsettled);
            EXPECT_EQ(note, expected);
            EXPECT_EQ(ResultPlaceProblem(path.string()), expected);
            {
                CRunResult run;
                std::string error;
                EXPECT_EQ(Begin(run, path.string(), error), CRunResult::EBegin::failed);
                EXPECT_EQ(error, expected);
            }
            EXPECT_EQ(FilesIn(dir.path()), before);

            // The user keeps one: the next run takes it as its previous result.
            fs::remove(keepNewer ? path.string() + ".previous" : path.string());
            CRunResult run;
            std::string error;
            ASSERT_EQ(Begin(run, path.string(), error), CRunResult::EBegin::ready) << error;
            ASSERT_TRUE(run.OpenResult(error)) << error;
            ASSERT_NO_FATAL_FAILURE(WriteResult(run, "part"));
            std::string rolledBack;
            EXPECT_EQ(run.RollBack(rolledBack), CRunResult::ERollBack::putBack);
            EXPECT_EQ(FilesIn(dir.path()), (Files{{"r.velout", keepNewer ? "newer" : "old"}}));
        }
    }
}

// The same rule holds during a run: a file put at the path behind the run's back is kept.
TEST(RunResult, ARollBackReplacesOnlyTheFileTheRunWrote)
{
    testsupport::TempDir dir;
    const fs::path path = dir / "r.velout";
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
    CRunResult run;
    std::string error;
    ASSERT_EQ(Begin(run, path.string(), error), CRunResult::EBegin::ready) << error;
    ASSERT_TRUE(run.OpenResult(error)) << error;
    ASSERT_NO_FATAL_FAILURE(WriteResult(run, "part"));
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "newer", "newer"));
    fs::rename(dir / "newer", path);
    std::string note;
    EXPECT_EQ(run.RollBack(note), CRunResult::ERollBack::bothKept);
    EXPECT_NE(note.find("is not the one an interrupted run was writing"), std::string::npos) << note;
    EXPECT_EQ(FilesIn(dir.path()).at("r.velout"), "newer");
    EXPECT_EQ(FilesIn(dir.path()).at("r.velout.previous"), "old");
}

// Scratch names have one form; a file of another form is never taken for one.
TEST(RunResult, ScratchNamesHaveOneForm)
{
    const struct {
        const char* candidate;
        bool scratch;
    } cases[] = {
        {"r.velout.new.AbC123", true}, {".new.zz9Z00", true},      {"r.velout.new.AbC12", false},
        {"r.velout.new.AbC1234", false}, {"r.velout.new.AbC-12", false}, {"notes", false},
        {"x.velout.new.AbC123", false},  {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.candidate);
        EXPECT_EQ(IsScratchName("r.velout", c.candidate), c.scratch);
    }
}

// The journal survives what a torn write or another version leaves.
TEST(RunResult, TheJournalReadsBackWhatItWrote)
{
    const auto mark = [](std::uint64_t size, std::int64_t modified, std::uint64_t inode, std::int64_t born) {
        SFileMark made;
        made.exists = true;
        made.size = size;
        made.modifiedNanoseconds = modified;
        made.identity = {2049, inode, born};
        return made;
    };
    SResultJournal journal;
    journal.state = SResultJournal::EState::aside;
    journal.copied = true;
    journal.copyingBack = true;
    journal.previous = mark(1234, 1700000000123456789, 77, 1600000000000000001);
    journal.scratch = "r velout\n.new.ab";
    journal.scratchFile = mark(0, 1, 78, 0);
    journal.writing = mark(10, 2, 79, 5);
    journal.headerLength = 123;
    journal.headerDigest = 0xfedcba9876543210ULL;
    journal.created = mark(0, 3, 80, 6);
    journal.intermediate = {{"r_FW.velout", mark(9, 4, 81, 7)}, {"r_BW.velout", SFileMark()}};
    journal.owner = platform::CurrentProcessMark();
    const std::string text = FormatResultJournal(journal);
    SResultJournal read;
    ASSERT_EQ(ParseResultJournal(text, read), EJournalText::ours);
    EXPECT_EQ(read.state, journal.state);
    EXPECT_TRUE(read.copied);
    EXPECT_TRUE(read.copyingBack);
    EXPECT_TRUE(read.previous.IsUnchanged(journal.previous));
    EXPECT_EQ(read.previous.identity, journal.previous.identity);
    EXPECT_EQ(read.scratch, journal.scratch);
    EXPECT_EQ(read.scratchFile.identity, journal.scratchFile.identity);
    EXPECT_EQ(read.writing.identity, journal.writing.identity);
    EXPECT_EQ(read.created.identity, journal.created.identity);
    EXPECT_EQ(read.headerLength, 123u);
    EXPECT_EQ(read.headerDigest, 0xfedcba9876543210ULL);
    ASSERT_EQ(read.intermediate.size(), 2u);
    EXPECT_EQ(read.intermediate[0].name, "r_FW.velout");
    EXPECT_EQ(read.intermediate[0].file.identity, journal.intermediate[0].file.identity);
    EXPECT_FALSE(read.intermediate[1].file.exists);
    EXPECT_EQ(read.owner.pid, journal.owner.pid);
    EXPECT_TRUE(platform::IsRunningProcess(read.owner));
    // The lines of the version before: no creation times, intermediate files or copy-back.
    SResultJournal older;
    ASSERT_EQ(ParseResultJournal("result journal 1\nstate aside moved\nprevious 3 4 5 6\nwriting 0 1 5 7\nend\n",
                                 older),
              EJournalText::ours);
    EXPECT_EQ(older.writing.identity.inode, 7u);
    EXPECT_EQ(older.writing.identity.birthNanoseconds, 0);
    // Names with a folder part are no names of the result's folder.
    EXPECT_EQ(ParseResultJournal("result journal 1\nstate idle\nintermediate 2e2e2f78\nend\n", read),
              EJournalText::torn);
    // A shorter journal written over a longer one, cut before its truncation: still read.
    EXPECT_EQ(ParseResultJournal(FormatResultJournal(SResultJournal()) + "tail of an older one\n", read),
              EJournalText::ours);
    EXPECT_EQ(ParseResultJournal(text.substr(0, text.size() / 2), read), EJournalText::torn);
    EXPECT_EQ(ParseResultJournal("", read), EJournalText::empty);
    EXPECT_EQ(ParseResultJournal("my notes\n", read), EJournalText::foreign);
}

} // namespace
