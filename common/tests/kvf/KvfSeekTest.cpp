// Positioning a channel on its n-th packet, the forward resynchronisation, and the walks that
// take a head along, on interleaved, bursty and damaged files.
#include "common/kvf/ByteOrder.h"
#include "common/kvf/KvfChannel.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "testsupport/kvf/PacketFileBuilder.h"
#include "testsupport/kvf/TestReaderSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>

using namespace Persistance_Kvf;
using namespace Persistance_Kvf_Velin;
using testsupport::CPacketFileBuilder;
using testsupport::CTestReaderSource;

namespace {

constexpr std::uint16_t kImu = E_velinImu;
constexpr std::uint16_t kGps = E_velinGps1;
constexpr std::uint16_t kUtc = E_velinUtc;

// An input file held in memory, opened through a counting reader.
struct SOpenFile {
    CTestReaderSource source;
    CKvfVelinFileV3 file;

    bool Open(const std::vector<std::uint8_t>& bytes) {
        source.SetBytes("memory.velin", bytes);
        S_kvfFileHeader header;
        bool unsupported = false;
        return file.Open(source.Open("memory.velin")) && file.ReadHeader(header, unsupported);
    }
    CKvfChannel& Channel(std::uint16_t id) { return *file.GetChannelById(id); }
};

// The head at the channel's cursor.
S_kvfPacketHead HeadAtCursor(CKvfChannel& channel) {
    S_kvfPacketHead head;
    channel.GetFile()->ReadHeadAt(channel.GetCursor(), head);
    return head;
}

// Offsets of the channel's packets by a walk from the first packet, packet by packet.
std::vector<std::int64_t> BruteForce(const std::vector<std::uint8_t>& bytes, std::int64_t first, std::uint16_t id) {
    std::vector<std::int64_t> offsets;
    for (std::int64_t at = first; at + 20 <= static_cast<std::int64_t>(bytes.size());) {
        S_kvfPacketHead head;
        head.Decode(bytes.data() + at);
        if (head.channelId == id)
            offsets.push_back(at);
        at += head.totalLength;
    }
    return offsets;
}

// Channels interleaved at random: IMU most of the time, GPS in bursts of up to 40 packets,
// sparse UTC; payload sizes differ per channel.
CPacketFileBuilder RandomInterleaving(std::uint32_t seed, int packets) {
    std::mt19937 random(seed);
    CPacketFileBuilder builder = CPacketFileBuilder::Velin();
    std::int64_t ticks = 0;
    for (int i = 0; i < packets;) {
        const int pick = static_cast<int>(random() % 100);
        if (pick < 8) {
            const int burst = 1 + static_cast<int>(random() % 40);
            for (int b = 0; b < burst && i < packets; ++b, ++i)
                builder.AddDatedPacket(kGps, ticks += 10, 55);
        } else if (pick < 10) {
            builder.AddDatedPacket(kUtc, ticks += 10, 31);
            ++i;
        } else {
            builder.AddDatedPacket(kImu, ticks += 10, 40);
            ++i;
        }
    }
    return builder;
}

} // namespace

TEST(KvfSeekTest, SeekToIndexEqualsAWalkOnRandomInterleavings) {
    for (std::uint32_t seed : {1U, 2U, 3U, 4U}) {
        const CPacketFileBuilder builder = RandomInterleaving(seed, 3000);
        const auto bytes = builder.Bytes();
        SOpenFile open;
        ASSERT_TRUE(open.Open(bytes));
        for (std::uint16_t id : {kImu, kGps, kUtc}) {
            const auto expected = BruteForce(bytes, builder.HeaderSize(), id);
            ASSERT_FALSE(expected.empty());
            CKvfChannel& channel = open.Channel(id);
            // Every n, in an order that starts the search from cursors below and above n.
            std::vector<std::uint32_t> order(expected.size());
            std::iota(order.begin(), order.end(), 0U);
            std::shuffle(order.begin(), order.end(), std::mt19937(seed * 31 + id));
            for (std::uint32_t n : order) {
                ASSERT_TRUE(channel.SeekToIndex(n)) << "seed " << seed << " channel " << id << " n " << n;
                ASSERT_EQ(channel.GetCursor().GetOffset(), expected[n]) << "seed " << seed << " n " << n;
                // The next forward read returns that packet.
                std::uint8_t payload[64];
                std::uint32_t read = 0;
                S_kvfPacketHead head;
                ASSERT_TRUE(channel.ReadNext(payload, sizeof payload, read, &head));
                EXPECT_EQ(head.index, n);
            }
            EXPECT_FALSE(channel.SeekToIndex(static_cast<std::uint32_t>(expected.size())));
            EXPECT_FALSE(channel.SeekToIndex(0xFFFFFFFFU));
        }
    }
}

TEST(KvfSeekTest, SeekToIndexEndsOnTheFirstAndLastPacketsAndStaysOnACursorAlreadyThere) {
    CPacketFileBuilder builder = CPacketFileBuilder::Velin();
    for (int i = 0; i < 500; ++i) {
        builder.AddDatedPacket(kImu, i, 40);
        if (i % 50 == 0)
            builder.AddDatedPacket(kGps, i, 55);
    }
    SOpenFile open;
    ASSERT_TRUE(open.Open(builder.Bytes()));
    CKvfChannel& imu = open.Channel(kImu);
    const auto offsets = builder.ChannelOffsets(kImu);

    ASSERT_TRUE(imu.SeekToIndex(499));
    EXPECT_EQ(imu.GetCursor().GetOffset(), offsets[499]);
    ASSERT_TRUE(imu.SeekToIndex(0));
    EXPECT_EQ(imu.GetCursor().GetOffset(), offsets[0]);
    EXPECT_EQ(imu.GetPreviousPosition().GetOffset(), 0);

    ASSERT_TRUE(imu.SeekToIndex(321));
    const std::int64_t reads = open.source.Reads();
    ASSERT_TRUE(imu.SeekToIndex(321));
    EXPECT_EQ(imu.GetCursor().GetOffset(), offsets[321]);
    EXPECT_LE(open.source.Reads() - reads, 1); // at most the head at the cursor
    // Reading backwards from there starts with packet 320.
    std::uint8_t payload[40];
    std::uint32_t read = 0;
    S_kvfPacketHead head;
    ASSERT_TRUE(imu.ReadPrevious(payload, sizeof payload, read, &head));
    EXPECT_EQ(head.index, 320U);
}

TEST(KvfSeekTest, ABurstOfAnotherChannelBetweenTwoPacketsIsCrossed) {
    // Packets 0..9 of the IMU, then 5000 GPS packets, then IMU 10..19: the spacing between
    // the bounds says nothing of where packet 10 lies.
    CPacketFileBuilder builder = CPacketFileBuilder::Velin();
    for (int i = 0; i < 10; ++i)
        builder.AddDatedPacket(kImu, i, 40);
    for (int i = 0; i < 5000; ++i)
        builder.AddDatedPacket(kGps, i, 55);
    for (int i = 10; i < 20; ++i)
        builder.AddDatedPacket(kImu, i, 40);
    SOpenFile open;
    ASSERT_TRUE(open.Open(builder.Bytes()));
    const auto offsets = builder.ChannelOffsets(kImu);
    CKvfChannel& imu = open.Channel(kImu);
    for (std::uint32_t n : {9U, 10U, 11U, 1U, 18U, 5U, 15U}) {
        ASSERT_TRUE(imu.SeekToIndex(n)) << n;
        EXPECT_EQ(imu.GetCursor().GetOffset(), offsets[n]) << n;
    }
}

TEST(KvfSeekTest, DamagedFilesEndTheSearch) {
    // Each case damages a file of 200 IMU packets interleaved with GPS packets; the search for
    // every n must end, and a success must stand on the packet of that index.
    struct SCase {
        const char* name;
        void (*damage)(CPacketFileBuilder& builder);
    };
    const SCase cases[] = {
        {"indexes shuffled",
         [](CPacketFileBuilder& b) {
             const auto offsets = b.ChannelOffsets(kImu);
             std::vector<std::uint32_t> indexes(offsets.size());
             std::iota(indexes.begin(), indexes.end(), 0U);
             std::shuffle(indexes.begin() + 1, indexes.end(), std::mt19937(7));
             for (std::size_t k = 0; k < offsets.size(); ++k)
                 b.PatchU32(offsets[k] + 8, indexes[k]);
         }},
        {"indexes not consecutive",
         [](CPacketFileBuilder& b) {
             const auto offsets = b.ChannelOffsets(kImu);
             for (std::size_t k = 0; k < offsets.size(); ++k)
                 b.PatchU32(offsets[k] + 8, static_cast<std::uint32_t>(k * 3));
         }},
        {"indexes decreasing",
         [](CPacketFileBuilder& b) {
             const auto offsets = b.ChannelOffsets(kImu);
             for (std::size_t k = 1; k < offsets.size(); ++k)
                 b.PatchU32(offsets[k] + 8, static_cast<std::uint32_t>(offsets.size() - k));
         }},
        {"zero-length head in the middle",
         [](CPacketFileBuilder& b) { b.PatchU32(b.ChannelOffsets(kGps)[10] + 4, 0); }},
        {"head without its mark",
         [](CPacketFileBuilder& b) { b.PatchByte(b.ChannelOffsets(kImu)[100], 'X'); }},
        {"links pointing anywhere",
         [](CPacketFileBuilder& b) {
             const auto offsets = b.ChannelOffsets(kImu);
             for (std::size_t k = 0; k < offsets.size(); k += 3) {
                 b.PatchU32(offsets[k] + 12, 0x7FFFFFFF);
                 b.PatchU32(offsets[k] + 16, 1);
             }
         }},
    };
    for (const SCase& test : cases) {
        CPacketFileBuilder builder = CPacketFileBuilder::Velin();
        for (int i = 0; i < 200; ++i) {
            builder.AddDatedPacket(kImu, i, 40);
            if (i % 7 == 0)
                builder.AddDatedPacket(kGps, i, 55);
        }
        test.damage(builder);
        SOpenFile open;
        ASSERT_TRUE(open.Open(builder.Bytes())) << test.name;
        CKvfChannel& imu = open.Channel(kImu);
        for (std::uint32_t n = 0; n < 700; n += 3) {
            if (imu.SeekToIndex(n)) {
                const S_kvfPacketHead head = HeadAtCursor(imu);
                EXPECT_EQ(head.channelId, kImu) << test.name << " n " << n;
                if (n != 0) {
                    EXPECT_EQ(head.index, n) << test.name << " n " << n;
                }
            }
        }
    }
}

TEST(KvfSeekTest, ScanToNextPacketSkipsFalseStartsAndEndsAtTheEnd) {
    CPacketFileBuilder builder = CPacketFileBuilder::Velin();
    // A payload that holds "$$" followed by a plausible head, but no trail to match.
    std::vector<std::uint8_t> tricky(200, 0);
    tricky[40] = '$';
    tricky[41] = '$';
    LittleEndian::PutU16(tricky.data() + 42, kImu);
    LittleEndian::PutU32(tricky.data() + 44, 60);
    tricky[120] = '$'; // a lone "$" just before a real head's "$$"
    const std::int64_t first = builder.AddPacket(kGps, tricky);
    tricky[199] = '$';
    builder.AddPacket(kGps, tricky); // ends in "$": "$$$" across the packets
    const std::int64_t third = builder.AddDatedPacket(kImu, 5, 40);
    // Enough packets that the scan runs across its block boundaries.
    for (int i = 0; i < 200; ++i)
        builder.AddDatedPacket(kImu, i, 40);
    const std::int64_t last = builder.PacketOffsets().back();
    SOpenFile open;
    ASSERT_TRUE(open.Open(builder.Bytes()));
    CKvfFile& file = open.file;
    S_kvfPacketHead head;

    file.SetPointer(first + 20 + 30); // inside the first payload, before the false start
    ASSERT_TRUE(file.ScanToNextPacket(head));
    EXPECT_EQ(file.GetPointer(), first + 228);
    EXPECT_EQ(head.channelId, kGps);
    EXPECT_EQ(head.index, 1U);

    file.SetPointer(first + 228 + 220); // near the end of the second packet's payload
    ASSERT_TRUE(file.ScanToNextPacket(head));
    EXPECT_EQ(file.GetPointer(), third);

    // From every offset inside the packet area, the next packet start at or after it.
    const auto& offsets = builder.PacketOffsets();
    for (std::int64_t at = third + 1; at < third + 4000; at += 37) {
        file.SetPointer(at);
        ASSERT_TRUE(file.ScanToNextPacket(head)) << at;
        EXPECT_EQ(file.GetPointer(), *std::lower_bound(offsets.begin(), offsets.end(), at)) << at;
    }
    file.SetPointer(last + 1);
    EXPECT_FALSE(file.ScanToNextPacket(head));
    file.SetPointer(last + 68);
    EXPECT_FALSE(file.ScanToNextPacket(head));
}

TEST(KvfSeekTest, APositionGivenFromOutsideIsCheckedBeforeUse) {
    CPacketFileBuilder builder = CPacketFileBuilder::Velin();
    for (int i = 0; i < 20; ++i) {
        builder.AddDatedPacket(kGps, i, 55);
        builder.AddDatedPacket(kImu, i, 40);
    }
    SOpenFile open;
    ASSERT_TRUE(open.Open(builder.Bytes()));
    CKvfChannel& imu = open.Channel(kImu);
    const auto imuOffsets = builder.ChannelOffsets(kImu);
    const auto gpsOffsets = builder.ChannelOffsets(kGps);
    const std::int64_t wrong[] = {gpsOffsets[3], imuOffsets[2], imuOffsets[0] + 5, 1};
    for (std::int64_t position : wrong) {
        imu.SetFirstPosition(position);
        S_kvfPacketHead head;
        ASSERT_TRUE(imu.Rewind(head)) << position;
        EXPECT_EQ(imu.GetCursor().GetOffset(), imuOffsets[0]) << position;
        EXPECT_EQ(head.index, 0U);
        EXPECT_EQ(head.channelId, kImu);
    }
    // A last position that is no longer the last packet is searched again.
    imu.SetLastPosition(imuOffsets[5]);
    S_kvfPacketHead head;
    ASSERT_TRUE(imu.SeekLast(head));
    EXPECT_EQ(imu.GetCursor().GetOffset(), imuOffsets[19]);
    EXPECT_EQ(head.index, 19U);
}

TEST(KvfSeekTest, AFileThatGrowsIsFollowed) {
    CPacketFileBuilder builder = CPacketFileBuilder::Velin();
    for (int i = 0; i < 100; ++i)
        builder.AddDatedPacket(kImu, i, 40);
    const std::int64_t visible = builder.ChannelOffsets(kImu)[60] + 30; // packet 60 torn
    SOpenFile open;
    open.source.SetVisibleSize(visible);
    ASSERT_TRUE(open.Open(builder.Bytes()));
    CKvfChannel& imu = open.Channel(kImu);
    S_kvfPacketHead head;
    ASSERT_TRUE(imu.SeekLast(head));
    EXPECT_EQ(head.index, 59U);
    EXPECT_TRUE(imu.SeekToIndex(40));
    EXPECT_FALSE(imu.SeekToIndex(60));
    open.source.SetVisibleSize(-1);
    ASSERT_TRUE(imu.SeekToIndex(80));
    EXPECT_EQ(imu.GetCursor().GetOffset(), builder.ChannelOffsets(kImu)[80]);
}
