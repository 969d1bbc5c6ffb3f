// Every user action once, on a project with every channel kind: what it changes, the flags,
// and the one hint it sends.
#include "ActionFixture.h"

#include <set>

namespace {

using namespace actiontest;
using Persistance_Kvf_Velin::E_velinChannel;
namespace V = Persistance_Kvf_Velin;
using Outils_Temps::CDateTimeSpan;
using Metier_Positioning::CLeverArm;
using Metier_Positioning::CMisalignment;

// Two distinct spans used as the begin and end of every interval-taking action and as new time
// offsets; since kEnd is twice kBegin, a check on m_begin or m_end tells which argument landed in
// which field.
const CDateTimeSpan kBegin(10'000'000);
const CDateTimeSpan kEnd(20'000'000);

// Runs one action on a fresh fixture; answers the hints it should have sent.
using Case = std::pair<const char*, std::function<std::vector<Hint>(ActionFixture&)>>;

// Builds the case for one add-sensor action: Kind is the sensor class the action must create and
// Action the action class, built from the document alone.
template <class Kind, class Action>
Case AddSensor(const char* name) {
    return {name, [](ActionFixture& f) -> std::vector<Hint> {
                // Drops every sensor of Kind the fixture project holds, so the new sensor is the
                // only one of its kind when the action runs and when its channel is checked.
                f.RemoveSensorsOf<Kind>();
                // Counted after the removal above, so the +1 below measures only what the action
                // appended.
                const std::size_t before = f.Parameters().m_sensors.size();
                EXPECT_TRUE(f.Run(std::make_unique<Action>(f.document.get())));
                EXPECT_EQ(f.Parameters().m_sensors.size(), before + 1);
                // The action is expected to append, so the new sensor is at the back of the list.
                CVlmSensor* added = f.Parameters().m_sensors.back().get();
                EXPECT_TRUE(dynamic_cast<Kind*>(added));
                // The channel the action gave the sensor must be the one the input file's
                // FindChannelForSensor picks for it now; a null on both sides would also pass.
                EXPECT_EQ(added->m_channel, f.Input()->FindChannelForSensor(*added));
                // The hint carries the new sensor, which exists only after the run, so the
                // expected list is built here and not before.
                return {{kHintSensorAdded, added}};
            }};
}

// Builds the case for an action that takes only a sensor and a lever arm; it works on the first
// sensor of Kind the fixture holds.
template <class Kind, class Action>
Case ChangeLeverArm(const char* name) {
    return {name, [](ActionFixture& f) -> std::vector<Hint> {
                Kind* sensor = f.Sensor<Kind>();
                EXPECT_TRUE(f.Run(std::make_unique<Action>(f.document.get(), sensor, CLeverArm(1, 2, 3))));
                // Only z is checked: 3 is the last of the three arguments, so a value here shows
                // the whole arm was written in order.
                EXPECT_EQ(sensor->m_leverArm->m_z, 3.0);
                return {{kHintSensorChanged, sensor}};
            }};
}

// Builds the case for a standard-deviation instruction: member picks which unique_ptr of Sensor
// holds it, and values are the per-kind numbers passed after mode, begin and end (three for DVL,
// four for GPS and USBL, one for depth, LBL and EM log).
template <class Instruction, class Action, class Sensor, class... Values>
Case ChangeStdDev(const char* name, int hint, std::unique_ptr<Instruction> Sensor::*member, Values... values) {
    // Captures member, hint and values by copy, since the lambda runs in the test loop long after
    // this factory returned.
    return {name, [=](ActionFixture& f) -> std::vector<Hint> {
                Instruction* instruction = (f.Sensor<Sensor>()->*member).get();
                // Read before the run; the action sets mode and interval but must leave the
                // default flag as it found it.
                const bool isDefault = instruction->m_default;
                EXPECT_TRUE(f.Run(std::make_unique<Action>(f.document.get(), instruction, 1, kBegin, kEnd, values...)));
                EXPECT_EQ(instruction->m_mode, 1);
                EXPECT_EQ(instruction->m_begin, kBegin);
                EXPECT_EQ(instruction->m_end, kEnd);
                EXPECT_EQ(instruction->m_default, isDefault);
                return {{hint, instruction}};
            }};
}

// One case per user action; each runs on its own fresh fixture, so no case sees another's changes.
std::vector<Case> AllActions() {
    using namespace Metier_Velmar_Graphics;
    return {
        {"add data file",
         [](ActionFixture& f) -> std::vector<Hint> {
             // The file is written, its type told to the detection fake and its path queued as the
             // file dialog's answer before the run, since the action reads all three while it
             // executes.
             const std::string added = (f.dir.path() / "added.velin").string();
             EXPECT_TRUE(velintest::WriteVelinFile(added, {}));
             f.detection.types[added] = Outils_Application::kDataFilePacketFile;
             f.ui.fileAnswers.push_back(added);
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActAddDataFile>(f.document.get())));
             // Two means the fixture's one extra file plus the added one.
             EXPECT_EQ(f.Parameters().m_externalDataFiles.size(), 2u);
             CVlmDataFile* file = f.Parameters().m_externalDataFiles.back().get();
             EXPECT_EQ(file->m_path, added);
             // The add must hand the new file to the watchers fake, which keys its analyzers by
             // file object.
             EXPECT_TRUE(f.watchers.analyzers.count(file));
             // The project's data model must hold an IMU layer for the new file once the action
             // returns.
             EXPECT_NE(f.Project().GetDataModel()->FindLayer(file, V::E_velinImu), nullptr);
             return {{kHintDataFileAdded, file}};
         }},
        {"remove data file",
         [](ActionFixture& f) -> std::vector<Hint> {
             CVlmDataFile* extra = f.Extra();
             // Binds the second GPS sensor to the input file's GPS #2 channel before the removal;
             // with the ui fake holding no queued answers, the one hint expected below shows the
             // removal asks nothing.
             f.Sensor<CVlmSensorGps>(1)->m_channel = f.Input()->FindChannelById(V::E_velinGps2);
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActRemoveDataFile>(f.document.get(), extra)));
             EXPECT_TRUE(f.Parameters().m_externalDataFiles.empty());
             // The fixture holds two instant measures and two curves in its first graph (the
             // removal cases further down see both counts); the measure and the curve that read
             // the extra file go with it.
             EXPECT_EQ(f.Values().m_measures.size(), 1u);
             EXPECT_EQ(dynamic_cast<CVlm1DGraphMeasure&>(*f.Graphs().m_graphs[0]).m_curves.size(), 1u);
             // The measures and curves dropped with the file send no hints of their own; only the
             // file's removal is told.
             return {{kHintDataFileRemoving, extra}};
         }},
        {"change data file time offset",
         [](ActionFixture& f) -> std::vector<Hint> {
             // kEnd differs from the offset the fixture gives the extra file, otherwise the action
             // would send no hint (see the last test).
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActChangeDataFileTimeOffset>(f.document.get(), f.Extra(), kEnd)));
             EXPECT_EQ(f.Extra()->m_timeOffset, kEnd);
             return {{kHintDataFileTimeOffsetChanged, f.Extra()}};
         }},
        AddSensor<CVlmSensorGps, CVlmActAddSensorGps>("add GPS"),
        AddSensor<CVlmSensorDvl, CVlmActAddSensorDvl>("add DVL"),
        AddSensor<CVlmSensorEMLog, CVlmActAddSensorEMLog>("add EM log"),
        AddSensor<CVlmSensorDepth, CVlmActAddSensorDepth>("add depth"),
        AddSensor<CVlmSensorUsbl, CVlmActAddSensorUsbl>("add USBL"),
        AddSensor<CVlmSensorLbl, CVlmActAddSensorLbl>("add LBL"),
        AddSensor<CVlmSensorOdometer, CVlmActAddSensorOdometer>("add odometer"),
        AddSensor<CVlmSensorEventMarker, CVlmActAddSensorEventMarker>("add event marker"),
        AddSensor<CVlmSensorPlatformOrientation, CVlmActAddSensorPlatformOrientation>("add mount"),
        ChangeLeverArm<CVlmSensorGps, CVlmActChangeSensorGps>("GPS lever arm"),
        ChangeLeverArm<CVlmSensorEMLog, CVlmActChangeSensorEMLog>("EM log lever arm"),
        ChangeLeverArm<CVlmSensorDepth, CVlmActChangeSensorDepth>("depth lever arm"),
        ChangeLeverArm<CVlmSensorLbl, CVlmActChangeSensorLbl>("LBL lever arm"),
        ChangeLeverArm<CVlmSensorUsbl, CVlmActChangeSensorUsbl>("USBL lever arm"),
        {"DVL settings",
         [](ActionFixture& f) -> std::vector<Hint> {
             auto* dvl = f.Sensor<CVlmSensorDvl>();
             // Only y is set on the bias, so the check below shows the bias object itself reached
             // the sensor.
             CVlmSpeedBias bias;
             bias.m_y = 0.25;
             // The arguments after the misalignment are, in order, scale factor, current
             // amplitude, current time and speed bias, matching the checks that follow.
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActChangeSensorDvl>(f.document.get(), dvl, CLeverArm(1, 2, 3),
                                                                       CMisalignment(4, 5, 6), 0.01, 0.3, 600.0, bias)));
             EXPECT_EQ(dvl->m_leverArm->m_y, 2.0);
             EXPECT_EQ(dvl->m_misalignment->m_pitch, 6.0);
             EXPECT_EQ(dvl->m_scaleFactor, 0.01);
             EXPECT_EQ(dvl->m_currentModel->m_amplitude, 0.3);
             EXPECT_EQ(dvl->m_currentModel->m_time, 600.0);
             EXPECT_EQ(dvl->m_speedBias->m_y, 0.25);
             return {{kHintSensorChanged, dvl}};
         }},
        {"odometer settings",
         [](ActionFixture& f) -> std::vector<Hint> {
             auto* odometer = f.Sensor<CVlmSensorOdometer>();
             // Same lever arm and misalignment shape as the DVL, with one scale factor; heading 4
             // is the first misalignment argument.
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActChangeSensorOdometer>(
                 f.document.get(), odometer, CLeverArm(1, 2, 3), CMisalignment(4, 5, 6), 0.02)));
             EXPECT_EQ(odometer->m_misalignment->m_heading, 4.0);
             EXPECT_EQ(odometer->m_scaleFactor, 0.02);
             return {{kHintSensorChanged, odometer}};
         }},
        {"mount settings",
         [](ActionFixture& f) -> std::vector<Hint> {
             auto* mount = f.Sensor<CVlmSensorPlatformOrientation>();
             // Four distinct first components, so each check shows which of the INS and platform
             // arm and misalignment arguments went where.
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActChangeSensorPlatformOrientation>(
                 f.document.get(), mount, CLeverArm(1, 0, 0), CMisalignment(2, 0, 0), CLeverArm(3, 0, 0),
                 CMisalignment(4, 0, 0))));
             EXPECT_EQ(mount->m_insLeverArm->m_x, 1.0);
             EXPECT_EQ(mount->m_insMisalignment->m_heading, 2.0);
             EXPECT_EQ(mount->m_platformLeverArm->m_x, 3.0);
             EXPECT_EQ(mount->m_platformMisalignment->m_heading, 4.0);
             return {{kHintSensorChanged, mount}};
         }},
        {"event id",
         [](ActionFixture& f) -> std::vector<Hint> {
             auto* marker = f.Sensor<CVlmSensorEventMarker>();
             // The event id is a string; the fixture marker's id differs from "2", otherwise no
             // hint would be sent.
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActChangeSensorEventMarker>(f.document.get(), marker, "2")));
             EXPECT_EQ(marker->m_eventId, "2");
             return {{kHintSensorChanged, marker}};
         }},
        {"GPS threshold",
         [](ActionFixture& f) -> std::vector<Hint> {
             // The hint carries the threshold object, not its GPS sensor; the three numbers are
             // latitude, longitude and altitude, as the last test builds them.
             CVlmGpsStdDevThreshold* threshold = f.Sensor<CVlmSensorGps>()->m_threshold.get();
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActChangeGpsStdDevThreshold>(f.document.get(), threshold, 1, 2, 3)));
             EXPECT_EQ(threshold->m_altitude, 3.0);
             return {{kHintSensorChanged, threshold}};
         }},
        {"sensor time offset",
         [](ActionFixture& f) -> std::vector<Hint> {
             auto* depth = f.Sensor<CVlmSensorDepth>();
             // Time offsets on sensors have their own hint, distinct from kHintSensorChanged.
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActChangeSensorTimeOffset>(f.document.get(), depth, kBegin)));
             EXPECT_EQ(depth->m_timeOffset, kBegin);
             return {{kHintSensorTimeOffsetChanged, depth}};
         }},
        {"synchronized output",
         [](ActionFixture& f) -> std::vector<Hint> {
             auto* depth = f.Sensor<CVlmSensorDepth>();
             // The hint expected here shows the fixture's depth sensor starts with the flag false,
             // since setting the value held sends nothing.
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActChangeSensorSynchronizedOutput>(f.document.get(), depth, true)));
             EXPECT_TRUE(depth->m_synchronizedOutput);
             return {{kHintSensorSynchronizedOutputChanged, depth}};
         }},
        {"channel change answered Yes",
         [](ActionFixture& f) -> std::vector<Hint> {
             // Moves the second GPS sensor onto the input file's GPS #2 channel; with Yes queued,
             // the extra file goes from the project as part of the same action.
             auto* gps2 = f.Sensor<CVlmSensorGps>(1);
             CVlmDataFile* extra = f.Extra();
             // Copied before the run: afterwards the file is out of the project and only its
             // pointer is compared.
             const std::string extraPath = extra->m_path;
             CVlmDataFileChannel* channel = f.Input()->FindChannelById(V::E_velinGps2);
             // The queued Yes answers the one question the document asks; with no answer queued
             // the fake has nothing to reply.
             f.ui.messageAnswers.push_back(Outils_Application::MessageAnswer::Yes);
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActChangeSensorDataFileChannel>(f.document.get(), gps2, channel)));
             EXPECT_EQ(gps2->m_channel, channel);
             // Exactly one message, id 325, with the extra file's path as its only argument.
             EXPECT_EQ(f.ui.MessageIds(), std::vector<int>{325});
             EXPECT_EQ(f.ui.messages.at(0).arguments, std::vector<std::string>{extraPath});
             EXPECT_TRUE(f.Parameters().m_externalDataFiles.empty());
             // The packet-file cache forgets the file, as when it is removed directly.
             for (const char* map : {"InvalidateFirstPositions ", "InvalidateLastPositions ", "InvalidateTimeIndexes "})
                 EXPECT_EQ(std::count(f.watchers.calls.begin(), f.watchers.calls.end(), map + extraPath), 1) << map;
             // Order matters: the channel change is told first, then the file removal it caused.
             return {{kHintSensorDataFileChannelChanged, gps2}, {kHintDataFileRemoving, extra}};
         }},
        {"remove sensor",
         [](ActionFixture& f) -> std::vector<Hint> {
             auto* lbl = f.Sensor<CVlmSensorLbl>();
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActRemoveSensor>(f.document.get(), lbl)));
             // Null means the fixture held only one LBL sensor and the removed one was it.
             EXPECT_EQ(f.Sensor<CVlmSensorLbl>(), nullptr);
             return {{kHintSensorRemoved, lbl}};
         }},
        {"add ZUPT",
         [](ActionFixture& f) -> std::vector<Hint> {
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActAddZupt>(f.document.get())));
             // Two means the fixture held one ZUPT; the new one starts in mode 0.
             EXPECT_EQ(f.Parameters().m_zupts.size(), 2u);
             EXPECT_EQ(f.Parameters().m_zupts.back()->m_mode, 0);
             return {{kHintZuptAdded, f.Parameters().m_zupts.back().get()}};
         }},
        {"add output rate",
         [](ActionFixture& f) -> std::vector<Hint> {
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActAddOutputRate>(f.document.get())));
             // A new output rate starts at 10.
             EXPECT_EQ(f.Parameters().m_outputRates.back()->m_rate, 10.0);
             return {{kHintOutputRateAdded, f.Parameters().m_outputRates.back().get()}};
         }},
        {"add altitude mode",
         [](ActionFixture& f) -> std::vector<Hint> {
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActAddAltitudeMode>(f.document.get())));
             // Two means the fixture held one altitude mode and the new one was appended.
             EXPECT_EQ(f.Parameters().m_altitudeModes.size(), 2u);
             return {{kHintAltitudeModeAdded, f.Parameters().m_altitudeModes.back().get()}};
         }},
        {"change ZUPT",
         [](ActionFixture& f) -> std::vector<Hint> {
             CVlmZupt* zupt = f.Parameters().m_zupts[0].get();
             // Mode 5 and kEnd differ from what the fixture's ZUPT holds, as the hint shows.
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActChangeZupt>(f.document.get(), zupt, 5, kBegin, kEnd)));
             EXPECT_EQ(zupt->m_mode, 5);
             EXPECT_EQ(zupt->m_end, kEnd);
             return {{kHintZuptChanged, zupt}};
         }},
        {"change output rate",
         [](ActionFixture& f) -> std::vector<Hint> {
             CVlmOutputRate* rate = f.Parameters().m_outputRates[0].get();
             // The new rate, 2.5, and kBegin both differ from what the fixture's output rate
             // holds.
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActChangeOutputRate>(f.document.get(), rate, 2.5, kBegin, kEnd)));
             EXPECT_EQ(rate->m_rate, 2.5);
             EXPECT_EQ(rate->m_begin, kBegin);
             return {{kHintOutputRateChanged, rate}};
         }},
        {"change altitude mode",
         [](ActionFixture& f) -> std::vector<Hint> {
             CVlmAltitudeMode* mode = f.Parameters().m_altitudeModes[0].get();
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActChangeAltitudeMode>(f.document.get(), mode, 4, kBegin, kEnd)));
             EXPECT_EQ(mode->m_mode, 4);
             return {{kHintAltitudeModeChanged, mode}};
         }},
        {"remove ZUPT",
         [](ActionFixture& f) -> std::vector<Hint> {
             // The fixture holds one ZUPT, so removing it leaves the list empty.
             CVlmZupt* zupt = f.Parameters().m_zupts[0].get();
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActRemoveZupt>(f.document.get(), zupt)));
             EXPECT_TRUE(f.Parameters().m_zupts.empty());
             return {{kHintZuptRemoved, zupt}};
         }},
        {"remove output rate",
         [](ActionFixture& f) -> std::vector<Hint> {
             CVlmOutputRate* rate = f.Parameters().m_outputRates[0].get();
             // The removed hint is checked only after the run; unlike the Removing hints below, no
             // look at the list while it is sent.
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActRemoveOutputRate>(f.document.get(), rate)));
             EXPECT_TRUE(f.Parameters().m_outputRates.empty());
             return {{kHintOutputRateRemoved, rate}};
         }},
        {"remove altitude mode",
         [](ActionFixture& f) -> std::vector<Hint> {
             CVlmAltitudeMode* mode = f.Parameters().m_altitudeModes[0].get();
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActRemoveAltitudeMode>(f.document.get(), mode)));
             EXPECT_TRUE(f.Parameters().m_altitudeModes.empty());
             return {{kHintAltitudeModeRemoved, mode}};
         }},
        {"add rejection instruction",
         [](ActionFixture& f) -> std::vector<Hint> {
             // The new instruction is added to the first rejection group of the first GPS sensor,
             // which holds one before.
             CVlmRejectionGroup* group = f.Sensor<CVlmSensorGps>()->m_rejectionGroups[0].get();
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActAddRejectionInstruction>(f.document.get(), group)));
             EXPECT_EQ(group->m_instructions.size(), 2u);
             // Each instruction points back at its group; the action must set that link on the new
             // one.
             EXPECT_EQ(group->m_instructions.back()->m_group, group);
             return {{kHintRejectionInstructionAdded, group->m_instructions.back().get()}};
         }},
        {"change rejection instruction",
         [](ActionFixture& f) -> std::vector<Hint> {
             CVlmRejectionInstruction* instruction = f.Sensor<CVlmSensorGps>()->m_rejectionGroups[0]->m_instructions[0].get();
             // Mode 3 and kBegin must differ from what the instruction holds, or no hint comes.
             EXPECT_TRUE(f.Run(
                 std::make_unique<CVlmActChangeRejectionInstruction>(f.document.get(), instruction, 3, kBegin, kEnd)));
             EXPECT_EQ(instruction->m_mode, 3);
             EXPECT_EQ(instruction->m_begin, kBegin);
             return {{kHintRejectionInstructionChanged, instruction}};
         }},
        {"remove rejection instruction",
         [](ActionFixture& f) -> std::vector<Hint> {
             CVlmRejectionGroup* group = f.Sensor<CVlmSensorGps>()->m_rejectionGroups[0].get();
             CVlmRejectionInstruction* instruction = group->m_instructions[0].get();
             // Checked while the hint is sent: a Removing hint comes while the instruction is
             // still in its group, so views can still reach it.
             f.view.onHint = [group](int, Persistance::CObject*) { EXPECT_EQ(group->m_instructions.size(), 1u); };
             // After the run the group is empty, so the fixture's group held only this
             // instruction.
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActRemoveRejectionInstruction>(f.document.get(), instruction)));
             EXPECT_TRUE(group->m_instructions.empty());
             return {{kHintRejectionInstructionRemoving, instruction}};
         }},
        ChangeStdDev<CVlmDvlStdDevInstruction, CVlmActChangeDvlStdDevInstruction>(
            "DVL deviations", kHintDvlStdDevInstructionChanged, &CVlmSensorDvl::m_waterTrackInstruction, 0.1, 0.2, 0.3),
        ChangeStdDev<CVlmGpsStdDevInstruction, CVlmActChangeGpsStdDevInstruction>(
            "GPS deviations", kHintGpsStdDevInstructionChanged, &CVlmSensorGps::m_instruction, 1.0, 2.0, 3.0, 4.0),
        ChangeStdDev<CVlmUsblStdDevInstruction, CVlmActChangeUsblStdDevInstruction>(
            "USBL deviations", kHintUsblStdDevInstructionChanged, &CVlmSensorUsbl::m_instruction, 1.0, 2.0, 3.0, 4.0),
        ChangeStdDev<CVlmDepthStdDevInstruction, CVlmActChangeDepthStdDevInstruction>(
            "depth deviation", kHintDepthStdDevInstructionChanged, &CVlmSensorDepth::m_instruction, 0.5),
        ChangeStdDev<CVlmLblStdDevInstruction, CVlmActChangeLblStdDevInstruction>(
            "LBL deviation", kHintLblStdDevInstructionChanged, &CVlmSensorLbl::m_instruction, 0.5),
        ChangeStdDev<CVlmEMLogStdDevInstruction, CVlmActChangeEMLogStdDevInstruction>(
            "EM log deviation", kHintEMLogStdDevInstructionChanged, &CVlmSensorEMLog::m_instruction, 0.5),
        ChangeStdDev<CVlmOdometerStdDevInstruction, CVlmActChangeOdometerStdDevInstruction>(
            "odometer deviations", kHintOdometerStdDevInstructionChanged, &CVlmSensorOdometer::m_instruction, 0.1,
            0.2, 0.3),
        {"simulation parameters",
         [](ActionFixture& f) -> std::vector<Hint> {
             // Arguments are processing mode, heave algorithm, sea state, begin, end, default
             // output rate, altitude reference and reference position; latitude 2 shows the
             // position's second argument is its latitude.
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActChangeSimulationParameters>(
                 f.document.get(), 1, 1, 4, kBegin, kEnd, 0.2, 1, Metier_Positioning::CPosition(1, 2, 3, 0))));
             const CVlmSimulationParameters& p = f.Parameters();
             EXPECT_EQ(p.m_processingMode, 1);
             EXPECT_EQ(p.m_heaveAlgorithm, 1);
             EXPECT_EQ(p.m_seaState, 4);
             EXPECT_EQ(p.m_simulationBegin, kBegin);
             EXPECT_EQ(p.m_simulationEnd, kEnd);
             EXPECT_EQ(p.m_defaultOutputRate, 0.2);
             EXPECT_EQ(p.m_gpsAltitudeReference, 1);
             EXPECT_EQ(p.m_referencePosition.m_latitude, 2.0);
             // Parameter-wide changes send a null object: no single object changed.
             return {{kHintSimulationParametersChanged, nullptr}};
         }},
        {"INS configuration",
         [](ActionFixture& f) -> std::vector<Hint> {
             // Every argument gets a different first value (1 to 8, and 7 for the rough
             // misalignment), so each field checked proves its own argument reached it.
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActChangeTavixConfiguration>(
                 f.document.get(), CMisalignment(1, 0, 0), 7, CMisalignment(2, 0, 0), CMisalignment(3, 0, 0),
                 CLeverArm(4, 0, 0), CLeverArm(5, 0, 0), CLeverArm(6, 0, 0), CLeverArm(7, 0, 0), CLeverArm(8, 0, 0))));
             const CVlmTavixConfiguration& c = *f.Parameters().m_insConfiguration;
             EXPECT_EQ(c.m_factoryMisalignment->m_heading, 1.0);
             EXPECT_EQ(c.m_roughMisalignment, 7);
             EXPECT_EQ(c.m_fineMisalignment->m_heading, 2.0);
             EXPECT_EQ(c.m_userMisalignment->m_heading, 3.0);
             EXPECT_EQ(c.m_primaryLeverArm->m_x, 4.0);
             EXPECT_EQ(c.m_secondaryLeverArmA->m_x, 5.0);
             EXPECT_EQ(c.m_secondaryLeverArmB->m_x, 6.0);
             EXPECT_EQ(c.m_secondaryLeverArmC->m_x, 7.0);
             EXPECT_EQ(c.m_gravityCentreLeverArm->m_x, 8.0);
             // Like the simulation parameters, the INS change is told with a null object.
             return {{kHintTavixConfigurationChanged, nullptr}};
         }},
        {"add measure graph",
         [](ActionFixture& f) -> std::vector<Hint> {
             // The second argument is the graph to insert before: from two graphs to three, with
             // the new one now at index 0.
             auto* depth = testsupport::FindMeasureDef(f.Project(), f.Input(), V::E_velinDepth);
             CVlm1DGraph* first = f.Graphs().m_graphs[0].get();
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActAdd1DGraphMeasure>(f.document.get(), depth, first)));
             EXPECT_EQ(f.Graphs().m_graphs.size(), 3u);
             auto& graph = dynamic_cast<CVlm1DGraphMeasure&>(*f.Graphs().m_graphs[0]);
             // A measure from the input file is titled with its sensor name and the measure name,
             // with no file suffix.
             EXPECT_EQ(graph.m_curves.at(0)->m_title, "Depth sensor - " + depth->m_name);
             return {{kHint1DGraphAdded, &graph}};
         }},
        {"add enum graph",
         [](ActionFixture& f) -> std::vector<Hint> {
             auto* status = testsupport::FindEnumDef(f.Project(), f.Extra(), V::E_velinGps1);
             // Null as the position appends the graph at the back.
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActAdd1DGraphEnum>(f.document.get(), status, nullptr)));
             EXPECT_EQ(f.Graphs().m_graphs.size(), 3u);
             CVlm1DGraph* graph = f.Graphs().m_graphs.back().get();
             // The status comes from the extra file, so its title ends with that file's name in
             // brackets, unlike the input file's curves.
             EXPECT_EQ(graph->m_title, "Gps #1 - " + status->m_name + " (extra.velin)");
             return {{kHint1DGraphAdded, graph}};
         }},
        {"add curve",
         [](ActionFixture& f) -> std::vector<Hint> {
             auto& graph = dynamic_cast<CVlm1DGraphMeasure&>(*f.Graphs().m_graphs[0]);
             auto* latitude2 = testsupport::FindMeasureDef(f.Project(), f.Input(), V::E_velinGps2, 1);
             // The curve is added to the fixture's first graph, which holds two curves, reading
             // the second GPS's second measure.
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActAdd1DCurve>(f.document.get(), &graph, latitude2)));
             EXPECT_EQ(graph.m_curves.size(), 3u);
             EXPECT_EQ(graph.m_curves.back()->m_title, "Gps #2 - " + latitude2->m_name);
             return {{kHint1DCurveAdded, graph.m_curves.back().get()}};
         }},
        {"change curve",
         [](ActionFixture& f) -> std::vector<Hint> {
             CVlm1DCurve* curve = dynamic_cast<CVlm1DGraphMeasure&>(*f.Graphs().m_graphs[0]).m_curves[0].get();
             // Both title and colour must differ from what the curve holds, or no hint is sent.
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActChange1DCurve>(f.document.get(), curve, "Mine", 0x0000FF00u)));
             EXPECT_EQ(curve->m_title, "Mine");
             EXPECT_EQ(curve->m_color, 0x0000FF00u);
             return {{kHint1DCurveChanged, curve}};
         }},
        {"remove one of two curves",
         [](ActionFixture& f) -> std::vector<Hint> {
             auto& graph = dynamic_cast<CVlm1DGraphMeasure&>(*f.Graphs().m_graphs[0]);
             CVlm1DCurve* curve = graph.m_curves[1].get();
             // Checked during the hint: both curves are still there while the Removing hint is
             // sent, one after.
             f.view.onHint = [&graph](int, Persistance::CObject*) { EXPECT_EQ(graph.m_curves.size(), 2u); };
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActRemove1DCurve>(f.document.get(), curve)));
             EXPECT_EQ(graph.m_curves.size(), 1u);
             return {{kHint1DCurveRemoving, curve}};
         }},
        {"remove graph",
         [](ActionFixture& f) -> std::vector<Hint> {
             // The second of the fixture's two graphs; it is told as Removed, after it left the
             // list.
             CVlm1DGraph* graph = f.Graphs().m_graphs[1].get();
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActRemove1DGraph>(f.document.get(), graph)));
             EXPECT_EQ(f.Graphs().m_graphs.size(), 1u);
             return {{kHint1DGraphRemoved, graph}};
         }},
        {"add instant measure",
         [](ActionFixture& f) -> std::vector<Hint> {
             auto* depth = testsupport::FindMeasureDef(f.Project(), f.Input(), V::E_velinDepth);
             // The fixture holds two instant measures, so the new one makes three and goes at the
             // back under the measure's own name.
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActAddInstantValuesMeasure>(f.document.get(), depth)));
             EXPECT_EQ(f.Values().m_measures.size(), 3u);
             EXPECT_EQ(f.Values().m_measures.back()->m_name, depth->m_name);
             return {{kHintInstantValuesMeasureAdded, f.Values().m_measures.back().get()}};
         }},
        {"add instant enum",
         [](ActionFixture& f) -> std::vector<Hint> {
             auto* status = testsupport::FindEnumDef(f.Project(), f.Extra(), V::E_velinGps1);
             // The fixture holds one instant enum; the new one makes two.
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActAddInstantValuesEnum>(f.document.get(), status)));
             EXPECT_EQ(f.Values().m_enums.size(), 2u);
             return {{kHintInstantValuesEnumAdded, f.Values().m_enums.back().get()}};
         }},
        {"remove instant measure",
         [](ActionFixture& f) -> std::vector<Hint> {
             auto* entry = f.Values().m_measures[0].get();
             // As with curves, the entry is still listed when the Removing hint is sent.
             f.view.onHint = [&f](int, Persistance::CObject*) { EXPECT_EQ(f.Values().m_measures.size(), 2u); };
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActRemoveInstantValuesMeasure>(f.document.get(), entry)));
             EXPECT_EQ(f.Values().m_measures.size(), 1u);
             return {{kHintInstantValuesMeasureRemoving, entry}};
         }},
        {"remove instant enum",
         [](ActionFixture& f) -> std::vector<Hint> {
             auto* entry = f.Values().m_enums[0].get();
             // The fixture holds one instant enum, so the list ends empty.
             EXPECT_TRUE(f.Run(std::make_unique<CVlmActRemoveInstantValuesEnum>(f.document.get(), entry)));
             EXPECT_TRUE(f.Values().m_enums.empty());
             return {{kHintInstantValuesEnumRemoving, entry}};
         }},
    };
}

// Each case must leave exactly the hints it returned, in order, both modified flags set, an empty
// action list, no open wait cursor and one action class run.
TEST(ActionTable, EveryActionChangesMarksAndHintsOnce) {
    std::set<std::string> classes;
    for (const Case& c : AllActions()) {
        SCOPED_TRACE(c.first);
        // A fresh fixture per case, so counts like two curves or one ZUPT always hold at the
        // start.
        ActionFixture f;
        ASSERT_TRUE(f.document->GetProject());
        const std::vector<Hint> expected = c.second(f);
        EXPECT_EQ(f.view.hints, expected);
        EXPECT_TRUE(f.document->IsModified());
        EXPECT_TRUE(f.document->IsParametersChanged());
        EXPECT_TRUE(f.document->GetActions().empty());
        EXPECT_EQ(f.ui.waitCursorDepth, 0);
        // Asserted rather than expected, since classes[0] is read right after.
        ASSERT_EQ(f.classes.size(), 1u);
        classes.insert(f.classes[0]);
    }
    // AllActions holds 57 cases, so 57 distinct class names means no two cases run the same action
    // class; a new case with a new action needs this raised.
    EXPECT_EQ(classes.size(), 57u);
}

// An empty document must ignore every handler and change call, even when given objects of a full
// project it does not hold.
TEST(ActionTable, NothingHappensWithoutAProject) {
    // The document's members on an empty document, with objects of a project it does not hold.
    ActionFixture f;
    // Built before the project is cleared, so these objects exist but belong to no document.
    auto other = testsupport::MakeFullProject(f.files);
    ASSERT_TRUE(other);
    f.document->SetProject(nullptr);
    CVlmDocument& d = *f.document;
    CVlmSimulationParameters& p = *other->GetParameters();
    auto* gps = dynamic_cast<CVlmSensorGps*>(p.m_sensors[0].get());
    CVlmDataFile* extra = p.m_externalDataFiles[0].get();
    // An answer is queued so a dialog opened by mistake would still get a file; the empty dialog
    // list below shows none was opened.
    f.ui.fileAnswers.push_back(f.files.extra);

    // All these handlers take no arguments and act on the document's own project, of which there
    // is none.
    for (auto add : {&CVlmDocument::OnAddDataFile, &CVlmDocument::OnAddSensorGps, &CVlmDocument::OnAddSensorDvl,
                     &CVlmDocument::OnAddSensorEMLog, &CVlmDocument::OnAddSensorDepth, &CVlmDocument::OnAddSensorUsbl,
                     &CVlmDocument::OnAddSensorLbl, &CVlmDocument::OnAddSensorOdometer,
                     &CVlmDocument::OnAddSensorEventMarker, &CVlmDocument::OnAddSensorPlatformOrientation,
                     &CVlmDocument::OnAddZupt, &CVlmDocument::OnAddOutputRate, &CVlmDocument::OnAddAltitudeMode})
        (d.*add)();
    // Values differ from the ones held, so an ignored call is visible in the checks below.
    d.ChangeSensorGps(gps, CLeverArm(9, 9, 9));
    d.ChangeSensorTimeOffset(gps, kEnd);
    // The second sensor of the other project is pointed at the first channel of its input file.
    d.ChangeSensorDataFileChannel(p.m_sensors[1].get(), p.m_inputDataFile->m_channels[0].get());
    d.ChangeDataFileTimeOffset(extra, kEnd);
    d.ChangeZupt(p.m_zupts[0].get(), 6, kBegin, kEnd);
    d.ChangeGpsStdDevThreshold(gps->m_threshold.get(), 9, 9, 9);
    d.RemoveDataFile(extra);
    d.RemoveSensor(gps);
    d.RemoveZupt(p.m_zupts[0].get());
    d.Remove1DGraph(other->Get1DSettings()->m_graphs[0].get());
    d.RemoveInstantValuesMeasure(other->GetInstantValuesSettings()->m_measures[0].get());
    d.AddInstantValuesMeasure(testsupport::FindMeasureDef(*other, p.m_inputDataFile.get(),
                                                          Persistance_Kvf_Velin::E_velinDepth));

    // No hint, no flag and no queued action on the document itself.
    f.ExpectUntouched();
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_TRUE(f.ui.fileDialogs.empty());
    // 1.5 is the lever arm x the first GPS of a full project holds; the change call left it.
    EXPECT_EQ(gps->m_leverArm->m_x, 1.5);
    // Counts are those of a fresh full project: ten sensors, one extra file, one ZUPT, two graphs,
    // two instant measures; no add or remove touched them.
    EXPECT_EQ(p.m_sensors.size(), 10u);
    EXPECT_EQ(p.m_externalDataFiles.size(), 1u);
    EXPECT_EQ(p.m_zupts.size(), 1u);
    EXPECT_EQ(other->Get1DSettings()->m_graphs.size(), 2u);
    EXPECT_EQ(other->GetInstantValuesSettings()->m_measures.size(), 2u);
}

// Each action rebuilt from the values its target already holds must change nothing, tell nothing
// and still report success.
TEST(ActionTable, ChangesToTheValuesHeldMarkNothingAndSendNoHint) {
    // Each change action built with the values its target holds, as a row confirmed by Enter
    // without an edit builds it.
    using namespace Metier_Velmar_Graphics;
    using Make = std::function<std::unique_ptr<Application::CUserAction>(ActionFixture&)>;
    // Each entry builds the action from the fixture it is given, so the values read are that
    // fixture's.
    const std::pair<const char*, Make> cases[] = {
        {"data file time offset", [](ActionFixture& f) {
             return std::make_unique<CVlmActChangeDataFileTimeOffset>(f.document.get(), f.Extra(), f.Extra()->m_timeOffset);
         }},
        {"GPS lever arm", [](ActionFixture& f) {
             auto* gps = f.Sensor<CVlmSensorGps>();
             // The lever arm is passed by value, read from the sensor's own arm.
             return std::make_unique<CVlmActChangeSensorGps>(f.document.get(), gps, *gps->m_leverArm);
         }},
        {"USBL lever arm", [](ActionFixture& f) {
             auto* usbl = f.Sensor<CVlmSensorUsbl>();
             return std::make_unique<CVlmActChangeSensorUsbl>(f.document.get(), usbl, *usbl->m_leverArm);
         }},
        {"DVL settings", [](ActionFixture& f) {
             auto* dvl = f.Sensor<CVlmSensorDvl>();
             // Every DVL value is read back from the sensor, so only a difference in any one field
             // would mark the document.
             return std::make_unique<CVlmActChangeSensorDvl>(f.document.get(), dvl, *dvl->m_leverArm, *dvl->m_misalignment,
                                                            dvl->m_scaleFactor, dvl->m_currentModel->m_amplitude,
                                                            dvl->m_currentModel->m_time, *dvl->m_speedBias);
         }},
        {"odometer settings", [](ActionFixture& f) {
             auto* odometer = f.Sensor<CVlmSensorOdometer>();
             return std::make_unique<CVlmActChangeSensorOdometer>(f.document.get(), odometer, *odometer->m_leverArm,
                                                                 *odometer->m_misalignment, odometer->m_scaleFactor);
         }},
        {"mount settings", [](ActionFixture& f) {
             auto* mount = f.Sensor<CVlmSensorPlatformOrientation>();
             return std::make_unique<CVlmActChangeSensorPlatformOrientation>(
                 f.document.get(), mount, *mount->m_insLeverArm, *mount->m_insMisalignment, *mount->m_platformLeverArm,
                 *mount->m_platformMisalignment);
         }},
        {"event id", [](ActionFixture& f) {
             auto* marker = f.Sensor<CVlmSensorEventMarker>();
             return std::make_unique<CVlmActChangeSensorEventMarker>(f.document.get(), marker, marker->m_eventId);
         }},
        {"GPS threshold", [](ActionFixture& f) {
             CVlmGpsStdDevThreshold* t = f.Sensor<CVlmSensorGps>()->m_threshold.get();
             // The three threshold values are passed in the same order the change case uses:
             // latitude, longitude, altitude.
             return std::make_unique<CVlmActChangeGpsStdDevThreshold>(f.document.get(), t, t->m_latitude, t->m_longitude,
                                                                     t->m_altitude);
         }},
        {"sensor time offset", [](ActionFixture& f) {
             auto* depth = f.Sensor<CVlmSensorDepth>();
             return std::make_unique<CVlmActChangeSensorTimeOffset>(f.document.get(), depth, depth->m_timeOffset);
         }},
        {"synchronized output", [](ActionFixture& f) {
             auto* depth = f.Sensor<CVlmSensorDepth>();
             return std::make_unique<CVlmActChangeSensorSynchronizedOutput>(f.document.get(), depth,
                                                                           depth->m_synchronizedOutput);
         }},
        {"the same channel", [](ActionFixture& f) {
             auto* gps2 = f.Sensor<CVlmSensorGps>(1);
             // Binding the sensor to the channel it already uses asks nothing about data files, as
             // the empty message list checks.
             return std::make_unique<CVlmActChangeSensorDataFileChannel>(f.document.get(), gps2, gps2->m_channel);
         }},
        {"ZUPT", [](ActionFixture& f) {
             CVlmZupt* z = f.Parameters().m_zupts[0].get();
             return std::make_unique<CVlmActChangeZupt>(f.document.get(), z, z->m_mode, z->m_begin, z->m_end);
         }},
        {"output rate", [](ActionFixture& f) {
             CVlmOutputRate* r = f.Parameters().m_outputRates[0].get();
             return std::make_unique<CVlmActChangeOutputRate>(f.document.get(), r, r->m_rate, r->m_begin, r->m_end);
         }},
        {"altitude mode", [](ActionFixture& f) {
             CVlmAltitudeMode* m = f.Parameters().m_altitudeModes[0].get();
             return std::make_unique<CVlmActChangeAltitudeMode>(f.document.get(), m, m->m_mode, m->m_begin, m->m_end);
         }},
        {"rejection instruction", [](ActionFixture& f) {
             CVlmRejectionInstruction* i = f.Sensor<CVlmSensorGps>()->m_rejectionGroups[0]->m_instructions[0].get();
             return std::make_unique<CVlmActChangeRejectionInstruction>(f.document.get(), i, i->m_mode, i->m_begin, i->m_end);
         }},
        {"DVL deviations", [](ActionFixture& f) {
             CVlmDvlStdDevInstruction* i = f.Sensor<CVlmSensorDvl>()->m_waterTrackInstruction.get();
             // The DVL water-track values pass after mode and interval, in x, y, z order.
             return std::make_unique<CVlmActChangeDvlStdDevInstruction>(f.document.get(), i, i->m_mode, i->m_begin,
                                                                       i->m_end, i->m_x, i->m_y, i->m_z);
         }},
        {"GPS deviations", [](ActionFixture& f) {
             CVlmGpsStdDevInstruction* i = f.Sensor<CVlmSensorGps>()->m_instruction.get();
             // GPS deviations carry four values, crossvariance among them, in this order.
             return std::make_unique<CVlmActChangeGpsStdDevInstruction>(f.document.get(), i, i->m_mode, i->m_begin,
                                                                       i->m_end, i->m_latitude, i->m_longitude,
                                                                       i->m_crossvariance, i->m_altitude);
         }},
        {"depth deviation", [](ActionFixture& f) {
             CVlmDepthStdDevInstruction* i = f.Sensor<CVlmSensorDepth>()->m_instruction.get();
             return std::make_unique<CVlmActChangeDepthStdDevInstruction>(f.document.get(), i, i->m_mode, i->m_begin,
                                                                         i->m_end, i->m_value);
         }},
        {"simulation parameters", [](ActionFixture& f) {
             const CVlmSimulationParameters& p = f.Parameters();
             // Each parameter is read from the project in the action's argument order.
             return std::make_unique<CVlmActChangeSimulationParameters>(
                 f.document.get(), p.m_processingMode, p.m_heaveAlgorithm, p.m_seaState, p.m_simulationBegin,
                 p.m_simulationEnd, p.m_defaultOutputRate, p.m_gpsAltitudeReference, p.m_referencePosition);
         }},
        {"INS configuration", [](ActionFixture& f) {
             const CVlmTavixConfiguration& c = *f.Parameters().m_insConfiguration;
             return std::make_unique<CVlmActChangeTavixConfiguration>(
                 f.document.get(), *c.m_factoryMisalignment, c.m_roughMisalignment, *c.m_fineMisalignment,
                 *c.m_userMisalignment, *c.m_primaryLeverArm, *c.m_secondaryLeverArmA, *c.m_secondaryLeverArmB,
                 *c.m_secondaryLeverArmC, *c.m_gravityCentreLeverArm);
         }},
        {"curve", [](ActionFixture& f) {
             CVlm1DCurve* curve = dynamic_cast<CVlm1DGraphMeasure&>(*f.Graphs().m_graphs[0]).m_curves[0].get();
             // Title and colour as held; the "change curve" case shows a different one sends a
             // hint.
             return std::make_unique<CVlmActChange1DCurve>(f.document.get(), curve, curve->m_title, curve->m_color);
         }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        ActionFixture f;
        // Run stores the project text before it executes, so storedBefore belongs to this fixture.
        EXPECT_TRUE(f.Run(make(f)));
        f.ExpectUntouched();
        EXPECT_TRUE(f.ui.messages.empty());
        // Storing the project again must give the same text as before the run, so even fields no
        // flag or hint covers stayed as they were.
        EXPECT_EQ(Metier_Velmar::StoreProject(f.Project(), f.ProjectPath()), f.storedBefore);
    }
}

} // namespace
