// The graph view's responsiveness: the round trip of an event posted to the user-interface
// thread while the view's full-span query of a large input file (512 MB by default,
// VIEWING_BENCH_MB to change it) runs on the document's loader.
#include "bench/QtBenchmarkMain.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "gui/app/core/AdaptorSet.h"
#include "gui/app/core/ChannelLabels.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/app/document/Document.h"
#include "gui/app/frame/QtUiDispatcher.h"
#include "gui/app/model/Project.h"
#include "gui/viewing/AsyncQueryManager.h"
#include "gui/viewing/KvfFileCache.h"
#include "gui/app/views/graphs/VlmView1D.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/FakeDataFileTypeDetection.h"
#include "testsupport/gui/FakeDataFileWatchers.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/kvf/LargeVelinFile.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace Application_Velmar;
using namespace std::chrono_literals;

// Every 5 ms, from its own thread, posts a call to the user-interface thread and waits for it
// to run; keeps the longest and the mean wait.
class CLatencyProbe {
public:
    // m_thread is declared last, so every other member is initialised before Run starts on the new
    // thread.
    explicit CLatencyProbe(QObject& receiver) : m_receiver(receiver), m_thread([this] { Run(); }) {}
    // Setting m_stop first lets Run leave its wait loop even if the posted call never runs, so
    // join cannot hang.
    ~CLatencyProbe()
    {
        m_stop = true;
        m_thread.join();
    }
    double MaxMs() const { return m_max.load(); }
    // With no finished probe the mean is 0 rather than a division by zero.
    double MeanMs() const { return m_count > 0 ? m_total / m_count : 0.0; }
    int Count() const { return m_count; }

private:
    // Measures the time from posting to seeing the flag set; polling every 50 µs adds up to that
    // much to each sample.
    void Run()
    {
        while (!m_stop) {
            std::this_thread::sleep_for(5ms);
            const auto posted = std::chrono::steady_clock::now();
            // The flag is shared with the posted call, so it stays valid if Run returns before the
            // queue runs that call.
            auto ran = std::make_shared<std::atomic<bool>>(false);
            QMetaObject::invokeMethod(&m_receiver, [ran] { ran->store(true); }, Qt::QueuedConnection);
            while (!ran->load() && !m_stop)
                std::this_thread::sleep_for(50us);
            // A probe cut short by m_stop is dropped, not counted as a wait.
            if (!ran->load())
                break;
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - posted).count();
            // Only this thread writes m_max, so the load-then-store cannot lose a larger value.
            m_max = std::max(m_max.load(), ms);
            m_total += ms;
            ++m_count;
        }
    }

    QObject& m_receiver;
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_max{0.0};
    double m_total = 0.0;
    int m_count = 0;
    std::thread m_thread;
};

void BM_GraphViewEventLatencyDuringFullSpanQuery(benchmark::State& state)
{
    // An empty path means no large file could be provided, and the benchmark is skipped.
    const std::string& path = testsupport::LargeVelinFile();
    if (path.empty()) {
        state.SkipWithError("no large file (disk space)");
        return;
    }
    testsupport::TempDir dir;
    testsupport::FakeUiServices ui;
    testsupport::FakeDataFileWatchers watchers;
    testsupport::FakeDataFileTypeDetection detection;
    CVlmChannelLabels labels;
    labels.Fill();
    Application_Velmar_Configuration::CVlmCnfConfigFile configuration;
    CVlmAdaptorSet adaptors;
    adaptors.RegisterUnits();
    adaptors.ApplyConfiguration(configuration);
    CVlmDocument document(SVlmDocumentServices{ui, watchers, detection, &labels});
    // The output path points at a file in the temporary folder that is never written.
    auto project = std::make_unique<Metier_Velmar::CVlmProject>(path, (dir / "none.velout").string());
    project->RebuildDataModel();
    document.SetProject(std::move(project));
    auto* input = document.GetProject()->GetParameters()->m_inputDataFile.get();
    auto* layer = document.GetProject()->GetDataModel()->FindLayer(input, Persistance_Kvf_Velin::E_velinImu);
    // The view needs at least one IMU measure to drop and query.
    if (layer == nullptr || layer->m_measureDefs.empty()) {
        state.SkipWithError("no IMU layer");
        return;
    }
    CQtUiDispatcher dispatcher;
    CKvfFileCache cache;
    // Query results come back through the same dispatcher the probe posts to, so the probe's calls
    // wait in the queue with them.
    CAsyncQueryManager queries(dispatcher);
    CVlmView1D view({&document, &queries, &cache, nullptr, &configuration, &adaptors});
    view.resize(1200, 600);
    view.show();
    document.AddView(&view);
    view.OnInitialUpdate();
    // Dropping the first IMU measure onto the view gives it the dataset that the refresh fills.
    view.Drop({100, 5}, layer->m_measureDefs.front().get());
    QApplication::processEvents();
    // The whole recording (an hour more than the file holds).
    view.SetVisibleSpan({Outils_Temps::CDateTimeSpan(0), Outils_Temps::CDateTimeSpan(24LL * 3600 * 10'000'000)});

    // worst is kept over all iterations, mean only from the last one, and probes is summed.
    double worst = 0.0, mean = 0.0;
    int probes = 0;
    for (auto _ : state) {
        // The probe starts after the refresh is issued, so only waits during the query are
        // measured.
        view.OnRefresh();
        CLatencyProbe probe(dispatcher);
        QElapsedTimer timer;
        timer.start();
        // Pumps events at most 5 ms per call until no query is pending, giving up after 600,000 ms
        // (ten minutes).
        while (!view.GetPendingQueries().empty() && timer.elapsed() < 600'000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            // Move the time cursor as a mouse would, painting meanwhile.
            view.SetCursorTime(Outils_Temps::CDateTimeSpan((timer.elapsed() % 3600) * 10'000'000));
        }
        // Fewer than 100 samples in the last dataset counts as a failed query.
        if (view.GetDatasets().empty() || view.GetDatasets().back()->GetSamples().size() < 100) {
            state.SkipWithError("the query gave no data");
            break;
        }
        worst = std::max(worst, probe.MaxMs());
        mean = probe.MeanMs();
        probes += probe.Count();
    }
    // Detaches the view before the locals are destroyed, the view before the document.
    document.RemoveView(&view);
    state.counters["max_latency_ms"] = worst;
    state.counters["mean_latency_ms"] = mean;
    state.counters["probes"] = probes;
    // The 50 ms target marks the run as an error, so a slow result cannot pass unnoticed.
    if (worst >= 50.0)
        state.SkipWithError("an event waited 50 ms or more");
}
// Real time is reported because the query's work runs on other threads.
BENCHMARK(BM_GraphViewEventLatencyDuringFullSpanQuery)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
