// Throughput of the Nmea2Velin conversion over a large generated NMEA log.
#include "importers/Nmea2Velin/Nmea2VelinJob.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{
// Discards every progress report and message the job sends, so the timed loop produces no console
// output.
class CSilent : public Communication_Interfaces::IConverterNotification
{
public:
    void OnProgress(float) override {}
    void OnMessage(int, const char*) override {}
};

std::string Sentence(const std::string& body)
{
    // The checksum is the XOR of every byte between '$' and '*'; for the body "AB" it is 0x41 ^
    // 0x42 = 0x03, giving "$AB*03\r\n".
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    // The XOR of bytes stays within 0..0xFF, so the tail "*XX\r\n" is 5 characters plus the
    // terminator and fits in 8.
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// About 100 MB: one epoch a second with GGA, GST, ZDA and two other sentences.
const std::filesystem::path& LargeInput()
{
    static testsupport::TempDir dir;
    static std::filesystem::path path;
    // The path is empty on the first call and after a failed attempt, so a failure makes the next
    // call write the file again over the same name.
    if (path.empty())
    {
        path = dir / "large.nmea";
        std::ofstream out(path, std::ios::binary);
        std::string epoch;
        // Generation stops once the stream position reaches 100,000,000 bytes or the stream fails.
        for (int i = 0; out && static_cast<std::int64_t>(out.tellp()) < 100'000'000; ++i)
        {
            char time[16];
            // The epoch index becomes the time of day; for example i = 3725 gives "010205.00", and
            // the hour wraps after 86,400 epochs.
            std::snprintf(time, sizeof time, "%02d%02d%02d.00", (i / 3600) % 24, (i / 60) % 60, i % 60);
            const std::string t = time;
            epoch = Sentence("GNRMC," + t + ",A,5230.88855,N,01327.85591,E,0.031,,190615,,,A") +
                    Sentence("GNGGA," + t + ",5230.88855,N,01327.85591,E,1,12,0.93,62.6,M,42.1,M,,") +
                    Sentence("GPGSV,4,1,14,04,07,250,09,07,13,306,37,08,12,175,15,13,08,020,37") +
                    Sentence("GNGST," + t + ",46,,,,4.7,1.9,5.3") + Sentence("GNZDA," + t + ",19,06,2015,00,00");
            out << epoch;
        }
        // Clearing the path tells the caller the file could not be written.
        if (!out)
            path.clear();
    }
    return path;
}

void BM_Nmea2VelinConversion(benchmark::State& state)
{
    // The input is generated on the first call, outside the timed loop.
    const auto& input = LargeInput();
    if (input.empty())
    {
        state.SkipWithError("cannot write the input file");
        return;
    }
    testsupport::TempDir out;
    Application_Nmea2Velin::SNmea2VelinSettings settings;
    settings.inputPath = input.string();
    settings.outputPath = (out / "large.velin").string();
    settings.remote = true;
    CSilent silent;
    for (auto _ : state)
    {
        // Building the job inside the loop means its construction is timed too, and each pass
        // rewrites the same output file.
        Application_Nmea2Velin::CNmea2VelinJob job(settings, silent, {}, nullptr);
        if (job.Run() != Application::EJobResult::completed)
            state.SkipWithError("conversion failed");
    }
    // Counting the input size once per iteration makes the reported rate input megabytes per
    // second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(input)));
}
BENCHMARK(BM_Nmea2VelinConversion)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
