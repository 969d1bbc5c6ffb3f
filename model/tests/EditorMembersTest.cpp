/*
 * Tests the project editor's model on small packet files written into a temporary directory. The
 * tests cover building a project from a main input file, adding and removing sensors, extra data
 * files, periods and rejection instructions, running validation, reading IMU facts from the input
 * file, and which values the archive leaves out. Each test builds its own CVlmSimulationParameters
 * from an input path and an output path, so the tests share no state. Fixture files give each
 * channel an id equal to its slot number, so a channel can be looked up by slot value or by its
 * fixed name.
 */
#include "EditorFixtures.h"

#include "common/archive/Archive.h"
#include "model/imu/ImuReadings.h"
#include "model/parameters/SimulationParameters.h"
#include "model/rules/Rules.h"
#include "model/sensors/Sensors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace Metier_Velmar;
using namespace editortest;
using Persistance_Kvf_Velin::E_velinChannel;

namespace {

// Every slot from 0 up to the channel count, so a file written with it has a channel for every
// sensor kind.
const std::vector<Slot> kAllSlots = [] {
    std::vector<Slot> slots;
    for (int s = 0; s < Persistance_Kvf_Velin::E_velinChannelCount; ++s)
        slots.push_back(static_cast<Slot>(s));
    return slots;
}();

// Returns the sensor's rejection group names in order. It also checks that each group points back
// to the sensor as owner; a failure there is reported inside whichever test called it.
std::vector<std::string> GroupNames(const CVlmSensor& sensor)
{
    std::vector<std::string> names;
    for (const auto& group : sensor.m_rejectionGroups) {
        EXPECT_EQ(group->m_owner, &sensor);
        names.push_back(group->m_name);
    }
    return names;
}

} // namespace

// A new project takes its channel table from the main input file, sets its own defaults and an
// empty output file at the given path.
TEST(NewProjectTest, DefaultsAndChannelsOfTheMainInputFile)
{
    testsupport::TempDir dir;
    const std::string input = WriteMainInput(dir, "run.velin", kAllSlots);
    ASSERT_FALSE(input.empty());
    CVlmSimulationParameters parameters(input, (dir / "run.velout").string());

    EXPECT_EQ(parameters.m_processingMode, 0);
    EXPECT_EQ(parameters.m_heaveAlgorithm, 2); // the engine's own defaults differ
    EXPECT_EQ(parameters.m_seaState, 0);
    EXPECT_EQ(parameters.m_gpsAltitudeReference, 0);
    EXPECT_EQ(parameters.m_referencePosition.m_longitude, 0.0);
    EXPECT_EQ(parameters.m_referencePosition.m_latitude, 0.0);
    EXPECT_EQ(parameters.m_defaultOutputRate, 1.0);
    // The begin date is valid while the end is zero ticks, so a fresh project is not a valid
    // period until an end is set, as the validation test shows.
    EXPECT_TRUE(parameters.m_simulationBegin.IsValid());
    EXPECT_EQ(parameters.m_simulationEnd.GetTicks(), 0);
    EXPECT_FALSE(parameters.m_timeOriginKnown);
    EXPECT_FALSE(parameters.m_timeOrigin.IsValid());
    EXPECT_EQ(parameters.m_imuDataFrequency, 0);
    // A new project holds its full set of 16 rules; the validation test depends on all of them
    // running.
    EXPECT_EQ(parameters.m_rules.size(), 16u);
    EXPECT_EQ(parameters.m_outputDataFile->m_path, (dir / "run.velout").string());
    EXPECT_EQ(parameters.m_outputDataFile->m_owner, &parameters);
    EXPECT_TRUE(parameters.m_outputDataFile->m_channels.empty());

    const CVlmDataFile& main = *parameters.m_inputDataFile;
    ASSERT_EQ(main.m_channels.size(), kAllSlots.size());
    // Each channel gets a fixed name from its slot. Its description names the sensor class that
    // reads it, and is empty for IMU, UTC, TAVIX_NAV and TEMPERATURE.
    struct Expected {
        Slot slot;
        const char* name;
        const char* description;
    } expected[] = {
        {Persistance_Kvf_Velin::E_velinImu, "IMU", ""},
        {Persistance_Kvf_Velin::E_velinDvlBottomTrack, "DVL_BT", "CVlmSensorDvl"},
        {Persistance_Kvf_Velin::E_velinDvlWaterTrack, "DVL_WT", "CVlmSensorDvl"},
        {Persistance_Kvf_Velin::E_velinEMLog1, "EM_LOG_1", "CVlmSensorEMLog"},
        {Persistance_Kvf_Velin::E_velinGps3, "GPS_3", "CVlmSensorGps"},
        {Persistance_Kvf_Velin::E_velinDepth, "DEPTH", "CVlmSensorDepth"},
        {Persistance_Kvf_Velin::E_velinUsbl2, "USBL_2", "CVlmSensorUsbl"},
        {Persistance_Kvf_Velin::E_velinLbl, "LBL", "CVlmSensorLbl"},
        {Persistance_Kvf_Velin::E_velinUtc, "UTC", ""},
        {Persistance_Kvf_Velin::E_velinOdometer, "ODOMETER", "CVlmSensorOdometer"},
        {Persistance_Kvf_Velin::E_velinSynchro3, "SYNCHRO_3", "CVlmSensorEventMarker"},
        {Persistance_Kvf_Velin::E_velinTavixNav, "TAVIX_NAV", ""},
        {Persistance_Kvf_Velin::E_velinTemperature, "TEMPERATURE", ""},
        {Persistance_Kvf_Velin::E_velinPlatformOrientation, "PLATFORM_ORIENT", "CVlmSensorPlatformOrientation"},
    };
    // Both lookups must return the same channel object, and each channel's owner must be the input
    // file.
    for (const Expected& e : expected) {
        const CVlmDataFileChannel* channel = main.FindChannelById(static_cast<std::uint16_t>(e.slot));
        ASSERT_NE(channel, nullptr) << e.name;
        EXPECT_EQ(channel->m_name, e.name);
        EXPECT_EQ(channel->m_description, e.description) << e.name;
        EXPECT_EQ(channel->m_owner, &main);
        EXPECT_EQ(main.FindChannelByName(e.name), channel);
    }
    // Name lookup matches case exactly: "gps_1" fails even though GPS_1 exists.
    EXPECT_EQ(main.FindChannelByName("gps_1"), nullptr);
    EXPECT_EQ(main.FindChannelById(999), nullptr);
}

TEST(NewProjectTest, UnreadableMainInputGivesNoChannelsAndNoSensors)
{
    testsupport::TempDir dir;
    const std::string input = WriteMainInput(dir, "cut.velin", kAllSlots);
    // Cut inside the fifth channel entry: the four whole entries stay.
    std::filesystem::resize_file(input, 123 + 4 * 84 + 10);
    // The channels read before the cut stay, and the partly cut entry is dropped rather than
    // failing the whole project.
    CVlmSimulationParameters cut(input, "out.velout");
    EXPECT_EQ(cut.m_inputDataFile->m_channels.size(), 4u);

    // A missing file still keeps its path, so the project can be saved and the file supplied
    // later.
    CVlmSimulationParameters missing((dir / "absent.velin").string(), "out.velout");
    EXPECT_TRUE(missing.m_inputDataFile->m_channels.empty());
    EXPECT_EQ(missing.m_inputDataFile->m_path, (dir / "absent.velin").string());
    // CanAddSensorGps checks only the per-kind limit, not whether a channel exists. With no
    // channels, AddSensorGps returns null and adds nothing.
    EXPECT_TRUE(missing.CanAddSensorGps());
    EXPECT_EQ(missing.AddSensorGps(), nullptr);
    EXPECT_TRUE(missing.m_sensors.empty());
}

TEST(NewProjectTest, ChannelNamesAreWindows1252)
{
    testsupport::TempDir dir;
    auto entry = testsupport::VelinChannelEntry(Persistance_Kvf_Velin::E_velinGps1, 4);
    // All 16 bytes are used, with no terminator. The bytes 0xE9 and 0x80 read as Windows-1252
    // become the UTF-8 sequences C3 A9 and E2 82 AC, so the stored name is 19 bytes long.
    const char name[16] = {'G', 'P', 'S', '_', '\xE9', '\x80', 'X', 'Y', 'Z', 'W', 'V', 'U', 'T', 'S', 'R', 'Q'};
    std::copy(std::begin(name), std::end(name), entry.name); // no terminator within the 16 bytes
    const std::string path = (dir / "latin.velin").string();
    ASSERT_TRUE(testsupport::WriteVelinTableFixture(path, {entry}, {}));
    CVlmSimulationParameters parameters(path, "out.velout");
    ASSERT_EQ(parameters.m_inputDataFile->m_channels.size(), 1u);
    EXPECT_EQ(parameters.m_inputDataFile->m_channels[0]->m_name, "GPS_\xC3\xA9\xE2\x82\xAC" "XYZWVUTSRQ");
}

// Each kind has its own limit: three GPS, one DVL, four event markers, one platform orientation,
// one each of EM log, depth and LBL, and three USBL. A new sensor takes the first channel of its
// kind, even one already used.
TEST(SensorEditingTest, KindsLimitsDefaultsAndChannels)
{
    testsupport::TempDir dir;
    CVlmSimulationParameters parameters(WriteMainInput(dir, "all.velin", kAllSlots), "out.velout");
    const CVlmDataFile& main = *parameters.m_inputDataFile;

    // Three GPS sensors, all on the first GPS channel.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(parameters.CanAddSensorGps()) << i;
        CVlmSensorGps* gps = parameters.AddSensorGps();
        ASSERT_NE(gps, nullptr);
        EXPECT_EQ(gps->m_channel, main.FindChannelByName("GPS_1"));
        EXPECT_EQ(gps->m_parameters, &parameters);
        EXPECT_EQ(GroupNames(*gps), std::vector<std::string>{"Horizontal rejections"});
        EXPECT_TRUE(gps->m_instruction->m_default);
        EXPECT_EQ(gps->m_threshold->m_latitude, 0.03);
    }
    EXPECT_FALSE(parameters.CanAddSensorGps());
    EXPECT_EQ(parameters.AddSensorGps(), nullptr);
    EXPECT_EQ(parameters.m_sensors.size(), 3u);

    // The DVL gets two rejection groups, one per track, and both track instructions are owned by
    // the DVL.
    CVlmSensorDvl* dvl = parameters.AddSensorDvl();
    ASSERT_NE(dvl, nullptr);
    EXPECT_EQ(dvl->m_channel->m_name, "DVL_BT");
    EXPECT_EQ(GroupNames(*dvl), (std::vector<std::string>{"Bottom speed rejections", "Watermass speed rejections"}));
    EXPECT_EQ(dvl->m_currentModel->m_time, 3600.0);
    EXPECT_EQ(dvl->m_bottomTrackInstruction->m_owner, dvl);
    EXPECT_EQ(dvl->m_waterTrackInstruction->m_owner, dvl);
    EXPECT_FALSE(parameters.CanAddSensorDvl());

    CVlmSensorOdometer* odometer = parameters.AddSensorOdometer();
    ASSERT_NE(odometer, nullptr);
    EXPECT_EQ(odometer->m_instruction->m_x, 0.1);
    EXPECT_EQ(odometer->m_instruction->m_y, 0.05);
    EXPECT_TRUE(odometer->m_instruction->m_default);
    EXPECT_EQ(GroupNames(*odometer), std::vector<std::string>{"Rejections"});

    // Event markers and the platform-orientation sensor get no rejection groups, and markers start
    // with an empty event id.
    for (int i = 0; i < 4; ++i) {
        CVlmSensorEventMarker* marker = parameters.AddSensorEventMarker();
        ASSERT_NE(marker, nullptr) << i;
        EXPECT_TRUE(marker->m_eventId.empty());
        EXPECT_TRUE(marker->m_rejectionGroups.empty());
        EXPECT_EQ(marker->m_channel->m_name, "SYNCHRO_1");
    }
    EXPECT_EQ(parameters.AddSensorEventMarker(), nullptr);

    CVlmSensorPlatformOrientation* mount = parameters.AddSensorPlatformOrientation();
    ASSERT_NE(mount, nullptr);
    EXPECT_TRUE(mount->m_rejectionGroups.empty());
    EXPECT_EQ(parameters.AddSensorPlatformOrientation(), nullptr);

    struct Single {
        const char* name;
        std::function<CVlmSensor*()> add;
        std::function<bool()> canAdd;
    } singles[] = {
        {"EM log", [&] { return parameters.AddSensorEMLog(); }, [&] { return parameters.CanAddSensorEMLog(); }},
        {"depth", [&] { return parameters.AddSensorDepth(); }, [&] { return parameters.CanAddSensorDepth(); }},
        {"LBL", [&] { return parameters.AddSensorLbl(); }, [&] { return parameters.CanAddSensorLbl(); }},
    };
    // After adding one sensor of each single-instance kind, both CanAdd and Add refuse a second
    // one.
    for (const Single& s : singles) {
        CVlmSensor* sensor = s.add();
        ASSERT_NE(sensor, nullptr) << s.name;
        EXPECT_EQ(GroupNames(*sensor), std::vector<std::string>{"Rejections"}) << s.name;
        EXPECT_FALSE(s.canAdd()) << s.name;
        EXPECT_EQ(s.add(), nullptr) << s.name;
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(parameters.AddSensorUsbl(), nullptr) << i;
    EXPECT_FALSE(parameters.CanAddSensorUsbl());

    // Removing one makes room again.
    CVlmSensor* first = parameters.m_sensors.front().get();
    EXPECT_TRUE(parameters.RemoveSensor(first));
    EXPECT_FALSE(parameters.RemoveSensor(first));
    EXPECT_TRUE(parameters.CanAddSensorGps());
}

// With only IMU and GPS_2 channels, a depth sensor passes the limit check but finds no channel.
// GPS skips the absent GPS_1 and takes GPS_2.
TEST(SensorEditingTest, NoChannelOfTheKindAddsNothing)
{
    testsupport::TempDir dir;
    CVlmSimulationParameters parameters(
        WriteMainInput(dir, "imu-gps.velin", {Persistance_Kvf_Velin::E_velinImu, Persistance_Kvf_Velin::E_velinGps2}),
        "out.velout");
    EXPECT_TRUE(parameters.CanAddSensorDepth());
    EXPECT_EQ(parameters.AddSensorDepth(), nullptr);
    EXPECT_TRUE(parameters.m_sensors.empty());
    CVlmSensorGps* gps = parameters.AddSensorGps();
    ASSERT_NE(gps, nullptr);
    EXPECT_EQ(gps->m_channel->m_name, "GPS_2");
    // The lookup matches both file and channel id. GPS_2 has id 5 here because ids equal slot
    // numbers; the output file and id 4 match nothing.
    EXPECT_EQ(parameters.FindSensorByChannel(parameters.m_inputDataFile.get(), 5), gps);
    EXPECT_EQ(parameters.FindSensorByChannel(parameters.m_outputDataFile.get(), 5), nullptr);
    EXPECT_EQ(parameters.FindSensorByChannel(parameters.m_inputDataFile.get(), 4), nullptr);
}

// Extra input files are added only when they are new, readable and have a whole channel table, and
// removed only when no sensor reads them.
TEST(DataFileEditingTest, AddAndRemoveAdditionalFiles)
{
    testsupport::TempDir dir;
    const std::string main = WriteMainInput(dir, "Run.velin", kAllSlots);
    CVlmSimulationParameters parameters(main, (dir / "Run.velout").string());
    const std::string other = WriteMainInput(dir, "run.velin", {Persistance_Kvf_Velin::E_velinDepth});

    // The main input and output paths are refused as extra files.
    EXPECT_EQ(parameters.AddDataFile(main), nullptr);
    EXPECT_EQ(parameters.AddDataFile((dir / "Run.velout").string()), nullptr);
    // Another file whose name differs in case only is another file.
    CVlmDataFile* added = parameters.AddDataFile(other);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_owner, &parameters);
    // A new extra file starts with a zero time offset, and its channel descriptions come from
    // slots just as in the main file.
    EXPECT_EQ(added->m_timeOffset.GetTicks(), 0);
    ASSERT_EQ(added->m_channels.size(), 1u);
    EXPECT_EQ(added->m_channels[0]->m_description, "CVlmSensorDepth");
    EXPECT_EQ(parameters.AddDataFile(other), nullptr);
    EXPECT_EQ(parameters.m_externalDataFiles.size(), 1u);

    // A channel table cut in its last entry adds nothing.
    const std::string cut = WriteMainInput(dir, "cut.velin", {Persistance_Kvf_Velin::E_velinGps1, Persistance_Kvf_Velin::E_velinDepth});
    std::filesystem::resize_file(cut, 123 + 84 + 83);
    // A table cut in its last entry, a missing file and a three-byte file are each refused, and
    // the list stays at one.
    EXPECT_EQ(parameters.AddDataFile(cut), nullptr);
    EXPECT_EQ(parameters.AddDataFile((dir / "absent.velin").string()), nullptr);
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "short.velin", "KVF"));
    EXPECT_EQ(parameters.AddDataFile((dir / "short.velin").string()), nullptr);
    EXPECT_EQ(parameters.m_externalDataFiles.size(), 1u);

    // The input and output files always count as referenced and can never be removed.
    EXPECT_TRUE(parameters.m_inputDataFile->IsReferenced());
    EXPECT_TRUE(parameters.m_outputDataFile->IsReferenced());
    EXPECT_FALSE(parameters.RemoveDataFile(parameters.m_outputDataFile.get()));
    EXPECT_FALSE(parameters.RemoveDataFile(parameters.m_inputDataFile.get()));

    // Referenced while a sensor reads one of its channels.
    CVlmSensorDepth* depth = parameters.AddSensorDepth();
    ASSERT_NE(depth, nullptr);
    // Pointing the sensor at one of the extra file's channels is what makes that file referenced;
    // the check follows sensor channels.
    depth->m_channel = added->m_channels[0].get();
    EXPECT_TRUE(added->IsReferenced());
    EXPECT_FALSE(parameters.RemoveDataFile(added));
    ASSERT_TRUE(parameters.RemoveSensor(depth));
    EXPECT_FALSE(added->IsReferenced());
    EXPECT_TRUE(parameters.RemoveDataFile(added));
    EXPECT_TRUE(parameters.m_externalDataFiles.empty());
    // A file the project does not hold cannot be removed, even though its owner is the project.
    CVlmDataFile stranger("x.velin", &parameters);
    EXPECT_FALSE(parameters.RemoveDataFile(&stranger));
}

// Period lists take new entries with defaults and remove each entry once. Altitude modes also
// depend on the INS equipment value.
TEST(PeriodEditingTest, AddAndRemovePeriods)
{
    CVlmSimulationParameters parameters("absent.velin", "out.velout");
    CVlmZupt* zupt = parameters.AddZupt();
    EXPECT_EQ(zupt->m_mode, 0);
    EXPECT_TRUE(zupt->m_begin.IsValid());
    EXPECT_EQ(zupt->m_end.GetTicks(), 0);
    CVlmOutputRate* rate = parameters.AddOutputRate();
    EXPECT_EQ(rate->m_rate, 10.0);
    EXPECT_EQ(parameters.m_outputRates.size(), 1u);

    struct Case {
        int equipment;
        bool added;
    } cases[] = {{13, false}, {14, false}, {15, false}, {16, true}, {9, true}};
    for (const Case& c : cases) {
        parameters.m_insConfiguration->m_insType->m_equipment = c.equipment;
        const std::size_t before = parameters.m_altitudeModes.size();
        CVlmAltitudeMode* mode = parameters.AddAltitudeMode();
        EXPECT_EQ(mode != nullptr, c.added) << c.equipment;
        EXPECT_EQ(parameters.m_altitudeModes.size(), before + (c.added ? 1 : 0));
    }
    CVlmAltitudeMode* mode = parameters.m_altitudeModes.front().get();
    // Removing null or an entry already removed returns false and changes nothing.
    EXPECT_FALSE(parameters.RemoveZupt(nullptr));
    EXPECT_TRUE(parameters.RemoveZupt(zupt));
    EXPECT_FALSE(parameters.RemoveZupt(zupt));
    EXPECT_TRUE(parameters.RemoveOutputRate(rate));
    EXPECT_TRUE(parameters.RemoveAltitudeMode(mode));
    EXPECT_FALSE(parameters.RemoveAltitudeMode(mode));
    EXPECT_EQ(parameters.m_altitudeModes.size(), 1u);
}

// A rejection group owns its instructions in insertion order. Removing one keeps the order of the
// rest.
TEST(RejectionEditingTest, InstructionsOfAGroup)
{
    CVlmSimulationParameters parameters("absent.velin", "out.velout");
    CVlmSensorLbl lbl(&parameters);
    CVlmRejectionGroup& group = *lbl.m_rejectionGroups.at(0);
    CVlmRejectionInstruction* a = group.AddInstruction();
    CVlmRejectionInstruction* b = group.AddInstruction();
    EXPECT_EQ(a->m_group, &group);
    EXPECT_EQ(a->m_mode, 0);
    EXPECT_TRUE(a->m_end.IsValid());
    EXPECT_TRUE(group.RemoveInstruction(a));
    EXPECT_FALSE(group.RemoveInstruction(a));
    ASSERT_EQ(group.m_instructions.size(), 1u);
    EXPECT_EQ(group.m_instructions[0].get(), b);
    // Groups added beyond the defaults are named by the caller and start empty.
    CVlmRejectionGroup* extra = lbl.AddRejectionGroup("Extra");
    EXPECT_EQ(extra->m_owner, &lbl);
    EXPECT_EQ(extra->m_name, "Extra");
    EXPECT_TRUE(extra->m_instructions.empty());
}

// A project is valid once its end follows its begin. Each broken setting then yields one
// violation, found by the rule's class and the offending object.
TEST(ValidationTest, EveryRuleRunsAndViolationsAreFoundByRuleAndObject)
{
    using namespace Metier_Velmar_Regles;
    testsupport::TempDir dir;
    CVlmSimulationParameters parameters(WriteMainInput(dir, "all.velin", kAllSlots), "out.velout");
    parameters.m_simulationEnd = CDateTimeSpan(10'000'000);
    std::vector<CVlmRuleViolation> violations;
    // The only change from a fresh project is an end ten million ticks after the zero begin; with
    // it, no rule reports anything.
    EXPECT_TRUE(parameters.Validate(violations));
    EXPECT_TRUE(violations.empty());

    parameters.m_simulationEnd = CDateTimeSpan(0); // end not after begin
    parameters.m_defaultOutputRate = 0.0;
    CVlmSensorGps* first = parameters.AddSensorGps();
    // Three GPS sensors all take GPS_1. The channel rule flags only the second and third, since
    // the first was there before them.
    CVlmSensorGps* second = parameters.AddSensorGps(); // same channel as the first
    CVlmSensorGps* third = parameters.AddSensorGps();
    CVlmOutputRate* rate = parameters.AddOutputRate();
    // An output-rate end of one tick breaks no period rule, but the negative rate breaks the value
    // rule.
    rate->m_end = CDateTimeSpan(1);
    rate->m_rate = -1.0;
    parameters.m_insConfiguration->m_roughMisalignment = 30;
    EXPECT_FALSE(parameters.Validate(violations));
    // The six are the period, the default rate, two shared channels, the rate value and the rough
    // misalignment of 30.
    EXPECT_EQ(violations.size(), 6u);
    EXPECT_NE(FindRuleViolation(violations, RUNTIME_CLASS(CVlmRuleSimulationPeriod), &parameters), nullptr);
    EXPECT_NE(FindRuleViolation(violations, RUNTIME_CLASS(CVlmRuleDefaultOutputRate), &parameters), nullptr);
    EXPECT_NE(FindRuleViolation(violations, RUNTIME_CLASS(CVlmRuleSensorDataFileChannel), second), nullptr);
    EXPECT_NE(FindRuleViolation(violations, RUNTIME_CLASS(CVlmRuleSensorDataFileChannel), third), nullptr);
    EXPECT_EQ(FindRuleViolation(violations, RUNTIME_CLASS(CVlmRuleSensorDataFileChannel), first), nullptr);
    EXPECT_NE(FindRuleViolation(violations, RUNTIME_CLASS(CVlmRuleOutputRateValue), rate), nullptr);
    EXPECT_EQ(FindRuleViolation(violations, RUNTIME_CLASS(CVlmRuleOutputRatePeriod), rate), nullptr);
    EXPECT_NE(FindRuleViolation(violations, RUNTIME_CLASS(CVlmRuleRoughMisalignment),
                                parameters.m_insConfiguration.get()),
              nullptr);
    // Violations are filed under the concrete rule class, so a search by the base rule class finds
    // none.
    EXPECT_EQ(FindRuleViolation(violations, RUNTIME_CLASS(CVlmRule), &parameters), nullptr);
}

// Equipment code and data type come from the first IMU packet, so code 9 wins over the later 7s;
// the time span runs from the first to the last IMU packet date.
TEST(ImuReadingsTest, MainInputFileReadings)
{
    testsupport::TempDir dir;
    const std::string good = WriteMainInput(dir, "good.velin", kAllSlots,
                                            {ImuPacket(1'000, 9, 2), ImuPacket(2'000, 7, 1), ImuPacket(9'000, 7, 1)});
    std::int32_t code = -1;
    ASSERT_TRUE(ReadEquipmentCode(good, code));
    EXPECT_EQ(code, 9);
    CDateTimeSpan first, last;
    ASSERT_TRUE(ReadImuTimeSpan(good, first, last));
    EXPECT_EQ(first.GetTicks(), 1'000);
    EXPECT_EQ(last.GetTicks(), 9'000);
    CVlmTavixConfiguration configuration;
    ASSERT_TRUE(ReadImuDataType(good, configuration));
    EXPECT_EQ(configuration.m_imuDataType, 2);

    const std::string odd = WriteMainInput(dir, "odd.velin", kAllSlots, {ImuPacket(5, 14, 5)});
    // A lone packet with data type 5 under system 14 yields data type 0, and its span begins and
    // ends at the same date.
    ASSERT_TRUE(ReadImuDataType(odd, configuration));
    EXPECT_EQ(configuration.m_imuDataType, 0);
    ASSERT_TRUE(ReadImuTimeSpan(odd, first, last));
    EXPECT_EQ(first.GetTicks(), last.GetTicks());

    // Files that give nothing: no IMU channel, no IMU packet, truncated, not a packet file.
    const std::string noImu = WriteMainInput(dir, "no-imu.velin", {Persistance_Kvf_Velin::E_velinGps1});
    const std::string empty = WriteMainInput(dir, "empty.velin", kAllSlots);
    const std::string cutHeader = WriteMainInput(dir, "cut-header.velin", kAllSlots, {ImuPacket(1, 9, 1)});
    std::filesystem::resize_file(cutHeader, 100);
    const std::string cutPacket = WriteMainInput(dir, "cut-packet.velin", kAllSlots, {ImuPacket(1, 9, 1)});
    std::filesystem::resize_file(cutPacket, std::filesystem::file_size(cutPacket) - 30);
    ASSERT_TRUE(testsupport::WriteFileBytes(dir / "text.velin", "$GPGGA,not a packet file\n"));
    // Every failing read returns false and leaves its output unchanged, shown by the -1 code and
    // data type 1 surviving.
    for (const std::string& path : {noImu, empty, cutHeader, cutPacket, (dir / "text.velin").string(),
                                    (dir / "absent.velin").string()}) {
        code = -1;
        configuration.m_imuDataType = 1;
        EXPECT_FALSE(ReadEquipmentCode(path, code)) << path;
        EXPECT_EQ(code, -1);
        EXPECT_FALSE(ReadImuTimeSpan(path, first, last)) << path;
        EXPECT_FALSE(ReadImuDataType(path, configuration)) << path;
        EXPECT_EQ(configuration.m_imuDataType, 1);
    }
}

// IMU frequency and data type are not written: archives made with and without them are
// byte-identical, and reading gives zeros.
TEST(ImuReadingsTest, ImuFrequencyAndDataTypeAreNeverStored)
{
    CVlmSimulationParameters parameters("absent.velin", "out.velout");
    parameters.m_imuDataFrequency = 100;
    parameters.m_insConfiguration->m_imuDataType = 2;
    Persistance::CArchive out;
    out.WriteObject(&parameters);
    const std::string withValues = out.GetBuffer();
    parameters.m_imuDataFrequency = 0;
    parameters.m_insConfiguration->m_imuDataType = 0;
    Persistance::CArchive again;
    again.WriteObject(&parameters);
    EXPECT_EQ(again.GetBuffer(), withValues);

    Persistance::CArchive in(withValues, "fixture");
    auto read = in.ReadOwnedObject<CVlmSimulationParameters>();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_imuDataFrequency, 0);
    EXPECT_EQ(read->m_insConfiguration->m_imuDataType, 0);
}
