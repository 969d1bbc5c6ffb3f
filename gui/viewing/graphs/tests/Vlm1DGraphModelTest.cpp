// The project's stack of graphs: curves and their kinds, titles and colours, removals, time
// offsets, and the archive forms of every version.
#include "common/tests/archive/ByteWriter.h"
#include "gui/viewing/DataLayer.h"
#include "gui/viewing/graphs/Vlm1DGraphEnum.h"
#include "gui/viewing/graphs/Vlm1DGraphMeasure.h"
#include "gui/viewing/graphs/Vlm1DSettings.h"
#include "model/parameters/SimulationParameters.h"
#include "model/sensors/Sensors.h"

#include <gtest/gtest.h>

using namespace Metier_Velmar_Graphics;
using Metier_Velmar::CVlmDataFile;
using Metier_Velmar::CVlmSimulationParameters;
using Metier_Velmar_DataModel::CVlmDataLayer;
using Metier_Velmar_DataModel::CVlmEnumDef;
using Metier_Velmar_DataModel::CVlmMeasureDef;
using Outils_Temps::CDateTimeSpan;
using Persistance::CArchive;
using Persistance::CArchiveException;
using archivetest::Bytes;

namespace {

// The measure kinds given to AddMeasureDef and to graphs; only whether two kinds match or differ
// matters here.
constexpr std::int32_t kSpeed = 5;
constexpr std::int32_t kAltitude = 13;
constexpr std::int32_t kDepth = 14;

// A project's parameters with the three kinds of data file, a layer on each and a few fields.
struct SProject {
    // The parameters own the input, output and external data files; the raw pointers below point
    // into them.
    CVlmSimulationParameters parameters;
    CVlmDataFile* input;
    CVlmDataFile* output;
    CVlmDataFile* external;
    CVlmDataLayer inputLayer, outputLayer, externalLayer;
    CVlmMeasureDef* altitude;
    CVlmMeasureDef* depth;
    CVlmMeasureDef* speed;
    CVlmMeasureDef* externalDepth;
    CVlmMeasureDef* outputAltitude;
    CVlmEnumDef* status;

    // Input and external layers both use channel 4 and have a Depth field of kind kDepth, so the
    // tests can tell them apart by data file alone; the output layer on channel 0 holds the
    // altitude.
    SProject() {
        parameters.m_inputDataFile->m_path = "/data/mission/mission.velin";
        parameters.m_outputDataFile->m_path = "/data/mission/mission.velout";
        // The external path uses backslashes, and the curve title keeps only its last part,
        // "imported.velin".
        parameters.m_externalDataFiles.push_back(std::make_unique<CVlmDataFile>("C:\\old\\imported.velin", &parameters));
        input = parameters.m_inputDataFile.get();
        output = parameters.m_outputDataFile.get();
        external = parameters.m_externalDataFiles.back().get();
        inputLayer = CVlmDataLayer("Depth", "", input, 4);
        outputLayer = CVlmDataLayer("Standard", "", output, 0);
        externalLayer = CVlmDataLayer("Depth", "", external, 4);
        depth = inputLayer.AddMeasureDef("Depth", "", 1, kDepth);
        speed = inputLayer.AddMeasureDef("Sound speed", "", 2, kSpeed);
        status = inputLayer.AddEnumDef("Validity", "", 0);
        altitude = outputLayer.AddMeasureDef("Altitude", "", 3, kAltitude);
        outputAltitude = altitude;
        externalDepth = externalLayer.AddMeasureDef("Depth", "", 1, kDepth);
    }
};

// Collects the graph titles in list order, which is how the tests check insertion and removal.
std::vector<std::string> Titles(const CVlm1DSettings& settings) {
    std::vector<std::string> titles;
    for (const auto& graph : settings.m_graphs)
        titles.push_back(graph->m_title);
    return titles;
}

} // namespace

// An altitude graph accepts depth curves and a depth graph accepts altitude curves with scale -1,
// so they are mirrored; matching kinds get scale 1; any other kind is refused.
TEST(Vlm1DGraphModel, CurvesShareTheGraphKindAltitudesAndDepthsMirrored) {
    SProject p;
    struct SCase {
        std::int32_t graphKind;
        const CVlmMeasureDef* field;
        bool added;
        double scale;
    } cases[] = {
        {kAltitude, p.depth, true, -1.0},  {kDepth, p.altitude, true, -1.0}, {kDepth, p.externalDepth, true, 1.0},
        {kAltitude, p.altitude, true, 1.0}, {kAltitude, p.speed, false, 0.0}, {kSpeed, p.depth, false, 0.0},
    };
    for (const SCase& c : cases) {
        // The curve copies the data file and channel of the field's layer and the field index of
        // the field, and points back to its graph.
        CVlm1DGraphMeasure graph(nullptr, c.graphKind);
        CVlm1DCurve* curve = graph.AddCurve(*c.field);
        ASSERT_EQ(curve != nullptr, c.added) << c.graphKind << " " << c.field->m_name;
        if (!c.added) {
            EXPECT_TRUE(graph.m_curves.empty());
            continue;
        }
        EXPECT_EQ(curve->m_scale, c.scale);
        EXPECT_EQ(curve->m_graph, &graph);
        EXPECT_EQ(curve->m_dataFile, c.field->m_layer->m_dataFile);
        EXPECT_EQ(curve->m_channelId, c.field->m_layer->m_channelId);
        EXPECT_EQ(curve->m_fieldIndex, c.field->m_fieldIndex);
    }

    // A refused field leaves a graph with curves as it was.
    CVlm1DGraphMeasure graph(nullptr, kAltitude);
    ASSERT_NE(graph.AddCurve(*p.altitude), nullptr);
    EXPECT_EQ(graph.AddCurve(*p.speed), nullptr);
    ASSERT_EQ(graph.m_curves.size(), 1u);

    // A graph whose first curve cannot be made is not added.
    CVlm1DSettings settings;
    // A field with no layer cannot give a curve, so AddGraphMeasure returns null and adds no
    // graph.
    CVlmMeasureDef orphan(nullptr, "Orphan", "", 1, kSpeed);
    EXPECT_EQ(settings.AddGraphMeasure(orphan, nullptr), nullptr);
    EXPECT_TRUE(settings.m_graphs.empty());
}

TEST(Vlm1DGraphModel, CurveTitlesNameTheFileOnlyForAdditionalFiles) {
    SProject p;
    CVlm1DGraphMeasure graph(nullptr, kDepth);
    // A title is "<layer> - <field>"; the file name in parentheses is added only for a file among
    // the external data files.
    EXPECT_EQ(graph.AddCurve(*p.depth)->m_title, "Depth - Depth");
    EXPECT_EQ(graph.AddCurve(*p.outputAltitude)->m_title, "Standard - Altitude");
    EXPECT_EQ(graph.AddCurve(*p.externalDepth)->m_title, "Depth - Depth (imported.velin)");
}

TEST(Vlm1DGraphModel, PaletteWrapsAfterElevenCurvesAndLoadingDoesNotMoveIt) {
    SProject p;
    CVlm1DGraphMeasure graph(nullptr, kDepth);
    std::vector<Presentation::ColorRef> colors;
    // Twelve curves walk the palette; the twelfth equals the first, so the palette holds eleven
    // colours, each different from the one before it.
    for (int i = 0; i < 12; ++i)
        colors.push_back(graph.AddCurve(*p.depth)->m_color);
    EXPECT_EQ(colors[11], colors[0]);
    for (int i = 1; i < 11; ++i)
        EXPECT_NE(colors[i], colors[i - 1]);

    // The table is read as colour references: the first shows red 0xB4, green 0x82, blue 0x46.
    CVlm1DCurve fresh;
    // A colour reference keeps red in the low byte, so 0xFF4682B4 reads as red 0xB4, green 0x82,
    // blue 0x46.
    EXPECT_EQ(fresh.m_color, 0xFF4682B4u);
    EXPECT_EQ(Presentation::ArgbFromColorRef(fresh.m_color), Presentation::MakeArgb(255, 0xB4, 0x82, 0x46));

    // Curves read from an archive keep their colour and leave the counter.
    CArchive out;
    out.WriteObject(&graph);
    CArchive in(out.GetBuffer(), "");
    auto loaded = in.ReadOwnedObject<CVlm1DGraphMeasure>();
    ASSERT_EQ(loaded->m_curves.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(loaded->m_curves[i]->m_color, colors[i]);
    // Twelve curves were added before, so the counter stands at 12 mod 11 = 1; loading twelve more
    // curves did not advance it.
    EXPECT_EQ(graph.AddCurve(*p.depth)->m_color, colors[1]);
}

TEST(Vlm1DGraphModel, GraphsAreInsertedBeforeAGraphOfTheListOrAppended) {
    SProject p;
    CVlm1DSettings settings;
    // A null position appends the graph, and the field's curve is created along with it.
    CVlm1DGraphMeasure* first = settings.AddGraphMeasure(*p.depth, nullptr);
    ASSERT_NE(first, nullptr);
    first->m_title = "first";
    CVlm1DGraphEnum* second = settings.AddGraphEnum(*p.status, nullptr);
    // An enum graph takes the field name as its title and "<layer> - <field>" as its enum title,
    // and copies file, channel and field index.
    EXPECT_EQ(second->m_title, "Validity");
    EXPECT_EQ(second->m_enumTitle, "Depth - Validity");
    EXPECT_EQ(second->m_dataFile, p.input);
    EXPECT_EQ(second->m_channelId, 4);
    EXPECT_EQ(second->m_fieldIndex, 0u);
    EXPECT_EQ(second->m_settings, &settings);

    // Passing a graph of the list inserts before it; a graph not in the list, like stranger below,
    // makes the new graph go last.
    CVlm1DGraphMeasure* before = settings.AddGraphMeasure(*p.altitude, second);
    before->m_title = "before second";
    CVlm1DGraphEnum stranger;
    CVlm1DGraphEnum* last = settings.AddGraphEnum(*p.status, &stranger);
    last->m_title = "last";
    EXPECT_EQ(Titles(settings), (std::vector<std::string>{"first", "before second", "Validity", "last"}));
    EXPECT_EQ(first->m_measureKind, kDepth);
    EXPECT_EQ(first->m_settings, &settings);

    // GetNextGraph gives null both for the last graph and for a graph outside the list.
    EXPECT_EQ(settings.GetNextGraph(first), before);
    EXPECT_EQ(settings.GetNextGraph(last), nullptr);
    EXPECT_EQ(settings.GetNextGraph(&stranger), nullptr);

    // Removing a graph or curve that is not in the list returns false and changes nothing.
    EXPECT_FALSE(settings.RemoveGraph(&stranger));
    EXPECT_TRUE(settings.RemoveGraph(before));
    EXPECT_EQ(Titles(settings), (std::vector<std::string>{"first", "Validity", "last"}));
    CVlm1DCurve* curve = first->m_curves.front().get();
    CVlm1DCurve strangerCurve;
    EXPECT_FALSE(first->RemoveCurve(&strangerCurve));
    EXPECT_TRUE(first->RemoveCurve(curve));
    EXPECT_TRUE(first->m_curves.empty());
    // Removing a graph's last curve by hand keeps the graph; only RemoveDataFile drops emptied
    // graphs.
    EXPECT_EQ(settings.m_graphs.size(), 3u); // an emptied graph stays
}

TEST(Vlm1DGraphModel, RemovingADataFileRemovesItsCurvesAndTheGraphsLeftEmpty) {
    SProject p;
    CVlm1DSettings settings;
    CVlm1DGraphMeasure* mixed = settings.AddGraphMeasure(*p.depth, nullptr);
    mixed->m_title = "mixed";
    mixed->AddCurve(*p.externalDepth);
    mixed->AddCurve(*p.depth);
    settings.AddGraphMeasure(*p.externalDepth, nullptr)->m_title = "external only";
    settings.AddGraphEnum(*p.status, nullptr)->m_title = "input enum";
    settings.AddGraphMeasure(*p.altitude, nullptr)->m_title = "output";
    CVlm1DGraphEnum* externalEnum = settings.AddGraphEnum(*p.status, nullptr);
    externalEnum->m_title = "external enum";
    // The enum graph is moved onto the external file by hand, so that removing the file must
    // remove it too.
    externalEnum->m_dataFile = p.external;

    // The two external curves of "mixed" go but the graph keeps its two input curves; "external
    // only" becomes empty and is removed.
    EXPECT_TRUE(settings.RemoveDataFile(p.external));
    EXPECT_EQ(Titles(settings), (std::vector<std::string>{"mixed", "input enum", "output"}));
    ASSERT_EQ(mixed->m_curves.size(), 2u);
    for (const auto& curve : mixed->m_curves)
        EXPECT_EQ(curve->m_dataFile, p.input);

    // Removing the input file empties "mixed" and removes "input enum", leaving only the output
    // graph.
    EXPECT_TRUE(settings.RemoveDataFile(p.input));
    EXPECT_EQ(Titles(settings), (std::vector<std::string>{"output"}));
}

TEST(Vlm1DGraphModel, TimeOffsetAddsTheFirstBoundSensorToTheDataFile) {
    SProject p;
    p.input->m_timeOffset = CDateTimeSpan(1000);
    auto* channel = p.input->AddChannel(4, "Depth", "CVlmSensorDepth");
    auto* other = p.input->AddChannel(5, "Gps", "CVlmSensorGps");
    // Sensors are listed with one on another channel (7), then two on the depth channel (20, then
    // 300); only the first matching one should count.
    for (auto [bound, offset] : {std::pair{other, 7}, {channel, 20}, {channel, 300}}) {
        auto sensor = std::make_unique<Metier_Velmar::CVlmSensorDepth>(&p.parameters);
        sensor->m_channel = bound;
        sensor->m_timeOffset = CDateTimeSpan(offset);
        p.parameters.m_sensors.push_back(std::move(sensor));
    }
    CVlm1DSettings settings;
    CVlm1DCurve* curve = settings.AddGraphMeasure(*p.depth, nullptr)->m_curves.front().get();
    CVlm1DGraphEnum* enumGraph = settings.AddGraphEnum(*p.status, nullptr);
    // 1000 from the data file plus 20 from the first sensor bound to channel 4 gives 1020, for
    // curves and enum graphs alike.
    EXPECT_EQ(curve->GetTimeOffset().GetTicks(), 1020);
    EXPECT_EQ(enumGraph->GetTimeOffset().GetTicks(), 1020);
    enumGraph->m_channelId = 6; // no sensor
    // With no sensor on channel 6 only the file's 1000 remains, and with no data file the offset
    // is 0.
    EXPECT_EQ(enumGraph->GetTimeOffset().GetTicks(), 1000);
    enumGraph->m_dataFile = nullptr;
    EXPECT_EQ(enumGraph->GetTimeOffset().GetTicks(), 0);
}

TEST(Vlm1DGraphModel, SettingsGraphsAndCurvesComeBackFromTheArchive) {
    SProject p;
    CVlm1DSettings settings;
    CVlm1DGraphMeasure* measure = settings.AddGraphMeasure(*p.depth, nullptr);
    measure->m_title = "Depths";
    CVlm1DCurve* mirrored = measure->AddCurve(*p.altitude);
    mirrored->m_color = 0x00123456;
    settings.AddGraphEnum(*p.status, nullptr);

    // As in a project file: the parameters with their data files, then the settings.
    CArchive out;
    // The parameters are written first, as in a project file, so the settings read after them can
    // find the data files by reference.
    out.WriteObject(&p.parameters);
    out.WriteObject(&settings);
    CArchive in(out.GetBuffer(), "");
    auto parameters = in.ReadOwnedObject<CVlmSimulationParameters>();
    auto loaded = in.ReadOwnedObject<CVlm1DSettings>();
    // Nothing is left over, so the settings read exactly what was written.
    EXPECT_EQ(in.GetRemaining(), 0u);
    const CVlmDataFile* input = parameters->m_inputDataFile.get();
    const CVlmDataFile* output = parameters->m_outputDataFile.get();

    // The settings were made with no project, and none comes back.
    EXPECT_EQ(loaded->GetProjectObject(), nullptr);
    ASSERT_EQ(loaded->m_graphs.size(), 2u);
    auto* graph = dynamic_cast<CVlm1DGraphMeasure*>(loaded->m_graphs[0].get());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->m_settings, loaded.get());
    EXPECT_EQ(graph->m_title, "Depths");
    EXPECT_EQ(graph->m_measureKind, kDepth);
    ASSERT_EQ(graph->m_curves.size(), 2u);
    const CVlm1DCurve& curve = *graph->m_curves[1];
    EXPECT_EQ(curve.m_graph, graph);
    // Loaded curves point to the loaded parameters' files, not the originals, and keep their
    // title, colour and scale.
    EXPECT_EQ(curve.m_dataFile, output);
    EXPECT_EQ(curve.m_channelId, 0);
    EXPECT_EQ(curve.m_fieldIndex, 3u);
    EXPECT_EQ(curve.m_title, "Standard - Altitude");
    EXPECT_EQ(curve.m_color, 0x00123456u);
    EXPECT_EQ(curve.m_scale, -1.0);
    EXPECT_EQ(graph->m_curves[0]->m_dataFile, input);
    auto* enumGraph = dynamic_cast<CVlm1DGraphEnum*>(loaded->m_graphs[1].get());
    ASSERT_NE(enumGraph, nullptr);
    EXPECT_EQ(enumGraph->m_settings, loaded.get());
    EXPECT_EQ(enumGraph->m_dataFile, input);
    EXPECT_EQ(enumGraph->m_channelId, 4);
    EXPECT_EQ(enumGraph->m_enumTitle, "Depth - Validity");
}

namespace {

// Writes each version as a 32-bit integer, in the order the archive reads the version parts.
Bytes Versions(std::initializer_list<std::int32_t> versions) {
    Bytes b;
    for (std::int32_t v : versions)
        b.i32(v);
    return b;
}

// A curve of any version, without graph or data file.
Bytes Curve(std::int32_t version) {
    // The first version is the curve's own and the other two are its base parts; two zero words
    // then leave out the graph and the data file, followed by channel 7 and field index 2.
    Bytes b = Bytes().newClass("CVlm1DCurve").raw(Versions({version, 1, 1}).str());
    b.u16(0).u16(0).u16(7).u32(2);
    // Title, colour and scale are written only from versions 2, 3 and 4.
    if (version >= 2)
        b.str16("Pitch");
    if (version >= 3)
        b.u32(0x00ABCDEF);
    if (version >= 4)
        b.f64(-1.0);
    return b;
}

template <class T>
std::unique_ptr<T> Load(const std::string& bytes) {
    // Reads one object and expects every byte consumed, so any leftover field fails the test.
    CArchive ar(bytes, "");
    auto object = ar.ReadOwnedObject<T>();
    EXPECT_EQ(ar.GetRemaining(), 0u);
    return object;
}

// Returns the cause of the archive exception, or none if the object reads without one.
CArchiveException::Cause FailureOf(const std::string& bytes) {
    try {
        CArchive ar(bytes, "");
        ar.ReadOwnedObject<Persistance::CObject>();
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

} // namespace

// Fields a version lacks take their defaults: title "unknown", the first palette colour and scale
// 1.
TEST(Vlm1DGraphModel, OlderCurvesTakeTheDefaultsOfWhatTheyLack) {
    struct SCase {
        std::int32_t version;
        const char* title;
        Presentation::ColorRef color;
        double scale;
    } cases[] = {
        {1, "unknown", 0xFF4682B4, 1.0},
        {2, "Pitch", 0xFF4682B4, 1.0},
        {3, "Pitch", 0x00ABCDEF, 1.0},
        {4, "Pitch", 0x00ABCDEF, -1.0},
    };
    for (const SCase& c : cases) {
        auto curve = Load<CVlm1DCurve>(Curve(c.version));
        EXPECT_EQ(curve->m_title, c.title) << c.version;
        EXPECT_EQ(curve->m_color, c.color) << c.version;
        EXPECT_EQ(curve->m_scale, c.scale) << c.version;
        EXPECT_EQ(curve->m_channelId, 7) << c.version;
        EXPECT_EQ(curve->m_fieldIndex, 2u) << c.version;
    }
}

TEST(Vlm1DGraphModel, OlderGraphsAndSettingsReadWhatTheyHad) {
    // Version-1 settings of a version-1 measure graph and a version-1 enum graph: no project,
    // no settings in the graphs, no enum title.
    const std::string bytes = Bytes()
                                  .newClass("CVlm1DSettings").raw(Versions({1, 1, 1}).str())
                                  .i32(2)
                                  .newClass("CVlm1DGraphMeasure").raw(Versions({1, 1, 1, 1}).str())
                                  .str16("Heights").i32(kAltitude).i32(1).raw(Curve(4).str())
                                  .newClass("CVlm1DGraphEnum").raw(Versions({1, 1, 1, 1}).str())
                                  .str16("Status").u16(0).u16(3).u32(5);
    // The settings hold a count of 2 graphs, a measure graph with one version-4 curve and an enum
    // graph on channel 3 with field index 5.
    auto settings = Load<CVlm1DSettings>(bytes);
    EXPECT_EQ(settings->GetProjectObject(), nullptr);
    ASSERT_EQ(settings->m_graphs.size(), 2u);
    auto* measure = dynamic_cast<CVlm1DGraphMeasure*>(settings->m_graphs[0].get());
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(measure->m_settings, settings.get());
    EXPECT_EQ(measure->m_title, "Heights");
    ASSERT_EQ(measure->m_curves.size(), 1u);
    EXPECT_EQ(measure->m_curves[0]->m_graph, measure); // the stored curve named no graph
    auto* enumGraph = dynamic_cast<CVlm1DGraphEnum*>(settings->m_graphs[1].get());
    ASSERT_NE(enumGraph, nullptr);
    EXPECT_EQ(enumGraph->m_settings, settings.get());
    EXPECT_EQ(enumGraph->m_title, "Status");
    EXPECT_EQ(enumGraph->m_channelId, 3);
    EXPECT_EQ(enumGraph->m_fieldIndex, 5u);
    // A version-1 enum graph has no enum title, so it reads as "Unknown".
    EXPECT_EQ(enumGraph->m_enumTitle, "Unknown");
}

TEST(Vlm1DGraphModel, UnknownVersionsAndForeignProjectsAreRefused) {
    // The base part versions used by the measure and enum graphs below.
    const Bytes graphPart = Versions({2, 1, 1});
    // Each entry has one version the reader does not accept: curve 0 or 5, graph 3, measure 2,
    // enum 3, settings 3, or 2 in the second version part.
    const std::pair<const char*, std::string> unknown[] = {
        {"curve 5", Bytes().newClass("CVlm1DCurve").raw(Versions({5, 1, 1}).str()).u16(0).u16(0).u16(0).u32(0)},
        {"curve 0", Bytes().newClass("CVlm1DCurve").raw(Versions({0, 1, 1}).str()).u16(0).u16(0).u16(0).u32(0)},
        {"graph 3", Bytes().newClass("CVlm1DGraph").raw(Versions({3, 1, 1}).str()).u16(0).str16("")},
        {"measure 2",
         Bytes().newClass("CVlm1DGraphMeasure").i32(2).raw(graphPart.str()).u16(0).str16("").i32(0).i32(0)},
        {"enum 3",
         Bytes().newClass("CVlm1DGraphEnum").i32(3).raw(graphPart.str()).u16(0).str16("").u16(0).u16(0).u32(0)
             .str16("")},
        {"settings 3", Bytes().newClass("CVlm1DSettings").raw(Versions({3, 1, 1}).str()).u16(0).i32(0)},
        {"object part 2", Bytes().newClass("CVlm1DSettings").raw(Versions({2, 2, 1}).str()).u16(0).i32(0)},
    };
    for (const auto& [name, bytes] : unknown)
        EXPECT_EQ(FailureOf(bytes), CArchiveException::badSchema) << name;

    // The project of the settings is a project or nothing.
    CVlmDataFile notAProject;
    // The settings are given a data file as project, so reading it back fails with badClass, not
    // badSchema.
    CVlm1DSettings settings(&notAProject);
    CArchive out;
    out.WriteObject(&settings);
    EXPECT_EQ(FailureOf(out.GetBuffer()), CArchiveException::badClass);
}

TEST(Vlm1DGraphModel, ClassesAreCreatedByNameEmpty) {
    // Each class is registered under its name with schema 1 and derives from CVlmObject, so it can
    // be created from its stored class name.
    for (const char* name : {"CVlm1DSettings", "CVlm1DGraph", "CVlm1DGraphMeasure", "CVlm1DGraphEnum", "CVlm1DCurve"}) {
        const Persistance::CRuntimeClass* runtimeClass = Persistance::CRuntimeClass::FromName(name);
        ASSERT_NE(runtimeClass, nullptr) << name;
        EXPECT_EQ(runtimeClass->m_wSchema, 1) << name;
        EXPECT_TRUE(runtimeClass->IsDerivedFrom(RUNTIME_CLASS(Metier_Velmar::CVlmObject))) << name;
    }
    // A curve created by name has no graph or file, an empty title, the first palette colour and
    // scale 1.
    std::unique_ptr<Persistance::CObject> object(RUNTIME_CLASS(CVlm1DCurve)->CreateObject());
    const auto& curve = static_cast<const CVlm1DCurve&>(*object);
    EXPECT_EQ(curve.m_graph, nullptr);
    EXPECT_EQ(curve.m_dataFile, nullptr);
    EXPECT_EQ(curve.m_title, "");
    EXPECT_EQ(curve.m_color, 0xFF4682B4u);
    EXPECT_EQ(curve.m_scale, 1.0);
    object.reset(RUNTIME_CLASS(CVlm1DGraphEnum)->CreateObject());
    const auto& enumGraph = static_cast<const CVlm1DGraphEnum&>(*object);
    EXPECT_EQ(enumGraph.m_settings, nullptr);
    EXPECT_EQ(enumGraph.m_dataFile, nullptr);
    EXPECT_EQ(enumGraph.m_enumTitle, "");
}
