// Both views on the sample mission: its input file and the result file the built engine writes,
// with the real analyzer threads and the document's loader. The tree shows the layers once the
// analyzers report their channels; the value rows equal the packets a walk over every packet
// finds nearest to the instant.
#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfFile.h"
#include "gui/grid/model/HGItmStatic.h"
#include "gui/viewing/DataFileWatchers.h"
#include "gui/app/views/metadata/ViewMetadata.h"
#include "testsupport/gui/qt/QtTestMain.h"
#include "testsupport/kvf/ReferenceSampling.h"
#include "testsupport/mission/ProcessedMission.h"
#include "ValueViewProject.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using namespace valuetest;
using namespace Persistance_Kvf;

namespace {

// The document's handling of the analyzers' reports.
class CChannelSink final : public Outils_Application::IDataFileNoticeSink {
public:
    // The data model is marked first, so every view the hint then reaches already finds the
    // channel present and its layer in the model.
    void OnChannelFound(Outils_Application::DocumentGeneration, CVlmDataFile* file, std::uint16_t channelId) override
    {
        document->GetProject()->GetDataModel()->SetChannelPresent(file, channelId);
        document->UpdateAllViews(nullptr, kHintChannelFound, file);
    }
    void OnDataFileChanged(Outils_Application::DocumentGeneration, CVlmDataFile*,
                           Outils_Application::DataFileMonitorEvent) override {}
    void OnAnalyzerEnded(Outils_Application::DocumentGeneration, CVlmDataFile*) override {}

    // Null until SetUp hands it the document, which happens before the sink is given to the
    // watchers, so no report arrives while it is still null.
    CVlmDocument* document = nullptr;
};

class SampleMissionViews : public testing::Test {
protected:
    // The mission is built once for the whole suite because every test reads the same input and
    // result files; a failed build is only recorded in `error`, and SetUp turns it into a failure
    // for each test.
    static void SetUpTestSuite()
    {
        s_mission = new testsupport::mission::ProcessedMission();
        s_mission->Make();
    }
    static void TearDownTestSuite()
    {
        delete s_mission;
        s_mission = nullptr;
    }

    // The order matters: labels and adaptor units come before the document that uses them, and the
    // data model is rebuilt before the project goes to the document.
    void SetUp() override
    {
        ASSERT_TRUE(s_mission->error.empty()) << s_mission->error;
        labels.Fill();
        adaptors.RegisterUnits();
        adaptors.ApplyConfiguration(configuration);
        document = std::make_unique<CVlmDocument>(SVlmDocumentServices{ui, watchers, detection, &labels});
        auto project =
            std::make_unique<CVlmProject>(s_mission->result.input.string(), s_mission->result.output.string());
        project->RebuildDataModel();
        document->SetProject(std::move(project));
        sink.document = document.get();
        watchers.SetNoticeSink(&sink);
    }
    // Stops the analyzer threads before the fixture's members are destroyed, so no report reaches
    // the sink or the document while they go.
    void TearDown() override { watchers.StopAll(); }

    CVlmDataFile* Input() const { return document->GetProject()->GetParameters()->m_inputDataFile.get(); }
    CVlmDataFile* Output() const { return document->GetProject()->GetParameters()->m_outputDataFile.get(); }
    // The channels of a file that hold at least one packet.
    static std::set<std::uint16_t> ChannelsWithPackets(const CVlmDataFile& dataFile)
    {
        std::set<std::uint16_t> channels;
        auto file = dataFile.OpenPacketFile();
        EXPECT_NE(file, nullptr);
        for (std::uint16_t id = 0; file && id < 64; ++id)
            if (CKvfChannel* channel = file->GetChannelById(id)) {
                std::unique_ptr<CKvfPacket> packet(channel->CreatePacket());
                if (packet && channel->Rewind() && channel->ReadNext(*packet))
                    channels.insert(id);
            }
        return channels;
    }

    static testsupport::mission::ProcessedMission* s_mission;

    // Declared first because the watchers and the query manager take it, so it is built before
    // them and destroyed after them.
    testsupport::ManualDispatcher dispatcher;
    CVlmDataFileWatchers watchers{dispatcher};
    testsupport::FakeUiServices ui;
    testsupport::FakeDataFileTypeDetection detection;
    CVlmChannelLabels labels;
    Application_Velmar_Configuration::CVlmCnfConfigFile configuration;
    CVlmAdaptorSet adaptors;
    std::unique_ptr<CVlmDocument> document;
    CChannelSink sink;
    CAsyncQueryManager queries{dispatcher};
};
testsupport::mission::ProcessedMission* SampleMissionViews::s_mission = nullptr;

} // namespace

TEST_F(SampleMissionViews, TheTreeShowsTheLayersTheAnalyzersReport)
{
    // Empty at first: no analyzer has reported a channel yet, so the model marks none present.
    CVlmViewMetadata tree(document.get(), &configuration);
    document->AddView(&tree);
    tree.OnInitialUpdate();
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    // Only layers of channels that hold packets and have at least one measure or enum definition
    // are expected, since the tree is compared with this set's size.
    std::set<const CVlmDataLayer*> expected;
    for (CVlmDataFile* file : {Input(), Output()})
        for (std::uint16_t channel : ChannelsWithPackets(*file))
            if (const CVlmDataLayer* layer = document->GetProject()->GetDataModel()->FindLayer(file, channel))
                if (!layer->m_measureDefs.empty() || !layer->m_enumDefs.empty())
                    expected.insert(layer);
    ASSERT_GE(expected.size(), 5u); // IMU, GPS, DVL, depth, the standard results...
    document->StartAnalyzer(Input());
    document->StartAnalyzer(Output());
    // The analyzers run on their own threads and their reports come through the dispatcher, so
    // pumping it until the counts match is what lets the tree grow.
    ASSERT_TRUE(dispatcher.PumpUntil([&] { return tree.topLevelItemCount() == int(expected.size()); }));
    for (const CVlmDataLayer* layer : expected)
        EXPECT_NE(tree.ItemOfLayer(layer), nullptr) << layer->m_name;
    // In project order: the input file's layers, then the result file's.
    EXPECT_EQ(tree.LastItemOfFile(Input()), tree.topLevelItem(tree.indexOfTopLevelItem(tree.FirstItemOfFile(Output())) - 1));

    // Its first child is made current so that the saved picture shows an expanded layer with a
    // selected row.
    QTreeWidgetItem* gps = tree.ItemOfLayer(document->GetProject()->GetDataModel()->FindLayer(Input(), 4));
    ASSERT_NE(gps, nullptr);
    gps->setExpanded(true);
    tree.setCurrentItem(gps->child(0));
    tree.resize(280, 420);
    tree.show();
    testsupport::SaveScreenshot(tree, "metadata-tree");
    document->RemoveView(&tree);
}

TEST_F(SampleMissionViews, ValueRowsAreTheNearestPacketsFormattedByTheirKinds)
{
    using Persistance_Kvf_Velin::E_velinGps1;
    using Persistance_Kvf_Velin::E_velinImu;
    // Channels are marked present by hand here, without analyzers, so that FindLayer returns these
    // layers for the definitions below.
    auto& model = *document->GetProject()->GetDataModel();
    model.SetChannelPresent(Input(), E_velinImu);
    model.SetChannelPresent(Input(), E_velinGps1);
    const CVlmMeasureDef* fog = nullptr;
    // Keeps the first definition of kind 24; the null check skips every later one.
    for (const auto& definition : model.FindLayer(Input(), E_velinImu)->m_measureDefs)
        if (definition->m_measureKind == 24 && fog == nullptr)
            fog = definition.get();
    const CVlmMeasureDef* latitude = model.FindLayer(Input(), E_velinGps1)->FindMeasureDef(5);
    ASSERT_NE(fog, nullptr);
    ASSERT_NE(latitude, nullptr);
    ASSERT_EQ(latitude->m_name, "Latitude");
    auto& settings = *document->GetProject()->GetInstantValuesSettings();
    auto* fogEntry = settings.AddMeasure(*fog);
    auto* latitudeEntry = settings.AddMeasure(*latitude);
    // More rows for the picture: longitude, the GPS mode, and the result file's heading.
    model.SetChannelPresent(Output(), 0);
    settings.AddMeasure(*model.FindLayer(Input(), E_velinGps1)->FindMeasureDef(6));
    settings.AddEnum(*model.FindLayer(Input(), E_velinGps1)->FindEnumDef(2));
    for (const auto& definition : model.FindLayer(Output(), 0)->m_measureDefs)
        if (definition->m_name == "Heading" || definition->m_name == "Latitude")
            settings.AddMeasure(*definition);

    // The view reads through the fixture's query manager and the watchers' cache and formats with
    // the same adaptors the expectations use.
    CVlmViewValue view({document.get(), &queries, &watchers.GetCache(), nullptr, &configuration, &adaptors});
    document->AddView(&view);
    // Builds the time row and one row for each entry added to the settings above.
    view.OnInitialUpdate();

    auto file = Input()->OpenPacketFile();
    ASSERT_NE(file, nullptr);
    const auto imuPackets = testsupport::ReadChannelPackets(*file, E_velinImu);
    const auto gpsPackets = testsupport::ReadChannelPackets(*file, E_velinGps1);
    ASSERT_GT(gpsPackets.size(), 100u);
    CDateTimeSpan first, last;
    gpsPackets.front()->GetDateValue(0, first);
    gpsPackets.back()->GetDateValue(0, last);
    const std::int64_t span = last.GetTicks() - first.GetTicks();
    // Three instants inside the GPS span, each moved by a small tick offset. For example, with
    // `first` at 1000 and a span of 7000, the first instant is 1000 + 1000 + 3 = 2003.
    for (std::int64_t t : {first.GetTicks() + span / 7 + 3, first.GetTicks() + span / 2 + 4'999'999,
                           last.GetTicks() - 12'345'678}) {
        SCOPED_TRACE(t);
        view.SetInstant(CDateTimeSpan(t));
        // SetInstant starts the queries; waiting until none is pending ensures that the rows hold
        // the values read for `t` before they are checked.
        ASSERT_TRUE(dispatcher.PumpUntil([&] { return view.GetQueries().PendingCount() == 0; }));
        // The expectation comes from a walk over every packet of the channel, independent of the
        // view's queries and cache.
        const auto imu = testsupport::ReferenceNearest(imuPackets, t);
        const auto gps = testsupport::ReferenceNearest(gpsPackets, t);
        ASSERT_TRUE(imu && gps);
        double fogValue = 0, latitudeValue = 0;
        ASSERT_TRUE(imuPackets[*imu]->GetDoubleValue(int(fog->m_fieldIndex), fogValue));
        ASSERT_TRUE(gpsPackets[*gps]->GetDoubleValue(5, latitudeValue));
        std::string fogText, latitudeText;
        // The expected texts go through the same adaptors as the view's, so only a different
        // packet or field can make them differ.
        ASSERT_TRUE(adaptors.GetRawFogMeasurementAdaptor().Format(fogValue, fogText));
        ASSERT_TRUE(adaptors.GetGeographicPositionAdaptor().Latitude().Format(latitudeValue, latitudeText));
        EXPECT_EQ(view.RowOfEntry(fogEntry)->GetValueText(), fogText);
        EXPECT_EQ(view.RowOfEntry(latitudeEntry)->GetValueText(), latitudeText);
    }
    view.resize(360, 260);
    view.show();
    testsupport::SaveScreenshot(view, "value-view");
    // Unregistered before the local view goes out of scope, so that the document keeps no pointer
    // to it.
    document->RemoveView(&view);
}
