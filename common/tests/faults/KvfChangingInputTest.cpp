// An input packet file that another program cuts shorter or grows while it is read: the
// reader stops cleanly at the cut, never reads past what the file holds, and follows the
// file when it grows again.
#include "common/kvf/ByteOrder.h"
#include "common/kvf/KvfChannel.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "testsupport/TempDir.h"
#include "testsupport/kvf/KvfFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Persistance_Kvf;
using namespace Persistance_Kvf_Velin;
namespace LE = Persistance_Kvf::LittleEndian;

namespace {

constexpr std::int64_t kFirst = 13375;
constexpr int kImu = 3000; // about 230 KB: more than the reader's cache holds
constexpr int kGpsEvery = 10;

// IMU packets of 68 bytes (date k), a GPS packet of 83 bytes after each tenth.
std::int64_t ImuOffset(int k) { return kFirst + std::int64_t{k} * 68 + std::int64_t{(k + kGpsEvery - 1) / kGpsEvery} * 83; }

std::string MakeFile(const std::filesystem::path& path) {
    std::vector<testsupport::KvfFixturePacket> packets;
    for (int i = 0; i < kImu; ++i) {
        packets.push_back({0, testsupport::MakeDatedPayload(40, i)});
        if (i % kGpsEvery == 0)
            packets.push_back({4, testsupport::MakeDatedPayload(55, i)});
    }
    EXPECT_TRUE(testsupport::WriteVelinFixture(path.string(), packets));
    return testsupport::ReadFileBytes(path);
}

bool OpenForReading(CKvfVelinFileV3& file, const std::filesystem::path& path) {
    S_kvfFileHeader header;
    bool unsupported = false;
    return file.Open(path.string(), false) && file.ReadHeader(header, unsupported);
}

// Dates read forward from the cursor until the channel says no more (bounded).
std::vector<std::int64_t> ReadOn(CKvfChannel& channel) {
    std::vector<std::int64_t> dates;
    std::uint8_t buffer[40];
    std::uint32_t read = 0;
    while (dates.size() <= std::size_t{kImu} && channel.ReadNext(buffer, sizeof buffer, read))
        dates.push_back(LE::GetI64(buffer));
    return dates;
}

// "first..last (count)", or "none": dates compare and print briefly.
std::string Span(const std::vector<std::int64_t>& dates) {
    if (dates.empty())
        return "none";
    for (std::size_t i = 1; i < dates.size(); ++i)
        if (dates[i] != dates[0] + static_cast<std::int64_t>(i))
            return "not consecutive at " + std::to_string(i);
    return std::to_string(dates.front()) + ".." + std::to_string(dates.back()) + " (" + std::to_string(dates.size()) + ")";
}

std::string Range(std::int64_t from, std::int64_t to) {
    return std::to_string(from) + ".." + std::to_string(to - 1) + " (" + std::to_string(to - from) + ")";
}

} // namespace

TEST(KvfChangingInputTest, CutShorterThenGrownAgainWhileRead) {
    testsupport::TempDir dir;
    const auto path = dir / "changing.velin";
    const std::string full = MakeFile(path);
    ASSERT_EQ(static_cast<std::int64_t>(full.size()), ImuOffset(kImu));

    CKvfVelinFileV3 file;
    ASSERT_TRUE(OpenForReading(file, path));
    CKvfChannel& imu = *file.GetChannel(E_velinImu);
    std::uint8_t buffer[40];
    std::uint32_t read = 0;
    for (int k = 0; k < 100; ++k)
        ASSERT_TRUE(imu.ReadNext(buffer, sizeof buffer, read));

    // Cut ahead of the reader, far past what it has cached, inside packet 2000: it reads up
    // to 1999 and stops there.
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(ImuOffset(2000) + 30));
    EXPECT_EQ(Span(ReadOn(imu)), Range(100, 2000));
    EXPECT_FALSE(imu.ReadNext(buffer, sizeof buffer, read));
    ASSERT_TRUE(imu.SeekLast());
    EXPECT_EQ(Span(ReadOn(imu)), Range(1999, 2000));

    // Cut behind the reader, inside packet 50: no packet past the cut, from anywhere.
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(ImuOffset(50) + 30));
    EXPECT_TRUE(ReadOn(imu).empty());
    EXPECT_FALSE(imu.ReadPrevious(buffer, sizeof buffer, read) && LE::GetI64(buffer) >= 50);
    ASSERT_TRUE(imu.Rewind());
    EXPECT_EQ(Span(ReadOn(imu)), Range(0, 50));
    ASSERT_TRUE(imu.SeekLast());
    EXPECT_EQ(Span(ReadOn(imu)), Range(49, 50));

    // Written again in full: the reader goes on to the end.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << full;
    EXPECT_EQ(Span(ReadOn(imu)), Range(50, kImu));
    ASSERT_TRUE(imu.Rewind());
    EXPECT_EQ(Span(ReadOn(imu)), Range(0, kImu));
    CKvfChannel& gps = *file.GetChannel(E_velinGps1);
    ASSERT_TRUE(gps.SeekLast());
    ASSERT_TRUE(gps.ReadNext(buffer, sizeof buffer, read));
    EXPECT_EQ(LE::GetI64(buffer), (kImu - 1) / kGpsEvery * kGpsEvery);
}

TEST(KvfChangingInputTest, FileEmptiedWhileReadEndsEveryWalk) {
    testsupport::TempDir dir;
    const auto path = dir / "emptied.velin";
    MakeFile(path);
    CKvfVelinFileV3 file;
    ASSERT_TRUE(OpenForReading(file, path));
    CKvfChannel& imu = *file.GetChannel(E_velinImu);
    ASSERT_EQ(ReadOn(imu).size(), std::size_t{kImu});
    std::filesystem::resize_file(path, 0);
    std::uint8_t buffer[40];
    std::uint32_t read = 0;
    EXPECT_FALSE(imu.ReadNext(buffer, sizeof buffer, read));
    EXPECT_FALSE(imu.ReadPrevious(buffer, sizeof buffer, read));
    EXPECT_FALSE(imu.SeekLast());
    EXPECT_TRUE(!imu.Rewind() || ReadOn(imu).empty());
    // A search from where the end was finds nothing.
    S_kvfPacketHead head;
    file.SetPointer(ImuOffset(kImu));
    EXPECT_FALSE(file.FindLastPacket(head));
}
