// The viewers' reads of a large input file (512 MB by default, VIEWING_BENCH_MB to change it),
// made at run time: header and data model, the analyzer's first channels and its full scan,
// and random positioning on packet indexes.
#include "common/kvf/KvfChannel.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velin/VelinPackets.h"
#include "gui/viewing/DataFileAnalyzerThread.h"
#include "gui/viewing/DataModel.h"
#include "model/files/DataFile.h"
#include "testsupport/TempDir.h"
#include "testsupport/kvf/KvfFixtures.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sys/statvfs.h>
#include <thread>

using namespace Persistance_Kvf;
using namespace Persistance_Kvf_Velin;

namespace {

// IMU at 200 Hz with GPS at 2 Hz, depth at 1 Hz and UTC every 5 s.
bool WriteLargeFile(const std::string& path, std::int64_t bytes) {
    CKvfVelinFileV3 file;
    if (!file.Open(path, true) || !file.Create(testsupport::MakeKvfHeader()))
        return false;
    CKvfVelinImuPacketV2 imu;
    CKvfVelinGpsPacketV2 gps;
    CKvfVelinDepthPacketV1 depth;
    CKvfVelinUtcPacketV2 utc;
    imu.Clear();
    gps.Clear();
    depth.Clear();
    utc.Clear();
    std::int64_t written = 0;
    for (std::int64_t i = 0; written < bytes; ++i) {
        const Outils_Temps::CDateTimeSpan date(i * 50'000);
        imu.SetDateValue(0, date);
        file.AppendPacket(E_velinImu, imu.GetData(), imu.GetSize());
        written += imu.GetSize() + kPacketOverhead;
        if (i % 100 == 0) {
            gps.SetDateValue(0, date);
            file.AppendPacket(E_velinGps1, gps.GetData(), gps.GetSize());
            written += gps.GetSize() + kPacketOverhead;
        }
        if (i % 200 == 0) {
            depth.SetDateValue(0, date);
            file.AppendPacket(E_velinDepth, depth.GetData(), depth.GetSize());
            written += depth.GetSize() + kPacketOverhead;
        }
        if (i % 1000 == 0) {
            utc.SetDateValue(0, date);
            file.AppendPacket(E_velinUtc, utc.GetData(), utc.GetSize());
            written += utc.GetSize() + kPacketOverhead;
        }
    }
    return file.Close();
}

// The file, made once for every benchmark and removed at exit; empty when it cannot be made.
const std::string& LargeFile() {
    static std::unique_ptr<testsupport::TempDir> dir;
    static std::string path;
    static bool tried = false;
    if (tried)
        return path;
    tried = true;
    const char* env = std::getenv("VIEWING_BENCH_MB");
    const std::int64_t megabytes = env ? std::atoll(env) : 512;
    dir = std::make_unique<testsupport::TempDir>();
    struct statvfs info {};
    if (statvfs(dir->path().c_str(), &info) != 0 ||
        static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize) < (megabytes + 512) << 20)
        return path;
    const std::string candidate = (dir->path() / "large.velin").string();
    if (WriteLargeFile(candidate, megabytes << 20))
        path = candidate;
    return path;
}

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
    const std::string& path = LargeFile();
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
    const std::string& path = LargeFile();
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
    const std::string& path = LargeFile();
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
    const std::string& path = LargeFile();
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
