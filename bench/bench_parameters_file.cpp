// Writing and reading a parameters file with many periods and sensors.
#include "model/parameters/ParametersFile.h"
#include "model/sensors/Sensors.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Metier_Velmar;

// Builds `periods` output rates and `periods` ZUPTs, plus 20 GPS sensors, each with one rejection
// group of periods / 10 instructions. Every child's back pointer is set to its parent. Arg 1000
// gives 2000 periods and 2000 instructions.
std::unique_ptr<CVlmSimulationParameters> LargeTree(int periods) {
    auto p = std::make_unique<CVlmSimulationParameters>();
    for (int i = 0; i < periods; ++i) {
        p->m_outputRates.push_back(std::make_unique<CVlmOutputRate>());
        p->m_zupts.push_back(std::make_unique<CVlmZupt>());
    }
    for (int i = 0; i < 20; ++i) {
        auto gps = std::make_unique<CVlmSensorGps>();
        gps->m_parameters = p.get();
        gps->m_rejectionGroups.push_back(std::make_unique<CVlmRejectionGroup>());
        gps->m_rejectionGroups.back()->m_owner = gps.get();
        gps->m_rejectionGroups.back()->m_name = "Horizontal rejections";
        // Integer division means any value below 10 leaves every group without instructions.
        for (int k = 0; k < periods / 10; ++k) {
            gps->m_rejectionGroups.back()->m_instructions.push_back(std::make_unique<CVlmRejectionInstruction>());
            gps->m_rejectionGroups.back()->m_instructions.back()->m_group = gps->m_rejectionGroups.back().get();
        }
        p->m_sensors.push_back(std::move(gps));
    }
    return p;
}

void BM_StoreParameters(benchmark::State& state) {
    auto tree = LargeTree(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(StoreSimulationParameters(*tree, "/tmp/params.dat"));
}
BENCHMARK(BM_StoreParameters)->Arg(10)->Arg(1000);

void BM_LoadParameters(benchmark::State& state) {
    // The tree is serialised once, untimed, so each iteration only parses the same bytes.
    const std::string bytes = StoreSimulationParameters(*LargeTree(static_cast<int>(state.range(0))), "/tmp/params.dat");
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(LoadSimulationParameters(bytes, "/tmp/params.dat", error));
    }
    // The rate is reported in bytes of the serialised text that were parsed.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadParameters)->Arg(10)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
