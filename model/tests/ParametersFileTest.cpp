/*
 * Tests the whole simulation-parameters file: the exact bytes of the defaults, a round trip of a
 * tree that uses every sensor kind and back-pointer, failure on every truncation and on altered
 * bytes, the error kind named in each message, and relative data-file paths on disk. FullTree
 * builds the rich tree used by the round-trip, truncation and altered-byte tests. Stores go
 * through StoreSimulationParameters or WriteParametersFile, and loads go through
 * LoadSimulationParameters or ReadParametersFile, which return null and fill the error text on
 * failure.
 */
#include "common/tests/archive/ByteWriter.h"
#include "model/parameters/ParametersFile.h"
#include "model/rules/Rules.h"
#include "model/sensors/Sensors.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace {

using namespace Metier_Velmar;
using archivetest::Bytes;
using archivetest::Hex;

Bytes Versions(std::initializer_list<std::int32_t> versions) {
    Bytes b;
    for (std::int32_t v : versions)
        b.i32(v);
    return b;
}

// The body of a CLeverArm or CMisalignment: two version numbers, then three doubles.
Bytes ThreeDoubles(double a, double b, double c) { return Versions({1, 1}).f64(a).f64(b).f64(c); }

TEST(ParametersFile, DefaultParametersGoldenBytes) {
    CVlmSimulationParameters parameters;
    const std::string bytes = StoreSimulationParameters(parameters, "/work/p/params.dat");

    // Indices: 1 class, 2 root, 3/4 configuration, 5/6..8 misalignments, 9/10..13 lever arms,
    // 14/15 current model, 16/17 type, 18 gravity-centre arm, 19/20..21 data files.
    const std::string zeroArm = ThreeDoubles(0, 0, 0);
    // A tag of 0x8000 plus an index reuses a class written earlier. 0x8005 is CMisalignment (class
    // 5), 0x8009 is CLeverArm (class 9), and 0x8013 is class 19, the first CVlmDataFile. The
    // u16(2) in each data file refers back to object 2, the root, which the read-back test checks
    // as the owner.
    Bytes expected;
    expected.newClass("CVlmSimulationParameters")
        .raw(Versions({4, 1, 1}).str())
        .i32(0).i32(0).i32(1).i32(0)
        .i32(1).i32(1).f64(-4.5).f64(48.3).f64(0).i32(0)
        .f64(1.0).i64(0).i64(0)
        .i32(0).i32(0).i32(0).i32(0)
        .newClass("CVlmTavixConfiguration").raw(Versions({4, 1, 1}).str())
        .newClass("CMisalignment").raw(zeroArm)
        .i32(0)
        .u16(0x8005).raw(zeroArm)
        .u16(0x8005).raw(zeroArm)
        .newClass("CLeverArm").raw(zeroArm)
        .u16(0x8009).raw(zeroArm)
        .u16(0x8009).raw(zeroArm)
        .u16(0x8009).raw(zeroArm)
        .newClass("CVlmCurrentModeling").raw(Versions({1, 1, 1}).str()).f64(3600.0).f64(0.0)
        .newClass("CVlmTavixType").raw(Versions({1, 1, 1}).str()).i32(9).i32(2).i32(2).i32(1).i32(2).i32(1)
        .u16(0x8009).raw(zeroArm)
        .newClass("CVlmDataFile").raw(Versions({3, 1, 1}).str()).u16(2).str16("").i32(0).i64(0)
        .u16(0x8013).raw(Versions({3, 1, 1}).str()).u16(2).str16("").i32(0).i64(0)
        .i32(0)
        .u8(0)
        .i64(0);
    // On a mismatch, Hex prints the bytes actually written.
    EXPECT_EQ(bytes, expected.str()) << Hex(bytes);
}

TEST(ParametersFile, DefaultParametersReadBack) {
    CVlmSimulationParameters written;
    std::string error;
    auto read = LoadSimulationParameters(StoreSimulationParameters(written, "/work/p/params.dat"),
                                         "/work/p/params.dat", error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->m_processingMode, 0);
    EXPECT_EQ(read->m_heaveAlgorithm, 0);
    EXPECT_EQ(read->m_seaState, 1);
    EXPECT_EQ(read->m_gpsAltitudeReference, 0);
    EXPECT_EQ(read->m_referencePosition.m_longitude, -4.5);
    EXPECT_EQ(read->m_referencePosition.m_latitude, 48.3);
    EXPECT_EQ(read->m_defaultOutputRate, 1.0);
    EXPECT_TRUE(read->m_sensors.empty());
    EXPECT_EQ(read->m_insConfiguration->m_insType->m_equipment, 9);
    // An empty path is relative: it comes back as the archive's folder.
    EXPECT_EQ(read->m_inputDataFile->m_path, "/work/p");
    // Both owners are restored from the stored back-reference to the root.
    EXPECT_EQ(read->m_inputDataFile->m_owner, read.get());
    EXPECT_EQ(read->m_outputDataFile->m_owner, read.get());
    EXPECT_FALSE(read->m_timeOriginKnown);
    EXPECT_TRUE(read->m_timeOrigin.IsValid());
    ASSERT_EQ(read->m_rules.size(), 16u);
    EXPECT_EQ(read->m_rules[0]->GetMessageId(), 9507);
    EXPECT_EQ(read->m_rules[0]->m_parameters, read.get());
    // Nothing read is left without an owner.
    EXPECT_TRUE(read->m_unownedObjects.empty());
}

// A tree with every sensor kind, channels referenced by sensors, rejection groups and
// instructions, external data files and every back-pointer.
std::unique_ptr<CVlmSimulationParameters> FullTree(std::size_t eventIdLength = 300) {
    // eventIdLength only sets the event marker's id. AlteredBytes passes 3 to keep short the file
    // it mutates byte by byte.
    auto p = std::make_unique<CVlmSimulationParameters>();
    p->m_processingMode = 1;
    p->m_heaveAlgorithm = 2;
    p->m_seaState = 4;
    p->m_gpsAltitudeReference = 1;
    p->m_referencePosition = Metier_Positioning::CPosition(7.25, 43.5, 12.0, 3);
    p->m_defaultOutputRate = 0.5;
    p->m_simulationBegin = CDateTimeSpan(10'000'000);
    p->m_simulationEnd = CDateTimeSpan(36'000'000'000);
    p->m_timeOriginKnown = true;
    p->m_timeOrigin.SetDateTime(2012, 2, 29, 12, 0, 0, 5);
    for (int i = 0; i < 2; ++i) {
        auto rate = std::make_unique<CVlmOutputRate>();
        rate->m_begin = CDateTimeSpan(i * 100);
        rate->m_end = CDateTimeSpan(i * 100 + 50);
        rate->m_rate = 0.1 * (i + 1);
        p->m_outputRates.push_back(std::move(rate));
    }
    p->m_zupts.push_back(std::make_unique<CVlmZupt>());
    p->m_zupts.back()->m_mode = 4;
    p->m_altitudeModes.push_back(std::make_unique<CVlmAltitudeMode>());
    p->m_altitudeModes.back()->m_mode = 3;
    p->m_insConfiguration->m_roughMisalignment = 17;
    p->m_insConfiguration->m_userMisalignment->m_heading = 1.5;
    p->m_insConfiguration->m_gravityCentreLeverArm->m_z = -2.0;

    p->m_inputDataFile->m_path = "/data/mission/input.velin";
    // Adds a channel to a data file and sets its owner back-pointer. The description holds
    // non-ASCII bytes, so text must round-trip byte for byte.
    auto channel = [](CVlmDataFile& file, std::uint16_t id, const std::string& name) {
        file.m_channels.push_back(std::make_unique<CVlmDataFileChannel>());
        CVlmDataFileChannel* c = file.m_channels.back().get();
        c->m_owner = &file;
        c->m_channelId = id;
        c->m_name = name;
        c->m_description = "d\xC3\xA9" "scription " + name;
        return c;
    };
    CVlmDataFileChannel* gps = channel(*p->m_inputDataFile, 4, "GPS_1");
    CVlmDataFileChannel* dvl = channel(*p->m_inputDataFile, 2, "DVL_BT");
    p->m_outputDataFile->m_path = "/data/mission/out/result.velout";
    // The USBL sensor references this external file's channel, so references across files are
    // stored too.
    p->m_externalDataFiles.push_back(std::make_unique<CVlmDataFile>("/other/usbl.velin", p.get()));
    p->m_externalDataFiles.back()->m_timeOffset = CDateTimeSpan(-5'000'000);
    CVlmDataFileChannel* usbl = channel(*p->m_externalDataFiles.back(), 7, "USBL");

    // The raw pointer is taken before the move so the caller can go on setting the sensor's own
    // fields.
    auto add = [&](std::unique_ptr<CVlmSensor> sensor, CVlmDataFileChannel* c) {
        sensor->m_parameters = p.get();
        sensor->m_channel = c;
        sensor->m_timeOffset = CDateTimeSpan(123);
        CVlmSensor* raw = sensor.get();
        p->m_sensors.push_back(std::move(sensor));
        return raw;
    };
    // Each group and instruction gets its back-pointer, and a group with no instructions is also
    // made.
    auto group = [](CVlmSensor& sensor, const std::string& name, int instructions) {
        sensor.m_rejectionGroups.push_back(std::make_unique<CVlmRejectionGroup>());
        CVlmRejectionGroup& g = *sensor.m_rejectionGroups.back();
        g.m_owner = &sensor;
        g.m_name = name;
        for (int i = 0; i < instructions; ++i) {
            g.m_instructions.push_back(std::make_unique<CVlmRejectionInstruction>());
            g.m_instructions.back()->m_group = &g;
            g.m_instructions.back()->m_mode = i + 1;
            g.m_instructions.back()->m_end = CDateTimeSpan(1000 + i);
        }
    };
    auto* g = static_cast<CVlmSensorGps*>(add(std::make_unique<CVlmSensorGps>(), gps));
    g->m_leverArm->m_x = 0.1;
    g->m_threshold->m_altitude = 0.2;
    g->m_synchronizedOutput = true;
    group(*g, "Horizontal rejections", 2);
    group(*g, "Vertical rejections", 1);
    auto* d = static_cast<CVlmSensorDvl*>(add(std::make_unique<CVlmSensorDvl>(), dvl));
    d->m_scaleFactor = 0.008;
    d->m_speedBias->m_y = 0.01;
    group(*d, "Bottom speed rejections", 1);
    group(*d, "Watermass speed rejections", 0);
    // Sensors added with nullptr store a null channel reference.
    add(std::make_unique<CVlmSensorDepth>(), nullptr);
    add(std::make_unique<CVlmSensorEMLog>(), nullptr);
    auto* e = static_cast<CVlmSensorEventMarker*>(add(std::make_unique<CVlmSensorEventMarker>(), nullptr));
    e->m_eventId = std::string(eventIdLength, 'E');
    add(std::make_unique<CVlmSensorLbl>(), nullptr);
    auto* o = static_cast<CVlmSensorOdometer*>(add(std::make_unique<CVlmSensorOdometer>(), nullptr));
    o->m_instruction->m_z = 0.07;
    add(std::make_unique<CVlmSensorPlatformOrientation>(), nullptr);
    auto* u = static_cast<CVlmSensorUsbl*>(add(std::make_unique<CVlmSensorUsbl>(), usbl));
    u->m_number = 2;
    u->m_transponderCode = "B12";
    return p;
}

TEST(ParametersFile, FullTreeRoundTripsToIdenticalBytes) {
    auto tree = FullTree();
    const std::string path = "/data/mission/params.dat";
    const std::string first = StoreSimulationParameters(*tree, path);
    std::string error;
    auto read = LoadSimulationParameters(first, path, error);
    ASSERT_TRUE(read) << error;
    // Storing the loaded tree must give identical bytes, so every field and reference that is read
    // is written back in the same order.
    EXPECT_EQ(StoreSimulationParameters(*read, path), first);
    EXPECT_TRUE(read->m_unownedObjects.empty());

    // Sensor order is kept: GPS at 0, DVL at 1, event marker at 4 and USBL at 8.
    ASSERT_EQ(read->m_sensors.size(), 9u);
    const auto& gps = static_cast<const CVlmSensorGps&>(*read->m_sensors[0]);
    EXPECT_EQ(gps.m_parameters, read.get());
    ASSERT_EQ(read->m_inputDataFile->m_channels.size(), 2u);
    EXPECT_EQ(gps.m_channel, read->m_inputDataFile->m_channels[0].get());
    EXPECT_EQ(gps.m_channel->m_owner, read->m_inputDataFile.get());
    EXPECT_EQ(gps.m_channel->m_description, "d\xC3\xA9scription GPS_1");
    EXPECT_TRUE(gps.m_synchronizedOutput);
    ASSERT_EQ(gps.m_rejectionGroups.size(), 2u);
    EXPECT_EQ(gps.m_rejectionGroups[0]->m_owner, &gps);
    ASSERT_EQ(gps.m_rejectionGroups[0]->m_instructions.size(), 2u);
    EXPECT_EQ(gps.m_rejectionGroups[0]->m_instructions[1]->m_group, gps.m_rejectionGroups[0].get());
    EXPECT_EQ(gps.m_rejectionGroups[0]->m_instructions[1]->m_mode, 2);
    const auto& dvl = static_cast<const CVlmSensorDvl&>(*read->m_sensors[1]);
    // DVL instructions get their owner back-pointer while loading.
    EXPECT_EQ(dvl.m_bottomTrackInstruction->m_owner, &dvl);
    EXPECT_EQ(dvl.m_waterTrackInstruction->m_owner, &dvl);
    EXPECT_EQ(dvl.m_scaleFactor, 0.008);
    const auto& usbl = static_cast<const CVlmSensorUsbl&>(*read->m_sensors[8]);
    EXPECT_EQ(usbl.m_channel, read->m_externalDataFiles[0]->m_channels[0].get());
    EXPECT_EQ(usbl.m_transponderCode, "B12");
    EXPECT_EQ(read->m_externalDataFiles[0]->m_path, "/other/usbl.velin");
    EXPECT_EQ(read->m_externalDataFiles[0]->m_timeOffset.GetTicks(), -5'000'000);
    EXPECT_EQ(read->m_outputDataFile->m_path, "/data/mission/out/result.velout");
    EXPECT_EQ(static_cast<const CVlmSensorEventMarker&>(*read->m_sensors[4]).m_eventId, std::string(300, 'E'));
    EXPECT_EQ(read->m_timeOrigin.GetTicks(), tree->m_timeOrigin.GetTicks());
    EXPECT_EQ(read->m_insConfiguration->m_roughMisalignment, 17);
    EXPECT_EQ(read->m_insConfiguration->m_userMisalignment->m_heading, 1.5);
}

TEST(ParametersFile, EveryTruncationFailsCleanly) {
    const std::string path = "/data/mission/params.dat";
    const std::string full = StoreSimulationParameters(*FullTree(), path);
    // Every proper prefix, from empty to one byte short, must fail and name end of file.
    for (std::size_t n = 0; n < full.size(); ++n) {
        std::string error;
        EXPECT_FALSE(LoadSimulationParameters(full.substr(0, n), path, error)) << n;
        EXPECT_NE(error.find("end of file"), std::string::npos) << n << ": " << error;
    }
}

TEST(ParametersFile, AlteredBytesLoadOrFailCleanly) {
    // Every byte replaced by a few values: the load fails with a message, or gives a tree
    // that the rules can check and that can be written again.
    const std::string path = "/data/mission/params.dat";
    const std::string full = StoreSimulationParameters(*FullTree(3), path);
    int loaded = 0;
    for (std::size_t at = 0; at < full.size(); ++at) {
        // Each byte is set to 0x00 and to 0xFF, skipping a value it already holds, so every load
        // sees changed bytes.
        for (unsigned char value : {0x00, 0xFF}) {
            std::string bytes = full;
            if (static_cast<unsigned char>(bytes[at]) == value)
                continue;
            bytes[at] = static_cast<char>(value);
            std::string error;
            auto tree = LoadSimulationParameters(bytes, path, error);
            // A failed load must carry a message.
            if (!tree) {
                EXPECT_FALSE(error.empty()) << at;
                continue;
            }
            // A tree that loads must survive every rule check and be stored again.
            ++loaded;
            std::vector<Metier_Velmar_Regles::CVlmRuleViolation> violations;
            for (const auto& rule : tree->m_rules)
                rule->Check(violations);
            EXPECT_FALSE(StoreSimulationParameters(*tree, path).empty());
        }
    }
    // At least some alterations load, so the checks on loaded trees really run.
    EXPECT_GT(loaded, 0);
}

TEST(ParametersFile, FailureKindsAreReported) {
    const std::string path = "/p/params.dat";
    const std::string good = StoreSimulationParameters(CVlmSimulationParameters(), path);
    struct Case {
        std::string bytes;
        const char* kind;
    };
    std::string version5 = good;
    // Offset 30 holds the root's first version number. 5 is above the version written (4), and 0
    // is below the oldest one read (1), so both give bad schema.
    version5[2 + 2 + 2 + 24] = 5; // the root's own version, after the class tag
    std::string version0 = good;
    version0[30] = 0;
    // The root's 30-byte class tag is swapped for CVlmDataFile, with the same body, which must
    // fail because the root has to be simulation parameters.
    std::string otherRoot = Bytes().newClass("CVlmDataFile").str() + good.substr(30);
    std::string unknown = Bytes().newClass("CVlmSimulationParametersX").str();
    // A tag of 1 refers to a class not yet defined and 0 is null, both bad index, while empty
    // input gives end of file.
    const Case cases[] = {{version5, "bad schema"},
                          {version0, "bad schema"},
                          {otherRoot, "bad class"},
                          {unknown, "bad class"},
                          {Bytes().u16(1).str(), "bad index"},
                          {Bytes().u16(0).str(), "bad index"},
                          {std::string(), "end of file"}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(LoadSimulationParameters(c.bytes, path, error)) << c.kind;
        EXPECT_NE(error.find(c.kind), std::string::npos) << error;
    }
}

TEST(ParametersFile, NullWhereAnOwnedObjectIsRequiredFails) {
    // The INS configuration reference replaced by null.
    CVlmSimulationParameters parameters;
    const std::string good = StoreSimulationParameters(parameters, "");
    const std::string tag = Bytes().newClass("CVlmTavixConfiguration").str();
    const std::size_t at = good.find(tag);
    ASSERT_NE(at, std::string::npos);
    // A zero tag is inserted before the configuration's class tag, so the owned configuration
    // reads as null and the load fails there.
    const std::string bytes = good.substr(0, at) + Bytes().u16(0).str() + good.substr(at);
    std::string error;
    EXPECT_FALSE(LoadSimulationParameters(bytes, "", error));
    EXPECT_NE(error.find("bad index"), std::string::npos) << error;
}

TEST(ParametersFile, FilesOnDiskAndRelativePathsAfterAMove) {
    testsupport::TempDir dir;
    const auto first = dir / "first";
    std::filesystem::create_directories(first / "project");
    std::filesystem::create_directories(first / "data");
    CVlmSimulationParameters parameters;
    parameters.m_inputDataFile->m_path = (first / "data" / "input.velin").string();
    const std::string paramsPath = (first / "project" / "params.dat").string();
    std::string error;
    // The input path is stored relative to the params file's folder, as the ../data/input.velin
    // check below shows.
    ASSERT_TRUE(WriteParametersFile(parameters, paramsPath, error)) << error;
    const std::string bytes = testsupport::ReadFileBytes(paramsPath);
    EXPECT_NE(bytes.find(Bytes().str16("../data/input.velin").str()), std::string::npos);

    // The whole folder moves: the data file is found in its new place.
    const auto moved = dir / "moved";
    // Moving the whole folder keeps that relative link, so reading resolves it against the new
    // location.
    std::filesystem::rename(first, moved);
    auto read = ReadParametersFile((moved / "project" / "params.dat").string(), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->m_inputDataFile->m_path, (moved / "data" / "input.velin").string());

    // Both a missing file and a folder fail to read.
    EXPECT_FALSE(ReadParametersFile((dir / "missing.dat").string(), error));
    EXPECT_FALSE(ReadParametersFile(dir.path().string(), error));
}

} // namespace
