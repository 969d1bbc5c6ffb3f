/*
 * Gives the graph view tests a fixture: View1DTest puts a CVlmView1D on the value view tests'
 * CValueProject, with the simulation running from 10 to 20 seconds, and builds a fresh view for
 * each test in SetUp. Helpers find field definitions in the generated files, turn graph rectangles
 * into client points, drop graphs at the end and check the count, and cast portlets and their
 * graphs. Settle pumps the project's dispatcher until the view has no pending or cancelled
 * queries, while WaitFor only polls, so completions stay queued until a test pumps.
 */
#pragma once
// What the graph view tests share: the value view tests' project over generated files (a
// document, the loader pumped by hand, reads that can be slowed) with a graph view on it.

#include "gui/app/actions/GraphActions.h"
#include "gui/app/model/Project.h"
#include "gui/viewing/graphs/Vlm1DCurve.h"
#include "gui/viewing/graphs/Vlm1DGraphEnum.h"
#include "gui/viewing/graphs/Vlm1DGraphMeasure.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphEnumPortlet.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphMeasurePortlet.h"
#include "gui/app/views/graphs/VlmView1D.h"
#include "gui/app/views/values/tests/ValueViewProject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace view1dtest {

using namespace valuetest;
using Metier_Velmar_DataModel::CVlmFieldDef;
using Metier_Velmar_Graphics::CVlm1DCurve;
using Metier_Velmar_Graphics::CVlm1DGraph;
using Metier_Velmar_Graphics::CVlm1DGraphEnum;
using Metier_Velmar_Graphics::CVlm1DGraphMeasure;
using Presentation_Velmar_Graphics::CVlm1DGraphEnumPortlet;
using Presentation_Velmar_Graphics::CVlm1DGraphMeasurePortlet;
using Presentation_Velmar_Graphics::CVlm1DGraphPortlet;

// Measure kinds of the generated files' fields.
inline constexpr int kLatitudeKind = 1;
// Compared with m_measureKind by MeasureOfKind.
inline constexpr int kAltitudeKind = 13;
inline constexpr int kImmersionKind = 14;

// Waits without pumping: completions stay queued.
inline bool WaitFor(const std::function<bool()>& done)
{
    using namespace std::chrono_literals;
    // Gives up after 10 seconds and returns false.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Sleeps 200 microseconds between checks of done.
        std::this_thread::sleep_for(200us);
    }
    return true;
}

class View1DTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Stops each test when the project's files were not written.
        ASSERT_TRUE(project.written);
        auto& parameters = *project.Project().GetParameters();
        // Set before MakeView, so the view is built over a 10 to 20 second simulation.
        parameters.m_simulationBegin = Seconds(10);
        parameters.m_simulationEnd = Seconds(20);
        MakeView();
    }
    void TearDown() override { DropView(); }

    void MakeView()
    {
        view = std::make_unique<CVlmView1D>(Services());
        view->resize(640, 480);
        // The view joins the document before its initial update.
        project.document->AddView(view.get());
        view->OnInitialUpdate();
    }
    void DropView()
    {
        // Removal is skipped when no view is held, so a second DropView only resets.
        if (view)
            project.document->RemoveView(view.get());
        view.reset();
    }
    SVlmView1DServices Services()
    {
        return {project.document.get(), &project.queries, &project.cache, &project.source, &project.configuration,
                &project.adaptors};
    }
    // Every query finished and delivered.
    bool Settle()
    {
        // Both pending and cancelled queries must be empty before this returns true.
        return project.dispatcher.PumpUntil(
            [this] { return view->GetPendingQueries().empty() && view->GetCancelledQueries().empty(); });
    }

    CVlmMeasureDef* MeasureOfKind(CVlmDataFile* file, int channel, int kind, int skip = 0) const
    {
        // Returns the match after skip earlier ones: skip 1 gives the second measure of that kind;
        // null when the layer is missing or there are fewer matches.
        if (CVlmDataLayer* layer = project.Layer(file, channel))
            for (const auto& definition : layer->m_measureDefs)
                if (definition->m_measureKind == kind && skip-- == 0)
                    return definition.get();
        return nullptr;
    }
    CVlmMeasureDef* Depth() const { return project.Measure(project.Input(), Persistance_Kvf_Velin::E_velinDepth, "Depth"); }
    CVlmMeasureDef* GpsAltitude(CVlmDataFile* file = nullptr) const
    {
        return MeasureOfKind(file != nullptr ? file : project.Input(), Persistance_Kvf_Velin::E_velinGps1, kAltitudeKind);
    }
    CVlmMeasureDef* Latitude(CVlmDataFile* file = nullptr) const
    {
        return project.Measure(file != nullptr ? file : project.Input(), Persistance_Kvf_Velin::E_velinGps1, "Latitude");
    }
    CVlmEnumDef* GpsMode() const { return project.Enum(project.Input(), Persistance_Kvf_Velin::E_velinGps1, "GPS Mode"); }

    // Client points: the gap above the first graph, inside the graph, below the last.
    static QPoint Above() { return {100, 3}; }
    QPoint Inside(const CVlm1DGraphPortlet* graph) const
    {
        const auto& rect = graph->GetRect();
        // The rectangle's centre minus the scroll position; with top 0, bottom 200 and a scroll of
        // 50 the point is at y 50.
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 - view->ScrollPosition()};
    }
    QPoint Below() const
    {
        // With no graphs the bottom counts as 0, so the point is at y 5.
        const int bottom = view->GetGraphs().empty() ? 0 : view->GetGraphs().back()->GetRect().bottom;
        return {100, bottom + 5 - view->ScrollPosition()};
    }
    // A graph dropped at the end; its portlet.
    CVlm1DGraphPortlet* DropAtEnd(CVlmFieldDef* definition)
    {
        // The count before the drop; the drop must add one graph.
        const std::size_t before = view->GetGraphs().size();
        EXPECT_TRUE(view->CanDrop(Below(), definition));
        EXPECT_TRUE(view->Drop(Below(), definition));
        EXPECT_EQ(view->GetGraphs().size(), before + 1);
        // The new graph is the last one.
        return view->GetGraphs().empty() ? nullptr : view->GetGraphs().back().get();
    }
    CVlm1DGraphMeasurePortlet* Measure(std::size_t index) const
    {
        // at throws on a bad index; the cast gives null for a portlet that is not a measure graph.
        return dynamic_cast<CVlm1DGraphMeasurePortlet*>(view->GetGraphs().at(index).get());
    }
    CVlm1DGraphMeasure* ModelOf(CVlm1DGraphPortlet* graph) const
    {
        return dynamic_cast<CVlm1DGraphMeasure*>(graph->GetGraph());
    }

    CValueProject project;
    std::unique_ptr<CVlmView1D> view;
};

} // namespace view1dtest
