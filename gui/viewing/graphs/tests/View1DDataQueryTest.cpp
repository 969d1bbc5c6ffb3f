// The graph view's data query on generated files: its samples against a brute-force bucketing,
// the search for the span's start and its use of the cache, cancelling, and files that change
// under it.
#include "common/kvf/ByteOrder.h"
#include "common/kvf/KvfFile.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "gui/viewing/AsyncQueryManager.h"
#include "gui/viewing/graphs/View1DDataQuery.h"
#include "model/parameters/SimulationParameters.h"
#include "model/sensors/Sensors.h"
#include "testsupport/gui/ManualDispatcher.h"
#include "testsupport/kvf/PacketFileBuilder.h"
#include "testsupport/kvf/ReferenceSampling.h"
#include "testsupport/kvf/TestReaderSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <thread>

using namespace Application_Velmar;
using namespace Persistance_Kvf;
using Presentation_Velmar_Graphics::CVlm1DGraphDataset;
using testsupport::CPacketFileBuilder;
using testsupport::CTestReaderSource;
using testsupport::PacketVector;

namespace {

// Velin channel ids used by the generated mission.
constexpr std::uint16_t kImu = Persistance_Kvf_Velin::E_velinImu;
constexpr std::uint16_t kDepth = Persistance_Kvf_Velin::E_velinDepth;
constexpr std::uint16_t kGps = Persistance_Kvf_Velin::E_velinGps1;
// Times are in ticks, 10 000 per millisecond, so one IMU step of 10 ms is 100 000 ticks.
constexpr std::int64_t kMs = 10'000;
constexpr std::int64_t kS = 1000 * kMs;
constexpr std::int64_t kImuStep = 10 * kMs;
constexpr std::int64_t kImuPhase = 3; // IMU times are not whole milliseconds
constexpr const char* kPath = "mission.velin";

// Returns a 40-byte payload: the date as a little-endian 64-bit tick count in the first 8 bytes,
// then random bytes so every field varies between packets.
std::vector<std::uint8_t> ImuPayload(std::int64_t ticks, std::mt19937& random) {
    std::vector<std::uint8_t> payload(40);
    LittleEndian::PutI64(payload.data(), ticks);
    for (std::size_t i = 8; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(random());
    return payload;
}

// Date, delay, rejection code, depth, its standard deviation.
std::vector<std::uint8_t> DepthPayload(std::int64_t ticks, float depth, std::uint8_t rejection) {
    // Offsets are date at 0, delay at 8, rejection byte at 12, depth at 13 and deviation at 17,
    // with no padding.
    std::vector<std::uint8_t> payload(21);
    LittleEndian::PutI64(payload.data(), ticks);
    LittleEndian::PutF32(payload.data() + 8, 0.01F);
    payload[12] = rejection;
    LittleEndian::PutF32(payload.data() + 13, depth);
    LittleEndian::PutF32(payload.data() + 17, 0.2F);
    return payload;
}

// IMU every 10 ms from 3 ticks on, depth every 70 ms (some NaN, rejection codes 1 to 3), GPS
// every 100 ms.
CPacketFileBuilder Mission(int imuPackets, unsigned seed = 1) {
    // Seeded, so the same seed rebuilds the same bytes.
    std::mt19937 random(seed);
    CPacketFileBuilder builder = CPacketFileBuilder::Velin();
    for (int i = 0; i < imuPackets; ++i) {
        const std::int64_t t = kImuPhase + i * kImuStep;
        builder.AddPacket(kImu, ImuPayload(t, random));
        // A depth packet follows every 7th IMU packet, 1 tick later. Since 91 = 7 × 13, every 13th
        // depth is NaN; the others run from 10.0 to 109.9.
        if (i % 7 == 0) {
            const float depth = i % 91 == 0 ? std::nanf("") : 10.0F + static_cast<float>(random() % 1000) / 10.0F;
            builder.AddPacket(kDepth, DepthPayload(t + 1, depth, static_cast<std::uint8_t>(1 + random() % 3)));
        }
        if (i % 10 == 0)
            builder.AddDatedPacket(kGps, t + 2, 55);
    }
    return builder;
}

std::int64_t DateOf(const CKvfPacket& packet) {
    CDateTimeSpan date;
    // Field 0 is the date in every packet these tests read; a packet without one fails the
    // expectation.
    EXPECT_TRUE(packet.GetDateValue(0, date));
    return date.GetTicks();
}

// Records callbacks in order of arrival, so a test can check which outcome the view heard and for
// which query.
class CRecordingView final : public IVlmView1DDataQueryClient {
public:
    void OnDataQueryCompleted(CVlmView1DDataQuery* query, bool success) override {
        completed.push_back({query, success});
    }
    void OnDataQueryAborted(CVlmView1DDataQuery* query) override { aborted.push_back(query); }
    std::vector<std::pair<CVlmView1DDataQuery*, bool>> completed;
    std::vector<CVlmView1DDataQuery*> aborted;
};

// Owns everything a query points at: the parameters hold the data file, the source serves its
// bytes, and the cache keeps time indexes between queries. Each test declares it first, so it
// outlives its queries.
struct SFixture {
    Metier_Velmar::CVlmSimulationParameters parameters;
    CTestReaderSource source;
    CKvfFileCache cache;
    CRecordingView view;

    // The path matches the name Load gives the source, so the data file opens those bytes.
    SFixture() { parameters.m_inputDataFile->m_path = kPath; }
    Metier_Velmar::CVlmDataFile* DataFile() { return parameters.m_inputDataFile.get(); }

    // newFile false stands for the same file changed in place; true stands for a file deleted and
    // made again.
    void Load(const CPacketFileBuilder& builder, bool newFile = true) { source.SetBytes(kPath, builder.Bytes(), newFile); }

    std::unique_ptr<CVlmView1DDataQuery> Query(std::uint16_t channel, std::int64_t start, std::int64_t end,
                                               std::int64_t width, bool extremes = true) {
        // Every query shares the fixture's cache and view, so a later query can use what an
        // earlier one stored.
        return std::make_unique<CVlmView1DDataQuery>(&view, &cache, DataFile(), channel, CDateTimeSpan(start),
                                                     CDateTimeSpan(end), CDateTimeSpan(width), extremes, &source);
    }

    // Reads the channel straight from the file, apart from the query and its cache, to give the
    // reference the samples are checked against.
    PacketVector Packets(std::uint16_t channel) {
        auto file = Metier_Velmar::CVlmDataFile::OpenPacketFile(kPath, false, &source);
        EXPECT_NE(file, nullptr);
        return file ? testsupport::ReadChannelPackets(*file, channel) : PacketVector();
    }
};

// Both numbers, equal, or both NaN.
bool SameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void ExpectReferenceSamples(const CVlm1DGraphDataset& dataset, const PacketVector& packets, std::int64_t fileStart,
                            std::int64_t fileEnd, std::int64_t width, bool extremes) {
    // Each dataset sample must be byte-identical to the packet the reference picks for its bucket.
    // With extremes, the envelopes carry the bucket's date and match each numeric field, NaN
    // against NaN included.
    const auto reference = testsupport::ReferenceSampling(packets, fileStart, fileEnd, width);
    ASSERT_EQ(dataset.GetSamples().size(), reference.size());
    ASSERT_EQ(dataset.GetMinima().size(), extremes ? reference.size() : 0u);
    ASSERT_EQ(dataset.GetMaxima().size(), extremes ? reference.size() : 0u);
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const CKvfPacket& sample = *dataset.GetSamples()[i];
        const CKvfPacket& expected = *packets[reference[i].sample];
        ASSERT_EQ(sample.GetSize(), expected.GetSize());
        EXPECT_EQ(std::memcmp(sample.GetData(), expected.GetData(), sample.GetSize()), 0) << "sample " << i;
        if (!extremes)
            continue;
        const CKvfPacket& minimum = *dataset.GetMinima()[i];
        const CKvfPacket& maximum = *dataset.GetMaxima()[i];
        // Both envelopes carry the date the reference gives the bucket, not the date of the packet
        // that held the extreme.
        EXPECT_EQ(DateOf(minimum), reference[i].date) << "sample " << i;
        EXPECT_EQ(DateOf(maximum), reference[i].date) << "sample " << i;
        for (std::size_t f = 1; f < reference[i].minimum.size(); ++f) {
            // Fields the reference has no number for are skipped; field 0 was checked through
            // DateOf.
            if (!reference[i].minimum[f])
                continue;
            const auto low = testsupport::FieldNumber(minimum, static_cast<int>(f));
            const auto high = testsupport::FieldNumber(maximum, static_cast<int>(f));
            ASSERT_TRUE(low && high);
            EXPECT_TRUE(SameNumber(*low, *reference[i].minimum[f]))
                << "sample " << i << " field " << f << ": " << *low << " vs " << *reference[i].minimum[f];
            EXPECT_TRUE(SameNumber(*high, *reference[i].maximum[f]))
                << "sample " << i << " field " << f << ": " << *high << " vs " << *reference[i].maximum[f];
        }
    }
}

} // namespace

TEST(View1DDataQuery, SamplesAndEnvelopesEqualABruteForceBucketing) {
    SFixture f;
    f.Load(Mission(3000));
    struct SCase {
        const char* name;
        std::uint16_t channel;
        std::int64_t start, end, width;
        bool extremes;
    } cases[] = {
        {"span before the first packet", kImu, -5 * kS, 4 * kS, kS, true},
        {"start on a packet", kImu, kImuPhase + 1000 * kImuStep, 20 * kS, 95 * kMs, true},
        {"start between packets", kImu, 10 * kS + 5 * kMs, 10 * kS + 200 * kMs, 1, true},
        {"end after the last packet", kImu, 25 * kS, 100 * kS, kS, true},
        {"status and reals with NaN", kDepth, 3 * kS, 27 * kS, 333 * kMs, true},
        {"few samples, no extremes", kDepth, 3 * kS, 27 * kS, 10 * kS, false},
        {"one sample wider than the file", kImu, kS, 29 * kS, std::int64_t(1) << 50, true},
        {"every packet its own sample", kDepth, 0, 30 * kS, kMs, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto query = f.Query(c.channel, c.start, c.end, c.width, c.extremes);
        // aborted starts true, so the test sees Execute clear it.
        bool aborted = true;
        ASSERT_TRUE(query->Execute(aborted));
        EXPECT_FALSE(aborted);
        auto dataset = query->TakeDataset();
        ASSERT_NE(dataset, nullptr);
        // TakeDataset hands the dataset over once; a second call returns null.
        EXPECT_EQ(query->TakeDataset(), nullptr);
        EXPECT_EQ(dataset->GetDataFile(), f.DataFile());
        EXPECT_EQ(dataset->GetChannelId(), c.channel);
        // The dataset keeps the requested span and width, not a span clipped to the file.
        EXPECT_EQ(dataset->GetStart().GetTicks(), c.start);
        EXPECT_EQ(dataset->GetEnd().GetTicks(), c.end);
        EXPECT_EQ(dataset->GetSampleWidth().GetTicks(), c.width);
        ExpectReferenceSamples(*dataset, f.Packets(c.channel), c.start, c.end, c.width, c.extremes);
    }
}

TEST(View1DDataQuery, ProjectTimeIsFileTimePlusTheFileAndFirstSensorOffsets) {
    SFixture f;
    f.Load(Mission(3000));
    f.DataFile()->m_timeOffset = CDateTimeSpan(2 * kS);
    auto* channel = f.DataFile()->AddChannel(kDepth, "Depth", "CVlmSensorDepth");
    for (std::int64_t offset : {500 * kMs, 7 * kS}) { // the first one bound counts
        auto sensor = std::make_unique<Metier_Velmar::CVlmSensorDepth>(&f.parameters);
        sensor->m_channel = channel;
        sensor->m_timeOffset = CDateTimeSpan(offset);
        f.parameters.m_sensors.push_back(std::move(sensor));
    }
    // Depth has sensors bound at 0.5 s and then 7 s, so it gets 2 s + 0.5 s. IMU has none, so it
    // gets the file offset alone.
    for (auto [channelId, offset] : {std::pair{kDepth, 2500 * kMs}, {kImu, 2 * kS}}) {
        auto query = f.Query(channelId, 10 * kS, 15 * kS, 100 * kMs);
        EXPECT_EQ(query->GetTimeOffset().GetTicks(), offset);
        // Taken at construction: later edits of the project do not reach the loader.
        f.DataFile()->m_timeOffset = CDateTimeSpan(-kS);
        f.DataFile()->m_path = "elsewhere.velin";
        bool aborted = false;
        ASSERT_TRUE(query->Execute(aborted));
        f.DataFile()->m_timeOffset = CDateTimeSpan(2 * kS);
        f.DataFile()->m_path = kPath;
        auto dataset = query->TakeDataset();
        ASSERT_NE(dataset, nullptr);
        // The project span is read in file time by subtracting the offset: for depth, 10 s to 15 s
        // becomes 7.5 s to 12.5 s.
        ExpectReferenceSamples(*dataset, f.Packets(channelId), 10 * kS - offset, 15 * kS - offset, 100 * kMs, true);
    }
}

TEST(View1DDataQuery, BucketsOfTheSampleWidthKeepTheNearestPacket) {
    // Packets every 0.3 s on a grid of 1 s: {0.0, 0.3}, {0.6, 0.9, 1.2}, {1.5}.
    SFixture f;
    CPacketFileBuilder builder = CPacketFileBuilder::Velin();
    for (int i = 0; i < 8; ++i)
        builder.AddPacket(kDepth, DepthPayload(i * 300 * kMs, float(i), 1));
    f.Load(builder);
    // The span is 0 to 1.5 s on a 1 s grid; packets up to 2.1 s exist, but the later ones lie
    // outside it.
    auto query = f.Query(kDepth, 0, 1500 * kMs, kS);
    bool aborted = false;
    ASSERT_TRUE(query->Execute(aborted));
    auto dataset = query->TakeDataset();
    ASSERT_NE(dataset, nullptr);
    std::vector<std::int64_t> samples, minima;
    for (const auto& packet : dataset->GetSamples())
        samples.push_back(DateOf(*packet));
    for (const auto& packet : dataset->GetMinima())
        minima.push_back(DateOf(*packet));
    // Each sample is the packet nearest its grid point: 0.9 s is 0.1 s from 1 s, closer than 1.2
    // s.
    EXPECT_EQ(samples, (std::vector<std::int64_t>{0, 900 * kMs, 1500 * kMs}));
    EXPECT_EQ(minima, (std::vector<std::int64_t>{0, kS, 1500 * kMs})); // a lone packet keeps its date
    float depth = 0.0F;
    // Field 3 is the depth, set to the packet's index, so the middle bucket holds 2, 3 and 4.
    ASSERT_TRUE(dataset->GetMaxima()[1]->GetFloatValue(3, depth));
    EXPECT_EQ(depth, 4.0F);
    ASSERT_TRUE(dataset->GetMinima()[1]->GetFloatValue(3, depth));
    EXPECT_EQ(depth, 2.0F);

    // Times running backwards join the bucket under way.
    CPacketFileBuilder backwards = CPacketFileBuilder::Velin();
    // 400 arrives after 1000, so it stays in the bucket 1000 opened rather than going back to the
    // first one, and becomes that bucket's minimum.
    for (std::int64_t ms : {0, 1000, 400, 2000, 2100})
        backwards.AddPacket(kDepth, DepthPayload(ms * kMs, float(ms), 1));
    f.Load(backwards);
    query = f.Query(kDepth, 0, 3 * kS, kS);
    ASSERT_TRUE(query->Execute(aborted));
    dataset = query->TakeDataset();
    ASSERT_NE(dataset, nullptr);
    samples.clear();
    for (const auto& packet : dataset->GetSamples())
        samples.push_back(DateOf(*packet));
    EXPECT_EQ(samples, (std::vector<std::int64_t>{0, 1000 * kMs, 2000 * kMs}));
    ASSERT_TRUE(dataset->GetMinima()[1]->GetFloatValue(3, depth));
    EXPECT_EQ(depth, 400.0F);
}

TEST(View1DDataQuery, SpansOutsideTheDataAndUnreadableChannelsFail) {
    SFixture f;
    f.Load(Mission(300));
    // Times of the first and last of the 300 IMU packets.
    const std::int64_t first = kImuPhase;
    const std::int64_t last = kImuPhase + 299 * kImuStep;
    struct SCase {
        const char* name;
        std::uint16_t channel;
        std::int64_t start, end;
    } cases[] = {
        {"starts at the last packet", kImu, last, last + kS},
        {"starts after the last packet", kImu, last + 1, last + kS},
        {"ends at the first packet", kImu, first - kS, first},
        {"ends before the first packet", kImu, first - kS, first - 1},
        {"channel without packets", Persistance_Kvf_Velin::E_velinGps2, 0, kS},
        {"channel not in the file", 99, 0, kS},
    };
    // Each case touches the data at most at one end point: the span ends exactly at the first
    // packet or starts at the last. Every such case fails like a span wholly outside the data.
    for (const SCase& c : cases) {
        auto query = f.Query(c.channel, c.start, c.end, kMs);
        bool aborted = true;
        EXPECT_FALSE(query->Execute(aborted)) << c.name;
        // A failure is not an abort: aborted comes back false.
        EXPECT_FALSE(aborted) << c.name;
        EXPECT_EQ(query->TakeDataset(), nullptr) << c.name;
    }
    // With the bytes removed and the path changed, the file cannot be opened and Execute returns
    // false.
    f.source.RemoveBytes(kPath);
    f.DataFile()->m_path = "/nonexistent/mission.velin";
    auto query = f.Query(kImu, 0, kS, kMs);
    bool aborted = false;
    EXPECT_FALSE(query->Execute(aborted));

    // The view hears of both outcomes.
    query->OnCompleted(false);
    query->OnAborted();
    ASSERT_EQ(f.view.completed.size(), 1u);
    EXPECT_EQ(f.view.completed[0], std::make_pair(query.get(), false));
    EXPECT_EQ(f.view.aborted, std::vector<CVlmView1DDataQuery*>{query.get()});
}

TEST(View1DDataQuery, ASecondIdenticalQueryHitsTheCacheAndReadsNoProbe) {
    SFixture f;
    const CPacketFileBuilder mission = Mission(40000);
    f.Load(mission);
    const std::int64_t start = kImuPhase + 20000 * kImuStep; // a packet's time: an exact hit
    const std::int64_t end = 201 * kS;
    // Where a query without a bisection may read: the header, both ends of the channel and the
    // packets of the span, each with the cache's block around it.
    const std::vector<std::int64_t> imu = mission.ChannelOffsets(kImu);
    // Taken as the cache's block size; a read within one block of an allowed range counts as
    // allowed.
    const std::int64_t block = 64 * 1024;
    const std::vector<std::pair<std::int64_t, std::int64_t>> allowed = {
        {0, mission.HeaderSize() + block},
        {imu.front() - block, imu.front() + block},
        {imu.back() - block, std::numeric_limits<std::int64_t>::max()},
        {imu[20000] - block, imu[20101] + block},
    };
    std::mutex lock;
    std::vector<std::int64_t> outside;
    // A mutex guards the list, so the hook can run on any thread. Reads inside an allowed range
    // return before taking the lock.
    f.source.SetReadHook([&](const std::string&, std::int64_t offset, std::size_t) {
        for (const auto& [low, high] : allowed)
            if (offset >= low && offset < high)
                return;
        std::lock_guard guard(lock);
        outside.push_back(offset);
    });

    auto run = [&] {
        auto query = f.Query(kImu, start, end, 10 * kMs);
        bool aborted = false;
        EXPECT_TRUE(query->Execute(aborted));
        auto dataset = query->TakeDataset();
        EXPECT_NE(dataset, nullptr);
        return dataset;
    };
    auto firstRun = run();
    EXPECT_FALSE(outside.empty()); // the bisection's probes are seen
    // The first run's search leaves several time indexes in the cache for the channel; the second
    // run must add none.
    const unsigned stored = f.cache.TimeIndexCount(kPath, kImu);
    EXPECT_GT(stored, 5u);

    outside.clear();
    f.source.ResetCounts();
    auto secondRun = run();
    // Any read away from the header, the channel's ends or the span would mean the start was
    // searched for again instead of being taken from the cache.
    EXPECT_TRUE(outside.empty()) << outside.size() << " reads away from the span";
    EXPECT_EQ(f.cache.TimeIndexCount(kPath, kImu), stored);
    ASSERT_EQ(secondRun->GetSamples().size(), firstRun->GetSamples().size());
    for (std::size_t i = 0; i < firstRun->GetSamples().size(); ++i)
        EXPECT_EQ(DateOf(*secondRun->GetSamples()[i]), DateOf(*firstRun->GetSamples()[i]));
    // The start is an exact packet time, so the first sample is that packet.
    EXPECT_EQ(DateOf(*secondRun->GetSamples().front()), kImuPhase + 20000 * kImuStep);
    f.source.SetReadHook(nullptr);
}

TEST(View1DDataQuery, ACancelDuringTheSearchOrTheSamplingLeavesNoDataset) {
    SFixture f;
    f.Load(Mission(3000));
    // A span within the file needs the bisection; one from before the file starts sampling at once.
    for (std::int64_t start : {std::int64_t(12 * kS), -kS}) {
        auto query = f.Query(kImu, start, 20 * kS, kMs);
        // An abort requested before Execute is seen at once. Execute's result is ignored here;
        // what counts is the aborted flag and that no dataset is left.
        query->RequestAbort();
        bool aborted = false;
        query->Execute(aborted);
        EXPECT_TRUE(aborted) << start;
        EXPECT_EQ(query->TakeDataset(), nullptr) << start;
        // The request was used up: the query runs whole the next time.
        EXPECT_TRUE(query->Execute(aborted)) << start;
        EXPECT_FALSE(aborted);
        EXPECT_NE(query->TakeDataset(), nullptr);
    }

    // Through the loader, while the sampling reads slowly.
    testsupport::ManualDispatcher dispatcher;
    CAsyncQueryManager manager(dispatcher);
    auto query = f.Query(kImu, -kS, 40 * kS, kMs);
    // A 20 ms delay per read keeps the sampling running long enough for the cancel to land while
    // it reads.
    f.source.SetDelay(std::chrono::milliseconds(20));
    manager.Enqueue(query.get());
    // Polls until a worker has taken the query, so Cancel reaches a query that is no longer
    // queued.
    while (query->GetState() != AsyncQueryRunning && query->GetState() != AsyncQueryFinished)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(manager.Cancel(query.get()));
    // Callbacks go through the manual dispatcher and reach the view only as the test pumps it.
    ASSERT_TRUE(dispatcher.PumpUntil([&] { return !f.view.aborted.empty() || !f.view.completed.empty(); }));
    EXPECT_EQ(f.view.aborted, std::vector<CVlmView1DDataQuery*>{query.get()});
    EXPECT_TRUE(f.view.completed.empty());
    EXPECT_EQ(query->TakeDataset(), nullptr);
    f.source.SetDelay(std::chrono::microseconds(0));
}

TEST(View1DDataQuery, AFileCutOrReplacedDuringTheSamplingFailsCleanlyOrReadsTheOldFile) {
    SFixture f;
    const CPacketFileBuilder mission = Mission(6000, 1);
    const std::vector<std::uint8_t> bytes = mission.Bytes();
    const CPacketFileBuilder other = Mission(2000, 7);
    CTestReaderSource oldSource;
    oldSource.SetBytes(kPath, bytes);
    // The IMU packets of the file before any change, the reference for a query that keeps reading
    // the old file.
    const PacketVector oldPackets =
        testsupport::ReadChannelPackets(*Metier_Velmar::CVlmDataFile::OpenPacketFile(kPath, false, &oldSource), kImu);
    const auto size = static_cast<std::int64_t>(bytes.size());
    struct SCase {
        const char* name;
        std::size_t keep; // bytes an in-place cut keeps; 0: deleted and made again, another file
        bool succeeds;
    } cases[] = {
        {"cut in place", bytes.size() / 2, false},
        {"cut in place to the header", static_cast<std::size_t>(mission.HeaderSize()), false},
        {"replaced by another file", 0, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        f.Load(mission);
        bool changed = false;
        // Once the sampling reads past the first third (the ends are read before it).
        f.source.SetReadHook([&](const std::string&, std::int64_t offset, std::size_t) {
            // Fires once, on the first read between a third of the file and its last 100 KiB. The
            // ends are read first and stay untouched, so the change lands mid-sampling.
            if (changed || offset < size / 3 || offset >= size - 100 * 1024)
                return;
            changed = true;
            if (c.keep != 0)
                f.source.SetBytes(kPath, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + c.keep), false);
            else
                f.source.SetBytes(kPath, other.Bytes(), true);
        });
        auto query = f.Query(kImu, -kS, 59 * kS, 30 * kMs);
        bool aborted = false;
        // A file cut in place fails. A replaced file still succeeds and yields the samples of the
        // old file, as if the open one stayed whole.
        EXPECT_EQ(query->Execute(aborted), c.succeeds);
        EXPECT_TRUE(changed);
        EXPECT_FALSE(aborted);
        auto dataset = query->TakeDataset();
        EXPECT_EQ(dataset != nullptr, c.succeeds);
        f.source.SetReadHook(nullptr);
        if (dataset) // the file that was open, whole
            ExpectReferenceSamples(*dataset, oldPackets, -kS, 59 * kS, 30 * kMs, true);

        // The next query reads the file as it now is, nothing of the one before.
        auto again = f.Query(kImu, 500 * kMs, 15 * kS, 30 * kMs);
        const bool readable = again->Execute(aborted);
        auto now = again->TakeDataset();
        EXPECT_EQ(now != nullptr, readable);
        if (now)
            ExpectReferenceSamples(*now, f.Packets(kImu), 500 * kMs, 15 * kS, 30 * kMs, true);
        // Only a file cut down to its header leaves no packets for the next query; a file cut in
        // half still reads.
        EXPECT_EQ(readable, c.keep != static_cast<std::size_t>(mission.HeaderSize()));
    }
}

TEST(View1DDataQuery, AMissingLinkIsNotTheEndAndAWrongSizeFails) {
    SFixture f;
    CPacketFileBuilder mission = Mission(300);
    // A link too long to be stored reads as 0 before the channel's last packet.
    const std::vector<std::int64_t> imu = mission.ChannelOffsets(kImu);
    // Zeroes the 32-bit word 16 bytes into packet 100, the link the comment above describes. The
    // query must step past it rather than stop.
    mission.PatchU32(imu[100] + 16, 0);
    f.Load(mission);
    auto query = f.Query(kImu, 0, 2 * kS, 10 * kMs);
    bool aborted = false;
    ASSERT_TRUE(query->Execute(aborted));
    auto dataset = query->TakeDataset();
    ASSERT_NE(dataset, nullptr);
    ExpectReferenceSamples(*dataset, f.Packets(kImu), 0, 2 * kS, 10 * kMs, true);
    // The sampling reaches packet 200, well past the zeroed link.
    EXPECT_EQ(DateOf(*dataset->GetSamples().back()), kImuPhase + 200 * kImuStep);

    // A packet of the channel shorter than its class.
    CPacketFileBuilder damaged = CPacketFileBuilder::Velin();
    std::mt19937 random(3);
    for (int i = 0; i < 100; ++i) {
        std::vector<std::uint8_t> payload = ImuPayload(i * kImuStep, random);
        // Packet 50 is cut to 30 of its 40 bytes.
        if (i == 50)
            payload.resize(30);
        damaged.AddPacket(kImu, payload);
    }
    f.Load(damaged);
    query = f.Query(kImu, 0, 2 * kS, 10 * kMs);
    // A span reaching the short packet fails whole rather than returning the samples before it.
    EXPECT_FALSE(query->Execute(aborted));
    EXPECT_EQ(query->TakeDataset(), nullptr);
    // Before the damage the channel reads.
    query = f.Query(kImu, 0, 400 * kMs, 10 * kMs);
    EXPECT_TRUE(query->Execute(aborted));
}

TEST(View1DDataQuery, SampleWidthIsAtLeastOneTick) {
    SFixture f;
    f.Load(Mission(50));
    // Zero and negative widths are raised to one tick, and the query still samples.
    for (std::int64_t width : {std::int64_t(0), std::int64_t(-5)}) {
        auto query = f.Query(kImu, 0, 100 * kMs, width);
        EXPECT_EQ(query->GetSampleWidth().GetTicks(), 1);
        bool aborted = false;
        ASSERT_TRUE(query->Execute(aborted));
        auto dataset = query->TakeDataset();
        ASSERT_NE(dataset, nullptr);
        EXPECT_EQ(dataset->GetSamples().size(), 11u);
    }
    // An invalid time span as the width also falls back to one tick.
    auto invalid = std::make_unique<CVlmView1DDataQuery>(&f.view, &f.cache, f.DataFile(), kImu, CDateTimeSpan(0),
                                                         CDateTimeSpan(kS), CDateTimeSpan(0, CDateTimeSpan::kInvalid),
                                                         false, &f.source);
    EXPECT_EQ(invalid->GetSampleWidth().GetTicks(), 1);
}
