// User-interface latency of the processing view on a large project: every sensor kind and
// 200 periods of each kind (ZUPT, output rate, altitude mode). Each case runs real user
// actions; their update hints reach the view, which updates its rows, validates the
// parameters again, recolours the rows and repaints (the target is 50 ms per hint). Runs on
// the offscreen platform.
#include "bench/QtBenchmarkMain.h"
#include "gui/app/core/AdaptorSet.h"
#include "gui/app/core/ChannelLabels.h"
#include "gui/app/document/Document.h"
#include "gui/app/document/UpdateHint.h"
#include "gui/app/testsupport/ProjectFixture.h"
#include "gui/grid/HierarchicalGridControl.h"
#include "gui/app/model/Project.h"
#include "gui/app/rows/view/ViewProcessing.h"
#include "model/sensors/Sensors.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/FakeDataFileTypeDetection.h"
#include "testsupport/gui/FakeDataFileWatchers.h"
#include "testsupport/gui/FakeUiServices.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Application_Velmar;
using namespace Metier_Velmar;

namespace {

constexpr int kPeriodsPerKind = 200;
constexpr std::int64_t kSecond = 10'000'000;

// The document on the large project and its processing view, shown; built once.
struct LargeProjectView {
    LargeProjectView()
    {
        files = testsupport::WriteProjectFiles(folder.path());
        labels.Fill();
        adaptors.RegisterUnits();
        document = std::make_unique<CVlmDocument>(SVlmDocumentServices{ui, watchers, detection, &labels});
        auto project = std::make_unique<CVlmProject>(files.input, files.output);
        CVlmSimulationParameters& p = *project->GetParameters();
        project->AddDataFile(files.extra);
        p.m_simulationEnd = CDateTimeSpan(24 * 3600 * kSecond);
        p.AddSensorGps();
        p.AddSensorDvl();
        p.AddSensorEMLog();
        p.AddSensorDepth();
        p.AddSensorUsbl();
        p.AddSensorLbl();
        p.AddSensorOdometer();
        p.AddSensorEventMarker();
        p.AddSensorPlatformOrientation();
        p.m_sensors.front()->m_rejectionGroups.front()->AddInstruction();
        for (int i = 0; i < kPeriodsPerKind; ++i) {
            const CDateTimeSpan begin(i * 60 * kSecond);
            const CDateTimeSpan end((i * 60 + 30) * kSecond);
            for (CVlmPeriod* period :
                 {static_cast<CVlmPeriod*>(p.AddZupt()), static_cast<CVlmPeriod*>(p.AddOutputRate()),
                  static_cast<CVlmPeriod*>(p.AddAltitudeMode())}) {
                period->m_begin = begin;
                period->m_end = end;
            }
        }
        document->SetProject(std::move(project));
        SVlmProjectRowContext context;
        context.document = document.get();
        context.adaptors = &adaptors;
        context.expertMode = true;
        view = std::make_unique<CVlmViewProcessing>(context, nullptr, nullptr);
        view->resize(380, 720);
        view->show();
        view->OnInitialUpdate();
        QApplication::processEvents();
    }
    ~LargeProjectView() { view.reset(); }

    CVlmSimulationParameters& Parameters() const { return *document->GetProject()->GetParameters(); }
    void Repaint() const { view->GetGrid()->viewport()->repaint(); }

    testsupport::TempDir folder;
    testsupport::SProjectFiles files;
    testsupport::FakeUiServices ui;
    testsupport::FakeDataFileWatchers watchers;
    testsupport::FakeDataFileTypeDetection detection;
    CVlmChannelLabels labels;
    CVlmAdaptorSet adaptors;
    std::unique_ptr<CVlmDocument> document;
    std::unique_ptr<CVlmViewProcessing> view;
};

// Made at its first use, gone before the application object.
std::unique_ptr<LargeProjectView> g_large;

LargeProjectView& Large()
{
    if (!g_large)
        g_large = std::make_unique<LargeProjectView>();
    return *g_large;
}

// Hint 18: a ZUPT's mode, the last of the collection.
void BM_ProcessingHintZuptChanged(benchmark::State& state)
{
    LargeProjectView& large = Large();
    CVlmZupt* zupt = large.Parameters().m_zupts.back().get();
    std::int32_t mode = 0;
    for (auto _ : state) {
        mode = (mode + 1) % 7;
        large.document->ChangeZupt(zupt, mode, zupt->m_begin, zupt->m_end);
        large.Repaint();
    }
}
BENCHMARK(BM_ProcessingHintZuptChanged)->Unit(benchmark::kMillisecond);

// Hint 12: the GPS lever arm.
void BM_ProcessingHintSensorChanged(benchmark::State& state)
{
    LargeProjectView& large = Large();
    auto* gps = dynamic_cast<CVlmSensorGps*>(large.Parameters().m_sensors.front().get());
    Metier_Positioning::CLeverArm leverArm = *gps->m_leverArm;
    for (auto _ : state) {
        leverArm.m_x = leverArm.m_x == 0.0 ? 1.25 : 0.0;
        large.document->ChangeSensorGps(gps, leverArm);
        large.Repaint();
    }
}
BENCHMARK(BM_ProcessingHintSensorChanged)->Unit(benchmark::kMillisecond);

// Hints 3 then 13: a GPS added (its row made, shown and selected) and removed again.
void BM_ProcessingHintsSensorAddedThenRemoved(benchmark::State& state)
{
    LargeProjectView& large = Large();
    for (auto _ : state) {
        large.document->OnAddSensorGps();
        large.Repaint();
        large.document->RemoveSensor(large.Parameters().m_sensors.back().get());
        large.Repaint();
    }
    state.counters["hints"] = 2;
}
BENCHMARK(BM_ProcessingHintsSensorAddedThenRemoved)->Unit(benchmark::kMillisecond);

// Hints 17 then 23: an altitude mode added last and removed again.
void BM_ProcessingHintsAltitudeModeAddedThenRemoved(benchmark::State& state)
{
    LargeProjectView& large = Large();
    for (auto _ : state) {
        large.document->OnAddAltitudeMode();
        large.Repaint();
        large.document->RemoveAltitudeMode(large.Parameters().m_altitudeModes.back().get());
        large.Repaint();
    }
    state.counters["hints"] = 2;
}
BENCHMARK(BM_ProcessingHintsAltitudeModeAddedThenRemoved)->Unit(benchmark::kMillisecond);

// Hint 0: every row built again.
void BM_ProcessingHintRebuild(benchmark::State& state)
{
    LargeProjectView& large = Large();
    for (auto _ : state) {
        large.document->UpdateAllViews(nullptr, kHintRefreshAll);
        large.Repaint();
    }
    state.counters["rows"] = static_cast<double>(large.view->GetGrid()->GetVisibleCount());
}
BENCHMARK(BM_ProcessingHintRebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv, [] { g_large.reset(); });
}
