// The add-data-file flow with fake dialogs, and the other behaviours of the actions that a
// table does not show: data-file removal, channel changes, new GPS sensors, curve removal and
// curve titles.
#include "ActionFixture.h"

#include "gui/viewing/graphs/Vlm1DGraphMeasure.h"

#include <filesystem>

namespace {

using namespace actiontest;
namespace V = Persistance_Kvf_Velin;
using namespace Outils_Application;

// Answers the file dialog with `chosen`, detected as `type`.
void Choose(ActionFixture& f, const std::string& chosen, E_dataFileType type) {
    // The fake file dialog takes its next answer from this list, and the detection fake reports
    // `type` for the same path. Both fakes must therefore be given the exact same string.
    f.ui.fileAnswers.push_back(chosen);
    f.detection.types[chosen] = type;
}

// Runs the add-data-file action through the fixture and returns its result. In these tests, true
// goes with the file being appended to m_externalDataFiles, and false goes with a refusal or a
// cancel that leaves the list as it was.
bool AddDataFile(ActionFixture& f) { return f.Run(std::make_unique<CVlmActAddDataFile>(f.document.get())); }

// Writes a packet file with no content into the fixture's temporary folder, so the chosen path
// exists and reads as a packet file. The EXPECT reports a failed write but lets the test go on.
std::string NewPacketFile(ActionFixture& f, const std::string& name) {
    const std::string path = (f.dir.path() / name).string();
    EXPECT_TRUE(velintest::WriteVelinFile(path, {}));
    return path;
}

TEST(AddDataFile, APacketFileIsAddedWithItsAnalyzerWatchAndOffset) {
    ActionFixture f;
    const std::string path = NewPacketFile(f, "added.velin");
    Choose(f, path, kDataFilePacketFile);
    // The file starts 5 s after the project's reference date.
    StartTimeAndPosition start;
    start.timeFound = true;
    // 50'000'000 ticks stand for the 5 s of the comment above, so one tick is 100 ns. The action
    // is expected to store this difference from the reference date as the file's time offset.
    start.timeOrigin.SetTicks(f.Parameters().m_timeOrigin.GetTicks() + 50'000'000);
    f.watchers.startResultsByPath[path] = start;
    // Clearing the recorded calls drops those made while the fixture was built, so the call list
    // checked below holds only what the action itself did.
    f.watchers.calls.clear();
    ASSERT_TRUE(AddDataFile(f));

    ASSERT_EQ(f.ui.fileDialogs.size(), 1u);
    const FileDialogOptions& options = f.ui.fileDialogs[0].options;
    // The filter lists every accepted extension first, then one label and pattern pair per kind.
    // Pipes separate the parts and a double pipe ends the list.
    EXPECT_EQ(options.filter, "Input data file|*.velin;*.nmea;*.txt;*.log;*.pd6|Marvo INS data file (*.velin)|*.velin|NMEA "
                              "file (*.nmea, *.txt, *.log)|*.nmea;*.txt;*.log|RDI PD6 file (*.pd6)|*.pd6|All file (*.*)|*.*||");
    EXPECT_EQ(options.defaultExtension, "velin");
    EXPECT_TRUE(options.fileMustExist);
    EXPECT_TRUE(f.ui.messages.empty());

    CVlmDataFile* added = f.Parameters().m_externalDataFiles.back().get();
    EXPECT_EQ(added->m_path, path);
    EXPECT_EQ(added->m_timeOffset.GetTicks(), 50'000'000);
    // The order is checked as well: the analyzer is started and the file watched before its start
    // time and position are asked for.
    EXPECT_EQ(f.watchers.calls,
              (std::vector<std::string>{"StartAnalyzer input", "WatchFile", "GetStartTimeAndPosition"}));
    // The wait cursor must have been shown at least once, and every show must be undone, so the
    // depth is back to zero when the action ends.
    EXPECT_GT(f.ui.waitCursorCount, 0);
    EXPECT_EQ(f.ui.waitCursorDepth, 0);
    // Exactly one hint is sent, and it carries the newly added file object.
    EXPECT_EQ(f.view.hints, (std::vector<Hint>{{kHintDataFileAdded, added}}));
}

TEST(AddDataFile, WithoutAReferenceDateTheOffsetStaysZero) {
    ActionFixture f;
    // With the reference date marked unknown, the start time the watcher finds is not turned into
    // an offset. The offset keeps zero even though the setup is the same as in the 5 s case.
    f.Parameters().m_timeOriginKnown = false;
    const std::string path = NewPacketFile(f, "added.velin");
    Choose(f, path, kDataFilePacketFile);
    StartTimeAndPosition start;
    start.timeFound = true;
    start.timeOrigin.SetTicks(f.Parameters().m_timeOrigin.GetTicks() + 50'000'000);
    f.watchers.startResultsByPath[path] = start;
    ASSERT_TRUE(AddDataFile(f));
    EXPECT_EQ(f.Parameters().m_externalDataFiles.back()->m_timeOffset.GetTicks(), 0);
}

TEST(AddDataFile, OtherKindsGoThroughTheirImporter) {
    struct Case {
        E_dataFileType type;
        int importer;
    };
    // Each pair ties a detected file type to the importer kind the import dialog must be opened
    // with.
    for (const Case c : {Case{kDataFileNmea, 0}, Case{kDataFileAcousticPositioning, 1}, Case{kDataFileGnssExport, 2},
                         Case{kDataFilePd6, 4}, Case{kDataFileEvents, 6}, Case{kDataFileRange, 7},
                         Case{kDataFileUsbl, 8}, Case{kDataFilePlatformOrientation, 9}}) {
        SCOPED_TRACE(c.type);
        ActionFixture f;
        // The source file is never created. Only the detection fake and the import dialog see its
        // path, and the converted packet file is what ends up in the project.
        const std::string source = (f.dir.path() / "source.txt").string();
        const std::string converted = NewPacketFile(f, "converted.velin");
        Choose(f, source, c.type);
        f.ui.importAnswers.push_back(converted);
        ASSERT_TRUE(AddDataFile(f));
        // Before importing, the action asks question 702 with OK and Cancel. With no answer
        // queued, the fake lets the conversion go ahead.
        EXPECT_EQ(f.ui.MessageIds(), std::vector<int>{702});
        EXPECT_EQ(f.ui.messages[0].icon, MessageIcon::Question);
        EXPECT_EQ(f.ui.messages[0].buttons, MessageButtons::OkCancel);
        ASSERT_EQ(f.ui.importDialogs.size(), 1u);
        EXPECT_EQ(f.ui.importDialogs[0].sourcePath, source);
        EXPECT_EQ(f.ui.importDialogs[0].importerKind, c.importer);
        EXPECT_EQ(f.Parameters().m_externalDataFiles.back()->m_path, converted);
    }
}

// Each case sets up one way the add can stop. It lists the message ids expected in order and how
// many import and renew dialogs opened before the action gave up.
TEST(AddDataFile, RefusedAndCancelledPaths) {
    struct Case {
        const char* name;
        std::function<void(ActionFixture&)> setUp;
        std::vector<int> messages;
        std::size_t importDialogs;
        std::size_t renewDialogs;
    };
    const auto source = [](ActionFixture& f) { return (f.dir.path() / "source.txt").string(); };
    // The first case queues the path directly instead of using Choose. The detection fake must
    // report this file as unreadable rather than give it a type.
    const Case cases[] = {
        {"detection fails", [&](ActionFixture& f) { f.ui.fileAnswers.push_back(source(f)); f.detection.unreadable.insert(source(f)); },
         {700}, 0, 0},
        {"an unknown file", [&](ActionFixture& f) { Choose(f, source(f), kDataFileUnrecognised); }, {701}, 0, 0},
        {"a raw INS log", [&](ActionFixture& f) { Choose(f, source(f), kDataFileRawIns); }, {701}, 0, 0},
        {"a decoded INS log", [&](ActionFixture& f) { Choose(f, source(f), kDataFileDecodedIns); }, {701}, 0, 0},
        {"a packet file that cannot be read or updated",
         [&](ActionFixture& f) {
             // A file detected as a packet file but holding bytes that are not one gets message
             // 701, like the unsupported kinds.
             testsupport::WriteFileBytes(source(f), "KVF but not really");
             Choose(f, source(f), kDataFilePacketFile);
         },
         {701}, 0, 0},
        {"conversion declined",
         [&](ActionFixture& f) {
             Choose(f, source(f), kDataFileNmea);
             f.ui.messageAnswers.push_back(MessageAnswer::Cancel);
         },
         {702}, 0, 0},
        {"import dialog cancelled",
         [&](ActionFixture& f) {
             Choose(f, source(f), kDataFileNmea);
             f.ui.importAnswers.push_back(std::nullopt);
         },
         {702}, 1, 0},
        {"import target missing",
         [&](ActionFixture& f) {
             Choose(f, source(f), kDataFileNmea);
             // The import dialog returns a path the converter never wrote, so the action has to
             // find the file missing after the dialog closes.
             f.ui.importAnswers.push_back((f.dir.path() / "never.velin").string());
         },
         {702}, 1, 0},
        {"a converted file already in the project",
         [&](ActionFixture& f) {
             Choose(f, source(f), kDataFileNmea);
             // The converted path is the fixture's extra file, which the project already holds.
             // The conversion question is therefore followed by message 302.
             f.ui.importAnswers.push_back(f.files.extra);
         },
         {702, 302}, 1, 0},
        {"update declined",
         [&](ActionFixture& f) {
             // A copy of the fixture's output file is a packet file that must be updated, with
             // question 703, before it can be added.
             std::filesystem::copy_file(f.files.output, source(f));
             Choose(f, source(f), kDataFilePacketFile);
             f.ui.messageAnswers.push_back(MessageAnswer::Cancel);
         },
         {703}, 0, 0},
        {"update dialog cancelled",
         [&](ActionFixture& f) {
             std::filesystem::copy_file(f.files.output, source(f));
             Choose(f, source(f), kDataFilePacketFile);
             f.ui.renewAnswers.push_back(false);
         },
         {703}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionFixture f;
        c.setUp(f);
        // Every case ends with the action returning false.
        EXPECT_FALSE(AddDataFile(f));
        EXPECT_EQ(f.ui.MessageIds(), c.messages);
        for (const auto& message : f.ui.messages) {
            // Messages 700, 701 and 302 are plain warnings with only OK. Message 703 is a warning
            // that can also be cancelled.
            if (message.textId == 701 || message.textId == 700 || message.textId == 302) {
                EXPECT_EQ(message.icon, MessageIcon::Warning);
                EXPECT_EQ(message.buttons, MessageButtons::Ok);
            }
            if (message.textId == 703) {
                EXPECT_EQ(message.icon, MessageIcon::Warning);
                EXPECT_EQ(message.buttons, MessageButtons::OkCancel);
            }
        }
        EXPECT_EQ(f.ui.importDialogs.size(), c.importDialogs);
        EXPECT_EQ(f.ui.renewDialogs.size(), c.renewDialogs);
        // The project still holds only the extra file the fixture starts with as its one
        // additional data file.
        EXPECT_EQ(f.Parameters().m_externalDataFiles.size(), 1u);
        f.ExpectUntouched();
        // A converted file stays where the converter wrote it.
        EXPECT_TRUE(std::filesystem::exists(f.files.extra));
    }
}

TEST(AddDataFile, AnUpdatedFileIsAdded) {
    ActionFixture f;
    const std::string old = (f.dir.path() / "old.velin").string();
    std::filesystem::copy_file(f.files.output, old); // not an input file of this version
    Choose(f, old, kDataFilePacketFile);
    // Answering true in the renew dialog lets the update run, and the file is then added under the
    // path that was chosen.
    f.ui.renewAnswers.push_back(true);
    ASSERT_TRUE(AddDataFile(f));
    EXPECT_EQ(f.ui.MessageIds(), std::vector<int>{703});
    EXPECT_EQ(f.ui.renewDialogs, std::vector<std::string>{old});
    EXPECT_EQ(f.Parameters().m_externalDataFiles.back()->m_path, old);
}

// The extra file is already in the project under its lowercase name. A copy named in upper case is
// accepted as a second file, which gives two additional files, so the path comparison here is
// case-sensitive.
TEST(AddDataFile, PathsDifferingInCaseAreTwoFiles) {
    ActionFixture f;
    const std::string upper = (f.dir.path() / "EXTRA.velin").string();
    std::filesystem::copy_file(f.files.extra, upper);
    Choose(f, upper, kDataFilePacketFile);
    ASSERT_TRUE(AddDataFile(f));
    EXPECT_EQ(f.Parameters().m_externalDataFiles.size(), 2u);
}

// A backslash in a folder's name is no separator: "a\\b/x.velin" and "a/b/x.velin" are two files.
TEST(AddDataFile, ABackslashInAFolderNameIsNoSeparator) {
    ActionFixture f;
    const std::filesystem::path slashed = f.dir.path() / "a" / "b";
    const std::filesystem::path backslashed = f.dir.path() / "a\\b";
    // Both folders are used in the same fixture, so the second add must not be taken as a
    // duplicate of the first. Together with the fixture's extra file, that makes three additional
    // files.
    for (const auto& folder : {slashed, backslashed}) {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(f.files.extra, folder / "x.velin");
        Choose(f, (folder / "x.velin").string(), kDataFilePacketFile);
        // On failure, the message ids are printed to show which refusal stopped the add.
        ASSERT_TRUE(AddDataFile(f)) << testing::PrintToString(f.ui.MessageIds());
        EXPECT_EQ(f.Parameters().m_externalDataFiles.back()->m_path, (folder / "x.velin").string());
    }
    EXPECT_EQ(f.Parameters().m_externalDataFiles.size(), 3u);
    EXPECT_TRUE(f.ui.messages.empty());
}

TEST(RemoveDataFile, HintWhileReadableThenNoTrace) {
    ActionFixture f;
    CVlmDataFile* extra = f.Extra();
    const std::string path = extra->m_path;
    // Pointing the second GPS at a channel of the main input file, then analyzing and watching the
    // extra file, gives the removal an analyzer, a watch and caches to undo.
    f.Sensor<CVlmSensorGps>(1)->m_channel = f.Input()->FindChannelById(V::E_velinGps2);
    f.watchers.StartAnalyzer(1, extra, AnalyzerKind::InputFile);
    f.watchers.WatchFile(1, extra);
    f.watchers.calls.clear();
    bool readable = false;
    // The hint callback runs during the removal. It records whether, at that moment, the file is
    // still in the project with its analyzer and the values still hold both measures. Views thus
    // get the hint before anything is taken away.
    f.view.onHint = [&](int, Persistance::CObject* object) {
        auto* file = dynamic_cast<CVlmDataFile*>(object);
        readable = file != nullptr && file->m_path == path && f.Parameters().m_externalDataFiles.size() == 1 &&
                   f.Values().m_measures.size() == 2 && f.watchers.analyzers.count(file) == 1;
    };
    f.document->RemoveDataFile(extra);
    EXPECT_TRUE(readable);
    EXPECT_EQ(f.view.hints.size(), 1u);
    EXPECT_TRUE(f.Parameters().m_externalDataFiles.empty());
    EXPECT_TRUE(f.watchers.analyzers.empty() || !f.watchers.analyzers.count(extra));
    EXPECT_TRUE(f.watchers.watched.empty() || f.watchers.watched[0].first != extra);
    // The analyzer is stopped and the watch dropped first. Then the three caches keyed by the
    // file's path are invalidated, in this order.
    EXPECT_EQ(f.watchers.calls,
              (std::vector<std::string>{"StopAnalyzer forget", "UnwatchFile", "InvalidateFirstPositions " + path,
                                        "InvalidateLastPositions " + path, "InvalidateTimeIndexes " + path}));
    // After removal, no layer and no value entry refers to the file, and the first graph is left
    // with one curve.
    for (const auto& layer : f.Project().GetDataModel()->m_layers)
        EXPECT_NE(layer->m_dataFile, extra);
    for (const auto& entry : f.Values().m_measures)
        EXPECT_NE(entry->m_dataFile, extra);
    const auto& graph = dynamic_cast<Metier_Velmar_Graphics::CVlm1DGraphMeasure&>(*f.Graphs().m_graphs[0]);
    EXPECT_EQ(graph.m_curves.size(), 1u);
}

TEST(ChangeSensorDataFileChannel, NoKeepsTheFileAndANullChannelAsksNothing) {
    ActionFixture f;
    auto* gps2 = f.Sensor<CVlmSensorGps>(1);
    CVlmDataFileChannel* channel = f.Input()->FindChannelById(V::E_velinGps2);
    // Answering No to question 325 keeps the extra file in the project, while the sensor's channel
    // still changes, as the hint shows.
    f.ui.messageAnswers.push_back(MessageAnswer::No);
    f.document->ChangeSensorDataFileChannel(gps2, channel);
    EXPECT_EQ(f.ui.MessageIds(), std::vector<int>{325});
    EXPECT_EQ(f.ui.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(f.ui.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(f.Parameters().m_externalDataFiles.size(), 1u);
    EXPECT_EQ(f.view.hints, (std::vector<Hint>{{kHintSensorDataFileChannelChanged, gps2}}));

    // A sensor read from a file without its channel: nothing is read through the old one.
    ActionFixture g;
    auto* depth = g.Sensor<CVlmSensorDepth>();
    // With no current channel, the change asks nothing and just sets the new one.
    depth->m_channel = nullptr;
    g.document->ChangeSensorDataFileChannel(depth, g.Input()->FindChannelById(V::E_velinDepth));
    EXPECT_TRUE(g.ui.messages.empty());
    EXPECT_EQ(depth->m_channel, g.Input()->FindChannelById(V::E_velinDepth));
    // Removing a sensor without a channel needs no channel either.
    depth->m_channel = nullptr;
    g.document->RemoveSensor(depth);
    EXPECT_EQ(g.Sensor<CVlmSensorDepth>(), nullptr);
}

TEST(AddSensorGps, ANewGpsTakesTheFirstGpsLeverArm) {
    ActionFixture f;
    // With every GPS removed, the first GPS added gets a lever arm of zero.
    f.RemoveSensorsOf<CVlmSensorGps>();
    f.document->OnAddSensorGps();
    auto* first = f.Sensor<CVlmSensorGps>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->m_leverArm->m_x, 0.0);
    first->m_leverArm->m_x = 2.5;
    first->m_leverArm->m_z = -1.0;
    // The second GPS copies the lever arm values the first one has when it is added.
    f.document->OnAddSensorGps();
    auto* second = f.Sensor<CVlmSensorGps>(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->m_leverArm->m_x, 2.5);
    EXPECT_EQ(second->m_leverArm->m_z, -1.0);
    EXPECT_EQ(second->m_channel, first->m_channel); // the first GPS channel, until changed
}

TEST(Remove1DCurve, TheLastCurveTakesItsGraph) {
    ActionFixture f;
    auto* graph = dynamic_cast<Metier_Velmar_Graphics::CVlm1DGraphMeasure*>(f.Graphs().m_graphs[0].get());
    // Removing the second curve directly leaves the graph with a single curve.
    graph->RemoveCurve(graph->m_curves[1].get());
    bool alive = false;
    // The callback checks that the graph is still one of the two graphs when the hint is sent, so
    // the hint's object is still in the model.
    f.view.onHint = [&](int, Persistance::CObject*) { alive = f.Graphs().m_graphs.size() == 2; };
    EXPECT_TRUE(f.Run(std::make_unique<CVlmActRemove1DCurve>(f.document.get(), graph->m_curves[0].get())));
    EXPECT_TRUE(alive);
    // Only the graph-removed hint is sent; no separate hint comes for the curve.
    EXPECT_EQ(f.view.hints, (std::vector<Hint>{{kHint1DGraphRemoved, graph}}));
    EXPECT_EQ(f.Graphs().m_graphs.size(), 1u);
}

TEST(CurveTitles, TheFileNameOnlyForAdditionalFiles) {
    ActionFixture f;
    struct Case {
        CVlmDataFile* file;
        std::uint16_t channel;
        std::string layer;
        std::string suffix;
    };
    // A title is the layer label, " - ", then the field name. The file name in parentheses is
    // added only for the additional file, not for the main input file.
    const Case cases[] = {{f.Input(), V::E_velinGps2, "Gps #2", ""},
                          {f.Extra(), V::E_velinGps2, "Gps #2", " (extra.velin)"},
                          {f.Extra(), V::E_velinUsbl1, "Usbl beacon #1", " (extra.velin)"}};
    for (const Case& c : cases) {
        auto* definition = testsupport::FindMeasureDef(f.Project(), c.file, c.channel, 1);
        ASSERT_TRUE(definition);
        ASSERT_TRUE(f.Run(std::make_unique<CVlmActAdd1DGraphMeasure>(f.document.get(), definition, nullptr)));
        auto& graph = dynamic_cast<Metier_Velmar_Graphics::CVlm1DGraphMeasure&>(*f.Graphs().m_graphs.back());
        EXPECT_EQ(graph.m_curves.at(0)->m_title, c.layer + " - " + definition->m_name + c.suffix);
    }
    // A layer the label table does not know keeps its name.
    f.labels = CVlmChannelLabels();
    auto* gps = testsupport::FindMeasureDef(f.Project(), f.Input(), V::E_velinGps3, 1);
    ASSERT_TRUE(f.Run(std::make_unique<CVlmActAdd1DGraphMeasure>(f.document.get(), gps, nullptr)));
    auto& graph = dynamic_cast<Metier_Velmar_Graphics::CVlm1DGraphMeasure&>(*f.Graphs().m_graphs.back());
    EXPECT_EQ(graph.m_curves.at(0)->m_title, "GPS_3 - " + gps->m_name);
}

} // namespace
