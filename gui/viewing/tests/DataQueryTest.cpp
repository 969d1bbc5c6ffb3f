// The data queries' use of the cache: what the cache gives is checked against the file, and a
// file replaced or cut under its path never yields a position or time of the file before.
#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfFile.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "gui/viewing/DataQuery.h"
#include "model/parameters/SimulationParameters.h"
#include "testsupport/kvf/PacketFileBuilder.h"
#include "testsupport/kvf/TestReaderSource.h"

#include <gtest/gtest.h>

using namespace Application_Velmar;
using namespace Persistance_Kvf;
using testsupport::CPacketFileBuilder;
using testsupport::CTestReaderSource;

namespace {

// Channel ids of the two packet kinds the mission interleaves. kImu is also the channel every
// probe queries unless told otherwise.
constexpr std::uint16_t kImu = Persistance_Kvf_Velin::E_velinImu;
constexpr std::uint16_t kGps = Persistance_Kvf_Velin::E_velinGps1;

// Exposes the helpers a real query uses inside Execute.
class CProbeQuery final : public CVlmDataQuery {
public:
    using CVlmDataQuery::CVlmDataQuery;
    // Execute does nothing and returns true. The probe only needs to be constructible; the tests
    // call the protected helpers directly.
    bool Execute(bool&) override { return true; }

    // Open must come first: Channel() and every helper below dereference m_file and the channel
    // pointer without checking them.
    bool Open() {
        m_file = OpenPacketFile();
        return m_file != nullptr;
    }
    CKvfChannel& Channel() { return *m_file->GetChannelById(m_channelId); }
    // After a Rewind, the first test finds the channel's first offset in the fixture's cache. This
    // is how that cache gets filled for a later query.
    bool Rewind() { return RewindChannel(Channel()); }
    // Like Rewind, but for the channel's last packet, which is then cached as the last position.
    bool SeekLast() { return SeekLastPacket(Channel()); }
    // The returned lookup holds an exact hit with its packet index, or the nearest lower and upper
    // cached times with their indexes. The third test shows that a cached time that does not match
    // its packet is left out of the answer.
    STimeLookup Lookup(std::int64_t ticks) { return LookupTimeIndex(Channel(), CDateTimeSpan(ticks)); }
    // Records that packet number `index` of the channel is dated `ticks`. Nothing is read from the
    // file when storing; it is checked only when looked up.
    void Store(std::uint32_t index, std::int64_t ticks) { StoreTimeIndex(index, CDateTimeSpan(ticks)); }
    // Byte offset of the channel cursor, compared with the offsets the builder reports for the
    // same file.
    std::int64_t Cursor() { return Channel().GetCursor().GetOffset(); }

private:
    // Owns the file opened by Open for the probe's whole life. An old query therefore keeps its
    // handle to the file it opened after the bytes under the path are replaced.
    std::unique_ptr<CKvfFile> m_file;
};

// IMU packets dated 1000 * i, with GPS packets between.
CPacketFileBuilder Mission(int imuPackets, int gpsEvery = 4, std::uint32_t gpsSize = 55) {
    // Example: Mission(3) writes GPS@1, IMU@0, IMU@1000, IMU@2000. Because a GPS packet comes
    // first, the first IMU packet never sits at the start of the packet data.
    CPacketFileBuilder builder = CPacketFileBuilder::Velin();
    for (int i = 0; i < imuPackets; ++i) {
        if (i % gpsEvery == 0)
            builder.AddDatedPacket(kGps, 1000 * i + 1, gpsSize);
        builder.AddDatedPacket(kImu, 1000 * i, 40);
    }
    return builder;
}

// Every query made from one fixture shares its cache and reader source, so positions and times
// stored by one query can be found by the next.
struct SFixture {
    // The path "mission.velin" is both the key the reader source serves bytes under and the path
    // the cache keys its entries by.
    Metier_Velmar::CVlmDataFile dataFile{"mission.velin", nullptr};
    CTestReaderSource source;
    CKvfFileCache cache;

    std::unique_ptr<CProbeQuery> Query(std::uint16_t channel = kImu) {
        auto query = std::make_unique<CProbeQuery>(&cache, &dataFile, channel, &source);
        EXPECT_TRUE(query->Open());
        return query;
    }
};

} // namespace

TEST(DataQuery, FirstAndLastPositionsAreLearntOnceAndReused) {
    SFixture f;
    const CPacketFileBuilder mission = Mission(300);
    f.source.SetBytes("mission.velin", mission.Bytes());
    const auto offsets = mission.ChannelOffsets(kImu);
    {
        auto query = f.Query();
        ASSERT_TRUE(query->Rewind());
        EXPECT_EQ(query->Cursor(), offsets.front());
        ASSERT_TRUE(query->SeekLast());
        EXPECT_EQ(query->Cursor(), offsets.back());
    }
    CKvfFilePosition cached;
    // The positions stored by the first query are expected in the cache under this identity, and
    // they are still there after that query was destroyed at the end of the block.
    ASSERT_TRUE(f.cache.GetFirstPosition("mission.velin", kImu, {0xFEED, 1}, cached));
    EXPECT_EQ(cached.GetOffset(), offsets.front());
    ASSERT_TRUE(f.cache.GetLastPosition("mission.velin", kImu, {0xFEED, 1}, cached));
    EXPECT_EQ(cached.GetOffset(), offsets.back());

    auto again = f.Query();
    ASSERT_TRUE(again->Rewind());
    EXPECT_EQ(again->Cursor(), offsets.front());
    ASSERT_TRUE(again->SeekLast());
    EXPECT_EQ(again->Cursor(), offsets.back());
}

TEST(DataQuery, AWrongCachedPositionIsDroppedAndTheFileRead) {
    SFixture f;
    const CPacketFileBuilder mission = Mission(100);
    f.source.SetBytes("mission.velin", mission.Bytes());
    const auto imu = mission.ChannelOffsets(kImu);
    const auto gps = mission.ChannelOffsets(kGps);
    // Positions of another channel, of a later packet, inside a packet: never used.
    for (std::int64_t wrong : {gps[0], imu[3], imu[0] + 8}) {
        auto query = f.Query();
        // The stamp is the cache's current one, so the cache accepts the wrong entry. Only the
        // query's own check against the file can reject it.
        f.cache.SetFirstPosition(wrong, "mission.velin", kImu, [&] {
            SKvfCacheStamp stamp = f.cache.GetStamp("mission.velin");
            stamp.identity = {0xFEED, 1};
            return stamp;
        }());
        ASSERT_TRUE(query->Rewind()) << wrong;
        EXPECT_EQ(query->Cursor(), imu[0]) << wrong;
        CKvfFilePosition cached;
        // The query not only ignores the wrong entry but replaces it with the real first offset.
        ASSERT_TRUE(f.cache.GetFirstPosition("mission.velin", kImu, {0xFEED, 1}, cached));
        EXPECT_EQ(cached.GetOffset(), imu[0]) << wrong;
    }
}

TEST(DataQuery, CachedTimesAreReadBackBeforeUse) {
    SFixture f;
    CPacketFileBuilder mission = Mission(200);
    f.source.SetBytes("mission.velin", mission.Bytes());
    auto query = f.Query();
    query->Store(50, 50000);
    query->Store(60, 60000);
    query->Store(70, 70001); // wrong: packet 70 carries 70000
    auto found = query->Lookup(50000);
    EXPECT_TRUE(found.exact);
    EXPECT_EQ(found.exactIndex, 50u);
    found = query->Lookup(70001);
    // The lookup reads packet 70 back, finds 70000 instead of 70001, and removes the entry. That
    // leaves 2 cached times, for packets 50 and 60.
    EXPECT_FALSE(found.exact); // dropped
    EXPECT_EQ(f.cache.TimeIndexCount("mission.velin", kImu), 2u);
    // 55000 falls between the cached 50000 and 60000, so both bounds come from the cache.
    found = query->Lookup(55000);
    ASSERT_TRUE(found.lowerTime.IsValid());
    ASSERT_TRUE(found.upperTime.IsValid());
    EXPECT_EQ(found.lowerIndex, 50u);
    EXPECT_EQ(found.upperIndex, 60u);
    query->Store(80, 90000); // wrong as a bound too
    // The upper candidate, packet 80 stored as 90000, fails its read-back and is dropped, so no
    // upper bound is given. Packet 70 is already gone, which leaves packet 60 as the lower bound.
    found = query->Lookup(85000);
    EXPECT_EQ(found.lowerIndex, 60u);
    EXPECT_FALSE(found.upperTime.IsValid());
}

TEST(DataQuery, ACutOrReplacedFileYieldsNothingOfTheFileBefore) {
    struct SCase {
        const char* name;
        bool newFile;     // deleted and re-created (another identity) or rewritten in place
        bool invalidated; // the document heard of it from the monitor
    };
    const SCase cases[] = {
        {"re-created larger", true, false},
        {"re-created larger, invalidated", true, true},
        {"truncated in place, invalidated", false, true},
    };
    for (const SCase& c : cases) {
        SFixture f;
        // Mission(100, 2) puts a GPS packet before every second IMU packet. The replacement uses a
        // GPS packet every third IMU packet, with 70-byte GPS payloads, so no old offset fits.
        const CPacketFileBuilder before = Mission(100, 2);
        f.source.SetBytes("mission.velin", before.Bytes());
        auto old = f.Query();
        ASSERT_TRUE(old->Rewind());
        ASSERT_TRUE(old->SeekLast());
        old->Store(40, 40000);
        // The new file: other payload sizes, so every old offset and index is wrong in it.
        const CPacketFileBuilder after = Mission(300, 3, 70);
        // The third argument tells the source whether the new bytes come as another file or over
        // the same one.
        f.source.SetBytes("mission.velin", after.Bytes(), c.newFile);
        // This does what the document does on hearing from the monitor: all three kinds of entry
        // for the path are invalidated.
        if (c.invalidated) {
            f.cache.InvalidateFirstPositions("mission.velin");
            f.cache.InvalidateLastPositions("mission.velin");
            f.cache.InvalidateTimeIndexes("mission.velin");
        }
        // The old query goes on storing what it reads of its file.
        old->Store(41, 41000);
        // The old query still seeks to the last packet of the file it holds open, and may try to
        // cache that position.
        ASSERT_TRUE(old->SeekLast());

        auto fresh = f.Query();
        const auto imu = after.ChannelOffsets(kImu);
        ASSERT_TRUE(fresh->Rewind()) << c.name;
        EXPECT_EQ(fresh->Cursor(), imu.front()) << c.name;
        ASSERT_TRUE(fresh->SeekLast()) << c.name;
        EXPECT_EQ(fresh->Cursor(), imu.back()) << c.name;
        // The new file does date an IMU packet at 41000. The old query's stored time must give
        // neither an exact hit nor a bound, whether the file was told apart by identity alone or
        // by invalidation.
        const auto found = fresh->Lookup(41000);
        EXPECT_FALSE(found.exact) << c.name;
        EXPECT_FALSE(found.lowerTime.IsValid()) << c.name;
        EXPECT_FALSE(found.upperTime.IsValid()) << c.name;
    }
}
