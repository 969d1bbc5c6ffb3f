// Actions refused: with their message, or silently; either way nothing changes.
#include "ActionFixture.h"

#include "gui/viewing/graphs/Vlm1DGraphMeasure.h"

namespace {

using namespace actiontest;
namespace V = Persistance_Kvf_Velin;
using Outils_Application::MessageAnswer;
using Outils_Application::MessageButtons;
using Outils_Application::MessageIcon;

// One refused action: a name for the trace, the message ids expected, and the setup plus the
// action, run in a fresh fixture.
struct Refusal {
    const char* name;
    std::vector<int> messages; // the ids shown, in order (empty: silent)
    std::function<void(ActionFixture&)> run;
};

// Sets up the model (directly) so that the next sensor of the kind is refused.
template <class Kind, class Action>
Refusal SensorLimit(const char* name, std::size_t keep) {
    // Removes all sensors of the kind, then adds `keep` new ones, each bound to the main input
    // file's channel for its kind. It then runs the add action, which must answer with message
    // 300. For GPS, keep is 3, so the fourth is refused.
    return {name, {300}, [keep](ActionFixture& f) {
                f.RemoveSensorsOf<Kind>();
                for (std::size_t i = 0; i < keep; ++i) {
                    auto sensor = std::make_unique<Kind>(&f.Parameters());
                    sensor->m_channel = f.Input()->FindChannelForSensor(*sensor);
                    f.Parameters().m_sensors.push_back(std::move(sensor));
                }
                f.Run(std::make_unique<Action>(f.document.get()));
            }};
}

// Sets the INS equipment code directly, then tries to add an altitude mode. The cases below expect
// message 751 for codes 13, 14 and 15.
Refusal AltitudeModeFor(const char* name, std::int32_t equipment) {
    return {name, {751}, [equipment](ActionFixture& f) {
                f.Parameters().m_insConfiguration->m_insType->m_equipment = equipment;
                f.Run(std::make_unique<CVlmActAddAltitudeMode>(f.document.get()));
            }};
}

std::vector<Refusal> Refusals() {
    using namespace Metier_Velmar_Graphics;
    return {
        SensorLimit<CVlmSensorGps, CVlmActAddSensorGps>("a fourth GPS", 3),
        SensorLimit<CVlmSensorUsbl, CVlmActAddSensorUsbl>("a fourth USBL", 3),
        SensorLimit<CVlmSensorEventMarker, CVlmActAddSensorEventMarker>("a fifth event marker", 4),
        SensorLimit<CVlmSensorDvl, CVlmActAddSensorDvl>("a second DVL", 1),
        SensorLimit<CVlmSensorEMLog, CVlmActAddSensorEMLog>("a second EM log", 1),
        SensorLimit<CVlmSensorDepth, CVlmActAddSensorDepth>("a second depth sensor", 1),
        SensorLimit<CVlmSensorLbl, CVlmActAddSensorLbl>("a second LBL", 1),
        SensorLimit<CVlmSensorOdometer, CVlmActAddSensorOdometer>("a second odometer", 1),
        SensorLimit<CVlmSensorPlatformOrientation, CVlmActAddSensorPlatformOrientation>("a second mount", 1),
        {"a kind the main input file has no channel for", {301},
         [](ActionFixture& f) {
             f.RemoveSensorsOf<CVlmSensorDepth>();
             // Erasing the channel described as "CVlmSensorDepth" leaves the main input file with
             // no channel for a depth sensor, so adding one gets 301.
             std::erase_if(f.Input()->m_channels, [](const auto& c) { return c->m_description == "CVlmSensorDepth"; });
             f.Run(std::make_unique<CVlmActAddSensorDepth>(f.document.get()));
         }},
        {"the main input file again, under another spelling", {302},
         [](ActionFixture& f) {
             std::filesystem::create_directories(f.dir.path() / "sub");
             // The path goes into sub and back out through ".." and ".", so it names mission.velin
             // only once normalised. The action must still see it as the main input file and
             // refuse it with 302.
             const std::string path = (f.dir.path() / "sub" / ".." / "." / "mission.velin").string();
             f.detection.types[path] = Outils_Application::kDataFilePacketFile;
             f.ui.fileAnswers.push_back(path);
             f.Run(std::make_unique<CVlmActAddDataFile>(f.document.get()));
         }},
        {"a converted file that is not a packet file", {702, 303},
         [](ActionFixture& f) {
             const std::string nmea = (f.dir.path() / "gps.nmea").string();
             const std::string converted = (f.dir.path() / "gps.velin").string();
             // The import "produces" a file whose bytes are not a packet file. After question 702,
             // the action refuses it with 303.
             testsupport::WriteFileBytes(converted, "not a packet file");
             f.detection.types[nmea] = Outils_Application::kDataFileNmea;
             f.ui.fileAnswers.push_back(nmea);
             f.ui.importAnswers.push_back(converted);
             f.Run(std::make_unique<CVlmActAddDataFile>(f.document.get()));
         }},
        {"a data file a sensor reads", {326},
         [](ActionFixture& f) { f.Run(std::make_unique<CVlmActRemoveDataFile>(f.document.get(), f.Extra())); }},
        {"the main input file", {326},
         [](ActionFixture& f) { f.Run(std::make_unique<CVlmActRemoveDataFile>(f.document.get(), f.Input())); }},
        {"the output file", {326},
         [](ActionFixture& f) {
             // The main input file, the output file and a file a sensor reads are each refused
             // with the same message 326.
             f.Run(std::make_unique<CVlmActRemoveDataFile>(f.document.get(), f.Parameters().m_outputDataFile.get()));
         }},
        AltitudeModeFor("an altitude mode for equipment 13", 13),
        AltitudeModeFor("an altitude mode for equipment 14", 14),
        AltitudeModeFor("an altitude mode for equipment 15", 15),
        {"an instruction in a group of another project", {309},
         [](ActionFixture& f) {
             // A GPS built outside the project's sensor list has its own rejection groups. An
             // instruction aimed at its first group is refused with 309.
             CVlmSensorGps stranger(&f.Parameters());
             f.Run(std::make_unique<CVlmActAddRejectionInstruction>(f.document.get(),
                                                                    stranger.m_rejectionGroups[0].get()));
         }},
        {"a graph of a field without its layer", {765},
         [](ActionFixture& f) {
             // A measure definition with a null layer cannot be graphed and is refused with 765.
             Metier_Velmar_DataModel::CVlmMeasureDef orphan(nullptr, "X", "", 1, 1);
             f.Run(std::make_unique<CVlmActAdd1DGraphMeasure>(f.document.get(), &orphan, nullptr));
         }},
        {"a curve of another kind", {766},
         [](ActionFixture& f) {
             auto* graph = dynamic_cast<CVlm1DGraphMeasure*>(f.Graphs().m_graphs[0].get());
             // The definition is the one found for the first GPS layer with 13. The first graph
             // refuses it as a curve of another kind with 766.
             auto* depth = testsupport::FindMeasureDef(f.Project(), f.Input(), V::E_velinGps1, 13);
             ASSERT_TRUE(depth);
             f.Run(std::make_unique<CVlmActAdd1DCurve>(f.document.get(), graph, depth));
         }},
        {"a curve that is no longer there", {818},
         [](ActionFixture& f) {
             auto* graph = dynamic_cast<CVlm1DGraphMeasure*>(f.Graphs().m_graphs[0].get());
             // A curve built for the graph but never added to it is refused with 818.
             CVlm1DCurve stranger(graph, f.Input(), 4, 1, "x");
             f.Run(std::make_unique<CVlmActRemove1DCurve>(f.document.get(), &stranger));
         }},
        {"a graph that is no longer there", {800},
         [](ActionFixture& f) {
             // A graph built on the graph set but never added to it is refused with 800.
             CVlm1DGraphMeasure stranger(&f.Graphs(), 1);
             f.Run(std::make_unique<CVlmActRemove1DGraph>(f.document.get(), &stranger));
         }},
        {"an instant measure without its layer", {802},
         [](ActionFixture& f) {
             Metier_Velmar_DataModel::CVlmMeasureDef orphan(nullptr, "X", "", 1, 1);
             f.Run(std::make_unique<CVlmActAddInstantValuesMeasure>(f.document.get(), &orphan));
         }},
        {"an instant enum without its layer", {803},
         [](ActionFixture& f) {
             Metier_Velmar_DataModel::CVlmEnumDef orphan(nullptr, "X", "", 1);
             f.Run(std::make_unique<CVlmActAddInstantValuesEnum>(f.document.get(), &orphan));
         }},
        // Silent refusals.
        {"a curve the graph has already", {},
         [](ActionFixture& f) {
             auto* graph = dynamic_cast<CVlm1DGraphMeasure*>(f.Graphs().m_graphs[0].get());
             // Latitude of the first GPS is already a curve of the first graph, so adding it again
             // is refused without a message.
             auto* latitude = testsupport::FindMeasureDef(f.Project(), f.Input(), V::E_velinGps1, 1);
             f.Run(std::make_unique<CVlmActAdd1DCurve>(f.document.get(), graph, latitude));
         }},
        {"an instant measure shown already", {},
         [](ActionFixture& f) {
             auto* latitude = testsupport::FindMeasureDef(f.Project(), f.Input(), V::E_velinGps1, 1);
             f.Run(std::make_unique<CVlmActAddInstantValuesMeasure>(f.document.get(), latitude));
         }},
        {"an instant enum shown already", {},
         [](ActionFixture& f) {
             auto* status = testsupport::FindEnumDef(f.Project(), f.Input(), V::E_velinGps1);
             f.Run(std::make_unique<CVlmActAddInstantValuesEnum>(f.document.get(), status));
         }},
        {"the time offset of the main input file", {},
         [](ActionFixture& f) {
             // Changing the time offset of the main input file or the output file is refused
             // without a message.
             f.Run(std::make_unique<CVlmActChangeDataFileTimeOffset>(f.document.get(), f.Input(), CDateTimeSpan(5)));
         }},
        {"the time offset of the output file", {},
         [](ActionFixture& f) {
             f.Run(std::make_unique<CVlmActChangeDataFileTimeOffset>(
                 f.document.get(), f.Parameters().m_outputDataFile.get(), CDateTimeSpan(5)));
         }},
        {"the file dialog cancelled", {},
         [](ActionFixture& f) { f.Run(std::make_unique<CVlmActAddDataFile>(f.document.get())); }},
        {"an instant value no longer there", {},
         [](ActionFixture& f) {
             // An instant value that was never added is refused without a message.
             Metier_Velmar_InstantValues::CVlmInstantValuesMeasure stranger;
             f.Run(std::make_unique<CVlmActRemoveInstantValuesMeasure>(f.document.get(), &stranger));
         }},
    };
}

TEST(Refusals, ShowTheirMessageAndChangeNothing) {
    for (const Refusal& refusal : Refusals()) {
        SCOPED_TRACE(refusal.name);
        ActionFixture f;
        // Any hint fails the test, since a refused action must not notify the views.
        f.view.onHint = [](int hint, Persistance::CObject*) { ADD_FAILURE() << "hint " << hint; };
        refusal.run(f);
        EXPECT_EQ(f.ui.MessageIds(), refusal.messages);
        for (const auto& message : f.ui.messages) {
            // 702 is the conversion question, with its own icon and buttons. Every other message
            // must be a warning with only OK and non-empty text.
            if (message.textId == 702)
                continue;
            EXPECT_EQ(message.icon, MessageIcon::Warning);
            EXPECT_EQ(message.buttons, MessageButtons::Ok);
            EXPECT_FALSE(message.text.empty());
        }
        f.ExpectUntouched();
        ASSERT_EQ(f.classes.size(), 1u);
        // The stored project is what it was just before the action.
        EXPECT_EQ(Metier_Velmar::StoreProject(f.Project(), f.ProjectPath()), f.storedBefore);
    }
}

} // namespace
