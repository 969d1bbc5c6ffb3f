/*
 * Checks the IMU rate that GetImuDataFrequency measures from a file written to a temporary folder.
 * ImuPackets turns each table row into channel-0 packets with evenly stepped dates and a 16-bit
 * counter, and slips a channel-4 packet in after packets 0, 10, 20 and so on. The rows pair a step
 * of 50'000 ticks with 200 and 100'000 with 100, so the expected rate is 10'000'000 divided by the
 * step, rounded. The output starts at -12345 so a row can tell when it is left untouched.
 */
#include "model/imu/ImuDataFrequency.h"
#include "testsupport/TempDir.h"
#include "testsupport/kvf/KvfFixtures.h"

#include <gtest/gtest.h>

namespace {

using testsupport::KvfFixturePacket;

struct RateCase {
    const char* name;
    int packets;
    std::int64_t tickStep;
    int firstCounter;
    bool ok;
    int frequency; // -12345: left untouched
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

std::vector<KvfFixturePacket> ImuPackets(const RateCase& c) {
    std::vector<KvfFixturePacket> packets;
    for (int i = 0; i < c.packets; ++i) {
        KvfFixturePacket p;
        p.channelId = 0;
        p.payload = testsupport::MakeDatedPayload(40, 1'000'000'000 + i * c.tickStep, 0);
        // The counter wraps at 6000: in counter_reset, firstCounter 5990 makes the eleventh packet
        // (i = 10) go from 5999 to 0, and the rate must still come out as 100.
        const auto counter = static_cast<std::uint16_t>((c.firstCounter + i) % 6000);
        // The counter is stored low byte first, at payload offsets 8 and 9.
        p.payload[8] = static_cast<std::uint8_t>(counter);
        p.payload[9] = static_cast<std::uint8_t>(counter >> 8);
        packets.push_back(std::move(p));
        if (i % 10 == 0) { // another channel in between
            KvfFixturePacket gps;
            gps.channelId = 4;
            gps.payload = testsupport::MakeDatedPayload(55, 1'000'000'000 + i * c.tickStep, 1);
            packets.push_back(std::move(gps));
        }
    }
    return packets;
}

class ImuRates : public testing::TestWithParam<RateCase> {};

TEST_P(ImuRates, MeasuredFromTheFile) {
    const RateCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string path = (dir / "input.velin").string();
    ASSERT_TRUE(testsupport::WriteVelinFixture(path, ImuPackets(c)));
    int frequency = -12345;
    EXPECT_EQ(Metier_Velmar::GetImuDataFrequency(path, frequency), c.ok);
    EXPECT_EQ(frequency, c.frequency);
}

// Worked rows: rounded_99_6 steps 100'400 ticks, so 10'000'000 / 100'400 is about 99.6 and 100 is
// expected. rate10 writes 10 but returns false. only_100_packets fails where 101 packets succeed.
// same_dates and no_imu_packet fail and leave the output alone, while dates_going_back fails yet
// writes -99.
INSTANTIATE_TEST_SUITE_P(
    Table, ImuRates,
    testing::Values(RateCase{"rate200", 101, 50'000, 0, true, 200}, RateCase{"rate100", 150, 100'000, 7, true, 100},
                    RateCase{"rate50", 101, 200'000, 0, true, 50}, RateCase{"rate25", 101, 400'000, 0, true, 25},
                    RateCase{"rate20", 101, 500'000, 0, true, 20}, RateCase{"rate10", 101, 1'000'000, 0, false, 10},
                    RateCase{"counter_reset", 101, 100'000, 5990, true, 100},
                    RateCase{"rounded_99_6", 101, 100'400, 0, true, 100},
                    RateCase{"only_100_packets", 100, 100'000, 0, false, -12345},
                    RateCase{"same_dates", 101, 0, 0, false, -12345},
                    RateCase{"dates_going_back", 101, -100'000, 0, false, -99},
                    RateCase{"no_imu_packet", 0, 100'000, 0, false, -12345}));

// Both a missing file and 500 bytes of filler fail without writing the output.
TEST(ImuRate, UnreadableFiles) {
    testsupport::TempDir dir;
    int frequency = -1;
    EXPECT_FALSE(Metier_Velmar::GetImuDataFrequency((dir / "missing.velin").string(), frequency));
    EXPECT_EQ(frequency, -1);
    const std::string junk = (dir / "junk.velin").string();
    ASSERT_TRUE(testsupport::WriteFileBytes(junk, std::string(500, 'x')));
    EXPECT_FALSE(Metier_Velmar::GetImuDataFrequency(junk, frequency));
    EXPECT_EQ(frequency, -1);
}

} // namespace
