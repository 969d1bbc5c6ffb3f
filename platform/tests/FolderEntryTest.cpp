#include "platform/FolderEntry.h"

#include "platform/Folder.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <sys/stat.h>

namespace
{

namespace fs = std::filesystem;

// A whole file is given a new name beside another, never over what has that name.
TEST(FolderEntry, RenameToNewNameNeverReplaces)
{
    const struct
    {
        const char* name;
        bool source;
        bool taken;
        int error;  // 0: renamed
    } cases[] = {
        {"a free name", true, false, 0},
        {"a name taken", true, true, EEXIST},
        {"no file to rename", false, false, ENOENT},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        platform::CFolder folder;
        std::string reason;
        ASSERT_TRUE(folder.Open(dir.path().string(), reason)) << reason;
        if (c.source)
        {
            ASSERT_TRUE(testsupport::WriteFileBytes(dir / ".own", "new"));
        }
        if (c.taken)
        {
            ASSERT_TRUE(testsupport::WriteFileBytes(dir / "kept", "the user's"));
        }
        errno = 0;
        EXPECT_EQ(platform::RenameToNewName(folder.Descriptor(), ".own", "kept"), c.error == 0);
        if (c.error != 0)
        {
            EXPECT_EQ(errno, c.error);
        }
        EXPECT_EQ(testsupport::ReadFileBytes(dir / "kept"), c.taken ? "the user's" : c.source ? "new" : "");
        EXPECT_EQ(fs::exists(dir / ".own"), c.source && c.error != 0);
    }
}

TEST(FolderEntry, WhereOthersMayReplaceAnyEntry)
{
    const struct
    {
        mode_t mode;
        bool others;
    } cases[] = {
        {0755, false}, {0775, true}, {0777, true}, {01777, false}, {02775, true}, {03775, false}, {0700, false},
    };
    testsupport::TempDir dir;
    platform::CFolder folder;
    std::string reason;
    ASSERT_TRUE(folder.Open(dir.path().string(), reason)) << reason;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(::chmod(dir.path().c_str(), c.mode), 0);
        EXPECT_EQ(platform::OthersMayReplaceAnyEntry(folder.Descriptor()), c.others);
    }
    ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
}

}  // namespace
