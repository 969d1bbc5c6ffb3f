#include "platform/FileLock.h"

#include "platform/FileIdentity.h"
#include "platform/Folder.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <sys/stat.h>

using platform::CFileLock;
using Access = platform::CFileLock::EAccess;
using Result = platform::CFileLock::Result;

namespace
{

std::size_t FilesIn(const std::filesystem::path& folder)
{
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++files;
    return files;
}

platform::SFileIdentity IdentityOf(const std::filesystem::path& path)
{
    platform::SPathStatus status;
    platform::QueryPathStatus(path.string(), status);
    return status.identity;
}

}  // namespace

TEST(FileLock, OneHolderAtATime)
{
    testsupport::TempDir dir;
    platform::CFolder folder;
    std::string reason;
    ASSERT_TRUE(folder.Open(dir.path().string(), reason)) << reason;
    const std::string path = (dir / "result.lock").string();
    CFileLock first;
    CFileLock second;
    EXPECT_EQ(second.Lock(path, Access::write), Result::Failed);  // nothing to lock, nothing created
    EXPECT_EQ(second.Error(), ENOENT);
    EXPECT_FALSE(std::filesystem::exists(path));

    ASSERT_EQ(first.Create(folder.Descriptor(), "result.lock", "", 0644), Result::Locked);
    EXPECT_EQ(second.Lock(path, Access::write), Result::Busy);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(second.Lock(path, Access::read), Result::Busy);
    first.Release();
    EXPECT_EQ(second.Lock(path, Access::read), Result::Locked);
}

// The lock is taken on the file in a folder held open: the folder may be renamed, the holder
// still excludes whoever comes by the new path.
TEST(FileLock, NamedInAFolderHeldOpen)
{
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir / "a");
    platform::CFolder folder;
    std::string reason;
    ASSERT_TRUE(folder.Open((dir / "a").string(), reason)) << reason;
    CFileLock held;
    ASSERT_EQ(held.Create(folder.Descriptor(), "r.lock", "", 0644), Result::Locked);
    std::filesystem::rename(dir / "a", dir / "b");
    CFileLock other;
    EXPECT_EQ(other.Lock((dir / "b" / "r.lock").string(), Access::write), Result::Busy);
}

TEST(FileLock, WhatCannotBeLocked)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "target", ""));
    std::filesystem::create_symlink(dir / "target", dir / "link");
    const struct {
        const char* name;
        std::string path;
        int error;
    } cases[] = {
        {"a folder", dir.path().string(), EISDIR},
        {"a missing folder", (dir / "missing" / "x").string(), ENOENT},
        {"no name", "", ENOENT},
        // A link planted at the name is not followed.
        {"a link", (dir / "link").string(), ELOOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFileLock lock;
        EXPECT_EQ(lock.Lock(c.path, Access::write), Result::Failed);
        EXPECT_EQ(lock.Error(), c.error);
        EXPECT_FALSE(lock.IsOpen());
    }
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "target"), "");
}

// A file made with its content appears under its name whole and locked, never empty, with the
// permissions asked whatever the file-creation mask; a name already taken is left as it was, with
// nothing beside it.
TEST(FileLock, MadeHoldingItsContent)
{
    testsupport::TempDir dir;
    platform::CFolder folder;
    std::string reason;
    ASSERT_TRUE(folder.Open(dir.path().string(), reason)) << reason;
    CFileLock made;
    const mode_t mask = ::umask(077);
    const Result result = made.Create(folder.Descriptor(), "r.lock", "journal\n", 0644);
    ::umask(mask);
    ASSERT_EQ(result, Result::Locked);
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "r.lock"), "journal\n");
    struct stat status {};
    ASSERT_EQ(::stat((dir / "r.lock").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    CFileLock other;
    EXPECT_EQ(other.Lock(folder.Descriptor(), "r.lock", Access::write), Result::Busy);
    EXPECT_EQ(other.Create(folder.Descriptor(), "r.lock", "another\n", 0644), Result::Failed);
    EXPECT_EQ(other.Error(), EEXIST);
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "r.lock"), "journal\n");
    EXPECT_EQ(FilesIn(dir.path()), 1u);
}

// An exchange takes the name only from the file expected there: of two callers that expect the
// same file, one wins, and the other leaves the winner's file at the name; nothing is left beside.
TEST(FileLock, ExchangedOnlyForTheFileExpected)
{
    testsupport::TempDir dir;
    platform::CFolder folder;
    std::string reason;
    ASSERT_TRUE(folder.Open(dir.path().string(), reason)) << reason;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "r.lock", "dead\n"));
    const platform::SFileIdentity dead = IdentityOf(dir / "r.lock");

    CFileLock winner;
    ASSERT_EQ(winner.Exchange(folder.Descriptor(), "r.lock", "winner\n", 0644, dead), Result::Locked);
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "r.lock"), "winner\n");
    EXPECT_EQ(FilesIn(dir.path()), 1u);
    CFileLock loser;
    EXPECT_EQ(loser.Exchange(folder.Descriptor(), "r.lock", "loser\n", 0644, dead), Result::Busy);
    EXPECT_FALSE(loser.IsOpen());
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "r.lock"), "winner\n");
    EXPECT_EQ(FilesIn(dir.path()), 1u);
    // The winner holds the file at the name.
    EXPECT_EQ(loser.Lock(folder.Descriptor(), "r.lock", Access::read), Result::Busy);

    std::filesystem::remove(dir / "r.lock");
    EXPECT_EQ(loser.Exchange(folder.Descriptor(), "r.lock", "loser\n", 0644, dead), Result::Failed);
    EXPECT_EQ(loser.Error(), ENOENT);
    EXPECT_EQ(FilesIn(dir.path()), 0u);
}

TEST(FileLock, OwnNamesHaveOneForm)
{
    EXPECT_TRUE(CFileLock::IsOwnName("r.lock", "r.lock.Ab3xYz"));
    EXPECT_TRUE(CFileLock::IsOwnName("r.lock", ".lock.Ab3xYz"));
    EXPECT_FALSE(CFileLock::IsOwnName("r.lock", "r.lock.Ab3xY"));
    EXPECT_FALSE(CFileLock::IsOwnName("r.lock", "r.lock.Ab3x-z"));
    EXPECT_FALSE(CFileLock::IsOwnName("r.lock", "s.lock.Ab3xYz"));
}
