// The wizard's OK over the real detection, configuration imports and project file.
#include "WizardFixtures.h"

#include "gui/app/dialogs/model/NewProjectWizardForm.h"
#include "gui/app/model/Project.h"
#include "gui/app/model/ProjectFile.h"
#include "gui/tools/DataFileTypeDetection.h"
#include "model/sensors/Sensors.h"
#include "testsupport/gui/FakeUiServices.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Dialogue_Velmar;
using namespace wizardtest;
namespace fs = std::filesystem;

namespace {

struct RealWizard {
    testsupport::TempDir dir;
    testsupport::FakeUiServices services;
    Application_Velmar::CDataFileTypeDetection detection;
    CNewProjectWizardForm form{services, detection};

    RealWizard()
    {
        form.m_recording = WriteRecording((dir / "dive.velin").string(), 9);
        form.m_name = "dive";
        form.m_folder = dir.path().string();
    }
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
        saved = form.TakeProject();
        ASSERT_NE(saved, nullptr);
        std::string error;
        ASSERT_TRUE(Metier_Velmar::WriteProjectFile(*saved, form.GetProjectPath(), error)) << error;
        reopened = Metier_Velmar::ReadProjectFile(form.GetProjectPath(), error);
        ASSERT_NE(reopened, nullptr) << error;
    }
};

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
    w.form.m_insConfiguration = w.WriteConfiguration(kIniRequired + "Position=47.5,-3.25,12\nSeaState=2\n"
                                                                    "[Gps]\nPort=1\nLvArm=1,2,3\n[Depth]\nPort=2\n");
    ASSERT_TRUE(w.form.OnOk(1));
    EXPECT_TRUE(w.services.messages.empty());
    std::unique_ptr<Metier_Velmar::CVlmProject> saved, reopened;
    w.SaveAndReopen(saved, reopened);
    const Metier_Velmar::CVlmSimulationParameters& p = *reopened->GetParameters();
    EXPECT_EQ(p.m_referencePosition.m_latitude, 47.5);
    EXPECT_EQ(p.m_seaState, 2);
    EXPECT_EQ(p.m_insConfiguration->m_roughMisalignment, 5);
    EXPECT_EQ(SensorKinds(p), (std::vector<std::string>{"CVlmSensorGps", "CVlmSensorDepth"}));
    EXPECT_EQ(p.m_gpsAltitudeReference, 1);
    EXPECT_EQ(p.m_inputDataFile->m_path, w.form.m_recording);
    EXPECT_EQ(p.m_outputDataFile->m_path, (w.dir / "dive.velout").string());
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
    EXPECT_EQ(p.m_referencePosition.m_longitude, 7.25);
    EXPECT_EQ(p.m_seaState, 2);
    EXPECT_EQ(p.m_insConfiguration->m_roughMisalignment, 23);
    EXPECT_EQ(SensorKinds(p), (std::vector<std::string>{"CVlmSensorGps", "CVlmSensorDepth", "CVlmSensorOdometer"}));
    EXPECT_EQ(Metier_Velmar::StoreProject(*reopened, w.form.GetProjectPath()),
              Metier_Velmar::StoreProject(*saved, w.form.GetProjectPath()));
}

TEST(NewProjectRealFilesTest, BadConfigurationGives348AndNoProject)
{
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
        EXPECT_FALSE(w.form.OnOk(0));
        EXPECT_EQ(w.services.MessageIds(), std::vector<int>{348});
        EXPECT_EQ(w.form.TakeProject(), nullptr);
        EXPECT_FALSE(fs::exists(w.form.GetProjectPath()));
        EXPECT_FALSE(fs::exists(w.dir / "dive.velout"));
    }
}

TEST(NewProjectRealFilesTest, MissingRecordingOrAFolderInItsPlaceWritesNothing)
{
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder" : "missing");
        RealWizard w;
        fs::remove(w.form.m_recording);
        if (folder)
            fs::create_directory(w.form.m_recording);
        EXPECT_FALSE(w.form.OnOk(0));
        const std::vector<int> ids = w.services.MessageIds();
        ASSERT_EQ(ids.size(), 1u);
        EXPECT_TRUE(ids[0] == 327 || ids[0] == 700) << ids[0];
        EXPECT_EQ(w.form.GetFocus(), kEditRecording);
        EXPECT_EQ(std::distance(fs::directory_iterator(w.dir.path()), fs::directory_iterator()), folder ? 1 : 0);
    }
}

TEST(NewProjectRealFilesTest, UnrecognisedRecordingIsOfferedAsARawInsLog)
{
    RealWizard w;
    testsupport::WriteFileBytes(w.form.m_recording, "nothing known\n");
    w.services.messageAnswers = {Outils_Application::MessageAnswer::Ok, Outils_Application::MessageAnswer::Cancel};
    EXPECT_FALSE(w.form.OnOk(0));
    EXPECT_EQ(w.services.MessageIds(), (std::vector<int>{701, 702}));
    EXPECT_TRUE(w.services.importDialogs.empty());
}
