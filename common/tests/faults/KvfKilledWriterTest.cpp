// A writer process killed while it appends: what it leaves is refused at the header, or reads
// back as whole packets, each channel in order from its first, forwards and backwards, with
// nothing but a cut packet after the last one.
#include "common/kvf/ByteOrder.h"
#include "common/kvf/KvfChannel.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "testsupport/TempDir.h"
#include "testsupport/kvf/KvfFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Persistance_Kvf;
using namespace Persistance_Kvf_Velin;
namespace LE = Persistance_Kvf::LittleEndian;

namespace {

constexpr std::uint32_t kImuSize = 40;
constexpr std::uint32_t kGpsSize = 55;
constexpr int kGpsEvery = 10;

// Appends IMU packets (date i) with a GPS packet (date i) every kGpsEvery, until killed.
// Every packet is flushed, so that link patches of earlier packets are written all the time.
[[noreturn]] void WriteUntilKilled(const std::string& path) {
    CKvfVelinFileV3 writer;
    if (!writer.Open(path, true) || !writer.Create(testsupport::MakeKvfHeader()))
        _exit(2);
    for (int i = 0; i < 2'000'000; ++i) {
        const auto imu = testsupport::MakeDatedPayload(kImuSize, i);
        if (!writer.AppendPacket(0, imu.data(), kImuSize))
            _exit(3);
        if (i % kGpsEvery == 0) {
            const auto gps = testsupport::MakeDatedPayload(kGpsSize, i);
            if (!writer.AppendPacket(4, gps.data(), kGpsSize))
                _exit(3);
        }
        if (!writer.Flush())
            _exit(4);
    }
    _exit(5);
}

std::int64_t FileSize(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

// Starts the writer, kills it once the file holds `bytes` bytes, and waits for it.
void KillWriterAt(const std::string& path, std::int64_t bytes) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
        WriteUntilKilled(path);
    for (int wait = 0; wait < 200'000 && FileSize(path) < bytes; ++wait)
        usleep(50);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;
}

// Reads a channel both ways; the dates of its packets, checked against their indices.
struct SWalk {
    std::vector<std::int64_t> forward, backward;
    bool indexed = true;
};

SWalk Walk(CKvfChannel& channel, std::uint32_t size) {
    SWalk walk;
    std::vector<std::uint8_t> buffer(size);
    std::uint32_t read = 0;
    S_kvfPacketHead head;
    channel.Rewind(); // false while the channel has no packet yet
    while (walk.forward.size() < 3'000'000 && channel.ReadNext(buffer.data(), size, read, &head)) {
        walk.indexed = walk.indexed && read == size && head.index == walk.forward.size();
        walk.forward.push_back(LE::GetI64(buffer.data()));
    }
    // SeekLast puts the cursor on the last packet: read it, then walk back from after it.
    if (channel.SeekLast() && channel.ReadNext(buffer.data(), size, read)) {
        while (walk.backward.size() < 3'000'000 && channel.ReadPrevious(buffer.data(), size, read, &head))
            walk.backward.insert(walk.backward.begin(), LE::GetI64(buffer.data()));
    }
    return walk;
}

} // namespace

TEST(KvfKilledWriterTest, WhatIsLeftReadsBackAsWholePackets) {
    const std::int64_t kFirst = 13375; // header block of an input file
    for (const std::int64_t killAt : {std::int64_t{0}, kFirst, kFirst + 20'000, kFirst + 300'000}) {
        SCOPED_TRACE("killed at " + std::to_string(killAt));
        testsupport::TempDir dir;
        const std::string path = (dir / "killed.velin").string();
        KillWriterAt(path, killAt);

        CKvfVelinFileV3 file;
        S_kvfFileHeader header;
        bool unsupported = false;
        if (!file.Open(path, false) || !file.ReadHeader(header, unsupported)) {
            // Killed before the header block was written: refused, not read as empty.
            EXPECT_LT(FileSize(path), kFirst);
            continue;
        }
        const SWalk imu = Walk(*file.GetChannel(E_velinImu), kImuSize);
        const SWalk gps = Walk(*file.GetChannel(E_velinGps1), kGpsSize);
        EXPECT_TRUE(imu.indexed);
        EXPECT_TRUE(gps.indexed);
        for (std::size_t i = 0; i < imu.forward.size(); ++i)
            ASSERT_EQ(imu.forward[i], static_cast<std::int64_t>(i));
        for (std::size_t i = 0; i < gps.forward.size(); ++i)
            ASSERT_EQ(gps.forward[i], static_cast<std::int64_t>(i * kGpsEvery));
        EXPECT_EQ(imu.backward, imu.forward);
        EXPECT_EQ(gps.backward, gps.forward);
        // The GPS packet of date i follows the IMU packet of date i: only the last can be missing.
        const std::size_t n = imu.forward.size();
        const std::size_t gpsDates = (n + kGpsEvery - 1) / kGpsEvery;
        EXPECT_TRUE(gps.forward.size() == gpsDates || (gps.forward.size() + 1 == gpsDates && (n - 1) % kGpsEvery == 0))
            << n << " IMU packets, " << gps.forward.size() << " GPS packets";

        // Every whole packet was read: what follows the last one is less than one packet.
        const std::int64_t end = kFirst + static_cast<std::int64_t>(n) * (kImuSize + kPacketOverhead) +
                                 static_cast<std::int64_t>(gps.forward.size()) * (kGpsSize + kPacketOverhead);
        EXPECT_GE(FileSize(path), end);
        EXPECT_LT(FileSize(path) - end, static_cast<std::int64_t>(kGpsSize + kPacketOverhead));
        file.SetPointer(file.GetEndPosition());
        S_kvfPacketHead last;
        if (n > 0) {
            ASSERT_TRUE(file.FindLastPacket(last));
            EXPECT_EQ(file.GetPointer() + last.totalLength, end);
        }
        if (killAt > kFirst) {
            EXPECT_GT(n, 0u);
        }
    }
}
