// The graph view on the sample mission: its input file and the result file the built engine
// writes, the document's loader and the value view linked. An IMU measure and the GPS mode
// dropped from the model get their data; the cursor moves the value view's instant and its
// echo markers.
#include "gui/viewing/graphs/widgets/tests/GraphPortletFixture.h"
#include "gui/app/views/graphs/tests/View1DProject.h"
#include "gui/grid/model/HGItmStatic.h"
#include "testsupport/gui/qt/QtTestMain.h"
#include "testsupport/mission/ProcessedMission.h"

#include <QHBoxLayout>


using namespace view1dtest;
using Persistance_Kvf_Velin::E_velinGps1;
using Persistance_Kvf_Velin::E_velinImu;

namespace {

// The processed mission is made once for the whole suite and shared; each test gets its own
// document, adaptors, labels and query manager.
class SampleMissionGraphs : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_mission = new testsupport::mission::ProcessedMission();
        // A failure of Make is kept in error rather than stopping here; SetUp checks it before
        // every test.
        s_mission->Make();
    }
    static void TearDownTestSuite()
    {
        delete s_mission;
        s_mission = nullptr;
    }

    void SetUp() override
    {
        // Stops each test at once with the mission's error text when the mission could not be
        // made.
        ASSERT_TRUE(s_mission->error.empty()) << s_mission->error;
        labels.Fill();
        adaptors.RegisterUnits();
        adaptors.ApplyConfiguration(configuration);
        document = std::make_unique<CVlmDocument>(SVlmDocumentServices{ui, watchers, detection, &labels});
        // The project reads the mission's input file and the result file written from it.
        auto project =
            std::make_unique<CVlmProject>(s_mission->result.input.string(), s_mission->result.output.string());
        // Rebuilt before the project goes to the document, so the layers the test looks up exist.
        project->RebuildDataModel();
        document->SetProject(std::move(project));
    }

    // The parameters' input data file, the file whose layers and channels the test uses.
    CVlmDataFile* Input() const { return document->GetProject()->GetParameters()->m_inputDataFile.get(); }

    static testsupport::mission::ProcessedMission* s_mission;

    // Completions wait here until the test pumps; declared before queries, which takes it, so it
    // is constructed first.
    testsupport::ManualDispatcher dispatcher;
    testsupport::FakeUiServices ui;
    testsupport::FakeDataFileWatchers watchers;
    testsupport::FakeDataFileTypeDetection detection;
    CVlmChannelLabels labels;
    Application_Velmar_Configuration::CVlmCnfConfigFile configuration;
    CVlmAdaptorSet adaptors;
    std::unique_ptr<CVlmDocument> document;
    CKvfFileCache cache;
    CAsyncQueryManager queries{dispatcher};
};
testsupport::mission::ProcessedMission* SampleMissionGraphs::s_mission = nullptr;

} // namespace

TEST_F(SampleMissionGraphs, DroppedFieldsGetTheirDataAndTheCursorMovesTheValues)
{
    auto& model = *document->GetProject()->GetDataModel();
    // Both channels are marked present in the input before their layers are looked up.
    model.SetChannelPresent(Input(), E_velinImu);
    model.SetChannelPresent(Input(), E_velinGps1);
    CVlmMeasureDef* fog = nullptr;
    // Keeps the first IMU measure of kind 24; the null test skips any later match.
    for (const auto& definition : model.FindLayer(Input(), E_velinImu)->m_measureDefs)
        if (definition->m_measureKind == 24 && fog == nullptr)
            fog = definition.get();
    CVlmEnumDef* mode = model.FindLayer(Input(), E_velinGps1)->FindEnumDef(2);
    ASSERT_TRUE(fog && mode);
    auto& settings = *document->GetProject()->GetInstantValuesSettings();
    // The entry is kept to find its row in the value view later.
    auto* fogEntry = settings.AddMeasure(*fog);
    settings.AddEnum(*mode);

    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    // Added to the layout, both widgets become children of window, which deletes them when the
    // test ends.
    auto* view = new CVlmView1D({document.get(), &queries, &cache, nullptr, &configuration, &adaptors});
    auto* values = new CVlmViewValue({document.get(), &queries, &cache, nullptr, &configuration, &adaptors});
    layout->addWidget(view, 3);
    layout->addWidget(values, 1);
    window.resize(1100, 520);
    document->AddView(view);
    document->AddView(values);
    // Linked both ways before either initial update runs.
    view->SetValueView(values);
    values->SetGraphView(view);
    values->OnInitialUpdate();
    view->OnInitialUpdate();
    window.show();

    // The first drop near the top and the second lower down give two graphs, the IMU one first.
    ASSERT_TRUE(view->Drop({100, 5}, fog));
    ASSERT_TRUE(view->Drop({100, 400}, mode));
    ASSERT_EQ(view->GetGraphs().size(), 2u);
    ASSERT_TRUE(dispatcher.PumpUntil([&] { return view->GetPendingQueries().empty(); }, std::chrono::seconds(30)));
    ASSERT_EQ(view->GetDatasets().size(), 2u);
    for (const auto& dataset : view->GetDatasets())
        EXPECT_GT(dataset->GetSamples().size(), 20u);
    // The view on the recording: the whole of it, then asked again at that sampling.
    CDateTimeSpan first(0), last(0);
    const auto& samples = view->GetDatasets().front()->GetSamples();
    ASSERT_TRUE(samples.front()->GetDateValue(0, first) && samples.back()->GetDateValue(0, last));
    view->SetVisibleSpan({first, last});
    // Asked again over the whole recording: the datasets grow from over 20 samples to over 300.
    view->UpdateDatasets();
    ASSERT_TRUE(dispatcher.PumpUntil([&] { return view->GetPendingQueries().empty(); }, std::chrono::seconds(30)));
    ASSERT_EQ(view->GetDatasets().size(), 2u);
    for (const auto& dataset : view->GetDatasets())
        EXPECT_GT(dataset->GetSamples().size(), 300u);
    auto* imuGraph = dynamic_cast<CVlm1DGraphMeasurePortlet*>(view->GetGraphs()[0].get());
    ASSERT_NE(imuGraph, nullptr);
    EXPECT_FALSE(imuGraph->IsLoading());

    // The mouse over the middle of the IMU graph: the cursor, the instant, the echo.
    const QRectF area = graphtest::PlottingAreaInHost(*imuGraph);
    // The centre of the IMU plotting area, in host coordinates.
    const QPoint point(int(area.center().x()), int(area.center().y()));
    view->RouteMouseMove({}, point);
    CDateTimeSpan time(0);
    ASSERT_TRUE(view->TimeAtPoint(point, time));
    // The value view's instant equals the time under the mouse exactly, tick for tick.
    EXPECT_EQ(values->GetInstant().GetTicks(), time.GetTicks());
    ASSERT_TRUE(dispatcher.PumpUntil([&] { return values->GetQueries().PendingCount() == 0; }));
    ASSERT_NE(values->RowOfEntry(fogEntry), nullptr);
    EXPECT_FALSE(values->RowOfEntry(fogEntry)->GetValueText().empty());
    ASSERT_EQ(imuGraph->GetEchoes().size(), 1u);
    const auto echo = imuGraph->GetEchoes().front();
    EXPECT_EQ(echo.fieldIndex, fog->m_fieldIndex);
    // The echo lies within 500'000 ticks of the mouse time.
    EXPECT_LE(std::llabs(echo.time.GetTicks() - time.GetTicks()), 10'000'000 / 20);

    // Moving on moves the echo.
    const QPoint later(int(area.left() + 0.8 * area.width()), point.y());
    view->RouteMouseMove({}, later);
    ASSERT_TRUE(dispatcher.PumpUntil([&] { return values->GetQueries().PendingCount() == 0; }));
    ASSERT_EQ(imuGraph->GetEchoes().size(), 1u);
    // The echo moves later by more than 10'000'000 ticks.
    EXPECT_GT(imuGraph->GetEchoes().front().time.GetTicks(), echo.time.GetTicks() + 10'000'000);
    testsupport::SaveScreenshot(window, "graph-view");

    // Both views leave the document and are unlinked before the window deletes them.
    document->RemoveView(view);
    document->RemoveView(values);
    view->SetValueView(nullptr);
    values->SetGraphView(nullptr);
}
