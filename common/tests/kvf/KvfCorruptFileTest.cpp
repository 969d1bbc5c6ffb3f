/*
 * Builds a velin and a velout file, damages copies of their bytes in named ways or with seeded
 * random overwrites, and checks that every read call on every channel of the damaged file ends.
 * ExerciseReader is the shared walker: it opens the file, reads the header without requiring
 * success, then walks each channel forward, backward, backward from the last packet and packet by
 * packet, capping each walk at kWalkBound steps so that an endless loop shows up as a failed
 * expectation instead of a hang. Two further checks cover a states packet whose counts disagree
 * with its length, and a short stored payload that must leave zeros behind.
 */
#include "common/kvf/ByteOrder.h"
#include "common/kvf/KvfChannel.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "KvfTestHelpers.h"
#include "testsupport/kvf/KvfFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <type_traits>

using namespace Persistance_Kvf;
using namespace Persistance_Kvf_Velin;
using namespace Persistance_Kvf_Velout;
namespace LE = Persistance_Kvf::LittleEndian;
using testsupport::MakeDatedPayload;

namespace {
// Byte offset of the first packet head in the file that MakeVelin writes. The corruptions add head
// field offsets to it: length at +4, back link at +12, forward link at +16.
constexpr std::size_t kVelinFirst = 13375;
constexpr std::size_t kVeloutFirst = 13591;
// Maximum number of steps in one walk; reaching it counts as the reader looping.
constexpr int kWalkBound = 10000;

// Every reading call on every channel, in both directions; each walk must end by itself.
template <class File>
void ExerciseReader(const std::filesystem::path& path, const std::string& what) {
    File file;
    ASSERT_TRUE(file.Open(path.string(), false)) << what;
    S_kvfFileHeader header;
    bool unsupported = false;
    file.ReadHeader(header, unsupported);  // the channels bound before a failure stay usable
    std::vector<std::uint8_t> buffer(8192);
    for (const auto& channel : file.GetChannels()) {
        std::uint32_t read = 0;
        int steps = 0;
        // ReadNext returns false at the end or on an error, so a finite walk stops well below the
        // bound.
        while (steps < kWalkBound && channel->ReadNext(buffer.data(), static_cast<std::uint32_t>(buffer.size()), read))
            ++steps;
        EXPECT_LT(steps, kWalkBound) << what;
        steps = 0;
        while (steps < kWalkBound && channel->ReadPrevious(buffer.data(), static_cast<std::uint32_t>(buffer.size()), read))
            ++steps;
        EXPECT_LT(steps, kWalkBound) << what;
        if (channel->SeekLast()) {
            steps = 0;
            // A 16-byte buffer is smaller than any stored payload, so this walk also covers reads
            // that do not fit the buffer.
            while (steps < kWalkBound && channel->ReadPrevious(buffer.data(), 16, read))
                ++steps;
            EXPECT_LT(steps, kWalkBound) << what;
        }
        std::unique_ptr<CKvfPacket> packet(channel->CreatePacket());
        // steps is not reset after the previous walk, so the bound here is doubled. No expectation
        // follows: this walk only has to end without crashing.
        if (packet && channel->Rewind())
            while (steps < 2 * kWalkBound && channel->ReadNext(*packet))
                ++steps;
    }
    // Only the velout file has a states channel, so if constexpr keeps the velin instantiation
    // from naming GetStatesChannel.
    if constexpr (std::is_same_v<File, CKvfVeloutFileV2>) {
        if (CKvfVeloutStatesChannel* states = file.GetStatesChannel()) {
            CKvfVeloutKalfusStatesPacketV1 packet;
            int steps = 0;
            while (steps < kWalkBound && states->ReadNext(packet)) {
                // Formats whatever the packet holds after each read, including the state left by
                // failed reads below.
                packet.ToString(";");
                ++steps;
            }
            EXPECT_LT(steps, kWalkBound) << what;
            packet.ToString(";");
            states->SeekLast();
            states->ReadPrevious(packet);
            packet.ToString(";");
        }
    }
}

// 30 channel-0 packets with 40-byte payloads dated 0..29. Every fifth also gets a channel-4 packet
// and every tenth a channel-12 packet, giving 30 + 6 + 3 = 39 packets. i = 0 yields channels 0, 4
// and 12 in that order.
std::vector<std::uint8_t> MakeVelin(const testsupport::TempDir& dir) {
    std::vector<testsupport::KvfFixturePacket> packets;
    for (int i = 0; i < 30; ++i) {
        packets.push_back({0, MakeDatedPayload(40, i)});
        if (i % 5 == 0)
            packets.push_back({4, MakeDatedPayload(55, 1000 + i)});
        if (i % 10 == 0)
            packets.push_back({12, MakeDatedPayload(31, 2000 + i)});
    }
    const auto path = dir / "source.velin";
    EXPECT_TRUE(testsupport::WriteVelinFixture(path.string(), packets));
    return kvftest::ReadBytes(path);
}

// Five pairs: an empty standard packet on channel 0, then a states packet on channel 3 with n = i
// and m = i + 1.
std::vector<std::uint8_t> MakeVelout(const testsupport::TempDir& dir) {
    const auto path = dir / "source.velout";
    CKvfVeloutFileV2 file;
    EXPECT_TRUE(file.Open(path.string(), true));
    EXPECT_TRUE(file.Create(testsupport::MakeKvfHeader()));
    for (int i = 0; i < 5; ++i) {
        CKvfVeloutKalfusStdPacketV2 standard;
        standard.Clear();
        file.AppendPacket(0, standard.GetData(), standard.GetSize());
        CKvfVeloutKalfusStatesPacketV1 states(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1));
        file.AppendPacket(3, states.GetData(), states.GetSize());
    }
    EXPECT_TRUE(file.Close());
    return kvftest::ReadBytes(path);
}

// A label that is passed to the reader for failure messages, and a mutation applied to a fresh
// copy of the source bytes.
struct Corruption {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> apply;
};
} // namespace

TEST(KvfCorruptFileTest, DamagedInputFilesNeverHangOrCrash) {
    testsupport::TempDir dir;
    const auto source = MakeVelin(dir);
    // 13375 + 68 + 83 + 59 = 13585, the head of the channel-0 packet for i = 1.
    const std::size_t second = kVelinFirst + 68 + 83 + 59;  // IMU, GPS, UTC, then the second IMU
    const std::vector<Corruption> corruptions = {
        {"head length 0", [](auto& b) { LE::PutU32(b.data() + kVelinFirst + 4, 0); }},
        {"head length 27", [](auto& b) { LE::PutU32(b.data() + kVelinFirst + 4, 27); }},
        {"head length max", [](auto& b) { LE::PutU32(b.data() + kVelinFirst + 4, 0xFFFFFFFF); }},
        {"later head length 0", [=](auto& b) { LE::PutU32(b.data() + second + 4, 0); }},
        {"later head length max", [=](auto& b) { LE::PutU32(b.data() + second + 4, 0xFFFFFFFF); }},
        {"trail length 0", [=](auto& b) { LE::PutU32(b.data() + second + 68 - 4, 0); }},
        {"trail length max", [](auto& b) { LE::PutU32(b.data() + b.size() - 4, 0xFFFFFFFF); }},
        {"trail length 27", [](auto& b) { LE::PutU32(b.data() + b.size() - 4, 27); }},
        {"forward offset into itself", [](auto& b) { LE::PutU32(b.data() + kVelinFirst + 16, 1); }},
        {"forward offset past the end", [](auto& b) { LE::PutU32(b.data() + kVelinFirst + 16, 0xFFFFFFF0); }},
        {"back offset past the start", [=](auto& b) { LE::PutU32(b.data() + second + 12, 0xFFFFFFF0); }},
        {"back offset into itself", [=](auto& b) { LE::PutU32(b.data() + second + 12, 1); }},
        {"channel count max", [](auto& b) { LE::PutU16(b.data() + 119, 0xFFFF); }},
        {"definition count max", [](auto& b) { LE::PutU16(b.data() + 121, 0xFFFF); }},
        {"field count max", [](auto& b) { LE::PutU16(b.data() + 123 + 22 * 84 + 6, 0xFFFF); }},
        {"cut in the definitions", [](auto& b) { b.resize(5000); }},
        {"cut in a head", [=](auto& b) { b.resize(second + 10); }},
        {"only a mark", [](auto& b) { b.resize(kVelinFirst); b.push_back('$'); b.push_back('$'); }},
        {"empty", [](auto& b) { b.clear(); }},
        {"marks everywhere", [](auto& b) { for (std::size_t i = kVelinFirst; i < b.size(); ++i) b[i] = '$'; }},
    };
    // Each corruption starts from an undamaged copy, and the same path is rewritten every time.
    for (const Corruption& c : corruptions) {
        auto bytes = source;
        c.apply(bytes);
        const auto path = dir / "corrupt.velin";
        ASSERT_TRUE(kvftest::WriteBytes(path, bytes));
        ExerciseReader<CKvfVelinFileV3>(path, c.what);
    }
    // Byte flips at deterministic places among the packets.
    std::mt19937 random(12345);
    // 60 rounds of 8 overwrites each, placed at or after kVelinFirst so the header and definitions
    // stay intact. The fixed seed makes every run damage the same bytes.
    for (int round = 0; round < 60; ++round) {
        auto bytes = source;
        for (int k = 0; k < 8; ++k) {
            const std::size_t at = kVelinFirst + random() % (bytes.size() - kVelinFirst);
            bytes[at] = static_cast<std::uint8_t>(random());
        }
        const auto path = dir / "flipped.velin";
        ASSERT_TRUE(kvftest::WriteBytes(path, bytes));
        ExerciseReader<CKvfVelinFileV3>(path, "flips " + std::to_string(round));
    }
}

// Same walk over velout damage, aimed at the first states packet's length and its n and m counts.
TEST(KvfCorruptFileTest, DamagedOutputFilesNeverHangOrCrash) {
    testsupport::TempDir dir;
    const auto source = MakeVelout(dir);
    // The first states packet (n = 0, m = 1): payload 12 + 8 = 20 bytes after the standard packet.
    const std::size_t states = kVeloutFirst + 330;
    const std::vector<Corruption> corruptions = {
        {"states n larger than the payload", [=](auto& b) { LE::PutU16(b.data() + states + 20 + 8, 0xFFFF); }},
        {"states m larger than the payload", [=](auto& b) { LE::PutU16(b.data() + states + 20 + 10, 0xFFFF); }},
        {"states length max", [=](auto& b) { LE::PutU32(b.data() + states + 4, 0xFFFFFFFF); }},
        {"states length short", [=](auto& b) { LE::PutU32(b.data() + states + 4, 30); }},
        {"cut in a states packet", [=](auto& b) { b.resize(states + 30); }},
    };
    for (const Corruption& c : corruptions) {
        auto bytes = source;
        c.apply(bytes);
        const auto path = dir / "corrupt.velout";
        ASSERT_TRUE(kvftest::WriteBytes(path, bytes));
        ExerciseReader<CKvfVeloutFileV2>(path, c.what);
    }
    // A states packet whose n and m disagree with its length is refused.
    auto bytes = source;
    // The first states packet holds n = 0 and m = 1. Setting n to 3 leaves its length unchanged,
    // so the counts no longer match the stored size.
    LE::PutU16(bytes.data() + states + 20 + 8, 3);
    const auto path = dir / "mismatch.velout";
    ASSERT_TRUE(kvftest::WriteBytes(path, bytes));
    CKvfVeloutFileV2 file;
    ASSERT_TRUE(file.Open(path.string(), false));
    S_kvfFileHeader header;
    bool unsupported = false;
    ASSERT_TRUE(file.ReadHeader(header, unsupported));
    CKvfVeloutKalfusStatesPacketV1 packet;
    // The read must fail instead of decoding past the payload.
    EXPECT_FALSE(file.GetStatesChannel()->ReadNext(packet));
}

// Reads a 40-byte payload filled with 0xEE, then a 12-byte payload into the same packet object.
// Every byte beyond the 12 read must be zero, with no 0xEE left over from the first read.
TEST(KvfCorruptFileTest, ShorterStoredPayloadLeavesNoStaleBytes) {
    testsupport::TempDir dir;
    const auto path = dir / "short.velin";
    // An IMU channel packet whose payload is shorter than the IMU class (an older layout).
    ASSERT_TRUE(testsupport::WriteVelinFixture(path.string(), {{0, MakeDatedPayload(40, 1, 0xEE)},
                                                               {0, MakeDatedPayload(12, 2, 0x11)}}));
    CKvfVelinFileV3 file;
    ASSERT_TRUE(file.Open(path.string(), false));
    S_kvfFileHeader header;
    bool unsupported = false;
    ASSERT_TRUE(file.ReadHeader(header, unsupported));
    std::unique_ptr<CKvfPacket> packet(file.GetChannel(E_velinImu)->CreatePacket());
    ASSERT_TRUE(file.GetChannel(E_velinImu)->ReadNext(*packet));
    ASSERT_TRUE(file.GetChannel(E_velinImu)->ReadNext(*packet));
    for (std::uint32_t i = 12; i < packet->GetSize(); ++i)
        EXPECT_EQ(packet->GetData()[i], 0) << i;
}
