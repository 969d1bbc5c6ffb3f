// The metadata tree on a large input file (512 MB by default, VIEWING_BENCH_MB to change it),
// on the offscreen platform: the project's header and data model read and the tree built
// (target 100 ms), and the time from the analyzer's start to the tree showing the layers of
// the channels that the file's first packets hold, the analyzer's reports pumped (target 200 ms).
#include "bench/QtBenchmarkMain.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "gui/app/core/ChannelLabels.h"
#include "gui/app/document/Document.h"
#include "gui/viewing/DataFileWatchers.h"
#include "gui/app/views/metadata/ViewMetadata.h"
#include "testsupport/gui/FakeDataFileTypeDetection.h"
#include "testsupport/gui/FakeDataFileWatchers.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/gui/ManualDispatcher.h"
#include "testsupport/kvf/LargeVelinFile.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace Application_Velmar;
using namespace Persistance_Kvf_Velin;

namespace {

// The channels with packets at the start of the file.
constexpr int kChannelsAtStart[] = {E_velinImu, E_velinGps1, E_velinDepth, E_velinUtc};

const std::string& LargeFile() { return testsupport::LargeVelinFile(); }

struct SServices {
    testsupport::FakeUiServices ui;
    testsupport::FakeDataFileTypeDetection detection;
    CVlmChannelLabels labels;
    SServices() { labels.Fill(); }
};

// A project on the large file (its output file missing), its model read.
std::unique_ptr<Metier_Velmar::CVlmProject> LargeProject()
{
    auto project = std::make_unique<Metier_Velmar::CVlmProject>(LargeFile(), LargeFile() + ".velout");
    project->RebuildDataModel();
    return project;
}

void BM_ModelAndTreeBuilt(benchmark::State& state)
{
    if (LargeFile().empty()) {
        state.SkipWithError("no large file (disk space)");
        return;
    }
    SServices services;
    testsupport::FakeDataFileWatchers watchers;
    for (auto _ : state) {
        CVlmDocument document(SVlmDocumentServices{services.ui, watchers, services.detection, &services.labels});
        document.SetProject(LargeProject());
        auto* input = document.GetProject()->GetParameters()->m_inputDataFile.get();
        for (int channel : kChannelsAtStart)
            document.GetProject()->GetDataModel()->SetChannelPresent(input, std::uint16_t(channel));
        CVlmViewMetadata tree(&document, nullptr);
        tree.OnInitialUpdate();
        if (tree.topLevelItemCount() != 4) {
            state.SkipWithError("tree not built");
            return;
        }
    }
}
BENCHMARK(BM_ModelAndTreeBuilt)->Unit(benchmark::kMillisecond);

// From the analyzer's start to the four layers in the tree.
void BM_FirstLayersShown(benchmark::State& state)
{
    if (LargeFile().empty()) {
        state.SkipWithError("no large file (disk space)");
        return;
    }
    SServices services;
    for (auto _ : state) {
        testsupport::ManualDispatcher dispatcher;
        CVlmDataFileWatchers watchers(dispatcher);
        CVlmDocument document(SVlmDocumentServices{services.ui, watchers, services.detection, &services.labels});
        document.SetProject(LargeProject());
        CVlmViewMetadata tree(&document, nullptr);
        document.AddView(&tree);
        tree.OnInitialUpdate();
        struct SSink final : Outils_Application::IDataFileNoticeSink {
            CVlmDocument* document = nullptr;
            void OnChannelFound(Outils_Application::DocumentGeneration, Metier_Velmar::CVlmDataFile* file,
                                std::uint16_t channelId) override
            {
                document->GetProject()->GetDataModel()->SetChannelPresent(file, channelId);
                document->UpdateAllViews(nullptr, kHintChannelFound, file);
            }
            void OnDataFileChanged(Outils_Application::DocumentGeneration, Metier_Velmar::CVlmDataFile*,
                                   Outils_Application::DataFileMonitorEvent) override {}
            void OnAnalyzerEnded(Outils_Application::DocumentGeneration, Metier_Velmar::CVlmDataFile*) override {}
        } sink;
        sink.document = &document;
        watchers.SetNoticeSink(&sink);
        const auto start = std::chrono::steady_clock::now();
        document.StartAnalyzer(document.GetProject()->GetParameters()->m_inputDataFile.get());
        const bool shown = dispatcher.PumpUntil([&] { return tree.topLevelItemCount() == 4; });
        const auto end = std::chrono::steady_clock::now();
        watchers.StopAll();
        document.RemoveView(&tree);
        if (!shown) {
            state.SkipWithError("layers not shown");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_FirstLayersShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
