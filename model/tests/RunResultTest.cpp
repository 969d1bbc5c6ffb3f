#include "model/files/RunResult.h"

#include "platform/FileLock.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include <unistd.h>

namespace {

using namespace Metier_Velmar;
namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

Files FilesIn(const fs::path& folder)
{
    Files files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] =
            entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string() : testsupport::ReadFileBytes(entry.path());
    return files;
}

void Write(const Files& files, const fs::path& folder)
{
    for (const auto& [name, bytes] : files)
        ASSERT_TRUE(testsupport::WriteFileBytes(folder / name, bytes));
}

bool Busy(const std::string& path)
{
    platform::CFileLock other;
    return other.Lock(path, false) == platform::CFileLock::Result::Busy;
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
        bool leftover;
    };
    const Case cases[] = {
        {"no result, completed", {}, EEnd::commit, {{"r.velout", "new"}}, false},
        {"no result, failed", {}, EEnd::rollBack, {{"r.velout", "new"}}, false},
        {"a result, completed", {{"r.velout", "old"}}, EEnd::commit, {{"r.velout", "new"}}, false},
        {"a result, failed", {{"r.velout", "old"}}, EEnd::rollBack, {{"r.velout", "old"}}, false},
        {"a result, abandoned", {{"r.velout", "old"}}, EEnd::destroyed, {{"r.velout", "old"}}, false},
        {"a leftover, completed", {{"r.velout", "part"}, {"r.velout.previous", "old"}}, EEnd::commit,
         {{"r.velout", "new"}}, true},
        {"a leftover, failed", {{"r.velout", "part"}, {"r.velout.previous", "old"}}, EEnd::rollBack,
         {{"r.velout", "old"}}, true},
        {"a leftover without a result, failed", {{"r.velout.previous", "old"}}, EEnd::rollBack,
         {{"r.velout", "old"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        ASSERT_NO_FATAL_FAILURE(Write(c.before, dir.path()));
        const std::string path = (dir / "r.velout").string();
        {
            CRunResult run;
            std::string message;
            ASSERT_EQ(run.Begin(path, message), CRunResult::EBegin::ready);
            EXPECT_EQ(run.KeptLeftover(), c.leftover);
            EXPECT_EQ(message.empty(), !c.leftover) << message;
            EXPECT_TRUE(Busy(path));
            std::string error;
            ASSERT_TRUE(run.SetPreviousAside(error)) << error;
            // The path names a locked file all along; the previous result waits aside.
            EXPECT_TRUE(Busy(path));
            if (c.before.count("r.velout") != 0 || c.leftover)
                EXPECT_EQ(testsupport::ReadFileBytes(dir / "r.velout.previous"), c.leftover ? "old" : c.before.at("r.velout"));
            ASSERT_TRUE(testsupport::WriteFileBytes(path, "new"));
            std::string note;
            if (c.end == EEnd::commit)
                run.Commit();
            else if (c.end == EEnd::rollBack)
                run.RollBack(note);
        }
        EXPECT_EQ(FilesIn(dir.path()), c.after);
        EXPECT_FALSE(Busy(path));
    }
}

TEST(RunResult, WhatABeginRefuses)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "r.velout").string();
    std::string message;
    {
        platform::CFileLock other;
        ASSERT_EQ(other.Lock(path, true), platform::CFileLock::Result::Locked);
        CRunResult run;
        EXPECT_EQ(run.Begin(path, message), CRunResult::EBegin::busy);
        EXPECT_EQ(message, "The output file is being written by another run: " + path);
    }
    fs::create_directory(dir / "r.velout.previous");
    CRunResult run;
    EXPECT_EQ(run.Begin(path, message), CRunResult::EBegin::failed);
    EXPECT_NE(message.find("r.velout.previous is in the way"), std::string::npos) << message;
    EXPECT_FALSE(run.IsLocked());
    fs::remove(dir / "r.velout.previous");
    EXPECT_EQ(run.Begin((dir / "missing" / "r.velout").string(), message), CRunResult::EBegin::unlocked);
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
    std::string message;
    ASSERT_EQ(run.Begin((dir / "r.velout").string(), message), CRunResult::EBegin::ready);
    EXPECT_EQ(run.Path(), (dir / "a" / "b" / "t.velout").string());
    std::string error;
    ASSERT_TRUE(run.SetPreviousAside(error)) << error;
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "a" / "b" / "t.velout.previous"), "old");
    ASSERT_TRUE(testsupport::WriteFileBytes(run.Path(), "new"));
    run.Commit();
    EXPECT_TRUE(fs::is_symlink(dir / "r.velout"));
    EXPECT_EQ(FilesIn(dir / "a" / "b"), (Files{{"t.velout", "new"}}));
}

// After a run that could not end itself, or at a project's opening.
TEST(RunResult, RecoverPutsAWaitingPreviousResultBack)
{
    struct Case {
        const char* name;
        Files before;
        bool deadRun;
        bool held; // another run holds the result
        bool sameFile; // the previous result is the result under a second name
        ERecoverResult expected;
        Files after;
    };
    const Files intermediates{{"r_FW.velout", "fw"}, {"r_BW.velout", "bw"}};
    auto with = [](Files files, const Files& more) {
        files.insert(more.begin(), more.end());
        return files;
    };
    const Case cases[] = {
        {"nothing waits", with({{"r.velout", "old"}}, intermediates), false, false, false, ERecoverResult::nothing,
         with({{"r.velout", "old"}}, intermediates)},
        {"waiting", with({{"r.velout", "part"}, {"r.velout.previous", "old"}}, intermediates), false, false, false,
         ERecoverResult::putBack, with({{"r.velout", "old"}}, intermediates)},
        {"waiting, no result", {{"r.velout.previous", "old"}}, false, false, false, ERecoverResult::putBack,
         {{"r.velout", "old"}}},
        {"waiting, after a dead run", with({{"r.velout", "part"}, {"r.velout.previous", "old"}}, intermediates), true,
         false, false, ERecoverResult::putBack, {{"r.velout", "old"}}},
        {"dead run, empty result", with({{"r.velout", ""}, {"r.velout.new", ""}}, intermediates), true, false, false,
         ERecoverResult::nothing, {}},
        {"dead run, partial result", {{"r.velout", "part"}}, true, false, false, ERecoverResult::nothing,
         {{"r.velout", "part"}}},
        {"held by a run", with({{"r.velout", "part"}, {"r.velout.previous", "old"}}, intermediates), true, true, false,
         ERecoverResult::busy, with({{"r.velout", "part"}, {"r.velout.previous", "old"}}, intermediates)},
        {"died while setting aside", {{"r.velout", "old"}}, false, false, true, ERecoverResult::nothing,
         {{"r.velout", "old"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        ASSERT_NO_FATAL_FAILURE(Write(c.before, dir.path()));
        const std::string path = (dir / "r.velout").string();
        if (c.sameFile)
            ASSERT_EQ(::link(path.c_str(), (path + ".previous").c_str()), 0);
        platform::CFileLock other;
        if (c.held)
            ASSERT_EQ(other.Lock(path, false), platform::CFileLock::Result::Locked);
        std::string note;
        EXPECT_EQ(RecoverResult(path, c.deadRun, note), c.expected);
        if (c.expected == ERecoverResult::putBack)
            EXPECT_EQ(note, path);
        EXPECT_EQ(FilesIn(dir.path()), c.after);
    }
}

} // namespace
