#include "platform/TempFile.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(TempFile, CreatesDistinctEmptyFilesWithThePrefix)
{
    testsupport::TempDir dir;
    std::string first, second;
    ASSERT_TRUE(platform::CreateTempFile(dir.path().string(), "LST", first));
    ASSERT_TRUE(platform::CreateTempFile(dir.path().string(), "LST", second));
    EXPECT_NE(first, second);
    EXPECT_EQ(std::filesystem::path(first).parent_path(), dir.path());
    EXPECT_EQ(std::filesystem::path(first).filename().string().rfind("LST", 0), 0u);
    EXPECT_EQ(std::filesystem::file_size(first), 0u);
}

TEST(TempFile, FailsInAMissingFolderAndKeepsThePath)
{
    testsupport::TempDir dir;
    std::string path = "unchanged";
    EXPECT_FALSE(platform::CreateTempFile((dir.path() / "missing").string(), "LST", path));
    EXPECT_EQ(path, "unchanged");
    EXPECT_FALSE(platform::TempDirectory().empty());
}

} // namespace
