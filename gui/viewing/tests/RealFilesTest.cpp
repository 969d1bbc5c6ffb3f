// The sample mission's input file and real output files of the built engine: their data
// model and packet positioning against a walk. (The document following a result file while
// the engine writes it is tested with the document.)
#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfFile.h"
#include "gui/viewing/DataModel.h"
#include "model/parameters/SimulationParameters.h"
#include "testsupport/TempDir.h"
#include "testsupport/mission/SampleMission.h"
#include "testsupport/process/RunProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using Metier_Velmar::CVlmDataFile;
using namespace Metier_Velmar_DataModel;
using namespace Persistance_Kvf;

namespace {

// Used as the mission duration, so the run lasts 30 s beyond the 300 s of alignment.
constexpr double kDuration = 330; // the engine aligns for 300 s

// Writes a single-pass mission into folder; empty error on success.
std::string WriteMission(const std::filesystem::path& folder, testsupport::mission::MissionResult& result) {
    // One pass and a zero outageLength; the rate is left as given.
    testsupport::mission::MissionOptions options;
    options.duration = kDuration;
    options.rate = 20;
    options.twoPass = false;
    options.outageLength = 0;
    if (!testsupport::mission::WriteSampleMission(folder, options, result))
        return result.error.empty() ? "no mission" : result.error;
    // start.txt is the file RunEngine passes to RunProgram along with the command line.
    std::ofstream(folder / "start.txt") << "start\n";
    return {};
}

testsupport::SProgramResult RunEngine(const std::filesystem::path& folder,
                                      const testsupport::mission::MissionResult& mission) {
    // Runs the engine binary from INERTIAL_BIN_DIR with "/remote" and the mission's parameters
    // file; the caller checks only the exit code.
    return testsupport::RunProgram({std::string(INERTIAL_BIN_DIR) + "/Kalfus", "/remote", mission.parameters.string()},
                                   (folder / "start.txt").string());
}

// The mission and one engine run, shared by the tests.
class RealFiles : public ::testing::Test {
protected:
    // Runs once for the suite. Failures are stored in s_error instead of asserted, so each test
    // can report them. The engine is run only when the mission was written, and a nonzero exit
    // code stores the engine's output.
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
    // Frees the objects SetUpTestSuite allocated with new.
    static void TearDownTestSuite() {
        delete s_mission;
        delete s_dir;
    }
    // When suite setup failed, every test stops here with the same message.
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
    // The parameters own both data files and are passed to each as its second argument; the raw
    // pointers from Input and Output live only as long as the project.
    SProject(const std::filesystem::path& input, const std::filesystem::path& output) {
        parameters.m_inputDataFile = std::make_unique<CVlmDataFile>(input.string(), &parameters);
        parameters.m_outputDataFile = std::make_unique<CVlmDataFile>(output.string(), &parameters);
    }
    CVlmDataFile* Input() { return parameters.m_inputDataFile.get(); }
    CVlmDataFile* Output() { return parameters.m_outputDataFile.get(); }
};

// Returns the first layer with that name, or nullptr when none matches.
const CVlmDataLayer* Layer(const CVlmDataModel& model, const std::string& name) {
    for (const auto& layer : model.m_layers)
        if (layer->m_name == name)
            return layer.get();
    return nullptr;
}

// Every channel of the file: the offsets a walk finds, against SeekToIndex for every n.
void CheckSeekToIndex(CKvfFile& file) {
    // For each channel, walk[n] becomes the cursor before the nth successful ReadNext, that is,
    // where packet n starts. A channel that cannot be rewound is skipped.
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
        // Every 7th index (0, 7, 14, …) going forwards, so each seek now starts behind the target
        // instead of ahead of it.
        for (std::size_t n = 0; n < walk.size(); n += 7) {
            ASSERT_TRUE(channel->SeekToIndex(static_cast<std::uint32_t>(n))) << channel->GetName() << " " << n;
            ASSERT_EQ(channel->GetCursor().GetOffset(), walk[n]) << channel->GetName() << " " << n;
        }
        // One past the last packet must fail.
        EXPECT_FALSE(channel->SeekToIndex(static_cast<std::uint32_t>(walk.size()))) << channel->GetName();
    }
}

} // namespace

TEST_F(RealFiles, DataModelOfTheInputFile) {
    SProject project(s_mission->input, s_mission->output);
    CVlmDataModel model;
    // Each test builds its own model from one file, so the layer counts belong to that file alone.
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
    // Both files are opened the same way, and a failure names the file's path.
    for (CVlmDataFile* dataFile : {project.Input(), project.Output()}) {
        auto file = dataFile->OpenPacketFile();
        ASSERT_TRUE(file) << dataFile->m_path;
        CheckSeekToIndex(*file);
    }
}
