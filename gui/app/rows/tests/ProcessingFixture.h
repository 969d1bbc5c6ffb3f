#pragma once
// A document on a project with every sensor kind and period kind, the processing tree on a
// grid without a window, fake dialogs, and the helpers the tests of the project rows share.

#include "gui/app/actions/Actions.h"
#include "gui/app/core/AdaptorSet.h"
#include "gui/app/core/ChannelLabels.h"
#include "gui/app/testsupport/ProjectFixture.h"
#include "gui/app/testsupport/SimulationRunPlaceholder.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/grid/model/HGItmComboCtrl.h"
#include "gui/grid/model/HGTextEditSession.h"
#include "gui/app/rows/ItmDataFiles.h"
#include "gui/app/rows/ItmDateTimeSpanEdit.h"
#include "gui/app/rows/ItmSensorKinds.h"
#include "gui/app/rows/ProcessingTree.h"
#include "model/sensors/Sensors.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/FakeDataFileTypeDetection.h"
#include "testsupport/gui/FakeDataFileWatchers.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/gui/RecordingGrid.h"
#include "testsupport/velin/VelinFixture.h"
#include "testsupport/velout/VeloutFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace processingtest {

using namespace Application_Velmar;
using namespace Metier_Velmar;
using namespace Outils_Controles_HierarchicalGrid;

constexpr std::int64_t kSecond = 10'000'000;

using testsupport::SProjectFiles;
using testsupport::WriteProjectFiles;

// The shared project with every sensor and period kind; its periods end at 60 s.
inline std::unique_ptr<CVlmProject> MakeProcessingProject(const SProjectFiles& files)
{
    auto project = testsupport::MakeProjectWithEveryKind(files);
    if (project == nullptr)
        return nullptr;
    CVlmSimulationParameters& p = *project->GetParameters();
    p.m_zupts.front()->m_end = CDateTimeSpan(60 * kSecond);
    p.m_outputRates.front()->m_end = CDateTimeSpan(60 * kSecond);
    p.m_altitudeModes.front()->m_end = CDateTimeSpan(60 * kSecond);
    return project;
}

// The window of the tree: shown or not, the button's caption and its timer.
class FakeWindow : public IVlmProcessingWindow {
public:
    void ShowView(bool value) override { shown = value; }
    std::string GetButtonText() const override { return buttonText; }
    void SetButtonText(const std::string& text) override
    {
        buttonText = text;
        ++captionChanges;
    }
    void StartButtonTimer(int milliseconds) override
    {
        timerRunning = true;
        timerMilliseconds = milliseconds;
    }
    void KillButtonTimer() override { timerRunning = false; }

    bool shown = false;
    std::string buttonText = "Process";
    int captionChanges = 0;
    bool timerRunning = false;
    int timerMilliseconds = 0;
};

// A view that records the hints the document sends (added before the tree, so told first).
class HintRecorder : public Application::IDocumentView {
public:
    void OnUpdate(Application::IDocumentView*, int hint, Persistance::CObject*) override { hints.push_back(hint); }
    std::vector<int> hints;
};

struct SFixtureOptions {
    bool expert = false;
    // Changes the project before the view's first update.
    std::function<void(CVlmProject&, const SProjectFiles&)> adjust = {};
    bool withProject = true;
};

// The label of a row: a section's caption or a label/value row's label.
inline std::string LabelOf(const CHGItem* row)
{
    if (const auto* section = dynamic_cast<const CHGItmSection*>(row))
        return section->GetCaption();
    if (const auto* labelled = dynamic_cast<const CHGItmStatic*>(row))
        return labelled->m_label;
    return {};
}

inline std::vector<std::string> ChildLabels(const CHGItem* row)
{
    std::vector<std::string> labels;
    if (row != nullptr)
        for (const CHGItem* child : row->GetChildren())
            labels.push_back(LabelOf(child));
    return labels;
}

// The row reached from `row` by child labels (the first child of each label); null when
// one is missing.
inline CHGItem* Find(CHGItem* row, std::initializer_list<std::string> path)
{
    for (const std::string& label : path) {
        CHGItem* found = nullptr;
        if (row != nullptr)
            for (CHGItem* child : row->GetChildren())
                if (LabelOf(child) == label) {
                    found = child;
                    break;
                }
        row = found;
    }
    return row;
}

inline std::string ValueOf(const CHGItem* row)
{
    const auto* labelled = dynamic_cast<const CHGItmStatic*>(row);
    return labelled != nullptr ? labelled->GetValueText() : std::string("<no row>");
}

inline std::string Format(const Metier_UserInterface_Text::CNumericValueAdaptor& adaptor, double value)
{
    std::string text;
    adaptor.Format(value, text);
    return text;
}

inline std::string FormatSpan(CVlmAdaptorSet& adaptors, const Outils_Temps::CDateTimeSpan& span)
{
    std::string text;
    adaptors.GetDateTimeSpanAdaptor().Format(span, text);
    return text;
}

// What the text editor does when the operator types text and presses Enter.
inline void Type(CHGItem* row, const std::string& text)
{
    auto* edit = dynamic_cast<CHGItmEdit*>(row);
    ASSERT_NE(edit, nullptr) << "not a text row";
    CHGTextEditSession(*edit).End(false, text);
}

// What the choice list does when the operator picks an entry.
inline void Choose(CHGItem* row, int index)
{
    auto* combo = dynamic_cast<CHGItmCombo*>(row);
    ASSERT_NE(combo, nullptr) << "not a choice row";
    ASSERT_NE(combo->m_list, nullptr);
    combo->m_list->Attach(combo);
    combo->m_list->EndEdit(false, combo->m_list->GetText(index), index);
}

// The browse button of a text row: OnBrowse, then the end of the edit as the editor makes it.
inline void Browse(CHGItem* row)
{
    auto* edit = dynamic_cast<CHGItmEdit*>(row);
    ASSERT_NE(edit, nullptr) << "not a text row";
    CHGTextEditSession session(*edit);
    std::string text = edit->GetValueText();
    const bool taken = session.Browse(text);
    session.End(!taken, text);
}

class ProcessingFixture {
public:
    explicit ProcessingFixture(SFixtureOptions options = {})
    {
        files = WriteProjectFiles(dir.path());
        labels.Fill();
        adaptors.RegisterUnits();
        document = std::make_unique<CVlmDocument>(SVlmDocumentServices{ui, watchers, detection, &labels});
        if (options.withProject) {
            std::unique_ptr<CVlmProject> project = MakeProcessingProject(files);
            EXPECT_NE(project, nullptr);
            if (project != nullptr && options.adjust)
                options.adjust(*project, files);
            document->SetProject(std::move(project));
        }
        document->AddView(&hints);
        grid.SetUiServices(&ui);
        run = std::make_unique<CVlmSimulationRunPlaceholder>(*document);
        SVlmProjectRowContext context;
        context.document = document.get();
        context.adaptors = &adaptors;
        context.expertMode = options.expert;
        tree = std::make_unique<CVlmProcessingTree>(grid, context, run.get(), &window);
        tree->OnInitialUpdate();
    }
    ~ProcessingFixture()
    {
        tree.reset();
        grid.DeleteAllItems();
    }

    CVlmSimulationParameters& Parameters() const { return *document->GetProject()->GetParameters(); }
    CVlmDataFile* Extra() const { return Parameters().m_externalDataFiles.at(0).get(); }
    // The project's `index`th sensor of a kind.
    template <class Kind> Kind* Sensor(std::size_t index = 0) const
    {
        for (const auto& sensor : Parameters().m_sensors)
            if (auto* kind = dynamic_cast<Kind*>(sensor.get()); kind && index-- == 0)
                return kind;
        return nullptr;
    }
    // The row of a sensor.
    template <class Row = CItmSensor> Row* SensorRow(const CVlmSensor* sensor) const
    {
        return dynamic_cast<Row*>(tree->FindSensorRow(sensor));
    }
    std::vector<std::string> TopLevel() const { return ChildLabels(grid.GetRoot()); }
    CHGItem* Top(const std::string& label) const { return Find(grid.GetRoot(), {label}); }
    std::int32_t BadColor() const { return static_cast<std::int32_t>(GridRgb(120, 0, 0)); }

    testsupport::TempDir dir;
    SProjectFiles files;
    testsupport::FakeUiServices ui;
    testsupport::FakeDataFileWatchers watchers;
    testsupport::FakeDataFileTypeDetection detection;
    CVlmChannelLabels labels;
    CVlmAdaptorSet adaptors;
    std::unique_ptr<CVlmDocument> document;
    HintRecorder hints;
    testsupport::RecordingGrid grid{400, 600, 20};
    FakeWindow window;
    std::unique_ptr<CVlmSimulationRunPlaceholder> run;
    std::unique_ptr<CVlmProcessingTree> tree;
};

} // namespace processingtest
