/*
 * Pins the on-disk KVF layout byte by byte. It creates empty input and output files, reads them
 * back raw, and checks the header, channel table and definition blocks at fixed offsets.
 * WalkDefinitions steps through the definition block using the record sizes, so its end position
 * must land exactly on the file size. Other tests check four things: each packet layout's field
 * offsets are running sums of field widths, records encode little-endian, WriteHeader takes its
 * counts from the header, and LinkOffset turns offsets that need more than 32 bits into zero.
 */
#include "common/kvf/ByteOrder.h"
#include "common/kvf/KvfRecords.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velin/VelinPackets.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "common/kvf/velout/VeloutPackets.h"
#include "KvfTestHelpers.h"
#include "testsupport/kvf/KvfFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

using namespace Persistance_Kvf;
using namespace Persistance_Kvf_Velin;
using namespace Persistance_Kvf_Velout;
namespace LE = Persistance_Kvf::LittleEndian;

namespace {

// One definition head as read back: the packet type, the version and how many field entries follow
// it.
struct DefinitionWalk {
    std::uint16_t type;
    std::uint32_t version;
    std::uint16_t fields;
};

// Walks the definitions of a header block, checking every field entry's text fields.
std::vector<DefinitionWalk> WalkDefinitions(const std::vector<std::uint8_t>& bytes, std::size_t at, int count,
                                            std::size_t& end) {
    std::vector<DefinitionWalk> result;
    // Each definition is a fixed-size head followed by fieldCount fixed-size field entries, so the
    // cursor advances by kSize per record; no record carries a length of its own.
    for (int d = 0; d < count; ++d) {
        S_kvfDefinitionHead head;
        head.Decode(bytes.data() + at);
        result.push_back({head.packetType, head.version, head.fieldCount});
        at += S_kvfDefinitionHead::kSize;
        for (int f = 0; f < head.fieldCount; ++f) {
            S_kvfFieldEntry entry;
            entry.Decode(bytes.data() + at);
            // A 64-byte description must contain a NUL, so it holds at most 63 text bytes.
            EXPECT_NE(std::memchr(entry.description, 0, 64), nullptr) << "description ends with a NUL";
            EXPECT_GT(FixedText(entry.name, 30).size(), 0U);
            at += S_kvfFieldEntry::kSize;
        }
    }
    // The caller compares end with the file size to prove the definitions fill the rest of the
    // header block exactly.
    end = at;
    return result;
}

} // namespace

TEST(KvfFormatTest, EmptyInputFileGolden) {
    testsupport::TempDir dir;
    const auto path = dir / "empty.velin";
    {
        CKvfVelinFileV3 file;
        ASSERT_TRUE(file.Open(path.string(), true));
        S_kvfFileHeader header = testsupport::MakeKvfHeader("Nmea2Velin", "empty.velin");
        header.channelCount = 0;  // Create sets the counts whatever the caller put there
        header.definitionCount = 0;
        ASSERT_TRUE(file.Create(header));
        // 13375 is 123 header bytes, plus 22 channel entries of 84, plus 13 definition heads of 8,
        // plus 113 field entries of 100 (the field counts listed below), so the first packet
        // starts right after the header block.
        EXPECT_EQ(file.GetFirstPacketPosition().GetOffset(), 13375);
        // Create gives every input channel slot a channel, even though no packet is written.
        for (int slot = 0; slot < E_velinChannelCount; ++slot)
            ASSERT_NE(file.GetChannel(static_cast<E_velinChannel>(slot)), nullptr);
        EXPECT_TRUE(file.Close());
    }
    const auto bytes = kvftest::ReadBytes(path);
    // Closing an empty file writes nothing past the header block.
    ASSERT_EQ(bytes.size(), 13375U);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "KVF");
    // The 32-byte text after the KVF magic holds the program name passed to MakeKvfHeader.
    EXPECT_EQ(FixedText(reinterpret_cast<const char*>(bytes.data() + 3), 32), "Nmea2Velin");
    // Offset 109 holds the year that the fixture header carries.
    EXPECT_EQ(LE::GetU16(bytes.data() + 109), 2024);
    // Offsets 119 and 121 hold the channel and definition counts that Create wrote in place of the
    // zeros set above.
    EXPECT_EQ(LE::GetU16(bytes.data() + 119), 22);
    EXPECT_EQ(LE::GetU16(bytes.data() + 121), 13);
    const char* names[] = {"IMU",       "DVL_BT",    "DVL_WT",    "EM_LOG_1",  "GPS_1",       "GPS_2",
                           "GPS_3",     "DEPTH",     "USBL_1",    "USBL_2",    "USBL_3",      "LBL",
                           "UTC",       "ODOMETER",  "SYNCHRO_1", "SYNCHRO_2", "SYNCHRO_3",   "SYNCHRO_4",
                           "TAVIX_NAV", "TEMPERATURE", "PLATFORM_ORIENT", "EM_LOG_2"};
    // Packet type per channel slot. Slots that repeat a type, such as GPS_1 to GPS_3, share one
    // definition, which is why 22 channels need only 13 definitions.
    const std::uint16_t types[] = {0, 1, 1, 2, 3, 3, 3, 4, 5, 5, 5, 6, 7, 8, 9, 9, 9, 9, 10, 15, 16, 2};
    for (int c = 0; c < 22; ++c) {
        S_kvfChannelEntry entry;
        // Channel entries are 84 bytes each and follow the 123-byte file header; channel ids equal
        // slot numbers.
        entry.Decode(bytes.data() + 123 + 84 * c);
        EXPECT_EQ(entry.channelId, c);
        EXPECT_EQ(FixedText(entry.name, 16), names[c]);
        EXPECT_EQ(entry.packetType, types[c]);
    }
    S_kvfChannelEntry utc;
    utc.Decode(bytes.data() + 123 + 84 * 12);
    EXPECT_EQ(FixedText(utc.description, 64), "UTC synchronisation");

    std::size_t end = 0;
    // Definitions start after the channel table, at 123 + 22 * 84 = 1971.
    const auto definitions = WalkDefinitions(bytes, 123 + 22 * 84, 13, end);
    EXPECT_EQ(end, 13375U);
    // Expected (type, version, field count) per definition, in type order; the field counts equal
    // those of the packet layouts checked in EveryPacketClassLayoutSumsToItsSize.
    const DefinitionWalk expected[] = {{0, 2, 11}, {1, 1, 12}, {2, 1, 5},  {3, 2, 13}, {4, 1, 5},
                                       {5, 1, 13}, {6, 1, 9},  {7, 2, 10}, {8, 2, 5},  {9, 2, 4},
                                       {10, 2, 13}, {15, 1, 9}, {16, 1, 4}};
    ASSERT_EQ(definitions.size(), 13U);
    for (std::size_t d = 0; d < 13; ++d) {
        EXPECT_EQ(definitions[d].type, expected[d].type);
        EXPECT_EQ(definitions[d].version, expected[d].version);
        EXPECT_EQ(definitions[d].fields, expected[d].fields);
    }
    // First field entry of the first definition: "Date", type 8, one element, kind 0.
    S_kvfFieldEntry date;
    // The first field entry sits 8 bytes into the first definition, right after its head.
    date.Decode(bytes.data() + 123 + 22 * 84 + 8);
    EXPECT_EQ(FixedText(date.name, 30), "Date");
    EXPECT_EQ(date.fieldType, 8);
    EXPECT_EQ(date.elementCount, 1U);
    // The stored description is cut to 63 characters so that the last of its 64 bytes stays NUL.
    EXPECT_EQ(FixedText(date.description, 64), "Date of information. Number of 100 ns ticks from the beginning ");
}

TEST(KvfFormatTest, EmptyOutputFileGolden) {
    testsupport::TempDir dir;
    const auto path = dir / "empty.velout";
    {
        CKvfVeloutFileV2 file;
        ASSERT_TRUE(file.Open(path.string(), true));
        ASSERT_TRUE(file.Create(testsupport::MakeKvfHeader("Kalfus", "empty.velout")));
        // 13591 is 123 + 4 * 84, plus definitions of 52, 3, 71 and 5 fields, each with an 8-byte
        // head and 100-byte entries.
        EXPECT_EQ(file.GetFirstPacketPosition().GetOffset(), 13591);
        EXPECT_TRUE(file.Close());
    }
    const auto bytes = kvftest::ReadBytes(path);
    ASSERT_EQ(bytes.size(), 13591U);
    std::size_t end = 0;
    const auto definitions = WalkDefinitions(bytes, 123 + 4 * 84, 4, end);
    EXPECT_EQ(end, 13591U);
    ASSERT_EQ(definitions.size(), 4U);
    EXPECT_EQ(definitions[0].fields, 52);
    EXPECT_EQ(definitions[0].version, 2U);
    EXPECT_EQ(definitions[2].fields, 71);
    S_kvfChannelEntry entry;
    entry.Decode(bytes.data() + 123 + 84 * 3);
    EXPECT_EQ(FixedText(entry.name, 16), "KALFUS_STA");
    EXPECT_EQ(FixedText(entry.description, 64), "Kalfus kalman states packet format (for fusion purposes)");
    // The states vector field is variable (0xFFFFFFFF) and the description keeps its 0xE9 bytes.
    const std::size_t statesAt = 123 + 4 * 84 + (8 + 5200) + (8 + 300) + (8 + 7100);
    S_kvfFieldEntry vector;
    vector.Decode(bytes.data() + statesAt + 8 + 2 * 100);
    EXPECT_EQ(FixedText(vector.name, 30), "Vector");
    EXPECT_EQ(vector.elementCount, 0xFFFFFFFFU);
    S_kvfFieldEntry matrix;
    matrix.Decode(bytes.data() + statesAt + 8 + 4 * 100);
    EXPECT_EQ(FixedText(matrix.description, 64), "Kalman filter covariance matrix data. La matrice \xE9tant sym\xE9triq");
    // "meters²" is stored with the single byte 0xB2.
    S_kvfFieldEntry covariance;
    // Field 33 of the first definition, the standard packet.
    covariance.Decode(bytes.data() + 123 + 4 * 84 + 8 + 33 * 100);
    EXPECT_EQ(FixedText(covariance.description, 64), "Position covariance, meters\xB2");
}

TEST(KvfFormatTest, EveryPacketClassLayoutSumsToItsSize) {
    struct Case {
        const CKvfPacketLayout& layout;
        std::uint32_t size;
        int fields;
    };
    // Expected payload size and field count per layout; the counts match the definition blocks
    // written into the empty files above.
    const Case cases[] = {
        {CKvfVelinImuPacketV2::Layout(), 40, 11},        {CKvfVelinDvlPacketV1::Layout(), 49, 12},
        {CKvfVelinEMLogPacketV1::Layout(), 21, 5},       {CKvfVelinGpsPacketV2::Layout(), 55, 13},
        {CKvfVelinDepthPacketV1::Layout(), 21, 5},       {CKvfVelinUsblPacketV1::Layout(), 53, 13},
        {CKvfVelinLblPacketV1::Layout(), 43, 9},         {CKvfVelinUtcPacketV2::Layout(), 31, 10},
        {CKvfVelinOdometerPacketV2::Layout(), 29, 5},    {CKvfVelinSynchroPacketV2::Layout(), 17, 4},
        {CKvfVelinTavixNavPacketV2::Layout(), 64, 13},   {CKvfVelinTemperaturePacketV1::Layout(), 40, 9},
        {CKvfPlatformOrientationPacketV1::Layout(), 20, 4}, {CKvfVeloutKalfusStdPacketV2::Layout(), 302, 52},
        {CKvfVeloutKalfusMsgPacketV1::Layout(), 265, 3}, {CKvfVeloutKalfusExtPacketV1::Layout(), 686, 71},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.layout.GetSize(), c.size) << c.layout.GetPacketType();
        EXPECT_EQ(c.layout.GetFieldCount(), c.fields) << c.layout.GetPacketType();
        std::uint32_t sum = 0;
        for (int i = 0; i < c.layout.GetFieldCount(); ++i) {
            // Each field starts where the previous ones end, so the layouts have no padding
            // between fields.
            EXPECT_EQ(c.layout.GetOffset(i), sum);
            // A field's width is its element count times the width of its type.
            sum += c.layout.GetField(i).count * FieldTypeWidth(c.layout.GetField(i).type);
            // Each description must fit a 64-byte field entry along with its NUL, hence at most 63
            // characters.
            EXPECT_LE(std::strlen(c.layout.GetField(i).description), 63U) << c.layout.GetField(i).name;
        }
        EXPECT_EQ(sum, c.size);
    }
    // Offsets that other programs rely on.
    const CKvfPacketLayout& utc = CKvfVelinUtcPacketV2::Layout();
    // Offsets of UTC fields 3 to 9, which follow the 13 bytes of the first three fields.
    const std::uint32_t utcOffsets[] = {13, 15, 16, 17, 18, 19, 23};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(utc.GetOffset(3 + i), utcOffsets[i]);
    EXPECT_EQ(CKvfVelinGpsPacketV2::Layout().GetOffset(CKvfVelinGpsPacketV2::E_geoidalSeparation), 51U);
    EXPECT_EQ(CKvfVeloutKalfusStdPacketV2::Layout().GetOffset(CKvfVeloutKalfusStdPacketV2::E_algorithmStatus1), 290U);
    EXPECT_EQ(CKvfVeloutKalfusExtPacketV1::Layout().GetOffset(CKvfVeloutKalfusExtPacketV1::E_heave), 654U);
    EXPECT_EQ(CKvfVeloutKalfusExtPacketV1::Layout().GetOffset(61), 582U);
}

TEST(KvfFormatTest, RecordsEncodeLittleEndian) {
    S_kvfPacketHead head;
    head.channelId = 0x0102;
    head.totalLength = 0x03040506;
    head.index = 7;
    head.backOffset = 0x11223344;
    head.forwardOffset = 0xAABBCCDD;
    std::uint8_t bytes[20];
    head.Encode(bytes);
    // Packet head: two '$' bytes, then a u16 channel and u32 total length, index, back offset and
    // forward offset, each stored low byte first.
    const std::uint8_t expected[20] = {'$', '$', 0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 7,    0,
                                       0,   0,   0x44, 0x33, 0x22, 0x11, 0xDD, 0xCC, 0xBB, 0xAA};
    EXPECT_EQ(std::memcmp(bytes, expected, 20), 0);
    S_kvfFileHeader header;
    // An unknown date is stored as all-ones markers (65535 for the year, 255 for the byte fields)
    // with -1 seconds, and it survives a round trip through the 123-byte header.
    header.SetUnknownDate();
    std::uint8_t hb[123];
    header.Encode(hb);
    S_kvfFileHeader back;
    back.Decode(hb);
    EXPECT_EQ(back.year, 65535);
    EXPECT_EQ(back.month, 255);
    EXPECT_EQ(back.minute, 255);
    EXPECT_EQ(back.seconds, -1.0F);
    // A 64-character description without NUL reads whole.
    S_kvfChannelEntry entry;
    std::memset(entry.description, 'x', 64);
    // FixedText stops at the first NUL or at the given length, whichever comes first.
    EXPECT_EQ(FixedText(entry.description, 64).size(), 64U);
}

TEST(KvfFormatTest, WriteHeaderTakesItsCountsFromTheHeader) {
    testsupport::TempDir dir;
    const auto path = dir / "plain.kvf";
    CKvfFile file;
    ASSERT_TRUE(file.Open(path.string(), true));
    S_kvfFileHeader header;
    header.channelCount = 2;
    header.definitionCount = 1;
    S_kvfChannelEntry channels[2];
    const std::vector<std::uint8_t>& definitions = CKvfVelinFileV3::DefinitionsBlock();
    // A definitions block shorter than the header announces is refused before anything is written.
    EXPECT_FALSE(file.WriteHeader(header, channels, definitions.data(), 8 + 100));
    header.definitionCount = 0;
    ASSERT_TRUE(file.WriteHeader(header, channels, nullptr, 0));
    // With no definitions, packets begin right after the header and the two 84-byte channel
    // entries.
    EXPECT_EQ(file.GetFirstPacketPosition().GetOffset(), 123 + 2 * 84);
    EXPECT_EQ(file.GetEndPosition().GetOffset(), 123 + 2 * 84);
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(kvftest::ReadBytes(path).size(), std::size_t(123 + 2 * 84));
}

TEST(KvfFormatTest, LinkOffsetsThatDoNotFitAreNoLinks) {
    EXPECT_EQ(LinkOffset(68), 68U);
    // The largest 32-bit value still fits and passes through unchanged.
    EXPECT_EQ(LinkOffset(0xFFFFFFFFLL), 0xFFFFFFFFU);
    EXPECT_EQ(LinkOffset(0x100000000LL), 0U);  // would wrap to 0 anyway
    EXPECT_EQ(LinkOffset(0x100000044LL), 0U);  // would wrap to a wrong 68
    EXPECT_EQ(LinkOffset(0), 0U);
}
