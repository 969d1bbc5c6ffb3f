// Every user action once, run on the sample project open in the real program with all its views
// (processing, variables, graphs, instant values) and the real packet-file watchers: the views
// follow each change and none of them is told of an object that no longer lives (run under
// AddressSanitizer by the sanitizer build).
#include "gui/app/frame/tests/AppFixture.h"

#include "gui/app/actions/Actions.h"
#include "gui/app/testsupport/ProjectFixture.h"
#include "gui/grid/model/HGItem.h"
#include "gui/app/rows/ItmDataFiles.h"
#include "gui/app/rows/ItmPeriods.h"
#include "gui/app/rows/ItmSensor.h"
#include "gui/app/rows/view/ViewProcessing.h"
#include "gui/app/shell/ProjectDocument.h"
#include "gui/app/shell/SimulationDocTemplate.h"
#include "gui/viewing/DataModel.h"
#include "gui/viewing/graphs/widgets/Vlm1DGraphPortlet.h"
#include "gui/app/views/graphs/VlmView1D.h"
#include "gui/app/views/metadata/ViewMetadata.h"
#include "gui/app/views/values/ViewValue.h"
#include "model/files/DataFile.h"
#include "model/sensors/Sensors.h"
#include "testsupport/gui/qt/QtTestMain.h"

#include <functional>
#include <set>
#include <type_traits>

using namespace Application_Velmar;
using namespace Application_Velmar_Action;
using namespace Metier_Velmar;
using namespace Outils_Application;
using Metier_Positioning::CLeverArm;
using Metier_Positioning::CMisalignment;
using Metier_Velmar_Graphics::CVlm1DGraphMeasure;
using Persistance_Kvf_Velin::E_velinDepth;
using Persistance_Kvf_Velin::E_velinGps1;
using Persistance_Kvf_Velin::E_velinGps2;
using Persistance_Kvf_Velin::E_velinImu;

namespace {

// Runs each user action once through the open document of the real main frame and checks after
// each one that the processing, graph, value and metadata views still match the project. Session
// gives each row the app's current document, project and frame. It runs the action under test,
// whose runtime class name must equal the row's, and preparation actions that must succeed.
// EveryAction builds the rows, inline or through the AddSensor, ChangeLeverArm and ChangeStdDev
// helpers. The test reopens the saved project before each row, pumps events until Settled holds,
// runs the row, pumps again, then compares views and project with ExpectViewsFollowTheProject.
const CDateTimeSpan kBegin(10'000'000);
// kBegin and kEnd are the period bounds handed to every action that takes a time range, and kEnd
// also serves as a data file's time offset; one pair is shared by all rows.
const CDateTimeSpan kEnd(20'000'000);
constexpr int kLatitude = 1; // measure kind

// The program with the sample project open, as each row finds it.
class Session {
public:
    // Holds references to the app and to the fake services and file-type detection owned by the
    // fixture, so answers queued here are the ones the program reads; expectedClass starts empty
    // and the test loop sets it before each row.
    Session(CVlmApp& app, testsupport::FakeUiServices& services, testsupport::FakeDataFileTypeDetection& detection,
            std::string extra)
        : app(app), services(services), detection(detection), extra(std::move(extra))
    {
    }

    // Each accessor reaches through the app on every call and caches nothing, so after the loop
    // reopens the project the rows see the document and project the app holds now.
    CVlmProjectDocument& Document() const { return *app.GetDocument(); }
    CVlmProject& Project() const { return *Document().GetProject(); }
    CVlmSimulationParameters& Parameters() const { return *Project().GetParameters(); }
    // Returns the raw pointer held by the parameters; it stays owned by them.
    CVlmDataFile* Input() const { return Parameters().m_inputDataFile.get(); }
    CVlmProjectMainFrame& Frame() const { return *app.GetMainFrame(); }
    Metier_Velmar_Graphics::CVlm1DSettings& Graphs() const { return *Project().Get1DSettings(); }
    Metier_Velmar_InstantValues::CVlmInstantValuesSettings& Values() const { return *Project().GetInstantValuesSettings(); }

    // The action under test: its class must be the row's.
    bool Run(std::unique_ptr<Application::CUserAction> action)
    {
        // A row that builds a different action class than it names fails here but still runs, so a
        // mislabeled row is reported without stopping the rest of its checks.
        EXPECT_EQ(action->GetRuntimeClass()->m_lpszClassName, expectedClass);
        // Returns whatever the document reports for the action, so rows can EXPECT on it
        // themselves.
        return Document().ExecuteAction(std::move(action));
    }
    // An action that prepares the row, through the same path.
    void Prepare(std::unique_ptr<Application::CUserAction> action)
    {
        // The class name is read before the move, since the action is gone once ExecuteAction
        // takes it.
        const std::string name = action->GetRuntimeClass()->m_lpszClassName;
        // ASSERT in a void member ends only Prepare, not the row's lambda; callers therefore check
        // the objects they expected it to create, such as SensorOf returning null after a failed
        // add.
        ASSERT_TRUE(Document().ExecuteAction(std::move(action))) << name;
    }

    // The additional data file, added as the operator does.
    CVlmDataFile* AddExtraFile()
    {
        // The path is queued as the answer the add action gets when it asks for a file, and the
        // detection is told to report it as a packet file before the action runs.
        services.fileAnswers.push_back(extra);
        detection.types[extra] = kDataFilePacketFile;
        auto action = std::make_unique<CVlmActAddDataFile>(&Document());
        // Only in the CVlmActAddDataFile row is this add the action under test, so only there does
        // it go through Run and its class check; elsewhere it is preparation, executed directly so
        // a failure is reported below instead of asserted.
        const bool added = expectedClass == "CVlmActAddDataFile" ? Run(std::move(action))
                                                                  : Document().ExecuteAction(std::move(action));
        EXPECT_TRUE(added);
        // The new file is taken as the last external data file; on failure callers get null and
        // stop on their ASSERT_NE.
        return added ? Parameters().m_externalDataFiles.back().get() : nullptr;
    }

    // The project's first sensor of a kind, added through its action when there is none.
    template <class Kind, class AddAction>
    Kind* SensorOf()
    {
        // A sensor of the kind already in the sample is reused, so the action only runs when the
        // project has none.
        if (Kind* sensor = Find<Kind>())
            return sensor;
        Prepare(std::make_unique<AddAction>(&Document()));
        // Searches again after the add; null here means the add failed or created no sensor of
        // this kind.
        return Find<Kind>();
    }
    // Walks the sensors in order and returns the first one dynamic_cast accepts, so a sensor whose
    // class derives from Kind also matches; null when none does.
    template <class Kind>
    Kind* Find() const
    {
        for (const auto& sensor : Parameters().m_sensors)
            if (auto* kind = dynamic_cast<Kind*>(sensor.get()))
                return kind;
        return nullptr;
    }

    // The first measure of a file's channel, of that kind when one is given.
    Metier_Velmar_DataModel::CVlmMeasureDef* Measure(const CVlmDataFile* file, std::uint16_t channel,
                                                     int kind = -1) const
    {
        // A kind of -1 is passed when the caller names none.
        return testsupport::FindMeasureDef(Project(), file, channel, kind);
    }
    Metier_Velmar_DataModel::CVlmEnumDef* Enum(const CVlmDataFile* file, std::uint16_t channel) const
    {
        return testsupport::FindEnumDef(Project(), file, channel);
    }
    // A graph of the input's GPS latitude, with the second GPS's when asked.
    CVlm1DGraphMeasure* MeasureGraph(bool twoCurves)
    {
        // The new graph is built from the input's first-GPS latitude measure, with a null third
        // argument.
        Prepare(std::make_unique<CVlmActAdd1DGraphMeasure>(&Document(), Measure(Input(), E_velinGps1, kLatitude),
                                                           nullptr));
        // The graph just added is taken as the last in the settings; the cast yields null if that
        // entry is not a measure graph, and then no second curve is added.
        auto* graph = dynamic_cast<CVlm1DGraphMeasure*>(Graphs().m_graphs.back().get());
        if (graph != nullptr && twoCurves)
            Prepare(std::make_unique<CVlmActAdd1DCurve>(&Document(), graph, Measure(Input(), E_velinGps2, kLatitude)));
        return graph;
    }

    CVlmApp& app;
    testsupport::FakeUiServices& services;
    testsupport::FakeDataFileTypeDetection& detection;
    std::string extra;
    // The class name of the row being run; Run compares every action under test with it.
    std::string expectedClass;
};

// One row per action class: action is the name checked by Session::Run and counted for coverage,
// run performs the row on the session.
struct Row {
    const char* action; // the class under test
    std::function<void(Session&)> run;
};

// Builds the row that adds a sensor of one kind and checks the processing tree shows it.
template <class Kind, class Action>
Row AddSensor(const char* action)
{
    // Every kind but GPS that the project already holds is removed first through
    // CVlmActRemoveSensor, so the add starts with no sensor of that kind; GPS sensors are added
    // beside the existing ones.
    return {action, [](Session& s) {
                // The sample has one DVL and one depth sensor, the most it may hold.
                if (Kind* present = s.Find<Kind>(); present != nullptr && !std::is_same_v<Kind, CVlmSensorGps>)
                    s.Prepare(std::make_unique<CVlmActRemoveSensor>(&s.Document(), present));
                // The count is taken after any removal, so the add must raise it by exactly one;
                // the new sensor is assumed to be appended, as the tree lookup on back() relies
                // on.
                const std::size_t before = s.Parameters().m_sensors.size();
                EXPECT_TRUE(s.Run(std::make_unique<Action>(&s.Document())));
                ASSERT_EQ(s.Parameters().m_sensors.size(), before + 1);
                EXPECT_NE(s.Frame().GetProcessingView()->GetTree().FindSensorRow(s.Parameters().m_sensors.back().get()),
                          nullptr);
            }};
}

// Builds the row for a sensor's change action whose arguments are the sensor and a lever arm (1,
// 2, 3), adding the sensor first when the project has none.
template <class Kind, class AddAction, class Action>
Row ChangeLeverArm(const char* action)
{
    return {action, [](Session& s) {
                Kind* sensor = s.SensorOf<Kind, AddAction>();
                ASSERT_NE(sensor, nullptr);
                EXPECT_TRUE(s.Run(std::make_unique<Action>(&s.Document(), sensor, CLeverArm(1, 2, 3))));
            }};
}

// member names the sensor's unique_ptr to the instruction the action changes; values are the
// action's trailing arguments, after the fixed 1, kBegin and kEnd.
template <class Kind, class AddAction, class Action, class Instruction, class... Values>
Row ChangeStdDev(const char* action, std::unique_ptr<Instruction> Kind::*member, Values... values)
{
    // Captures the member pointer and values by copy, since the lambda runs after this helper has
    // returned; for the depth row the action gets (document, instruction, 1, kBegin, kEnd, 0.5).
    return {action, [=](Session& s) {
                Kind* sensor = s.SensorOf<Kind, AddAction>();
                ASSERT_NE(sensor, nullptr);
                EXPECT_TRUE(s.Run(std::make_unique<Action>(&s.Document(), (sensor->*member).get(), 1, kBegin, kEnd,
                                                           values...)));
            }};
}

// The list holds 57 rows, all with distinct action names, which the count at the end of the test
// checks.
std::vector<Row> EveryAction()
{
    return {
        // Data files.
        {"CVlmActAddDataFile",
         [](Session& s) {
             // The sample has no external data file before this row, since each row starts from
             // the saved project, so exactly one external row is expected afterwards.
             CVlmDataFile* file = s.AddExtraFile();
             ASSERT_NE(file, nullptr);
             EXPECT_EQ(s.Frame().GetProcessingView()->GetTree().GetDataFiles()->GetExternalRows().size(), 1u);
         }},
        {"CVlmActRemoveDataFile",
         [](Session& s) {
             // Shown on a graph and in the values before it goes.
             CVlmDataFile* file = s.AddExtraFile();
             // The file is made visible in three places before removal: as a second curve on a
             // measure graph, as an enum graph and as an instant value.
             ASSERT_NE(file, nullptr);
             CVlm1DGraphMeasure* graph = s.MeasureGraph(false);
             ASSERT_NE(graph, nullptr);
             s.Prepare(std::make_unique<CVlmActAdd1DCurve>(&s.Document(), graph, s.Measure(file, E_velinGps1, kLatitude)));
             s.Prepare(std::make_unique<CVlmActAdd1DGraphEnum>(&s.Document(), s.Enum(file, E_velinGps1), nullptr));
             s.Prepare(std::make_unique<CVlmActAddInstantValuesMeasure>(&s.Document(), s.Measure(file, E_velinImu)));
             // Removal must drop the file from the graph, the enum graph and the values;
             // ExpectViewsFollowTheProject then checks no view still shows it.
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActRemoveDataFile>(&s.Document(), file)));
             EXPECT_TRUE(s.Parameters().m_externalDataFiles.empty());
         }},
        {"CVlmActChangeDataFileTimeOffset",
         [](Session& s) {
             CVlmDataFile* file = s.AddExtraFile();
             ASSERT_NE(file, nullptr);
             // kEnd is used here as the new offset value.
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActChangeDataFileTimeOffset>(&s.Document(), file, kEnd)));
         }},
        // Sensors.
        AddSensor<CVlmSensorGps, CVlmActAddSensorGps>("CVlmActAddSensorGps"),
        AddSensor<CVlmSensorDvl, CVlmActAddSensorDvl>("CVlmActAddSensorDvl"),
        AddSensor<CVlmSensorEMLog, CVlmActAddSensorEMLog>("CVlmActAddSensorEMLog"),
        AddSensor<CVlmSensorDepth, CVlmActAddSensorDepth>("CVlmActAddSensorDepth"),
        AddSensor<CVlmSensorUsbl, CVlmActAddSensorUsbl>("CVlmActAddSensorUsbl"),
        AddSensor<CVlmSensorLbl, CVlmActAddSensorLbl>("CVlmActAddSensorLbl"),
        AddSensor<CVlmSensorOdometer, CVlmActAddSensorOdometer>("CVlmActAddSensorOdometer"),
        AddSensor<CVlmSensorEventMarker, CVlmActAddSensorEventMarker>("CVlmActAddSensorEventMarker"),
        AddSensor<CVlmSensorPlatformOrientation, CVlmActAddSensorPlatformOrientation>(
            "CVlmActAddSensorPlatformOrientation"),
        ChangeLeverArm<CVlmSensorGps, CVlmActAddSensorGps, CVlmActChangeSensorGps>("CVlmActChangeSensorGps"),
        ChangeLeverArm<CVlmSensorEMLog, CVlmActAddSensorEMLog, CVlmActChangeSensorEMLog>("CVlmActChangeSensorEMLog"),
        ChangeLeverArm<CVlmSensorDepth, CVlmActAddSensorDepth, CVlmActChangeSensorDepth>("CVlmActChangeSensorDepth"),
        ChangeLeverArm<CVlmSensorLbl, CVlmActAddSensorLbl, CVlmActChangeSensorLbl>("CVlmActChangeSensorLbl"),
        ChangeLeverArm<CVlmSensorUsbl, CVlmActAddSensorUsbl, CVlmActChangeSensorUsbl>("CVlmActChangeSensorUsbl"),
        {"CVlmActChangeSensorDvl",
         [](Session& s) {
             // The Dvl change takes a lever arm, a misalignment, three numbers and a default speed
             // bias; the values are only meant to differ from the sample's.
             auto* dvl = s.SensorOf<CVlmSensorDvl, CVlmActAddSensorDvl>();
             ASSERT_NE(dvl, nullptr);
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActChangeSensorDvl>(&s.Document(), dvl, CLeverArm(1, 2, 3),
                                                                       CMisalignment(4, 5, 6), 0.01, 0.3, 600.0,
                                                                       CVlmSpeedBias())));
         }},
        {"CVlmActChangeSensorOdometer",
         [](Session& s) {
             auto* odometer = s.SensorOf<CVlmSensorOdometer, CVlmActAddSensorOdometer>();
             ASSERT_NE(odometer, nullptr);
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActChangeSensorOdometer>(&s.Document(), odometer, CLeverArm(1, 2, 3),
                                                                            CMisalignment(4, 5, 6), 0.02)));
         }},
        {"CVlmActChangeSensorPlatformOrientation",
         [](Session& s) {
             auto* mount = s.SensorOf<CVlmSensorPlatformOrientation, CVlmActAddSensorPlatformOrientation>();
             ASSERT_NE(mount, nullptr);
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActChangeSensorPlatformOrientation>(
                 &s.Document(), mount, CLeverArm(1, 0, 0), CMisalignment(2, 0, 0), CLeverArm(3, 0, 0),
                 CMisalignment(4, 0, 0))));
         }},
        {"CVlmActChangeSensorEventMarker",
         [](Session& s) {
             auto* marker = s.SensorOf<CVlmSensorEventMarker, CVlmActAddSensorEventMarker>();
             ASSERT_NE(marker, nullptr);
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActChangeSensorEventMarker>(&s.Document(), marker, "2")));
         }},
        {"CVlmActChangeGpsStdDevThreshold",
         [](Session& s) {
             // The threshold object is read through the sensor's m_threshold and changed with
             // three values.
             auto* gps = s.SensorOf<CVlmSensorGps, CVlmActAddSensorGps>();
             ASSERT_NE(gps, nullptr);
             EXPECT_TRUE(s.Run(
                 std::make_unique<CVlmActChangeGpsStdDevThreshold>(&s.Document(), gps->m_threshold.get(), 1, 2, 3)));
         }},
        {"CVlmActChangeSensorTimeOffset",
         [](Session& s) {
             // The time of a channel shown on a graph and in the values.
             auto* depth = s.SensorOf<CVlmSensorDepth, CVlmActAddSensorDepth>();
             // The graph has both GPS latitude curves and the depth measure is in the values, so
             // the offset change reaches channels shown in the graph and value views.
             ASSERT_NE(depth, nullptr);
             s.MeasureGraph(true);
             s.Prepare(std::make_unique<CVlmActAddInstantValuesMeasure>(&s.Document(), s.Measure(s.Input(), E_velinDepth)));
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActChangeSensorTimeOffset>(&s.Document(), depth, kBegin)));
         }},
        {"CVlmActChangeSensorSynchronizedOutput",
         [](Session& s) {
             auto* depth = s.SensorOf<CVlmSensorDepth, CVlmActAddSensorDepth>();
             ASSERT_NE(depth, nullptr);
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActChangeSensorSynchronizedOutput>(&s.Document(), depth, true)));
         }},
        {"CVlmActChangeSensorDataFileChannel",
         [](Session& s) {
             // A second GPS moved onto the additional file, shown on the graphs and in the
             // values, then back to the input: the file, no longer used, is removed (Yes).
             CVlmDataFile* file = s.AddExtraFile();
             // The file is first used by a new second GPS, so moving that sensor back later leaves
             // the file unused.
             ASSERT_NE(file, nullptr);
             s.Prepare(std::make_unique<CVlmActAddSensorGps>(&s.Document()));
             // The GPS just added is taken as the last sensor, and its original channel is kept so
             // it can be restored.
             CVlmSensor* gps2 = s.Parameters().m_sensors.back().get();
             CVlmDataFileChannel* own = gps2->m_channel;
             s.Prepare(std::make_unique<CVlmActChangeSensorDataFileChannel>(&s.Document(), gps2,
                                                                           file->FindChannelById(E_velinGps1)));
             s.Prepare(std::make_unique<CVlmActAdd1DGraphEnum>(&s.Document(), s.Enum(file, E_velinGps1), nullptr));
             s.Prepare(std::make_unique<CVlmActAddInstantValuesEnum>(&s.Document(), s.Enum(file, E_velinGps1)));
             // The Yes answer is queued before the action, which asks one question when the file
             // becomes unused; the row expects exactly that message and the file's removal.
             s.services.messageAnswers.push_back(MessageAnswer::Yes);
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActChangeSensorDataFileChannel>(&s.Document(), gps2, own)));
             EXPECT_EQ(s.services.MessageIds(), std::vector<int>{325});
             EXPECT_TRUE(s.Parameters().m_externalDataFiles.empty());
             // The expected message is cleared because the loop demands no messages after every
             // row.
             s.services.messages.clear();
         }},
        {"CVlmActRemoveSensor",
         [](Session& s) {
             auto* gps = s.SensorOf<CVlmSensorGps, CVlmActAddSensorGps>();
             ASSERT_NE(gps, nullptr);
             // A rejection instruction is added to the GPS's first group, so the removed sensor
             // takes a child row with it.
             s.Prepare(std::make_unique<CVlmActAddRejectionInstruction>(&s.Document(), gps->m_rejectionGroups.at(0).get()));
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActRemoveSensor>(&s.Document(), gps)));
             EXPECT_EQ(s.Find<CVlmSensorGps>(), nullptr);
         }},
        // Periods.
        {"CVlmActAddZupt", [](Session& s) { EXPECT_TRUE(s.Run(std::make_unique<CVlmActAddZupt>(&s.Document()))); }},
        {"CVlmActAddOutputRate",
         [](Session& s) { EXPECT_TRUE(s.Run(std::make_unique<CVlmActAddOutputRate>(&s.Document()))); }},
        {"CVlmActAddAltitudeMode",
         [](Session& s) { EXPECT_TRUE(s.Run(std::make_unique<CVlmActAddAltitudeMode>(&s.Document()))); }},
        {"CVlmActChangeZupt",
         [](Session& s) {
             // Each change or remove row on periods first adds one and then acts on the last of
             // that list, the one just added.
             s.Prepare(std::make_unique<CVlmActAddZupt>(&s.Document()));
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActChangeZupt>(&s.Document(), s.Parameters().m_zupts.back().get(), 5,
                                                                   kBegin, kEnd)));
         }},
        {"CVlmActChangeOutputRate",
         [](Session& s) {
             s.Prepare(std::make_unique<CVlmActAddOutputRate>(&s.Document()));
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActChangeOutputRate>(
                 &s.Document(), s.Parameters().m_outputRates.back().get(), 2.5, kBegin, kEnd)));
         }},
        {"CVlmActChangeAltitudeMode",
         [](Session& s) {
             s.Prepare(std::make_unique<CVlmActAddAltitudeMode>(&s.Document()));
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActChangeAltitudeMode>(
                 &s.Document(), s.Parameters().m_altitudeModes.back().get(), 4, kBegin, kEnd)));
         }},
        {"CVlmActRemoveZupt",
         [](Session& s) {
             // Removal of a period added in the same row leaves the sample's own periods in place.
             s.Prepare(std::make_unique<CVlmActAddZupt>(&s.Document()));
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActRemoveZupt>(&s.Document(), s.Parameters().m_zupts.back().get())));
         }},
        {"CVlmActRemoveOutputRate",
         [](Session& s) {
             s.Prepare(std::make_unique<CVlmActAddOutputRate>(&s.Document()));
             EXPECT_TRUE(s.Run(
                 std::make_unique<CVlmActRemoveOutputRate>(&s.Document(), s.Parameters().m_outputRates.back().get())));
         }},
        {"CVlmActRemoveAltitudeMode",
         [](Session& s) {
             s.Prepare(std::make_unique<CVlmActAddAltitudeMode>(&s.Document()));
             EXPECT_TRUE(s.Run(
                 std::make_unique<CVlmActRemoveAltitudeMode>(&s.Document(), s.Parameters().m_altitudeModes.back().get())));
         }},
        // Rejection instructions.
        {"CVlmActAddRejectionInstruction",
         [](Session& s) {
             // The row uses the first rejection group of a GPS, adding the sensor when there is
             // none; at(0) throws if that sensor has no group.
             auto* gps = s.SensorOf<CVlmSensorGps, CVlmActAddSensorGps>();
             ASSERT_NE(gps, nullptr);
             EXPECT_TRUE(s.Run(
                 std::make_unique<CVlmActAddRejectionInstruction>(&s.Document(), gps->m_rejectionGroups.at(0).get())));
         }},
        {"CVlmActChangeRejectionInstruction",
         [](Session& s) {
             auto* gps = s.SensorOf<CVlmSensorGps, CVlmActAddSensorGps>();
             ASSERT_NE(gps, nullptr);
             // The group is kept so the instruction just added can be found as its last.
             CVlmRejectionGroup* group = gps->m_rejectionGroups.at(0).get();
             s.Prepare(std::make_unique<CVlmActAddRejectionInstruction>(&s.Document(), group));
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActChangeRejectionInstruction>(
                 &s.Document(), group->m_instructions.back().get(), 3, kBegin, kEnd)));
         }},
        {"CVlmActRemoveRejectionInstruction",
         [](Session& s) {
             auto* gps = s.SensorOf<CVlmSensorGps, CVlmActAddSensorGps>();
             ASSERT_NE(gps, nullptr);
             CVlmRejectionGroup* group = gps->m_rejectionGroups.at(0).get();
             s.Prepare(std::make_unique<CVlmActAddRejectionInstruction>(&s.Document(), group));
             EXPECT_TRUE(s.Run(
                 std::make_unique<CVlmActRemoveRejectionInstruction>(&s.Document(), group->m_instructions.back().get())));
         }},
        // Standard-deviation instructions.
        ChangeStdDev<CVlmSensorDvl, CVlmActAddSensorDvl, CVlmActChangeDvlStdDevInstruction>(
            "CVlmActChangeDvlStdDevInstruction", &CVlmSensorDvl::m_waterTrackInstruction, 0.1, 0.2, 0.3),
        ChangeStdDev<CVlmSensorGps, CVlmActAddSensorGps, CVlmActChangeGpsStdDevInstruction>(
            "CVlmActChangeGpsStdDevInstruction", &CVlmSensorGps::m_instruction, 1.0, 2.0, 3.0, 4.0),
        ChangeStdDev<CVlmSensorUsbl, CVlmActAddSensorUsbl, CVlmActChangeUsblStdDevInstruction>(
            "CVlmActChangeUsblStdDevInstruction", &CVlmSensorUsbl::m_instruction, 1.0, 2.0, 3.0, 4.0),
        ChangeStdDev<CVlmSensorDepth, CVlmActAddSensorDepth, CVlmActChangeDepthStdDevInstruction>(
            "CVlmActChangeDepthStdDevInstruction", &CVlmSensorDepth::m_instruction, 0.5),
        ChangeStdDev<CVlmSensorLbl, CVlmActAddSensorLbl, CVlmActChangeLblStdDevInstruction>(
            "CVlmActChangeLblStdDevInstruction", &CVlmSensorLbl::m_instruction, 0.5),
        ChangeStdDev<CVlmSensorEMLog, CVlmActAddSensorEMLog, CVlmActChangeEMLogStdDevInstruction>(
            "CVlmActChangeEMLogStdDevInstruction", &CVlmSensorEMLog::m_instruction, 0.5),
        ChangeStdDev<CVlmSensorOdometer, CVlmActAddSensorOdometer, CVlmActChangeOdometerStdDevInstruction>(
            "CVlmActChangeOdometerStdDevInstruction", &CVlmSensorOdometer::m_instruction, 0.1, 0.2, 0.3),
        // Project-wide settings.
        {"CVlmActChangeSimulationParameters",
         [](Session& s) {
             // All values are only meant to change the project; none is checked afterwards beyond
             // the views following it.
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActChangeSimulationParameters>(
                 &s.Document(), 1, 1, 4, kBegin, kEnd, 0.2, 1, Metier_Positioning::CPosition(1, 2, 3, 0))));
         }},
        {"CVlmActChangeTavixConfiguration",
         [](Session& s) {
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActChangeTavixConfiguration>(
                 &s.Document(), CMisalignment(1, 0, 0), 7, CMisalignment(2, 0, 0), CMisalignment(3, 0, 0),
                 CLeverArm(4, 0, 0), CLeverArm(5, 0, 0), CLeverArm(6, 0, 0), CLeverArm(7, 0, 0), CLeverArm(8, 0, 0))));
         }},
        // Graphs.
        {"CVlmActAdd1DGraphMeasure",
         [](Session& s) {
             // Called without kind, so the first measure of the channel is used.
             EXPECT_TRUE(s.Run(
                 std::make_unique<CVlmActAdd1DGraphMeasure>(&s.Document(), s.Measure(s.Input(), E_velinGps1), nullptr)));
         }},
        {"CVlmActAdd1DGraphEnum",
         [](Session& s) {
             // The enum graph is added with the measure graph as the third argument; the test does
             // not check whether it is null.
             CVlm1DGraphMeasure* first = s.MeasureGraph(false);
             EXPECT_TRUE(
                 s.Run(std::make_unique<CVlmActAdd1DGraphEnum>(&s.Document(), s.Enum(s.Input(), E_velinGps1), first)));
         }},
        {"CVlmActAdd1DCurve",
         [](Session& s) {
             CVlm1DGraphMeasure* graph = s.MeasureGraph(false);
             ASSERT_NE(graph, nullptr);
             EXPECT_TRUE(
                 s.Run(std::make_unique<CVlmActAdd1DCurve>(&s.Document(), graph, s.Measure(s.Input(), E_velinGps2, kLatitude))));
         }},
        {"CVlmActChange1DCurve",
         [](Session& s) {
             CVlm1DGraphMeasure* graph = s.MeasureGraph(false);
             ASSERT_NE(graph, nullptr);
             // Renames the first curve and sets a color; the color value is taken as it stands.
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActChange1DCurve>(&s.Document(), graph->m_curves.at(0).get(), "Mine",
                                                                     0x0000FF00u)));
         }},
        {"CVlmActRemove1DCurve",
         [](Session& s) {
             // One of two curves, then the last one, which takes its graph along.
             CVlm1DGraphMeasure* graph = s.MeasureGraph(true);
             ASSERT_NE(graph, nullptr);
             // The second curve goes first, leaving the graph with one; removing that one must
             // also remove the graph, so the settings end with no graphs.
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActRemove1DCurve>(&s.Document(), graph->m_curves.at(1).get())));
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActRemove1DCurve>(&s.Document(), graph->m_curves.at(0).get())));
             EXPECT_TRUE(s.Graphs().m_graphs.empty());
         }},
        {"CVlmActRemove1DGraph",
         [](Session& s) {
             // As the operator does: a variable dropped on the graph view, the graph selected,
             // Remove through the frame.
             CVlmView1D* graphs = s.Frame().GetView1D();
             // The drop position is inside the graph view; it must create exactly one graph, since
             // the row starts from the saved project with no graph shown.
             ASSERT_TRUE(graphs->Drop({100, 5}, s.Measure(s.Input(), E_velinGps1)));
             ASSERT_EQ(graphs->GetGraphs().size(), 1u);
             // The portlet is selected and the view focused before the frame is asked whether
             // Remove is enabled, so the command acts on this graph.
             graphs->SelectPortlet(graphs->GetGraphs().front().get());
             graphs->setFocus();
             ASSERT_TRUE(s.Frame().CommandState(ID_REMOVE).enabled);
             // This path does not pass through Run and so has no class check; the second half of
             // the row covers CVlmActRemove1DGraph by name.
             EXPECT_TRUE(s.Frame().ExecuteCommand(ID_REMOVE));
             EXPECT_TRUE(s.Graphs().m_graphs.empty());
             EXPECT_TRUE(graphs->GetGraphs().empty());
             // And through the document's member, on a graph with two curves.
             CVlm1DGraphMeasure* graph = s.MeasureGraph(true);
             ASSERT_NE(graph, nullptr);
             // The graph removed here carries two curves, unlike the one removed through the
             // frame.
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActRemove1DGraph>(&s.Document(), graph)));
         }},
        // Instant values.
        {"CVlmActAddInstantValuesMeasure",
         [](Session& s) {
             EXPECT_TRUE(s.Run(
                 std::make_unique<CVlmActAddInstantValuesMeasure>(&s.Document(), s.Measure(s.Input(), E_velinDepth))));
         }},
        {"CVlmActAddInstantValuesEnum",
         [](Session& s) {
             EXPECT_TRUE(
                 s.Run(std::make_unique<CVlmActAddInstantValuesEnum>(&s.Document(), s.Enum(s.Input(), E_velinGps1))));
         }},
        {"CVlmActRemoveInstantValuesMeasure",
         [](Session& s) {
             s.Prepare(std::make_unique<CVlmActAddInstantValuesMeasure>(&s.Document(), s.Measure(s.Input(), E_velinDepth)));
             // The entry added last is the one the removal targets; its pointer is kept only to
             // ask the value view whether a row still exists for it.
             auto* entry = s.Values().m_measures.back().get();
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActRemoveInstantValuesMeasure>(&s.Document(), entry)));
             EXPECT_EQ(s.Frame().GetValueView()->RowOfEntry(entry), nullptr);
         }},
        {"CVlmActRemoveInstantValuesEnum",
         [](Session& s) {
             s.Prepare(std::make_unique<CVlmActAddInstantValuesEnum>(&s.Document(), s.Enum(s.Input(), E_velinGps1)));
             auto* entry = s.Values().m_enums.back().get();
             EXPECT_TRUE(s.Run(std::make_unique<CVlmActRemoveInstantValuesEnum>(&s.Document(), entry)));
             EXPECT_EQ(s.Frame().GetValueView()->RowOfEntry(entry), nullptr);
         }},
    };
}

// The model objects a collection of processing rows shows.
template <class RowKind, class Object>
std::set<const void*> RowObjects(const Outils_Controles_HierarchicalGrid::CHGItem* section,
                                 Object* (RowKind::*get)() const)
{
    // Collects the object of each row of RowKind anywhere below section, not counting section
    // itself; a null section gives an empty set.
    std::set<const void*> objects;
    // The walk is held in a std::function so the lambda can call itself by reference for each
    // child.
    std::function<void(const Outils_Controles_HierarchicalGrid::CHGItem*)> walk = [&](const auto* item) {
        for (const auto* child : item->GetChildren()) {
            // Rows of other kinds are skipped but still walked into, so sensor rows nested in any
            // depth are found.
            if (const auto* row = dynamic_cast<const RowKind*>(child))
                objects.insert((row->*get)());
            walk(child);
        }
    };
    if (section != nullptr)
        walk(section);
    return objects;
}

// Turns a list of smart pointers into the set of raw addresses, comparable with RowObjects because
// both use const void*; duplicates collapse in both sets.
template <class List>
std::set<const void*> Objects(const List& list)
{
    std::set<const void*> objects;
    for (const auto& object : list)
        objects.insert(object.get());
    return objects;
}

// Every view shows what the project holds, and nothing else.
void ExpectViewsFollowTheProject(const Session& s)
{
    // Each set comparison checks both ways: no model object lacks a row and no row shows an object
    // the project no longer holds.
    const CVlmSimulationParameters& p = s.Parameters();
    const CVlmProcessingTree& tree = s.Frame().GetProcessingView()->GetTree();
    EXPECT_EQ(RowObjects(tree.GetSensors(), &CItmSensor::GetSensor), Objects(p.m_sensors));
    EXPECT_EQ(RowObjects(tree.GetZupts(), &CItmPeriodSection::GetPeriod), Objects(p.m_zupts));
    EXPECT_EQ(RowObjects(tree.GetOutputRates(), &CItmPeriodSection::GetPeriod), Objects(p.m_outputRates));
    EXPECT_EQ(RowObjects(tree.GetAltitudeModes(), &CItmPeriodSection::GetPeriod), Objects(p.m_altitudeModes));
    // Rejection instructions from every group of every sensor are gathered, then compared with the
    // instruction rows anywhere under the sensors section.
    std::set<const void*> instructions;
    for (const auto& sensor : p.m_sensors)
        for (const auto& group : sensor->m_rejectionGroups)
            for (const auto& instruction : group->m_instructions)
                instructions.insert(instruction.get());
    EXPECT_EQ(RowObjects(tree.GetSensors(), &CItmRejectionInstruction::GetInstruction), instructions);
    std::set<const void*> externalRows;
    for (const CItmDataFile* row : tree.GetDataFiles()->GetExternalRows())
        externalRows.insert(row->GetDataFile());
    EXPECT_EQ(externalRows, Objects(p.m_externalDataFiles));

    // Each graph portlet must show one of the project's graphs, and each graph must have a
    // portlet.
    std::set<const void*> portlets;
    for (const auto& portlet : s.Frame().GetView1D()->GetGraphs())
        portlets.insert(portlet->GetGraph());
    EXPECT_EQ(portlets, Objects(s.Graphs().m_graphs));

    // Values are checked one way only: each entry must have a row, but extra rows are not looked
    // for here.
    for (const auto& entry : s.Values().m_measures)
        EXPECT_NE(s.Frame().GetValueView()->RowOfEntry(entry.get()), nullptr);
    for (const auto& entry : s.Values().m_enums)
        EXPECT_NE(s.Frame().GetValueView()->RowOfEntry(entry.get()), nullptr);

    // A layer counts as shown when present and holding at least one measure or enum definition;
    // every such layer must have an item, and the item count must equal that number, so no other
    // layer is listed.
    int shownLayers = 0;
    for (const auto& layer : s.Project().GetDataModel()->m_layers) {
        if (!layer->m_present || (layer->m_measureDefs.empty() && layer->m_enumDefs.empty()))
            continue;
        ++shownLayers;
        EXPECT_NE(s.Frame().GetMetadataView()->ItemOfLayer(layer.get()), nullptr) << layer->m_name;
    }
    EXPECT_EQ(s.Frame().GetMetadataView()->topLevelItemCount(), shownLayers);
}

// The sample's channels are found and every view's queries have come back.
bool Settled(const Session& s)
{
    // A file counts as found when the data model holds a present layer for its first GPS channel.
    const auto found = [&](CVlmDataFile* file) {
        const auto* layer = s.Project().GetDataModel()->FindLayer(file, E_velinGps1);
        return layer != nullptr && layer->m_present;
    };
    // The input must be found first, then every external file.
    if (!found(s.Input()))
        return false;
    for (const auto& file : s.Parameters().m_externalDataFiles)
        if (!found(file.get()))
            return false;
    // Both the graph view and the value view must have no query left waiting for an answer.
    return s.Frame().GetView1D()->GetPendingQueries().empty() && s.Frame().GetValueView()->GetQueries().PendingCount() == 0;
}

using ActionsThroughTheFrame = apptest::AppTest;
using apptest::PumpUntil;

} // namespace

// One test walks all rows on one running program, reopening the project between rows instead of
// restarting the app.
TEST_F(ActionsThroughTheFrame, EveryActionOnTheSampleProjectWithEveryView)
{
    // The sample project, its input's channel table as the program reads it from the file
    // (every channel, named by sensor class, so that a sensor of any kind can be added), and
    // a second recording for the additional file.
    testsupport::mission::MissionResult mission;
    // The project is written from the sample, and any failure while writing ends the test before
    // reading it back.
    const std::string projectPath = WriteMissionProject(mission);
    ASSERT_FALSE(HasFailure());
    {
        std::string error;
        // The project is read back, has its input's channels completed, and is written again
        // before the app opens it.
        std::unique_ptr<CVlmProject> project = ReadProjectFile(projectPath, error);
        ASSERT_NE(project, nullptr) << error;
        CVlmDataFile& input = *project->GetParameters()->m_inputDataFile;
        CVlmDataFile declared;
        // Channels in the file's table update the description of the input's matching channel or
        // are added when the input lacks them.
        ASSERT_TRUE(ReadChannelTable(input.m_path, declared));
        for (const auto& channel : declared.m_channels) {
            if (CVlmDataFileChannel* known = input.FindChannelById(channel->m_channelId))
                known->m_description = channel->m_description;
            else
                input.AddChannel(channel->m_channelId, channel->m_name, channel->m_description);
        }
        ASSERT_TRUE(WriteProjectFile(*project, projectPath, error)) << error;
    }
    const std::string extra = (folder / "mission" / "extra.velin").string();
    // The extra recording holds the IMU, first GPS and depth channels, the last one with its own
    // number as written.
    ASSERT_TRUE(velintest::WriteVelinFile(extra, {{E_velinImu, 0}, {E_velinGps1, 0}, {E_velinDepth, 10'000'000}}));
    WriteConfiguration(1);

    SVlmAppEnvironment environment = Environment();
    environment.watchersFactory = nullptr; // the real analyzers and monitor
    CVlmApp app(environment);
    // The app starts with no arguments; its frame must then exist with all four views before any
    // row runs.
    ASSERT_TRUE(app.InitInstance({}));
    CVlmProjectMainFrame& frame = *app.GetMainFrame();
    frame.resize(1280, 860);
    ASSERT_TRUE(testsupport::ShowActive(frame));
    ASSERT_TRUE(frame.GetProcessingView() && frame.GetMetadataView() && frame.GetView1D() && frame.GetValueView());
    // The session uses the fixture's fake services and detection, so answers queued through it
    // reach the running program.
    Session session(app, services, detection, extra);

    std::set<std::string> covered;
    for (const Row& row : EveryAction()) {
        SCOPED_TRACE(row.action);
        // A set, so duplicate row names would lower the final count.
        covered.insert(row.action);
        // Each row on the project as saved; the changes of the previous one are dropped.
        if (app.GetDocument()->IsModified())
            services.messageAnswers.push_back(MessageAnswer::No);
        ASSERT_NE(app.GetDocTemplate()->OpenDocumentFile(projectPath), nullptr);
        ASSERT_NE(app.GetDocument()->GetProject(), nullptr);
        // Messages from the reopen are cleared so a row is judged only on what it raises itself.
        services.messages.clear();
        // ASSERT here ends the whole test, since no later row can be trusted if the project never
        // settles.
        ASSERT_TRUE(PumpUntil([&] { return Settled(session); }));

        session.expectedClass = row.action;
        row.run(session);
        // Every action must leave the document modified, which also makes the next reopen ask the
        // save question.
        EXPECT_TRUE(app.GetDocument()->IsModified());
        EXPECT_TRUE(services.messages.empty()) << testing::PrintToString(services.MessageIds());
        // What the views asked for comes back before the next row.
        EXPECT_TRUE(PumpUntil([&] { return Settled(session); }));
        ExpectViewsFollowTheProject(session);
    }
    // Compares the rows run with the 57 action names listed.
    EXPECT_EQ(covered.size(), 57u);

    // The No answer covers the save question on exit, since the last row left the document
    // modified.
    services.messageAnswers.push_back(MessageAnswer::No);
    app.OnAppExit();
    app.ExitInstance(0);
}
