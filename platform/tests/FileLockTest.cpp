#include "platform/FileLock.h"

#include "platform/Folder.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

using platform::CFileLock;
using Access = platform::CFileLock::EAccess;
using Result = platform::CFileLock::Result;

TEST(FileLock, OneHolderAtATimeAndTheFileItCreated)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "result.lock").string();
    CFileLock first;
    CFileLock second;
    EXPECT_EQ(second.Lock(path, Access::write), Result::Failed); // nothing to lock, nothing created
    EXPECT_EQ(second.Error(), ENOENT);
    EXPECT_FALSE(std::filesystem::exists(path));

    ASSERT_EQ(first.Lock(path, Access::create), Result::Locked);
    EXPECT_TRUE(first.Created());
    EXPECT_EQ(second.Lock(path, Access::create), Result::Busy);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(second.Lock(path, Access::read), Result::Busy);

    first.Release();
    ASSERT_EQ(second.Lock(path, Access::create), Result::Locked);
    EXPECT_FALSE(second.Created());
    // Removed while held: the next holder makes its own.
    EXPECT_TRUE(second.Remove());
    EXPECT_FALSE(second.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(first.Lock(path, Access::create), Result::Locked);
    EXPECT_TRUE(first.Created());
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
    ASSERT_EQ(held.Lock(folder.Descriptor(), "r.lock", Access::create), Result::Locked);
    std::filesystem::rename(dir / "a", dir / "b");
    CFileLock other;
    EXPECT_EQ(other.Lock((dir / "b" / "r.lock").string(), Access::write), Result::Busy);
    EXPECT_TRUE(held.Remove());
    EXPECT_FALSE(std::filesystem::exists(dir / "b" / "r.lock"));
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
        EXPECT_EQ(lock.Lock(c.path, Access::create), Result::Failed);
        EXPECT_EQ(lock.Error(), c.error);
        EXPECT_FALSE(lock.IsOpen());
    }
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "target"), "");
}

// A file made with its content appears under its name whole and locked, never empty; a name
// already taken is left as it was, with nothing beside it.
TEST(FileLock, MadeHoldingItsContent)
{
    testsupport::TempDir dir;
    platform::CFolder folder;
    std::string reason;
    ASSERT_TRUE(folder.Open(dir.path().string(), reason)) << reason;
    CFileLock made;
    ASSERT_EQ(made.Create(folder.Descriptor(), "r.lock", "journal\n", 0644), Result::Locked);
    EXPECT_TRUE(made.Created());
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "r.lock"), "journal\n");
    CFileLock other;
    EXPECT_EQ(other.Lock(folder.Descriptor(), "r.lock", Access::write), Result::Busy);
    EXPECT_EQ(other.Create(folder.Descriptor(), "r.lock", "another\n", 0644), Result::Failed);
    EXPECT_EQ(other.Error(), EEXIST);
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "r.lock"), "journal\n");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1u);
}
