/*
 * Exercises the file helpers on real files in a temporary folder. ReplaceFileContents writes new
 * bytes in place of whatever entry has the name, ReadWholeFile reads only regular files within a
 * byte limit, and IsRegularFile and ExamineFile classify what a path names. ExamineFile and
 * ReadWholeFile must give the same reason text: the system's error message for an entry that
 * cannot be reached, and a "not a regular file (...)" phrase naming the kind otherwise.
 */
#include "platform/FileContents.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

TEST(ReplaceFileContents, ReplacesALinkOrAFileWithoutFollowingItAndLeavesNothingBeside)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "target", "kept"));
    // A link planted at the name: replacing must swap the link itself for a file and leave its
    // target as it was.
    std::filesystem::create_symlink(dir / "target", dir / "planted");
    std::string error;
    ASSERT_TRUE(platform::ReplaceFileContents((dir / "planted").string(), "new", error)) << error;
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "planted"));
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "planted"), "new");
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "target"), "kept");

    ::chmod((dir / "target").c_str(), 0640);
    // The target was given mode 0640 just before; the replacement must keep that mode rather than
    // take a default.
    ASSERT_TRUE(platform::ReplaceFileContents((dir / "target").string(), "second", error)) << error;
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "target"), "second");
    // Masking with perms::all leaves only the 0777 permission bits, so the check is exactly owner
    // read/write plus group read.
    EXPECT_EQ(std::filesystem::status(dir / "target").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    // Only target and planted may be left: neither replacement may leave a temporary file beside
    // them.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 2);
}

TEST(ReplaceFileContents, AFolderThatCannotTakeTheFileNamesTheCause)
{
    testsupport::TempDir dir;
    std::string error;
    // The parent folder does not exist, so the write fails and the error text must contain the
    // full path it was given.
    EXPECT_FALSE(platform::ReplaceFileContents((dir / "missing" / "f").string(), "x", error));
    EXPECT_NE(error.find((dir / "missing" / "f").string()), std::string::npos) << error;
}

TEST(ReadWholeFile, ReadsRegularFilesWithinTheLimitOnly)
{
    testsupport::TempDir dir;
    // Three bytes with a NUL in the middle, built with an explicit length so the string is not cut
    // at the NUL.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "f", std::string("a\0b", 3)));
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::string bytes;
    EXPECT_EQ(platform::ReadWholeFile((dir / "f").string(), 3, bytes), platform::EReadWholeFile::ok);
    EXPECT_EQ(bytes, std::string("a\0b", 3));
    // A limit of 2 against the 3-byte file gives tooLarge and leaves the output empty, not partly
    // filled.
    EXPECT_EQ(platform::ReadWholeFile((dir / "f").string(), 2, bytes), platform::EReadWholeFile::tooLarge);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(platform::ReadWholeFile((dir / "missing").string(), 10, bytes), platform::EReadWholeFile::cannotOpen);
    // A folder is refused as cannotOpen, the same result as a missing file.
    EXPECT_EQ(platform::ReadWholeFile(dir.path().string(), 10, bytes), platform::EReadWholeFile::cannotOpen);
    // A FIFO would block a reader: refused without waiting for a writer.
    EXPECT_EQ(platform::ReadWholeFile((dir / "fifo").string(), 10, bytes), platform::EReadWholeFile::cannotOpen);
}

TEST(IsRegularFile, OnlyARegularFileOrALinkToOneCounts)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "file", "x"));
    std::filesystem::create_symlink(dir / "file", dir / "link");
    // A dangling link finds nothing when followed, so it must not count as a regular file.
    std::filesystem::create_symlink(dir / "missing", dir / "dangling");
    EXPECT_TRUE(platform::IsRegularFile((dir / "file").string()));
    EXPECT_TRUE(platform::IsRegularFile((dir / "link").string()));
    EXPECT_FALSE(platform::IsRegularFile((dir / "dangling").string()));
    EXPECT_FALSE(platform::IsRegularFile(dir.path().string()));
    EXPECT_FALSE(platform::IsRegularFile((dir / "missing").string()));
    // An empty path names nothing and is not a regular file.
    EXPECT_FALSE(platform::IsRegularFile(""));
}

// What a path names, and why it is no regular file in words that a message can carry.
TEST(ExamineFile, NamesWhatIsThereInsteadOfARegularFile)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "file", "x"));
    std::filesystem::create_symlink(dir / "file", dir / "link");
    std::filesystem::create_symlink(dir / "missing", dir / "dangling");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        platform::EFileState state;
        std::string reason;
    };
    // A regular file or a link to one leaves the reason empty; a path through a regular file
    // ("file/below") is missing with the not-a-directory message; folder, FIFO and device each get
    // their own kind in parentheses.
    const Case cases[] = {
        {(dir / "file").string(), platform::EFileState::regular, ""},
        {(dir / "link").string(), platform::EFileState::regular, ""},
        {(dir / "missing").string(), platform::EFileState::missing, "No such file or directory"},
        {(dir / "dangling").string(), platform::EFileState::missing, "No such file or directory"},
        {(dir / "file" / "below").string(), platform::EFileState::missing, "Not a directory"},
        {"", platform::EFileState::missing, "No such file or directory"},
        {dir.path().string(), platform::EFileState::notRegular, "not a regular file (a folder)"},
        {(dir / "fifo").string(), platform::EFileState::notRegular, "not a regular file (a FIFO)"},
        {"/dev/null", platform::EFileState::notRegular, "not a regular file (a device)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Seeded with "stale" so the check proves ExamineFile overwrites the reason, clearing it
        // for a regular file.
        std::string reason = "stale";
        EXPECT_EQ(platform::ExamineFile(c.path, reason), c.state);
        EXPECT_EQ(reason, c.reason);
    }

    // ReadWholeFile gives the same reasons when it cannot open.
    std::string bytes;
    // One string is reused across the three reads below, so each call must overwrite it, emptying
    // it when the read succeeds.
    std::string reason;
    EXPECT_EQ(platform::ReadWholeFile((dir / "fifo").string(), 10, bytes, &reason), platform::EReadWholeFile::cannotOpen);
    EXPECT_EQ(reason, "not a regular file (a FIFO)");
    EXPECT_EQ(platform::ReadWholeFile((dir / "missing").string(), 10, bytes, &reason),
              platform::EReadWholeFile::cannotOpen);
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_EQ(platform::ReadWholeFile((dir / "file").string(), 10, bytes, &reason), platform::EReadWholeFile::ok);
    EXPECT_EQ(reason, "");
}
