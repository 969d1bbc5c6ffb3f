/*
 * Builds, for each test, a temporary folder that holds a two-channel recording and an empty bin
 * subfolder. It hands the windowed application an environment pointing its configuration, recent
 * list, services, watchers and type detection at that folder and at fakes the fixture owns.
 * Helpers write the start mode, seed the recent list and create projects or a sample mission
 * project for the application to open. The fake dialog handler answers the new-project wizard from
 * wizardProject and wizardPath and counts every run. PumpUntil lets a test wait on queued
 * user-interface work.
 */
#pragma once
// The windowed program's application over a temporary folder: its configuration beside a fake
// executable, the fake operator and detection, a recording and projects over it.

#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/core/config/VlmCnfSections.h"
#include "gui/app/frame/OutputWnd.h"
#include "gui/app/frame/ProjectMainFrame.h"
#include "gui/app/frame/VlmApp.h"
#include "gui/app/shell/CommandIds.h"
#include "gui/app/shell/DialogArguments.h"
#include "gui/app/shell/ShellTexts.h"
#include "gui/app/model/ProjectFile.h"
#include "model/parameters/ParametersFile.h"
#include "gui/app/shell/tests/DocumentFixture.h"
#include "gui/tools/tests/FakeChildSupport.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/FakeDataFileTypeDetection.h"
#include "testsupport/gui/FakeDataFileWatchers.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/mission/SampleMission.h"
#include "testsupport/velin/VelinFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace apptest {

using namespace Application_Velmar;
using namespace Outils_Application;

// The temporary folder is the first field, so it is built before the others and destroyed after
// them. An application built from Environment() keeps pointers to services and detection, so it
// must end before the fixture does.
class AppTest : public testing::Test {
public:
    void SetUp() override
    {
        // The executable and configuration paths both lie in bin. Only the folder is created, with
        // no executable in it, so no engine program stands beside the path the application is
        // given.
        std::filesystem::create_directories(folder / "bin");
        input = (folder / "in.velin").string();
        using namespace Persistance_Kvf_Velin;
        // A fatal failure in SetUp stops the test before its body runs, so no test goes on without
        // its recording.
        ASSERT_TRUE(velintest::WriteVelinFile(input, {{E_velinImu, 10000000}, {E_velinGps1, 10000000}}));
        // Every wizard call is counted, even one that is refused. With wizardProject empty the
        // handler returns false, which the application treats as a cancelled wizard. The project
        // is moved out, so a second run is refused unless the test fills wizardProject again.
        services.dialogHandler = [this](int id, DialogArguments& arguments) {
            if (id != IDD_NEW_PROJECT_WIZARD)
                return false;
            ++wizardRuns;
            // Arguments of any other type are refused instead of being written through a wrong
            // pointer.
            auto* wizard = dynamic_cast<SNewProjectWizardArguments*>(&arguments);
            if (wizard == nullptr || !wizardProject)
                return false;
            wizard->project = std::move(wizardProject);
            wizard->projectPath = wizardPath;
            return true;
        };
    }

    // Returns a fresh value on each call, so a test can change single fields, such as the services
    // or the executable path, without affecting the next application.
    SVlmAppEnvironment Environment()
    {
        SVlmAppEnvironment environment;
        environment.executablePath = (folder / "bin" / "MarvoINS").string();
        environment.configurationPath = ConfigurationPath();
        environment.recentFilesSettings = QString::fromStdString((folder / "recent.ini").string());
        environment.showSplash = false;
        environment.services = &services;
        // The dispatcher is ignored and fake watchers are returned; tests that set this factory to
        // null get the application's real watchers.
        environment.watchersFactory = [](IUiDispatcher&) { return std::make_unique<testsupport::FakeDataFileWatchers>(); };
        environment.typeDetection = &detection;
        // Tests read these back: the support mail carries the file version and build number, the
        // About box shows the product name, and the user guide's file name is built from the
        // product name and the version.
        platform::VersionBlock block;
        block.fileDescription = "MarvoINS";
        block.fileVersion = "2.2.0 beta";
        block.productVersion = "2.2.0";
        block.legalCopyright = "Copyright";
        block.productName = "Marvo INS";
        block.buildNumber = "17";
        environment.versionBlock = block;
        return environment;
    }

    std::string ConfigurationPath() const { return (folder / "bin" / "MarvoINS.conf.xml").string(); }

    // Every other setting keeps its default. The tests pass 0, 1 and 2 for the modes their cases
    // call openLast, newEmpty and newWizard.
    void WriteConfiguration(int startMode)
    {
        Application_Velmar_Configuration::CVlmCnfConfigFile configuration;
        configuration.m_general->m_startMode->SetCode(startMode);
        ASSERT_TRUE(Application::Save(configuration, ConfigurationPath()));
    }

    // The list is loaded first, so calls accumulate and the latest path comes first: adding gone
    // and then good gives {good, gone}.
    void SetRecentFile(const std::string& path)
    {
        CRecentFileList recent(QString::fromStdString((folder / "recent.ini").string()));
        recent.Load();
        recent.Add(path);
        recent.Save();
    }

    // The project reads the fixture's recording and names in.velout, in the same folder, as its
    // result.
    std::unique_ptr<Metier_Velmar::CVlmProject> NewProject(int equipment) const
    {
        return shelltest::NewTestProject(input, (folder / "in.velout").string(), equipment);
    }

    std::string WriteProject(const std::string& name, int equipment = 9) const
    {
        const std::string path = (folder / name).string();
        shelltest::WriteTestProject(path, input, (folder / "in.velout").string(), equipment);
        return path;
    }

    // A short sample mission in folder/mission and its project, without its result file;
    // the project's path.
    std::string WriteMissionProject(testsupport::mission::MissionResult& mission)
    {
        testsupport::mission::MissionOptions options;
        options.duration = 330;
        options.rate = 20;
        options.twoPass = false;
        options.outageLength = 0;
        return WriteMissionProject(mission, options);
    }
    // Failures are reported with EXPECT rather than ASSERT so the helper can still return a path;
    // callers check HasFailure() afterwards.
    std::string WriteMissionProject(testsupport::mission::MissionResult& mission,
                                    const testsupport::mission::MissionOptions& options)
    {
        EXPECT_TRUE(testsupport::mission::WriteSampleMission(folder / "mission", options, mission)) << mission.error;
        std::string error;
        Metier_Velmar::CVlmProject project;
        project.m_parameters = Metier_Velmar::ReadParametersFile(mission.parameters.string(), error);
        EXPECT_NE(project.m_parameters, nullptr) << error;
        const std::string projectPath = (folder / "mission" / "mission.vlprj").string();
        // The && skips the write when reading the parameters failed.
        EXPECT_TRUE(project.m_parameters && Metier_Velmar::WriteProjectFile(project, projectPath, error)) << error;
        // Deleting the result gives a project that opens with no output from an earlier run.
        std::filesystem::remove(mission.output);
        return projectPath;
    }

    std::string OutputText(CVlmApp& app) const
    {
        return app.GetMainFrame()->GetOutputWnd()->toPlainText().toStdString();
    }

    testsupport::TempDir folder;
    std::string input;
    testsupport::FakeUiServices services;
    testsupport::FakeDataFileTypeDetection detection;
    std::unique_ptr<Metier_Velmar::CVlmProject> wizardProject;
    std::string wizardPath;
    int wizardRuns = 0;
};

// Pumps the user-interface queue until `done` or the timeout; false on the timeout.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    // Events are processed before each check, so timers and queued signals that the condition
    // waits on get to run.
    return faketest::WaitFor(
        [&] {
            QCoreApplication::processEvents();
            return done();
        },
        timeout);
}

} // namespace apptest
