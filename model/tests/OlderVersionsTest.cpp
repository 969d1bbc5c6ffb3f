/*
 * Feeds hand-built archive bytes in older layouts to the readers of sensors, INS configuration,
 * data files and simulation parameters, and checks which fields are read and which get defaults.
 * The Bytes helpers write a class tag with newClass, leading 32-bit version numbers with Versions,
 * and back-references as 0x8000 plus an earlier class index. Load reads one owned object and
 * requires that every byte be consumed, so a reader that reads too little or too much fails. The
 * last tests check defaults, copies and small serializations.
 */
#include "common/tests/archive/ByteWriter.h"
#include "model/parameters/ParametersFile.h"
#include "model/sensors/Sensors.h"

#include <gtest/gtest.h>

namespace {

using namespace Metier_Velmar;
using archivetest::Bytes;
using Persistance::CArchive;
using Persistance::CArchiveException;

Bytes Versions(std::initializer_list<std::int32_t> versions) {
    Bytes b;
    for (std::int32_t v : versions)
        b.i32(v);
    return b;
}

// CVlmSensor part without parameters, channel or rejection groups.
Bytes SensorPart(std::int32_t version, std::int64_t offset = 0) {
    // The three leading integers are versions, and the two zero tags are the absent references.
    // Version 2 and later add one byte, which reads back as the synchronized-output flag.
    Bytes b = Versions({version, 1, 1});
    b.u16(0).u16(0).i64(offset).i32(0);
    if (version >= 2)
        b.u8(1);
    return b;
}

Bytes NewLeverArm(double x, double y, double z) {
    // A new CLeverArm object is a class tag, two version numbers, then x, y and z.
    return Bytes().newClass("CLeverArm").raw(Versions({1, 1}).f64(x).f64(y).f64(z).str());
}

Bytes NewMisalignment(double h, double r, double p) {
    return Bytes().newClass("CMisalignment").raw(Versions({1, 1}).f64(h).f64(r).f64(p).str());
}

template <class T>
std::unique_ptr<T> Load(const std::string& bytes, const std::string& path = "") {
    CArchive ar(bytes, path);
    auto object = ar.ReadOwnedObject<T>();
    // Every byte must be consumed, so a reader that skips or over-reads a field fails here.
    EXPECT_EQ(ar.GetRemaining(), 0u);
    return object;
}

TEST(OlderVersions, DvlVersion1GetsDefaultBiasAndInstructionsPointingBack) {
    const std::string bytes = Bytes()
                                  .newClass("CVlmSensorDvl").i32(1).raw(SensorPart(2).str())
                                  .raw(NewLeverArm(1, 2, 3).str())
                                  .raw(NewMisalignment(4, 5, 6).str())
                                  .f64(0.01)
                                  .newClass("CVlmCurrentModeling").raw(Versions({1, 1, 1}).f64(60).f64(0.2).str());
    // DVL version 1 stops after the current model. The speed bias stays zero, and both
    // instructions are created as defaults whose owner points back at the sensor.
    auto dvl = Load<CVlmSensorDvl>(bytes);
    EXPECT_EQ(dvl->m_leverArm->m_z, 3.0);
    EXPECT_EQ(dvl->m_misalignment->m_pitch, 6.0);
    EXPECT_EQ(dvl->m_currentModel->m_time, 60.0);
    EXPECT_EQ(dvl->m_currentModel->m_amplitude, 0.2);
    EXPECT_EQ(dvl->m_speedBias->m_x + dvl->m_speedBias->m_y + dvl->m_speedBias->m_z, 0.0);
    for (const auto* instruction : {dvl->m_bottomTrackInstruction.get(), dvl->m_waterTrackInstruction.get()}) {
        EXPECT_TRUE(instruction->m_default);
        EXPECT_EQ(instruction->m_owner, dvl.get());
    }
    // True comes from the byte that SensorPart(2) appends.
    EXPECT_TRUE(dvl->m_synchronizedOutput);
}

TEST(OlderVersions, DvlVersion2ReadsTheSpeedBias) {
    const std::string bytes = Bytes()
                                  .newClass("CVlmSensorDvl").i32(2).raw(SensorPart(2).str())
                                  .raw(NewLeverArm(0, 0, 0).str())
                                  .raw(NewMisalignment(0, 0, 0).str())
                                  .f64(0)
                                  .newClass("CVlmCurrentModeling").raw(Versions({1, 1, 1}).f64(1).f64(2).str())
                                  .newClass("CVlmSpeedBias").raw(Versions({1, 1}).f64(0.1).f64(0.2).f64(0.3).str());
    // Version 2 adds a CVlmSpeedBias after the current model, and the instructions are still
    // defaults.
    auto dvl = Load<CVlmSensorDvl>(bytes);
    EXPECT_EQ(dvl->m_speedBias->m_z, 0.3);
    EXPECT_TRUE(dvl->m_waterTrackInstruction->m_default);
}

TEST(OlderVersions, GpsVersion2GetsTheDefaultThreshold) {
    // GPS version 2 reads its instruction, whose second i64 (9) is the end tick, but no threshold,
    // so each threshold component gets 0.03.
    const std::string bytes = Bytes()
                                  .newClass("CVlmSensorGps").i32(2).raw(SensorPart(2).str())
                                  .raw(NewLeverArm(0.5, 0, 0).str())
                                  .newClass("CVlmGpsStdDevInstruction")
                                  .raw(Versions({1, 1, 1, 1}).i64(5).i64(9).u8(0).i32(1).f64(1).f64(2).f64(3).f64(4).str());
    auto gps = Load<CVlmSensorGps>(bytes);
    EXPECT_FALSE(gps->m_instruction->m_default);
    EXPECT_EQ(gps->m_instruction->m_mode, 1);
    EXPECT_EQ(gps->m_instruction->m_end.GetTicks(), 9);
    EXPECT_EQ(gps->m_instruction->m_altitude, 4.0);
    EXPECT_EQ(gps->m_threshold->m_latitude, 0.03);
    EXPECT_EQ(gps->m_threshold->m_longitude, 0.03);
    EXPECT_EQ(gps->m_threshold->m_altitude, 0.03);
}

TEST(OlderVersions, GpsVersion1GetsADefaultInstruction) {
    const std::string bytes =
        Bytes().newClass("CVlmSensorGps").i32(1).raw(SensorPart(2).str()).raw(NewLeverArm(0, 0, 0).str());
    // Version 1 ends after the lever arm, so it gets a default instruction and the same 0.03
    // threshold.
    auto gps = Load<CVlmSensorGps>(bytes);
    EXPECT_TRUE(gps->m_instruction->m_default);
    EXPECT_EQ(gps->m_threshold->m_altitude, 0.03);
}

TEST(OlderVersions, SensorPartVersion1HasNoSynchronizedOutput) {
    // SensorPart(1) omits the flag byte, so the flag must read false. The offset -77 is kept and
    // marked valid.
    const std::string bytes =
        Bytes().newClass("CVlmSensorDepth").i32(1).raw(SensorPart(1, -77).str()).raw(NewLeverArm(1, 1, 1).str());
    auto depth = Load<CVlmSensorDepth>(bytes);
    EXPECT_FALSE(depth->m_synchronizedOutput);
    EXPECT_EQ(depth->m_timeOffset.GetTicks(), -77);
    EXPECT_TRUE(depth->m_timeOffset.IsValid());
    EXPECT_TRUE(depth->m_instruction->m_default);
    EXPECT_EQ(depth->m_leverArm->m_y, 1.0);
}

TEST(OlderVersions, UsblVersion1GetsADefaultInstruction) {
    const std::string bytes = Bytes()
                                  .newClass("CVlmSensorUsbl").i32(1).raw(SensorPart(2).str())
                                  .i32(3).raw(NewLeverArm(0, 0, 0).str()).str16("TP7");
    // A version 1 USBL holds a number, a lever arm and a transponder code, then gets a default
    // instruction.
    auto usbl = Load<CVlmSensorUsbl>(bytes);
    EXPECT_EQ(usbl->m_number, 3);
    EXPECT_EQ(usbl->m_transponderCode, "TP7");
    EXPECT_TRUE(usbl->m_instruction->m_default);
}

TEST(OlderVersions, UnknownSensorVersionFailsAfterTheSensorPart) {
    // Version 4 of a DVL: bad schema once the CVlmSensor part has been read, not end of file.
    CArchive ar(Bytes().newClass("CVlmSensorDvl").i32(4).raw(SensorPart(2).str()).str(), "");
    try {
        ar.ReadOwnedObject<CVlmSensorDvl>();
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
    }
}

TEST(OlderVersions, DvlInstructionVersion1HasNoOwner) {
    const std::string bytes = Bytes()
                                  .newClass("CVlmDvlStdDevInstruction")
                                  .raw(Versions({1, 1, 1, 1}).i64(0).i64(0).u8(0).i32(1).f64(0.1).f64(0.2).f64(0.3).str());
    // Version 1 of the instruction reads a null owner, and m_default reads false, unlike a freshly
    // constructed one (see Defaults).
    auto instruction = Load<CVlmDvlStdDevInstruction>(bytes);
    EXPECT_EQ(instruction->m_owner, nullptr);
    EXPECT_FALSE(instruction->m_default);
    EXPECT_EQ(instruction->m_y, 0.2);
}

Bytes ConfigurationHead() { return Bytes().newClass("CVlmTavixConfiguration"); }

// The tail shared by every configuration version: four lever arms, the last being secondary arm C
// with x = 4, then the current model and a type row with equipment 13.
Bytes ConfigurationTail() {
    // Indices: 1 class, 2 object, 3/4 misalignment class and first, 5 second misalignment,
    // then lever arms from class 6.
    return Bytes()
        .raw(NewLeverArm(1, 0, 0).str())
        .u16(0x8006).raw(Versions({1, 1}).f64(2).f64(0).f64(0).str())
        .u16(0x8006).raw(Versions({1, 1}).f64(3).f64(0).f64(0).str())
        .u16(0x8006).raw(Versions({1, 1}).f64(4).f64(0).f64(0).str())
        .newClass("CVlmCurrentModeling").raw(Versions({1, 1, 1}).f64(10).f64(1).str())
        .newClass("CVlmTavixType").raw(Versions({1, 1, 1}).i32(13).i32(1).i32(3).i32(4).i32(3).i32(2).str());
}

TEST(OlderVersions, InsConfigurationVersion1) {
    // Version 1 has no rough-misalignment integer and only two misalignments, read as factory then
    // fine. The user misalignment stays zero, and no gravity-centre arm follows.
    const std::string bytes = ConfigurationHead()
                                  .raw(Versions({1, 1, 1}).str())
                                  .raw(NewMisalignment(0.5, 0, 0).str())
                                  .u16(0x8003).raw(Versions({1, 1}).f64(0.25).f64(0).f64(0).str())
                                  .raw(ConfigurationTail().str());
    auto c = Load<CVlmTavixConfiguration>(bytes);
    EXPECT_EQ(c->m_roughMisalignment, 0);
    EXPECT_EQ(c->m_factoryMisalignment->m_heading, 0.5);
    EXPECT_EQ(c->m_fineMisalignment->m_heading, 0.25);
    EXPECT_EQ(c->m_userMisalignment->m_heading, 0.0);
    EXPECT_EQ(c->m_secondaryLeverArmC->m_x, 4.0);
    EXPECT_EQ(c->m_gravityCentreLeverArm->m_x, 0.0);
    EXPECT_EQ(c->m_insType->m_equipment, 13);
    EXPECT_EQ(c->m_insType->m_algorithm, 2);
}

TEST(OlderVersions, InsConfigurationVersion3ReadsTheGravityCentreOnly) {
    // Version 3 adds the rough misalignment (24) after the factory misalignment and a
    // gravity-centre arm at the end, yet still reads no user misalignment.
    const std::string bytes = ConfigurationHead()
                                  .raw(Versions({3, 1, 1}).str())
                                  .raw(NewMisalignment(0.5, 0, 0).str())
                                  .i32(24)
                                  .u16(0x8003).raw(Versions({1, 1}).f64(0.25).f64(0).f64(0).str())
                                  .raw(ConfigurationTail().str())
                                  .u16(0x8006).raw(Versions({1, 1}).f64(0).f64(0).f64(-1.5).str());
    auto c = Load<CVlmTavixConfiguration>(bytes);
    EXPECT_EQ(c->m_roughMisalignment, 24);
    EXPECT_EQ(c->m_userMisalignment->m_heading, 0.0);
    EXPECT_EQ(c->m_gravityCentreLeverArm->m_z, -1.5);
}

TEST(OlderVersions, DataFileVersions1And2KeepTheStoredPath) {
    // Versions 1 and 2 return the stored relative path unchanged, and version 2 adds a 64-bit time
    // offset.
    const std::string v1 =
        Bytes().newClass("CVlmDataFile").raw(Versions({1, 1, 1}).str()).u16(0).str16("rel/a.velin").i32(0);
    auto a = Load<CVlmDataFile>(v1, "/p/params.dat");
    EXPECT_EQ(a->m_path, "rel/a.velin");
    EXPECT_EQ(a->m_timeOffset.GetTicks(), 0);
    EXPECT_TRUE(a->m_timeOffset.IsValid());

    const std::string v2 =
        Bytes().newClass("CVlmDataFile").raw(Versions({2, 1, 1}).str()).u16(0).str16("../b.velin").i32(0).i64(77);
    auto b = Load<CVlmDataFile>(v2, "/p/params.dat");
    EXPECT_EQ(b->m_path, "../b.velin");
    EXPECT_EQ(b->m_timeOffset.GetTicks(), 77);

    const std::string v3 =
        Bytes().newClass("CVlmDataFile").raw(Versions({3, 1, 1}).str()).u16(0).str16("..\\data\\c.velin").i32(0).i64(0);
    // Version 3 resolves the path against the archive's folder /p/q, with backslashes taken as
    // separators, so ..\data\c.velin gives /p/data/c.velin.
    auto c = Load<CVlmDataFile>(v3, "/p/q/params.dat");
    EXPECT_EQ(c->m_path, "/p/data/c.velin");
}

std::string DefaultTail() {
    // Serializes default parameters and keeps everything from the configuration's class tag on.
    // Its back-references count one class and the root object before it, which the hand-built
    // heads below also write, so the indices still line up.
    const std::string bytes = StoreSimulationParameters(CVlmSimulationParameters(), "");
    return bytes.substr(bytes.find(Bytes().newClass("CVlmTavixConfiguration").str()));
}

Bytes PositionAndTimes() {
    // Matched against the default bytes, the doubles are longitude 2, latitude 45, altitude 10 and
    // an output rate of 2, followed by begin and end ticks 100 and 200.
    return Bytes().i32(1).i32(1).f64(2.0).f64(45.0).f64(10.0).i32(0).f64(2.0).i64(100).i64(200);
}

TEST(OlderVersions, ParametersVersion1) {
    // Version 1 writes one integer before the position and three after it. The fields it lacks
    // keep their defaults, including sea state 1, and the 16 rules are still created.
    const std::string bytes = Bytes()
                                  .newClass("CVlmSimulationParameters").raw(Versions({1, 1, 1}).str())
                                  .i32(1)
                                  .raw(PositionAndTimes().str())
                                  .i32(0).i32(0).i32(0)
                                  .raw(DefaultTail());
    std::string error;
    auto p = LoadSimulationParameters(bytes, "", error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->m_processingMode, 1);
    EXPECT_EQ(p->m_heaveAlgorithm, 0);
    EXPECT_EQ(p->m_seaState, 1);
    EXPECT_EQ(p->m_gpsAltitudeReference, 0);
    EXPECT_TRUE(p->m_altitudeModes.empty());
    EXPECT_EQ(p->m_referencePosition.m_latitude, 45.0);
    EXPECT_EQ(p->m_defaultOutputRate, 2.0);
    EXPECT_EQ(p->m_simulationEnd.GetTicks(), 200);
    EXPECT_EQ(p->m_rules.size(), 16u);
}

TEST(OlderVersions, ParametersVersion3KeepsTheAltitudeReference) {
    // Version 3 has two leading integers, and the 1 in the second is read as the GPS altitude
    // reference.
    const std::string bytes = Bytes()
                                  .newClass("CVlmSimulationParameters").raw(Versions({3, 1, 1}).str())
                                  .i32(0).i32(1)
                                  .raw(PositionAndTimes().str())
                                  .i32(0).i32(0).i32(0).i32(0)
                                  .raw(DefaultTail());
    std::string error;
    auto p = LoadSimulationParameters(bytes, "", error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->m_gpsAltitudeReference, 1);
    EXPECT_EQ(p->m_heaveAlgorithm, 0);
    EXPECT_EQ(p->m_seaState, 1);
}

TEST(OlderVersions, ReadingAGroupReplacesItsInstructions) {
    // The group starts with three instructions. Reading must replace them rather than append, and
    // must leave no unowned object behind.
    CVlmRejectionGroup group;
    for (int i = 0; i < 3; ++i)
        group.m_instructions.push_back(std::make_unique<CVlmRejectionInstruction>());
    const std::string bytes = Versions({1, 1, 1})
                                  .u16(0).str16("g").i32(1)
                                  .newClass("CVlmRejectionInstruction")
                                  .raw(Versions({1, 1, 1, 1}).i64(1).i64(2).u16(0).i32(3).str());
    CArchive ar(bytes, "");
    group.Serialize(ar);
    EXPECT_EQ(group.m_name, "g");
    ASSERT_EQ(group.m_instructions.size(), 1u);
    EXPECT_EQ(group.m_instructions[0]->m_mode, 3);
    EXPECT_EQ(ar.TakeUnowned().size(), 0u);
}

TEST(Periods, BoundsComeBackValidAndCopiesKeepValidity) {
    CVlmZupt zupt;
    zupt.m_begin = CDateTimeSpan(5, CDateTimeSpan::kInvalid);
    zupt.m_end = CDateTimeSpan(9);
    zupt.m_mode = 6;
    // The copy keeps the invalid mark of the begin bound.
    const CVlmZupt copy(zupt);
    EXPECT_FALSE(copy.m_begin.IsValid());
    EXPECT_EQ(copy.m_mode, 6);

    CArchive out;
    out.WriteObject(&zupt);
    EXPECT_EQ(out.GetBuffer().size(), 6u + 8u + 36u); // tag, name, 36 bytes of data
    CArchive in(out.GetBuffer(), "");
    auto back = in.ReadOwnedObject<CVlmZupt>();
    // Invalidity is not restored: the begin bound comes back valid with its 5 ticks.
    EXPECT_TRUE(back->m_begin.IsValid());
    EXPECT_EQ(back->m_begin.GetTicks(), 5);
    EXPECT_EQ(back->m_mode, 6);
    // A default output rate is 10.
    EXPECT_EQ(CVlmOutputRate().m_rate, 10.0);
}

TEST(SensorValues, Defaults) {
    EXPECT_TRUE(CVlmDvlStdDevInstruction().m_default);
    EXPECT_FALSE(CVlmGpsStdDevInstruction().m_default);
    EXPECT_FALSE(CVlmDepthStdDevInstruction().m_default);
    const CVlmOdometerStdDevInstruction odometer;
    EXPECT_EQ(odometer.m_x, 0.1);
    EXPECT_EQ(odometer.m_y, 0.05);
    EXPECT_EQ(odometer.m_z, 0.05);
    const CVlmTavixType type;
    // The default row packed as digits: 9, 2, 2, 1, 2, 1 for equipment, housing, gyro,
    // accelerometer, saturation and algorithm, the same integers the golden-bytes test expects.
    EXPECT_EQ(type.m_equipment * 100000 + type.m_housing * 10000 + type.m_gyroClass * 1000 +
                  type.m_accelerometerClass * 100 + type.m_saturation * 10 + type.m_algorithm,
              922121);

    CVlmCurrentModeling current;
    current.m_time = 7;
    current.m_amplitude = 8;
    CArchive out;
    current.Serialize(out);
    // CVlmCurrentModeling writes three version numbers, then time and amplitude.
    EXPECT_EQ(out.GetBuffer(), Versions({1, 1, 1}).f64(7).f64(8).str());
}

TEST(SimulationParameters, LandOrAirborneInsCodes) {
    CVlmSimulationParameters p;
    // Of these codes, only 13 to 15 count as land or airborne.
    for (auto [code, expected] : {std::pair{12, false}, {13, true}, {14, true}, {15, true}, {16, false}, {9, false}}) {
        p.m_insConfiguration->m_insType->m_equipment = code;
        EXPECT_EQ(p.IsLandOrAirborneIns(), expected) << code;
    }
}

} // namespace
