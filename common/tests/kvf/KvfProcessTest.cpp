/*
 * Runs a KVF writer in a forked child process and checks the file from the parent, either while it
 * grows or after the child exits. The first test tails the file: the parent retries opening until
 * the header block is readable, then drains each channel with ReadNext until every packet is seen.
 * The second makes a flush fail under a file size limit and checks two things: only whole packets
 * reach the disk, and the pending packets are written later with correct links. Child exit codes
 * name the step that failed, and WaitChild hands them to the parent.
 */
#include "common/kvf/ByteOrder.h"
#include "common/kvf/KvfChannel.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "KvfTestHelpers.h"
#include "testsupport/kvf/KvfFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Persistance_Kvf;
using namespace Persistance_Kvf_Velin;
namespace LE = Persistance_Kvf::LittleEndian;
using testsupport::MakeDatedPayload;

namespace {
// Offset of the first packet in an input file, as pinned by the empty-file test.
constexpr std::int64_t kFirst = 13375;

int WaitChild(pid_t pid) {
    int status = 0;
    // -1 covers both a failed wait and a child ended by a signal, so it never equals a success
    // code.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
} // namespace

// A writer process appends IMU packets with sparse GPS packets, flushing as it goes, while
// this process follows the file: every packet is seen once, in order.
TEST(KvfProcessTest, ReaderTailsAWriterProcess) {
    testsupport::TempDir dir;
    const std::string path = (dir / "tail.velin").string();
    constexpr int kImu = 5000;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, which skips atexit handlers, so the test framework's
    // teardown does not run in the child.
    if (pid == 0) {
        CKvfVelinFileV3 writer;
        // The flush right after Create lets the reader parse the header before any packet exists.
        if (!writer.Open(path, true) || !writer.Create(testsupport::MakeKvfHeader()) || !writer.Flush())
            _exit(2);
        for (int i = 0; i < kImu; ++i) {
            // Each payload starts with i as its 64-bit date, which the reader checks to prove
            // order.
            const auto imu = MakeDatedPayload(40, i);
            if (!writer.AppendPacket(0, imu.data(), 40))
                _exit(3);
            // Slot 4 is GPS_1: one GPS packet for every 50 IMU packets, 100 in all.
            if (i % 50 == 0) {
                const auto gps = MakeDatedPayload(55, i);
                if (!writer.AppendPacket(4, gps.data(), 55))
                    _exit(3);
            }
            // Periodic flushes let the reader see packets in batches while the file grows.
            if (i % 37 == 0) {
                if (!writer.Flush())
                    _exit(4);
                usleep(200);
            }
        }
        _exit(writer.Close() ? 0 : 5);
    }
    // Wait for the header block, then follow both channels.
    std::unique_ptr<CKvfVelinFileV3> reader;
    // Open or ReadHeader fails until the child has flushed the header, so retry 20000 times at 0.5
    // ms, about ten seconds.
    for (int attempt = 0; attempt < 20000 && !reader; ++attempt) {
        auto file = std::make_unique<CKvfVelinFileV3>();
        S_kvfFileHeader header;
        bool unsupported = false;
        if (file->Open(path, false) && file->ReadHeader(header, unsupported))
            reader = std::move(file);
        else
            usleep(500);
    }
    ASSERT_NE(reader, nullptr);
    CKvfChannel* imu = reader->GetChannel(E_velinImu);
    CKvfChannel* gps = reader->GetChannel(E_velinGps1);
    std::vector<std::uint8_t> buffer(64);
    std::uint32_t read = 0;
    int imuSeen = 0, gpsSeen = 0, idle = 0;
    bool ordered = true;
    // Stop once both counts are reached, or after 40000 idle rounds of 0.5 ms, about 20 seconds
    // with nothing new.
    while ((imuSeen < kImu || gpsSeen < kImu / 50) && idle < 40000) {
        bool progressed = false;
        // The loop relies on ReadNext returning false at the current end and resuming from there
        // once more packets are flushed.
        while (imu->ReadNext(buffer.data(), 64, read)) {
            ordered = ordered && LE::GetI64(buffer.data()) == imuSeen;
            ++imuSeen;
            progressed = true;
        }
        while (gps->ReadNext(buffer.data(), 64, read)) {
            ordered = ordered && LE::GetI64(buffer.data()) == gpsSeen * 50;
            ++gpsSeen;
            progressed = true;
        }
        if (!progressed) {
            ++idle;
            usleep(500);
        }
    }
    EXPECT_EQ(WaitChild(pid), 0);
    EXPECT_TRUE(ordered);
    EXPECT_EQ(imuSeen, kImu);
    EXPECT_EQ(gpsSeen, kImu / 50);
    // After the writer has closed, nothing remains past the last packet.
    EXPECT_FALSE(imu->ReadNext(buffer.data(), 64, read));
}

// A write that fails part-way (file size limit reached) leaves no torn bytes, and the packets
// whose appends succeeded are written by a later Flush, in order and linked.
TEST(KvfProcessTest, FailedWriteLeavesNoGarbageAndLosesNothing) {
    testsupport::TempDir dir;
    const std::string path = (dir / "torn.velin").string();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        CKvfVelinFileV3 writer;
        if (!writer.Open(path, true) || !writer.Create(testsupport::MakeKvfHeader()) || !writer.Flush())
            _exit(2);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t saved = limit.rlim_cur;
        // 1000 bytes past the header hold the first ten packets (10 * 68 = 680) but not twenty
        // (1360).
        limit.rlim_cur = static_cast<rlim_t>(kFirst + 1000);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(3);
        for (int i = 0; i < 10; ++i)
            if (!writer.AppendPacket(0, MakeDatedPayload(40, i).data(), 40))
                _exit(4);
        if (!writer.Flush())
            _exit(4);
        for (int i = 10; i < 20; ++i)
            if (!writer.AppendPacket(0, MakeDatedPayload(40, i).data(), 40))
                _exit(4);
        if (writer.Flush())
            _exit(5);  // the limit must have made this block fail
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 || info.st_size != kFirst + 10 * 68)
            _exit(6);  // torn bytes left behind
        limit.rlim_cur = saved;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(7);
        // Appends still succeed after the failed flush; Close writes the ten held packets and
        // these five.
        for (int i = 20; i < 25; ++i)
            if (!writer.AppendPacket(0, MakeDatedPayload(40, i).data(), 40))
                _exit(8);
        _exit(writer.Close() ? 0 : 9);
    }
    ASSERT_EQ(WaitChild(pid), 0);
    const auto bytes = kvftest::ReadBytes(path);
    ASSERT_EQ(bytes.size(), std::size_t(kFirst + 25 * 68));
    CKvfVelinFileV3 file;
    S_kvfFileHeader header;
    bool unsupported = false;
    ASSERT_TRUE(file.Open(path, false));
    ASSERT_TRUE(file.ReadHeader(header, unsupported));
    CKvfChannel* imu = file.GetChannel(E_velinImu);
    std::vector<std::uint8_t> buffer(40);
    std::uint32_t read = 0;
    S_kvfPacketHead head;
    for (std::uint32_t k = 0; k < 25; ++k) {
        ASSERT_TRUE(imu->ReadNext(buffer.data(), 40, read, &head)) << k;
        EXPECT_EQ(LE::GetI64(buffer.data()), std::int64_t(k));
        EXPECT_EQ(head.index, k);
        // Packets lie 68 bytes apart, so each link is 68, with 0 at both ends of the chain.
        EXPECT_EQ(head.backOffset, k == 0 ? 0U : 68U);
        EXPECT_EQ(head.forwardOffset, k == 24 ? 0U : 68U);
    }
}
