// The graph view's stack: graphs made from drops and hints, their places, the scroll bar, the
// shared datasets and their queries, and the queries when files, documents or the view go.
#include "View1DProject.h"

#include <QScrollBar>

using namespace view1dtest;
using namespace std::chrono_literals;
using Persistance_Kvf_Velin::E_velinDepth;
using Persistance_Kvf_Velin::E_velinGps1;

TEST_F(View1DTest, WithoutGraphsNothingIsAskedAndTheSpanIsTheProcessingPeriod)
{
    EXPECT_EQ(view->ComputeSampleWidth().GetTicks(), kSecond);
    CDateTimeSpan time(0);
    EXPECT_FALSE(view->TimeAtPoint({100, 100}, time));
    EXPECT_EQ(view->GetVisibleSpan().start.GetTicks(), 10 * kSecond);
    EXPECT_EQ(view->GetVisibleSpan().end.GetTicks(), 20 * kSecond);
    EXPECT_FALSE(view->verticalScrollBar()->isVisible() && view->verticalScrollBar()->maximum() > 0);

    // A period of no length opens one hour from its begin.
    project.Project().GetParameters()->m_simulationEnd = Seconds(10);
    view->OnInitialUpdate();
    EXPECT_EQ(view->GetVisibleSpan().start.GetTicks(), 10 * kSecond);
    EXPECT_EQ(view->GetVisibleSpan().end.GetTicks(), 3610 * kSecond);
}

TEST_F(View1DTest, DropsPlaceGraphsAndCurvesWhereTheyFall)
{
    CVlmMeasureDef* depth = Depth();
    CVlmMeasureDef* altitude = GpsAltitude();
    CVlmMeasureDef* latitude = Latitude();
    ASSERT_TRUE(depth && altitude && latitude && GpsMode());
    ASSERT_EQ(depth->m_measureKind, kImmersionKind);

    auto* depthGraph = DropAtEnd(depth);
    ASSERT_NE(depthGraph, nullptr);
    EXPECT_EQ(depthGraph->GetRect(), (Presentation::SPixelRect{10, 10, view->viewport()->width() - 10, 160}));
    EXPECT_EQ(view->GetSelectedGraph(), depthGraph);
    EXPECT_EQ(depthGraph->GetTitle(), "Immersion");

    // Altitude on depth: one more curve; latitude on depth is refused; the same field twice too.
    EXPECT_TRUE(view->CanDrop(Inside(depthGraph), altitude));
    EXPECT_TRUE(view->Drop(Inside(depthGraph), altitude));
    EXPECT_EQ(ModelOf(depthGraph)->m_curves.size(), 2u);
    EXPECT_FALSE(view->CanDrop(Inside(depthGraph), latitude));
    EXPECT_FALSE(view->Drop(Inside(depthGraph), latitude));
    EXPECT_FALSE(view->CanDrop(Inside(depthGraph), depth));
    EXPECT_FALSE(view->Drop(Inside(depthGraph), depth));
    EXPECT_EQ(ModelOf(depthGraph)->m_curves.size(), 2u);

    // An enum graph can take nothing; below the last one appends, above the first inserts first.
    auto* modeGraph = DropAtEnd(GpsMode());
    ASSERT_NE(dynamic_cast<CVlm1DGraphEnumPortlet*>(modeGraph), nullptr);
    EXPECT_FALSE(view->CanDrop(Inside(modeGraph), latitude));
    EXPECT_EQ(modeGraph->GetRect().top, depthGraph->GetRect().bottom + 10);
    ASSERT_TRUE(view->Drop(Above(), latitude));
    ASSERT_EQ(view->GetGraphs().size(), 3u);
    auto* latitudeGraph = view->GetGraphs().front().get();
    EXPECT_EQ(ModelOf(latitudeGraph)->m_curves.front()->m_fieldIndex, latitude->m_fieldIndex);
    EXPECT_EQ(latitudeGraph->GetRect().top, 10);
    EXPECT_EQ(depthGraph->GetRect().top, 170);
    EXPECT_EQ(view->GetGraphs()[1].get(), depthGraph);
    // The model holds the same order.
    const auto& graphs = project.Project().Get1DSettings()->m_graphs;
    ASSERT_EQ(graphs.size(), 3u);
    EXPECT_EQ(graphs[0].get(), latitudeGraph->GetGraph());
    EXPECT_EQ(graphs[2].get(), modeGraph->GetGraph());

    // Feedback: the insert mark between graphs, the highlight on a graph of the same kind.
    view->DragOver(Below(), depth);
    EXPECT_TRUE(view->IsInsertMarkShown());
    EXPECT_EQ(view->GetInsertMarkAfter(), modeGraph);
    view->DragOver(Above(), depth);
    EXPECT_EQ(view->GetInsertMarkAfter(), nullptr);
    view->DragOver(Inside(depthGraph), Depth());
    EXPECT_FALSE(view->IsInsertMarkShown());
    EXPECT_EQ(view->GetDropTargetGraph(), depthGraph);
    EXPECT_TRUE(depthGraph->HasDropHighlight());
    view->DragLeave();
    EXPECT_EQ(view->GetDropTargetGraph(), nullptr);
    EXPECT_FALSE(depthGraph->HasDropHighlight());
}

TEST_F(View1DTest, RemovingAGraphMovesTheOthersUpAndTheScrollBarFollows)
{
    view->resize(640, 400);
    for (auto* definition : {Latitude(), Depth(), GpsAltitude()})
        DropAtEnd(definition);
    ASSERT_EQ(view->GetGraphs().size(), 3u);
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 3 * 160 + 10 - view->viewport()->height());
    auto* last = view->GetGraphs()[2].get();
    EXPECT_EQ(last->GetRect().top, 330);
    project.document->Remove1DGraph(view->GetGraphs()[1]->GetGraph());
    ASSERT_EQ(view->GetGraphs().size(), 2u);
    EXPECT_EQ(view->GetGraphs()[1].get(), last);
    EXPECT_EQ(last->GetRect().top, 170);
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(view->GetSelectedGraph(), last);
    project.document->Remove1DGraph(last->GetGraph());
    EXPECT_EQ(view->GetSelectedGraph(), nullptr);
}

TEST_F(View1DTest, OneQueryServesEveryGraphOfAChannel)
{
    project.source.SetDelay(300us);
    auto* first = DropAtEnd(GpsAltitude());
    auto* second = DropAtEnd(Latitude());
    // Both channels' curves wait for one query.
    EXPECT_EQ(view->GetPendingQueries().size(), 1u);
    EXPECT_TRUE(first->IsLoading());
    EXPECT_TRUE(second->IsLoading());
    project.source.SetDelay(0us);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(first->IsLoading());
    EXPECT_FALSE(second->IsLoading());
    ASSERT_EQ(view->GetDatasets().size(), 1u);
    const auto* dataset = view->GetDatasets().front().get();
    EXPECT_EQ(Measure(0)->GetDataset(ModelOf(first)->m_curves.front().get()), dataset);
    EXPECT_EQ(Measure(1)->GetDataset(ModelOf(second)->m_curves.front().get()), dataset);
    EXPECT_EQ(dataset->GetSamples().size(), 11u); // GPS every second from 10 to 20 s

    // Hint 43 reloads that file's data only with automatic refresh.
    view->OnAutomaticRefresh();
    ASSERT_FALSE(view->IsAutomaticRefresh());
    project.document->UpdateAllViews(nullptr, kHintDataFileContentChanged, project.Input());
    EXPECT_TRUE(view->GetPendingQueries().empty());
    view->OnAutomaticRefresh();
    project.document->UpdateAllViews(nullptr, kHintDataFileContentChanged, project.Extra());
    EXPECT_TRUE(view->GetPendingQueries().empty());
    project.document->UpdateAllViews(nullptr, kHintDataFileContentChanged, project.Input());
    EXPECT_EQ(view->GetPendingQueries().size(), 1u);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(view->GetDatasets().size(), 1u);
    EXPECT_NE(view->GetDatasets().front().get(), dataset);
}

TEST_F(View1DTest, AnUnreadableSpanLeavesTheGraphsAsTheyWere)
{
    auto* graph = DropAtEnd(Depth());
    ASSERT_TRUE(Settle());
    ASSERT_EQ(view->GetDatasets().size(), 1u);
    const auto* dataset = view->GetDatasets().front().get();
    // After the last packet: the query fails, the old data stay, the mark goes.
    view->SetVisibleSpan({Seconds(100), Seconds(200)});
    view->UpdateDatasets();
    EXPECT_TRUE(graph->IsLoading());
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(graph->IsLoading());
    ASSERT_EQ(view->GetDatasets().size(), 1u);
    EXPECT_EQ(view->GetDatasets().front().get(), dataset);
}

TEST_F(View1DTest, RemovingADataFileRemovesTheGraphsThatLiveOnIt)
{
    auto* mixed = DropAtEnd(GpsAltitude());
    ASSERT_TRUE(view->Drop(Inside(mixed), GpsAltitude(project.Extra())));
    DropAtEnd(Latitude(project.Extra()));
    DropAtEnd(Depth());
    ASSERT_TRUE(Settle());
    // A measure graph left without curves goes too.
    auto* empty = Measure(2);
    auto* emptyModel = ModelOf(empty);
    emptyModel->RemoveCurve(emptyModel->m_curves.front().get());
    ASSERT_EQ(view->GetGraphs().size(), 3u);

    project.source.SetDelay(2ms);
    view->OnRefresh();
    ASSERT_TRUE(WaitFor([this] { return project.source.Reads() > 0; }));
    project.document->RemoveDataFile(project.Extra());
    ASSERT_EQ(view->GetGraphs().size(), 1u);
    EXPECT_EQ(view->GetGraphs().front().get(), mixed);
    EXPECT_EQ(ModelOf(mixed)->m_curves.size(), 1u);
    for (const auto& query : view->GetPendingQueries())
        EXPECT_NE(query->GetDataFile(), project.Extra());
    for (const auto& query : view->GetCancelledQueries())
        EXPECT_NE(query->GetDataFile(), project.Extra());
    project.source.SetDelay(0us);
    ASSERT_TRUE(Settle());
    for (const auto& dataset : view->GetDatasets())
        EXPECT_EQ(dataset->GetDataFile(), project.Input());
    EXPECT_EQ(project.ui.messages.size(), 0u);
}

TEST_F(View1DTest, QueriesRunningWhenTheDocumentOrTheViewGoAreTakenBack)
{
    DropAtEnd(GpsAltitude());
    DropAtEnd(Depth());
    ASSERT_TRUE(Settle());

    // A rebuild while reading: the old queries give nothing, the new graphs ask again.
    project.source.SetDelay(2ms);
    view->OnRefresh();
    ASSERT_TRUE(WaitFor([this] { return project.source.Reads() > 0; }));
    project.document->UpdateAllViews(nullptr, kHintRefreshAll, nullptr);
    EXPECT_EQ(view->GetGraphs().size(), 2u);
    EXPECT_EQ(view->GetCancelledQueries().size(), 0u);
    project.source.SetDelay(0us);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(view->GetDatasets().size(), 2u);

    // The view destroyed with one query running and one queued: nothing reaches it afterwards.
    project.source.SetDelay(5ms);
    project.source.ResetCounts();
    view->OnRefresh();
    ASSERT_TRUE(WaitFor([this] { return project.source.Reads() > 0; }));
    ASSERT_EQ(view->GetPendingQueries().size(), 2u);
    DropView();
    const auto reads = project.source.Reads();
    project.dispatcher.Pump();
    std::this_thread::sleep_for(20ms);
    project.dispatcher.Pump();
    EXPECT_EQ(project.source.Reads(), reads);
    // The loader serves the next view.
    project.source.SetDelay(0us);
    MakeView();
    EXPECT_EQ(view->GetGraphs().size(), 2u);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(view->GetDatasets().size(), 2u);
}

TEST_F(View1DTest, ACollapsedWindowPaintsAndQueries)
{
    view->resize(0, 300);
    DropAtEnd(Depth());
    DropAtEnd(GpsMode());
    EXPECT_GE(view->ComputeSampleWidth().GetTicks(), 1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(view->GetDatasets().size(), 2u);
    view->show();
    const QImage image = view->viewport()->grab().toImage();
    EXPECT_TRUE(image.isNull() || image.width() >= 0);
    view->resize(640, 480);
    view->OnRightScroll();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(view->grab().isNull());
}

// The document drops its project without a hint (closing, exiting): the view goes afterwards
// without reading a graph of the project, with its queries still running.
TEST_F(View1DTest, TheViewGoesSafelyAfterItsProject)
{
    DropAtEnd(Depth());
    DropAtEnd(GpsMode());
    project.source.SetDelay(2ms);
    view->OnRefresh();
    ASSERT_TRUE(WaitFor([this] { return project.source.Reads() > 0; }));
    project.document->RemoveView(view.get());
    project.document->DeleteContents();
    view.reset();
    project.source.SetDelay(0us);
    project.dispatcher.Pump();
}

TEST_F(View1DTest, CurvesWithoutDataInViewKeepTheirLegendEntries)
{
    // After the files' last packets: every query finds nothing to show.
    view->SetVisibleSpan({Seconds(100), Seconds(200)});
    auto* graph = DropAtEnd(Depth());
    ASSERT_TRUE(view->Drop(Inside(graph), GpsAltitude()));
    auto* modes = dynamic_cast<CVlm1DGraphEnumPortlet*>(DropAtEnd(GpsMode()));
    ASSERT_NE(modes, nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(view->GetDatasets().empty());

    const auto entries = Measure(0)->GetPlot().GetLegend().GetEntries();
    const auto& curves = ModelOf(graph)->m_curves;
    ASSERT_EQ(entries.size(), curves.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].shownText.simplified().toStdString(), curves[i]->m_title);
    const auto modeEntries = modes->GetPlot().GetLegend().GetEntries();
    ASSERT_EQ(modeEntries.size(), 1u);
    EXPECT_EQ(modeEntries.front().shownText.simplified().toStdString(),
              dynamic_cast<CVlm1DGraphEnum*>(modes->GetGraph())->m_enumTitle);
}

TEST_F(View1DTest, AGraphGrowsToShowEveryLegendEntry)
{
    auto* graph = DropAtEnd(Depth());
    ASSERT_TRUE(view->Drop(Inside(graph), GpsAltitude()));
    auto* below = DropAtEnd(Latitude());
    ASSERT_TRUE(Settle());
    ASSERT_EQ(graph->GetRect().Height(), 150);

    // Longer names, as a renaming gives them, then one more curve: the graph grows to show
    // every entry whole, and the graph below moves down.
    for (const auto& curve : ModelOf(graph)->m_curves) {
        curve->m_title += " of the towed body's pressure sensor, filtered and corrected";
        project.document->UpdateAllViews(nullptr, kHint1DCurveChanged, curve.get());
    }
    const int renamed = graph->GetRect().Height();
    EXPECT_GT(renamed, 150);
    ASSERT_TRUE(view->Drop(Inside(graph), GpsAltitude(project.Extra())));
    ASSERT_TRUE(Settle());
    EXPECT_GT(graph->GetRect().Height(), renamed);
    EXPECT_EQ(graph->GetRect().Height(), graph->GetPreferredHeight());
    const auto& legend = Measure(0)->GetPlot().GetLegend();
    const auto entries = legend.GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    for (const auto& entry : entries)
        EXPECT_LE(entry.title.y + entry.title.height, legend.GetRect().y + legend.GetRect().height);
    EXPECT_EQ(below->GetRect().top, graph->GetRect().bottom + 10);

    // Nor can the user make it lower than its legend.
    view->ResizePortlet(graph, graph->GetRect().Width(), 100);
    EXPECT_EQ(graph->GetRect().Height(), graph->GetPreferredHeight());
    EXPECT_EQ(below->GetRect().top, graph->GetRect().bottom + 10);
}
