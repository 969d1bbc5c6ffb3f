// The sample mission's input file and real output files of the built engine: their data
// model, packet positioning against a walk, and a result file followed while the engine
// writes it.
#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfFile.h"
#include "gui/viewing/DataFileAnalyzerThread.h"
#include "gui/viewing/DataFileWatchers.h"
#include "gui/viewing/DataModel.h"
#include "model/parameters/SimulationParameters.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/ManualDispatcher.h"
#include "testsupport/mission/SampleMission.h"
#include "testsupport/process/RunProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <set>

using namespace Application_Velmar;
using namespace Metier_Velmar_DataModel;
using namespace Persistance_Kvf;
using Outils_Application::AnalyzerKind;

namespace {

constexpr double kDuration = 330; // the engine aligns for 300 s

// Writes a single-pass mission into folder; empty error on success.
std::string WriteMission(const std::filesystem::path& folder, testsupport::mission::MissionResult& result,
                         int rate = 20) {
    testsupport::mission::MissionOptions options;
    options.duration = kDuration;
    options.rate = rate;
    options.twoPass = false;
    options.outageLength = 0;
    if (!testsupport::mission::WriteSampleMission(folder, options, result))
        return result.error.empty() ? "no mission" : result.error;
    std::ofstream(folder / "start.txt") << "start\n";
    return {};
}

testsupport::SProgramResult RunEngine(const std::filesystem::path& folder,
                                      const testsupport::mission::MissionResult& mission) {
    return testsupport::RunProgram({std::string(INERTIAL_BIN_DIR) + "/Kalfus", "/remote", mission.parameters.string()},
                                   (folder / "start.txt").string());
}

// The mission and one engine run, shared by the tests.
class RealFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new testsupport::TempDir();
        s_mission = new testsupport::mission::MissionResult();
        s_error = WriteMission(s_dir->path() / "done", *s_mission);
        if (s_error.empty()) {
            const auto run = RunEngine(s_dir->path() / "done", *s_mission);
            if (run.exitCode != 0)
                s_error = "engine: " + run.output;
        }
    }
    static void TearDownTestSuite() {
        delete s_mission;
        delete s_dir;
    }
    void SetUp() override { ASSERT_TRUE(s_error.empty()) << s_error; }

    static testsupport::TempDir* s_dir;
    static testsupport::mission::MissionResult* s_mission;
    static std::string s_error;
};
testsupport::TempDir* RealFiles::s_dir = nullptr;
testsupport::mission::MissionResult* RealFiles::s_mission = nullptr;
std::string RealFiles::s_error;

// A project naming the mission's files.
struct SProject {
    Metier_Velmar::CVlmSimulationParameters parameters;
    SProject(const std::filesystem::path& input, const std::filesystem::path& output) {
        parameters.m_inputDataFile = std::make_unique<CVlmDataFile>(input.string(), &parameters);
        parameters.m_outputDataFile = std::make_unique<CVlmDataFile>(output.string(), &parameters);
    }
    CVlmDataFile* Input() { return parameters.m_inputDataFile.get(); }
    CVlmDataFile* Output() { return parameters.m_outputDataFile.get(); }
};

const CVlmDataLayer* Layer(const CVlmDataModel& model, const std::string& name) {
    for (const auto& layer : model.m_layers)
        if (layer->m_name == name)
            return layer.get();
    return nullptr;
}

// Every channel of the file: the offsets a walk finds, against SeekToIndex for every n.
void CheckSeekToIndex(CKvfFile& file) {
    for (const auto& channel : file.GetChannels()) {
        std::vector<std::int64_t> walk;
        std::vector<std::uint8_t> buffer(64 * 1024);
        std::uint32_t read = 0;
        if (!channel->Rewind())
            continue;
        for (;;) {
            const std::int64_t at = channel->GetCursor();
            if (!channel->ReadNext(buffer.data(), static_cast<std::uint32_t>(buffer.size()), read))
                break;
            walk.push_back(at);
        }
        // Every n from the end backwards, then forwards: the cursor bounds the search both ways.
        for (std::size_t n = walk.size(); n-- > 0;) {
            ASSERT_TRUE(channel->SeekToIndex(static_cast<std::uint32_t>(n))) << channel->GetName() << " " << n;
            ASSERT_EQ(channel->GetCursor().GetOffset(), walk[n]) << channel->GetName() << " " << n;
        }
        for (std::size_t n = 0; n < walk.size(); n += 7) {
            ASSERT_TRUE(channel->SeekToIndex(static_cast<std::uint32_t>(n))) << channel->GetName() << " " << n;
            ASSERT_EQ(channel->GetCursor().GetOffset(), walk[n]) << channel->GetName() << " " << n;
        }
        EXPECT_FALSE(channel->SeekToIndex(static_cast<std::uint32_t>(walk.size()))) << channel->GetName();
    }
}

// What the document does with the watchers' notices, enough to follow a growing result file.
class CFollowingDocument final : public Outils_Application::IDataFileNoticeSink {
public:
    CFollowingDocument(CVlmDataFileWatchers& watchers, CVlmDataFile* file) : m_watchers(watchers), m_file(file) {}

    void OnChannelFound(DocumentGeneration generation, CVlmDataFile* file, std::uint16_t channelId) override {
        if (generation != kGeneration || file != m_file)
            return;
        channels.insert(channelId);
        model.SetChannelPresent(file, channelId);
    }
    void OnDataFileChanged(DocumentGeneration generation, CVlmDataFile* file, DataFileMonitorEvent event) override {
        if (generation != kGeneration || file != m_file)
            return;
        events.push_back(event);
        switch (event) {
        case DataFileMonitorEvent::Appeared:
            model.AddDataFile(file);
            Start();
            break;
        case DataFileMonitorEvent::Grew:
            m_watchers.InvalidateLastPositions(file->m_path);
            if (model.m_layers.empty())
                model.UpdateDataFile(file);
            Start();
            break;
        case DataFileMonitorEvent::Shrank:
        case DataFileMonitorEvent::Disappeared:
            m_watchers.InvalidateFirstPositions(file->m_path);
            m_watchers.InvalidateLastPositions(file->m_path);
            m_watchers.InvalidateTimeIndexes(file->m_path);
            m_watchers.StopAnalyzer(file, true);
            model.UpdateDataFile(file);
            if (event == DataFileMonitorEvent::Shrank)
                Start();
            break;
        }
    }
    void Start() {
        ++starts;
        m_watchers.StartAnalyzer(kGeneration, m_file, AnalyzerKind::OutputFile);
    }

    static constexpr DocumentGeneration kGeneration = 4;
    CVlmDataModel model;
    std::set<std::uint16_t> channels;
    std::vector<DataFileMonitorEvent> events;
    int starts = 0;

private:
    CVlmDataFileWatchers& m_watchers;
    CVlmDataFile* m_file;
};

class CChannelSet final : public Outils_Application::IDataFileNoticeSink {
public:
    void OnChannelFound(DocumentGeneration, CVlmDataFile*, std::uint16_t channelId) override { channels.insert(channelId); }
    void OnDataFileChanged(DocumentGeneration, CVlmDataFile*, DataFileMonitorEvent) override {}
    std::set<std::uint16_t> channels;
};

} // namespace

TEST_F(RealFiles, DataModelOfTheInputFile) {
    SProject project(s_mission->input, s_mission->output);
    CVlmDataModel model;
    ASSERT_TRUE(model.AddDataFile(project.Input()));
    ASSERT_EQ(model.m_layers.size(), 22u);
    EXPECT_EQ(model.m_layers.front()->m_name, "IMU");
    EXPECT_EQ(model.m_layers.back()->m_name, "EM_LOG_2");
    const CVlmDataLayer* imu = Layer(model, "IMU");
    ASSERT_EQ(imu->m_measureDefs.size(), 7u);
    EXPECT_EQ(imu->m_measureDefs[0]->m_name, "Fog 1");
    EXPECT_EQ(imu->m_measureDefs[0]->m_fieldIndex, 4u);
    EXPECT_EQ(imu->m_measureDefs[0]->m_measureKind, 24);
    EXPECT_EQ(imu->m_measureDefs[3]->m_measureKind, 25);
    const CVlmDataLayer* gps = Layer(model, "GPS_1");
    ASSERT_NE(gps, nullptr);
    EXPECT_EQ(gps->m_enumDefs.size(), 3u);
    EXPECT_NE(gps->FindMeasureDef(12), nullptr); // "Geoidal sep" of version 2
    EXPECT_EQ(Layer(model, "TAVIX_NAV")->m_enumDefs.size(), 62u);
    EXPECT_EQ(Layer(model, "DVL_BT")->m_enumDefs.size(), 1u);
    EXPECT_TRUE(Layer(model, "TEMPERATURE")->m_enumDefs.empty());
}

TEST_F(RealFiles, DataModelOfTheEngineOutput) {
    SProject project(s_mission->input, s_mission->output);
    CVlmDataModel model;
    ASSERT_TRUE(model.AddDataFile(project.Output()));
    ASSERT_EQ(model.m_layers.size(), 4u);
    const CVlmDataLayer* extended = Layer(model, "KALFUS_EXT");
    ASSERT_NE(extended, nullptr);
    std::vector<std::string> names;
    for (const auto& def : extended->m_measureDefs)
        names.push_back(def->m_name);
    EXPECT_EQ(names, (std::vector<std::string>{"Acc bias X", "Acc bias Y", "Acc bias Z", "Gyro bias X",
                                               "Gyro bias Y", "Gyro bias Z"}));
    const CVlmDataLayer* standard = Layer(model, "KALFUS_STD");
    EXPECT_EQ(standard->m_measureDefs.size(), 40u);
    EXPECT_EQ(standard->m_enumDefs.size(), 62u);
    EXPECT_TRUE(Layer(model, "KALFUS_MSG")->m_measureDefs.empty());
}

TEST_F(RealFiles, SeekToIndexEqualsAWalkOnEveryChannel) {
    SProject project(s_mission->input, s_mission->output);
    for (CVlmDataFile* dataFile : {project.Input(), project.Output()}) {
        auto file = dataFile->OpenPacketFile();
        ASSERT_TRUE(file) << dataFile->m_path;
        CheckSeekToIndex(*file);
    }
}

TEST_F(RealFiles, AResultFileIsFollowedWhileTheEngineWritesIt) {
    const std::filesystem::path folder = s_dir->path() / "followed";
    testsupport::mission::MissionResult mission;
    ASSERT_EQ(WriteMission(folder, mission, 100), ""); // a longer run: more growth to see
    SProject project(mission.input, mission.output);
    testsupport::ManualDispatcher ui;
    CVlmDataFileWatchers watchers(ui, nullptr, std::chrono::milliseconds(5), std::chrono::milliseconds(2));
    CFollowingDocument document(watchers, project.Output());
    watchers.SetNoticeSink(&document);
    watchers.WatchFile(CFollowingDocument::kGeneration, project.Output());

    auto engine = std::async(std::launch::async, [&] { return RunEngine(folder, mission); });
    while (engine.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        ui.Pump();
    const auto run = engine.get();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto size = static_cast<std::uint64_t>(std::filesystem::file_size(mission.output));
    // Some polls after the end, so that the last growth is seen, then the end of its scan.
    const auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < quiet || watchers.IsAnalyzerRunning(project.Output()) ||
           ui.Pending() > 0) {
        ui.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ASSERT_FALSE(document.events.empty());
    EXPECT_EQ(document.events.front(), DataFileMonitorEvent::Appeared);
    EXPECT_NE(std::find(document.events.begin(), document.events.end(), DataFileMonitorEvent::Grew),
              document.events.end());
    EXPECT_GT(document.starts, 1) << document.events.size(); // the analyzer resumed as the file grew
    EXPECT_EQ(document.model.m_layers.size(), 4u);

    // A fresh scan of the finished file finds the same channels.
    CChannelSet fresh;
    auto notices = std::make_shared<CDataFileNoticePoster>(ui, &fresh);
    CVlmDataFileAnalyzerThread analyzer(project.Output(), notices, 1);
    ASSERT_TRUE(analyzer.Start());
    while (analyzer.IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ui.Pump();
    EXPECT_EQ(static_cast<std::uint64_t>(analyzer.GetResumePosition()), size);
    EXPECT_EQ(document.channels, fresh.channels);
    EXPECT_FALSE(fresh.channels.empty());
    for (std::uint16_t id : fresh.channels)
        EXPECT_TRUE(document.model.FindLayer(project.Output(), id)->m_present) << id;
}
