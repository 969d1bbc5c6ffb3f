// Packet-file throughput: appends and sequential reads of an IMU channel interleaved with
// sparse GPS and UTC packets, and SeekLast on a sparse channel at the end of a large file.
#include "common/kvf/KvfChannel.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velin/VelinPackets.h"
#include "testsupport/TempDir.h"
#include "testsupport/kvf/KvfFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/statvfs.h>

using namespace Persistance_Kvf;
using namespace Persistance_Kvf_Velin;

namespace {

// For 1,000,000 IMU packets that makes 10,000 GPS and 1,000 UTC packets.
constexpr int kGpsEvery = 100;   // one GPS packet per 100 IMU packets
constexpr int kUtcEvery = 1000;  // one UTC packet per 1000 IMU packets

// Appends imuCount IMU packets with their sparse companions; returns packets written.
std::int64_t WriteMission(const std::string& path, std::int64_t imuCount) {
    CKvfVelinFileV3 file;
    // Any failure to open, create, or close gives -1, which callers treat as a failed write.
    if (!file.Open(path, true) || !file.Create(testsupport::MakeKvfHeader()))
        return -1;
    // Each packet is cleared once and reused; only its date and, for IMU, its frame counter
    // change.
    CKvfVelinImuPacketV2 imu;
    imu.Clear();
    CKvfVelinGpsPacketV2 gps;
    gps.Clear();
    CKvfVelinUtcPacketV2 utc;
    utc.Clear();
    std::int64_t packets = 0;
    for (std::int64_t i = 0; i < imuCount; ++i) {
        // The date grows by 50,000 per IMU packet, and each GPS or UTC packet takes the date of
        // the IMU packet it follows.
        imu.SetDateValue(0, Outils_Temps::CDateTimeSpan(i * 50'000));
        // The counter wraps at 6000 (i = 6000 gives 0), so the value always fits the 16-bit field.
        imu.SetUShortValue(CKvfVelinImuPacketV2::E_frameCounter, static_cast<std::uint16_t>(i % 6000));
        file.AppendPacket(E_velinImu, imu.GetData(), imu.GetSize());
        ++packets;
        // i = 0 writes all three kinds; with 1,000,000 IMU packets the function returns 1,011,000.
        if (i % kGpsEvery == 0) {
            gps.SetDateValue(0, Outils_Temps::CDateTimeSpan(i * 50'000));
            file.AppendPacket(E_velinGps1, gps.GetData(), gps.GetSize());
            ++packets;
        }
        if (i % kUtcEvery == 0) {
            utc.SetDateValue(0, Outils_Temps::CDateTimeSpan(i * 50'000));
            file.AppendPacket(E_velinUtc, utc.GetData(), utc.GetSize());
            ++packets;
        }
    }
    return file.Close() ? packets : -1;
}

std::unique_ptr<CKvfVelinFileV3> OpenMission(const std::string& path) {
    auto file = std::make_unique<CKvfVelinFileV3>();
    S_kvfFileHeader header;
    bool unsupported = false;
    // The unsupported flag is not checked; only a failed open or header read gives nullptr.
    if (!file->Open(path, false) || !file->ReadHeader(header, unsupported))
        return nullptr;
    return file;
}

void BM_AppendMission(benchmark::State& state) {
    testsupport::TempDir dir;
    // The same path is rewritten on every iteration.
    const std::string path = (dir / "append.velin").string();
    std::int64_t packets = 0;
    for (auto _ : state) {
        const std::int64_t written = WriteMission(path, state.range(0));
        if (written < 0) {
            state.SkipWithError("write failed");
            return;
        }
        packets += written;
    }
    // Total packets over all iterations, reported by the library as packets per second.
    state.SetItemsProcessed(packets);
}
BENCHMARK(BM_AppendMission)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_ReadImuSequential(benchmark::State& state) {
    testsupport::TempDir dir;
    const std::string path = (dir / "read.velin").string();
    // The file is written once, before the timed loop; each iteration reopens it and reads from
    // the start.
    if (WriteMission(path, state.range(0)) < 0) {
        state.SkipWithError("write failed");
        return;
    }
    std::int64_t packets = 0;
    for (auto _ : state) {
        auto file = OpenMission(path);
        if (!file) {
            state.SkipWithError("open failed");
            return;
        }
        CKvfChannel* imu = file->GetChannel(E_velinImu);
        CKvfVelinImuPacketV2 packet;
        // Only the IMU channel is read, so one pass counts 1,000,000 packets and skips the GPS and
        // UTC ones.
        while (imu->ReadNext(packet))
            ++packets;
        benchmark::DoNotOptimize(packet.GetData());
    }
    state.SetItemsProcessed(packets);
}
BENCHMARK(BM_ReadImuSequential)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// A file of about KVF_BENCH_LARGE_MB megabytes (2048 by default); skipped when the disk lacks room.
void BM_SeekLastSparseInLargeFile(benchmark::State& state) {
    const char* env = std::getenv("KVF_BENCH_LARGE_MB");
    // An unset variable gives 2048; a value atoll cannot parse gives 0.
    const std::int64_t megabytes = env ? std::atoll(env) : 2048;
    testsupport::TempDir dir;
    struct statvfs info {};
    // Requires the file size plus 1024 MB free: the default needs 3072 << 20 = 3,221,225,472
    // bytes.
    if (statvfs(dir.path().c_str(), &info) != 0 ||
        static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize) < (megabytes + 1024) << 20) {
        state.SkipWithError("not enough free disk space");
        return;
    }
    // 68 bytes an IMU packet, plus the sparse ones.
    const std::int64_t imuCount = (megabytes << 20) / 69;
    const std::string path = (dir / "large.velin").string();
    // With the default 2048 MB, imuCount is 2,147,483,648 / 69 = 31,122,951 IMU packets, written
    // once, outside the timed loop.
    if (WriteMission(path, imuCount) < 0) {
        state.SkipWithError("write failed");
        return;
    }
    for (auto _ : state) {
        // Opening is paused out of the timing, so only the two SeekLast calls are measured.
        state.PauseTiming();
        auto file = OpenMission(path);
        state.ResumeTiming();
        // GPS and UTC packets are sparse, so SeekLast on them has to find a last packet far behind
        // the file's final IMU packets.
        if (!file || !file->GetChannel(E_velinGps1)->SeekLast() || !file->GetChannel(E_velinUtc)->SeekLast()) {
            state.SkipWithError("SeekLast failed");
            return;
        }
    }
}
BENCHMARK(BM_SeekLastSparseInLargeFile)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
