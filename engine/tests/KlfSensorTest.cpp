/*
 * Tests the engine sensor adapters against a RecordingCore, feeding them packets from a SensorFile
 * with set dates and fields. Each test adds a sensor description to the parameters, wraps it with
 * the core and gives it a channel. It then synchronises forward, or backward after a forward pass,
 * and pushes IMU dates. The recorded core calls and output requests are compared with expected
 * text. SetChannel comes before synchronisation, and synchronisation comes before pushes.
 */
#include "engine/sensors/KlfOtherSensors.h"
#include "engine/sensors/KlfPositionSensors.h"
#include "engine/sensors/KlfVelocitySensors.h"
#include "engine/tests/RecordingCore.h"
#include "engine/tests/SensorFileFixture.h"
#include "engine/tests/SensorFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Metier_Kalfus;
using namespace Metier_Velmar;
using namespace Persistance_Kvf_Velin;
using enginetest::AddSensor;
using enginetest::At;
using enginetest::RecordingCore;
using enginetest::Seconds;
using enginetest::SensorFile;
using Outils_Temps::CDateTimeSpan;

namespace {

using Gps = CKvfVelinGpsPacketV2;
using Depth = CKvfVelinDepthPacketV1;

// An invalid date, passed as the previous IMU date on the first forward push.
const CDateTimeSpan kNone(0, CDateTimeSpan::kInvalid);

// Forward pushes at each IMU date in turn (the first with no previous date).
std::vector<S_outputRequest> RunForward(CKlfSensor& sensor, std::initializer_list<double> imuSeconds)
{
    std::vector<S_outputRequest> requests;
    CDateTimeSpan previous = kNone;
    for (double s : imuSeconds) {
        // Each push passes the previous and the current IMU dates, and requests accumulate across
        // pushes.
        EXPECT_TRUE(sensor.PushForward(previous, Seconds(s), requests));
        previous = Seconds(s);
    }
    return requests;
}

std::vector<S_outputRequest> RunBackward(CKlfSensor& sensor, std::initializer_list<double> imuSeconds)
{
    std::vector<S_outputRequest> requests;
    // No previous date is passed here, and callers list the IMU dates in falling order.
    for (double s : imuSeconds)
        EXPECT_TRUE(sensor.PushBackward(Seconds(s), requests));
    return requests;
}

// Forward, the packet at 1.0 s goes out at the IMU date 1.25 s with latency -0.25, and both
// horizontal deviations are sent as 0.03 instead of 0.01 and 0.02. Backward, the deviations pass
// as read, widened from float, and the latency at 0.5 s is +0.5. Latitude 45 and longitude 90
// degrees arrive in radians, and rejection byte 1 gives mode 0.
TEST(KlfSensorGps, ThresholdsForwardOnlyAndLatencySigns)
{
    CVlmSimulationParameters parameters;
    auto* description = AddSensor<CVlmSensorGps>(parameters, "GPS_1", 4);
    SensorFile file({At(E_velinGps1, 1.0,
                        {{Gps::E_stdDevNorth, 0.01}, {Gps::E_stdDevEast, 0.02}, {Gps::E_stdDevAltitude, 0.5},
                         {Gps::E_covarianceXY, 0.001}, {Gps::E_latitude, 45}, {Gps::E_longitude, 90},
                         {Gps::E_altitude, 12}, {Gps::E_geoidalSeparation, 50.5}, {Gps::E_gpsMode, 4},
                         {Gps::E_horizontalRejection, 1}})});
    RecordingCore core;
    // The last argument, 1, is the GPS index that leads every call.
    CKlfSensorGps gps(description, &core, 1);
    gps.SetChannel(file.Channel(E_velinGps1));
    ASSERT_TRUE(gps.SynchronizeForward(Seconds(0)));
    RunForward(gps, {0.75, 1.25});
    EXPECT_EQ(core.With("gps_"),
              (std::vector<std::string>{"gps_set_mode_rejet(1, 0)",
                                        "gps_set_ecart_type(1, 0.03, 0.03, 0.0010000000474974513, 0.5)",
                                        "gps_push_position(1, 0.7853981633974485, 1.570796326794897, -0.25)",
                                        "gps_push_altitude(1, 4, 12, -0.25)"}));

    core.calls.clear();
    // Set after construction and still applied. The backward altitude of 62.5 is the packet's 12
    // plus its geoidal separation of 50.5, whereas forward sent 12.
    description->m_parameters->m_gpsAltitudeReference = 1;
    ASSERT_TRUE(gps.SynchronizeBackward(Seconds(2)));
    RunBackward(gps, {1.5, 0.5});
    EXPECT_EQ(core.With("gps_set_ecart_type"),
              (std::vector<std::string>{"gps_set_ecart_type(1, 0.009999999776482582, 0.019999999552965164, "
                                        "0.0010000000474974513, 0.5)"}));
    EXPECT_EQ(core.With("gps_push_altitude"), (std::vector<std::string>{"gps_push_altitude(1, 4, 62.5, 0.5)"}));
}

// Rejection byte of the packet, instruction mode in force, and the core mode that results.
struct RejectionCase {
    int packet;
    int instruction; // -1: none
    int expected;
};

class KlfSensorRejection : public ::testing::TestWithParam<RejectionCase> {};

TEST_P(KlfSensorRejection, PacketByteAndInstruction)
{
    CVlmSimulationParameters parameters;
    auto* description = AddSensor<CVlmSensorDepth>(parameters, "DEPTH", 7);
    if (GetParam().instruction >= 0)
        enginetest::AddInstruction(*description, 0, 0, 100, GetParam().instruction);
    SensorFile file({At(E_velinDepth, 1.0, {{Depth::E_rejection, static_cast<double>(GetParam().packet)}})});
    RecordingCore core;
    // -1 differs from every expected mode, so each case must record a mode call.
    core.initialMode = -1;
    CKlfSensorDepth depth(description, &core);
    depth.SetChannel(file.Channel(E_velinDepth));
    ASSERT_TRUE(depth.SynchronizeForward(Seconds(0)));
    RunForward(depth, {2});
    EXPECT_EQ(core.With("profondeur_set_mode_rejet"),
              (std::vector<std::string>{"profondeur_set_mode_rejet(" + std::to_string(GetParam().expected) + ")"}));
}

// Without an instruction, byte 1 gives mode 0, byte 2 gives mode 1, and 0 or 7 give mode 2. For
// byte 2, instruction 0 gives 1 and instruction 1 gives 0. For byte 1, instruction 2 gives 1 and
// instruction 3 gives 2.
INSTANTIATE_TEST_SUITE_P(Modes, KlfSensorRejection,
                         ::testing::Values(RejectionCase{1, -1, 0}, RejectionCase{2, -1, 1}, RejectionCase{0, -1, 2},
                                           RejectionCase{7, -1, 2}, RejectionCase{2, 0, 1}, RejectionCase{2, 1, 0},
                                           RejectionCase{1, 2, 1}, RejectionCase{1, 3, 2}));

// Every packet carries byte 3. The 39.5 s packet is pushed at an IMU date inside the later 40 to
// 60 s instruction and gets mode 1, though its own date is outside it. The 55 s and 59.5 s packets
// are pushed at 60 s, where that half-open period has ended, so the 0 to 100 s instruction gives
// mode 0, with one mode call for both.
TEST(KlfSensorRejection, InstructionIsLookedUpAtTheImuDate)
{
    CVlmSimulationParameters parameters;
    auto* description = AddSensor<CVlmSensorDepth>(parameters, "DEPTH", 7);
    enginetest::AddInstruction(*description, 0, 0, 100, 1);
    enginetest::AddInstruction(*description, 0, 40, 60, 2);
    SensorFile file({At(E_velinDepth, 39.5, {{Depth::E_rejection, 3}}), At(E_velinDepth, 55, {{Depth::E_rejection, 3}}),
                     At(E_velinDepth, 59.5, {{Depth::E_rejection, 3}})});
    RecordingCore core;
    CKlfSensorDepth depth(description, &core);
    depth.SetChannel(file.Channel(E_velinDepth));
    ASSERT_TRUE(depth.SynchronizeForward(Seconds(0)));
    RunForward(depth, {40, 50, 60});
    EXPECT_EQ(core.With("profondeur_set_mode_rejet"),
              (std::vector<std::string>{"profondeur_set_mode_rejet(1)", "profondeur_set_mode_rejet(0)"}));
}

// A packet is pushed forward only once the IMU date passes it. At 1 s neither 1.0 s packet goes
// out; at 1.5 s both do, each with a request named after the sensor and dated 1 s. Backward from 2
// s, the 2.0 s packet goes out at the IMU date 2 s itself, and the 1.0 s packets are not reached
// by 1.5 s.
TEST(KlfSensorLoop, ForwardWaitsOnTheImuDateBackwardTakesIt)
{
    CVlmSimulationParameters parameters;
    auto* description = AddSensor<CVlmSensorDepth>(parameters, "DEPTH", 7);
    // Makes each pushed packet also add an output request.
    description->m_synchronizedOutput = true;
    SensorFile file({At(E_velinDepth, 1.0, {{Depth::E_depth, 1}}), At(E_velinDepth, 1.0, {{Depth::E_depth, 2}}),
                     At(E_velinDepth, 2.0, {{Depth::E_depth, 3}})});
    RecordingCore core;
    CKlfSensorDepth depth(description, &core);
    depth.SetChannel(file.Channel(E_velinDepth));
    ASSERT_TRUE(depth.SynchronizeForward(Seconds(0)));
    std::vector<S_outputRequest> requests;
    depth.PushForward(kNone, Seconds(1), requests);
    EXPECT_TRUE(core.With("profondeur_push").empty());
    depth.PushForward(Seconds(1), Seconds(1.5), requests);
    EXPECT_EQ(core.With("profondeur_push"),
              (std::vector<std::string>{"profondeur_push(1, 0)", "profondeur_push(2, 0)"}));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].name, "DEPTH");
    EXPECT_EQ(requests[1].date.GetTicks(), Seconds(1).GetTicks());

    core.calls.clear();
    ASSERT_TRUE(depth.SynchronizeBackward(Seconds(2)));
    RunBackward(depth, {2, 1.5});
    EXPECT_EQ(core.With("profondeur_push"), (std::vector<std::string>{"profondeur_push(3, 0)"}));
}

TEST(KlfSensorLoop, TimeOffsetsShiftTheDates)
{
    CVlmSimulationParameters parameters;
    auto* description = AddSensor<CVlmSensorDepth>(parameters, "DEPTH", 7);
    // The sensor offset of 0.5 s and the file offset of 0.25 s add up, moving the 1.0 s packet to
    // 1.75 s. The packet is still current at a start of 1.5 s, and it is pushed only once over the
    // three IMU dates.
    description->m_timeOffset = Seconds(0.5);
    parameters.m_inputDataFile->m_timeOffset = Seconds(0.25);
    SensorFile file({At(E_velinDepth, 1.0, {{Depth::E_depth, 1}})});
    RecordingCore core;
    CKlfSensorDepth depth(description, &core);
    depth.SetChannel(file.Channel(E_velinDepth));
    ASSERT_TRUE(depth.SynchronizeForward(Seconds(1.5)));
    ASSERT_TRUE(depth.HasPacket());
    EXPECT_EQ(depth.CorrectedDate().GetTicks(), Seconds(1.75).GetTicks());
    RunForward(depth, {1.5, 1.75, 2});
    EXPECT_EQ(core.With("profondeur_push"), (std::vector<std::string>{"profondeur_push(1, 0)"}));
}

// Where the synchronisation leaves a channel of packets at 1 s, 2 s and 3 s.
struct SyncCase {
    const char* name;
    bool forward;
    double date;
    bool hasPacket;
    double packetSeconds; // current packet when hasPacket
};

class KlfSensorSync : public ::testing::TestWithParam<SyncCase> {};

// The backward cases first read the channel forward to its end, then position backward. The return
// of the backward call is not checked, only where it leaves the sensor.
TEST_P(KlfSensorSync, PositionsOnTheDate)
{
    CVlmSimulationParameters parameters;
    auto* description = AddSensor<CVlmSensorDepth>(parameters, "DEPTH", 7);
    SensorFile file({At(E_velinDepth, 1), At(E_velinDepth, 2), At(E_velinDepth, 3)});
    RecordingCore core;
    CKlfSensorDepth depth(description, &core);
    depth.SetChannel(file.Channel(E_velinDepth));
    const auto& c = GetParam();
    if (c.forward) {
        EXPECT_TRUE(depth.SynchronizeForward(Seconds(c.date)));
    } else {
        ASSERT_TRUE(depth.SynchronizeForward(Seconds(0)));
        RunForward(depth, {0.5, 4}); // the forward pass reads the channel to its end
        depth.SynchronizeBackward(Seconds(c.date));
    }
    EXPECT_EQ(depth.HasPacket(), c.hasPacket);
    if (c.hasPacket) {
        EXPECT_EQ(depth.CorrectedDate().GetTicks(), Seconds(c.packetSeconds).GetTicks());
    }
}

// Forward settles on the first packet at or after the date, and has none past 3 s. Backward
// settles on the last packet at or before the date, and has none before 1 s.
INSTANTIATE_TEST_SUITE_P(Cases, KlfSensorSync,
                         ::testing::Values(SyncCase{"ForwardBeforeFirst", true, 0.5, true, 1},
                                           SyncCase{"ForwardBetween", true, 1.5, true, 2},
                                           SyncCase{"ForwardOnPacket", true, 2, true, 2},
                                           SyncCase{"ForwardAfterLast", true, 3.5, false, 0},
                                           SyncCase{"BackwardAfterLast", false, 3.5, true, 3},
                                           SyncCase{"BackwardBetween", false, 2.5, true, 2},
                                           SyncCase{"BackwardBeforeFirst", false, 0.5, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The forward pushes at 1 s and 2 s never reach the 5 s packet. Backward from an end of 2 s it
// lies after the end, so it must never be pushed.
TEST(KlfSensorSync, PacketPastTheEndDateIsNeverPushedBackward)
{
    CVlmSimulationParameters parameters;
    auto* description = AddSensor<CVlmSensorDepth>(parameters, "DEPTH", 7);
    SensorFile file({At(E_velinDepth, 5, {{Depth::E_depth, 9}})});
    RecordingCore core;
    CKlfSensorDepth depth(description, &core);
    depth.SetChannel(file.Channel(E_velinDepth));
    ASSERT_TRUE(depth.SynchronizeForward(Seconds(0)));
    RunForward(depth, {1, 2}); // the packet stays current: it is after the end date
    ASSERT_TRUE(depth.HasPacket());
    depth.SynchronizeBackward(Seconds(2));
    RunBackward(depth, {2, 1});
    EXPECT_TRUE(core.With("profondeur_push").empty());
}

TEST(KlfSensorEventMarker, NamesAndCounters)
{
    using Synchro = CKvfVelinSynchroPacketV2;
    // An empty event id names the requests after the sensor, SYNCHRO_1; otherwise the id names
    // them. Each request carries its packet's counter, and the core receives no call.
    for (const std::string eventId : {"", "Drop"}) {
        CVlmSimulationParameters parameters;
        auto* description = AddSensor<CVlmSensorEventMarker>(parameters, "SYNCHRO_1", 14, 0);
        description->m_eventId = eventId;
        description->m_synchronizedOutput = true;
        SensorFile file({At(E_velinSynchro1, 1, {{Synchro::E_counter, 41}}),
                         At(E_velinSynchro1, 2, {{Synchro::E_counter, 42}})});
        RecordingCore core;
        CKlfSensorEventMarker marker(description, &core);
        marker.SetChannel(file.Channel(E_velinSynchro1));
        ASSERT_TRUE(marker.SynchronizeForward(Seconds(0)));
        const auto requests = RunForward(marker, {1.5, 2.5});
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].name, eventId.empty() ? "SYNCHRO_1" : eventId);
        EXPECT_EQ(requests[0].data, 41u);
        EXPECT_EQ(requests[1].data, 42u);
        EXPECT_TRUE(core.calls.empty());
    }
}

// Without synchronised output, pushing a packet makes no request.
TEST(KlfSensorEventMarker, WithoutSynchronizedOutputProducesNothing)
{
    CVlmSimulationParameters parameters;
    auto* description = AddSensor<CVlmSensorEventMarker>(parameters, "SYNCHRO_1", 14, 0);
    SensorFile file({At(E_velinSynchro1, 1)});
    RecordingCore core;
    CKlfSensorEventMarker marker(description, &core);
    marker.SetChannel(file.Channel(E_velinSynchro1));
    ASSERT_TRUE(marker.SynchronizeForward(Seconds(0)));
    EXPECT_TRUE(RunForward(marker, {2}).empty());
}

TEST(KlfSensorOdometer, DefaultsOrInstructionNeverThePacket)
{
    using Odo = CKvfVelinOdometerPacketV2;
    // The odometer's measure of 2.5 is pushed through the DVL bottom-track calls, but its own
    // deviation of 5 is never used. Mode 1 takes 0.3, 0.1 and 0.2 from the instruction, and mode 0
    // takes the defaults 0.2, 0.05 and 0.2. The speed-constraint call takes the last two values.
    for (int mode : {0, 1}) {
        CVlmSimulationParameters parameters;
        auto* description = AddSensor<CVlmSensorOdometer>(parameters, "ODOMETER", 13);
        description->m_instruction->m_mode = mode;
        description->m_instruction->m_x = 0.3;
        description->m_instruction->m_y = 0.1;
        description->m_instruction->m_z = 0.2;
        SensorFile file({At(E_velinOdometer, 1, {{Odo::E_measure, 2.5}, {Odo::E_stdDevMeasure, 5}})});
        RecordingCore core;
        CKlfSensorOdometer odometer(description, &core);
        odometer.SetDefaultStandardDeviations(0.2, 0.05, 0.2);
        odometer.SetChannel(file.Channel(E_velinOdometer));
        ASSERT_TRUE(odometer.SynchronizeForward(Seconds(0)));
        RunForward(odometer, {0.5, 1.5});
        const std::vector<std::string> expected =
            mode == 1 ? std::vector<std::string>{"dvl_fond_set_ecart_type(0.3, 0.1, 0.2)",
                                                 "ins_set_ecart_type_contrainte_vitesse(0.1, 0.2)",
                                                 "dvl_fond_push_vitesse(2.5, 0, 0, -0.5)"}
                      : std::vector<std::string>{"dvl_fond_set_ecart_type(0.2, 0.05, 0.2)",
                                                 "ins_set_ecart_type_contrainte_vitesse(0.05, 0.2)",
                                                 "dvl_fond_push_vitesse(2.5, 0, 0, -0.5)"};
        // Rejection-mode calls are dropped, so only the calls under test are compared.
        auto calls = core.calls;
        calls.erase(std::remove_if(calls.begin(), calls.end(),
                                   [](const std::string& c) { return c.find("mode_rejet") != std::string::npos; }),
                    calls.end());
        EXPECT_EQ(calls, expected) << mode;
    }
}

// The first packet has altitude 0, so only its position goes out. The second, at -30, also sends
// its altitude and its altitude deviation of 4. USBL index 2 leads each call.
TEST(KlfSensorUsbl, AltitudeOnlyWhenNotZero)
{
    using Usbl = CKvfVelinUsblPacketV1;
    CVlmSimulationParameters parameters;
    auto* description = AddSensor<CVlmSensorUsbl>(parameters, "USBL_1", 8);
    SensorFile file({At(E_velinUsbl1, 1, {{Usbl::E_altitude, 0}, {Usbl::E_stdDevNorth, 2}}),
                     At(E_velinUsbl1, 2, {{Usbl::E_altitude, -30}, {Usbl::E_stdDevAltitude, 4}})});
    RecordingCore core;
    CKlfSensorUsbl usbl(description, &core, 2);
    usbl.SetChannel(file.Channel(E_velinUsbl1));
    ASSERT_TRUE(usbl.SynchronizeForward(Seconds(0)));
    RunForward(usbl, {1.5, 2.5});
    EXPECT_EQ(core.With("usbl_push"), (std::vector<std::string>{"usbl_push_position(2, 0, 0, 0)",
                                                                "usbl_push_position(2, 0, 0, -0.5)",
                                                                "usbl_push_altitude(2, -30, -0.5)"}));
    EXPECT_EQ(core.With("usbl_set_ecart_type_altitude"),
              (std::vector<std::string>{"usbl_set_ecart_type_altitude(2, 4)"}));
}

TEST(KlfSensorLbl, BeaconOutsideTheChannelsIsSkipped)
{
    using Lbl = CKvfVelinLblPacketV1;
    CVlmSimulationParameters parameters;
    auto* description = AddSensor<CVlmSensorLbl>(parameters, "LBL", 11);
    // Beacon 4 produces no call at all, while beacon 3 sends its deviation of 1.5 and its range of
    // 200.
    SensorFile file({At(E_velinLbl, 1, {{Lbl::E_beacon, 4}, {Lbl::E_range, 100}}),
                     At(E_velinLbl, 1, {{Lbl::E_beacon, 3}, {Lbl::E_range, 200}, {Lbl::E_stdDevRange, 1.5}})});
    RecordingCore core;
    CKlfSensorLbl lbl(description, &core);
    lbl.SetChannel(file.Channel(E_velinLbl));
    ASSERT_TRUE(lbl.SynchronizeForward(Seconds(0)));
    RunForward(lbl, {2});
    EXPECT_EQ(core.With("lbl_"), (std::vector<std::string>{"lbl_set_ecart_type(3, 1.5)",
                                                           "lbl_push_mesure(3, 0, 0, 0, 200, 0)"}));
}

// Before any platform packet, Configure sends no lever arm. Once both channels are synchronised,
// UpdateLeverArm sends one arm turned through the platform and INS headings, compared within 1e-6.
TEST(KlfSensorGps, LeverArmThroughThePlatformAttitude)
{
    using Platform = CKvfPlatformOrientationPacketV1;
    CVlmSimulationParameters parameters;
    auto* gpsDescription = AddSensor<CVlmSensorGps>(parameters, "GPS_1", 4);
    *gpsDescription->m_leverArm = Metier_Positioning::CLeverArm(1, 2, 3);
    auto* platformDescription = AddSensor<CVlmSensorPlatformOrientation>(parameters, "PLATFORM", 20, 0);
    *platformDescription->m_platformLeverArm = Metier_Positioning::CLeverArm(0, 0, 1);
    *platformDescription->m_insLeverArm = Metier_Positioning::CLeverArm(0.5, 0, 0);
    // Platform heading 90: v = (1, 2, 2) -> Rz(90) -> (-2, 1, 2); minus the INS arm -> (-2.5, 1, 2);
    // INS misalignment heading 90: Rz(90) again -> (-1, -2.5, 2).
    *platformDescription->m_insMisalignment = Metier_Positioning::CMisalignment(90, 0, 0);
    SensorFile file({At(E_velinPlatformOrientation, 0.5, {{Platform::E_driftHeading, 90}}),
                     At(E_velinGps1, 1.0, {{Gps::E_latitude, 1}})});
    RecordingCore core;
    CKlfSensorPlatformOrientation platform(platformDescription, &core);
    CKlfSensorGps gps(gpsDescription, &core, 0);
    gps.SetPlatformOrientation(&platform);
    platform.SetChannel(file.Channel(E_velinPlatformOrientation));
    gps.SetChannel(file.Channel(E_velinGps1));

    gps.Configure(); // no platform packet yet: the core keeps its lever arm
    EXPECT_TRUE(core.With("gps_set_bdl").empty());

    ASSERT_TRUE(platform.SynchronizeForward(Seconds(0)));
    ASSERT_TRUE(gps.SynchronizeForward(Seconds(0)));
    gps.UpdateLeverArm();
    const auto calls = core.With("gps_set_bdl");
    ASSERT_EQ(calls.size(), 1u);
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(calls[0].c_str(), "gps_set_bdl(0, %lf, %lf, %lf)", &x, &y, &z), 3);
    EXPECT_NEAR(x, -1, 1e-6);
    EXPECT_NEAR(y, -2.5, 1e-6);
    EXPECT_NEAR(z, 2, 1e-6);
}

TEST(KlfSensorGps, RotationFromAnglesRefusesPitchBeyondVertical)
{
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // A pitch of 1.6 rad is past π/2, about 1.5708, so the call fails and leaves the matrix as it
    // was.
    EXPECT_FALSE(RotationFromAngles(0, 1.6, 0, m));
    EXPECT_EQ(m[0][0], 1.0);
    ASSERT_TRUE(RotationFromAngles(0, 0, M_PI / 2, m)); // Rx(90)
    EXPECT_NEAR(m[1][2], -1, 1e-12);
    EXPECT_NEAR(m[2][1], 1, 1e-12);
}

} // namespace
