#include "common/kvf/KvfTail.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "testsupport/TempDir.h"
#include "testsupport/kvf/KvfFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Persistance_Kvf;

TEST(KvfTail, ACutLastPacketIsSeenWithTheDateOfTheLastCompleteOne)
{
    testsupport::TempDir dir;
    const auto path = dir / "in.velin";
    // Five packets of 68 bytes (40 of payload), dated 0 to 4 s.
    std::vector<testsupport::KvfFixturePacket> packets;
    for (int i = 0; i < 5; ++i)
        packets.push_back({0, testsupport::MakeDatedPayload(40, i * 10'000'000LL)});
    ASSERT_TRUE(testsupport::WriteVelinFixture(path.string(), packets));
    const auto size = std::filesystem::file_size(path);
    constexpr std::uintmax_t kFirst = 13375;
    ASSERT_EQ(size, kFirst + 5 * 68);

    struct SCase
    {
        std::uintmax_t size;
        bool torn, hasPacket;
        std::int64_t lastDate;
        std::uintmax_t wholeEnd;
        bool payloadWhole;
        std::int64_t tornDate;
    };
    const SCase cases[] = {
        {size, false, true, 40'000'000, size, false, 0},                        // whole
        {size - 1, true, true, 30'000'000, kFirst + 4 * 68, true, 40'000'000},  // last trail byte missing
        {size - 8, true, true, 30'000'000, kFirst + 4 * 68, true, 40'000'000},  // the whole last trail
        {size - 9, true, true, 30'000'000, kFirst + 4 * 68, false, 0},          // and a payload byte
        {size - 60, true, true, 30'000'000, kFirst + 4 * 68, false, 0},         // only the head of the last packet
        {kFirst + 68, false, true, 0, kFirst + 68, false, 0},  // cut on a packet boundary: nothing torn to see
        {kFirst + 60, true, false, 0, kFirst, true, 0},        // in the first packet's trail
        {kFirst + 10, true, false, 0, kFirst, false, 0},       // inside the first packet's head
        {kFirst, false, false, 0, kFirst, false, 0},           // no packet at all
    };
    for (const SCase& c : cases)
    {
        std::filesystem::resize_file(path, c.size);
        Persistance_Kvf_Velin::CKvfVelinFileV3 file;
        ASSERT_TRUE(file.Open(path.string(), false));
        S_kvfFileHeader header;
        bool unsupported = false;
        ASSERT_TRUE(file.ReadHeader(header, unsupported));
        const std::int64_t pointer = file.GetPointer();
        SKvfTail tail;
        ASSERT_TRUE(InspectTail(file, tail)) << c.size;
        EXPECT_EQ(tail.torn, c.torn) << c.size;
        EXPECT_EQ(tail.hasPacket, c.hasPacket) << c.size;
        EXPECT_EQ(tail.lastDate, c.lastDate) << c.size;
        EXPECT_EQ(tail.wholeEnd, static_cast<std::int64_t>(c.wholeEnd)) << c.size;
        EXPECT_EQ(tail.payloadWhole, c.payloadWhole) << c.size;
        EXPECT_EQ(tail.tornDate, c.tornDate) << c.size;
        EXPECT_EQ(file.GetPointer(), pointer);
    }
}
