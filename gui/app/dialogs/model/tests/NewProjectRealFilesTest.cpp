// The wizard's OK over the real detection, configuration imports and project file.
#include "WizardFixtures.h"

#include "gui/app/dialogs/model/DialogTexts.h"
#include "gui/app/dialogs/model/NewProjectWizardForm.h"
#include "gui/app/model/Project.h"
#include "gui/app/model/ProjectFile.h"
#include "gui/tools/DataFileTypeDetection.h"
#include "gui/tools/ImporterCommandLine.h"
#include "importers/DecodedTavix2Velin/tests/ConversionFixture.h"
#include "model/sensors/Sensors.h"
#include "platform/ChildProcess.h"
#include "testsupport/gui/FakeUiServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace Dialogue_Velmar;
using namespace wizardtest;
namespace fs = std::filesystem;

namespace {

// One wizard over a temporary folder with a real file-type detection. Its recording is a written
// dive.velin, and the project is named dive and lies in the same folder.
struct RealWizard {
    testsupport::TempDir dir;
    testsupport::FakeUiServices services;
    Application_Velmar::CDataFileTypeDetection detection;
    CNewProjectWizardForm form{services, detection};

    RealWizard()
    {
        // The path WriteRecording returns becomes the recording text.
        form.m_recording = WriteRecording((dir / "dive.velin").string(), 9);
        form.m_name = "dive";
        form.m_folder = dir.path().string();
    }
    // Writes the INS configuration as ins.txt beside the recording and returns its path for the
    // form's text.
    std::string WriteConfiguration(const std::string& text)
    {
        const std::string path = (dir / "ins.txt").string();
        testsupport::WriteFileBytes(path, text);
        return path;
    }
    // The project of a confirmed wizard, saved at once, and the same file read back.
    void SaveAndReopen(std::unique_ptr<Metier_Velmar::CVlmProject>& saved,
                       std::unique_ptr<Metier_Velmar::CVlmProject>& reopened)
    {
        // TakeProject hands the project over; writing it and reading it back gives the second copy
        // for the round-trip comparisons.
        saved = form.TakeProject();
        ASSERT_NE(saved, nullptr);
        std::string error;
        ASSERT_TRUE(Metier_Velmar::WriteProjectFile(*saved, form.GetProjectPath(), error)) << error;
        reopened = Metier_Velmar::ReadProjectFile(form.GetProjectPath(), error);
        ASSERT_NE(reopened, nullptr) << error;
    }
};

// The class names of the project's sensors, in the order the project holds them, as the runtime
// class information gives them.
std::vector<std::string> SensorKinds(const Metier_Velmar::CVlmSimulationParameters& parameters)
{
    std::vector<std::string> kinds;
    for (const auto& sensor : parameters.m_sensors)
        kinds.push_back(sensor->GetRuntimeClass()->m_lpszClassName);
    return kinds;
}

} // namespace

TEST(NewProjectRealFilesTest, IniConfigurationGivesAProjectThatReopensIdentical)
{
    RealWizard w;
    // An INI configuration: the required entries, then a position, a sea state, and GPS and depth
    // sections with their ports.
    w.form.m_insConfiguration = w.WriteConfiguration(kIniRequired + "Position=47.5,-3.25,12\nSeaState=2\n"
                                                                    "[Gps]\nPort=1\nLvArm=1,2,3\n[Depth]\nPort=2\n");
    // The argument reaches the project as its GPS altitude reference, checked as 1 below.
    ASSERT_TRUE(w.form.OnOk(1));
    EXPECT_TRUE(w.services.messages.empty());
    std::unique_ptr<Metier_Velmar::CVlmProject> saved, reopened;
    w.SaveAndReopen(saved, reopened);
    // The checks read the reopened project, so each value must survive the project file as well as
    // the import.
    const Metier_Velmar::CVlmSimulationParameters& p = *reopened->GetParameters();
    EXPECT_EQ(p.m_referencePosition.m_latitude, 47.5);
    EXPECT_EQ(p.m_seaState, 2);
    EXPECT_EQ(p.m_insConfiguration->m_roughMisalignment, 5);
    EXPECT_EQ(SensorKinds(p), (std::vector<std::string>{"CVlmSensorGps", "CVlmSensorDepth"}));
    EXPECT_EQ(p.m_gpsAltitudeReference, 1);
    EXPECT_EQ(p.m_inputDataFile->m_path, w.form.m_recording);
    EXPECT_EQ(p.m_outputDataFile->m_path, (w.dir / "dive.velout").string());
    // StoreProject's output must match for both copies, so the file loses nothing the wizard set.
    EXPECT_EQ(Metier_Velmar::StoreProject(*reopened, w.form.GetProjectPath()),
              Metier_Velmar::StoreProject(*saved, w.form.GetProjectPath()));
}

TEST(NewProjectRealFilesTest, WebConfigurationIsPreferredToTheIniForm)
{
    RealWizard w;
    // Also an INI file by its sections: the web export must win.
    w.form.m_insConfiguration =
        w.WriteConfiguration(kWebHeader + "MANPOS=[45.5,7.25,10]\nHeaveConf=[3]\nMesaOrient=[23]\n"
                                          "ExtSToSerial=[9,1,0,1,0,0,0,0,0,0,0,1]\n" + kIniRequired);
    ASSERT_TRUE(w.form.OnOk(0));
    EXPECT_TRUE(w.services.messages.empty());
    std::unique_ptr<Metier_Velmar::CVlmProject> saved, reopened;
    w.SaveAndReopen(saved, reopened);
    const Metier_Velmar::CVlmSimulationParameters& p = *reopened->GetParameters();
    // The longitude matches MANPOS's second value and the rough misalignment matches MesaOrient's
    // 23, so the web form was the one read.
    EXPECT_EQ(p.m_referencePosition.m_longitude, 7.25);
    EXPECT_EQ(p.m_seaState, 2);
    EXPECT_EQ(p.m_insConfiguration->m_roughMisalignment, 23);
    // Three sensors come out of the web export's entries.
    EXPECT_EQ(SensorKinds(p), (std::vector<std::string>{"CVlmSensorGps", "CVlmSensorDepth", "CVlmSensorOdometer"}));
    EXPECT_EQ(Metier_Velmar::StoreProject(*reopened, w.form.GetProjectPath()),
              Metier_Velmar::StoreProject(*saved, w.form.GetProjectPath()));
}

TEST(NewProjectRealFilesTest, BadConfigurationGives348AndNoProject)
{
    // Each text must fail to import: unreadable bytes, a section without the required entries, a
    // non-finite coordinate, and a web header cut after 40 characters.
    const std::string cases[] = {
        "\x01\x02junk\xff\xfe",
        "[Usine]\nCRT=0.1,0.2",
        kIniRequired + "Position=1,inf,0\n",
        kWebHeader.substr(0, 40),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        RealWizard w;
        w.form.m_insConfiguration = w.WriteConfiguration(text);
        // The refusal comes before anything is written: one message, no project, and neither the
        // project file nor the result file on disk.
        EXPECT_FALSE(w.form.OnOk(0));
        EXPECT_EQ(w.services.MessageIds(), std::vector<int>{348});
        EXPECT_EQ(w.form.TakeProject(), nullptr);
        EXPECT_FALSE(fs::exists(w.form.GetProjectPath()));
        EXPECT_FALSE(fs::exists(w.dir / "dive.velout"));
    }
}

TEST(NewProjectRealFilesTest, MissingRecordingOrAFolderInItsPlaceWritesNothing)
{
    // Runs once with the recording deleted and once with a folder created at its path.
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder" : "missing");
        RealWizard w;
        fs::remove(w.form.m_recording);
        if (folder)
            fs::create_directory(w.form.m_recording);
        EXPECT_FALSE(w.form.OnOk(0));
        const std::vector<int> ids = w.services.MessageIds();
        ASSERT_EQ(ids.size(), 1u);
        // A folder is reported as unusable and an absent path as not found; either way the focus
        // goes back to the recording edit.
        EXPECT_EQ(ids[0], folder ? kIdsFileUnusable : kIdsFileNotFound);
        EXPECT_EQ(w.form.GetFocus(), kEditRecording);
        // The temporary folder holds only the folder made in place of the recording, or nothing at
        // all, so OK wrote no file.
        EXPECT_EQ(std::distance(fs::directory_iterator(w.dir.path()), fs::directory_iterator()), folder ? 1 : 0);
    }
}

TEST(NewProjectRealFilesTest, UnrecognisedRecordingIsOfferedAsARawInsLog)
{
    RealWizard w;
    testsupport::WriteFileBytes(w.form.m_recording, "nothing known\n");
    // OK is given to the first message and Cancel to the second, so the conversion is refused and
    // no import dialog opens.
    w.services.messageAnswers = {Outils_Application::MessageAnswer::Ok, Outils_Application::MessageAnswer::Cancel};
    EXPECT_FALSE(w.form.OnOk(0));
    EXPECT_EQ(w.services.MessageIds(), (std::vector<int>{701, 702}));
    EXPECT_TRUE(w.services.importDialogs.empty());
}

namespace {

// What the import dialog's Start does for a kind-5 import: the importer's command line, the
// real converter run to its end, the target returned when it ended well.
std::optional<std::string> ConvertDecodedInsLog(const std::string& sourcePath, int importerKind)
{
    // Sets the options as the import dialog would: the importer kind, the equipment type and the
    // date given to the decoded log.
    Application_Velmar::SImporterOptions options;
    options.kind = importerKind;
    options.equipmentType = 9;
    options.decodedLogDate.SetDateTime(2024, 2, 28, 0, 0, 0, 0);
    // The converted file sits beside the source with the extension .velin; for example, dive.log
    // becomes dive.velin.
    const std::string target = fs::path(sourcePath).replace_extension(".velin").string();
    const std::vector<std::string> argv = Application_Velmar::BuildImporterArguments(
        std::string(INERTIAL_BIN_DIR) + "/DecodedTavix2Velin", options, sourcePath, target);
    // The converter's output and errors go to /dev/null; O_CLOEXEC stops the descriptor from
    // passing through any later exec.
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    platform::CChildProcess child;
    std::string error;
    const bool started = child.Start(argv, -1, devNull, devNull, &error);
    ::close(devNull);
    if (!started) {
        ADD_FAILURE() << error;
        return std::nullopt;
    }
    platform::SChildExit exit;
    // Polls every 10 ms for up to 60 s; a converter still running after that is killed and the
    // test fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!child.GetExit(exit)) {
        if (std::chrono::steady_clock::now() > deadline) {
            child.Kill();
            ADD_FAILURE() << "the converter did not end";
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Only a normal exit with code 0 yields the target; a signal or a non-zero code gives no file.
    if (!exit.exited || exit.code != 0)
        return std::nullopt;
    return target;
}

} // namespace

TEST(NewProjectRealFilesTest, DecodedInsLogIsConvertedIntoTheProjectsRecording)
{
    testsupport::TempDir dir;
    testsupport::FakeUiServices services;
    // The services' import dialog runs the real converter above.
    services.importHandler = ConvertDecodedInsLog;
    Application_Velmar::CDataFileTypeDetection detection;
    CNewProjectWizardForm form(services, detection);
    form.m_recording = (dir / "dive.log").string();
    // The decoded log is written under a .log name, so OK must convert it before building the
    // project.
    ASSERT_TRUE(testsupport::WriteFileBytes(
        form.m_recording, decodedtest::ImuRun([](const decodedtest::SImu& f) { return decodedtest::Imu(f); }, 0, 200,
                                              1000.0)));
    form.m_name = "dive";
    form.m_folder = dir.path().string();
    // One answer only: the detection recognises the decoded log, so only message 702 is asked.
    services.messageAnswers = {Outils_Application::MessageAnswer::Ok};

    ASSERT_TRUE(form.OnOk(0)) << testing::PrintToString(services.MessageIds());
    EXPECT_EQ(services.MessageIds(), std::vector<int>{702});
    ASSERT_EQ(services.importDialogs.size(), 1u);
    EXPECT_EQ(services.importDialogs[0].importerKind, 5);
    const std::string converted = (dir / "dive.velin").string();
    // After the conversion the recording text names the .velin file the converter wrote.
    EXPECT_EQ(form.m_recording, converted);
    const auto project = form.TakeProject();
    ASSERT_NE(project, nullptr);
    const Metier_Velmar::CVlmSimulationParameters& p = *project->GetParameters();
    EXPECT_EQ(p.m_inputDataFile->m_path, converted);
    // The equipment code the import options carried, 9, ends up in the project's INS type.
    EXPECT_EQ(p.m_insConfiguration->m_insType->m_equipment, 9);
    // 200 frames at 100 Hz from 1000 s of the day.
    EXPECT_EQ(p.m_simulationEnd.GetTicks() - p.m_simulationBegin.GetTicks(), 199 * 100'000);
}
