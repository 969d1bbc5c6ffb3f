// Throughput of the decoded INS log conversion over a large generated log.
#include "importers/DecodedTavix2Velin/app/DecodedTavix2VelinWorkerThread.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
// Discards progress and messages so the conversion time includes no output.
class CSilent : public Communication_Interfaces::IConverterNotification
{
public:
    void OnProgress(float) override {}
    void OnMessage(int, const char*) override {}
};

// 300 MiB, the size the generated log grows to before it stops.
constexpr std::uint64_t kTargetBytes = 300ull << 20;

// About 300 MB: generation III IMU frames at 100 Hz, with a GPS, a depth and a DVL frame
// every second and a UTC frame every ten.
const std::filesystem::path& LargeLog()
{
    // Both statics keep the log for the whole process, so it is generated once and reused by each
    // call.
    static testsupport::TempDir dir;
    static std::filesystem::path path;
    if (!path.empty())
        return path;
    path = dir / "large.log";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
    {
        // An empty path signals failure to the caller. The next call tries to generate the log
        // again.
        path.clear();
        return path;
    }
    std::uint64_t written = 0;
    char line[512];
    for (std::uint64_t i = 0; written < kTargetBytes; ++i)
    {
        // Times start at 1000 s and advance 0.01 s per IMU line, giving 100 lines per second.
        const double t = 1000.0 + static_cast<double>(i) * 0.01;
        int n = std::snprintf(line, sizeof line,
                              "IMU   :%d\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1\t0\t0\t%.5f\r\n",
                              static_cast<int>(i % 6000), 12.5 + (i % 7) * 0.01, -3.25, 0.125, 0.0125, -0.5, 9.80665,
                              t);
        std::fwrite(line, 1, static_cast<std::size_t>(n), out);
        written += static_cast<std::uint64_t>(n);
        // One block every 100 IMU lines writes the GPS, depth and DVL frames once per simulated
        // second, all stamped with the same time.
        if (i % 100 == 50)
        {
            n = std::snprintf(line, sizeof line,
                              "GPSnv :48.123456\t-4.654321\t35.2\t4\t1.5\t1.6\t0.1\t2.5\t0\t0.2\t%.5f\r\n"
                              "DEPTH :25.5\t0.1\t0\t%.5f\r\n"
                              "LOG   :1.5\t0.1\t0.01\t0.05\t0.05\t0.05\t1500\t1500\t12.5\t0\t%.5f\r\n",
                              t, t, t);
            std::fwrite(line, 1, static_cast<std::size_t>(n), out);
            written += static_cast<std::uint64_t>(n);
        }
        // Every 1000 lines, that is every ten seconds, a UTC frame carries the time offset by
        // 36000.
        if (i % 1000 == 70)
        {
            n = std::snprintf(line, sizeof line, "UTC   :%.4f\t%.5f\r\n", 36000.0 + t, t);
            std::fwrite(line, 1, static_cast<std::size_t>(n), out);
            written += static_cast<std::uint64_t>(n);
        }
    }
    // A failed close may leave a truncated file, so its path is withdrawn.
    if (std::fclose(out) != 0)
        path.clear();
    return path;
}

void BM_DecodedTavix2Velin(benchmark::State& state)
{
    const auto& input = LargeLog();
    if (input.empty())
    {
        state.SkipWithError("cannot write the input log");
        return;
    }
    testsupport::TempDir out;
    Application_DecodedTavix2Velin::SDecodedTavix2VelinSettings settings;
    settings.inputPath = input.string();
    settings.outputPath = (out / "large.velin").string();
    settings.equipmentCode = 9;
    CSilent silent;
    for (auto _ : state)
    {
        // Each iteration converts the whole log into the same output path.
        const auto result = Application_DecodedTavix2Velin::RunDecodedTavixConversion(settings, "", silent);
        if (result != Application::EJobResult::completed)
            state.SkipWithError("the conversion failed");
    }
    // Throughput is reported as the input size times the iteration count.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(input)));
}
}  // namespace

// One iteration, because a single pass converts about 300 MB.
BENCHMARK(BM_DecodedTavix2Velin)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
