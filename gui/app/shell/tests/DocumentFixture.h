/*
 * Builds a CVlmProjectDocument over fake UI services, fake watchers and fake type detection, in a
 * temporary folder that holds a small input file, with a recording frame and view that capture
 * what the document tells them. SetUp writes the input, creates the recent-file list, and hands
 * the frame, the list and a product-mode hook to the document. It then attaches the view, wraps
 * the document in a simulation doc template, and answers the new-project wizard from wizardProject
 * and wizardPath. A test queues wizardProject before a New to accept the wizard; left null, the
 * wizard counts as cancelled.
 */
#pragma once

#include "gui/app/document/DocumentView.h"
#include "gui/app/model/Project.h"
#include "gui/app/model/ProjectFile.h"
#include "gui/app/shell/DialogArguments.h"
#include "gui/app/shell/MainFrameInterface.h"
#include "gui/app/shell/ProjectDocument.h"
#include "gui/app/shell/RecentFileList.h"
#include "gui/app/shell/ShellTexts.h"
#include "gui/app/shell/SimulationDocTemplate.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/FakeDataFileTypeDetection.h"
#include "testsupport/gui/FakeDataFileWatchers.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/velin/VelinFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace shelltest {

// A new project on `input` with its result file `output` and an INS of that equipment code.
inline std::unique_ptr<Metier_Velmar::CVlmProject> NewTestProject(const std::string& input, const std::string& output,
                                                                  int equipment)
{
    auto project = std::make_unique<Metier_Velmar::CVlmProject>(input, output);
    // The equipment code sits in the parameters' INS configuration; ModeOf reads it from the same
    // place, and the add-command tests change it there.
    project->GetParameters()->m_insConfiguration->m_insType->m_equipment = equipment;
    return project;
}

// Such a project written to `path`.
inline void WriteTestProject(const std::string& path, const std::string& input, const std::string& output,
                             int equipment)
{
    std::string error;
    // EXPECT_TRUE rather than ASSERT: a failed write is recorded with the writer's error text, but
    // the caller carries on.
    EXPECT_TRUE(Metier_Velmar::WriteProjectFile(*NewTestProject(input, output, equipment), path, error)) << error;
}

// The frame as the document sees it, recording what it is asked.
class RecordingFrame : public Application_Velmar::IVlmMainFrame {
public:
    // Modes 0 to 3 become menu ids 1050 to 1053, and any other mode becomes 1050; mode 1, for
    // example, gives 1051.
    void SetProductMode(int mode) override { menuId = 1050 + (mode >= 0 && mode <= 3 ? mode : 0); }
    int GetMenuId() const override { return menuId; }
    void AppendOutput(const std::string& text) override { output.push_back(text); }
    void SetProgressVisible(bool visible) override { progressVisible = visible; }
    void SetProgressPosition(int position) override { progress = position; }
    // Any call ends the process, so no tested path may reach the receiver.
    Application_Velmar::CKalfusReceiver& GetReceiver() override { std::abort(); }
    void SetDocumentTitle(const std::string& text) override { title = text; }
    void InitialUpdateFrame() override { ++initialUpdates; }

    // Stays 128 until SetProductMode is first called, so a test can tell that no product mode was
    // applied.
    int menuId = 128;
    std::vector<std::string> output;
    bool progressVisible = false;
    int progress = 0;
    std::string title;
    int initialUpdates = 0;
};

// A view recording the hints it is told, with their objects.
class RecordingView : public Application::IDocumentView {
public:
    // The sending view is ignored; hints and objects grow in step, one entry each per call, in the
    // order received.
    void OnUpdate(Application::IDocumentView*, int hint, Persistance::CObject* object) override
    {
        hints.push_back(hint);
        objects.push_back(object);
    }
    std::vector<int> hints;
    std::vector<Persistance::CObject*> objects;
};

// A document over the fakes, in a temporary folder holding a small input packet file.
class DocumentFixture : public testing::Test {
public:
    void SetUp() override
    {
        // folder is constructed before SetUp runs, so the input lies inside the temporary folder.
        input = (folder / "in.velin").string();
        // A failing ASSERT only returns from SetUp, which leaves document null; TearDown checks
        // for that.
        ASSERT_TRUE(WriteInput(input));
        recent = std::make_unique<Application_Velmar::CRecentFileList>(
            QString::fromStdString((folder / "recent.ini").string()));
        Application_Velmar::CVlmProjectDocument::SHooks hooks;
        hooks.frame = &frame;
        hooks.recentFiles = recent.get();
        // Counts its calls and sets the frame's mode from the project's equipment through ModeOf,
        // or mode 0 when the document holds no project.
        hooks.applyProductMode = [this](Application_Velmar::CVlmDocument& document) {
            ++productModeCalls;
            const auto* parameters = document.GetProject() ? document.GetProject()->GetParameters() : nullptr;
            frame.SetProductMode(parameters ? ModeOf(parameters->m_insConfiguration->m_insType->m_equipment) : 0);
        };
        // The hooks point at frame and recent, which are declared before document and are
        // therefore destroyed after it.
        document = std::make_unique<Application_Velmar::CVlmProjectDocument>(
            Application_Velmar::SVlmDocumentServices{services, watchers, detection, nullptr}, std::move(hooks));
        document->AddView(&view);
        // The template works on this one document and frame, so the tests compare each
        // OpenDocumentFile result with document.get().
        docTemplate = std::make_unique<Application_Velmar::CVlmSimulationDocTemplate>(*document, frame);
        // Only the new-project wizard is answered; any other dialog id gets false.
        services.dialogHandler = [this](int id, Outils_Application::DialogArguments& arguments) {
            if (id != Application_Velmar::IDD_NEW_PROJECT_WIZARD)
                return false;
            ++wizardRuns;
            auto* wizard = dynamic_cast<Application_Velmar::SNewProjectWizardArguments*>(&arguments);
            // With no queued project, or with arguments of another type, the wizard reports false,
            // which the tests read as a cancelled wizard.
            if (wizard == nullptr || !wizardProject)
                return false;
            // The move leaves wizardProject null, so a second New in the same test sees a
            // cancelled wizard unless another project is queued.
            wizard->project = std::move(wizardProject);
            wizard->projectPath = wizardPath;
            return true;
        };
    }

    void TearDown() override
    {
        // Guards against a SetUp that stopped before the document was made.
        if (document)
            document->RemoveView(&view);
    }

    // Equipment 1 and 2 give mode 3, equipment 13 and 15 give mode 2, equipment 14 gives mode 1,
    // and any other code gives 0. Through SetProductMode, code 14 ends at menu 1051 and the
    // default code 9 at 1050.
    static int ModeOf(int equipment)
    {
        switch (equipment) {
        case 1: case 2: return 3;
        case 13: case 15: return 2;
        case 14: return 1;
        default: return 0;
        }
    }

    // An input file with IMU, GPS and SYNCHRO_2 packets.
    static bool WriteInput(const std::string& path)
    {
        using namespace Persistance_Kvf_Velin;
        // Dates are ticks at 10,000,000 per second, the tests' kSecond, so the packets fall at 1 s
        // and 2 s.
        return velintest::WriteVelinFile(path, {{E_velinImu, 10000000}, {E_velinGps1, 10000000},
                                                {E_velinSynchro2, 20000000}, {E_velinImu, 20000000}});
    }

    // A new project on the input file, its result file beside it.
    std::unique_ptr<Metier_Velmar::CVlmProject> NewProject(int equipment = 9) const
    {
        // The default equipment 9 falls to mode 0; every project made here has the same in.velout
        // result path.
        return NewTestProject(input, (folder / "in.velout").string(), equipment);
    }

    // A project file written on disk.
    std::string WriteProject(const std::string& name, int equipment = 9) const
    {
        const std::string path = (folder / name).string();
        WriteTestProject(path, input, (folder / "in.velout").string(), equipment);
        return path;
    }

    // Null when the document holds no project, so tests of a cancelled or failed open can check it
    // safely.
    Metier_Velmar::CVlmSimulationParameters* Parameters() const
    {
        return document->GetProject() ? document->GetProject()->GetParameters() : nullptr;
    }

    testsupport::TempDir folder;
    std::string input;
    testsupport::FakeUiServices services;
    testsupport::FakeDataFileWatchers watchers;
    testsupport::FakeDataFileTypeDetection detection;
    RecordingFrame frame;
    RecordingView view;
    std::unique_ptr<Application_Velmar::CRecentFileList> recent;
    std::unique_ptr<Application_Velmar::CVlmProjectDocument> document;
    std::unique_ptr<Application_Velmar::CVlmSimulationDocTemplate> docTemplate;
    std::unique_ptr<Metier_Velmar::CVlmProject> wizardProject; // what the wizard gives, once
    std::string wizardPath;
    // Counts every call for the wizard id, whether or not a project was queued.
    int wizardRuns = 0;
    int productModeCalls = 0;
};

} // namespace shelltest
