// Visibility tables, status enum builders and version probes of the packet files.
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "gui/viewing/DataLayer.h"
#include "gui/viewing/FieldVisibility.h"
#include "gui/viewing/StatusEnumDefs.h"
#include "testsupport/TempDir.h"
#include "testsupport/kvf/PacketFileBuilder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

using namespace Metier_Velmar_DataModel;
using testsupport::CPacketFileBuilder;

// These totals count every entry of each table. Adding or removing a single entry changes them.
TEST(FieldVisibility, TablesHoldEveryEntry) {
    EXPECT_EQ(VelinFieldVisibilityCount(), 163u);
    EXPECT_EQ(VeloutFieldVisibilityCount(), 181u);
}

TEST(FieldVisibility, LookupsByTypeVersionAndExactName) {
    struct SCase {
        bool output;
        std::uint16_t type;
        std::uint32_t version;
        const char* name;
        bool found;
        bool shown;
    };
    // A lookup matches on the output flag, the packet type, the whole 32-bit version and the name,
    // compared case by case. For example, "UTC day" is found for input type 7, but "UTC Day" and
    // "utc day" are not.
    const SCase cases[] = {
        {false, 3, 2, "Geoidal sep", true, true},
        {false, 3, 1, "Geoidal sep", false, true}, // not in the table: the default stays
        {false, 3, 2, "GPS mode", true, false},
        {false, 0, 2, "Fog 1", true, true},
        {false, 0, 2, "FrameCounter", true, false},
        {false, 0, 1, "Temperatures", true, true},
        {false, 0, 2, "Temperatures", false, true},
        {false, 7, 2, "UTC day", true, true},
        {false, 7, 2, "UTC Day", false, true}, // the output table's spelling
        {false, 7, 2, "utc day", false, true},
        {false, 10, 1, "Speed", true, true},
        {false, 16, 1, "Drift (heading)", true, true},
        {false, 3, 0x10002, "Geoidal sep", false, true}, // the 32-bit version is compared whole
        {true, 11, 2, "Latitude0", true, true},
        {true, 11, 2, "UTC Day", true, false},
        {true, 11, 2, "Sensor", true, false},
        {true, 11, 1, "Sensor", false, true},
        {true, 11, 3, "Latitude0", false, true},
        {true, 13, 1, "Gyro bias Z", true, true},
        {true, 13, 1, "Algorithm satus 2", true, false},
        {true, 14, 1, "Matrix", true, false},
        {true, 12, 1, "Text", true, false},
    };
    for (const SCase& c : cases) {
        // The flag is set to true before each call. Every case with found false expects true, so a
        // lookup that finds nothing must leave the flag as it was.
        bool shown = true;
        const bool found = c.output ? FindVeloutFieldVisibility(c.type, c.version, c.name, shown)
                                    : FindVelinFieldVisibility(c.type, c.version, c.name, shown);
        EXPECT_EQ(found, c.found) << c.name << " type " << c.type << " v" << c.version;
        EXPECT_EQ(shown, c.shown) << c.name << " type " << c.type << " v" << c.version;
    }
}

TEST(StatusEnumDefs, BuildersAddTheItemsInOrderWithTheirLiterals) {
    struct SCase {
        std::uint16_t type;
        std::vector<std::string> names;
        std::vector<std::size_t> literals;
    };
    // Types 1 and 9 build one item, types 3 and 5 build three, and types 0, 15 and 16 build none.
    // The literals column gives each item's literal count, e.g. 10 for type 3's GPS Mode.
    const SCase cases[] = {
        {1, {"Rejection"}, {3}},
        {9, {"Rejection"}, {3}},
        {3, {"Horizontal rejection", "Vertical rejection", "GPS Mode"}, {3, 3, 10}},
        {5, {"Horizontal rejection", "Vertical rejection", "Mode"}, {3, 3, 3}},
        {0, {}, {}},
        {15, {}, {}},
        {16, {}, {}},
    };
    for (const SCase& c : cases) {
        CVlmDataLayer layer;
        AddVelinEnumDefs(c.type, layer);
        ASSERT_EQ(layer.m_enumDefs.size(), c.names.size()) << c.type;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(layer.m_enumDefs[i]->m_name, c.names[i]);
            // Each definition's field index is its position in the layer's list, and each points
            // back to the layer that holds it.
            EXPECT_EQ(layer.m_enumDefs[i]->m_fieldIndex, i);
            EXPECT_EQ(layer.m_enumDefs[i]->m_literals.size(), c.literals[i]);
            EXPECT_EQ(layer.m_enumDefs[i]->m_layer, &layer);
        }
    }
    CVlmDataLayer gps;
    AddGpsEnumDefs(gps);
    // Only some descriptions and literal names of the GPS items are checked, picked by position:
    // items 0 and 2, literal 5 of item 2, literal 2 of item 1.
    EXPECT_EQ(gps.m_enumDefs[0]->m_description, "Instruction given by the user to process (or not) the sensor data");
    EXPECT_EQ(gps.m_enumDefs[2]->m_description, "Mode du GPS");
    EXPECT_EQ(gps.m_enumDefs[2]->m_literals[5]->m_description,
              "Float RTK, Sattelite system used in RTK mode, floating integers");
    EXPECT_EQ(gps.m_enumDefs[1]->m_literals[2]->m_name, "Auto");
}

TEST(StatusEnumDefs, NavigationStatusHasItsSixtyTwoItems) {
    CVlmDataLayer layer;
    AddVelinEnumDefs(10, layer);
    // Type 10 builds 62 items, one per field index from 0 to 61, as the check inside the loop
    // confirms for the sampled indexes.
    ASSERT_EQ(layer.m_enumDefs.size(), 62u);
    struct SCase {
        std::uint32_t index;
        const char* name;
        const char* description;
        std::vector<const char*> literals;
    };
    const SCase cases[] = {
        {0, "Kalman filter", "Kalman filter", {"Off", "On"}},
        {1, "Alignment", "Initial alignment is in progress", {"False", "True"}},
        {3, "Dead reckoning", "Dvl calibration is in progress", {"False", "True"}},
        {8, "Altitude mode", "Current altitude mode of the INS", {"Gps", "Depth", "Stabilized", "Hydro"}},
        {10, "Log data valid", "Log data valid", {"No", "Yes"}},
        {31, "Acc or rotation speed dynamic exceeded", "Acceleration or rotation speed dynamic exceeded", {"No", "Yes"}},
        {44, "Altitude on", "Altitude on", {"Off", "On"}},
        {49, "ZUPT valid", "ZUPT valid", {"False", "True"}},
        {50, "Mode ZUPT valid", "Mode ZUPT valid", {"No", "Yes"}},
        {58, "Gps3 on", "Gps3 on", {"Off", "On"}},
        {61, "Gps3 data rejected", "Gps3 data rejected", {"No", "Yes"}},
    };
    for (const SCase& c : cases) {
        // Field indexes are dense, so the sampled index can be used directly as the position in
        // m_enumDefs.
        const CVlmEnumDef* def = layer.m_enumDefs[c.index].get();
        EXPECT_EQ(def->m_fieldIndex, c.index);
        EXPECT_EQ(def->m_name, c.name);
        EXPECT_EQ(def->m_description, c.description);
        ASSERT_EQ(def->m_literals.size(), c.literals.size()) << c.index;
        for (std::size_t k = 0; k < c.literals.size(); ++k)
            EXPECT_EQ(def->m_literals[k]->m_name, c.literals[k]) << c.index;
    }
    // Literal descriptions are checked for two items only: literal 3 of the altitude mode and
    // literal 1 of the Kalman filter.
    EXPECT_EQ(layer.m_enumDefs[8]->m_literals[3]->m_description, "Altitude calculated using GPS - accurate mode");
    EXPECT_EQ(layer.m_enumDefs[0]->m_literals[1]->m_description, "Value is set to On");
}

TEST(VersionProbe, TellsReadableOutdatedAndUnreadableFilesAndWhyNot) {
    using Persistance_Kvf_Velin::CKvfVelinFileV3;
    using Persistance_Kvf_Velout::CKvfVeloutFileV2;
    testsupport::TempDir dir;
    // An input file whose GPS definition is version 1.
    CPacketFileBuilder oldGps;
    oldGps.AddChannel(0, "IMU", "IMU data", 0);
    oldGps.AddChannel(4, "GPS_1", "GPS #1", 3);
    oldGps.AddDefinition(0, 2, {{"Date", 8}});
    oldGps.AddDefinition(3, 1, {{"Date", 8}});
    // A file with one channel named SONAR is expected to be outdated as well.
    CPacketFileBuilder unknownChannel;
    unknownChannel.AddChannel(0, "SONAR", "", 0);
    const std::vector<std::uint8_t> velin = CPacketFileBuilder::Velin().Bytes();
    const std::vector<std::uint8_t> velout = CPacketFileBuilder::Velout().Bytes();
    // An output file with its last 150 bytes removed. The case below expects this to cut it inside
    // its definitions, with the byte count in the reason taken from the cut size.
    const std::vector<std::uint8_t> veloutCut(velout.begin(), velout.end() - 150);
    struct SCase {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool output;
        bool readable;
        bool outdated;
        std::string reason; // only for a file neither readable nor outdated
    };
    // Each case expects one of three outcomes: readable; outdated (neither readable nor a reason);
    // or, for a cut or empty file, neither of those but with a reason. A file of one kind read as
    // the other counts as outdated.
    const SCase cases[] = {
        {"input", velin, false, true, false, ""},
        {"output", velout, true, true, false, ""},
        {"output read as input", velout, false, false, true, ""},
        {"input read as output", velin, true, false, true, ""},
        {"gps version 1", oldGps.Bytes(), false, false, true, ""},
        {"unknown channel", unknownChannel.Bytes(), false, false, true, ""},
        {"cut in the header", std::vector<std::uint8_t>(velin.begin(), velin.begin() + 100), false, false, false,
         "its header is cut short (the file ends after 100 bytes)"},
        {"cut in the definitions", std::vector<std::uint8_t>(velin.begin(), velin.begin() + 3000), false, false,
         false, "its header is cut short (the file ends after 3000 bytes)"},
        {"output cut in its definitions", veloutCut, true, false, false,
         "its header is cut short (the file ends after " + std::to_string(veloutCut.size()) + " bytes)"},
        {"empty", {}, true, false, false, "the file is empty"},
    };
    for (const SCase& c : cases) {
        const auto path = dir / "probe";
        // Every case rewrites the same path and truncates it first, so no bytes carry over from
        // the case before.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        // Both out values start at the opposite of what is expected: outdated flipped, and reason
        // "stale" rather than "". The test fails if the probe leaves either one unwritten.
        bool outdated = !c.outdated;
        std::string reason = "stale";
        const bool readable = c.output ? CKvfVeloutFileV2::CheckFileVersion(path.string(), outdated, reason)
                                       : CKvfVelinFileV3::CheckFileVersion(path.string(), outdated, reason);
        EXPECT_EQ(readable, c.readable) << c.name;
        EXPECT_EQ(outdated, c.outdated) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
        // The overload without a reason must give the same result and the same outdated flag.
        bool alone = !c.outdated;
        EXPECT_EQ(c.output ? CKvfVeloutFileV2::CheckFileVersion(path.string(), alone)
                           : CKvfVelinFileV3::CheckFileVersion(path.string(), alone),
                  c.readable)
            << c.name;
        EXPECT_EQ(alone, c.outdated) << c.name;
    }
    // What cannot be opened is named by the system's reason.
    bool outdated = true;
    std::string reason;
    // A file that cannot be opened is neither readable nor outdated, and its reason is the
    // system's text for the error.
    EXPECT_FALSE(CKvfVelinFileV3::CheckFileVersion((dir / "missing.velin").string(), outdated, reason));
    EXPECT_FALSE(outdated);
    EXPECT_EQ(reason, std::strerror(ENOENT));
    outdated = true;
    // Opening a folder fails with the system's text for EISDIR.
    EXPECT_FALSE(CKvfVeloutFileV2::CheckFileVersion(dir.path().string(), outdated, reason)); // a folder
    EXPECT_FALSE(outdated);
    EXPECT_EQ(reason, std::strerror(EISDIR));
}
