/*
 * Checks AdoptFileReader on an already open descriptor. The reader must read the file that
 * descriptor refers to, even after its path names another file, and report that file's device and
 * inode as its identity. A pipe end or a directory must be refused, with the descriptor closed,
 * and -1 must be refused.
 */
#include "common/kvf/KvfReader.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Persistance_Kvf::AdoptFileReader;

namespace {

bool IsOpenDescriptor(int fd)
{
    // Only EBADF proves the descriptor is closed, so any other fcntl failure still counts as open.
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

} // namespace

TEST(KvfFileReader, AdoptedDescriptorReadsItsFileWhateverItsNameBecomes)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "data", "0123456789"));
    const int fd = ::open((dir / "data").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat status {};
    // The status is taken before the unlink, so device and inode belong to the original file and
    // can be compared with Identity below.
    ASSERT_EQ(::fstat(fd, &status), 0);
    // Another file under the name since: the reader still reads the one it was given.
    ASSERT_EQ(::unlink((dir / "data").c_str()), 0);
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "data", "other"));

    // The test never closes fd itself after handing it over.
    const auto reader = AdoptFileReader(fd);
    ASSERT_NE(reader, nullptr);
    // 10 is the length of the first content; the replacement "other" would give 5.
    EXPECT_EQ(reader->Size(), 10);
    char bytes[4] = {};
    // Offset 6 plus 4 bytes ends exactly at byte 10, so the full count comes back and no short
    // read is involved.
    EXPECT_EQ(reader->ReadAt(6, bytes, sizeof bytes), 4);
    EXPECT_EQ(std::string(bytes, 4), "6789");
    const platform::SFileIdentity identity = reader->Identity();
    EXPECT_TRUE(identity.IsKnown());
    EXPECT_EQ(identity.device, static_cast<std::uint64_t>(status.st_dev));
    EXPECT_EQ(identity.inode, static_cast<std::uint64_t>(status.st_ino));
}

// What is no regular file is refused and its descriptor closed: a pipe would block the reads.
TEST(KvfFileReader, AnythingButARegularFileIsRefusedAndClosed)
{
    testsupport::TempDir dir;
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    // A pipe read end and a directory descriptor, neither of them a regular file.
    for (const int fd : {ends[0], folder}) {
        EXPECT_EQ(AdoptFileReader(fd), nullptr);
        EXPECT_FALSE(IsOpenDescriptor(fd));
    }
    EXPECT_EQ(AdoptFileReader(-1), nullptr);
    ::close(ends[1]);
}
