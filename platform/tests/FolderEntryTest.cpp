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

// The group's writing counts only where this user is of the group: for another, the folder lets
// its group, not every user, replace entries.
TEST(FolderEntry, WhereOthersMayReplaceAnyEntry)
{
    const struct
    {
        mode_t mode;
        bool ofTheGroup;
        bool others;
    } cases[] = {
        {0755, true, false},  {0775, true, true},   {0777, true, true},    {01777, true, false},
        {02775, true, true},  {03775, true, false}, {0700, true, false},   {0775, false, false},
        {02775, false, false}, {0777, false, true},  {0757, false, true},  {01777, false, false},
    };
    testsupport::TempDir dir;
    platform::CFolder folder;
    std::string reason;
    ASSERT_TRUE(folder.Open(dir.path().string(), reason)) << reason;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + (c.ofTheGroup ? " of the group" : " of another group"));
        // A group this process is not of needs root to give.
        const gid_t group = c.ofTheGroup ? ::getegid() : 50000;
        if (!c.ofTheGroup && (::geteuid() != 0 || ::getegid() == group))
            continue;
        ASSERT_EQ(::chown(dir.path().c_str(), static_cast<uid_t>(-1), group), 0);
        ASSERT_EQ(::chmod(dir.path().c_str(), c.mode), 0);
        EXPECT_EQ(platform::OthersMayReplaceAnyEntry(folder.Descriptor()), c.others);
    }
    ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
}

// A local disk's locks are seen by every machine that can reach it; the statfs of a network share
// is shown by the fault library in the programs' tests.
TEST(FolderEntry, LocksOfALocalDiskReachEveryMachine)
{
    testsupport::TempDir dir;
    platform::CFolder folder;
    std::string reason;
    ASSERT_TRUE(folder.Open(dir.path().string(), reason)) << reason;
    EXPECT_TRUE(platform::LocksReachEveryMachine(folder.Descriptor()));
}

}  // namespace
