/*
 * Exercises platform::CFile. A create-mode open truncates existing content. A shared reader opened
 * beside a writer sees the writer's later writes and truncation through Size and ReadAt. Open
 * refuses a missing path, a directory, a FIFO and an empty path.
 */
#include "platform/File.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(File, CreateTruncatesAndReadsBack) {
    testsupport::TempDir dir;
    const std::string path = (dir / "data.bin").string();
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "data.bin", std::string(100, 'x')));
    platform::CFile writer;
    ASSERT_TRUE(writer.Open(path, platform::CFile::Mode::CreateReadWrite));
    // The 100 bytes written just before prove the create mode truncated the file.
    EXPECT_EQ(writer.Size(), 0);
    ASSERT_TRUE(writer.WriteAt(5, "abc", 3));
    // Writing 3 bytes at offset 5 extends the file to 5 + 3 = 8.
    EXPECT_EQ(writer.Size(), 8);
    // A reader opens the file while the writer holds it, and follows what it adds.
    platform::CFile reader;
    ASSERT_TRUE(reader.Open(path, platform::CFile::Mode::OpenReadShared));
    char buffer[16] = {};
    // Sixteen bytes are asked for but only 3 exist past offset 5, so the read is short.
    EXPECT_EQ(reader.ReadAt(5, buffer, 16), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    ASSERT_TRUE(writer.WriteAt(8, "de", 2));
    // Size is queried again and reflects the writer's append: 8 + 2 = 10.
    EXPECT_EQ(reader.Size(), 10);
    EXPECT_EQ(reader.ReadAt(8, buffer, 16), 2);
    EXPECT_FALSE(reader.WriteAt(0, "z", 1));  // read only
    EXPECT_TRUE(writer.Truncate(6));
    EXPECT_EQ(reader.Size(), 6);
    // A negative offset is reported as -1 rather than as a byte count.
    EXPECT_EQ(reader.ReadAt(-1, buffer, 1), -1);
    EXPECT_TRUE(writer.Close());
    EXPECT_FALSE(writer.IsOpen());
}

TEST(File, RefusesWhatIsNotARegularFile) {
    testsupport::TempDir dir;
    platform::CFile file;
    EXPECT_FALSE(file.Open((dir / "missing.bin").string(), platform::CFile::Mode::OpenReadShared));
    // The same object is reused after a failed open.
    EXPECT_FALSE(file.Open(dir.path().string(), platform::CFile::Mode::OpenReadShared));
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(file.Open(fifo, platform::CFile::Mode::OpenReadShared));  // must not block
    EXPECT_FALSE(file.Open("", platform::CFile::Mode::OpenReadShared));
}
