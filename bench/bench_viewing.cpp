// The viewers' reads of a large input file (512 MB by default, VIEWING_BENCH_MB to change it),
// made at run time: header and data model, the analyzer's first channels and its full scan,
// random positioning on packet indexes, and the graph and value views' queries.
#include "common/kvf/KvfChannel.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velin/VelinPackets.h"
#include "gui/viewing/DataFileAnalyzerThread.h"
#include "gui/viewing/DataModel.h"
#include "gui/viewing/graphs/View1DDataQuery.h"
#include "gui/viewing/values/ViewValueDataQuery.h"
#include "model/files/DataFile.h"
#include "testsupport/kvf/LargeVelinFile.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

using namespace Persistance_Kvf;
using namespace Persistance_Kvf_Velin;

namespace {

using testsupport::LargeVelinFile;

// LargeVelinFile returns an empty path when it could not make the file. Callers return before
// their loop when this gives false.
bool HaveFile(benchmark::State& state, const std::string& path) {
    if (path.empty())
        state.SkipWithError("no large file (disk space)");
    return !path.empty();
}

// Posts nothing anywhere; notes when the first notice came.
class CTimingDispatcher final : public Outils_Application::IUiDispatcher {
public:
    // The posted function is dropped. The exchange lets only the first Post record a time. `at` is
    // written before the atomic store of `first`, so a thread that loads `first` as true also sees
    // `at`.
    void Post(std::function<void()>) override {
        if (!claimed.exchange(true)) {
            at = std::chrono::steady_clock::now();
            first.store(true);
        }
    }
    std::atomic<bool> claimed{false};
    std::atomic<bool> first{false};
    std::chrono::steady_clock::time_point at;
};

// Each iteration opens the packet file and builds a new data model over the same data file object.
// Any iteration where the open or AddDataFile fails, or where the model does not end with 22
// layers, skips the benchmark.
void BM_HeaderAndDataModel(benchmark::State& state) {
    const std::string& path = LargeVelinFile();
    if (!HaveFile(state, path))
        return;
    Metier_Velmar::CVlmDataFile dataFile(path, nullptr);
    for (auto _ : state) {
        auto file = dataFile.OpenPacketFile();
        Metier_Velmar_DataModel::CVlmDataModel model;
        if (!file || !model.AddDataFile(&dataFile) || model.m_layers.size() != 22) {
            state.SkipWithError("model not read");
            return;
        }
    }
}
BENCHMARK(BM_HeaderAndDataModel)->Unit(benchmark::kMillisecond);

// Measures from Start to the analyzer's first notice post, with manual timing so that building and
// terminating the thread are not counted.
void BM_AnalyzerFirstChannels(benchmark::State& state) {
    const std::string& path = LargeVelinFile();
    if (!HaveFile(state, path))
        return;
    Metier_Velmar::CVlmDataFile dataFile(path, nullptr);
    for (auto _ : state) {
        CTimingDispatcher dispatcher;
        auto notices = std::make_shared<Application_Velmar::CDataFileNoticePoster>(dispatcher);
        Application_Velmar::CVlmDataFileAnalyzerThread analyzer(&dataFile, notices, 1);
        const auto start = std::chrono::steady_clock::now();
        analyzer.Start();
        while (!dispatcher.first.load())
            std::this_thread::yield();
        // The iteration time is the dispatcher's first-post instant minus the instant taken just
        // before Start.
        state.SetIterationTime(std::chrono::duration<double>(dispatcher.at - start).count());
        analyzer.Terminate();
    }
}
BENCHMARK(BM_AnalyzerFirstChannels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A full scan counts only when the analyzer's resume position equals the file size, that is, when
// it read to the end. Polling every 200 µs can add up to about that much to each iteration.
void BM_AnalyzerFullScan(benchmark::State& state) {
    const std::string& path = LargeVelinFile();
    if (!HaveFile(state, path))
        return;
    Metier_Velmar::CVlmDataFile dataFile(path, nullptr);
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        CTimingDispatcher dispatcher;
        auto notices = std::make_shared<Application_Velmar::CDataFileNoticePoster>(dispatcher);
        Application_Velmar::CVlmDataFileAnalyzerThread analyzer(&dataFile, notices, 1);
        analyzer.Start();
        while (analyzer.IsRunning())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (analyzer.GetResumePosition() != size) {
            state.SkipWithError("scan stopped early");
            return;
        }
    }
    // Throughput is file bytes per second over all iterations; for example, 3 scans of a 512 MB
    // file count 1536 MB.
    state.SetBytesProcessed(state.iterations() * size);
}
// The work runs on the analyzer thread, so real time is measured rather than the CPU time of the
// benchmark thread.
BENCHMARK(BM_AnalyzerFullScan)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Random n on the IMU channel (0) or the sparse GPS channel (4), each from where the one before
// left the cursor.
void BM_RandomSeekToIndex(benchmark::State& state) {
    const std::string& path = LargeVelinFile();
    if (!HaveFile(state, path))
        return;
    auto file = Metier_Velmar::CVlmDataFile::OpenPacketFile(path, false, nullptr);
    // range(0) is the channel id given by Arg below.
    CKvfChannel* channel = file ? file->GetChannelById(static_cast<std::uint16_t>(state.range(0))) : nullptr;
    S_kvfPacketHead last;
    // The last packet's index bounds the random draw, so every pick names an existing packet.
    if (channel == nullptr || !channel->SeekLast(last)) {
        state.SkipWithError("no channel");
        return;
    }
    std::mt19937 random(42);
    // The bounds are inclusive, 0 to last.index. The fixed seed repeats the same sequence of
    // indexes on every run.
    std::uniform_int_distribution<std::uint32_t> pick(0, last.index);
    for (auto _ : state) {
        if (!channel->SeekToIndex(pick(random))) {
            state.SkipWithError("seek failed");
            return;
        }
    }
}
BENCHMARK(BM_RandomSeekToIndex)->Arg(E_velinImu)->Arg(E_velinGps1)->Unit(benchmark::kMicrosecond);

// Ticks per second: 10,000,000, so one tick is 100 ns.
constexpr std::int64_t kSecond = 10'000'000;

// The date of the file's last IMU packet; -1 when it cannot be read.
std::int64_t LastImuTicks(const std::string& path) {
    auto file = Metier_Velmar::CVlmDataFile::OpenPacketFile(path, false, nullptr);
    CKvfChannel* channel = file ? file->GetChannelById(E_velinImu) : nullptr;
    CKvfVelinImuPacketV2 imu;
    Outils_Temps::CDateTimeSpan date;
    if (channel == nullptr || !channel->SeekLast() || !channel->ReadNext(imu) || !imu.GetDateValue(0, date))
        return -1;
    return date.GetTicks();
}

// One minute of IMU somewhere in the file, about one sample per pixel of a 1000-pixel graph, with
// the packet-file cache empty (the system's page cache warm).
void BM_GraphQueryMinuteEmptyCache(benchmark::State& state) {
    const std::string& path = LargeVelinFile();
    if (!HaveFile(state, path))
        return;
    const std::int64_t last = LastImuTicks(path);
    Metier_Velmar::CVlmDataFile dataFile(path, nullptr);
    std::mt19937_64 random(7);
    // Starts are drawn so that the whole minute ends no later than the last IMU date.
    std::uniform_int_distribution<std::int64_t> pick(0, last - 60 * kSecond);
    for (auto _ : state) {
        // A new cache each iteration, so every query starts from an empty packet-file cache.
        Application_Velmar::CKvfFileCache cache;
        const std::int64_t start = pick(random);
        // The third span is 60 × 10,000,000 / 1000 = 600,000 ticks, i.e. 60 ms per sample over the
        // minute.
        Application_Velmar::CVlmView1DDataQuery query(nullptr, &cache, &dataFile, E_velinImu,
                                                      Outils_Temps::CDateTimeSpan(start),
                                                      Outils_Temps::CDateTimeSpan(start + 60 * kSecond),
                                                      Outils_Temps::CDateTimeSpan(60 * kSecond / 1000), true);
        bool aborted = false;
        // A query only counts when Execute succeeds and yields a dataset.
        if (!query.Execute(aborted) || !query.TakeDataset()) {
            state.SkipWithError("query failed");
            return;
        }
    }
}
BENCHMARK(BM_GraphQueryMinuteEmptyCache)->Unit(benchmark::kMillisecond);

// The whole IMU channel, which fills the file, with extremes: bytes of the file per second.
void BM_GraphQueryFullSpanImu(benchmark::State& state) {
    const std::string& path = LargeVelinFile();
    if (!HaveFile(state, path))
        return;
    // The range runs from one second before zero to one second after the last IMU date, so every
    // IMU packet lies inside it. The step is last / 1000 ticks.
    const std::int64_t last = LastImuTicks(path);
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
    Metier_Velmar::CVlmDataFile dataFile(path, nullptr);
    // This cache lives across the three iterations, so later iterations may reuse what earlier
    // ones stored.
    Application_Velmar::CKvfFileCache cache;
    for (auto _ : state) {
        Application_Velmar::CVlmView1DDataQuery query(nullptr, &cache, &dataFile, E_velinImu,
                                                      Outils_Temps::CDateTimeSpan(-kSecond),
                                                      Outils_Temps::CDateTimeSpan(last + kSecond),
                                                      Outils_Temps::CDateTimeSpan(last / 1000), true);
        bool aborted = false;
        if (!query.Execute(aborted) || !query.TakeDataset()) {
            state.SkipWithError("query failed");
            return;
        }
    }
    // Reported as file bytes per second, since the channel spans the file.
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_GraphQueryFullSpanImu)->Unit(benchmark::kMillisecond)->Iterations(3);

// The IMU packet nearest to random instants, the cache learning from the lookups before.
void BM_ValueQueryWarm(benchmark::State& state) {
    const std::string& path = LargeVelinFile();
    if (!HaveFile(state, path))
        return;
    const std::int64_t last = LastImuTicks(path);
    Metier_Velmar::CVlmDataFile dataFile(path, nullptr);
    // Shared by all iterations, so each lookup may use what the lookups before it stored.
    Application_Velmar::CKvfFileCache cache;
    std::mt19937_64 random(9);
    // Instants are drawn uniformly from 0 to the last IMU date, inclusive.
    std::uniform_int_distribution<std::int64_t> pick(0, last);
    for (auto _ : state) {
        Application_Velmar::CVlmViewValueDataQuery query(nullptr, &cache, Outils_Temps::CDateTimeSpan(pick(random)),
                                                         &dataFile, E_velinImu);
        bool aborted = false;
        if (!query.Execute(aborted) || !query.TakePacket()) {
            state.SkipWithError("query failed");
            return;
        }
    }
}
BENCHMARK(BM_ValueQueryWarm)->Unit(benchmark::kMillisecond);

// From the cancel request to the return of a full-span query, 20 ms into its run.
void BM_GraphQueryCancel(benchmark::State& state) {
    const std::string& path = LargeVelinFile();
    if (!HaveFile(state, path))
        return;
    const std::int64_t last = LastImuTicks(path);
    Metier_Velmar::CVlmDataFile dataFile(path, nullptr);
    for (auto _ : state) {
        // A new cache each iteration, so every query starts with nothing cached.
        Application_Velmar::CKvfFileCache cache;
        Application_Velmar::CVlmView1DDataQuery query(nullptr, &cache, &dataFile, E_velinImu,
                                                      Outils_Temps::CDateTimeSpan(-kSecond),
                                                      Outils_Temps::CDateTimeSpan(last + kSecond),
                                                      Outils_Temps::CDateTimeSpan(last / 1000), true);
        bool aborted = false;
        std::chrono::steady_clock::time_point returned;
        // Execute runs on its own thread so the main thread can request the abort. `returned` and
        // `aborted` are written there and read only after join, which orders the accesses.
        std::thread loader([&] {
            query.Execute(aborted);
            returned = std::chrono::steady_clock::now();
        });
        // Lets the query run 20 ms before the cancel. The timed span starts only at `asked`, so
        // the sleep is not measured.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto asked = std::chrono::steady_clock::now();
        query.RequestAbort();
        loader.join();
        // A query that finished before the abort took effect does not measure cancellation, so the
        // benchmark is skipped.
        if (!aborted) {
            state.SkipWithError("query ended before the cancel");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(returned - asked).count());
    }
}
BENCHMARK(BM_GraphQueryCancel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
