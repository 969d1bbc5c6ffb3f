// Throughput of the Velin2Txt dump over a large generated input file.
#include "exporters/Velin2Txt/Velin2TxtDump.h"
#include "testsupport/TempDir.h"
#include "testsupport/velin/VelinFixture.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace Persistance_Kvf_Velin;

class CSilent : public Communication_Interfaces::IConverterNotification
{
public:
    void OnProgress(float) override {}
    void OnMessage(int, const char*) override {}
};

constexpr int kPackets = 1'000'000;

// 1 million packets: IMU samples at 200 Hz with a GPS fix, a depth and a DVL packet every
// 200 samples.
const std::filesystem::path& LargeInput()
{
    static testsupport::TempDir dir;
    static std::filesystem::path path;
    if (path.empty())
    {
        std::vector<velintest::SPacket> packets;
        packets.reserve(kPackets);
        // Each i adds one IMU packet, and every 200th i adds three more, so 200 samples yield 203
        // packets.
        for (int i = 0; static_cast<int>(packets.size()) < kPackets; ++i)
        {
            // Samples are spaced 50,000 ticks apart.
            const std::int64_t t = static_cast<std::int64_t>(i) * 50'000;
            packets.push_back({E_velinImu, t});
            if (i % 200 == 0)
            {
                packets.push_back({E_velinGps1, t});
                packets.push_back({E_velinDepth, t});
                packets.push_back({E_velinDvlBottomTrack, t});
            }
        }
        // The last i can overshoot by up to three packets, so the vector is trimmed to exactly
        // kPackets.
        packets.resize(kPackets);
        path = dir / "large.velin";
        // An empty path makes the benchmark skip with an error.
        if (!velintest::WriteVelinFile(path, packets))
            path.clear();
    }
    return path;
}

void BM_Velin2TxtDump(benchmark::State& state)
{
    const auto& input = LargeInput();
    if (input.empty())
    {
        state.SkipWithError("cannot write the input file");
        return;
    }
    testsupport::TempDir out;
    Application_Velin2Txt::SVelin2TxtSettings settings;
    // The argument chooses whether IMU packets are dumped; the runs are labelled imu=1 and imu=0.
    settings.imu = state.range(0) != 0;
    settings.inputPath = input.string();
    settings.outputPath = (out / "dump.txt").string();
    CSilent silent;
    for (auto _ : state)
    {
        Application_Velin2Txt::CVelin2TxtDump dump(settings, silent, {});
        // Run's result is kept only for DoNotOptimize and is never checked, so a failed dump still
        // counts as an iteration.
        benchmark::DoNotOptimize(dump.Run());
    }
    // Every packet in the input is counted, whatever the imu setting.
    state.SetItemsProcessed(state.iterations() * kPackets);
}
BENCHMARK(BM_Velin2TxtDump)->Arg(1)->Arg(0)->ArgName("imu")->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
