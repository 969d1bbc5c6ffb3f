/*
 * Checks that platform::IsSameFile matches names of one file whichever argument comes first. The
 * plain name, a spelling through "..", a symbolic link in a subfolder and a hard link all match. A
 * second file with equal bytes, a name not yet created and the empty string do not match.
 */
#include "platform/File.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(IsSameFile, NamesOfOneFileThroughLinksAndOtherSpellings)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "a", "x"));
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "b", "x"));
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_symlink(dir / "a", dir / "sub" / "soft");
    std::filesystem::create_hard_link(dir / "a", dir / "hard");
    const std::string a = (dir / "a").string();
    struct SCase
    {
        std::string other;
        bool same;
    };
    const SCase cases[] = {
        {a, true},
        {(dir / "sub" / ".." / "a").string(), true},
        {(dir / "sub" / "soft").string(), true},
        {(dir / "hard").string(), true},
        {(dir / "b").string(), false},           // same bytes, another file
        {(dir / "missing").string(), false},     // not created yet
        {"", false},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(platform::IsSameFile(a, c.other), c.same) << c.other;
        EXPECT_EQ(platform::IsSameFile(c.other, a), c.same) << c.other;
    }
}
