// User-interface latency while the engine runs: the real Kalfus processes a sample mission
// started through the engine run, its progress and messages reach a progress bar and an
// output panel through the receiver, the run is polled every 500 ms, and a 5 ms timer
// measures the longest wait of the event loop (the target is 50 ms). Runs on the offscreen
// platform; the engine program is taken from the build's bin folder.
#include "bench/QtBenchmarkMain.h"
#include "gui/tools/EngineRun.h"
#include "gui/tools/KalfusReceiver.h"
#include "gui/tools/OutputLine.h"
#include "gui/app/tooldialogs/QtDialogDispatcher.h"
#include "model/parameters/ParametersFile.h"
#include "model/parameters/SimulationParameters.h"
#include "platform/ModulePath.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/mission/SampleMission.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace Application_Velmar;

namespace {

struct BenchDocument : IEngineRunDocument {
    std::unique_ptr<Metier_Velmar::CVlmSimulationParameters> parameters;
    Metier_Velmar::CVlmSimulationParameters* GetRunParameters() override { return parameters.get(); }
    bool IsRunParametersChanged() const override { return false; }
    bool SaveProjectForRun() override { return true; }
    bool SaveProjectAsForRun() override { return true; }
    void ReadResultFileAgain(Metier_Velmar::CVlmDataFile&) override {}
    void BroadcastRunHint(int) override {}
};

// A main frame reduced to what the run uses: output panel, progress bar, receiver.
struct BenchFrame : IEngineRunFrame, IKalfusReceiverTarget {
    QPlainTextEdit output;
    QProgressBar progress;
    CQtDialogDispatcher dispatcher{&output};
    CKalfusReceiver receiver{&dispatcher, this};

    void AppendOutput(const std::string& text) override { output.appendPlainText(QString::fromStdString(text)); }
    CKalfusReceiver* GetKalfusReceiver() override { return &receiver; }
    void SetRunProgress(int position) override { progress.setValue(position); }
    void ShowRunProgress(bool shown) override { progress.setVisible(shown); }
    void OnKalfusProgressPosted() override { progress.setValue(static_cast<int>(receiver.GetLatestProgress())); }
    void OnKalfusMessagePosted() override
    {
        int level = 0;
        int code = 0;
        std::string text;
        if (receiver.PopMessage(level, code, text))
            AppendOutput(FormatOutputLine(level, text));
    }
};

void BM_EventLoopWaitWhileTheEngineRuns(benchmark::State& state)
{
    testsupport::TempDir dir;
    testsupport::mission::MissionOptions options;
    options.duration = static_cast<double>(state.range(0));
    options.rate = 200;
    options.twoPass = true;
    testsupport::mission::MissionResult mission;
    if (!testsupport::mission::WriteSampleMission(dir.path(), options, mission)) {
        state.SkipWithError(mission.error.c_str());
        return;
    }
    // build/bench/this program, build/bin/Kalfus.
    const std::string binFolder =
        (std::filesystem::path(platform::ExecutablePath()).parent_path().parent_path() / "bin").string();
    for (auto _ : state) {
        BenchDocument document;
        std::string error;
        document.parameters = Metier_Velmar::ReadParametersFile(mission.parameters.string(), error);
        testsupport::FakeUiServices services;
        BenchFrame frame;
        frame.output.show();
        CEngineRun run(document, services);
        SEngineRunSettings settings;
        settings.programFolder = binFolder;
        if (!run.Start(&frame, settings)) {
            state.SkipWithError("the engine did not start");
            return;
        }
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!run.IsRunning())
                loop.quit();
        });
        poll.start(500);
        QElapsedTimer clock;
        clock.start();
        qint64 last = clock.elapsed();
        qint64 longest = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        tick.start(5);
        loop.exec();
        state.SetIterationTime(static_cast<double>(clock.elapsed()) / 1000.0);
        state.counters["longest_wait_ms"] = static_cast<double>(longest);
        state.counters["output_lines"] = frame.output.document()->blockCount();
        run.DeleteParametersFiles();
    }
}
BENCHMARK(BM_EventLoopWaitWhileTheEngineRuns)->Arg(900)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
