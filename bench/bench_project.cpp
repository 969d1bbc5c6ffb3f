// The add-data-file action on a large input file (512 MB by default, PROJECT_BENCH_MB to
// change it), made at run time: type detection, header and channel table, version check,
// data-model update, with fake dialogs and watchers. Also the project file's save and load.
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velin/VelinPackets.h"
#include "gui/app/actions/DataFileActions.h"
#include "gui/app/model/ProjectFile.h"
#include "gui/app/testsupport/ProjectFixture.h"
#include "gui/tools/DataFileTypeDetection.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/FakeDataFileWatchers.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/kvf/KvfFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sys/statvfs.h>

namespace {

using namespace Persistance_Kvf;
using namespace Persistance_Kvf_Velin;

// IMU packets at 200 Hz with a GPS packet every 100.
bool WriteLargeInput(const std::string& path, std::int64_t bytes) {
    // The header must be created successfully before any packet is appended.
    CKvfVelinFileV3 file;
    if (!file.Open(path, true) || !file.Create(testsupport::MakeKvfHeader()))
        return false;
    CKvfVelinImuPacketV2 imu;
    CKvfVelinGpsPacketV2 gps;
    // Each packet is cleared once; after that only its date changes from one sample to the next.
    imu.Clear();
    gps.Clear();
    std::int64_t written = 0;
    // `written` adds payload plus kPacketOverhead for every packet appended, and the loop stops
    // once it reaches `bytes`. The last sample can therefore take it a little past the target.
    for (std::int64_t i = 0; written < bytes; ++i) {
        const Outils_Temps::CDateTimeSpan date(i * 50'000);
        imu.SetDateValue(0, date);
        file.AppendPacket(E_velinImu, imu.GetData(), imu.GetSize());
        written += imu.GetSize() + kPacketOverhead;
        // A GPS packet goes out at i = 0, 100, 200 and so on, one per 100 IMU samples, carrying
        // the same date as that sample.
        if (i % 100 == 0) {
            gps.SetDateValue(0, date);
            file.AppendPacket(E_velinGps1, gps.GetData(), gps.GetSize());
            written += gps.GetSize() + kPacketOverhead;
        }
    }
    // A failing close makes the whole write fail.
    return file.Close();
}

struct SLargeProject {
    testsupport::TempDir dir;
    testsupport::SProjectFiles files;
    std::string large;
};

// Made once for every benchmark and removed at exit; null when it cannot be made.
SLargeProject* LargeProject() {
    // The static owner keeps the folder and files until program exit, when the TempDir is
    // destroyed.
    static std::unique_ptr<SLargeProject> project;
    // Because of `tried`, one failure is final: every later benchmark gets null without another
    // attempt.
    static bool tried = false;
    if (tried)
        return project.get();
    tried = true;
    const char* env = std::getenv("PROJECT_BENCH_MB");
    // A non-numeric value parses as 0, which gives a file holding only the header.
    const std::int64_t megabytes = env ? std::atoll(env) : 512;
    auto made = std::make_unique<SLargeProject>();
    struct statvfs info {};
    // The available space must cover the file plus 512 MB. With the default, that is (512 + 512)
    // << 20 bytes, or 1 GiB.
    if (statvfs(made->dir.path().c_str(), &info) != 0 ||
        static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize) < (megabytes + 512) << 20)
        return nullptr;
    made->files = testsupport::WriteProjectFiles(made->dir.path());
    made->large = (made->dir.path() / "large.velin").string();
    // An empty input path shows that WriteProjectFiles did not produce the project files.
    if (made->files.input.empty() || !WriteLargeInput(made->large, megabytes << 20))
        return nullptr;
    project = std::move(made);
    return project.get();
}

void BM_AddDataFileAction(benchmark::State& state) {
    SLargeProject* large = LargeProject();
    if (large == nullptr) {
        state.SkipWithError("no large file (disk space)");
        return;
    }
    testsupport::FakeUiServices ui;
    testsupport::FakeDataFileWatchers watchers;
    Application_Velmar::CDataFileTypeDetection detection;
    Application_Velmar::CVlmDocument document({ui, watchers, detection});
    auto project = testsupport::MakeFullProject(large->files);
    if (!project) {
        state.SkipWithError("no project");
        return;
    }
    document.SetProject(std::move(project));
    for (auto _ : state) {
        // One file answer naming the large file is queued for each iteration.
        ui.fileAnswers.push_back(large->large);
        const bool added = document.ExecuteAction(std::make_unique<Application_Velmar_Action::CVlmActAddDataFile>(&document));
        // The checks and the removal below are left out of the timing.
        state.PauseTiming();
        auto& files = document.GetProject()->GetParameters()->m_externalDataFiles;
        // The add counts as a success only if the project then holds exactly two external files
        // and the data model has a layer for the new one.
        if (!added || files.size() != 2 || document.GetProject()->GetDataModel()->FindLayer(files.back().get(), 0) == nullptr) {
            state.SkipWithError("file not added");
            return;
        }
        // The watchers are stopped and the file removed, so the next iteration adds it again from
        // the same starting state.
        watchers.StopAll();
        document.GetProject()->RemoveDataFile(files.back().get());
        state.ResumeTiming();
    }
    // Shifting right by 20 turns bytes into whole MiB.
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(large->large) >> 20);
}
BENCHMARK(BM_AddDataFileAction)->Unit(benchmark::kMillisecond);

void BM_SaveAndLoadProject(benchmark::State& state) {
    testsupport::TempDir dir;
    const auto files = testsupport::WriteProjectFiles(dir.path());
    const auto project = testsupport::MakeFullProject(files);
    const std::string path = (dir.path() / "mission.vlprj").string();
    for (auto _ : state) {
        std::string error;
        // A null project is also skipped here, in which case `error` is empty.
        if (!project || !Metier_Velmar::WriteProjectFile(*project, path, error) ||
            !Metier_Velmar::ReadProjectFile(path, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}
BENCHMARK(BM_SaveAndLoadProject)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
