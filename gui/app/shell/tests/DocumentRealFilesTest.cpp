// The document over the real watchers of its packet files, the monitor polled by the test:
// a result file followed while the built engine writes it; added files compared with the
// mission from what their analyzers read.
#include "DocumentFixture.h"

#include "gui/app/document/UpdateHint.h"
#include "gui/viewing/DataFileAnalyzerThread.h"
#include "gui/viewing/DataFileWatchers.h"
#include "model/parameters/ParametersFile.h"
#include "gui/app/shell/CommandIds.h"
#include "testsupport/gui/HandPolledMonitor.h"
#include "testsupport/gui/ManualDispatcher.h"
#include "testsupport/kvf/TestReaderSource.h"
#include "testsupport/mission/SampleMission.h"
#include "testsupport/process/RunProgram.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <set>
#include <thread>

using namespace Application_Velmar;
using namespace Outils_Application;

namespace {

// Records the channels an analyzer reports.
class CChannelSet final : public IDataFileNoticeSink {
public:
    void OnChannelFound(DocumentGeneration, CVlmDataFile*, std::uint16_t channelId) override { channels.insert(channelId); }
    void OnDataFileChanged(DocumentGeneration, CVlmDataFile*, DataFileMonitorEvent) override {}
    void OnAnalyzerEnded(DocumentGeneration, CVlmDataFile*) override {}
    std::set<std::uint16_t> channels;
};

class DocumentRealFiles : public testing::Test {
protected:
    void SetUp() override
    {
        CVlmProjectDocument::SHooks hooks;
        hooks.frame = &frame;
        document = std::make_unique<CVlmProjectDocument>(SVlmDocumentServices{services, watchers, detection, nullptr},
                                                         std::move(hooks));
        document->AddView(&view);
    }
    void TearDown() override { document->RemoveView(&view); }

    // One round of the monitor, its notices handled.
    void Poll()
    {
        monitor->PollNow();
        ui.Pump();
    }
    // Until every analyzer has ended and its notices have been handled.
    bool Settle()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (watchers.IsAnyAnalyzerRunning() || ui.Pending() > 0) {
            ui.Pump();
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    std::vector<const Metier_Velmar_DataModel::CVlmDataLayer*> LayersOf(const CVlmDataFile* file) const
    {
        std::vector<const Metier_Velmar_DataModel::CVlmDataLayer*> layers;
        for (const auto& layer : document->GetProject()->GetDataModel()->m_layers)
            if (layer->m_dataFile == file)
                layers.push_back(layer.get());
        return layers;
    }

    testsupport::TempDir folder;
    testsupport::ManualDispatcher ui;
    testsupport::CTestReaderSource source; // the file system's files, reads counted
    testsupport::HandPolledMonitor* monitor = nullptr;
    CVlmDataFileWatchers watchers{ui, &source, testsupport::HandPolledMonitor::Factory(monitor)};
    testsupport::FakeUiServices services;
    testsupport::FakeDataFileTypeDetection detection;
    shelltest::RecordingFrame frame;
    shelltest::RecordingView view;
    std::unique_ptr<CVlmProjectDocument> document;
};

} // namespace

// The engine writes its result beside the file at the result's path (here an empty one, without
// a header) while the document follows it: the result gets its layers as the run's file grows,
// and once it is in place every channel that a scan of the finished file finds is present.
TEST_F(DocumentRealFiles, AResultFileIsFollowedWhileTheEngineWritesIt)
{
    testsupport::mission::MissionOptions options;
    options.duration = 330; // the engine aligns for 300 s
    options.rate = 100;
    options.twoPass = false;
    options.outageLength = 0;
    testsupport::mission::MissionResult mission;
    ASSERT_TRUE(testsupport::mission::WriteSampleMission(folder / "mission", options, mission)) << mission.error;
    std::ofstream(folder / "mission" / "start.txt") << "start\n";
    std::string error;
    Metier_Velmar::CVlmProject project;
    project.m_parameters = Metier_Velmar::ReadParametersFile(mission.parameters.string(), error);
    ASSERT_NE(project.m_parameters, nullptr) << error;
    const std::string projectPath = (folder / "mission" / "mission.vlprj").string();
    ASSERT_TRUE(Metier_Velmar::WriteProjectFile(project, projectPath, error)) << error;

    ASSERT_TRUE(document->OnOpenDocument(projectPath));
    CVlmDataFile* result = document->GetProject()->GetParameters()->m_outputDataFile.get();
    ASSERT_EQ(result->m_path, mission.output.string());
    Poll();
    ASSERT_TRUE(Settle());
    // A file without a header at the result's path: no layers.
    ASSERT_TRUE(testsupport::WriteFileBytes(result->m_path, ""));
    Poll();
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(LayersOf(result).empty());

    auto engine = std::async(std::launch::async, [&] {
        return testsupport::RunProgram({std::string(INERTIAL_BIN_DIR) + "/Kalfus", "/remote", mission.parameters.string()},
                                       (folder / "mission" / "start.txt").string());
    });
    while (engine.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        Poll();
    const auto run = engine.get();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Poll(); // the last growth
    ASSERT_TRUE(Settle());

    EXPECT_NE(std::find(view.hints.begin(), view.hints.end(), kHintDataModelRebuilt), view.hints.end());
    ASSERT_EQ(LayersOf(result).size(), 4u);
    // A fresh scan of the finished file: the same channels, each present in the model.
    CChannelSet fresh;
    testsupport::ManualDispatcher scanUi;
    CVlmDataFileAnalyzerThread analyzer(result, std::make_shared<CDataFileNoticePoster>(scanUi, &fresh), 1);
    ASSERT_TRUE(analyzer.Start());
    while (analyzer.IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    scanUi.Pump();
    ASSERT_FALSE(fresh.channels.empty());
    for (std::uint16_t id : fresh.channels) {
        const auto* layer = document->GetProject()->GetDataModel()->FindLayer(result, id);
        ASSERT_NE(layer, nullptr) << id;
        EXPECT_TRUE(layer->m_present) << id;
    }
}

// A large packet file damaged after its first packets is added: the command reads its
// description only (its layers), its analyzer stops at the damage (its span stays unknown: no line), and a sound file that
// does not overlap the mission gets its line once both scans have ended.
TEST_F(DocumentRealFiles, AnAddedFileIsComparedWithTheMissionFromItsAnalyzer)
{
    using namespace Persistance_Kvf_Velin;
    constexpr std::int64_t kSecond = 10'000'000;
    const std::string input = (folder / "in.velin").string();
    ASSERT_TRUE(
        velintest::WriteVelinFile(input, {{E_velinImu, kSecond}, {E_velinGps1, kSecond}, {E_velinImu, 2 * kSecond}}));
    const std::string projectPath = (folder / "p.vlprj").string();
    shelltest::WriteTestProject(projectPath, input, (folder / "in.velout").string(), 9);
    ASSERT_TRUE(document->OnOpenDocument(projectPath));
    ASSERT_TRUE(Settle());

    constexpr std::int64_t kGarbage = 16 << 20;
    const std::string damaged = (folder / "damaged.velin").string();
    ASSERT_TRUE(velintest::WriteVelinFile(damaged, {{E_velinUtc, 3 * kSecond}, {E_velinGps1, 4 * kSecond}}));
    {
        std::ofstream out(damaged, std::ios::binary | std::ios::app);
        const std::string block(1 << 20, '\xA5');
        for (std::int64_t written = 0; written < kGarbage; written += std::int64_t(block.size()))
            out << block;
        ASSERT_TRUE(out.good());
    }
    const std::string sound = (folder / "sound.velin").string();
    ASSERT_TRUE(velintest::WriteVelinFile(sound, {{E_velinUtc, 3 * kSecond}, {E_velinGps1, 4 * kSecond}}));
    for (const std::string& path : {damaged, sound}) {
        services.fileAnswers.push_back(path);
        detection.types[path] = kDataFilePacketFile;
    }

    const std::thread::id uiThread = std::this_thread::get_id();
    std::atomic<std::int64_t> onUiThread{0}, ofDamaged{0};
    source.SetReadHook([&](const std::string& path, std::int64_t, std::size_t size) {
        if (std::this_thread::get_id() == uiThread)
            onUiThread += std::int64_t(size);
        if (path.ends_with("damaged.velin"))
            ofDamaged += std::int64_t(size);
    });
    frame.output.clear();
    // A file's description is a few kilobytes; its packets are read by its analyzer alone.
    constexpr std::int64_t kDescriptions = 64 << 10;
    ASSERT_TRUE(document->OnCommand(ID_ADD_DATA_FILE));
    EXPECT_LT(onUiThread.load(), kDescriptions);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(frame.output.empty()) << testing::PrintToString(frame.output);
    EXPECT_LT(ofDamaged.load(), kGarbage / 16); // the scan ends at the damage

    ASSERT_TRUE(document->OnCommand(ID_ADD_DATA_FILE));
    EXPECT_LT(onUiThread.load(), 2 * kDescriptions);
    ASSERT_TRUE(Settle());
    source.SetReadHook({});
    ASSERT_EQ(document->GetProject()->GetParameters()->m_externalDataFiles.size(), 2u);
    EXPECT_EQ(frame.output,
              std::vector<std::string>{"WARNING : Data file " +
                                       document->GetProject()->GetParameters()->m_externalDataFiles.back()->m_path +
                                       " (3.0000000 s to 4.0000000 s) does not overlap the mission (1.0000000 s to "
                                       "2.0000000 s)"});
}
