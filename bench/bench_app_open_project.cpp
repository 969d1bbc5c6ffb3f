// Opening a project in the windowed program, to the project shown in the main frame: the
// project file read, the data files' versions checked, the data model rebuilt, the analyzers
// and the monitor started, the IMU rate and data type read, the menu switched. Its main input
// file is large (512 MB by default, VIEWING_BENCH_MB to change it). Runs on the offscreen
// platform.
#include "bench/QtBenchmarkMain.h"
#include "gui/app/core/ProductMode.h"
#include "gui/app/frame/ProjectMainFrame.h"
#include "gui/app/frame/QtUiDispatcher.h"
#include "gui/app/model/Project.h"
#include "gui/app/model/ProjectFile.h"
#include "gui/app/shell/ProjectDocument.h"
#include "gui/app/shell/SimulationDocTemplate.h"
#include "gui/tools/DataFileTypeDetection.h"
#include "gui/viewing/DataFileWatchers.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/kvf/LargeVelinFile.h"

#include <QApplication>

#include <filesystem>

#include <benchmark/benchmark.h>

using namespace Application_Velmar;

namespace {

void BM_OpenProjectToShownFrame(benchmark::State& state)
{
    const std::string& input = testsupport::LargeVelinFile();
    if (input.empty()) {
        state.SkipWithError("no large file (disk space)");
        return;
    }
    testsupport::TempDir folder;
    const std::string projectPath = (folder / "large.vlprj").string();
    {
        Metier_Velmar::CVlmProject project(input, (folder / "large.velout").string());
        std::string error;
        if (!Metier_Velmar::WriteProjectFile(project, projectPath, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    CQtUiDispatcher dispatcher;
    testsupport::FakeUiServices services;
    CVlmDataFileWatchers watchers(dispatcher);
    CDataFileTypeDetection detection;
    CVlmProjectMainFrame frame(dispatcher);
    CVlmProjectDocument::SHooks hooks;
    hooks.frame = &frame;
    hooks.applyProductMode = [&frame](CVlmDocument& document) {
        frame.SetProductMode(ProductModeOf(document.GetProject() ? document.GetProject()->GetParameters() : nullptr));
    };
    CVlmProjectDocument document(SVlmDocumentServices{services, watchers, detection, nullptr}, std::move(hooks));
    CVlmSimulationDocTemplate docTemplate(document, frame);
    frame.AttachDocument(&document);
    frame.show();
    QApplication::processEvents();
    for (auto _ : state) {
        if (docTemplate.OpenDocumentFile(projectPath) == nullptr || document.GetProject() == nullptr) {
            state.SkipWithError("the project did not open");
            break;
        }
        QApplication::processEvents(); // shown
        state.PauseTiming();
        document.OnCloseDocument(); // stops the analyzers that scan the file
        QApplication::processEvents();
        state.ResumeTiming();
    }
    frame.AttachDocument(nullptr);
    state.counters["inputMB"] = double(std::filesystem::file_size(input)) / (1024.0 * 1024.0);
    if (!services.messages.empty())
        state.SkipWithError(services.messages.front().text.c_str());
}
BENCHMARK(BM_OpenProjectToShownFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
