/*
 * Checks CKlfJobSetup against a RecordingCore that logs each call to the estimation core as a line
 * of text. Whole forward and backward set-up sequences are compared with reference files, and a
 * refusal by the core or by the output writers must stop the set-up. CheckParameters is also run
 * over a table of broken parameter sets. A test builds parameters with SinglePassParameters or
 * TwoPassParameters and constructs the set-up from parameters, configuration and core. It then
 * calls CreateSensors, then InitForward with a callback that opens the writers, and InitBackward
 * only after that.
 */
#include "engine/setup/KlfJobSetup.h"
#include "engine/sensors/KlfOtherSensors.h"
#include "engine/sensors/KlfPositionSensors.h"
#include "engine/sensors/KlfVelocitySensors.h"
#include "engine/tests/RecordingCore.h"
#include "engine/tests/SensorFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace Metier_Velmar;
using Application_Kalfus::CKlfJobSetup;
using Application_Kalfus_Configuration::CKlfCnfConfigFile;
using enginetest::AddSensor;
using enginetest::RecordingCore;

namespace {

std::string GoldenPath(const std::string& name)
{
    // INERTIAL_SOURCE_DIR must be defined when compiling, so the reference files are read from,
    // and rewritten into, the source tree.
    return std::string(INERTIAL_SOURCE_DIR) + "/engine/tests/golden/" + name;
}

// Compares the recorded calls with a reference file, one call per line. With
// INERTIAL_UPDATE_GOLDEN set the file is rewritten instead.
void ExpectCalls(const std::vector<std::string>& calls, const std::string& name)
{
    // Every call, the last one included, ends with a newline, and the comparison is byte for byte,
    // so the reference file must also end with a newline.
    std::ostringstream actual;
    for (const auto& c : calls)
        actual << c << '\n';
    // Any value of the variable, even an empty one, rewrites the file. The test then passes
    // without comparing, and a failed write is not reported.
    if (std::getenv("INERTIAL_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(GoldenPath(name)) << actual.str();
        return;
    }
    std::ifstream in(GoldenPath(name));
    ASSERT_TRUE(in) << name;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual.str(), expected.str()) << name;
}

// Single pass: GPS, DVL, depth, USBL, LBL and odometer, each with its own lever arm.
void SinglePassParameters(CVlmSimulationParameters& p)
{
    p.m_processingMode = 0;
    p.m_seaState = 2;
    p.m_referencePosition = Metier_Positioning::CPosition(10.0, 45.0, 0.0, 0);
    p.m_referencePosition.m_altitude = 12.5;
    auto& ins = *p.m_insConfiguration;
    ins.m_insType->m_equipment = 9;
    ins.m_roughMisalignment = 5;
    *ins.m_factoryMisalignment = Metier_Positioning::CMisalignment(90, 1, 2);
    *ins.m_fineMisalignment = Metier_Positioning::CMisalignment(0.5, -0.25, 0.125);
    *ins.m_primaryLeverArm = Metier_Positioning::CLeverArm(1, 2, 3);
    *ins.m_secondaryLeverArmA = Metier_Positioning::CLeverArm(4, 5, 6);
    *ins.m_gravityCentreLeverArm = Metier_Positioning::CLeverArm(0.5, 0, -1);
    *AddSensor<CVlmSensorGps>(p, "GPS_1", 4)->m_leverArm = Metier_Positioning::CLeverArm(10, 11, 12);
    // The DVL description becomes two engine sensors, which is why six descriptions give the seven
    // sensors checked below.
    auto* dvl = AddSensor<CVlmSensorDvl>(p, "DVL_BT", 1);
    *dvl->m_leverArm = Metier_Positioning::CLeverArm(-1, -2, -3);
    *dvl->m_misalignment = Metier_Positioning::CMisalignment(180, 0, 90);
    dvl->m_scaleFactor = 0.01;
    dvl->m_currentModel->m_time = 1800;
    dvl->m_currentModel->m_amplitude = 0.5;
    dvl->m_speedBias->m_x = 0.001;
    *AddSensor<CVlmSensorDepth>(p, "DEPTH", 7)->m_leverArm = Metier_Positioning::CLeverArm(0, 0, 2);
    *AddSensor<CVlmSensorUsbl>(p, "USBL_1", 8)->m_leverArm = Metier_Positioning::CLeverArm(3, 3, 3);
    *AddSensor<CVlmSensorLbl>(p, "LBL", 11)->m_leverArm = Metier_Positioning::CLeverArm(7, 8, 9);
    auto* odometer = AddSensor<CVlmSensorOdometer>(p, "ODOMETER", 13);
    *odometer->m_leverArm = Metier_Positioning::CLeverArm(0.25, 0, 0);
    *odometer->m_misalignment = Metier_Positioning::CMisalignment(0, 0, 180);
}

TEST(KlfJobSetup, SinglePassForwardCallSequence)
{
    CVlmSimulationParameters parameters;
    SinglePassParameters(parameters);
    CKlfCnfConfigFile configuration;
    RecordingCore core;
    CKlfJobSetup setup(parameters, configuration, core);
    std::string message;
    ASSERT_TRUE(CKlfJobSetup::CheckParameters(parameters, message)) << message;
    setup.CreateSensors();
    ASSERT_EQ(setup.GetSensors().size(), 7u);
    // The callback stores how many core calls came before the writers opened. The marker inserted
    // at that index shows in the reference file which calls precede and follow the writers.
    int writerOpenedAt = -1;
    EXPECT_TRUE(setup.InitForward(200, [&] {
        writerOpenedAt = static_cast<int>(core.calls.size());
        return true;
    }));
    core.calls.insert(core.calls.begin() + writerOpenedAt, "<writers>");
    ExpectCalls(core.calls, "single_pass_forward.txt");
}

// A refusal of the core ends the set-up at once, before any writer opens, with the reason.
TEST(KlfJobSetup, CoreRefusalEndsTheSetUpBeforeTheWriters)
{
    // Each round refuses one step. When createRefused is true, ins_create fails; when it is false,
    // ins_create passes and the IMU pre-processing call fails. Either way the last recorded call
    // must be the refused one, so nothing runs after it.
    for (const bool createRefused : {true, false}) {
        CVlmSimulationParameters parameters;
        SinglePassParameters(parameters);
        CKlfCnfConfigFile configuration;
        RecordingCore core;
        core.createAnswer = !createRefused;
        core.preprocessingAnswer = createRefused;
        CKlfJobSetup setup(parameters, configuration, core);
        setup.CreateSensors();
        bool writersOpened = false;
        EXPECT_FALSE(setup.InitForward(200, [&] { return writersOpened = true; }));
        EXPECT_FALSE(writersOpened);
        // 0.005 equals 1 / 200, where 200 is the rate passed to InitForward.
        const std::string lastCall = createRefused ? "ins_create(200, 0)" : "ins_init_pretraitement_imu(0.005)";
        EXPECT_EQ(core.calls.back(), lastCall);
        // The message quotes the INS type codes. Gyro class, accelerometer class, saturation,
        // algorithm and housing are not set by SinglePassParameters, so these are the values the
        // parameters start with.
        EXPECT_EQ(setup.GetError(),
                  createRefused ? "Estimation core can't be created for this INS type (equipment 9, gyro class 2, "
                                  "accelerometer class 1, saturation 2, algorithm 1)"
                                : "Estimation core can't pre-process the IMU data of housing 2");
        // Calls are cleared so the last one belongs to the backward run. A refused creation stops
        // InitBackward at the same call, and the error is set again.
        if (createRefused) {
            core.calls.clear();
            EXPECT_FALSE(setup.InitBackward(200));
            EXPECT_EQ(core.calls.back(), "ins_create(200, 0)");
            EXPECT_FALSE(setup.GetError().empty());
        }
    }
}

// Default parameters, with no CheckParameters run: a writer callback returning false fails
// InitForward, and so does a rate of 0 even when the writers open.
TEST(KlfJobSetup, WriterFailureFailsTheForwardSetUp)
{
    CVlmSimulationParameters parameters;
    CKlfCnfConfigFile configuration;
    RecordingCore core;
    CKlfJobSetup setup(parameters, configuration, core);
    EXPECT_FALSE(setup.InitForward(100, [] { return false; }));
    EXPECT_FALSE(setup.InitForward(0, [] { return true; }));
}

// Two passes with a platform orientation carrying the GPS lever arm.
void TwoPassParameters(CVlmSimulationParameters& p)
{
    // Processing mode 1, with a platform orientation placed between the two GPS; their positions
    // in the list are checked below.
    p.m_processingMode = 1;
    p.m_referencePosition = Metier_Positioning::CPosition(-4.5, 48.25, 0.0, 0);
    auto& ins = *p.m_insConfiguration;
    ins.m_insType->m_equipment = 13; // land system: trusted accelerometers, own state mask
    ins.m_insType->m_accelerometerClass = 1;
    *ins.m_primaryLeverArm = Metier_Positioning::CLeverArm(1, 0, 0);
    *ins.m_secondaryLeverArmB = Metier_Positioning::CLeverArm(0, 2, 0);
    *ins.m_secondaryLeverArmC = Metier_Positioning::CLeverArm(0, 0, 3);
    *AddSensor<CVlmSensorGps>(p, "GPS_1", 4)->m_leverArm = Metier_Positioning::CLeverArm(1, 2, 3);
    AddSensor<CVlmSensorPlatformOrientation>(p, "PLATFORM", 20, 0);
    *AddSensor<CVlmSensorGps>(p, "GPS_2", 5)->m_leverArm = Metier_Positioning::CLeverArm(-1, -2, -3);
    AddSensor<CVlmSensorEMLog>(p, "EMLOG_1", 3);
    AddSensor<CVlmSensorEventMarker>(p, "SYNCHRO_1", 14, 0);
}

// Five descriptions give five engine sensors. GPS_2 sits at position 2 but gets GPS index 1, since
// only GPS are counted, and it is linked to the platform-orientation sensor at position 1.
TEST(KlfJobSetup, TwoPassForwardAndBackwardCallSequences)
{
    CVlmSimulationParameters parameters;
    TwoPassParameters(parameters);
    CKlfCnfConfigFile configuration;
    RecordingCore core;
    CKlfJobSetup setup(parameters, configuration, core);
    std::string message;
    ASSERT_TRUE(CKlfJobSetup::CheckParameters(parameters, message)) << message;
    setup.CreateSensors();
    ASSERT_EQ(setup.GetSensors().size(), 5u);
    auto* gps2 = dynamic_cast<Metier_Kalfus::CKlfSensorGps*>(setup.GetSensors()[2].get());
    ASSERT_NE(gps2, nullptr);
    EXPECT_EQ(gps2->GetIndex(), 1);
    EXPECT_EQ(gps2->GetPlatformOrientation(), setup.GetSensors()[1].get());

    ASSERT_TRUE(setup.InitForward(100, [] { return true; }));
    ExpectCalls(core.calls, "two_pass_forward.txt");

    core.calls.clear();
    // The backward set-up runs after this end state is placed in the core. Each field gets its own
    // value, so each can be traced in the backward reference file; fields not set keep their
    // starting values.
    auto& end = core.endState;
    end.latitude = 0.75;
    end.longitude = -0.078125;
    end.altitude = 15;
    end.velocityEast = 1;
    end.velocityNorth = 2;
    end.velocityUp = 0.5;
    end.quaternion[0] = 0.5;
    end.quaternion[1] = 0.5;
    end.quaternion[2] = 0.5;
    end.quaternion[3] = 0.5;
    end.heading = 90;
    end.roll = 1;
    end.pitch = -2;
    end.gyroBias[0] = 0.01;
    end.accBias[2] = 50;
    end.sdPositionNorth = 1.5;
    end.sdPositionEast = 2.5;
    end.sdAltitude = 3.5;
    end.sdVelocityEast = 0.25;
    end.sdVelocityNorth = 0.125;
    end.sdVelocityUp = 0.0625;
    end.sdRoll = 0.01;
    end.sdPitch = 0.02;
    end.sdHeading = 0.03;
    end.sdGyroBias[1] = 0.004;
    end.sdAccBias[0] = 20;
    ASSERT_TRUE(setup.InitBackward(100));
    ExpectCalls(core.calls, "two_pass_backward.txt");
}

TEST(KlfJobSetup, KalmanStateMaskAndAltitudePeriodsFollowTheEquipment)
{
    // For each equipment code, one altitude-mode period ending at 10 ticks is added, and
    // LoadAltitudeModePeriods keeps it only for equipment 9. InitForward gets an empty callback
    // and its result is ignored. Only the state-mask call is checked: none for 9, and one with a
    // set value for 13 and for 14.
    for (int equipment : {9, 13, 14}) {
        CVlmSimulationParameters parameters;
        parameters.m_insConfiguration->m_insType->m_equipment = equipment;
        auto mode = std::make_unique<CVlmAltitudeMode>();
        mode->m_end = Outils_Temps::CDateTimeSpan(10);
        parameters.m_altitudeModes.push_back(std::move(mode));
        CKlfCnfConfigFile configuration;
        RecordingCore core;
        CKlfJobSetup setup(parameters, configuration, core);
        setup.LoadAltitudeModePeriods();
        EXPECT_EQ(setup.GetAltitudeModePeriods().GetCount(), equipment == 9 ? 1u : 0u) << equipment;
        setup.InitForward(100, {});
        const auto masks = core.With("ins_set_masque_groupes_etat");
        const std::vector<std::string> expected =
            equipment == 9    ? std::vector<std::string>{}
            : equipment == 13 ? std::vector<std::string>{"ins_set_masque_groupes_etat(151107743)"}
                              : std::vector<std::string>{"ins_set_masque_groupes_etat(110751)"};
        EXPECT_EQ(masks, expected) << equipment;
    }
}

// Shorthand for the INS type that the refusal cases spoil.
CVlmTavixType& Type(CVlmSimulationParameters& p)
{
    return *p.m_insConfiguration->m_insType;
}

// Appends a period [begin, end) in seconds to a list of the parameters.
template <class T>
T* AddPeriod(std::vector<std::unique_ptr<T>>& list, int begin, int end)
{
    auto period = std::make_unique<T>();
    // Seconds become ticks at 10'000'000 per second through a 64-bit multiply. 20 s gives
    // 200'000'000 ticks, and any count past 214 s would overflow an int.
    period->m_begin = Outils_Temps::CDateTimeSpan(begin * 10000000LL);
    period->m_end = Outils_Temps::CDateTimeSpan(end * 10000000LL);
    list.push_back(std::move(period));
    // The pointer stays valid while the list owns the period, even when the vector grows.
    return list.back().get();
}

// A case names the generated test, breaks a valid parameter set in one place, and gives the exact
// refusal message expected.
struct RefusalCase {
    const char* name;
    void (*spoil)(CVlmSimulationParameters&);
    const char* message;
};

class KlfJobSetupRefusal : public ::testing::TestWithParam<RefusalCase> {};

// The set is first checked to pass, so each refusal comes from the single change the case makes.
// The failing check overwrites the message, which is then compared whole.
TEST_P(KlfJobSetupRefusal, RefusesBeforeTheRun)
{
    CVlmSimulationParameters parameters;
    SinglePassParameters(parameters);
    std::string message;
    ASSERT_TRUE(CKlfJobSetup::CheckParameters(parameters, message));
    GetParam().spoil(parameters);
    EXPECT_FALSE(CKlfJobSetup::CheckParameters(parameters, message));
    EXPECT_EQ(message, GetParam().message);
}

// Sensors are numbered from 1, so m_sensors[0] is the GPS reported as Sensor 1, and m_sensors[2]
// is the depth sensor reported as Sensor 3. The DVL needs a second rejection group, and its loss
// is reported as group 2. Zero and NaN rates hit the finite, non-zero check, while negative rates
// get the strictly positive message. A tick is 1e-7 s, so 0.5e-7 s and 1e-9 s are below one tick.
// Equal begin and end, as in 10 to 10, are refused like reversed ones. The last lambda names each
// test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, KlfJobSetupRefusal,
    ::testing::Values(
        RefusalCase{"NoChannel", [](CVlmSimulationParameters& p) { p.m_sensors[2]->m_channel = nullptr; },
                    "Sensor 3 has no data channel"},
        RefusalCase{"NoWaterTrackGroup",
                    [](CVlmSimulationParameters& p) { p.m_sensors[1]->m_rejectionGroups.resize(1); },
                    "Sensor 2 has no rejection group 2"},
        RefusalCase{"NoGroup", [](CVlmSimulationParameters& p) { p.m_sensors[0]->m_rejectionGroups.clear(); },
                    "Sensor 1 has no rejection group 1"},
        RefusalCase{"FourGps",
                    [](CVlmSimulationParameters& p) {
                        // Three more on top of GPS_1 make four GPS, one over the limit.
                        for (int i = 0; i < 3; ++i)
                            AddSensor<CVlmSensorGps>(p, "GPS", 4);
                    },
                    "Too many sensors of one kind: at most 3 GPS, 3 USBL and 2 EM logs"},
        RefusalCase{"ThreeEMLogs",
                    [](CVlmSimulationParameters& p) {
                        // Three EM logs, one over the limit of two.
                        for (int i = 0; i < 3; ++i)
                            AddSensor<CVlmSensorEMLog>(p, "EM", 3);
                    },
                    "Too many sensors of one kind: at most 3 GPS, 3 USBL and 2 EM logs"},
        RefusalCase{"ZeroRate", [](CVlmSimulationParameters& p) { p.m_defaultOutputRate = 0; },
                    "Output rate must be a finite number other than zero"},
        RefusalCase{"NanPeriodRate",
                    [](CVlmSimulationParameters& p) {
                        auto rate = std::make_unique<CVlmOutputRate>();
                        rate->m_rate = std::nan("");
                        p.m_outputRates.push_back(std::move(rate));
                    },
                    "Output rate must be a finite number other than zero"},
        RefusalCase{"EndBeforeStart",
                    [](CVlmSimulationParameters& p) {
                        // 99 ticks is one tick before the beginning.
                        p.m_simulationBegin = Outils_Temps::CDateTimeSpan(100);
                        p.m_simulationEnd = Outils_Temps::CDateTimeSpan(99);
                    },
                    "Simulation end date is before its beginning date"},
        RefusalCase{"Equipment0", [](CVlmSimulationParameters& p) { Type(p).m_equipment = 0; },
                    "Unknown equipment code in the INS type: 0"},
        RefusalCase{"Equipment99", [](CVlmSimulationParameters& p) { Type(p).m_equipment = 99; },
                    "Unknown equipment code in the INS type: 99"},
        RefusalCase{"EquipmentMinus5", [](CVlmSimulationParameters& p) { Type(p).m_equipment = -5; },
                    "Unknown equipment code in the INS type: -5"},
        RefusalCase{"Housing0", [](CVlmSimulationParameters& p) { Type(p).m_housing = 0; },
                    "Unknown housing code in the INS type: 0"},
        RefusalCase{"Housing9", [](CVlmSimulationParameters& p) { Type(p).m_housing = 9; },
                    "Unknown housing code in the INS type: 9"},
        RefusalCase{"GyroClass7", [](CVlmSimulationParameters& p) { Type(p).m_gyroClass = 7; },
                    "Unknown gyro class code in the INS type: 7"},
        RefusalCase{"AccelerometerClass0", [](CVlmSimulationParameters& p) { Type(p).m_accelerometerClass = 0; },
                    "Unknown accelerometer class code in the INS type: 0"},
        RefusalCase{"Saturation0", [](CVlmSimulationParameters& p) { Type(p).m_saturation = 0; },
                    "Unknown saturation code in the INS type: 0"},
        RefusalCase{"Algorithm9", [](CVlmSimulationParameters& p) { Type(p).m_algorithm = 9; },
                    "Unknown algorithm code in the INS type: 9"},
        RefusalCase{"NegativeDefaultRate", [](CVlmSimulationParameters& p) { p.m_defaultOutputRate = -1; },
                    "Default output rate value should be strictly positive"},
        RefusalCase{"NegativePeriodRate",
                    [](CVlmSimulationParameters& p) { AddPeriod<CVlmOutputRate>(p.m_outputRates, 0, 10)->m_rate = -0.5; },
                    "Output rate value should be strictly positive"},
        RefusalCase{"DefaultRateUnderOneTick", [](CVlmSimulationParameters& p) { p.m_defaultOutputRate = 0.5e-7; },
                    "Output rate must be at least 0.0000001 s"},
        RefusalCase{"PeriodRateUnderOneTick",
                    [](CVlmSimulationParameters& p) { AddPeriod<CVlmOutputRate>(p.m_outputRates, 0, 10)->m_rate = 1e-9; },
                    "Output rate must be at least 0.0000001 s"},
        RefusalCase{"ReversedZupt", [](CVlmSimulationParameters& p) { AddPeriod<CVlmZupt>(p.m_zupts, 20, 10); },
                    "ZUPT end time should be strictly greater than begin time"},
        RefusalCase{"EmptyOutputRatePeriod",
                    [](CVlmSimulationParameters& p) { AddPeriod<CVlmOutputRate>(p.m_outputRates, 10, 10); },
                    "Output rate end time should be strictly greater than begin time"},
        RefusalCase{"ReversedAltitudeMode",
                    [](CVlmSimulationParameters& p) { AddPeriod<CVlmAltitudeMode>(p.m_altitudeModes, 10, 9); },
                    "Altitude mode end time should be strictly greater than begin time"},
        RefusalCase{"ReversedRejection",
                    [](CVlmSimulationParameters& p) {
                        // A reversed instruction, from 5 s back to 1 s, in the first rejection
                        // group of the first sensor, the GPS.
                        AddPeriod<CVlmRejectionInstruction>(p.m_sensors[0]->m_rejectionGroups[0]->m_instructions, 5, 1);
                    },
                    "Rejection intruction end time should be strictly greater than begin time"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
