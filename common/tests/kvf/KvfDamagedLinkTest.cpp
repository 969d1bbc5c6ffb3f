#include "common/kvf/ByteOrder.h"
#include "common/kvf/KvfChannel.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "KvfTestHelpers.h"
#include "testsupport/kvf/KvfFixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

using namespace Persistance_Kvf;
using namespace Persistance_Kvf_Velin;
namespace LE = Persistance_Kvf::LittleEndian;
using testsupport::KvfFixturePacket;
using testsupport::MakeDatedPayload;

namespace {
constexpr std::int64_t kFirst = 13375;
constexpr int kCount = 10;
constexpr std::size_t kImu = 68;   // IMU packet (channel 0): 40-byte payload
constexpr std::size_t kGps = 83;   // GPS packet (channel 4): 55-byte payload
constexpr std::size_t kPair = kImu + kGps;
constexpr std::size_t kBack = 12;  // offsets of the links in a head
constexpr std::size_t kForward = 16;

std::size_t ImuAt(int i) { return kFirst + kPair * static_cast<std::size_t>(i); }
std::size_t GpsAt(int i) { return ImuAt(i) + kImu; }

// kCount IMU packets dated 0..9, each followed by a GPS packet.
std::vector<std::uint8_t> MakeInterleaved(const testsupport::TempDir& dir) {
    std::vector<KvfFixturePacket> packets;
    for (int i = 0; i < kCount; ++i) {
        packets.push_back({0, MakeDatedPayload(40, i)});
        packets.push_back({4, MakeDatedPayload(55, 100 + i)});
    }
    const auto path = dir / "source.velin";
    EXPECT_TRUE(testsupport::WriteVelinFixture(path.string(), packets));
    return kvftest::ReadBytes(path);
}

std::unique_ptr<CKvfVelinFileV3> OpenVelin(const std::filesystem::path& path) {
    auto file = std::make_unique<CKvfVelinFileV3>();
    S_kvfFileHeader header;
    bool unsupported = false;
    if (!file->Open(path.string(), false) || !file->ReadHeader(header, unsupported))
        return nullptr;
    return file;
}

std::vector<std::int64_t> ReadForward(CKvfChannel& channel) {
    std::vector<std::int64_t> dates;
    std::vector<std::uint8_t> buffer(64);
    std::uint32_t read = 0;
    channel.Rewind();
    while (dates.size() < 100 && channel.ReadNext(buffer.data(), 64, read))
        dates.push_back(LE::GetI64(buffer.data()));
    return dates;
}

// From the last packet back to the first.
std::vector<std::int64_t> ReadBackward(CKvfChannel& channel) {
    std::vector<std::int64_t> dates;
    std::vector<std::uint8_t> buffer(64);
    std::uint32_t read = 0;
    if (!channel.SeekLast() || !channel.ReadNext(buffer.data(), 64, read))
        return dates;
    while (dates.size() < 100 && channel.ReadPrevious(buffer.data(), 64, read))
        dates.push_back(LE::GetI64(buffer.data()));
    return dates;
}

std::vector<std::int64_t> Dates(int from, int to, int except = -1) {
    std::vector<std::int64_t> dates;
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1)
        if (i != except)
            dates.push_back(i);
    return dates;
}
} // namespace

// A link that does not lead to a packet of the channel used to end the walk in silence (or to
// jump over packets). The walk now scans from the packet that held the link and loses nothing.
TEST(KvfDamagedLinkTest, DamagedLinksAreBridgedWithoutLoss) {
    struct Case {
        const char* what;
        std::size_t field;    // kForward of IMU 2 or kBack of IMU 6
        std::uint32_t value;
    };
    const Case cases[] = {
        {"forward into a payload", kForward, kPair + 30},
        {"forward to a GPS packet further on", kForward, 3 * kPair + kImu},
        {"forward past the end of the file", kForward, 100000},
        {"forward inside its own packet", kForward, 8},
        {"back into a payload", kBack, kPair - 30},
        {"back to a GPS packet further back", kBack, 3 * kPair - kImu},
        {"back inside the packet before", kBack, 8},
    };
    testsupport::TempDir dir;
    const auto source = MakeInterleaved(dir);
    for (const Case& c : cases) {
        auto bytes = source;
        const std::size_t head = c.field == kForward ? ImuAt(2) : ImuAt(6);
        LE::PutU32(bytes.data() + head + c.field, c.value);
        const auto path = dir / "damaged.velin";
        ASSERT_TRUE(kvftest::WriteBytes(path, bytes));
        auto file = OpenVelin(path);
        ASSERT_NE(file, nullptr) << c.what;
        CKvfChannel& imu = *file->GetChannel(E_velinImu);
        EXPECT_EQ(ReadForward(imu), Dates(0, kCount - 1)) << c.what;
        EXPECT_EQ(ReadBackward(imu), Dates(kCount - 1, 0)) << c.what;
        EXPECT_EQ(ReadForward(*file->GetChannel(E_velinGps1)), Dates(100, 100 + kCount - 1)) << c.what;
        EXPECT_EQ(imu.GetSkippedBytes(), 0) << c.what;
    }
}

// Bytes that are not a whole packet are passed over up to the next whole packet, and the
// channel tells how much it passed over.
TEST(KvfDamagedLinkTest, DamagedPacketsArePassedOverAndCounted) {
    struct Case {
        const char* what;
        std::size_t at;         // byte to overwrite
        std::uint8_t value;
        std::vector<std::int64_t> forward;
        std::vector<std::int64_t> backward;
        std::int64_t skipped;   // by one forward and one backward walk
    };
    const Case cases[] = {
        // IMU 4's head: both walks reach it from a neighbour and search on.
        {"mark of a packet of the channel", ImuAt(4), 'x', Dates(0, 9, 4), Dates(9, 0, 4), 2 * kImu},
        {"trail of a packet of the channel", GpsAt(4) - 8, 'x', Dates(0, 9, 4), Dates(9, 0, 4), 2 * kImu},
        // GPS 4's length: the IMU links bridge it, nothing of the channel is lost.
        {"length of another channel's packet", GpsAt(4) + 4, 0xFF, Dates(0, 9), Dates(9, 0), 0},
    };
    testsupport::TempDir dir;
    const auto source = MakeInterleaved(dir);
    for (const Case& c : cases) {
        auto bytes = source;
        bytes[c.at] = c.value;
        const auto path = dir / "damaged.velin";
        ASSERT_TRUE(kvftest::WriteBytes(path, bytes));
        auto file = OpenVelin(path);
        ASSERT_NE(file, nullptr) << c.what;
        CKvfChannel& imu = *file->GetChannel(E_velinImu);
        EXPECT_EQ(ReadForward(imu), c.forward) << c.what;
        EXPECT_EQ(ReadBackward(imu), c.backward) << c.what;
        EXPECT_EQ(imu.GetSkippedBytes(), c.skipped) << c.what;
    }
    // The scan that follows the channel's last link meets a damaged packet of another channel:
    // it searches on to the next whole packet and says that it skipped those bytes.
    auto bytes = source;
    LE::PutU32(bytes.data() + ImuAt(3) + kForward, 0);
    LE::PutU32(bytes.data() + ImuAt(4) + kBack, 0);
    bytes[GpsAt(3)] = 'x';
    const auto path = dir / "scan.velin";
    ASSERT_TRUE(kvftest::WriteBytes(path, bytes));
    auto file = OpenVelin(path);
    ASSERT_NE(file, nullptr);
    CKvfChannel& imu = *file->GetChannel(E_velinImu);
    EXPECT_EQ(ReadForward(imu), Dates(0, 9));
    EXPECT_EQ(imu.GetSkippedBytes(), std::int64_t(kGps));
    EXPECT_EQ(ReadBackward(imu), Dates(9, 0));
    EXPECT_EQ(imu.GetSkippedBytes(), std::int64_t(2 * kGps));
    // A torn end is not damage: nothing counted, and the walk ends there.
    const auto cut = dir / "cut.velin";
    ASSERT_TRUE(kvftest::WriteBytes(cut, std::vector<std::uint8_t>(source.begin(), source.end() - 100)));
    auto torn = OpenVelin(cut);
    ASSERT_NE(torn, nullptr);
    EXPECT_EQ(ReadForward(*torn->GetChannel(E_velinImu)), Dates(0, 8));
    EXPECT_EQ(torn->GetChannel(E_velinImu)->GetSkippedBytes(), 0);
}

// Links are 32-bit: a newer packet more than 4 GiB after the last one seen is not linked to it,
// and SeekLast must search for it instead of trusting the remembered one. The gap is one large
// sparse packet of another channel, so the file takes little room on disk.
TEST(KvfDamagedLinkTest, SeekLastFindsAnUnlinkedPacketPast4GiB) {
    testsupport::TempDir dir;
    const auto path = dir / "large.velin";
    ASSERT_TRUE(testsupport::WriteVelinFixture(path.string(), {{0, MakeDatedPayload(40, 1)}}));
    const std::int64_t gap = kFirst + static_cast<std::int64_t>(kImu);
    const std::uint32_t gapLength = 0xFFFFFFF0U;
    auto writeAt = [&](std::int64_t at, const std::vector<std::uint8_t>& bytes) {
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    };
    auto packet = [](std::uint16_t channel, std::uint32_t total, std::uint32_t index) {
        S_kvfPacketHead head;
        head.channelId = channel;
        head.totalLength = total;
        head.index = index;
        std::vector<std::uint8_t> bytes(S_kvfPacketHead::kSize);
        head.Encode(bytes.data());
        return bytes;
    };
    auto trail = [](std::uint16_t channel, std::uint32_t total) {
        S_kvfPacketTrail value;
        value.channelId = channel;
        value.totalLength = total;
        std::vector<std::uint8_t> bytes(S_kvfPacketTrail::kSize);
        value.Encode(bytes.data());
        return bytes;
    };
    writeAt(gap, packet(4, gapLength, 0));
    writeAt(gap + gapLength - 8, trail(4, gapLength));
    auto reader = OpenVelin(path);
    ASSERT_NE(reader, nullptr);
    CKvfChannel& imu = *reader->GetChannel(E_velinImu);
    ASSERT_EQ(ReadForward(imu), Dates(1, 1));
    ASSERT_TRUE(imu.SeekLast());
    EXPECT_EQ(imu.GetCursor().GetOffset(), kFirst);
    // The writer appends the channel's next packet past the gap: too far for either link.
    const std::int64_t next = gap + gapLength;
    auto bytes = packet(0, kImu, 1);
    const auto payload = MakeDatedPayload(40, 2);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    const auto end = trail(0, kImu);
    bytes.insert(bytes.end(), end.begin(), end.end());
    writeAt(next, bytes);
    ASSERT_TRUE(imu.SeekLast());
    EXPECT_EQ(imu.GetCursor().GetOffset(), next);
    std::vector<std::uint8_t> buffer(64);
    std::uint32_t read = 0;
    ASSERT_TRUE(imu.ReadNext(buffer.data(), 64, read));
    EXPECT_EQ(LE::GetI64(buffer.data()), 2);
}
