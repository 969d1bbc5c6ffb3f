// The data model read from packet files' self-descriptions, its updates, and serialisation.
#include "common/archive/Archive.h"
#include "gui/viewing/DataModel.h"
#include "model/parameters/SimulationParameters.h"
#include "testsupport/kvf/PacketFileBuilder.h"
#include "testsupport/kvf/TestReaderSource.h"

#include <gtest/gtest.h>

using namespace Metier_Velmar_DataModel;
using Metier_Velmar::CVlmSimulationParameters;
using Persistance_Kvf::E_kvfFieldF64;
using Persistance_Kvf::E_kvfFieldI32;
using Persistance_Kvf::E_kvfFieldU8;
using testsupport::CPacketFileBuilder;
using testsupport::CTestReaderSource;
using Field = CPacketFileBuilder::SField;

namespace {

// A project with an input and an output data file whose bytes live in memory.
struct SProject {
    CVlmSimulationParameters parameters;
    CTestReaderSource source;
    CVlmDataModel model;

    // The project has one input, one output and one external file, all read through the in-memory
    // source.
    SProject() {
        parameters.m_inputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>("in.velin", &parameters);
        parameters.m_outputDataFile = std::make_unique<Metier_Velmar::CVlmDataFile>("out.velout", &parameters);
        parameters.m_externalDataFiles.push_back(std::make_unique<Metier_Velmar::CVlmDataFile>("ext.velin", &parameters));
        model.SetReaderSource(&source);
    }
    CVlmDataFile* Input() { return parameters.m_inputDataFile.get(); }
    CVlmDataFile* Output() { return parameters.m_outputDataFile.get(); }
    CVlmDataFile* External() { return parameters.m_externalDataFiles[0].get(); }
    // Set replaces the bytes stored under the file's path. Adding or updating the file afterwards
    // reads the new bytes.
    void Set(CVlmDataFile* file, const CPacketFileBuilder& builder) { source.SetBytes(file->m_path, builder.Bytes()); }

    // LayersOf returns the file's layers in model order. The tests compare these pointer vectors
    // to check whether layer objects survive an update.
    std::vector<CVlmDataLayer*> LayersOf(const CVlmDataFile* file) const {
        std::vector<CVlmDataLayer*> layers;
        for (const auto& layer : model.m_layers)
            if (layer->m_dataFile == file)
                layers.push_back(layer.get());
        return layers;
    }
};

std::vector<std::string> MeasureNames(const CVlmDataLayer& layer) {
    std::vector<std::string> names;
    for (const auto& def : layer.m_measureDefs)
        names.push_back(def->m_name);
    return names;
}

// IMU increments of kind 0 (older files), one of kind 9, and fields of other types.
void AddImuDefinition(CPacketFileBuilder& builder) {
    // Each field gives a name, a type, an element count, a text and a kind, the last of which the
    // test comments call the kind. Date and FrameCounter never appear among the expected measures.
    builder.AddDefinition(0, 2,
                          {{"Date", 8}, {"FrameCounter", 1}, {"Fog 1", E_kvfFieldI32, 1, "", 0},
                           {"Fog 2", E_kvfFieldI32, 1, "", 0}, {"Fog 3", E_kvfFieldI32, 1, "", 9},
                           {"Acc 1", E_kvfFieldI32, 1, "", 0}, {"Acc 2", E_kvfFieldF64, 1, "", 0},
                           {"Temperature", E_kvfFieldF64, 1, "deg \xB0" "C", 11}});
}

// Three GPS channels of one packet type and an IMU channel.
CPacketFileBuilder ThreeGps() {
    // The fourth argument of AddChannel is matched with the packet type of AddDefinition: channels
    // 4, 5 and 6 all use the type 3 definition below.
    CPacketFileBuilder builder;
    builder.AddChannel(0, "IMU", "IMU data", 0);
    builder.AddChannel(4, "GPS_1", "GPS #1", 3);
    builder.AddChannel(5, "GPS_2", "GPS #2", 3);
    builder.AddChannel(6, "GPS_3", "GPS #3", 3);
    AddImuDefinition(builder);
    builder.AddDefinition(3, 2,
                          {{"Date", 8}, {"GPS mode", E_kvfFieldU8}, {"Latitude", E_kvfFieldF64, 1, "", 1},
                           {"Longitude", E_kvfFieldF64, 1, "", 2}, {"Covariance XY", E_kvfFieldF64, 1, "m\xB2", 4},
                           {"Geoidal sep", E_kvfFieldF64, 1, "", 13}, {"Strange", E_kvfFieldF64, 4},
                           {"Variable", E_kvfFieldF64, 0xFFFFFFFF}});
    return builder;
}

} // namespace

TEST(DataModel, LayersFollowTheChannelTableFilteredByTheTables) {
    SProject p;
    p.Set(p.Input(), ThreeGps());
    ASSERT_TRUE(p.model.AddDataFile(p.Input()));
    // There is one layer per channel, in channel-table order: IMU, then GPS_1 to GPS_3.
    const auto layers = p.LayersOf(p.Input());
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[0]->m_name, "IMU");
    // Kinds: Fog 1/2 of kind 0 become raw gyro; Fog 3 (kind 9) keeps its own; Acc 1 becomes
    // raw acc; Acc 2 is no 32-bit integer and keeps 0.
    const auto kind = [&](std::uint32_t index) { return layers[0]->FindMeasureDef(index)->m_measureKind; };
    EXPECT_EQ(MeasureNames(*layers[0]),
              (std::vector<std::string>{"Fog 1", "Fog 2", "Fog 3", "Acc 1", "Acc 2", "Temperature"}));
    EXPECT_EQ(kind(2), 24);
    EXPECT_EQ(kind(3), 24);
    EXPECT_EQ(kind(4), 9);
    EXPECT_EQ(kind(5), 25);
    EXPECT_EQ(kind(6), 0);
    EXPECT_EQ(layers[0]->FindMeasureDef(7)->m_description, "deg \xC2\xB0" "C"); // 1252 decoded
    EXPECT_TRUE(layers[0]->m_enumDefs.empty());
    // The three GPS layers: same definitions, each its own channel id.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(layers[k]->m_channelId, 3 + k);
        EXPECT_EQ(layers[k]->m_name, "GPS_" + std::to_string(k));
        // "Strange" (4 elements) and "Variable" get no measure; "GPS mode" is hidden.
        EXPECT_EQ(MeasureNames(*layers[k]),
                  (std::vector<std::string>{"Latitude", "Longitude", "Covariance XY", "Geoidal sep"}));
        // Field 4 is Covariance XY, since Date is 0, GPS mode is 1, Latitude is 2 and Longitude is
        // 3.
        EXPECT_EQ(layers[k]->FindMeasureDef(4)->m_description, "m\xC2\xB2");
        ASSERT_EQ(layers[k]->m_enumDefs.size(), 3u);
        EXPECT_EQ(layers[k]->m_enumDefs[2]->m_name, "GPS Mode");
        // New layers start with m_present false.
        EXPECT_FALSE(layers[k]->m_present);
    }
}

TEST(DataModel, TheSameIMUFieldInAnotherLayerKeepsItsKind) {
    SProject p;
    CPacketFileBuilder builder;
    builder.AddChannel(0, "IMU_2", "", 0);
    builder.AddDefinition(0, 2, {{"Date", 8}, {"Fog 2", E_kvfFieldI32, 1, "", 0}});
    p.Set(p.Input(), builder);
    ASSERT_TRUE(p.model.AddDataFile(p.Input()));
    ASSERT_EQ(p.model.m_layers.size(), 1u);
    // Index 1 is Fog 2, and it keeps kind 0 here. The remap seen for the IMU layer therefore
    // depends on the layer, not on the field name alone.
    EXPECT_EQ(p.model.m_layers[0]->FindMeasureDef(1)->m_measureKind, 0);
}

TEST(DataModel, TheOutputFileUsesItsOwnTable) {
    SProject p;
    p.Set(p.Output(), CPacketFileBuilder::Velout());
    ASSERT_TRUE(p.model.AddDataFile(p.Output()));
    const auto layers = p.LayersOf(p.Output());
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[0]->m_name, "KALFUS_STD");
    // This layer has 40 measures and 62 enums, all coming from the output table.
    EXPECT_EQ(layers[0]->m_measureDefs.size(), 40u);
    EXPECT_EQ(layers[0]->m_enumDefs.size(), 62u);
    EXPECT_EQ(MeasureNames(*layers[2]), (std::vector<std::string>{"Acc bias X", "Acc bias Y", "Acc bias Z",
                                                                  "Gyro bias X", "Gyro bias Y", "Gyro bias Z"}));
    EXPECT_EQ(layers[2]->FindMeasureDef(6)->m_measureKind, 7);
    EXPECT_EQ(layers[2]->FindMeasureDef(11)->m_measureKind, 9);
    EXPECT_TRUE(layers[1]->m_measureDefs.empty());
    EXPECT_TRUE(layers[3]->m_measureDefs.empty());
    // The same bytes as an external file: the input table does not know these fields, so
    // every scalar is shown.
    p.source.SetBytes(p.External()->m_path, CPacketFileBuilder::Velout().Bytes());
    ASSERT_TRUE(p.model.AddDataFile(p.External()));
    EXPECT_GT(p.LayersOf(p.External())[2]->m_measureDefs.size(), 60u);
}

TEST(DataModel, FilesWithoutDefinitionsOrUnreadableGiveNoLayers) {
    SProject p;
    CPacketFileBuilder noDefinitions;
    noDefinitions.AddChannel(0, "IMU", "", 0);
    p.Set(p.Input(), noDefinitions);
    // A channel with no definitions still loads successfully but yields no layer.
    EXPECT_TRUE(p.model.AddDataFile(p.Input()));
    EXPECT_TRUE(p.model.m_layers.empty());

    CPacketFileBuilder unmatched;
    unmatched.AddChannel(0, "IMU", "", 0);
    // The definition is for packet type 3, while the only channel uses type 0, so nothing matches.
    unmatched.AddDefinition(3, 2, {{"Date", 8}});
    p.Set(p.Input(), unmatched);
    EXPECT_TRUE(p.model.AddDataFile(p.Input()));
    EXPECT_TRUE(p.model.m_layers.empty());

    const auto whole = ThreeGps().Bytes();
    // The cuts range from empty to one byte short of the whole file. Each pass first loads the
    // whole file, so the check also shows that a failed reload removes the layers loaded before
    // it.
    for (std::size_t cut : {std::size_t{0}, std::size_t{122}, std::size_t{123 + 84 * 2}, whole.size() - 1}) {
        p.Set(p.Input(), ThreeGps());
        ASSERT_TRUE(p.model.AddDataFile(p.Input()));
        p.source.SetBytes(p.Input()->m_path, std::vector<std::uint8_t>(whole.begin(), whole.begin() + cut));
        EXPECT_FALSE(p.model.AddDataFile(p.Input())) << cut;
        EXPECT_TRUE(p.model.m_layers.empty()) << cut;
    }
    // A path with no bytes in the source cannot be added.
    p.Input()->m_path = "missing.velin";
    EXPECT_FALSE(p.model.AddDataFile(p.Input()));
}

TEST(DataModel, UpdateKeepsUnchangedLayersAndReplacesChangedOnes) {
    SProject p;
    p.Set(p.Input(), ThreeGps());
    p.Set(p.External(), ThreeGps());
    ASSERT_TRUE(p.model.AddDataFile(p.Input()));
    ASSERT_TRUE(p.model.AddDataFile(p.External()));
    const auto before = p.LayersOf(p.Input());
    // Channel 5 is GPS_2, the layer at index 2.
    p.model.SetChannelPresent(p.Input(), 5);
    EXPECT_TRUE(before[2]->m_present);

    // For identical bytes, UpdateDataFile returns false and keeps the same layer objects along
    // with their present flag.
    EXPECT_FALSE(p.model.UpdateDataFile(p.Input()));
    EXPECT_EQ(p.LayersOf(p.Input()), before);
    EXPECT_TRUE(before[2]->m_present);

    // Same channel names: GPS_1 got another id, GPS_2 another definition; GPS_3 is gone.
    CPacketFileBuilder changed;
    changed.AddChannel(0, "IMU", "IMU data", 0);
    changed.AddChannel(7, "GPS_1", "GPS #1", 3);
    changed.AddChannel(5, "GPS_2", "GPS #2", 5);
    AddImuDefinition(changed);
    changed.AddDefinition(3, 2, {{"Date", 8}, {"Latitude", E_kvfFieldF64, 1, "", 1}});
    changed.AddDefinition(5, 1, {{"Date", 8}, {"Latitude", E_kvfFieldF64, 1, "", 1}});
    p.Set(p.Input(), changed);
    // The update returns true. The IMU object survives, while GPS_1 (new id), GPS_2 (new packet
    // type) and GPS_3 (gone) all lose their old objects.
    EXPECT_TRUE(p.model.UpdateDataFile(p.Input()));
    const auto after = p.LayersOf(p.Input());
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[0]); // the IMU layer object stays
    EXPECT_FALSE(p.model.ContainsLayer(before[1], p.Input()));
    EXPECT_FALSE(p.model.ContainsLayer(before[2], p.Input()));
    EXPECT_FALSE(p.model.ContainsLayer(before[3], p.Input()));
    EXPECT_EQ(after[1]->m_channelId, 7);
    EXPECT_EQ(after[2]->m_enumDefs.size(), 3u); // USBL
    // The replacement GPS_2 layer starts not present, even though the old one was marked present.
    EXPECT_FALSE(after[2]->m_present);
    // The external file's four layers are untouched by the input file's update.
    EXPECT_EQ(p.LayersOf(p.External()).size(), 4u);

    p.source.RemoveBytes(p.Input()->m_path);
    // When the bytes are gone, the update counts as a change and drops every input layer. A second
    // update then finds nothing more to change.
    EXPECT_TRUE(p.model.UpdateDataFile(p.Input()));
    EXPECT_TRUE(p.LayersOf(p.Input()).empty());
    EXPECT_FALSE(p.model.UpdateDataFile(p.Input()));
}

TEST(DataModel, RemovalsAndLookups) {
    SProject p;
    p.Set(p.Input(), ThreeGps());
    p.Set(p.Output(), CPacketFileBuilder::Velout());
    p.Set(p.External(), ThreeGps());
    ASSERT_TRUE(p.model.AddDataFile(p.Input()));
    ASSERT_TRUE(p.model.AddDataFile(p.Output()));
    ASSERT_TRUE(p.model.AddDataFile(p.External()));
    // The model holds twelve layers, four for each of the three files.
    ASSERT_EQ(p.model.m_layers.size(), 12u);
    CVlmDataLayer* gps2 = p.model.FindLayer(p.External(), 5);
    ASSERT_NE(gps2, nullptr);
    EXPECT_TRUE(p.model.ContainsLayer(gps2, p.External()));
    EXPECT_FALSE(p.model.ContainsLayer(gps2, p.Input()));
    EXPECT_EQ(p.model.FindLayer(p.Output(), 5), nullptr);

    // Removing the output file keeps the remaining layers in their order: the input file's four
    // first, then the external file's four.
    EXPECT_TRUE(p.model.RemoveDataFile(p.Output()));
    ASSERT_EQ(p.model.m_layers.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(p.model.m_layers[i]->m_dataFile, i < 4 ? p.Input() : p.External());
    EXPECT_TRUE(p.model.RemoveLayer(gps2));
    EXPECT_FALSE(p.model.RemoveLayer(gps2));
    EXPECT_EQ(p.model.FindLayer(p.External(), 5), nullptr);
    p.model.SetChannelPresent(p.External(), 5); // no such layer: nothing happens
    // Adding a file again replaces its layers.
    ASSERT_TRUE(p.model.AddDataFile(p.External()));
    EXPECT_EQ(p.model.m_layers.size(), 8u);
}

TEST(DataModel, SerialisesWithVersionOne) {
    CVlmDataModel model;
    // The last argument is the channel id, which the read-back layer reports as 4.
    auto layer = std::make_unique<CVlmDataLayer>("GPS_1", "GPS #1", nullptr, 4);
    layer->AddMeasureDef("Latitude", "deg", 5, 1);
    layer->AddMeasureDef("Longitude", "deg", 6, 2);
    CVlmEnumDef* mode = layer->AddEnumDef("Mode", "USBL mode", 2);
    mode->AddLiteral("Unknown", "Unknown");
    mode->AddLiteral("Absolute", "Absolute position");
    layer->m_present = true;
    model.m_layers.push_back(std::move(layer));

    Persistance::CArchive out;
    out.WriteObject(&model);
    Persistance::CArchive in(out.GetBuffer(), "");
    auto read = in.ReadOwnedObject<CVlmDataModel>();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->m_layers.size(), 1u);
    const CVlmDataLayer& back = *read->m_layers[0];
    EXPECT_EQ(back.m_name, "GPS_1");
    EXPECT_EQ(back.m_channelId, 4);
    EXPECT_FALSE(back.m_present); // never stored
    ASSERT_EQ(back.m_measureDefs.size(), 2u);
    EXPECT_EQ(back.m_measureDefs[1]->m_name, "Longitude");
    // The last argument of AddMeasureDef comes back as m_measureKind.
    EXPECT_EQ(back.m_measureDefs[1]->m_measureKind, 2);
    // Each measure read back points to the layer it was read into, not to the layer that was
    // written.
    EXPECT_EQ(back.m_measureDefs[1]->m_layer, &back);
    ASSERT_EQ(back.m_enumDefs.size(), 1u);
    EXPECT_EQ(back.m_enumDefs[0]->m_literals[1]->m_description, "Absolute position");
    // The two layers still match even though m_present differs (true before writing, false after
    // reading), so SameDescription does not compare that flag.
    EXPECT_TRUE(back.SameDescription(*model.m_layers[0]));

    // Another version of a literal is a bad schema.
    std::string bytes = out.GetBuffer();
    const std::string literalVersion = std::string("\x01\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00", 12);
    ASSERT_NE(bytes.find("CVlmEnumDefLiteral"), std::string::npos);
    // at is the offset just past the class name in the written buffer.
    const std::size_t at = bytes.find("CVlmEnumDefLiteral") + std::string("CVlmEnumDefLiteral").size();
    // The test first checks the expected bytes at that offset, so the byte it changes next is the
    // one it means to change.
    ASSERT_EQ(bytes.compare(at, literalVersion.size(), literalVersion), 0);
    // Writing 2 into the first of those bytes must make the read throw CArchiveException.
    bytes[at] = 2;
    Persistance::CArchive bad(bytes, "");
    EXPECT_THROW(bad.ReadOwnedObject<CVlmDataModel>(), Persistance::CArchiveException);
}
