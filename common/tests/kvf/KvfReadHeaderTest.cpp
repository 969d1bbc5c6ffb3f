/*
 * Feeds hand-built header blocks to the input and output file classes and checks which ones
 * ReadHeader accepts and how it flags the rest. Each HeaderCase lists channel rows (id, name,
 * type) and definition rows (type, version, field count); MakeHeaderBlock writes them into a file
 * that RunHeaderCases reopens for every case. Refused content sets unsupported. A file cut past
 * its first channel entry fails as unreadable and leaves unsupported false.
 */
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "KvfTestHelpers.h"

#include <gtest/gtest.h>

using namespace Persistance_Kvf;
using namespace Persistance_Kvf_Velin;
using namespace Persistance_Kvf_Velout;
using kvftest::ChannelRow;
using kvftest::DefinitionRow;

namespace {
struct HeaderCase {
    const char* what;
    std::vector<ChannelRow> channels;
    std::vector<DefinitionRow> definitions;
    int channelCount;  // -1: as many as listed
    bool ok;
    bool unsupported;
};

// All cases reuse one path, which is overwritten before each open.
template <class File>
void RunHeaderCases(const std::vector<HeaderCase>& cases) {
    testsupport::TempDir dir;
    for (const HeaderCase& c : cases) {
        const auto path = dir / "header.bin";
        ASSERT_TRUE(kvftest::WriteBytes(path, kvftest::MakeHeaderBlock(c.channels, c.definitions, c.channelCount)));
        File file;
        ASSERT_TRUE(file.Open(path.string(), false));
        S_kvfFileHeader header;
        // unsupported starts at the opposite of the expected value, so the check proves ReadHeader
        // set it.
        bool unsupported = !c.unsupported;
        EXPECT_EQ(file.ReadHeader(header, unsupported), c.ok) << c.what;
        EXPECT_EQ(unsupported, c.unsupported) << c.what;
    }
}
} // namespace

TEST(KvfReadHeaderTest, InputFileMatrix) {
    std::string imuWithTail("IMU\0junk", 8);
    // Input channels may come in any order with any ids. Each name must be known and appear once,
    // with its expected packet type and an id of its own. A definition of an input type must carry
    // the expected version, while an output type passes with any version.
    const std::vector<HeaderCase> cases = {
        {"some channels, any order and ids", {{7, "UTC", 7}, {3, "IMU", 0}}, {{0, 2, 0}, {7, 2, 0}}, -1, true, false},
        {"no channel, no definition", {}, {}, -1, true, false},
        {"GPS_1 with the USBL type", {{4, "GPS_1", 5}}, {}, -1, false, true},
        {"IMU twice", {{0, "IMU", 0}, {1, "IMU", 0}}, {}, -1, false, true},
        {"unknown name", {{0, "SONAR", 0}}, {}, -1, false, true},
        {"name with bytes after its NUL", {{0, imuWithTail, 0}}, {}, -1, true, false},
        {"IMU definition of version 1", {}, {{0, 1, 0}}, -1, false, true},
        {"output type passes any version", {}, {{12, 77, 0}}, -1, true, false},
        {"channel table cut short", {{0, "IMU", 0}}, {}, 3, false, true},
        {"two channels sharing an id", {{5, "IMU", 0}, {5, "UTC", 7}}, {}, -1, false, true},
    };
    RunHeaderCases<CKvfVelinFileV3>(cases);

    // Channels found are bound by slot, name and id.
    testsupport::TempDir dir;
    const auto path = dir / "bound.bin";
    // A single GPS_2 channel with id 40 and no definitions.
    ASSERT_TRUE(kvftest::WriteBytes(path, kvftest::MakeHeaderBlock({{40, "GPS_2", 3}}, {})));
    CKvfVelinFileV3 file;
    ASSERT_TRUE(file.Open(path.string(), false));
    S_kvfFileHeader header;
    bool unsupported = false;
    ASSERT_TRUE(file.ReadHeader(header, unsupported));
    // Lookups by id and by exact, case-sensitive name reach the slot the name binds to, and slots
    // with no channel stay null.
    EXPECT_EQ(file.GetChannelById(40), file.GetChannel(E_velinGps2));
    EXPECT_EQ(file.GetChannelByName("GPS_2"), file.GetChannel(E_velinGps2));
    EXPECT_EQ(file.GetChannelByName("gps_2"), nullptr);
    EXPECT_EQ(file.GetChannel(E_velinImu), nullptr);
    // With no definitions, packets start after the header and the single channel entry.
    EXPECT_EQ(file.GetFirstPacketPosition().GetOffset(), 123 + 84);
}

TEST(KvfReadHeaderTest, OutputFileMatrix) {
    // Output channels may appear only once each, with their own type and no input names. The
    // standard definition must be version 2, while a definition of an unrelated type passes
    // unchecked.
    const std::vector<HeaderCase> cases = {
        {"all four", {{0, "KALFUS_STD", 11}, {1, "KALFUS_MSG", 12}, {2, "KALFUS_EXT", 13}, {3, "KALFUS_STA", 14}},
         {{11, 2, 0}, {12, 1, 0}, {13, 1, 0}, {14, 1, 0}}, -1, true, false},
        {"standard only", {{0, "KALFUS_STD", 11}}, {{11, 2, 0}}, -1, true, false},
        {"standard twice", {{0, "KALFUS_STD", 11}, {1, "KALFUS_STD", 11}}, {}, -1, false, true},
        {"standard definition of version 1", {{0, "KALFUS_STD", 11}}, {{11, 1, 0}}, -1, false, true},
        {"other definition unchecked", {{0, "KALFUS_STD", 11}}, {{11, 2, 0}, {3, 9, 0}}, -1, true, false},
        {"wrong type", {{0, "KALFUS_EXT", 11}}, {}, -1, false, true},
        {"input channel", {{0, "IMU", 0}}, {}, -1, false, true},
        {"five entries",
         {{0, "KALFUS_STD", 11}, {1, "KALFUS_MSG", 12}, {2, "KALFUS_EXT", 13}, {3, "KALFUS_STA", 14}, {4, "KALFUS_STD", 11}},
         {}, -1, false, true},
    };
    RunHeaderCases<CKvfVeloutFileV2>(cases);
}

TEST(KvfReadHeaderTest, ShortFilesAreUnreadableNotUnsupported) {
    testsupport::TempDir dir;
    const auto full = kvftest::MakeHeaderBlock({{0, "IMU", 0}}, {{0, 2, 11}});
    // Cut inside the header, and inside the definitions.
    for (std::size_t cut : {std::size_t{0}, std::size_t{50}, std::size_t{122}, full.size() - 1, full.size() - 100}) {
        const auto path = dir / "short.bin";
        ASSERT_TRUE(kvftest::WriteBytes(path, std::vector<std::uint8_t>(full.begin(), full.begin() + cut)));
        CKvfVelinFileV3 file;
        ASSERT_TRUE(file.Open(path.string(), false));
        S_kvfFileHeader header;
        bool unsupported = true;
        EXPECT_FALSE(file.ReadHeader(header, unsupported)) << cut;
        // Shorter cuts may leave unsupported either way; it is asserted false only for cuts past
        // the channel entry.
        if (cut >= 123 + 84) {
            EXPECT_FALSE(unsupported) << cut;
        }
        // A failed read leaves the first packet position at 0.
        EXPECT_EQ(file.GetFirstPacketPosition().GetOffset(), 0) << cut;
    }
    CKvfVelinFileV3 missing;
    // Opening for reading does not create a missing file.
    EXPECT_FALSE(missing.Open((dir / "absent.velin").string(), false));
}
