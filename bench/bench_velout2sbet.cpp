// Throughput of the Velout2Sbet export over a large generated output file, in records/s.
#include "exporters/Velout2Sbet/Velout2SbetExport.h"
#include "testsupport/TempDir.h"
#include "testsupport/velout/VeloutFixture.h"

#include <benchmark/benchmark.h>

namespace
{
// Swallows progress and messages, so the timed loop measures the export rather than any
// notification output.
class CSilent : public Communication_Interfaces::IConverterNotification
{
public:
    void OnProgress(float) override {}
    void OnMessage(int, const char*) override {}
};

constexpr int kRecords = 500'000;

// Builds the input once per process. The statics keep both the temporary directory and the path
// alive across every run. When the write fails, the path is cleared and stays empty, which makes
// the next call generate the file again.
const std::filesystem::path& LargeInput()
{
    static testsupport::TempDir dir;
    static std::filesystem::path path;
    if (path.empty())
    {
        std::vector<velouttest::SResult> results(kRecords);
        for (int i = 0; i < kRecords; ++i)
        {
            velouttest::SResult& r = results[static_cast<std::size_t>(i)];
            // Each record is 100,000 ticks after the one before; the last is at 499,999 × 100,000
            // = 49,999,900,000. The int64 cast keeps the product from overflowing int.
            r.ticks = static_cast<std::int64_t>(i) * 100'000;
            r.latitude = 45.0 + i * 1e-7;
            r.longitude = 5.0 + i * 1e-7;
            r.altitude = 10.0f;
            r.speedNorth = 1.0;
            r.speedEast = 0.5;
            r.heading = i % 360;
            r.roll = 1.0;
            r.pitch = -2.0;
            // Only the first record carries a UTC date.
            if (i == 0)
            {
                r.utcYear = 2010;
                r.utcMonth = 3;
                r.utcDay = 3;
                r.utcHour = 12;
            }
        }
        path = dir / "large.velout";
        if (!velouttest::WriteVeloutFile(path, results))
            path.clear();
    }
    return path;
}

void BM_Velout2SbetExport(benchmark::State& state)
{
    const auto& input = LargeInput();
    if (input.empty())
    {
        state.SkipWithError("cannot write the input file");
        return;
    }
    testsupport::TempDir out;
    Application_Velout2Sbet::SVelout2SbetSettings settings;
    settings.inputPath = input.string();
    settings.outputPath = (out / "out.sbet").string();
    CSilent silent;
    // Each iteration builds a new job on the same settings, so construction is timed along with
    // Run.
    for (auto _ : state)
    {
        Application_Velout2Sbet::CVelout2SbetExport job(settings, silent, {});
        benchmark::DoNotOptimize(job.Run());
    }
    // kIsRate divides the total by elapsed time. For example, 3 iterations of 500,000 records in
    // 1.5 s give 1,000,000 records/s.
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(kRecords) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Velout2SbetExport)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
