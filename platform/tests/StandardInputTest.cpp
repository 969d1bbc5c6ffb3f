/*
 * Checks that platform::WakeableReader reads a pipe's bytes and then returns 0 at end of input. It
 * also checks that Wake from another thread ends a read blocked on a pipe whose writer stays open,
 * returning -1, and that the reader stays woken afterwards.
 */
#include "platform/StandardInput.h"

#include <gtest/gtest.h>

#include <thread>

#include <unistd.h>

namespace {

// Owns both ends of a pipe; an end is -1 when pipe(2) failed or once it is closed, so each end is
// closed at most once.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int fds[2];
        if (::pipe(fds) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe()
    {
        CloseWrite();
        if (read >= 0)
            ::close(read);
    }
    void CloseWrite()
    {
        if (write >= 0)
            ::close(write);
        write = -1;
    }
};

TEST(WakeableReader, ReadsDataThenEndOfInput)
{
    Pipe pipe;
    ASSERT_EQ(::write(pipe.write, "abc", 3), 3);
    pipe.CloseWrite();
    platform::WakeableReader reader(pipe.read);
    char buffer[16];
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), 0);
}

TEST(WakeableReader, WakeEndsABlockedReadWhileTheWriterStaysOpen)
{
    Pipe pipe;
    platform::WakeableReader reader(pipe.read);
    std::thread waker([&] { reader.Wake(); });
    char buffer[16];
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), -1);
    waker.join();
    // Woken for good: later reads fail at once, even with data waiting.
    ASSERT_EQ(::write(pipe.write, "x", 1), 1);
    EXPECT_EQ(reader.Read(buffer, sizeof buffer), -1);
    EXPECT_TRUE(reader.IsWoken());
}

} // namespace
