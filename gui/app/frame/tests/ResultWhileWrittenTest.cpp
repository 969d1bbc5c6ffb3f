// The result while a run writes it, through the windowed program with the real engine, the real
// watchers and every view attached: the graphs follow the file the run writes beside the result,
// then show the result at its path once it is in place; a run stopped on the way leaves the
// previous result, which the graphs show again. The engine is stopped after chosen writes to its
// new result, so the window is seen catching up with each.
#include "gui/app/frame/tests/AppFixture.h"

#include "common/kvf/KvfFile.h"
#include "gui/app/shell/ProjectDocument.h"
#include "gui/app/views/graphs/VlmView1D.h"
#include "gui/tools/tests/FakeChildSupport.h"
#include "gui/viewing/DataFileWatchers.h"
#include "gui/viewing/DataModel.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphPortlet.h"
#include "testsupport/gui/qt/QtTestMain.h"
#include "testsupport/kvf/ReferenceSampling.h"
#include "testsupport/process/DeadRun.h"
#include "testsupport/process/Faults.h"
#include "testsupport/process/StopAt.h" // the engine's process, its state

#include <csignal>
#include <filesystem>

using namespace Application_Velmar;
using namespace Outils_Application;
using Metier_Velmar_DataModel::CVlmMeasureDef;

namespace {

using apptest::PumpUntil;

constexpr std::chrono::minutes kRunTimeout(2);
constexpr std::uint16_t kStandard = 0; // the result's KALFUS_STD channel

class ResultWhileWritten : public apptest::AppTest {
public:
    void SetUp() override
    {
        AppTest::SetUp();
        // Before any thread of the program reads the environment: the engine stops after its
        // second and third writes to its new result (the header, then a block of records each).
        faults.Export();
        testsupport::mission::MissionOptions options;
        options.duration = 330;
        options.rate = 20;
        options.twoPass = false;
        options.outageLength = 0;
        options.outputRate = 0.05; // a record per IMU sample: a result of a few blocks
        const std::string projectPath = WriteMissionProject(mission, options);
        ASSERT_FALSE(HasFailure());
        WriteConfiguration(1);
        SVlmAppEnvironment environment = Environment();
        environment.executablePath = std::string(INERTIAL_BIN_DIR) + "/MarvoINS"; // the engine beside it
        // The program's watchers, polling faster than its two seconds.
        environment.watchersFactory = [](IUiDispatcher& dispatcher) {
            return std::make_unique<CVlmDataFileWatchers>(dispatcher, nullptr, std::chrono::milliseconds(100),
                                                          std::chrono::milliseconds(50));
        };
        app = std::make_unique<CVlmApp>(environment);
        ASSERT_TRUE(app->InitInstance({projectPath}));
        CVlmProjectMainFrame& frame = *app->GetMainFrame();
        frame.resize(1024, 768);
        ASSERT_TRUE(testsupport::ShowActive(frame));
        document = app->GetDocument();
        ASSERT_NE(document->GetProject(), nullptr);
        result = document->GetProject()->GetParameters()->m_outputDataFile.get();
        graphs = frame.GetView1D();
    }
    void TearDown() override
    {
        if (app) {
            app->OnAppExit();
            app->ExitInstance(0);
        }
    }

    std::string Output() const { return OutputText(*app); }
    // Until the Output pane shows `text`: the engine's last lines may come after its end is seen.
    bool OutputShows(const std::string& text)
    {
        return PumpUntil([&] { return Output().find(text) != std::string::npos; });
    }
    // The engine of the run just started, once stopped after a write.
    pid_t StoppedEngine()
    {
        const pid_t engine = testsupport::ChildProcessNamed("Kalfus");
        EXPECT_GT(engine, 0);
        EXPECT_TRUE(testsupport::WaitUntilStopped(engine)) << Output();
        return engine;
    }
    // Continues the engine each time it stops, until the window has seen the run end.
    bool ContinueToTheEnd(pid_t engine)
    {
        return PumpUntil(
            [&] {
                const char state = testsupport::ProcessState(engine);
                if (state == 'T' || state == 't')
                    ::kill(engine, SIGCONT);
                return !document->IsSimulationRunning();
            },
            kRunTimeout);
    }
    // The result's heading onto the graphs, once the result has its layers.
    void DropHeading()
    {
        const auto* model = document->GetProject()->GetDataModel();
        ASSERT_TRUE(PumpUntil([&] {
            const auto* layer = model->FindLayer(result, kStandard);
            return layer != nullptr && layer->m_present;
        })) << Output();
        CVlmMeasureDef* heading = nullptr;
        for (const auto& definition : model->FindLayer(result, kStandard)->m_measureDefs)
            if (definition->m_name == "Heading")
                heading = definition.get();
        ASSERT_NE(heading, nullptr);
        ASSERT_TRUE(graphs->Drop({100, 5}, heading));
        ASSERT_EQ(graphs->GetGraphs().size(), 1u);
    }
    // The date of the last sample the heading's graph draws, once its data is loaded; 0 when it
    // has none.
    std::int64_t LastDrawn() const
    {
        const auto* dataset = graphs->FindDataset(result, kStandard);
        if (dataset == nullptr || dataset->GetSamples().empty())
            return 0;
        Outils_Temps::CDateTimeSpan date;
        return dataset->GetSamples().back()->GetDateValue(0, date) ? date.GetTicks() : 0;
    }
    // The width of the graph's samples, in ticks; 0 without data.
    std::int64_t SampleWidth() const
    {
        const auto* dataset = graphs->FindDataset(result, kStandard);
        return dataset != nullptr ? dataset->GetSampleWidth().GetTicks() : 0;
    }
    std::size_t Samples() const
    {
        const auto* dataset = graphs->FindDataset(result, kStandard);
        return dataset != nullptr ? dataset->GetSamples().size() : 0;
    }
    bool Loaded() const
    {
        return graphs->GetPendingQueries().empty() && !graphs->GetGraphs().front()->IsLoading() && LastDrawn() > 0;
    }
    // Until the graph has drawn what `done` waits for, its data loaded.
    bool DrawnUntil(const std::function<bool(std::int64_t)>& done)
    {
        return PumpUntil([&] { return Loaded() && done(LastDrawn()); });
    }
    // The date of the last standard record of the file at `path`.
    static std::int64_t LastRecorded(const std::filesystem::path& path)
    {
        auto file = Metier_Velmar::CVlmDataFile::OpenPacketFile(path.string(), true, nullptr);
        if (!file)
            return -1;
        const testsupport::PacketVector packets = testsupport::ReadChannelPackets(*file, kStandard);
        Outils_Temps::CDateTimeSpan date;
        return !packets.empty() && packets.back()->GetDateValue(0, date) ? date.GetTicks() : -1;
    }
    // The result-like files beside the result, a run's own name shown as its form.
    std::vector<std::string> ResultFiles() const
    {
        return testsupport::ResultLikeFiles(mission.output.parent_path());
    }
    // The file the run writes beside the result.
    std::filesystem::path RunsFile() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(mission.output.parent_path()))
            if (entry.path().filename().string().rfind(".mission.velout.", 0) == 0)
                return entry.path();
        return {};
    }

    testsupport::CFaults faults{"write:/.mission.velout.*=stop@2;write:/.mission.velout.*=stop@3",
                                folder.path().string()};
    testsupport::mission::MissionResult mission;
    std::unique_ptr<CVlmApp> app;
    CVlmProjectDocument* document = nullptr;
    CVlmDataFile* result = nullptr;
    CVlmView1D* graphs = nullptr;
};

} // namespace

TEST_F(ResultWhileWritten, TheWindowFollowsASinglePassRunsResultWhileItIsWrittenThenShowsItAtItsPath)
{
    ASSERT_FALSE(std::filesystem::exists(mission.output));
    ASSERT_TRUE(document->StartSimulation()) << testing::PrintToString(services.MessageIds());

    // Stopped after its first block of records: no result at the path yet, the run's file beside
    // it, which the window reads.
    const pid_t engine = StoppedEngine();
    ASSERT_FALSE(std::filesystem::exists(mission.output));
    const std::filesystem::path written = RunsFile();
    ASSERT_FALSE(written.empty());
    ASSERT_NO_FATAL_FAILURE(DropHeading());
    ASSERT_TRUE(DrawnUntil([](std::int64_t) { return true; }));
    const std::int64_t first = LastDrawn();
    EXPECT_GT(first, 0);

    // After its second block: the graph grows.
    ASSERT_EQ(::kill(engine, SIGCONT), 0);
    ASSERT_TRUE(testsupport::WaitUntilStopped(engine));
    ASSERT_TRUE(DrawnUntil([&](std::int64_t last) { return last > first; })) << LastDrawn() << " " << first;
    const std::int64_t second = LastDrawn();
    const std::int64_t recorded = LastRecorded(written);
    EXPECT_LE(second, recorded);

    // Completed: the file it wrote is the result at its path, and the graph shows all of it.
    platform::SPathStatus followed;
    ASSERT_TRUE(platform::QueryPathStatus(written.string(), followed));
    ASSERT_TRUE(ContinueToTheEnd(engine)) << Output();
    EXPECT_TRUE(OutputShows("Simulation completed")) << Output();
    EXPECT_EQ(ResultFiles(), std::vector<std::string>{"mission.velout"});
    platform::SPathStatus placed;
    ASSERT_TRUE(platform::QueryPathStatus(mission.output.string(), placed));
    EXPECT_TRUE(placed.IsSameFile(followed));
    const std::int64_t last = LastRecorded(mission.output);
    ASSERT_GT(last, recorded);
    // The last sample holds the last record, or one within a sample's width of it.
    ASSERT_TRUE(DrawnUntil([&](std::int64_t drawn) { return drawn > second && drawn + SampleWidth() >= last; }))
        << LastDrawn() << " " << last;
    EXPECT_LE(LastDrawn(), last);
    EXPECT_EQ(Output().find("ERROR"), std::string::npos) << Output();
}

// A run stopped while the graphs follow the file it writes: the file goes with the run, and the
// graphs show the previous result again, read again whole.
TEST_F(ResultWhileWritten, AfterAStoppedRunTheWindowShowsThePreviousResultAgain)
{
    ASSERT_TRUE(document->StartSimulation()) << testing::PrintToString(services.MessageIds());
    ASSERT_TRUE(ContinueToTheEnd(StoppedEngine())) << Output();
    ASSERT_TRUE(OutputShows("Simulation completed")) << Output();
    const std::string previous = testsupport::ReadFileBytes(mission.output);
    ASSERT_NO_FATAL_FAILURE(DropHeading());
    const std::int64_t end = LastRecorded(mission.output);
    ASSERT_TRUE(DrawnUntil([&](std::int64_t last) { return last + SampleWidth() >= end; }))
        << LastDrawn() << " " << end;
    const std::int64_t previousDrawn = LastDrawn();
    const std::size_t previousSamples = Samples();

    // The next run, stopped after its first block of records: the graph shows what it wrote.
    ASSERT_TRUE(faults.Hold());
    ASSERT_TRUE(document->StartSimulation()) << testing::PrintToString(services.MessageIds());
    const pid_t engine = StoppedEngine();
    ASSERT_TRUE(DrawnUntil([&](std::int64_t last) { return last < previousDrawn; })) << LastDrawn();

    // Stopped by the operator: the engine reads the stop, then a word it does not know, which
    // it complains of, while its writing thread is held; then it goes on and abandons its job.
    CProcessKalfus& process = document->GetEngineRun().GetProcess();
    ASSERT_TRUE(document->StopSimulation());
    process.SendCommand("stopread");
    ASSERT_EQ(::kill(engine, SIGCONT), 0);
    ASSERT_TRUE(faketest::WaitFor([&] { return process.GetStderrTail().find("'stopread'") != std::string::npos; }))
        << process.GetStderrTail();
    faults.Release();
    ASSERT_TRUE(ContinueToTheEnd(engine)) << Output();
    EXPECT_TRUE(OutputShows("Simulation aborted")) << Output();
    EXPECT_EQ(Output().find("ERROR"), std::string::npos) << Output();
    EXPECT_EQ(testsupport::ReadFileBytes(mission.output), previous);
    EXPECT_EQ(ResultFiles(), std::vector<std::string>{"mission.velout"});
    ASSERT_TRUE(DrawnUntil([&](std::int64_t last) { return last == previousDrawn && Samples() == previousSamples; }))
        << LastDrawn() << " " << previousDrawn;
}
