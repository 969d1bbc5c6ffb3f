#include "platform/FileLock.h"

#include "platform/Folder.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::CFileLock;
using Access = platform::CFileLock::EAccess;
using Result = platform::CFileLock::Result;

namespace
{

namespace fs = std::filesystem;

std::size_t EntriesIn(const fs::path& folder)
{
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++entries;
    return entries;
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
    EXPECT_EQ(second.Lock(AT_FDCWD, path, Access::writeOnly), Result::Failed);  // nothing to lock, nothing made
    EXPECT_EQ(second.Error(), ENOENT);
    EXPECT_FALSE(fs::exists(path));

    ASSERT_EQ(first.Create(folder.Descriptor(), "result.lock", 0644), Result::Locked);
    EXPECT_TRUE(first.IsLocked());
    for (const Access access : {Access::read, Access::writeOnly})
    {
        EXPECT_EQ(second.Lock(AT_FDCWD, path, access), Result::Busy);
        EXPECT_FALSE(second.IsOpen());
    }
    first.Release();
    EXPECT_EQ(second.Lock(AT_FDCWD, path, Access::read), Result::Locked);
    EXPECT_EQ(first.Lock(folder.Descriptor(), "result.lock", Access::writeOnly), Result::Busy);
}

// A file is made new, never opened over what has its name, with the mode as the file-creation
// mask leaves it; what has the name is left as it was.
TEST(FileLock, CreateMakesANewFile)
{
    const struct
    {
        const char* name;
        std::function<void(const fs::path&)> plant;  // at r.lock
    } cases[] = {
        {"nothing", [](const fs::path&) {}},
        {"a file", [](const fs::path& at) { ASSERT_TRUE(testsupport::WriteFileBytes(at, "the user's")); }},
        {"a link to a file", [](const fs::path& at) { fs::create_symlink("victim", at); }},
        {"a link to nothing", [](const fs::path& at) { fs::create_symlink("missing", at); }},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        ASSERT_TRUE(testsupport::WriteFileBytes(dir / "victim", "the user's thesis"));
        ASSERT_NO_FATAL_FAILURE(c.plant(dir / "r.lock"));
        const std::size_t entries = EntriesIn(dir.path());
        platform::CFolder folder;
        std::string reason;
        ASSERT_TRUE(folder.Open(dir.path().string(), reason)) << reason;
        CFileLock made;
        const mode_t mask = ::umask(027);
        const Result result = made.Create(folder.Descriptor(), "r.lock", 0666);
        ::umask(mask);
        EXPECT_EQ(testsupport::ReadFileBytes(dir / "victim"), "the user's thesis");
        EXPECT_FALSE(fs::exists(dir / "missing"));
        if (std::string(c.name) == "nothing")
        {
            ASSERT_EQ(result, Result::Locked);
            struct stat status {};
            ASSERT_EQ(::lstat((dir / "r.lock").c_str(), &status), 0);
            EXPECT_TRUE(S_ISREG(status.st_mode));
            EXPECT_EQ(status.st_mode & 07777, 0640u);
            EXPECT_EQ(EntriesIn(dir.path()), entries + 1);
            continue;
        }
        EXPECT_EQ(result, Result::Failed);
        EXPECT_EQ(made.Error(), EEXIST);
        EXPECT_FALSE(made.IsOpen());
        EXPECT_EQ(EntriesIn(dir.path()), entries);
        if (std::string(c.name) == "a file")
        {
            EXPECT_EQ(testsupport::ReadFileBytes(dir / "r.lock"), "the user's");
        }
    }
}

// The lock is taken on the file in a folder held open: the folder may be renamed, the holder
// still excludes whoever comes by the new path.
TEST(FileLock, NamedInAFolderHeldOpen)
{
    testsupport::TempDir dir;
    fs::create_directory(dir / "a");
    platform::CFolder folder;
    std::string reason;
    ASSERT_TRUE(folder.Open((dir / "a").string(), reason)) << reason;
    CFileLock held;
    ASSERT_EQ(held.Create(folder.Descriptor(), "r.lock", 0644), Result::Locked);
    fs::rename(dir / "a", dir / "b");
    CFileLock other;
    EXPECT_EQ(other.Lock(AT_FDCWD, (dir / "b" / "r.lock").string(), Access::writeOnly), Result::Busy);
}

// The lock covers the file at the name: once the holder's file is removed and another made in its
// place, the new one is free.
TEST(FileLock, TheLockCoversTheFileAtTheName)
{
    testsupport::TempDir dir;
    platform::CFolder folder;
    std::string reason;
    ASSERT_TRUE(folder.Open(dir.path().string(), reason)) << reason;
    CFileLock first;
    ASSERT_EQ(first.Create(folder.Descriptor(), "r.lock", 0644), Result::Locked);
    fs::remove(dir / "r.lock");
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "r.lock", ""));
    CFileLock second;
    EXPECT_EQ(second.Lock(folder.Descriptor(), "r.lock", Access::read), Result::Locked);
    CFileLock third;
    EXPECT_EQ(third.Lock(folder.Descriptor(), "r.lock", Access::read), Result::Busy);
}

TEST(FileLock, WhatCannotBeLocked)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "target", ""));
    fs::create_symlink(dir / "target", dir / "link");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const struct
    {
        const char* name;
        std::string path;
        int error;
        int writeOnlyError = 0; // when not `error`
    } cases[] = {
        {"a folder", dir.path().string(), EISDIR},
        {"a missing folder", (dir / "missing" / "x").string(), ENOENT},
        {"no name", "", ENOENT},
        // A link planted at the name is not followed.
        {"a link", (dir / "link").string(), ELOOP},
        // Never waited on for a writer.
        {"a FIFO", (dir / "fifo").string(), EINVAL, ENXIO},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const Access access : {Access::writeOnly, Access::read})
        {
            CFileLock lock;
            EXPECT_EQ(lock.Lock(AT_FDCWD, c.path, access), Result::Failed);
            EXPECT_EQ(lock.Error(), access == Access::writeOnly && c.writeOnlyError != 0 ? c.writeOnlyError : c.error);
            EXPECT_FALSE(lock.IsOpen());
        }
    }
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "target"), "");
}

// Whether another holder has a file's lock, told without keeping it.
TEST(FileLock, TestTellsWhetherAnotherHolderHasIt)
{
    testsupport::TempDir dir;
    platform::CFolder folder;
    std::string reason;
    ASSERT_TRUE(folder.Open(dir.path().string(), reason)) << reason;
    CFileLock holder;
    ASSERT_EQ(holder.Create(folder.Descriptor(), "r.lock", 0644), Result::Locked);
    const int fd = ::open((dir / "r.lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(CFileLock::Test(fd), Result::Busy);
    holder.Release();
    EXPECT_EQ(CFileLock::Test(fd), Result::Locked);
    // Given back at once: the next holder takes it.
    CFileLock next;
    EXPECT_EQ(next.Lock(folder.Descriptor(), "r.lock", Access::read), Result::Locked);
    ::close(fd);
}

// Who holds a file's lock, as the system lists it: this process for its own lock, no one named
// for an open-file-description lock, no one once it is given back.
TEST(FileLock, TheSystemListsWhoHoldsALock)
{
    testsupport::TempDir dir;
    platform::CFolder folder;
    std::string reason;
    ASSERT_TRUE(folder.Open(dir.path().string(), reason)) << reason;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "other", ""));
    CFileLock holder;
    ASSERT_EQ(holder.Create(folder.Descriptor(), "r.lock", 0644), Result::Locked);
    platform::SPathStatus file;
    ASSERT_TRUE(platform::QueryOpenStatus(holder.Descriptor(), file));
    EXPECT_EQ(CFileLock::Holders(file.identity), std::vector<long>{::getpid()});
    platform::SPathStatus other;
    ASSERT_TRUE(platform::QueryEntryStatus(folder.Descriptor(), "other", other));
    EXPECT_EQ(CFileLock::Holders(other.identity), std::vector<long>());
    holder.Release();
    EXPECT_EQ(CFileLock::Holders(file.identity), std::vector<long>());
    const int fd = ::open((dir / "r.lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock range {};
    range.l_type = F_RDLCK;
    range.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &range), 0);
    EXPECT_EQ(CFileLock::Holders(file.identity), std::vector<long>{0});
    ::close(fd);
}
