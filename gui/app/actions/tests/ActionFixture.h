#pragma once

#include "gui/app/actions/Actions.h"
#include "gui/app/core/ChannelLabels.h"
#include "gui/app/model/ProjectFile.h"
#include "gui/app/testsupport/ProjectFixture.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/FakeDataFileTypeDetection.h"
#include "testsupport/gui/FakeDataFileWatchers.h"
#include "testsupport/gui/FakeUiServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace actiontest {

using namespace Application_Velmar;
using namespace Application_Velmar_Action;
using namespace Metier_Velmar;

using Hint = std::pair<int, const Persistance::CObject*>;

// A view that records the hints it is told, and may look at the project while it is told.
class HintRecorder : public Application::IDocumentView {
public:
    void OnUpdate(Application::IDocumentView*, int hint, Persistance::CObject* object) override {
        hints.emplace_back(hint, object);
        if (onHint)
            onHint(hint, object);
    }
    std::vector<Hint> hints;
    std::function<void(int, Persistance::CObject*)> onHint;
};

// A document on the full test project, with fake dialogs, watchers and type detection.
class ActionFixture {
public:
    ActionFixture() {
        files = testsupport::WriteProjectFiles(dir.path());
        labels.Fill();
        document = std::make_unique<CVlmDocument>(SVlmDocumentServices{ui, watchers, detection, &labels});
        document->SetProject(testsupport::MakeFullProject(files));
        document->AddView(&view);
    }

    CVlmProject& Project() const { return *document->GetProject(); }
    CVlmSimulationParameters& Parameters() const { return *Project().GetParameters(); }
    CVlmDataFile* Input() const { return Parameters().m_inputDataFile.get(); }
    CVlmDataFile* Extra() const { return Parameters().m_externalDataFiles.at(0).get(); }
    // The project's first sensor of a kind, or the `index`th.
    template <class Kind>
    Kind* Sensor(std::size_t index = 0) const {
        for (const auto& sensor : Parameters().m_sensors)
            if (auto* kind = dynamic_cast<Kind*>(sensor.get()); kind && index-- == 0)
                return kind;
        return nullptr;
    }
    template <class Kind>
    void RemoveSensorsOf() {
        std::erase_if(Parameters().m_sensors, [](const auto& sensor) { return dynamic_cast<Kind*>(sensor.get()); });
    }
    Metier_Velmar_Graphics::CVlm1DSettings& Graphs() const { return *Project().Get1DSettings(); }
    Metier_Velmar_InstantValues::CVlmInstantValuesSettings& Values() const { return *Project().GetInstantValuesSettings(); }

    std::string ProjectPath() const { return (dir.path() / "mission.vlprj").string(); }

    // Runs an action through the document, noting its class and the stored project before it.
    bool Run(std::unique_ptr<Application::CUserAction> action) {
        classes.push_back(action->GetRuntimeClass()->m_lpszClassName);
        if (document->GetProject() != nullptr)
            storedBefore = Metier_Velmar::StoreProject(Project(), ProjectPath());
        return document->ExecuteAction(std::move(action));
    }
    // The document's state after an action that changed nothing.
    void ExpectUntouched() const {
        EXPECT_TRUE(view.hints.empty());
        EXPECT_FALSE(document->IsModified());
        EXPECT_FALSE(document->IsParametersChanged());
        EXPECT_TRUE(document->GetActions().empty());
    }

    testsupport::TempDir dir;
    testsupport::SProjectFiles files;
    testsupport::FakeUiServices ui;
    testsupport::FakeDataFileWatchers watchers;
    testsupport::FakeDataFileTypeDetection detection;
    CVlmChannelLabels labels;
    HintRecorder view;
    std::unique_ptr<CVlmDocument> document;
    std::vector<std::string> classes;
    std::string storedBefore;
};

} // namespace actiontest
