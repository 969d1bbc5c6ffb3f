// The graph view on the real document and its watchers, over packet files on disk that are
// emptied, deleted and written again under the views: the monitor's notices go through the
// document to the view.
#include "View1DProject.h"
#include "gui/app/model/ProjectFile.h"
#include "gui/app/shell/ProjectDocument.h"
#include "gui/viewing/DataFileWatchers.h"

#include <filesystem>

using namespace view1dtest;
using Persistance_Kvf_Velin::E_velinGps1;

namespace {

// Counts the content-change hints of each data file.
class CContentHints final : public Application::IDocumentView {
public:
    // The document calls OnUpdate on every view for every hint. Only content-change hints are
    // counted, keyed by the object passed, so a test can save a count and wait for it to rise.
    void OnUpdate(Application::IDocumentView*, int hint, Persistance::CObject* object) override
    {
        if (hint == kHintDataFileContentChanged)
            ++counts[object];
    }
    // Reading counts with operator[] inserts a zero entry for a file not seen yet, so waits on a
    // fresh file start from zero.
    std::map<const Persistance::CObject*, int> counts;
};

class View1DFileChangesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteInputFile(Path("mission.velin"), false));
        ASSERT_TRUE(velouttest::WriteVeloutFile(Path("mission.velout"), CValueProject::Results()));
        {
            // The project object is scoped so it is written and gone before the document opens the
            // same file.
            CVlmProject project(Path("mission.velin"), Path("mission.velout"));
            project.GetParameters()->m_simulationBegin = Seconds(10);
            project.GetParameters()->m_simulationEnd = Seconds(20);
            std::string error;
            ASSERT_TRUE(Metier_Velmar::WriteProjectFile(project, Path("mission.vlprj"), error)) << error;
        }
        labels.Fill();
        adaptors.RegisterUnits();
        adaptors.ApplyConfiguration(configuration);
        document = std::make_unique<CVlmProjectDocument>(SVlmDocumentServices{ui, watchers, detection, &labels},
                                                         CVlmProjectDocument::SHooks{});
        ASSERT_TRUE(document->OnOpenDocument(Path("mission.vlprj")));
        document->AddView(&hints);
        view = std::make_unique<CVlmView1D>(
            SVlmView1DServices{document.get(), &queries, &watchers.GetCache(), nullptr, &configuration, &adaptors});
        view->resize(640, 480);
        document->AddView(view.get());
        view->OnInitialUpdate();
        // The project file sets the processing period to 10 to 20 s, and the view opens on that
        // period's start.
        ASSERT_EQ(view->GetVisibleSpan().start.GetTicks(), Seconds(10).GetTicks());
        // The monitor's first look finds both files there.
        ASSERT_TRUE(dispatcher.PumpUntil([this] { return hints.counts[Input()] > 0 && hints.counts[Output()] > 0; }));
    }
    // The view is removed and destroyed before the document drops its contents. The null checks
    // cover a SetUp that stopped before making the document or the view.
    void TearDown() override
    {
        if (view)
            document->RemoveView(view.get());
        view.reset();
        if (document) {
            document->RemoveView(&hints);
            document->DeleteContents();
        }
        document.reset();
    }

    std::string Path(const std::string& name) const { return (dir.path() / name).string(); }
    CVlmDataFile* Input() const { return document->GetProject()->GetParameters()->m_inputDataFile.get(); }
    CVlmDataFile* Output() const { return document->GetProject()->GetParameters()->m_outputDataFile.get(); }
    // Returns nullptr when the file has no layer for that channel or the layer has no field of
    // that name.
    CVlmMeasureDef* Field(CVlmDataFile* file, int channel, const std::string& name) const
    {
        if (auto* layer = document->GetProject()->GetDataModel()->FindLayer(file, std::uint16_t(channel)))
            for (const auto& definition : layer->m_measureDefs)
                if (definition->m_name == name)
                    return definition.get();
        return nullptr;
    }
    void DropAtEnd(CVlmFieldDef* definition)
    {
        // Aims 5 px below the last graph's bottom, or at 5 px with no graphs, so the drop appends
        // a graph. Subtracting the scroll position turns content coordinates into viewport ones.
        const int bottom = view->GetGraphs().empty() ? 0 : view->GetGraphs().back()->GetRect().bottom;
        ASSERT_TRUE(view->Drop({100, bottom + 5 - view->ScrollPosition()}, definition));
    }
    // Every query finished and delivered.
    bool Settle()
    {
        // Both lists must be empty, since a cancelled query still pending delivery could change
        // the datasets after the wait.
        return dispatcher.PumpUntil(
            [this] { return view->GetPendingQueries().empty() && view->GetCancelledQueries().empty(); });
    }
    // The monitor saw the file change and the document told the views.
    bool SeenChange(const CVlmDataFile* file, int before)
    {
        // The caller saves before ahead of touching the file, so only a notice sent after the
        // change ends the wait.
        return dispatcher.PumpUntil([&] { return hints.counts[file] > before; });
    }
    // The curve of the graph draws data of a dataset.
    bool Draws(std::size_t graph) const
    {
        // Graph is expected to be a measure portlet with at least one curve, and only its first
        // curve is checked.
        auto* measure = dynamic_cast<CVlm1DGraphMeasurePortlet*>(view->GetGraphs().at(graph).get());
        auto* model = dynamic_cast<CVlm1DGraphMeasure*>(measure->GetGraph());
        return measure->GetDataset(model->m_curves.front().get()) != nullptr;
    }

    testsupport::TempDir dir;
    testsupport::ManualDispatcher dispatcher;
    CVlmDataFileWatchers watchers{dispatcher, nullptr, std::chrono::milliseconds(10), std::chrono::milliseconds(5)};
    testsupport::FakeUiServices ui;
    testsupport::FakeDataFileTypeDetection detection;
    CVlmChannelLabels labels;
    Application_Velmar_Configuration::CVlmCnfConfigFile configuration;
    CVlmAdaptorSet adaptors;
    CAsyncQueryManager queries{dispatcher};
    // Members are destroyed in reverse order, so the view and the document go before the queries,
    // watchers and dispatcher they were given. The temporary directory goes last.
    std::unique_ptr<CVlmProjectDocument> document;
    CContentHints hints;
    std::unique_ptr<CVlmView1D> view;
};

} // namespace

TEST_F(View1DFileChangesTest, WhatWasReadOfAFileThatShrankOrWentIsNoLongerDrawn)
{
    // Graph 0 reads the input's GPS channel and graph 1 reads the result file's standard channel,
    // so each file change touches one graph.
    DropAtEnd(Field(Input(), E_velinGps1, "Latitude"));
    DropAtEnd(Field(Output(), kStandard, "Heading"));
    ASSERT_EQ(view->GetGraphs().size(), 2u);
    ASSERT_TRUE(Settle());
    ASSERT_NE(view->FindDataset(Input(), E_velinGps1), nullptr);
    ASSERT_NE(view->FindDataset(Output(), kStandard), nullptr);
    ASSERT_TRUE(Draws(0) && Draws(1));

    // The result file emptied in place: its graph goes blank, the other keeps its data, and a
    // refresh brings nothing back.
    int seen = hints.counts[Output()];
    // Truncating to zero bytes leaves the file in place with nothing to read, unlike the removal
    // further on.
    std::filesystem::resize_file(Output()->m_path, 0);
    ASSERT_TRUE(SeenChange(Output(), seen));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(view->FindDataset(Output(), kStandard), nullptr);
    EXPECT_FALSE(Draws(1));
    EXPECT_TRUE(Draws(0));
    // The refresh asks again, and the emptied file must not bring back the old data.
    view->OnRefresh();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Draws(1));
    EXPECT_TRUE(Draws(0));

    // The input file deleted: the same.
    seen = hints.counts[Input()];
    std::filesystem::remove(Input()->m_path);
    ASSERT_TRUE(SeenChange(Input(), seen));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(view->FindDataset(Input(), E_velinGps1), nullptr);
    EXPECT_FALSE(Draws(0));
    view->OnRefresh();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Draws(0));

    // The result file written again under its name: its data come back.
    ASSERT_TRUE(velouttest::WriteVeloutFile(Output()->m_path, CValueProject::Results()));
    // Pumps until the dataset is back with its 11 samples and no query is pending. This is needed
    // because the monitor's notice and the new read come after an unknown number of pumps.
    ASSERT_TRUE(dispatcher.PumpUntil([this] {
        const auto* dataset = view->FindDataset(Output(), kStandard);
        return dataset != nullptr && dataset->GetSamples().size() == 11u && view->GetPendingQueries().empty();
    }));
    EXPECT_TRUE(Draws(1));
    // The input file is still deleted, so graph 0 stays blank.
    EXPECT_FALSE(Draws(0));
}
