// The viewers' reads of a large input file (512 MB by default, VIEWING_BENCH_MB to change it),
// made at run time: header and data model, the analyzer's first channels and its full scan,
// and random positioning on packet indexes.
#include "common/kvf/KvfChannel.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "gui/viewing/DataFileAnalyzerThread.h"
#include "gui/viewing/DataModel.h"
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

bool HaveFile(benchmark::State& state, const std::string& path) {
    if (path.empty())
        state.SkipWithError("no large file (disk space)");
    return !path.empty();
}

// Posts nothing anywhere; notes when the first notice came.
class CTimingDispatcher final : public Outils_Application::IUiDispatcher {
public:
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
        state.SetIterationTime(std::chrono::duration<double>(dispatcher.at - start).count());
        analyzer.Terminate();
    }
}
BENCHMARK(BM_AnalyzerFirstChannels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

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
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_AnalyzerFullScan)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Random n on the IMU channel (0) or the sparse GPS channel (4), each from where the one before
// left the cursor.
void BM_RandomSeekToIndex(benchmark::State& state) {
    const std::string& path = LargeVelinFile();
    if (!HaveFile(state, path))
        return;
    auto file = Metier_Velmar::CVlmDataFile::OpenPacketFile(path, false, nullptr);
    CKvfChannel* channel = file ? file->GetChannelById(static_cast<std::uint16_t>(state.range(0))) : nullptr;
    S_kvfPacketHead last;
    if (channel == nullptr || !channel->SeekLast(last)) {
        state.SkipWithError("no channel");
        return;
    }
    std::mt19937 random(42);
    std::uniform_int_distribution<std::uint32_t> pick(0, last.index);
    for (auto _ : state) {
        if (!channel->SeekToIndex(pick(random))) {
            state.SkipWithError("seek failed");
            return;
        }
    }
}
BENCHMARK(BM_RandomSeekToIndex)->Arg(E_velinImu)->Arg(E_velinGps1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
