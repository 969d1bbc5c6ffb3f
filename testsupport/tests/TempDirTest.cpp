/*
 * Checks that a TempDir keeps a file containing a NUL byte intact, and that its directory is gone
 * once the object leaves scope.
 */
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

TEST(TempDir, HoldsFilesAndIsRemoved) {
    std::filesystem::path kept;
    {
        testsupport::TempDir dir;
        kept = dir.path();
        ASSERT_TRUE(testsupport::WriteFileBytes(dir / "a.bin", std::string("a\0b", 3)));
        EXPECT_EQ(testsupport::ReadFileBytes(dir / "a.bin"), std::string("a\0b", 3));
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}
