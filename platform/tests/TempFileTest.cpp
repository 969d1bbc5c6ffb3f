/*
 * Tests the platform's temporary files. CreateTempFile makes distinct empty files named from the
 * prefix in the given folder, and leaves the out path untouched when it fails.
 * OpenNamelessTempFile, in either of its ways, gives a usable close-on-exec descriptor to a file
 * its folder no longer lists; which name the file had is read through /proc/self/fd.
 */
#include "platform/TempFile.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(TempFile, CreatesDistinctEmptyFilesWithThePrefix)
{
    testsupport::TempDir dir;
    std::string first, second;
    ASSERT_TRUE(platform::CreateTempFile(dir.path().string(), "LST", first));
    ASSERT_TRUE(platform::CreateTempFile(dir.path().string(), "LST", second));
    EXPECT_NE(first, second);
    EXPECT_EQ(std::filesystem::path(first).parent_path(), dir.path());
    // rfind with position 0 can only match at the start, so it returns 0 only when the name begins
    // with "LST".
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

// What a descriptor of this process names, as /proc shows it.
std::string DescriptorTarget(int fd)
{
    std::error_code ec;
    // With the error_code overload a missing link gives an empty path instead of throwing, so a
    // failed lookup shows only as a failed expectation.
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
}

bool UnnamedFilesAllowed(const std::filesystem::path& folder)
{
    // O_TMPFILE makes an unnamed file in the folder; where the file system refuses it, the unnamed
    // way is expected to fall back to a named file.
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Made either way, the file is usable and its folder holds nothing of it; made unnamed where
// the file system allows it, it never had the prefix's name, not even for a moment.
TEST(TempFile, NamelessFilesLeaveNothingInTheirFolder)
{
    testsupport::TempDir dir;
    const bool unnamed = UnnamedFilesAllowed(dir.path());
    const std::pair<platform::ENamelessTempFile, bool> cases[] = {
        {platform::ENamelessTempFile::unnamedFirst, unnamed},
        {platform::ENamelessTempFile::namedThenUnlinked, false},
    };
    for (const auto& [way, neverNamed] : cases) {
        SCOPED_TRACE(static_cast<int>(way));
        const int fd = platform::OpenNamelessTempFile(dir.path().string(), "LST", way);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        EXPECT_EQ(::write(fd, "records", 7), 7);
        char back[8] = {};
        EXPECT_EQ(::pread(fd, back, 7, 0), 7);
        EXPECT_STREQ(back, "records");
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
        const std::string target = DescriptorTarget(fd);
        // Linux shows an unlinked file's link as its former path followed by " (deleted)"; an
        // O_TMPFILE file shows a name the kernel chose, not the prefix.
        EXPECT_EQ(target.rfind(dir.path().string() + "/", 0), 0u) << target;
        EXPECT_TRUE(target.ends_with(" (deleted)")) << target;
        const std::string name = std::filesystem::path(target).filename().string();
        EXPECT_EQ(name.rfind("LST", 0) == 0, !neverNamed) << target;
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        ::close(fd);
    }
    if (!unnamed)
        std::printf("no unnamed files in %s: only the named way was seen\n", dir.path().c_str());
    for (const auto way : {platform::ENamelessTempFile::unnamedFirst, platform::ENamelessTempFile::namedThenUnlinked})
        EXPECT_EQ(platform::OpenNamelessTempFile((dir.path() / "missing").string(), "LST", way), -1);
}

} // namespace
