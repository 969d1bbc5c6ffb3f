// The operator's whole session on a sample mission, through the windowed program: open the
// project, Process with the real engine, fields dropped on the graphs and the values, the
// cursor moved, the result exported to KML, processed again under the graphs, closed.
#include "gui/app/frame/tests/AppFixture.h"

#include "gui/grid/model/HGItmStatic.h"
#include "gui/app/document/UpdateHint.h"
#include "gui/app/rows/view/ViewProcessing.h"
#include "gui/app/shell/ProjectDocument.h"
#include "gui/tools/ToolMessages.h"
#include "gui/app/tooldialogs/ConverterDialog.h"
#include "gui/app/tooldialogs/ToolDialogRunners.h"
#include "gui/tools/tests/FakeChildSupport.h"
#include "gui/viewing/DataModel.h"
#include "gui/app/views/graphs/VlmView1D.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphMeasurePortlet.h"
#include "gui/viewing/graphs/widgets/tests/GraphPortletFixture.h"
#include "gui/app/views/values/ViewValue.h"
#include "testsupport/gui/qt/QtTestMain.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>

using namespace Application_Velmar;
using namespace Outils_Application;
using Metier_Velmar_DataModel::CVlmEnumDef;
using Metier_Velmar_DataModel::CVlmMeasureDef;
using Persistance_Kvf_Velin::E_velinGps1;
using Persistance_Kvf_Velin::E_velinImu;

namespace {

using AppEndToEnd = apptest::AppTest;

// Pumps the user-interface queue until `done` or the timeout.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    // Each check first drains the Qt event queue, so the engine's output, watcher notices and
    // query replies posted so far are delivered before `done` looks at the state;
    // `faketest::WaitFor` repeats this until `done` holds or `timeout` passes.
    return faketest::WaitFor(
        [&] {
            QCoreApplication::processEvents();
            return done();
        },
        timeout);
}

std::size_t Occurrences(const std::string& text, const std::string& word)
{
    std::size_t count = 0;
    // Counts matches that do not overlap, because each search restarts just past the previous
    // match: "aa" is found twice in "aaaa", not three times.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++count;
    return count;
}

} // namespace

TEST_F(AppEndToEnd, OpenProcessViewExportProcessAgainClose)
{
    testsupport::mission::MissionResult mission;
    const std::string projectPath = WriteMissionProject(mission);
    // `WriteMissionProject` reports trouble as recorded test failures rather than through its
    // return value, so the test stops here if writing the mission raised any.
    ASSERT_FALSE(HasFailure());
    WriteConfiguration(1);
    SVlmAppEnvironment environment = Environment();
    environment.executablePath = std::string(INERTIAL_BIN_DIR) + "/MarvoINS"; // the engine beside it
    environment.watchersFactory = nullptr;
    auto app = std::make_unique<CVlmApp>(environment);
    ASSERT_TRUE(app->InitInstance({projectPath}));
    CVlmProjectMainFrame& frame = *app->GetMainFrame();
    frame.resize(1280, 860);
    ASSERT_TRUE(testsupport::ShowActive(frame));
    CVlmProjectDocument& document = *app->GetDocument();
    ASSERT_NE(document.GetProject(), nullptr);
    auto& model = *document.GetProject()->GetDataModel();
    CVlmDataFile* input = document.GetProject()->GetParameters()->m_inputDataFile.get();
    CVlmDataFile* result = document.GetProject()->GetParameters()->m_outputDataFile.get();
    ASSERT_TRUE(input != nullptr && result != nullptr);
    // A layer counts only when the model has one for this file and channel and marks it present.
    const auto present = [&](CVlmDataFile* file, std::uint16_t channel) {
        const auto* layer = model.FindLayer(file, channel);
        return layer != nullptr && layer->m_present;
    };
    // Requires exactly `runs` completion lines in the output, so after the second click a
    // completion line left over from the first run is not enough: the count must reach 2.
    const auto processed = [&](std::size_t runs) {
        return !document.IsSimulationRunning() &&
               Occurrences(OutputText(*app), "Simulation completed") == runs && present(result, 0);
    };

    // Process, from the processing view's button.
    ASSERT_NE(frame.GetProcessingView(), nullptr);
    frame.GetProcessingView()->GetButton()->click();
    // The click starts the run before returning, so the state is checked right away; a message box
    // shown instead of a run is printed through its id.
    ASSERT_TRUE(document.IsSimulationRunning()) << testing::PrintToString(services.MessageIds());
    ASSERT_TRUE(PumpUntil([&] { return processed(1); }, std::chrono::minutes(2))) << OutputText(*app);
    // The input's layers are waited for on their own, because the result layer can become present
    // before them.
    ASSERT_TRUE(PumpUntil([&] { return present(input, E_velinImu) && present(input, E_velinGps1); }));
    EXPECT_TRUE(services.messages.empty()) << testing::PrintToString(services.MessageIds());

    // An IMU measure and the GPS mode onto the graphs, the result's heading onto the values.
    CVlmMeasureDef* fog = nullptr;
    // `fog == nullptr` keeps the first definition of that kind; the heading loop below keeps the
    // last one named "Heading".
    for (const auto& definition : model.FindLayer(input, E_velinImu)->m_measureDefs)
        if (definition->m_measureKind == 24 && fog == nullptr)
            fog = definition.get();
    CVlmEnumDef* mode = model.FindLayer(input, E_velinGps1)->FindEnumDef(2);
    CVlmMeasureDef* heading = nullptr;
    for (const auto& definition : model.FindLayer(result, 0)->m_measureDefs)
        if (definition->m_name == "Heading")
            heading = definition.get();
    ASSERT_TRUE(fog && mode && heading);
    CVlmView1D* graphs = frame.GetView1D();
    CVlmViewValue* values = frame.GetValueView();
    ASSERT_TRUE(graphs->Drop({100, 5}, fog));
    // Dropping near the top and then near the bottom edge must give two graphs; the count checks
    // that the second drop adds a graph.
    ASSERT_TRUE(graphs->Drop({100, graphs->height() - 5}, mode));
    ASSERT_EQ(graphs->GetGraphs().size(), 2u);
    ASSERT_TRUE(values->Drop(values->rect().center(), heading));
    auto& settings = *document.GetProject()->GetInstantValuesSettings();
    ASSERT_EQ(settings.m_measures.size(), 1u);
    const auto* headingEntry = settings.m_measures.front().get();
    // The result's heading on the graphs too, for the second run.
    ASSERT_TRUE(graphs->Drop({100, graphs->height() - 5}, heading));
    ASSERT_EQ(graphs->GetGraphs().size(), 3u);
    // True only with no pending queries, exactly three datasets, no graph still loading, and more
    // than 20 samples in every dataset.
    const auto loaded = [&] {
        if (!graphs->GetPendingQueries().empty() || graphs->GetDatasets().size() != 3)
            return false;
        for (const auto& graph : graphs->GetGraphs())
            if (graph->IsLoading())
                return false;
        return std::all_of(graphs->GetDatasets().begin(), graphs->GetDatasets().end(),
                           [](const auto& dataset) { return dataset->GetSamples().size() > 20; });
    };
    ASSERT_TRUE(PumpUntil(loaded));

    // The cursor over the middle of the IMU graph: the instant and the heading's value.
    auto* imuGraph = dynamic_cast<Presentation_Velmar_Graphics::CVlm1DGraphMeasurePortlet*>(graphs->GetGraphs()[0].get());
    ASSERT_NE(imuGraph, nullptr);
    // Centre of the IMU graph's plotting area, in the host view's coordinates, which
    // `RouteMouseMove` and `TimeAtPoint` both take.
    const QRectF area = graphtest::PlottingAreaInHost(*imuGraph);
    const QPoint point(int(area.center().x()), int(area.center().y()));
    graphs->RouteMouseMove({}, point);
    Outils_Temps::CDateTimeSpan time(0);
    ASSERT_TRUE(graphs->TimeAtPoint(point, time));
    // Moving the cursor over the graphs sets the value view's instant to the time under the
    // cursor, to the tick.
    EXPECT_EQ(values->GetInstant().GetTicks(), time.GetTicks());
    ASSERT_TRUE(PumpUntil([&] { return values->GetQueries().PendingCount() == 0; }));
    ASSERT_NE(values->RowOfEntry(headingEntry), nullptr);
    const std::string headingText = values->RowOfEntry(headingEntry)->GetValueText();
    EXPECT_FALSE(headingText.empty());
    // The heading's graph echoes the value view's instant.
    auto* headingGraph = dynamic_cast<Presentation_Velmar_Graphics::CVlm1DGraphMeasurePortlet*>(graphs->GetGraphs()[2].get());
    ASSERT_NE(headingGraph, nullptr);
    ASSERT_EQ(headingGraph->GetEchoes().size(), 1u);
    EXPECT_EQ(headingGraph->GetEchoes().front().fieldIndex, heading->m_fieldIndex);

    // Tools > Export: the result file to KML through the suite's exporter.
    auto& exporter = *app->GetConfiguration()->m_simpleExporter->m_general;
    // Set before the command runs, so the exporter reads these values; `m_openAtEnd` is set to
    // "false".
    Application::SetString(*exporter.m_openAtEnd, "false");
    Application::SetString(*exporter.m_idxSource, "1");
    Application::SetString(*exporter.m_idxFormat, "1");
    // Answers dialog requests made through the services: any request other than the export dialog
    // with export arguments returns false.
    services.dialogHandler = [&](int id, DialogArguments& arguments) {
        auto* exportArguments = dynamic_cast<SExportDialogArguments*>(&arguments);
        if (id != IDD_EXPORT || exportArguments == nullptr)
            return false;
        SToolDialogContext context;
        context.configuration = app->GetConfiguration();
        context.services = &services;
        context.adaptors = &app->GetAdaptors();
        context.output = &frame;
        context.programFolder = INERTIAL_BIN_DIR;
        // `RunExportDialog` runs a modal loop, so its Start button can only be pressed from a
        // timer that fires inside that loop once the converter dialog is the active modal widget.
        QTimer::singleShot(20, [] {
            if (auto* dialog = qobject_cast<CConverterDialog*>(QApplication::activeModalWidget()))
                dialog->StartButton()->click();
        });
        return RunExportDialog(&frame, context, *exportArguments->parameters) == IDOK;
    };
    EXPECT_TRUE(frame.ExecuteCommand(ID_TOOLS_EXPORT));
    // Exactly one dialog, the export one, is asked for during the command.
    EXPECT_EQ(services.dialogs, std::vector<int>{IDD_EXPORT});
    const std::string kml = testsupport::ReadFileBytes(mission.output.string() + ".kml");
    EXPECT_NE(kml.find("<kml"), std::string::npos) << OutputText(*app);
    // The sum of coordinate tags and commas must pass 100, a rough sign that many positions were
    // written and not just the KML header.
    EXPECT_GT(Occurrences(kml, "<coordinates>") + Occurrences(kml, "<gx:coord>") + Occurrences(kml, ","), 100u);

    // Process again under the graphs: the new result takes the old one's place; the views reload.
    // The project changed since: saved first, the result overwritten (Yes).
    const auto* resultDataset = graphs->FindDataset(result, 0);
    ASSERT_NE(resultDataset, nullptr);
    // Kept to compare with the second run, which processes the same mission.
    const std::size_t resultSamples = resultDataset->GetSamples().size();
    shelltest::RecordingView hints;
    document.AddView(&hints);
    // The Yes answer is queued before the click, so the overwrite question is answered without a
    // user.
    services.messageAnswers = {MessageAnswer::Yes};
    frame.GetProcessingView()->GetButton()->click();
    // The overwrite question must be the only message raised by the second click.
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgOverwriteResult});
    ASSERT_TRUE(document.IsSimulationRunning()) << testing::PrintToString(services.MessageIds());
    // The operator keeps moving the cursor over the graphs while the new result is written.
    int step = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            // `step` cycles through 1…9, 0, giving x from 0.1 to 0.82 of the plotting width; for
            // step 3, 0.1 + 0.08 × 3 = 0.34. Each check moves the cursor once while the engine
            // rewrites the result.
            graphs->RouteMouseMove({}, QPoint(int(area.left() + (0.1 + 0.08 * (++step % 10)) * area.width()), point.y()));
            return processed(2);
        },
        std::chrono::minutes(2)))
        << OutputText(*app);
    ASSERT_EQ(graphs->GetGraphs().size(), 3u);
    // Another file at the result's path: the watchers tell the views, and the graphs read it again.
    const auto heard = [&](int hint, Persistance::CObject* object) {
        // `hints` and `objects` are parallel vectors recorded together, so index `i` pairs a hint
        // with its object.
        for (std::size_t i = 0; i < hints.hints.size(); ++i)
            if (hints.hints[i] == hint && hints.objects[i] == object)
                return true;
        return false;
    };
    // The result file is first emptied by the new run, then filled again; the shrink notice is
    // waited for, and the content-changed and processing-ended notices must already be recorded by
    // then.
    EXPECT_TRUE(PumpUntil([&] { return heard(kHintDataFileShrank, result); }));
    EXPECT_TRUE(heard(kHintDataFileContentChanged, result));
    EXPECT_TRUE(heard(kHintProcessingEnded, nullptr));
    // On failure the number of datasets shows which reload did not happen.
    ASSERT_TRUE(PumpUntil(loaded)) << graphs->GetDatasets().size();
    document.RemoveView(&hints);
    ASSERT_NE(graphs->FindDataset(result, 0), nullptr);
    // The same mission processed again must give as many result samples as the first run.
    EXPECT_EQ(graphs->FindDataset(result, 0)->GetSamples().size(), resultSamples);
    ASSERT_EQ(settings.m_measures.size(), 1u);
    graphs->RouteMouseMove({}, point);
    ASSERT_TRUE(PumpUntil([&] { return values->GetQueries().PendingCount() == 0; }));
    ASSERT_NE(values->RowOfEntry(settings.m_measures.front().get()), nullptr);
    // Same cursor point, same result: the heading text must match the first reading.
    EXPECT_EQ(values->RowOfEntry(settings.m_measures.front().get())->GetValueText(), headingText);
    // Reloading the result must leave exactly one echo on the heading graph.
    EXPECT_EQ(headingGraph->GetEchoes().size(), 1u);
    EXPECT_EQ(services.MessageIds(), std::vector<int>{kMsgOverwriteResult});
    // The save done before the second run leaves the document unmodified after it.
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(OutputText(*app).find("ERROR"), std::string::npos) << OutputText(*app);

    // Closed, then the frame goes.
    ASSERT_TRUE(frame.ExecuteCommand(ID_FILE_NEW));
    // Still only the overwrite message: closing the project asks nothing more.
    EXPECT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(document.GetProject(), nullptr);
    EXPECT_TRUE(graphs->GetGraphs().empty());
    // Events posted during the session are drained before exit, and again after the app is
    // destroyed, so that nothing queued is left for the next test.
    QCoreApplication::processEvents();
    app->OnAppExit();
    app->ExitInstance(0);
    app.reset();
    QCoreApplication::processEvents();
}
