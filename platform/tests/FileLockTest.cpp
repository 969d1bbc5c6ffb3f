#include "platform/FileLock.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::CFileLock;
using Result = platform::CFileLock::Result;

TEST(FileLock, OneHolderAtATimeAndTheFileItCreated)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "result.velout").string();
    CFileLock first;
    CFileLock second;
    EXPECT_EQ(second.Lock(path, false), Result::Failed); // nothing to lock, nothing created
    EXPECT_FALSE(std::filesystem::exists(path));

    ASSERT_EQ(first.Lock(path, true), Result::Locked);
    EXPECT_TRUE(first.Created());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(second.Lock(path, true), Result::Busy);
    EXPECT_FALSE(second.IsLocked());
    // Through another name of the same file too.
    std::filesystem::create_symlink(path, dir / "link");
    EXPECT_EQ(second.Lock((dir / "link").string(), false), Result::Busy);

    first.Release();
    ASSERT_EQ(second.Lock(path, true), Result::Locked);
    EXPECT_FALSE(second.Created());
    EXPECT_FALSE(second.RemoveCreatedEmptyFile()); // not its own: kept
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(first.Lock(path, false), Result::Locked); // the removal released it

    // A created file is removed only while still empty.
    std::filesystem::remove(path);
    first.Release();
    ASSERT_EQ(first.Lock(path, true), Result::Locked);
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "written"));
    EXPECT_FALSE(first.RemoveCreatedEmptyFile());
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
    ASSERT_EQ(first.Lock(path, true), Result::Locked);
    EXPECT_TRUE(first.RemoveCreatedEmptyFile());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(first.IsLocked());

    // What cannot be locked.
    EXPECT_EQ(first.Lock(dir.path().string(), true), Result::Failed);
    EXPECT_EQ(first.Lock((dir / "missing" / "x").string(), true), Result::Failed);
    EXPECT_EQ(first.Lock("", true), Result::Failed);
}
