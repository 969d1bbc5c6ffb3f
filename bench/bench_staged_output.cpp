// What writing an output beside its name and putting it in place whole costs a converter, against
// writing it in place with and without a sync: MB/s of a file written through a 1 MB buffer over an
// earlier output.
#include "platform/StagedFile.h"
#include "testsupport/TempDir.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr std::size_t kBuffer = 1 << 20;

const std::vector<char>& Bytes()
{
    static const std::vector<char> bytes(kBuffer, 'x');
    return bytes;
}

void SetRate(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * (1 << 20));
}

void WriteInPlace(benchmark::State& state, bool sync)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "out.sbet").string();
    for (auto _ : state)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = fd >= 0;
        for (std::int64_t i = 0; ok && i < state.range(0); ++i)
            ok = ::write(fd, Bytes().data(), kBuffer) == static_cast<ssize_t>(kBuffer);
        if (ok && sync)
            ok = ::fsync(fd) == 0;
        if (fd < 0 || ::close(fd) != 0 || !ok)
        {
            state.SkipWithError("cannot write");
            return;
        }
    }
    SetRate(state);
}

void BM_WriteInPlace(benchmark::State& state) { WriteInPlace(state, false); }
void BM_WriteInPlaceThenSync(benchmark::State& state) { WriteInPlace(state, true); }

// Beside the name, synced, then renamed over it (and the permissions of the earlier output taken).
void BM_WriteBesideThenPutInPlace(benchmark::State& state)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "out.sbet").string();
    for (auto _ : state)
    {
        platform::CStagedFile file;
        std::string reason;
        bool ok = file.Create(path, reason);
        for (std::int64_t i = 0; ok && i < state.range(0); ++i)
            ok = file.Write(Bytes().data(), kBuffer);
        if (!ok || !file.PutInPlace(reason))
        {
            state.SkipWithError(reason.c_str());
            return;
        }
    }
    SetRate(state);
}

BENCHMARK(BM_WriteInPlace)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteInPlaceThenSync)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteBesideThenPutInPlace)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
