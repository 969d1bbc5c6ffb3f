/*
 * Exercises CKvfChannel over packet files written through CKvfVelinFileV3 and CKvfVeloutFileV2.
 * Each packet has a head holding its channel id, index, total length and byte offsets back to the
 * previous and forward to the next packet of its channel, plus a trail that IsValidPacket checks
 * against the head. The tests first decode these bytes directly, then walk channels with Rewind,
 * ReadNext, ReadPrevious and SeekLast. They cover files that grow while being read, files cut at
 * every length, extra bytes at the end, rewriting one payload in place, every packet type, and
 * appends made after a channel read has moved the shared file pointer.
 */
#include "common/kvf/ByteOrder.h"
#include "common/kvf/KvfChannel.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velin/VelinPackets.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "KvfTestHelpers.h"
#include "testsupport/kvf/KvfFixtures.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Persistance_Kvf;
using namespace Persistance_Kvf_Velin;
using namespace Persistance_Kvf_Velout;
namespace LE = Persistance_Kvf::LittleEndian;
using testsupport::KvfFixturePacket;
using testsupport::MakeDatedPayload;

namespace {
// Offset of the first packet in an input file; the file header occupies every byte before it.
constexpr std::int64_t kFirst = 13375;

// Decodes the packet head that starts at byte `at` of the raw file contents.
S_kvfPacketHead HeadAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    S_kvfPacketHead head;
    head.Decode(bytes.data() + at);
    return head;
}

// Opens an input file for reading and reads its header.
std::unique_ptr<CKvfVelinFileV3> OpenVelin(const std::filesystem::path& path) {
    // Returns null when the file cannot be opened or its header is refused; the unsupported flag
    // is not looked at.
    auto file = std::make_unique<CKvfVelinFileV3>();
    S_kvfFileHeader header;
    bool unsupported = false;
    if (!file->Open(path.string(), false) || !file->ReadHeader(header, unsupported))
        return nullptr;
    return file;
}

// Reads the little-endian 64-bit value in the first 8 bytes of a payload, where these tests expect
// the date given to MakeDatedPayload.
std::int64_t DateOf(const std::vector<std::uint8_t>& payload) { return LE::GetI64(payload.data()); }
} // namespace

TEST(KvfChannelTest, AppendLinksInterleavedChannels) {
    testsupport::TempDir dir;
    const auto path = dir / "links.velin";
    // IMU (0), GPS_1 (4), IMU: 40-byte IMU payloads (68 bytes a packet), 55-byte GPS (83 bytes).
    ASSERT_TRUE(testsupport::WriteVelinFixture(path.string(), {{0, MakeDatedPayload(40, 1)},
                                                               {4, MakeDatedPayload(55, 2)},
                                                               {0, MakeDatedPayload(40, 3)},
                                                               {4, MakeDatedPayload(55, 4)}}));
    const auto bytes = kvftest::ReadBytes(path);
    // Each packet is its payload plus 28 bytes: 40 gives 68 for IMU and 55 gives 83 for GPS.
    ASSERT_EQ(bytes.size(), std::size_t(kFirst + 68 + 83 + 68 + 83));
    const S_kvfPacketHead imu0 = HeadAt(bytes, kFirst);
    const S_kvfPacketHead gps0 = HeadAt(bytes, kFirst + 68);
    const S_kvfPacketHead imu1 = HeadAt(bytes, kFirst + 151);
    const S_kvfPacketHead gps1 = HeadAt(bytes, kFirst + 219);
    EXPECT_EQ(imu0.totalLength, 68U);
    EXPECT_EQ(imu0.index, 0U);
    EXPECT_EQ(imu0.backOffset, 0U);
    // Offsets run from a packet's start to its neighbour of the same channel: IMU 0 at kFirst to
    // IMU 1 at kFirst + 151 is 68 + 83 = 151 bytes. GPS 0 to GPS 1 is the same distance. The first
    // packet of a channel has back offset 0 and the last has forward offset 0.
    EXPECT_EQ(imu0.forwardOffset, 151U);
    EXPECT_EQ(gps0.forwardOffset, 151U);
    EXPECT_EQ(imu1.index, 1U);
    EXPECT_EQ(imu1.backOffset, 151U);
    EXPECT_EQ(imu1.forwardOffset, 0U);
    EXPECT_EQ(gps1.backOffset, 151U);
    EXPECT_EQ(gps1.forwardOffset, 0U);
    EXPECT_EQ(gps1.channelId, 4);
    S_kvfPacketTrail trail;
    // The trail is the last 8 bytes of a packet, so here it starts 68 - 8 = 60 bytes after the
    // head.
    trail.Decode(bytes.data() + kFirst + 68 - 8);
    EXPECT_TRUE(CKvfFile::IsValidPacket(imu0, trail));
}

TEST(KvfChannelTest, ReadNextReadPreviousAndBounds) {
    testsupport::TempDir dir;
    const auto path = dir / "walk.velin";
    std::vector<KvfFixturePacket> packets;
    // Six IMU packets dated 100 to 105, with a 31-byte UTC packet (id 12) after each even one,
    // dated 200, 202 and 204.
    for (int i = 0; i < 6; ++i) {
        packets.push_back({0, MakeDatedPayload(40, 100 + i)});
        if (i % 2 == 0)
            packets.push_back({12, MakeDatedPayload(31, 200 + i)});
    }
    ASSERT_TRUE(testsupport::WriteVelinFixture(path.string(), packets));
    auto file = OpenVelin(path);
    ASSERT_NE(file, nullptr);
    CKvfChannel* imu = file->GetChannel(E_velinImu);
    CKvfChannel* utc = file->GetChannelByName("UTC");
    ASSERT_NE(imu, nullptr);
    // Lookups by name and by id reach the same channel object.
    ASSERT_EQ(utc, file->GetChannelById(12));
    EXPECT_EQ(file->GetChannel(E_velinGps1) == nullptr, false);  // written by Create, so present

    std::vector<std::uint8_t> buffer(64);
    std::uint32_t read = 0;
    S_kvfPacketHead head;
    EXPECT_FALSE(imu->ReadPrevious(buffer.data(), 64, read));  // not positioned
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(imu->ReadNext(buffer.data(), 64, read, &head)) << i;
        EXPECT_EQ(read, 40U);
        EXPECT_EQ(head.index, std::uint32_t(i));
        EXPECT_EQ(DateOf(buffer), 100 + i);
    }
    // Past the last packet ReadNext fails but keeps the cursor, as the ReadPrevious below shows.
    EXPECT_FALSE(imu->ReadNext(buffer.data(), 64, read));
    // ReadNext then ReadPrevious returns the same packet; then the one before through the link.
    ASSERT_TRUE(imu->ReadPrevious(buffer.data(), 64, read));
    EXPECT_EQ(DateOf(buffer), 105);
    ASSERT_TRUE(imu->ReadPrevious(buffer.data(), 64, read));
    EXPECT_EQ(DateOf(buffer), 104);
    ASSERT_TRUE(imu->ReadNext(buffer.data(), 64, read));
    EXPECT_EQ(DateOf(buffer), 104);  // ReadPrevious then ReadNext: the same packet again
    // Walk back to the start: the first packet's predecessor does not exist.
    int back = 0;
    ASSERT_TRUE(imu->Rewind());
    EXPECT_FALSE(imu->ReadPrevious(buffer.data(), 64, read));
    ASSERT_TRUE(imu->SeekLast());
    while (imu->ReadPrevious(buffer.data(), 64, read))
        ++back;
    EXPECT_EQ(back, 5);  // SeekLast leaves the cursor on the last packet, previous unknown
    // A small buffer receives the first bytes and the walk still moves on.
    ASSERT_TRUE(utc->Rewind());
    ASSERT_TRUE(utc->ReadNext(buffer.data(), 8, read));
    EXPECT_EQ(read, 8U);
    EXPECT_EQ(DateOf(buffer), 200);
    // read is the number of bytes copied: 8 with the small buffer above, and the full 31-byte
    // payload here.
    ASSERT_TRUE(utc->ReadNext(buffer.data(), 64, read));
    EXPECT_EQ(read, 31U);
    EXPECT_EQ(DateOf(buffer), 202);
    // A channel without packets fails and stays unpositioned.
    CKvfChannel* gps = file->GetChannel(E_velinGps1);
    EXPECT_FALSE(gps->ReadNext(buffer.data(), 64, read));
    EXPECT_FALSE(gps->GetCursor().IsSet());
    EXPECT_FALSE(gps->SeekLast());
}

TEST(KvfChannelTest, ReaderFollowsAGrowingFile) {
    testsupport::TempDir dir;
    const auto path = dir / "growing.velin";
    CKvfVelinFileV3 writer;
    ASSERT_TRUE(writer.Open(path.string(), true));
    ASSERT_TRUE(writer.Create(testsupport::MakeKvfHeader()));
    auto payload = MakeDatedPayload(40, 1);
    ASSERT_TRUE(writer.AppendPacket(0, payload.data(), 40));
    ASSERT_TRUE(writer.Flush());
    // The reader opens after a single flushed packet while the writer keeps its handle and appends
    // afterwards.
    auto reader = OpenVelin(path);
    ASSERT_NE(reader, nullptr);
    CKvfChannel* imu = reader->GetChannel(E_velinImu);
    std::vector<std::uint8_t> buffer(40);
    std::uint32_t read = 0;
    ASSERT_TRUE(imu->ReadNext(buffer.data(), 40, read));
    // This failure is not final: once the writer flushes more packets, the same channel reads on
    // from here.
    EXPECT_FALSE(imu->ReadNext(buffer.data(), 40, read));
    payload = MakeDatedPayload(40, 2);
    // A GPS packet between the two IMU packets puts the second IMU packet at kFirst + 68 + 83, the
    // offset SeekLast must report.
    ASSERT_TRUE(writer.AppendPacket(4, MakeDatedPayload(55, 9).data(), 55));
    ASSERT_TRUE(writer.AppendPacket(0, payload.data(), 40));
    ASSERT_TRUE(writer.Flush());
    ASSERT_TRUE(imu->ReadNext(buffer.data(), 40, read));
    EXPECT_EQ(DateOf(buffer), 2);
    ASSERT_TRUE(imu->SeekLast());
    EXPECT_EQ(imu->GetCursor().GetOffset(), kFirst + 68 + 83);
    // The remembered last packet has been linked to a newer one since: search again.
    ASSERT_TRUE(writer.AppendPacket(0, MakeDatedPayload(40, 3).data(), 40));
    ASSERT_TRUE(writer.Flush());
    ASSERT_TRUE(imu->SeekLast());
    // The new packet follows 68 + 83 + 68 = 219 bytes of packets.
    EXPECT_EQ(imu->GetCursor().GetOffset(), kFirst + 68 + 83 + 68);
    // A channel whose first packet arrives late is found by a later call.
    CKvfChannel* utc = reader->GetChannel(E_velinUtc);
    EXPECT_FALSE(utc->ReadNext(buffer.data(), 40, read));
    ASSERT_TRUE(writer.AppendPacket(12, MakeDatedPayload(31, 77).data(), 31));
    ASSERT_TRUE(writer.Flush());
    ASSERT_TRUE(utc->ReadNext(buffer.data(), 40, read));
    EXPECT_EQ(DateOf(buffer), 77);
}

TEST(KvfChannelTest, SeekLastOnATruncatedTail) {
    testsupport::TempDir dir;
    const auto full = dir / "full.velin";
    std::vector<KvfFixturePacket> packets;
    for (int i = 0; i < 4; ++i) {
        packets.push_back({0, MakeDatedPayload(40, 10 + i)});
        // Four pairs of IMU (68 bytes) and GPS (83 bytes) packets, 151 bytes a pair.
        packets.push_back({4, MakeDatedPayload(55, 20 + i)});
    }
    ASSERT_TRUE(testsupport::WriteVelinFixture(full.string(), packets));
    const auto bytes = kvftest::ReadBytes(full);
    // Packet boundaries: IMU at kFirst + 151k, GPS at kFirst + 151k + 68.
    for (std::size_t cut = kFirst + 1; cut <= bytes.size(); ++cut) {
        const auto path = dir / "cut.velin";
        ASSERT_TRUE(kvftest::WriteBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut)));
        auto file = OpenVelin(path);
        ASSERT_NE(file, nullptr);
        const std::int64_t complete = static_cast<std::int64_t>(cut) - kFirst;  // bytes of packets
        // An IMU packet is whole once its 68 bytes are there, hence (complete + 83) / 151. For
        // example, complete = 67 gives 150 / 151 = 0, and complete = 68 gives 151 / 151 = 1.
        const int imuComplete = static_cast<int>((complete + 83) / 151);        // IMU packets complete
        // A GPS packet needs its whole pair: complete = 150 gives 0, and 151 gives 1.
        const int gpsComplete = static_cast<int>(complete / 151);
        std::vector<std::uint8_t> buffer(64);
        std::uint32_t read = 0;
        CKvfChannel* imu = file->GetChannel(E_velinImu);
        CKvfChannel* gps = file->GetChannel(E_velinGps1);
        // SeekLast succeeds only when a whole packet of the channel exists. It leaves the cursor
        // on that packet, so ReadNext returns the last whole packet's date.
        EXPECT_EQ(imu->SeekLast(), imuComplete > 0) << cut;
        if (imuComplete > 0) {
            ASSERT_TRUE(imu->ReadNext(buffer.data(), 64, read)) << cut;
            EXPECT_EQ(DateOf(buffer), 10 + imuComplete - 1) << cut;
        }
        EXPECT_EQ(gps->SeekLast(), gpsComplete > 0) << cut;
        if (gpsComplete > 0) {
            ASSERT_TRUE(gps->ReadNext(buffer.data(), 64, read)) << cut;
            EXPECT_EQ(DateOf(buffer), 20 + gpsComplete - 1) << cut;
        }
    }
}

TEST(KvfChannelTest, HalfWrittenHeadAtTheEndIsPassedOver) {
    testsupport::TempDir dir;
    const auto path = dir / "half.velin";
    ASSERT_TRUE(testsupport::WriteVelinFixture(path.string(), {{0, MakeDatedPayload(40, 7)}}));
    auto bytes = kvftest::ReadBytes(path);
    const std::uint8_t tail[10] = {'$', '$', 0, 0, 68, 0, 0, 0, 1, 0};
    // Ten extra bytes follow the only packet, and no whole packet is made of them.
    bytes.insert(bytes.end(), tail, tail + 10);
    ASSERT_TRUE(kvftest::WriteBytes(path, bytes));
    auto file = OpenVelin(path);
    ASSERT_NE(file, nullptr);
    CKvfChannel* imu = file->GetChannel(E_velinImu);
    ASSERT_TRUE(imu->SeekLast());
    // SeekLast still lands on the one real packet at kFirst.
    EXPECT_EQ(imu->GetCursor().GetOffset(), kFirst);
    // The same with the search started by hand from the end.
    S_kvfPacketHead head;
    file->SetPointer(static_cast<std::int64_t>(bytes.size()));
    ASSERT_TRUE(file->FindLastPacket(head));
    // FindLastPacket searches backward from the pointer and, on success, leaves the pointer at the
    // start of the packet found.
    EXPECT_EQ(file->GetPointer(), kFirst);
}

TEST(KvfChannelTest, RewritePreviousChangesOnlyItsPayload) {
    testsupport::TempDir dir;
    const auto path = dir / "result.velout";
    CKvfVeloutFileV2 file;
    ASSERT_TRUE(file.Open(path.string(), true));
    ASSERT_TRUE(file.Create(testsupport::MakeKvfHeader("Kalfus", "result.velout")));
    for (int i = 0; i < 3; ++i) {
        CKvfVeloutKalfusStdPacketV2 standard;
        standard.Clear();
        standard.SetDateValue(0, Outils_Temps::CDateTimeSpan(i));
        ASSERT_TRUE(file.AppendPacket(0, standard.GetData(), standard.GetSize()));
        CKvfVeloutKalfusExtPacketV1 extended;
        extended.Clear();
        ASSERT_TRUE(file.AppendPacket(2, extended.GetData(), extended.GetSize()));
    }
    // The end position is taken before any channel read moves the shared pointer, and it is put
    // back into the pointer before Close.
    const CKvfFilePosition end(file);
    ASSERT_TRUE(file.Flush());
    const auto before = kvftest::ReadBytes(path);
    CKvfChannel* channel = file.GetStandardChannel();
    CKvfVeloutKalfusStdPacketV2 packet;
    ASSERT_TRUE(channel->Rewind());
    ASSERT_TRUE(channel->ReadNext(packet));
    // After two ReadNext calls, RewritePrevious targets the packet read last: the second standard
    // packet.
    ASSERT_TRUE(channel->ReadNext(packet));
    packet.SetDoubleValue(CKvfVeloutKalfusStdPacketV2::E_heading, 123.0);
    ASSERT_TRUE(channel->RewritePrevious(packet.GetData(), packet.GetSize()));
    EXPECT_FALSE(channel->RewritePrevious(packet.GetData(), packet.GetSize() + 1));  // never past the payload
    file.SetPointer(end);
    ASSERT_TRUE(file.Close());
    const auto after = kvftest::ReadBytes(path);
    ASSERT_EQ(before.size(), after.size());
    std::size_t changedFirst = after.size(), changedLast = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (before[i] != after[i]) {
            changedFirst = std::min(changedFirst, i);
            changedLast = i;
        }
    const std::size_t payload = 13591 + 330 + 714 + 20;  // the second standard packet's payload
    // At least one byte must differ, and every changed byte must lie inside that payload. A change
    // to any head, trail or other packet fails these checks.
    ASSERT_LE(changedFirst, changedLast);
    EXPECT_GE(changedFirst, payload);
    EXPECT_LT(changedLast, payload + 302);
}

TEST(KvfChannelTest, RoundTripOfEveryPacketType) {
    testsupport::TempDir dir;
    const auto velinPath = dir / "all.velin";
    std::vector<std::vector<std::uint8_t>> written(E_velinChannelCount);
    {
        CKvfVelinFileV3 file;
        ASSERT_TRUE(file.Open(velinPath.string(), true));
        ASSERT_TRUE(file.Create(testsupport::MakeKvfHeader()));
        // Two rounds over every channel; only the second round's payloads are kept, so reading
        // them back also checks that each channel moves past its first packet.
        for (int round = 0; round < 2; ++round)
            for (int slot = 0; slot < E_velinChannelCount; ++slot) {
                CKvfChannel* channel = file.GetChannel(static_cast<E_velinChannel>(slot));
                std::unique_ptr<CKvfPacket> packet(channel->CreatePacket());
                ASSERT_NE(packet, nullptr);
                // Each payload fills the size CreatePacket gives that channel, dated slot * 10 +
                // round; for example, slot 3 in round 1 is dated 31.
                const auto payload = MakeDatedPayload(packet->GetSize(), slot * 10 + round, static_cast<std::uint8_t>(slot));
                std::copy(payload.begin(), payload.end(), packet->GetData());
                if (round == 1)
                    written[slot] = payload;
                ASSERT_TRUE(file.AppendPacket(channel->GetId(), packet->GetData(), packet->GetSize()));
            }
        ASSERT_TRUE(file.Close());
    }
    auto reader = OpenVelin(velinPath);
    ASSERT_NE(reader, nullptr);
    for (int slot = 0; slot < E_velinChannelCount; ++slot) {
        CKvfChannel* channel = reader->GetChannel(static_cast<E_velinChannel>(slot));
        std::unique_ptr<CKvfPacket> packet(channel->CreatePacket());
        ASSERT_TRUE(channel->ReadNext(*packet));
        ASSERT_TRUE(channel->ReadNext(*packet));
        EXPECT_EQ(std::vector<std::uint8_t>(packet->GetData(), packet->GetData() + packet->GetSize()), written[slot])
            << slot;
        // Exactly two packets per channel: a third ReadNext fails.
        EXPECT_FALSE(channel->ReadNext(*packet));
    }

    const auto veloutPath = dir / "all.velout";
    {
        CKvfVeloutFileV2 file;
        ASSERT_TRUE(file.Open(veloutPath.string(), true));
        ASSERT_TRUE(file.Create(testsupport::MakeKvfHeader()));
        for (CKvfChannel* channel : {file.GetStandardChannel(), file.GetMessageChannel(), file.GetExtendedChannel()}) {
            std::unique_ptr<CKvfPacket> packet(channel->CreatePacket());
            const auto payload = MakeDatedPayload(packet->GetSize(), channel->GetId(), 3);
            ASSERT_TRUE(file.AppendPacket(channel->GetId(), payload.data(), packet->GetSize()));
        }
        // States packets take their size from their two arguments: (2, 3) gives 76 bytes and (30,
        // 30) gives 3972, as read back below.
        CKvfVeloutKalfusStatesPacketV1 small(2, 3), large(30, 30);
        small.SetVectorElement(1, 4.5);
        large.SetMatrixElement(464, -2.0);
        ASSERT_TRUE(file.AppendPacket(3, small.GetData(), small.GetSize()));
        ASSERT_TRUE(file.AppendPacket(3, large.GetData(), large.GetSize()));
        ASSERT_TRUE(file.Close());
    }
    CKvfVeloutFileV2 output;
    S_kvfFileHeader header;
    // Starts true so the check below shows that ReadHeader cleared it.
    bool unsupported = true;
    ASSERT_TRUE(output.Open(veloutPath.string(), false));
    ASSERT_TRUE(output.ReadHeader(header, unsupported));
    EXPECT_FALSE(unsupported);
    for (CKvfChannel* channel : {output.GetStandardChannel(), output.GetMessageChannel(), output.GetExtendedChannel()}) {
        std::unique_ptr<CKvfPacket> packet(channel->CreatePacket());
        ASSERT_TRUE(channel->ReadNext(*packet));
        EXPECT_EQ(MakeDatedPayload(packet->GetSize(), channel->GetId(), 3),
                  std::vector<std::uint8_t>(packet->GetData(), packet->GetData() + packet->GetSize()));
    }
    CKvfVeloutStatesChannel* states = output.GetStatesChannel();
    CKvfVeloutKalfusStatesPacketV1 packet;
    ASSERT_TRUE(states->ReadNext(packet));
    // One ReadNext fills a packet of the size stored in the file, though the packet was
    // default-constructed.
    EXPECT_EQ(packet.GetSize(), 76U);
    double value = 0;
    ASSERT_TRUE(packet.GetVectorElement(1, value));
    EXPECT_EQ(value, 4.5);
    ASSERT_TRUE(states->ReadNext(packet));
    EXPECT_EQ(packet.GetSize(), 3972U);
    ASSERT_TRUE(packet.GetMatrixElement(464, value));
    EXPECT_EQ(value, -2.0);
    // Read from after the large packet, the first ReadPrevious returns the large one again and the
    // second returns the small one.
    ASSERT_TRUE(states->ReadPrevious(packet));
    ASSERT_TRUE(states->ReadPrevious(packet));
    EXPECT_EQ(packet.GetSize(), 76U);
}

TEST(KvfChannelTest, AppendsGoToTheEndWhateverThePointer) {
    testsupport::TempDir dir;
    const auto path = dir / "pointer.velin";
    CKvfVelinFileV3 file;
    ASSERT_TRUE(file.Open(path.string(), true));
    ASSERT_TRUE(file.Create(testsupport::MakeKvfHeader()));
    ASSERT_TRUE(file.AppendPacket(0, MakeDatedPayload(40, 1).data(), 40));
    ASSERT_TRUE(file.AppendPacket(0, MakeDatedPayload(40, 2).data(), 40));
    // Reading through a channel moves the shared pointer back into the packets.
    std::vector<std::uint8_t> buffer(40);
    std::uint32_t read = 0;
    CKvfChannel* imu = file.GetChannel(E_velinImu);
    ASSERT_TRUE(imu->Rewind());
    ASSERT_TRUE(imu->ReadNext(buffer.data(), 40, read));
    // The channel read left the shared pointer right after packet 1, at kFirst + 68, inside the
    // packets rather than at the end.
    EXPECT_EQ(file.GetPointer(), kFirst + 68);
    // This append must still land after packet 2; written at the pointer, it would cover packet 2
    // and the dates read back would not be 1, 2, 3.
    ASSERT_TRUE(file.AppendPacket(0, MakeDatedPayload(40, 3).data(), 40));
    ASSERT_TRUE(file.Close());
    auto reader = OpenVelin(path);
    ASSERT_NE(reader, nullptr);
    CKvfChannel* channel = reader->GetChannel(E_velinImu);
    for (std::int64_t date = 1; date <= 3; ++date) {
        ASSERT_TRUE(channel->ReadNext(buffer.data(), 40, read));
        EXPECT_EQ(DateOf(buffer), date);
    }
    // Three packets of 68 bytes and nothing else, so no packet was overwritten or written twice.
    EXPECT_EQ(kvftest::ReadBytes(path).size(), std::size_t(kFirst + 3 * 68));
}
