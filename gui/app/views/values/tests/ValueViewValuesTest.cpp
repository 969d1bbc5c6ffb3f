// The values the view reads: one query per layer for the cursor's instant, the nearest packet,
// the kinds' adaptors, the echo on the graphs, the hints that make it read again, and the
// view's queries when files, models or the view itself go while they run.
#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/grid/HierarchicalGridControl.h"
#include "gui/grid/model/HGItmSection.h"
#include "gui/grid/model/HGItmStatic.h"
#include "model/sensors/Sensors.h"
#include "testsupport/kvf/PacketFileBuilder.h"
#include "ValueViewProject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace valuetest;
using namespace Persistance_Kvf_Velin;
using namespace std::chrono_literals;
using Metier_Velmar_InstantValues::CVlmInstantValuesEnum;
using Metier_Velmar_InstantValues::CVlmInstantValuesMeasure;

namespace {

// Waits without pumping: completions stay queued.
bool WaitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(200us);
    }
    return true;
}

std::string Formatted(const Metier_UserInterface_Text::CNumericValueAdaptor& adaptor, double value)
{
    std::string text;
    EXPECT_TRUE(adaptor.Format(value, text)) << value;
    return text;
}

class ValueViewValuesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.written);
        auto& settings = *project.Project().GetInstantValuesSettings();
        latitude = settings.AddMeasure(*project.Measure(project.Input(), E_velinGps1, "Latitude"));
        longitude = settings.AddMeasure(*project.Measure(project.Input(), E_velinGps1, "Longitude"));
        depth = settings.AddMeasure(*project.Measure(project.Input(), E_velinDepth, "Depth"));
        extraLatitude = settings.AddMeasure(*project.Measure(project.Extra(), E_velinGps1, "Latitude"));
        mode = settings.AddEnum(*project.Enum(project.Input(), E_velinGps1, "GPS Mode"));
        ASSERT_TRUE(latitude && longitude && depth && extraLatitude && mode);
        MakeView();
    }
    void TearDown() override
    {
        if (view)
            project.document->RemoveView(view.get());
    }
    void MakeView()
    {
        view = std::make_unique<CVlmViewValue>(project.Services());
        project.document->AddView(view.get());
        view->SetGraphView(&graph);
        view->OnInitialUpdate();
    }
    bool Settle()
    {
        return project.dispatcher.PumpUntil([this] {
            return view->GetQueries().PendingCount() == 0 && view->GetQueries().CancelledCount() == 0;
        });
    }
    std::string Text(const Metier_Velmar::CVlmObject* entry) const
    {
        auto* row = view->RowOfEntry(entry);
        return row != nullptr ? row->GetValueText() : "<no row>";
    }
    std::string LatitudeText(double value)
    {
        return Formatted(project.adaptors.GetGeographicPositionAdaptor().Latitude(), value);
    }
    std::string TimeText(const CDateTimeSpan& time)
    {
        std::string text;
        EXPECT_TRUE(project.adaptors.GetSimulationTimeAdaptor().Format(*project.Project().GetParameters(), text, time));
        return text;
    }
    std::vector<std::string> Literals() const
    {
        std::vector<std::string> names;
        for (const auto& literal : project.Enum(project.Input(), E_velinGps1, "GPS Mode")->m_literals)
            names.push_back(literal->m_name);
        return names;
    }

    CValueProject project;
    CFakeGraph graph;
    std::unique_ptr<CVlmViewValue> view;
    CVlmInstantValuesMeasure* latitude = nullptr;
    CVlmInstantValuesMeasure* longitude = nullptr;
    CVlmInstantValuesMeasure* depth = nullptr;
    CVlmInstantValuesMeasure* extraLatitude = nullptr;
    CVlmInstantValuesEnum* mode = nullptr;
};

} // namespace

TEST_F(ValueViewValuesTest, EachLayerIsReadOnceForTheInstantAndShowsTheNearestPacket)
{
    EXPECT_EQ(Text(latitude), ""); // nothing read before the first instant
    view->SetInstant(Seconds(12));
    EXPECT_EQ(view->GetTimeRow()->GetValueText(), TimeText(Seconds(12)));
    // One query per layer; every row shows that it waits.
    EXPECT_EQ(view->GetQueries().PendingCount(), 3u);
    for (const Metier_Velmar::CVlmObject* entry : std::initializer_list<const Metier_Velmar::CVlmObject*>{
             latitude, longitude, depth, extraLatitude, mode})
        EXPECT_EQ(Text(entry), "Loading...");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Text(latitude), LatitudeText(InputLatitude(2)));
    EXPECT_EQ(Text(longitude), Formatted(project.adaptors.GetGeographicPositionAdaptor().Longitude(),
                                         2 + CKvfVelinGpsPacketV2::E_longitude + 0.25));
    EXPECT_EQ(Text(mode), Literals().at(std::size_t(GpsMode(2))));
    EXPECT_EQ(Text(depth), Formatted(project.adaptors.GetAltitudeAdaptor(), Depth(1)));
    EXPECT_EQ(Text(extraLatitude), LatitudeText(ExtraLatitude(2)));

    // The same instant again reads nothing.
    const auto opens = project.source.Opens();
    view->SetInstant(Seconds(12));
    EXPECT_EQ(view->GetQueries().PendingCount(), 0u);
    EXPECT_EQ(project.source.Opens(), opens);

    struct SCase {
        double instant;
        int gps;   // packet index of GPS_1, -1 for none
        int depth; // of DEPTH
    } cases[] = {
        {12.5, 2, 1},  // half-way: the earlier packet
        {12.6, 3, 1},  // nearer to the later one
        {13.0, 3, 1},  // DEPTH half-way between 12 and 14 s
        {10.0, 0, 0},  // the first packets
        {20.0, 10, 5}, // the last ones
        {21.0, -1, -1}, // a second after the last packets
        {9.0, -1, -1},  // a second before the first
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.instant);
        view->SetInstant(Seconds(c.instant));
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Text(latitude), c.gps < 0 ? "" : LatitudeText(InputLatitude(c.gps)));
        EXPECT_EQ(Text(mode), c.gps < 0 ? "" : Literals().at(std::size_t(GpsMode(c.gps))));
        EXPECT_EQ(Text(depth), c.depth < 0 ? "" : Formatted(project.adaptors.GetAltitudeAdaptor(), Depth(c.depth)));
        EXPECT_EQ(view->GetTimeRow()->GetValueText(), TimeText(Seconds(c.instant)));
    }
}

TEST_F(ValueViewValuesTest, RawImuIncrementsAndEnumValuesFollowTheirRules)
{
    auto* fog = project.Project().GetInstantValuesSettings()->AddMeasure(
        *project.Measure(project.Input(), E_velinImu, "Fog 1"));
    ASSERT_NE(fog, nullptr);
    ASSERT_EQ(fog->m_measureKind, 24);
    project.document->UpdateAllViews(nullptr, 32, fog);
    // IMU packet 5 (12.5 s) holds -(5 + field index) in its increments.
    const double increment = -(5 + fog->m_fieldIndex);
    view->SetInstant(Seconds(12.5));
    ASSERT_TRUE(Settle());
    struct SCase {
        std::int32_t frequency;
        bool rawSetting;
        bool converted;
    } cases[] = {{0, false, false}, {200, false, true}, {200, true, false}};
    for (const SCase& c : cases) {
        project.Project().GetParameters()->m_imuDataFrequency = c.frequency;
        Application::SetBool(*project.configuration.m_general->m_rawImuData, c.rawSetting);
        view->OnSettingsChanged();
        const std::string expected =
            c.converted ? Formatted(project.adaptors.GetAngularSpeedAdaptor(),
                                    increment * 200 * 0.017453292519943295 / 3600000.0)
                        : Formatted(project.adaptors.GetRawFogMeasurementAdaptor(), increment);
        EXPECT_EQ(Text(fog), expected) << c.frequency << c.rawSetting;
    }

    // A status value beyond the definition's literals shows nothing.
    auto& literals = project.Enum(project.Input(), E_velinGps1, "GPS Mode")->m_literals;
    literals.resize(2);
    view->SetInstant(Seconds(11));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Text(mode), literals[1]->m_name);
    view->SetInstant(Seconds(13));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Text(mode), "");
}

TEST_F(ValueViewValuesTest, AMovingCursorLeavesTheValuesOfItsLastInstant)
{
    project.source.SetDelay(200us);
    for (double t = 10.0; t <= 17.0; t += 0.5)
        view->SetInstant(Seconds(t));
    // One wanted query per layer; the others are taken back or superseded.
    EXPECT_EQ(view->GetQueries().PendingCount(), 3u);
    EXPECT_GT(view->GetQueries().CancelledCount(), 0u);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Text(latitude), LatitudeText(InputLatitude(7)));
    EXPECT_EQ(Text(extraLatitude), LatitudeText(ExtraLatitude(7)));
    EXPECT_EQ(Text(depth), Formatted(project.adaptors.GetAltitudeAdaptor(), Depth(3)));
    // Every record is the last instant's: superseded results were not kept.
    EXPECT_EQ(view->GetValueCache().Size(), 3u);
    for (auto* layer : {project.Layer(project.Input(), E_velinGps1), project.Layer(project.Input(), E_velinDepth),
                        project.Layer(project.Extra(), E_velinGps1)})
        EXPECT_EQ(view->GetValueCache().Find(layer)->time, Seconds(17));
}

TEST_F(ValueViewValuesTest, NumericValuesAreEchoedOnTheGraphsWhileTheEchoIsOn)
{
    view->SetInstant(Seconds(14));
    ASSERT_TRUE(Settle());
    auto shownFor = [this](int channel, int field, bool show) {
        for (const auto& echo : graph.echoes)
            if (echo.channelId == channel && echo.fieldIndex == field && echo.show == show)
                return &echo;
        return static_cast<const CFakeGraph::SEcho*>(nullptr);
    };
    const auto* echo = shownFor(E_velinGps1, latitude->m_fieldIndex, true);
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->time, 14 * kSecond);
    EXPECT_DOUBLE_EQ(echo->value, InputLatitude(4));
    ASSERT_NE(shownFor(E_velinDepth, depth->m_fieldIndex, true), nullptr);
    // The four measure rows, and no enum.
    EXPECT_EQ(graph.echoes.size(), 4u);

    // Off: every marker is hidden at once, and the setting is kept.
    graph.echoes.clear();
    view->OnEchoInstantValues();
    EXPECT_FALSE(view->IsEchoToGraph());
    EXPECT_FALSE(project.configuration.m_viewValue->m_echoToGraph->GetBool());
    bool enabled = false, checked = true;
    view->OnUpdateEchoInstantValues(enabled, checked);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(checked);
    ASSERT_EQ(graph.echoes.size(), 4u);
    for (const auto& e : graph.echoes)
        EXPECT_FALSE(e.show);
    // New values are not echoed while off.
    graph.echoes.clear();
    view->SetInstant(Seconds(15));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(graph.echoes.empty());
    // On again: the values already read come back.
    view->OnEchoInstantValues();
    ASSERT_EQ(graph.echoes.size(), 4u);
    for (const auto& e : graph.echoes)
        EXPECT_TRUE(e.show);
    // A value outside the data hides its marker.
    graph.echoes.clear();
    view->SetInstant(Seconds(30));
    ASSERT_TRUE(Settle());
    ASSERT_FALSE(graph.echoes.empty());
    for (const auto& e : graph.echoes) {
        EXPECT_FALSE(e.show);
        EXPECT_EQ(e.time, 30 * kSecond);
    }
    // A view made with the setting off starts off.
    view->OnEchoInstantValues();
    project.document->RemoveView(view.get());
    view.reset();
    MakeView();
    EXPECT_FALSE(view->IsEchoToGraph());
}

TEST_F(ValueViewValuesTest, TimeOffsetsAndNewContentMakeTheLayersReadAgain)
{
    view->SetInstant(Seconds(14));
    ASSERT_TRUE(Settle());
    // The additional file one second later: its instant 14 s is its file time 13 s.
    project.document->ChangeDataFileTimeOffset(project.Extra(), Seconds(1));
    EXPECT_EQ(view->GetQueries().PendingCount(), 1u);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Text(extraLatitude), LatitudeText(ExtraLatitude(3)));
    EXPECT_EQ(Text(latitude), LatitudeText(InputLatitude(4)));

    // A GPS sensor on the main input's GPS_1, two seconds late.
    Metier_Velmar::CVlmSensorGps* sensor = project.Project().GetParameters()->AddSensorGps();
    ASSERT_NE(sensor, nullptr);
    ASSERT_EQ(sensor->m_channel->m_channelId, E_velinGps1);
    project.document->ChangeSensorTimeOffset(sensor, Seconds(2));
    EXPECT_EQ(view->GetQueries().PendingCount(), 1u);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Text(latitude), LatitudeText(InputLatitude(2)));
    EXPECT_EQ(Text(depth), Formatted(project.adaptors.GetAltitudeAdaptor(), Depth(2)));

    // An offset changed while the query of that instant runs: the running one is taken back.
    project.source.SetDelay(1ms);
    view->SetInstant(Seconds(16));
    project.document->ChangeSensorTimeOffset(sensor, Seconds(0));
    project.source.SetDelay(0us);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Text(latitude), LatitudeText(InputLatitude(6)));

    // New content of the additional file: read again.
    auto& extra = *project.Extra();
    std::vector<velintest::SPacket> packets;
    for (int k = 0; k <= 10; ++k)
        packets.push_back({E_velinGps1, (10 + k) * kSecond, [k](auto& p) {
                               p.SetDoubleValue(CKvfVelinGpsPacketV2::E_latitude, -30.0 - k);
                           }});
    ASSERT_TRUE(velintest::WriteVelinFile(extra.m_path, packets));
    project.cache.InvalidateFirstPositions(extra.m_path);
    project.cache.InvalidateLastPositions(extra.m_path);
    project.cache.InvalidateTimeIndexes(extra.m_path);
    project.document->UpdateAllViews(nullptr, 43, &extra);
    EXPECT_EQ(Text(extraLatitude), "Loading...");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Text(extraLatitude), LatitudeText(-35.0)); // file time 15 s
}

TEST_F(ValueViewValuesTest, TheTimeRowFollowsTheSettings)
{
    view->SetInstant(Seconds(3600 + 12));
    const std::string elapsed = view->GetTimeRow()->GetValueText();
    EXPECT_EQ(elapsed, TimeText(Seconds(3600 + 12)));
    auto& parameters = *project.Project().GetParameters();
    parameters.m_timeOriginKnown = true;
    parameters.m_timeOrigin.SetTicks(638'000'000'000'000'000ULL);
    project.adaptors.GetSimulationTimeAdaptor().SetMode(Metier_Velmar::CVlmSimulationTimeAdaptor::UtcTime);
    view->OnSettingsChanged();
    EXPECT_NE(view->GetTimeRow()->GetValueText(), elapsed);
    EXPECT_EQ(view->GetTimeRow()->GetValueText(), TimeText(Seconds(3600 + 12)));
}

// A layer that leaves the model takes its record with it: the record is keyed by the layer's
// address, which a new layer may take.
TEST_F(ValueViewValuesTest, ALayerLeavingTheModelLeavesTheValueCache)
{
    project.document->AddInstantValuesMeasure(project.Measure(project.Input(), E_velinGps2, "Latitude"));
    const CVlmDataLayer* gps2 = project.Layer(project.Input(), E_velinGps2);
    view->SetInstant(Seconds(15));
    ASSERT_TRUE(Settle());
    ASSERT_NE(view->GetValueCache().Find(gps2), nullptr);
    EXPECT_EQ(view->GetValueCache().Size(), 4u);

    testsupport::CPacketFileBuilder changed;
    for (auto slot : {E_velinImu, E_velinGps1, E_velinDepth})
        changed.AddChannel(std::uint16_t(slot), CKvfVelinFileV3::ChannelName(slot),
                           CKvfVelinFileV3::ChannelDescription(slot), CKvfVelinFileV3::ChannelPacketType(slot));
    changed.AddDefinitionBlock(CKvfVelinFileV3::DefinitionsBlock(), 13);
    ASSERT_TRUE(changed.Write(project.dir / "mission.velin"));
    ASSERT_TRUE(project.Model().UpdateDataFile(project.Input()));
    ASSERT_FALSE(project.Model().ContainsLayer(gps2, project.Input()));
    project.document->UpdateAllViews(nullptr, 31, project.Input());
    EXPECT_EQ(view->GetValueCache().Find(gps2), nullptr);
    EXPECT_EQ(view->GetValueCache().Size(), 3u);
}

// With reads slowed down, the file, the model or the view go while queries are queued and
// running: nothing is stored for what went, and nothing reaches a view that is gone.
TEST_F(ValueViewValuesTest, QueriesOfFilesModelsAndViewsThatGoAreTakenBack)
{
    CVlmDataFile* extra = project.Extra();
    auto onExtra = [extra](const CVlmViewValueDataQuery& query) { return query.GetDataFile() == extra; };
    project.source.SetDelay(2ms);
    view->SetInstant(Seconds(15));
    ASSERT_TRUE(WaitFor([this] { return project.source.Reads() > 0; }));
    ASSERT_TRUE(view->GetQueries().AnyPending(onExtra));
    project.document->RemoveDataFile(extra);
    EXPECT_EQ(project.ui.messages.size(), 0u);
    EXPECT_FALSE(view->GetQueries().AnyPending(onExtra));
    project.source.SetDelay(0us);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(view->GetValueCache().Size(), 2u);
    EXPECT_EQ(view->RowOfEntry(extraLatitude), nullptr);
    EXPECT_EQ(Text(latitude), LatitudeText(InputLatitude(5)));

    // A rebuild while reading: the rows start again without values or instant.
    project.source.SetDelay(2ms);
    view->SetInstant(Seconds(16));
    ASSERT_TRUE(WaitFor([this] { return project.source.Reads() > 0; }));
    project.document->UpdateAllViews(nullptr, 0, nullptr);
    EXPECT_FALSE(view->IsInstantSet());
    EXPECT_EQ(view->GetQueries().PendingCount(), 0u);
    project.source.SetDelay(0us);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Text(latitude), "");
    EXPECT_EQ(view->GetTimeRow()->GetValueText(), "");
    EXPECT_EQ(view->GetValueCache().Size(), 0u);

    // The view destroyed with one query running and others queued.
    project.source.SetDelay(5ms);
    project.source.ResetCounts();
    view->SetInstant(Seconds(17));
    ASSERT_TRUE(WaitFor([this] { return project.source.Reads() > 0; }));
    ASSERT_EQ(view->GetQueries().PendingCount(), 2u); // one running, one queued
    graph.echoes.clear();
    project.document->RemoveView(view.get());
    view.reset();
    const auto reads = project.source.Reads();
    project.dispatcher.Pump();
    std::this_thread::sleep_for(20ms);
    project.dispatcher.Pump();
    EXPECT_TRUE(graph.echoes.empty());
    EXPECT_EQ(project.source.Reads(), reads); // the loader left them
    // The loader serves the next view.
    project.source.SetDelay(0us);
    MakeView();
    view->SetInstant(Seconds(17));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Text(latitude), LatitudeText(InputLatitude(7)));
}
