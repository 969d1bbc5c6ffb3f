/*
 * Tests the instant-values settings in two ways. A table of edit scenarios checks which measure
 * and enum entries the settings end up holding, each entry identified by data file, channel, field
 * index and name. A hand-built byte stream checks which stored versions of the settings, measure
 * and enum load, and which are refused. Each case gets fresh definitions and empty settings, so no
 * entry carries over from one case to the next.
 */
#include "common/tests/archive/ByteWriter.h"
#include "gui/app/model/InstantValuesSettings.h"
#include "gui/viewing/DataLayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

using namespace Metier_Velmar_InstantValues;
using Metier_Velmar::CVlmDataFile;
using Metier_Velmar_DataModel::CVlmDataLayer;
using Metier_Velmar_DataModel::CVlmEnumDef;
using Metier_Velmar_DataModel::CVlmMeasureDef;
using archivetest::Bytes;

// Two files with one layer each, five measure and two enum definitions per layer.
struct Definitions {
    CVlmDataFile a{"/d/a.velin", nullptr};
    CVlmDataFile b{"/d/b.velin", nullptr};
    // Both layers have the same name and the same last argument, which shows up as channel 4 in
    // the expected entries, so only the data file tells their entries apart.
    CVlmDataLayer la{"GPS_1", "", &a, 4};
    CVlmDataLayer lb{"GPS_1", "", &b, 4};
    Definitions() {
        for (CVlmDataLayer* layer : {&la, &lb}) {
            // Each field number from 1 to 5 is passed both as the field index and as the measure
            // kind, which the check at the end of the table test relies on.
            for (std::uint32_t field = 1; field <= 5; ++field)
                layer->AddMeasureDef("Field " + std::to_string(field), "", field, static_cast<std::int32_t>(field));
            // Status and Mode take field indices 0 and 1, as the expected enum entries show.
            layer->AddEnumDef("Status", "", 0);
            layer->AddEnumDef("Mode", "", 1);
        }
    }
    // The field argument is 1-based: M(la, 2) is the layer's second measure definition, whose
    // field index is 2.
    const CVlmMeasureDef& M(const CVlmDataLayer& layer, int field) const { return *layer.m_measureDefs[field - 1]; }
};

using Entry = std::tuple<const CVlmDataFile*, std::uint16_t, std::int32_t, std::string>;

// Reduces each held entry to the fields that identify it, so that a held list and an expected list
// compare with == in order.
template <class List>
std::vector<Entry> EntriesOf(const List& list) {
    std::vector<Entry> out;
    for (const auto& entry : list)
        out.emplace_back(entry->m_dataFile, entry->m_channelId, entry->m_fieldIndex, entry->m_name);
    return out;
}

TEST(InstantValuesSettings, EditsAsATable) {
    struct Case {
        const char* name;
        std::function<void(CVlmInstantValuesSettings&, Definitions&)> edit;
        std::function<std::vector<Entry>(Definitions&)> measures;
        std::function<std::vector<Entry>(Definitions&)> enums;
    };
    const auto none = [](Definitions&) { return std::vector<Entry>{}; };
    // Each case names the edit it performs and the measure and enum lists expected afterwards, in
    // order; none stands for an empty list.
    const Case cases[] = {
        {"the same field twice makes one entry",
         [](auto& s, auto& d) {
             EXPECT_TRUE(s.AddMeasure(d.M(d.la, 2)));
             EXPECT_TRUE(s.HasMeasure(d.M(d.la, 2)));
             // A second add of an already held field returns a null pointer and leaves a single
             // entry.
             EXPECT_FALSE(s.AddMeasure(d.M(d.la, 2)));
         },
         [](auto& d) { return std::vector<Entry>{{&d.a, 4, 2, "Field 2"}}; }, none},
        {"the same field of another file is another entry",
         [](auto& s, auto& d) {
             s.AddMeasure(d.M(d.la, 2));
             EXPECT_FALSE(s.HasMeasure(d.M(d.lb, 2)));
             s.AddMeasure(d.M(d.lb, 2));
         },
         [](auto& d) { return std::vector<Entry>{{&d.a, 4, 2, "Field 2"}, {&d.b, 4, 2, "Field 2"}}; }, none},
        {"measures and enums on one field index are independent",
         [](auto& s, auto& d) {
             s.AddMeasure(d.M(d.la, 1));
             EXPECT_FALSE(s.HasEnum(*d.la.m_enumDefs[1]));
             EXPECT_TRUE(s.AddEnum(*d.la.m_enumDefs[1]));
             EXPECT_FALSE(s.AddEnum(*d.la.m_enumDefs[1]));
         },
         [](auto& d) { return std::vector<Entry>{{&d.a, 4, 1, "Field 1"}}; },
         [](auto& d) { return std::vector<Entry>{{&d.a, 4, 1, "Mode"}}; }},
        {"a data file in the 2nd, 3rd and 4th places goes whole",
         [](auto& s, auto& d) {
             // The entries of file b sit in the 2nd, 3rd and 4th places and in the first enum
             // place; removing the file drops all of them and keeps the entries of file a in their
             // order.
             s.AddMeasure(d.M(d.la, 1));
             s.AddMeasure(d.M(d.lb, 1));
             s.AddMeasure(d.M(d.lb, 2));
             s.AddMeasure(d.M(d.lb, 3));
             s.AddMeasure(d.M(d.la, 2));
             s.AddEnum(*d.lb.m_enumDefs[0]);
             s.AddEnum(*d.la.m_enumDefs[0]);
             s.RemoveDataFile(&d.b);
         },
         [](auto& d) { return std::vector<Entry>{{&d.a, 4, 1, "Field 1"}, {&d.a, 4, 2, "Field 2"}}; },
         [](auto& d) { return std::vector<Entry>{{&d.a, 4, 0, "Status"}}; }},
        {"removing an entry, then one not held",
         [](auto& s, auto& d) {
             s.AddMeasure(d.M(d.la, 1));
             // AddMeasure returns the entry it holds, which is the pointer that RemoveMeasure
             // expects.
             CVlmInstantValuesMeasure* second = s.AddMeasure(d.M(d.la, 2));
             EXPECT_TRUE(s.RemoveMeasure(second));
             // An entry built outside the settings is not held, so removing it returns false and
             // changes nothing.
             CVlmInstantValuesMeasure stranger;
             EXPECT_FALSE(s.RemoveMeasure(&stranger));
             CVlmInstantValuesEnum strangerEnum;
             EXPECT_FALSE(s.RemoveEnum(&strangerEnum));
         },
         [](auto& d) { return std::vector<Entry>{{&d.a, 4, 1, "Field 1"}}; }, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Definitions d;
        // The settings are built without a project.
        CVlmInstantValuesSettings settings(nullptr);
        c.edit(settings, d);
        EXPECT_EQ(EntriesOf(settings.m_measures), c.measures(d));
        EXPECT_EQ(EntriesOf(settings.m_enums), c.enums(d));
        for (const auto& measure : settings.m_measures) {
            EXPECT_EQ(measure->m_settings, &settings);
            // The fixture gives every measure a kind equal to its field index, so this shows the
            // kind is copied from the definition.
            EXPECT_EQ(measure->m_measureKind, measure->m_fieldIndex); // the fixture's kinds
        }
    }
}

// Settings (no project) with one measure and one enum entry of a data file written in line.
std::string StoredSettings(std::int32_t settingsVersion, std::int32_t measureVersion, std::int32_t enumVersion,
                           bool withDataFile = true) {
    Bytes b;
    // The stream is written field by field in the order the reader expects; the three version
    // arguments land in the headers of the settings, measure and enum classes.
    b.newClass("CVlmInstantValuesSettings").i32(settingsVersion).i32(1).i32(1).u16(0).i32(1);
    b.newClass("CVlmInstantValuesMeasure").i32(measureVersion).i32(1).i32(1).u16(2).str16("Latitude");
    if (withDataFile)
        b.newClass("CVlmDataFile").i32(3).i32(1).i32(1).u16(0).str16("/d/a.velin").i32(0).i64(0);
    else
        b.u16(0);
    b.u16(4).i32(3);
    // Only a measure of version 2 or later carries a kind; the test expects 13 to come back from
    // it.
    if (measureVersion >= 2)
        b.i32(13);
    b.i32(1).newClass("CVlmInstantValuesEnum").i32(enumVersion).i32(1).i32(1).u16(2).str16("Status");
    // Without the inline data file the enum's reference is 0, which the test expects to be refused
    // as a bad index.
    b.u16(withDataFile ? 6 : 0).u16(4).i32(0);
    return b.str();
}

// The settings read, and the objects they refer to (the data file) in `kept`.
std::string Load(const std::string& bytes, std::unique_ptr<CVlmInstantValuesSettings>& settings,
                 std::vector<std::unique_ptr<Persistance::CObject>>& kept) {
    // Returns an empty string on success, or otherwise the archive exception's text for the caller
    // to search.
    try {
        Persistance::CArchive ar(bytes, "/d/p.vlprj");
        settings = ar.ReadOwnedObject<CVlmInstantValuesSettings>();
        // The archive does not hand the data file to the settings, so it is taken here and stays
        // alive as long as the entries point to it.
        kept = ar.TakeUnowned();
        return {};
    } catch (const Persistance::CArchiveException& e) {
        return e.what();
    }
}

TEST(InstantValuesSettings, StoredVersions) {
    std::unique_ptr<CVlmInstantValuesSettings> settings;
    std::vector<std::unique_ptr<Persistance::CObject>> kept;
    ASSERT_EQ(Load(StoredSettings(1, 1, 1), settings, kept), "");
    ASSERT_EQ(settings->m_measures.size(), 1u);
    const CVlmInstantValuesMeasure& measure = *settings->m_measures[0];
    EXPECT_EQ(measure.m_measureKind, 0); // version 1 has none
    EXPECT_EQ(measure.m_name, "Latitude");
    EXPECT_EQ(measure.m_channelId, 4);
    EXPECT_EQ(measure.m_fieldIndex, 3);
    EXPECT_EQ(measure.m_settings, settings.get());
    EXPECT_EQ(measure.m_dataFile->m_path, "/d/a.velin");
    ASSERT_EQ(settings->m_enums.size(), 1u);
    // The enum refers to the same data file object as the measure: the file is read once, and the
    // second entry points back to it.
    EXPECT_EQ(settings->m_enums[0]->m_dataFile, measure.m_dataFile);

    ASSERT_EQ(Load(StoredSettings(1, 2, 1), settings, kept), "");
    EXPECT_EQ(settings->m_measures[0]->m_measureKind, 13);

    struct Refused {
        std::string bytes;
        const char* cause;
    };
    // Settings version 2, measure versions 0 and 3, and enum version 2 all lie outside what the
    // reader accepts.
    for (const Refused& refused : {Refused{StoredSettings(2, 2, 1), "bad schema"},
                                   Refused{StoredSettings(1, 3, 1), "bad schema"},
                                   Refused{StoredSettings(1, 0, 1), "bad schema"},
                                   Refused{StoredSettings(1, 2, 2), "bad schema"},
                                   Refused{StoredSettings(1, 2, 1, false), "bad index"}}) {
        std::unique_ptr<CVlmInstantValuesSettings> none;
        std::vector<std::unique_ptr<Persistance::CObject>> left;
        const std::string error = Load(refused.bytes, none, left);
        EXPECT_NE(error.find(refused.cause), std::string::npos) << error;
    }
}

} // namespace
