// The value view's query: the packet nearest to an instant, against a linear search.
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "gui/viewing/graphs/View1DDataQuery.h"
#include "gui/viewing/values/ViewValueDataQuery.h"
#include "model/parameters/SimulationParameters.h"
#include "model/sensors/Sensors.h"
#include "testsupport/kvf/PacketFileBuilder.h"
#include "testsupport/kvf/ReferenceSampling.h"
#include "testsupport/kvf/TestReaderSource.h"

#include <gtest/gtest.h>

#include <random>

using namespace Application_Velmar;
using namespace Persistance_Kvf;
using testsupport::CPacketFileBuilder;
using testsupport::CTestReaderSource;

namespace {

// The only two channels the builder writes; any other channel is empty in the files built here.
constexpr std::uint16_t kImu = Persistance_Kvf_Velin::E_velinImu;
constexpr std::uint16_t kDepth = Persistance_Kvf_Velin::E_velinDepth;
// Date ticks per millisecond; kS is one second of them.
constexpr std::int64_t kMs = 10'000;
constexpr std::int64_t kS = 1000 * kMs;
// A name registered only with the test reader source, so every read goes through it and can be
// counted.
constexpr const char* kPath = "mission.velin";

// IMU every 10 ms from 5 ms on, depth every 70 ms with an irregular phase.
CPacketFileBuilder Mission(int imuPackets) {
    CPacketFileBuilder builder = CPacketFileBuilder::Velin();
    for (int i = 0; i < imuPackets; ++i) {
        builder.AddDatedPacket(kImu, 5 * kMs + i * 10 * kMs, 40);
        // For i = 3 the depth packet is at 5 + 30 + 3 = 38 ms and for i = 10 at 5 + 100 + 0 = 105
        // ms, so depth times do not follow the IMU's 10 ms grid.
        if (i % 7 == 3)
            builder.AddDatedPacket(kDepth, 5 * kMs + i * 10 * kMs + (i % 5) * kMs, 21);
    }
    return builder;
}

std::int64_t DateOf(const CKvfPacket& packet) {
    CDateTimeSpan date;
    // Every packet the builder writes is dated, so a failed read here is a test failure.
    EXPECT_TRUE(packet.GetDateValue(0, date));
    return date.GetTicks();
}

class CRecordingView final : public IVlmViewValueQueryClient {
public:
    // Each callback only records the query, in the order the calls arrive.
    void OnValueQueryCompleted(CVlmViewValueDataQuery* query) override { completed.push_back(query); }
    void OnValueQueryAborted(CVlmViewValueDataQuery* query) override { aborted.push_back(query); }
    std::vector<CVlmViewValueDataQuery*> completed, aborted;
};

struct SFixture {
    Metier_Velmar::CVlmSimulationParameters parameters;
    CTestReaderSource source;
    CKvfFileCache cache;
    CRecordingView view;

    // Pointing the input data file at kPath makes DataFile() and the queries read the source's
    // bytes.
    SFixture() { parameters.m_inputDataFile->m_path = kPath; }
    Metier_Velmar::CVlmDataFile* DataFile() { return parameters.m_inputDataFile.get(); }

    std::unique_ptr<CVlmViewValueDataQuery> Query(std::uint16_t channel, std::int64_t instant) {
        return std::make_unique<CVlmViewValueDataQuery>(&view, &cache, CDateTimeSpan(instant), DataFile(), channel,
                                                        &source);
    }
    // The date of the packet found; -1 for none.
    std::int64_t Nearest(std::uint16_t channel, std::int64_t instant) {
        auto query = Query(channel, instant);
        // It starts true so the EXPECT_FALSE below proves that Execute cleared it.
        bool aborted = true;
        EXPECT_TRUE(query->Execute(aborted)) << instant;
        EXPECT_FALSE(aborted);
        auto packet = query->TakePacket();
        return packet ? DateOf(*packet) : -1;
    }
};

} // namespace

TEST(ViewValueDataQuery, ThePacketNearestToTheInstantTheEarlierOnATie) {
    SFixture f;
    f.source.SetBytes(kPath, Mission(500).Bytes());
    const std::int64_t first = 5 * kMs;
    // The 500th IMU packet: 5 + 499 × 10 = 4995 ms.
    const std::int64_t last = 5 * kMs + 499 * 10 * kMs;
    struct SCase {
        const char* name;
        std::int64_t instant;
        std::int64_t found;
    } cases[] = {
        {"before the first packet", first - 1, -1},
        {"one second after the last", last + kS, -1},
        {"just after the last", last + 1, -1},
        {"the first packet", first, first},
        {"the last packet", last, last},
        {"on a packet", 1235 * kMs, 1235 * kMs},
        {"half-way", 1240 * kMs, 1235 * kMs},
        {"nearer the later", 1241 * kMs, 1245 * kMs},
        {"nearer the earlier", 1239 * kMs, 1235 * kMs},
    };
    // Nothing is found outside [first, last], even one tick past the last. At 1240 ms the packets
    // at 1235 and 1245 are both 5 ms away and the earlier wins; at 1241 ms the later is 4 ms away
    // against 6.
    for (const SCase& c : cases)
        EXPECT_EQ(f.Nearest(kImu, c.instant), c.found) << c.name;

    // Against a linear search, on a channel with irregular times; nothing goes into the cache.
    auto file = Metier_Velmar::CVlmDataFile::OpenPacketFile(kPath, false, &f.source);
    // The depth packets read straight from the source serve as the linear search's input.
    const auto depths = testsupport::ReadChannelPackets(*file, kDepth);
    std::mt19937 random(5);
    for (int i = 0; i < 300; ++i) {
        // Instants spread over [−50 ms, 5150 ms), which runs past both ends of the depth channel.
        const std::int64_t instant = static_cast<std::int64_t>(random() % (5200 * kMs)) - 50 * kMs;
        const auto expected = testsupport::ReferenceNearest(depths, instant);
        EXPECT_EQ(f.Nearest(kDepth, instant), expected ? DateOf(*depths[*expected]) : -1) << instant;
    }
    EXPECT_EQ(f.cache.TimeIndexCount(kPath, kDepth), 0u);
}

TEST(ViewValueDataQuery, InstantsAreProjectTimesAndTheCacheOfTheGraphsIsUsed) {
    SFixture f;
    f.source.SetBytes(kPath, Mission(5000).Bytes());
    // The file's offset of 1 s plus the sensor's −300 ms on the IMU channel puts 700 ms between
    // project time and file time.
    f.DataFile()->m_timeOffset = CDateTimeSpan(kS);
    auto* channel = f.DataFile()->AddChannel(kImu, "Imu", "");
    auto sensor = std::make_unique<Metier_Velmar::CVlmSensorDepth>(&f.parameters);
    sensor->m_channel = channel;
    sensor->m_timeOffset = CDateTimeSpan(-300 * kMs);
    f.parameters.m_sensors.push_back(std::move(sensor));
    // 1942 ms of project time reads at 1242 ms in the file, whose nearest packet is the one at
    // 1245 ms (3 ms away against 7).
    EXPECT_EQ(f.Nearest(kImu, 1242 * kMs + 700 * kMs), 1245 * kMs);

    // A graph query starting at a packet's time leaves that packet in the cache: the value query
    // of that instant reads no bisection probe.
    CVlmView1DDataQuery graph(nullptr, &f.cache, f.DataFile(), kImu, CDateTimeSpan(2505 * kMs + 700 * kMs),
                              CDateTimeSpan(2600 * kMs + 700 * kMs), CDateTimeSpan(10 * kMs), false, &f.source);
    bool aborted = false;
    ASSERT_TRUE(graph.Execute(aborted));
    // Counts are reset after the graph query so only the value query's reads are measured.
    f.source.ResetCounts();
    EXPECT_EQ(f.Nearest(kImu, 2505 * kMs + 700 * kMs), 2505 * kMs);
    const std::int64_t cachedReads = f.source.Reads();
    f.source.ResetCounts();
    // 45005 ms lies far from the graph's stretch, so the same lookup there must bisect the file
    // and read more.
    EXPECT_EQ(f.Nearest(kImu, 45005 * kMs + 700 * kMs), 45005 * kMs);
    EXPECT_LT(cachedReads, f.source.Reads());
}

TEST(ViewValueDataQuery, FailuresCancelsAndTheView) {
    SFixture f;
    f.source.SetBytes(kPath, Mission(500).Bytes());
    bool aborted = true;
    // The built mission has no GPS packets and no channel 99, so both fail and hand out no packet.
    for (std::uint16_t channel : {std::uint16_t(Persistance_Kvf_Velin::E_velinGps1), std::uint16_t(99)}) {
        auto query = f.Query(channel, 100 * kMs);
        EXPECT_FALSE(query->Execute(aborted)) << channel;
        EXPECT_EQ(query->TakePacket(), nullptr);
    }

    // A cancel stops the bisection; the request is used up.
    auto query = f.Query(kImu, 1234 * kMs);
    query->RequestAbort();
    // The abort requested before Execute stops this run; its return value is not checked.
    query->Execute(aborted);
    EXPECT_TRUE(aborted);
    EXPECT_EQ(query->TakePacket(), nullptr);
    // The second Execute runs to the end because the first one used up the abort request.
    EXPECT_TRUE(query->Execute(aborted));
    EXPECT_FALSE(aborted);
    EXPECT_NE(query->TakePacket(), nullptr);

    // The view hears of every completion, failed or not.
    query->OnCompleted(false);
    query->OnAborted();
    EXPECT_EQ(f.view.completed, std::vector<CVlmViewValueDataQuery*>{query.get()});
    EXPECT_EQ(f.view.aborted, std::vector<CVlmViewValueDataQuery*>{query.get()});

    // With the bytes gone from the source and a path that does not exist, the file cannot be
    // opened and Execute fails.
    f.source.RemoveBytes(kPath);
    f.DataFile()->m_path = "/nonexistent/mission.velin";
    EXPECT_FALSE(f.Query(kImu, 0)->Execute(aborted));
}
