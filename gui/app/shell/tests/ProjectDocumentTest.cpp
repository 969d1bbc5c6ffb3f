/*
 * Drives the project document through the DocumentFixture fakes, with each test covering one
 * behavior. The tests cover creating a project with the wizard, binding event markers to new
 * SYNCHRO channels, turning monitor events into watcher calls and view hints, and warning about
 * added files outside the mission. They also cover dropping notices of an older generation, saves
 * and failed saves, symbolic links, read-only targets, unreadable or outdated files on open,
 * temporary parameters files, refusals while an engine runs, the save prompt and the enabling of
 * add commands. The fixture's watchers deliver notices at once; the one built with a dispatcher
 * queues them until pumped.
 */
#include "DocumentFixture.h"
#include "gui/tools/tests/FakeChildSupport.h"

#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "gui/app/document/UpdateHint.h"
#include "gui/app/shell/CommandIds.h"
#include "model/sensors/Sensors.h"
#include "testsupport/gui/ManualDispatcher.h"
#include "testsupport/kvf/PacketFileBuilder.h"
#include "testsupport/velout/VeloutFixture.h"

#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Application_Velmar;
using namespace Outils_Application;
using shelltest::DocumentFixture;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;
using Outils_Temps::CDateTimeSpan;

namespace {

// How often value occurs, returned as a size_t so it compares with unsigned counts.
std::size_t Count(const std::vector<int>& values, int value)
{
    return std::size_t(std::count(values.begin(), values.end(), value));
}

} // namespace

using ProjectDocumentTest = DocumentFixture;

TEST_F(ProjectDocumentTest, NewProjectTakesTheStartOfItsInputAndIsSavedAtOnce)
{
    // Equipment 14 gives mode 1 in ModeOf, hence the menu 1051 expected below.
    wizardProject = NewProject(14);
    // A zero reference position is replaced by the one found at the start of the input; in the
    // next test, a non-zero latitude is kept instead.
    wizardProject->GetParameters()->m_referencePosition = Metier_Positioning::CPosition(0.0, 0.0, 0.0);
    wizardPath = (folder / "survey.vlprj").string();
    Metier_Velmar::CVlmDataFile* wizardInput = wizardProject->GetParameters()->m_inputDataFile.get();
    StartTimeAndPosition found;
    found.timeFound = true;
    // The tick count is only copied and compared, so any value serves.
    found.timeOrigin = Outils_Temps::CDateTime(132672042000000000ull);
    found.positionFound = true;
    found.position = Metier_Positioning::CPosition(-4.25, 48.5, 12.0);
    // Keyed by the data file object, which moves with the project into the document, so the lookup
    // still finds it after the wizard returns.
    watchers.startResults[wizardInput] = found;

    // No path means a new project, which goes through the wizard dialog.
    ASSERT_EQ(docTemplate->OpenDocumentFile(std::nullopt), document.get());
    EXPECT_EQ(wizardRuns, 1);
    ASSERT_NE(Parameters(), nullptr);
    EXPECT_TRUE(Parameters()->m_timeOriginKnown);
    EXPECT_EQ(Parameters()->m_timeOrigin.GetTicks(), found.timeOrigin.GetTicks());
    EXPECT_EQ(Parameters()->m_referencePosition.m_longitude, -4.25);
    EXPECT_EQ(Parameters()->m_referencePosition.m_latitude, 48.5);
    EXPECT_TRUE(document->IsNewProject());
    // Only the main input's analyzer starts now; the monitor watches every file.
    EXPECT_EQ(watchers.analyzers.size(), 1u);
    // The project holds an input and a result file; both are watched, though only the input is
    // analyzed.
    EXPECT_EQ(watchers.watched.size(), 2u);
    EXPECT_EQ(frame.menuId, 1051);
    // Saved at once under the wizard's path, which the document and the recent files take.
    EXPECT_TRUE(std::filesystem::exists(wizardPath));
    EXPECT_EQ(document->GetPathName(), wizardPath);
    EXPECT_EQ(frame.title, "survey.vlprj");
    EXPECT_EQ(recent->Get(0), wizardPath);
    // The result file is named after the saved project: survey.vlprj gives survey.velout in the
    // same folder.
    EXPECT_EQ(Parameters()->m_outputDataFile->m_path, (folder / "survey.velout").string());
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(document->IsParametersChanged());
    // The wait cursor was shown, and every show was matched by a hide.
    EXPECT_GT(services.waitCursorCount, 0);
    EXPECT_EQ(services.waitCursorDepth, 0);
    EXPECT_EQ(services.waitCursorMismatch, 0);
}

TEST_F(ProjectDocumentTest, ANonZeroReferencePositionStays)
{
    wizardProject = NewProject();
    // A latitude of 47 makes the position non-zero, so the found position is not taken.
    wizardProject->GetParameters()->m_referencePosition = Metier_Positioning::CPosition(0.0, 47.0, 0.0);
    wizardPath = (folder / "p.vlprj").string();
    StartTimeAndPosition found;
    found.positionFound = true;
    found.position = Metier_Positioning::CPosition(-4.25, 48.5, 12.0);
    watchers.startResults[wizardProject->GetParameters()->m_inputDataFile.get()] = found;
    docTemplate->OpenDocumentFile(std::nullopt);
    EXPECT_EQ(Parameters()->m_referencePosition.m_latitude, 47.0);
    // timeFound is left false, so no time origin is taken either.
    EXPECT_FALSE(Parameters()->m_timeOriginKnown);
}

TEST_F(ProjectDocumentTest, CancelledWizardLeavesAnEmptyDocument)
{
    // No project is queued, so the wizard reports false and the open returns the document still
    // empty.
    ASSERT_EQ(docTemplate->OpenDocumentFile(std::nullopt), document.get());
    EXPECT_EQ(wizardRuns, 1);
    EXPECT_EQ(document->GetProject(), nullptr);
    EXPECT_FALSE(document->IsNewProject());
    EXPECT_EQ(frame.title, "Untitled");
    // 128 is the frame's initial id, so no product mode was applied.
    EXPECT_EQ(frame.menuId, 128);
}

TEST_F(ProjectDocumentTest, EventMarkerForANewSynchroChannelOnceAndOnlyForANewProject)
{
    wizardProject = NewProject();
    wizardPath = (folder / "p.vlprj").string();
    docTemplate->OpenDocumentFile(std::nullopt);
    Metier_Velmar::CVlmDataFile* in = Parameters()->m_inputDataFile.get();
    // Hints from opening are cleared, so only the channel's hints are compared.
    view.hints.clear();
    const std::size_t sensorsBefore = Parameters()->m_sensors.size();

    // Channel 15 is the SYNCHRO_2 packet written into the fixture's input, found here on the main
    // input of a new project.
    watchers.EmitChannelFound(document->GetGeneration(), in, 15); // SYNCHRO_2
    ASSERT_EQ(Parameters()->m_sensors.size(), sensorsBefore + 1);
    auto* marker = dynamic_cast<Metier_Velmar::CVlmSensorEventMarker*>(Parameters()->m_sensors.back().get());
    ASSERT_NE(marker, nullptr);
    // The first marker gets event id "1" and is bound to the channel that was found.
    EXPECT_EQ(marker->m_eventId, "1");
    EXPECT_EQ(marker->m_channel, in->FindChannelById(15));
    // The channel hint comes before the sensor hint, and the last object sent is the new marker.
    EXPECT_EQ(view.hints, (std::vector<int>{kHintChannelFound, kHintSensorAdded}));
    EXPECT_EQ(view.objects.back(), marker);
    // The added sensor marks both the document and its parameters as changed.
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(document->IsParametersChanged());

    // The channel is bound now, so a second notice adds nothing; channel 0, the IMU, never gets a
    // marker.
    watchers.EmitChannelFound(document->GetGeneration(), in, 15); // bound now: never twice
    watchers.EmitChannelFound(document->GetGeneration(), in, 0);  // IMU: no marker
    EXPECT_EQ(Parameters()->m_sensors.size(), sensorsBefore + 1);
    EXPECT_EQ(Count(view.hints, kHintSensorAdded), 1u);

    // Removed by the operator, the same channel is not bound again while the flag stays set.
    Parameters()->RemoveSensor(marker);
    watchers.EmitChannelFound(document->GetGeneration(), in, 15);
    EXPECT_EQ(Parameters()->m_sensors.size(), sensorsBefore);

    // After reopening, no sensor is added automatically.
    ASSERT_TRUE(document->DoFileSave());
    ASSERT_EQ(docTemplate->OpenDocumentFile((folder / "p.vlprj").string()), document.get());
    EXPECT_FALSE(document->IsNewProject());
    const std::size_t reopened = Parameters()->m_sensors.size();
    watchers.EmitChannelFound(document->GetGeneration(), Parameters()->m_inputDataFile.get(), 15);
    EXPECT_EQ(Parameters()->m_sensors.size(), reopened);
}

TEST_F(ProjectDocumentTest, FileChangesCallTheWatchersAndSendHintsInOrder)
{
    const std::string path = WriteProject("p.vlprj");
    ASSERT_TRUE(docTemplate->OpenDocumentFile(path));
    Metier_Velmar::CVlmDataFile* in = Parameters()->m_inputDataFile.get();
    const std::string& p = in->m_path;
    // Each monitor event with the exact watcher calls expected, in order. Appeared stops without
    // forgetting and restarts. Grew drops only the last positions and restarts. Shrank and
    // Disappeared stop with forget and drop the first positions, last positions and time indexes;
    // only Shrank restarts, since a vanished file has nothing to read.
    struct Case {
        DataFileMonitorEvent event;
        std::vector<std::string> calls;
    } cases[] = {
        {DataFileMonitorEvent::Appeared, {"StopAnalyzer", "StartAnalyzer input"}},
        {DataFileMonitorEvent::Grew, {"InvalidateLastPositions " + p, "StartAnalyzer input"}},
        {DataFileMonitorEvent::Shrank,
         {"StopAnalyzer forget", "InvalidateFirstPositions " + p, "InvalidateLastPositions " + p,
          "InvalidateTimeIndexes " + p, "StartAnalyzer input"}},
        {DataFileMonitorEvent::Disappeared,
         {"StopAnalyzer forget", "InvalidateFirstPositions " + p, "InvalidateLastPositions " + p,
          "InvalidateTimeIndexes " + p}},
    };
    for (const Case& c : cases) {
        // Cleared per case, so each comparison holds only that event's calls and hints.
        watchers.calls.clear();
        view.hints.clear();
        view.objects.clear();
        watchers.EmitDataFileChanged(document->GetGeneration(), in, c.event);
        EXPECT_EQ(watchers.calls, c.calls) << int(c.event);
        // The layers of the file did not change: hint 43, with the file, after hint 46 when
        // what was read of the file may be gone.
        const bool lost = c.event == DataFileMonitorEvent::Shrank || c.event == DataFileMonitorEvent::Disappeared;
        const std::vector<int> expected = lost ? std::vector<int>{kHintDataFileShrank, kHintDataFileContentChanged}
                                               : std::vector<int>{kHintDataFileContentChanged};
        EXPECT_EQ(view.hints, expected) << int(c.event);
        // Every hint carries the data file itself as its object.
        EXPECT_EQ(view.objects, std::vector<Persistance::CObject*>(view.hints.size(), in));
    }
}

TEST_F(ProjectDocumentTest, ALayerChangeIsToldBeforeTheContentChange)
{
    const std::string path = WriteProject("p.vlprj");
    ASSERT_TRUE(docTemplate->OpenDocumentFile(path));
    Metier_Velmar::CVlmDataFile* output = Parameters()->m_outputDataFile.get();
    // The result file appears: its layers join the data model.
    testsupport::CPacketFileBuilder result = testsupport::CPacketFileBuilder::Velout();
    ASSERT_TRUE(result.Write(output->m_path));
    view.hints.clear();
    watchers.EmitDataFileChanged(document->GetGeneration(), output, DataFileMonitorEvent::Appeared);
    // The data model rebuilt hint comes before the content hint when the file brings layers.
    EXPECT_EQ(view.hints, (std::vector<int>{kHintDataModelRebuilt, kHintDataFileContentChanged}));
}

// An importer run again under the same name empties the file, then writes it anew in place:
// the monitor sees it shrink, then grow. Its layers come back once its description is whole,
// and it is then read again from its first packet.
TEST_F(ProjectDocumentTest, AFileEmptiedAndWrittenAgainInPlaceGetsItsLayersBack)
{
    const std::string path = WriteProject("p.vlprj");
    ASSERT_TRUE(docTemplate->OpenDocumentFile(path));
    Metier_Velmar::CVlmDataFile* output = Parameters()->m_outputDataFile.get();
    const std::string& p = output->m_path;
    testsupport::CPacketFileBuilder result = testsupport::CPacketFileBuilder::Velout();
    // One dated packet makes the whole file; a second one at 2 s makes the longer file.
    result.AddDatedPacket(0, 10'000'000, 40);
    const std::vector<std::uint8_t> whole = result.Bytes();
    result.AddDatedPacket(0, 20'000'000, 40);
    const std::vector<std::uint8_t> longer = result.Bytes();
    const auto layers = [&] {
        std::size_t count = 0;
        for (const auto& layer : document->GetProject()->GetDataModel()->m_layers)
            count += layer->m_dataFile == output ? 1 : 0;
        return count;
    };
    // Growth while the layers stand: only the last positions are dropped, and the analyzer starts
    // again without being stopped with forget.
    const std::vector<std::string> grown{"InvalidateLastPositions " + p, "StartAnalyzer output"};
    // A full reread: the analyzer stops and forgets what it read, all cached positions and time
    // indexes are dropped, and it starts over.
    const std::vector<std::string> readAgain{"StopAnalyzer forget", "InvalidateFirstPositions " + p,
                                             "InvalidateLastPositions " + p, "InvalidateTimeIndexes " + p,
                                             "StartAnalyzer output"};
    const std::vector<int> rebuilt{kHintDataModelRebuilt, kHintDataFileContentChanged};
    // What the views read of the file is dropped whenever it is read again.
    const std::vector<int> replaced{kHintDataModelRebuilt, kHintDataFileShrank, kHintDataFileContentChanged};
    const std::vector<int> content{kHintDataFileContentChanged};
    struct Step {
        const char* name;
        std::vector<std::uint8_t> bytes;
        DataFileMonitorEvent event;
        std::size_t layers;
        std::vector<int> hints;
        std::vector<std::string> calls;
    };
    // Layers are 4 once the description is whole, and 0 while the file is empty or holds only its
    // first 150 bytes. "whole again" arrives as Grew, yet it gets the reread calls and hints
    // because its layers came back. The next packet is then an ordinary Grew.
    const Step steps[] = {
        {"written", whole, DataFileMonitorEvent::Appeared, 4, rebuilt, {"StopAnalyzer", "StartAnalyzer output"}},
        {"emptied", {}, DataFileMonitorEvent::Shrank, 0, replaced, readAgain},
        {"its header only", {whole.begin(), whole.begin() + 150}, DataFileMonitorEvent::Grew, 0, content, grown},
        {"whole again", whole, DataFileMonitorEvent::Grew, 4, replaced, readAgain},
        {"one packet more", longer, DataFileMonitorEvent::Grew, 4, content, grown},
    };
    // The file must exist before the loop, because an fstream opened for both in and out does not
    // create one.
    ASSERT_TRUE(WriteFileBytes(p, ""));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Truncated and rewritten in place, so the file stays the same file on disk rather than
        // being replaced.
        std::filesystem::resize_file(p, 0);
        std::fstream(p, std::ios::in | std::ios::out | std::ios::binary)
            .write(reinterpret_cast<const char*>(step.bytes.data()), std::streamsize(step.bytes.size()));
        watchers.calls.clear();
        view.hints.clear();
        watchers.EmitDataFileChanged(document->GetGeneration(), output, step.event);
        EXPECT_EQ(layers(), step.layers);
        EXPECT_EQ(view.hints, step.hints);
        EXPECT_EQ(watchers.calls, step.calls);
    }
}

// A data file whose packets lie outside the mission's (another day's log, its offset taken
// from its start time) gets one warning line with both spans; one that overlaps gets none.
// The dates are those the analyzers found: the line comes with the end of the file's scan.
TEST_F(ProjectDocumentTest, AFileAddedOutsideTheMissionIsToldInTheOutputPanel)
{
    ASSERT_TRUE(docTemplate->OpenDocumentFile(WriteProject("p.vlprj")));
    Parameters()->m_timeOriginKnown = true;
    // A known time origin; the tick value only serves as the base for the offsets below.
    Parameters()->m_timeOrigin.SetTicks(635'000'000'000'000'000ULL);
    constexpr std::int64_t kSecond = 10'000'000;
    constexpr std::int64_t kDay = 86'400 * kSecond;
    Metier_Velmar::CVlmDataFile* mission = Parameters()->m_inputDataFile.get();
    // The mission spans 1 s to 2 s. Its analyzer's end is sent first, so each added file is
    // compared as soon as its own scan ends.
    watchers.packetSpans[mission->m_path] = {PacketSpan::State::Known, CDateTimeSpan(kSecond),
                                             CDateTimeSpan(2 * kSecond)};
    watchers.EmitAnalyzerEnded(document->GetGeneration(), mission);
    struct Case {
        const char* name;
        std::int64_t first, last; // its packets' dates
        std::int64_t offset;      // its start time minus the project's reference date
        std::string spans;        // empty: no line
    };
    // Touching counts as overlap: a first date of 2 s equals the mission's last. The file of
    // another day starts 2803 days before the origin, so its 1 s becomes 1 - 2803 × 86,400 =
    // -242,179,199 s, and its 2 s becomes -242,179,198 s.
    const Case cases[] = {
        {"overlapping", 3 * kSecond / 2, 4 * kSecond, 0, ""},
        {"touching the end", 2 * kSecond, 4 * kSecond, 0, ""},
        {"after", 3 * kSecond, 4 * kSecond, 0, "(3.0000000 s to 4.0000000 s)"},
        {"another day", kSecond, 2 * kSecond, -2803 * kDay, "(-242179199.0000000 s to -242179198.0000000 s)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        using namespace Persistance_Kvf_Velin;
        // A new name per case, so each add creates a distinct data file.
        const std::string added = (folder / ("added" + std::to_string(++n) + ".velin")).string();
        ASSERT_TRUE(velintest::WriteVelinFile(added, {{E_velinGps1, c.first}, {E_velinGps1, c.last}}));
        // The file dialog's queued answer and the detected type let the add command take this file
        // without a real dialog.
        services.fileAnswers.push_back(added);
        detection.types[added] = kDataFilePacketFile;
        StartTimeAndPosition start;
        start.timeFound = true;
        // The file's start time is the origin plus the case's offset, which moves its spans onto
        // the mission's time scale.
        start.timeOrigin.SetTicks(Parameters()->m_timeOrigin.GetTicks() + c.offset);
        watchers.startResultsByPath[added] = start;
        watchers.packetSpans[added] = {PacketSpan::State::Known, CDateTimeSpan(c.first), CDateTimeSpan(c.last)};
        frame.output.clear();
        EXPECT_TRUE(document->OnCommand(ID_ADD_DATA_FILE));
        Metier_Velmar::CVlmDataFile* file = Parameters()->m_externalDataFiles.back().get();
        ASSERT_EQ(file->m_path, added);
        // Nothing is printed at add time; the comparison waits for the file's scan to end.
        EXPECT_TRUE(frame.output.empty()) << testing::PrintToString(frame.output);
        watchers.EmitAnalyzerEnded(document->GetGeneration(), file);
        if (c.spans.empty())
            EXPECT_TRUE(frame.output.empty()) << testing::PrintToString(frame.output);
        else
            EXPECT_EQ(frame.output, std::vector<std::string>{"WARNING : Data file " + added + " " + c.spans +
                                                             " does not overlap the mission (1.0000000 s to "
                                                             "2.0000000 s)"});
        // Later scans of either file (the file grew) say nothing more.
        const std::vector<std::string> told = frame.output;
        // Another scan of each file after the first comparison must not repeat the line.
        watchers.StartAnalyzer(document->GetGeneration(), file, AnalyzerKind::InputFile);
        watchers.EmitAnalyzerEnded(document->GetGeneration(), file);
        watchers.EmitAnalyzerEnded(document->GetGeneration(), mission);
        EXPECT_EQ(frame.output, told);
    }
}

// An added file waits until its scan and the main input's have both ended; a file whose
// dates cannot be known (damage before its end, or in the main input) or that went away
// meanwhile is dropped without a word, and so are the notices of an emptied document.
TEST_F(ProjectDocumentTest, AnAddedFileIsComparedWhenBothScansHaveEnded)
{
    constexpr std::int64_t kSecond = 10'000'000;
    // The added file spans 3 s to 4 s against a mission of 1 s to 2 s, so any comparison that runs
    // prints one line.
    const PacketSpan known{PacketSpan::State::Known, CDateTimeSpan(3 * kSecond), CDateTimeSpan(4 * kSecond)};
    const PacketSpan missionKnown{PacketSpan::State::Known, CDateTimeSpan(kSecond), CDateTimeSpan(2 * kSecond)};
    // Default-constructed, used here as a span whose dates could not be found.
    const PacketSpan unknown{};
    enum class Step { MissionEnds, FileEnds, FileRemoved, DocumentEmptied };
    struct Case {
        const char* name;
        PacketSpan file, mission;
        std::vector<Step> steps; // after the add, in order
        bool told;
    };
    const Case cases[] = {
        {"file then main input", known, missionKnown, {Step::FileEnds, Step::MissionEnds}, true},
        {"main input then file", known, missionKnown, {Step::MissionEnds, Step::FileEnds}, true},
        {"only the main input ended", known, missionKnown, {Step::MissionEnds}, false},
        {"file damaged", unknown, missionKnown, {Step::FileEnds, Step::MissionEnds, Step::FileEnds}, false},
        {"main input damaged", known, unknown, {Step::MissionEnds, Step::FileEnds}, false},
        {"file removed", known, missionKnown, {Step::FileRemoved, Step::MissionEnds, Step::FileEnds}, false},
        {"document emptied", known, missionKnown, {Step::MissionEnds, Step::DocumentEmptied, Step::FileEnds}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh project file per case, so nothing from an earlier case's files carries over.
        ASSERT_TRUE(document->OnOpenDocument(WriteProject("p" + std::to_string(++n) + ".vlprj")));
        Metier_Velmar::CVlmDataFile* mission = Parameters()->m_inputDataFile.get();
        const std::string added = (folder / ("added" + std::to_string(n) + ".velin")).string();
        ASSERT_TRUE(velintest::WriteVelinFile(added, {{Persistance_Kvf_Velin::E_velinGps1, 3 * kSecond}}));
        services.fileAnswers.push_back(added);
        detection.types[added] = kDataFilePacketFile;
        watchers.packetSpans[mission->m_path] = c.mission;
        watchers.packetSpans[added] = c.file;
        frame.output.clear();
        EXPECT_TRUE(document->OnCommand(ID_ADD_DATA_FILE));
        Metier_Velmar::CVlmDataFile* file = Parameters()->m_externalDataFiles.back().get();
        // Taken right after the add and used for every step, so after DocumentEmptied the file's
        // end arrives with the old generation.
        const DocumentGeneration generation = document->GetGeneration();
        for (Step step : c.steps) {
            switch (step) {
            case Step::MissionEnds: watchers.EmitAnalyzerEnded(generation, mission); break;
            case Step::FileEnds: watchers.EmitAnalyzerEnded(generation, file); break;
            case Step::FileRemoved: document->RemoveDataFile(file); break;
            case Step::DocumentEmptied: document->DeleteContents(); break;
            }
        }
        // A line appears only when both scans ended with known spans while the file and the
        // project were still there.
        EXPECT_EQ(frame.output.size(), c.told ? 1u : 0u) << testing::PrintToString(frame.output);
    }
}

TEST_F(ProjectDocumentTest, StaleNoticesAreDropped)
{
    // A second fake that queues its notices on a manual dispatcher and sends them to the same
    // document, so they can be delivered late.
    testsupport::ManualDispatcher dispatcher;
    testsupport::FakeDataFileWatchers queued(&dispatcher);
    queued.SetNoticeSink(document.get());
    const std::string path = WriteProject("p.vlprj");
    ASSERT_TRUE(docTemplate->OpenDocumentFile(path));
    Metier_Velmar::CVlmDataFile* in = Parameters()->m_inputDataFile.get();
    const DocumentGeneration generation = document->GetGeneration();
    // Queued while the project is open, delivered after it was dropped: its files are gone.
    queued.EmitChannelFound(generation, in, 15);
    queued.EmitDataFileChanged(generation, in, DataFileMonitorEvent::Shrank);
    // Emptying the document changes its generation.
    document->DeleteContents();
    EXPECT_NE(document->GetGeneration(), generation);
    view.hints.clear();
    watchers.calls.clear();
    // Both queued notices are delivered, yet they leave no hint and no watcher call.
    EXPECT_EQ(dispatcher.Pump(), 2u);
    EXPECT_TRUE(view.hints.empty());
    EXPECT_TRUE(watchers.calls.empty());

    // A notice of the right generation naming a file the project does not have.
    ASSERT_TRUE(docTemplate->OpenDocumentFile(path));
    // The generation is right, but the file object is not one the project owns, so the notices are
    // ignored.
    Metier_Velmar::CVlmDataFile stranger("/elsewhere/x.velin", nullptr);
    view.hints.clear();
    watchers.EmitChannelFound(document->GetGeneration(), &stranger, 15);
    watchers.EmitDataFileChanged(document->GetGeneration(), &stranger, DataFileMonitorEvent::Grew);
    EXPECT_TRUE(view.hints.empty());
}

TEST_F(ProjectDocumentTest, SaveAsNamesTheResultFileOnce)
{
    const std::string path = WriteProject("p.vlprj");
    ASSERT_TRUE(docTemplate->OpenDocumentFile(path));
    view.hints.clear();
    // A new folder and name, so the result path becomes sub/run.velout.
    const std::string run = (folder / "sub" / "run.vlprj").string();
    std::filesystem::create_directories(folder / "sub");
    services.fileAnswers.push_back(run);
    EXPECT_TRUE(document->OnCommand(ID_FILE_SAVE_AS));
    EXPECT_EQ(Parameters()->m_outputDataFile->m_path, (folder / "sub" / "run.velout").string());
    // A single rename hint for the new result path.
    EXPECT_EQ(view.hints, std::vector<int>{kHintResultFileNameChanged});
    EXPECT_EQ(document->GetPathName(), run);
    ASSERT_EQ(services.fileDialogs.size(), 1u);
    // The Save As dialog proposes .vlprj and asks before overwriting a file.
    EXPECT_EQ(services.fileDialogs[0].options.defaultExtension, ".vlprj");
    EXPECT_TRUE(services.fileDialogs[0].options.overwritePrompt);

    document->SetModifiedFlags();
    // A plain Save keeps the name, so the result path stays and no second hint is sent.
    EXPECT_TRUE(document->OnCommand(ID_FILE_SAVE)); // same name: nothing to tell
    EXPECT_EQ(view.hints, std::vector<int>{kHintResultFileNameChanged});
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(document->IsParametersChanged());
    EXPECT_EQ(recent->Get(0), run);
}

TEST_F(ProjectDocumentTest, AFailedSaveKeepsTheFileTheFlagsAndTheResultPath)
{
    const std::string path = WriteProject("p.vlprj");
    // A different equipment code gives the target different bytes from the open project's, so an
    // overwrite would show.
    const std::string target = WriteProject("target.vlprj", 14);
    const std::string before = ReadFileBytes(target);
    ASSERT_TRUE(docTemplate->OpenDocumentFile(path));
    const std::string result = Parameters()->m_outputDataFile->m_path;
    document->SetModifiedFlags();
    view.hints.clear();

    // Room for part of the file only.
    rlimit saved{};
    // The file size limit is lowered to 64 bytes, or to the hard limit if that is lower, so the
    // save's write fails partway.
    getrlimit(RLIMIT_FSIZE, &saved);
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; with the
    // signal ignored, the write fails with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited{std::min<rlim_t>(64, saved.rlim_max), saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limited);
    const bool saved_ok = document->DoSave(target);
    // The limit and the handler are restored before any assertion, so later writes are not capped.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved_ok);
    // The failed save leaves the target's former bytes in place.
    EXPECT_EQ(ReadFileBytes(target), before);
    EXPECT_EQ(Parameters()->m_outputDataFile->m_path, result);
    // Two rename hints: the result path moved for the target, then moved back, as its unchanged
    // value shows.
    EXPECT_EQ(view.hints, (std::vector<int>{kHintResultFileNameChanged, kHintResultFileNameChanged}));
    ASSERT_EQ(services.MessageIds(), std::vector<int>{kMsgSaveProjectFailed});
    // The message names the target path.
    EXPECT_NE(services.messages[0].text.find(target), std::string::npos);
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(document->IsParametersChanged());
    EXPECT_EQ(document->GetPathName(), path);
}

TEST_F(ProjectDocumentTest, SaveGoesThroughALinkAndNotOverAReadOnlyFile)
{
    // Through a link in another folder: the file it names is replaced, the link stays.
    const std::string target = WriteProject("target.vlprj", 14);
    std::filesystem::create_directories(folder / "links");
    const std::string link = (folder / "links" / "p.vlprj").string();
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(docTemplate->OpenDocumentFile(link));
    // The stored input is resolved from the folder of the link's target, not from the links
    // folder.
    EXPECT_EQ(Parameters()->m_inputDataFile->m_path, input); // relative to the target's folder
    Parameters()->m_defaultOutputRate = 7.0;
    document->SetModifiedFlags();
    EXPECT_TRUE(document->DoFileSave());
    // The save replaces the target's content but keeps the link as a link.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    std::string error;
    auto saved = Metier_Velmar::ReadProjectFile(target, error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(saved->GetParameters()->m_defaultOutputRate, 7.0);
    EXPECT_EQ(saved->GetParameters()->m_inputDataFile->m_path, input);
    EXPECT_TRUE(services.messages.empty());

    // A read-only file in a writable folder is refused like a read-only folder; a read-only
    // folder refuses only a user other than the superuser.
    const std::string readOnly = WriteProject("read-only.vlprj");
    std::filesystem::create_directories(folder / "locked");
    const std::string inLockedFolder = (folder / "locked" / "p.vlprj").string();
    shelltest::WriteTestProject(inLockedFolder, input, (folder / "in.velout").string(), 9);
    ::chmod(readOnly.c_str(), 0444);
    ::chmod((folder / "locked").c_str(), 0555);
    // A read-only folder does not stop the superuser, so that case is skipped when running as
    // root.
    for (const std::string& path : {readOnly, inLockedFolder}) {
        if (path == inLockedFolder && ::geteuid() == 0)
            continue;
        SCOPED_TRACE(path);
        const std::string before = ReadFileBytes(path);
        ASSERT_TRUE(docTemplate->OpenDocumentFile(path));
        document->SetModifiedFlags();
        services.messages.clear();
        EXPECT_FALSE(document->DoFileSave());
        ASSERT_EQ(services.MessageIds(), std::vector<int>{kMsgSaveProjectFailed});
        EXPECT_NE(services.messages[0].text.find(path), std::string::npos) << services.messages[0].text;
        EXPECT_EQ(ReadFileBytes(path), before);
        EXPECT_TRUE(document->IsModified());
        // Cleared so the next open in the loop does not prompt to save this document.
        document->SetModifiedFlag(false);
    }
    ::chmod((folder / "locked").c_str(), 0755);
}

// The data paths of a project read from the bytes of `file` as if it lay at `at`: where the
// paths it stores lead from there.
namespace {

// On failure the first element holds the error text, so a mismatch shows why the load failed.
std::pair<std::string, std::string> StoredPathsFrom(const std::string& file, const std::string& at)
{
    std::string error;
    auto project = Metier_Velmar::LoadProject(ReadFileBytes(file), at, error);
    if (!project)
        return {"unreadable: " + error, {}};
    return {project->GetParameters()->m_inputDataFile->m_path, project->GetParameters()->m_outputDataFile->m_path};
}

} // namespace

// Opened through a link, whatever its kind, the project's data paths are taken from the folder
// of the file the link leads to; a save stores them, input and result alike, relative to that
// same folder, and leaves the result beside the real file.
TEST_F(ProjectDocumentTest, ALinkedProjectKeepsItsDataPathsInTheRealFolder)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link -> target, under the case's folder
        std::vector<std::string> folders;
    };
    // Four link layouts, each built under its own root folder; <abs> is replaced by that root when
    // the link is made.
    const Case cases[] = {
        {"relative link", {{"p/mission.vlprj", "real/mission.vlprj"}}, {}},
        {"absolute link", {{"p/mission.vlprj", "<abs>/p/real/mission.vlprj"}}, {}},
        {"two links, each relative to its folder",
         {{"p/mission.vlprj", "../q/hop.vlprj"}, {"q/hop.vlprj", "../p/real/mission.vlprj"}},
         {"q"}},
        {"through a linked folder, climbing out of it",
         {{"p/up", "real/sub"}, {"p/mission.vlprj", "up/../mission.vlprj"}},
         {"p/real/sub"}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = folder / ("case" + std::to_string(index++));
        const fs::path real = root / "p" / "real";
        fs::create_directories(real);
        for (const std::string& sub : c.folders)
            fs::create_directories(root / sub);
        const std::string project = (real / "mission.vlprj").string();
        const std::string in = (real / "mission.velin").string();
        const std::string out = (real / "mission.velout").string();
        ASSERT_TRUE(WriteInput(in));
        shelltest::WriteTestProject(project, in, out, 9);
        for (auto [link, target] : c.links) {
            // Drops the five characters of <abs> and puts the case's root in front.
            if (target.rfind("<abs>", 0) == 0)
                target = root.string() + target.substr(5);
            // Links are created as written, so a relative target is resolved from the link's own
            // folder.
            fs::create_symlink(target, root / link);
        }
        const std::string link = (root / "p" / "mission.vlprj").string();

        ASSERT_TRUE(docTemplate->OpenDocumentFile(link));
        EXPECT_EQ(Parameters()->m_inputDataFile->m_path, in);
        EXPECT_EQ(Parameters()->m_outputDataFile->m_path, out);
        Parameters()->m_defaultOutputRate = 7.0;
        document->SetModifiedFlags();
        view.hints.clear();
        services.messages.clear();
        EXPECT_TRUE(document->DoFileSave());
        EXPECT_TRUE(services.messages.empty());
        // No rename hint, because the save keeps the result where it was.
        EXPECT_EQ(Count(view.hints, kHintResultFileNameChanged), 0u);
        EXPECT_EQ(Parameters()->m_outputDataFile->m_path, out);
        EXPECT_TRUE(fs::is_symlink(link));
        // No result file appears beside the link.
        EXPECT_FALSE(fs::exists(root / "p" / "mission.velout"));

        // Both stored relative to the real file's folder.
        EXPECT_EQ(StoredPathsFrom(project, "/moved/mission.vlprj"),
                  std::make_pair(std::string("/moved/mission.velin"), std::string("/moved/mission.velout")));

        // Through the link or not, the same files.
        for (const std::string& path : {link, project}) {
            SCOPED_TRACE(path);
            ASSERT_TRUE(docTemplate->OpenDocumentFile(path));
            EXPECT_EQ(Parameters()->m_defaultOutputRate, 7.0);
            EXPECT_EQ(Parameters()->m_inputDataFile->m_path, in);
            EXPECT_EQ(Parameters()->m_outputDataFile->m_path, out);
        }
    }
}

// Save As onto a link whose file is yet to be written: the file it leads to is written, the
// link stays, and the result is named after that file, in its folder.
TEST_F(ProjectDocumentTest, SaveAsOntoALinkNamesTheResultAfterTheFileWritten)
{
    namespace fs = std::filesystem;
    ASSERT_TRUE(docTemplate->OpenDocumentFile(WriteProject("p.vlprj")));
    fs::create_directories(folder / "runs");
    const std::string link = (folder / "current.vlprj").string();
    // A dangling relative link that leads to runs/mission.vlprj beside it, which is not written
    // yet.
    fs::create_symlink("runs/mission.vlprj", link);
    services.fileAnswers.push_back(link);
    view.hints.clear();

    EXPECT_TRUE(document->OnCommand(ID_FILE_SAVE_AS));
    EXPECT_TRUE(services.messages.empty());
    const std::string written = (folder / "runs" / "mission.vlprj").string();
    const std::string result = (folder / "runs" / "mission.velout").string();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_regular_file(written));
    EXPECT_EQ(Parameters()->m_outputDataFile->m_path, result);
    EXPECT_EQ(view.hints, std::vector<int>{kHintResultFileNameChanged});
    // The document keeps the link as its path name, while the written file and the result follow
    // the link's target.
    EXPECT_EQ(document->GetPathName(), link);
    // The input lies one folder above the written file and is stored relative to it, so
    // /moved/runs gives /moved/in.velin.
    EXPECT_EQ(StoredPathsFrom(written, "/moved/runs/mission.vlprj"),
              std::make_pair(std::string("/moved/in.velin"), std::string("/moved/runs/mission.velout")));

    ASSERT_TRUE(docTemplate->OpenDocumentFile(link));
    EXPECT_EQ(Parameters()->m_inputDataFile->m_path, input);
    EXPECT_EQ(Parameters()->m_outputDataFile->m_path, result);
}

TEST_F(ProjectDocumentTest, BadProjectFilesEndInTheWizardAndStayAsTheyWere)
{
    const std::string good = WriteProject("good.vlprj");
    const std::string goodBytes = ReadFileBytes(good);
    std::string otherClass = goodBytes;
    const std::size_t name = otherClass.find("CVlmProject");
    ASSERT_NE(name, std::string::npos);
    // Replaced by a name of the same 11 characters, so the offsets after it are unchanged.
    otherClass.replace(name, 11, "CVlmProjecX");
    std::string version4 = goodBytes;
    const std::size_t versionAt = name + 11; // the project's version follows its class
    // The byte after the class name is expected to hold 3; the test expects the reader to refuse a
    // 4.
    ASSERT_EQ(version4[versionAt], 3);
    version4[versionAt] = 4;
    std::string random(700, '\0');
    // Deterministic filler bytes, so every run reads the same content.
    for (std::size_t i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    // missing has no bytes and is never written, so its open fails on an absent file.
    const std::pair<const char*, std::string> files[] = {
        {"missing.vlprj", std::string()},      {"random.vlprj", random},
        {"cut.vlprj", goodBytes.substr(0, goodBytes.size() / 2)}, {"other.vlprj", otherClass},
        {"version4.vlprj", version4},
    };
    for (const auto& [fileName, bytes] : files) {
        SCOPED_TRACE(fileName);
        const std::string path = (folder / fileName).string();
        if (!bytes.empty()) {
            ASSERT_TRUE(WriteFileBytes(path, bytes));
        }
        // A good project is loaded first, so each failed open shows what becomes of an open
        // document.
        ASSERT_TRUE(docTemplate->OpenDocumentFile(good));
        services.messages.clear();
        wizardRuns = 0;

        // The failed open returns null, reports the path, and falls back to the wizard, which is
        // cancelled because no project is queued.
        EXPECT_EQ(docTemplate->OpenDocumentFile(path), nullptr);
        ASSERT_EQ(services.MessageIds(), std::vector<int>{kMsgOpenProjectFailed});
        EXPECT_NE(services.messages[0].text.find(path), std::string::npos) << services.messages[0].text;
        EXPECT_EQ(wizardRuns, 1);
        EXPECT_EQ(document->GetProject(), nullptr); // the wizard was cancelled
        EXPECT_FALSE(document->IsModified());
        EXPECT_EQ(frame.title, "Untitled");
        // Opening never writes: a missing file stays missing and the others keep their bytes.
        if (bytes.empty())
            EXPECT_FALSE(std::filesystem::exists(path));
        else
            EXPECT_EQ(ReadFileBytes(path), bytes);
    }
}

TEST_F(ProjectDocumentTest, DataFileVersionsAreCheckedOnOpen)
{
    // The main input cannot be read at all; two additional files are outdated.
    const std::string path = WriteProject("p.vlprj");
    std::string error;
    auto project = Metier_Velmar::ReadProjectFile(path, error);
    ASSERT_NE(project, nullptr) << error;
    testsupport::CPacketFileBuilder outdated;
    // A packet file with one channel and one definition, used here as the outdated format the open
    // checks for.
    outdated.AddChannel(0, "IMU", "", 0);
    outdated.AddDefinition(0, 1, {{"Date", 8}});
    outdated.AddDatedPacket(0, 1, 40);
    const std::string old1 = (folder / "old1.velin").string();
    const std::string old2 = (folder / "old2.velin").string();
    for (const std::string& old : {old1, old2}) {
        ASSERT_TRUE(WriteInput(old));
        // Added while it holds a current input, then overwritten with the outdated packets.
        ASSERT_NE(project->AddDataFile(old), nullptr);
        ASSERT_TRUE(outdated.Write(old));
    }
    ASSERT_TRUE(Metier_Velmar::WriteProjectFile(*project, path, error)) << error;
    // The text is 17 bytes long, which is the count given in the expected reason.
    ASSERT_TRUE(WriteFileBytes(input, "not a packet file")); // cut in its header

    // Ok closes the unreadable-input message and Yes accepts the upgrade; the renew dialogs get
    // true and then false, one per outdated file, in the project's order.
    services.messageAnswers = {MessageAnswer::Ok, MessageAnswer::Yes};
    services.renewAnswers = {true, false};
    ASSERT_TRUE(docTemplate->OpenDocumentFile(path));
    EXPECT_EQ(services.MessageIds(), (std::vector<int>{kMsgDataFileUnreadable, kMsgUpgradeDataFiles}));
    EXPECT_EQ(services.messages[0].arguments,
              (std::vector<std::string>{input, "its header is cut short (the file ends after 17 bytes)"}));
    EXPECT_EQ(services.messages[1].buttons, MessageButtons::YesNo);
    EXPECT_EQ(services.renewDialogs, (std::vector<std::string>{old1, old2}));
    EXPECT_NE(document->GetProject(), nullptr); // the project stays open

    // No: nothing is updated.
    services.messages.clear();
    services.renewDialogs.clear();
    services.messageAnswers = {MessageAnswer::Ok, MessageAnswer::No};
    document->OnCloseDocument();
    ASSERT_TRUE(docTemplate->OpenDocumentFile(path));
    EXPECT_EQ(services.MessageIds(), (std::vector<int>{kMsgDataFileUnreadable, kMsgUpgradeDataFiles}));
    // After No, no renew dialog is shown.
    EXPECT_TRUE(services.renewDialogs.empty());
}

// A result left partial (a run stopped in its merge, say): the project opens whole. A result
// whose header cannot be read is named with the reason; one cut among its packets is read as
// far as it goes, without a word.
TEST_F(ProjectDocumentTest, APartialResultIsNamedWithItsReasonAndTheProjectStillOpens)
{
    const std::string path = WriteProject("p.vlprj");
    const std::string output = (folder / "in.velout").string();
    std::vector<velouttest::SResult> records(3);
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].ticks = std::int64_t(i + 1) * 10'000'000;
    ASSERT_TRUE(velouttest::WriteVeloutFile(output, records));
    const std::string whole = ReadFileBytes(output);
    std::size_t headerSize = 0;
    {
        Persistance_Kvf_Velout::CKvfVeloutFileV2 file;
        ASSERT_TRUE(file.Open(output, false));
        // The offset of the first packet is the header's size, definitions included; the cases cut
        // the file before and after it.
        headerSize = std::size_t(file.GetFirstPacketPosition().GetOffset());
        ASSERT_GT(headerSize, 500u);
        ASSERT_GT(whole.size(), headerSize);
    }
    const auto cutShort = [](std::size_t size) {
        return "its header is cut short (the file ends after " + std::to_string(size) + " bytes)";
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason; // empty: the result is shown
    };
    // A file cut before its first packet is named with a reason; a file cut inside its last packet
    // is read without a message.
    const Case cases[] = {
        {"empty", "", "the file is empty"},
        {"cut in its header", whole.substr(0, 60), cutShort(60)},
        {"cut in its definitions", whole.substr(0, headerSize - 40), cutShort(headerSize - 40)},
        {"its last packet cut", whole.substr(0, whole.size() - 10), ""},
    };
    const auto layersOf = [&](const Metier_Velmar::CVlmDataFile* file) {
        std::size_t count = 0;
        for (const auto& layer : document->GetProject()->GetDataModel()->m_layers)
            count += layer->m_dataFile == file ? 1 : 0;
        return count;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileBytes(output, c.bytes));
        // Closed before the open, so each case loads the project from disk against the new result
        // bytes.
        document->OnCloseDocument();
        frame.title.clear();
        services.messages.clear();

        ASSERT_EQ(docTemplate->OpenDocumentFile(path), document.get());
        ASSERT_NE(Parameters(), nullptr);
        EXPECT_EQ(document->GetPathName(), path);
        EXPECT_EQ(frame.title, "p.vlprj");
        EXPECT_FALSE(document->IsModified());
        // The project opens directly, and the wizard is never run.
        EXPECT_EQ(wizardRuns, 0);
        EXPECT_EQ(Parameters()->m_outputDataFile->m_path, output);
        EXPECT_GT(layersOf(Parameters()->m_inputDataFile.get()), 0u);
        if (c.reason.empty()) {
            EXPECT_TRUE(services.messages.empty()) << testing::PrintToString(services.MessageIds());
            EXPECT_GT(layersOf(Parameters()->m_outputDataFile.get()), 0u);
        } else {
            ASSERT_EQ(services.MessageIds(), std::vector<int>{kMsgDataFileUnreadable});
            EXPECT_EQ(services.messages[0].icon, MessageIcon::Warning);
            // The full message text, with the reason appended after the path.
            EXPECT_EQ(services.messages[0].text, "Failed to load file\n\n" + output + "\n\nReason: " + c.reason);
            EXPECT_EQ(layersOf(Parameters()->m_outputDataFile.get()), 0u);
        }
        // Opening leaves the result's bytes as they were.
        EXPECT_EQ(ReadFileBytes(output), c.bytes);
    }
}

TEST_F(ProjectDocumentTest, MissingDataFilesAreNamedOnceInTheOutputPanel)
{
    const std::string path = WriteProject("p.vlprj");
    // Without its input the project still opens, and the loss is reported as one output line, not
    // a message box.
    std::filesystem::remove(input);
    ASSERT_TRUE(docTemplate->OpenDocumentFile(path));
    EXPECT_EQ(frame.output, std::vector<std::string>{"Data file not found: " + input});
    EXPECT_TRUE(services.messages.empty());

    // Something there that is no file is named for what it is, not as missing.
    document->OnCloseDocument();
    frame.output.clear();
    // A folder now stands at the input's path.
    std::filesystem::create_directory(input);
    ASSERT_TRUE(docTemplate->OpenDocumentFile(path));
    EXPECT_EQ(frame.output,
              std::vector<std::string>{"Data file cannot be used: " + input + " (not a regular file (a folder))"});
}

TEST_F(ProjectDocumentTest, ParametersFilesAreDeletedWithTheProjectAndForgotten)
{
    const std::string path = WriteProject("p.vlprj");
    ASSERT_TRUE(docTemplate->OpenDocumentFile(path));
    const std::string parameters = (folder / "SIM1.tmp").string();
    ASSERT_TRUE(WriteFileBytes(parameters, "x"));
    // A temporary parameters file registered with the document.
    document->GetParametersFiles().push_back(parameters);
    document->DeleteContents();
    EXPECT_FALSE(std::filesystem::exists(parameters));
    EXPECT_TRUE(document->GetParametersFiles().empty());
    // A later file of the same name (another instance's) is left alone.
    ASSERT_TRUE(WriteFileBytes(parameters, "y"));
    // The first DeleteContents cleared the list, so this new file is not removed.
    document->DeleteContents();
    EXPECT_TRUE(std::filesystem::exists(parameters));
}

TEST_F(ProjectDocumentTest, RefusalsWhileTheEngineRuns)
{
    const std::string path = WriteProject("p.vlprj");
    ASSERT_TRUE(docTemplate->OpenDocumentFile(path));
    // A child that runs until terminated stands for the engine.
    faketest::UseScript(folder / "script", {"hang"});
    ASSERT_TRUE(document->GetEngineRun().GetProcess().StartRemote({faketest::FakeChild()}));
    EXPECT_TRUE(document->IsSimulationRunning());
    EXPECT_FALSE(document->CanCloseFrame());
    // Save As is handled but refused with a message, and no file dialog opens.
    EXPECT_TRUE(document->OnCommand(ID_FILE_SAVE_AS));
    // The first message comes from CanCloseFrame, the second from Save As.
    EXPECT_EQ(services.MessageIds(), (std::vector<int>{kMsgStopBeforeExit, kMsgStopBeforeSaveAs}));
    EXPECT_TRUE(services.fileDialogs.empty());
    document->GetEngineRun().GetProcess().Terminate();
    EXPECT_FALSE(document->IsSimulationRunning());
    EXPECT_TRUE(document->CanCloseFrame());
}

TEST_F(ProjectDocumentTest, SavePromptOfAModifiedProject)
{
    const std::string path = WriteProject("p.vlprj");
    ASSERT_TRUE(docTemplate->OpenDocumentFile(path));
    document->SetModifiedFlags();
    services.messageAnswers = {MessageAnswer::Cancel};
    // Cancel at the save prompt stops New before the wizard runs, and the project stays.
    EXPECT_EQ(docTemplate->OpenDocumentFile(std::nullopt), nullptr); // Cancel: nothing happens
    EXPECT_EQ(wizardRuns, 0);
    EXPECT_NE(document->GetProject(), nullptr);
    EXPECT_EQ(services.messages.back().textId, kMsgAskToSave);
    EXPECT_EQ(services.messages.back().arguments, std::vector<std::string>{path});

    services.messageAnswers = {MessageAnswer::No};
    EXPECT_TRUE(document->CanCloseFrame()); // No: the changes are dropped
    services.messageAnswers = {MessageAnswer::Yes};
    // Removed so that Yes is seen to write the file anew under its name.
    std::filesystem::remove(path);
    EXPECT_TRUE(document->CanCloseFrame()); // Yes: saved under its name
    EXPECT_FALSE(document->IsModified());
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(ProjectDocumentTest, AddCommandsFollowTheSensorLimitsAndTheEquipment)
{
    // With no project, each command is handled yet disabled.
    for (int id : {ID_ADD_DATA_FILE, ID_ADD_SENSOR_GPS, ID_ADD_ZUPT, ID_ADD_ALTITUDE_MODE, ID_FILE_SAVE,
                   ID_FILE_SAVE_AS, ID_TOOLS_EXPORT, ID_FILE_EXPORT}) {
        SCommandState state;
        EXPECT_TRUE(document->OnUpdateCommand(id, state)) << id;
        EXPECT_FALSE(state.enabled) << id; // no project
    }
    const std::string path = WriteProject("p.vlprj", 9);
    ASSERT_TRUE(docTemplate->OpenDocumentFile(path));
    const auto enabled = [this](int id) {
        SCommandState state;
        EXPECT_TRUE(document->OnUpdateCommand(id, state)) << id;
        return state.enabled;
    };
    EXPECT_TRUE(enabled(ID_ADD_ALTITUDE_MODE));
    EXPECT_FALSE(enabled(ID_FILE_EXPORT));
    EXPECT_TRUE(enabled(ID_TOOLS_EXPORT));
    SCommandState unhandled;
    // Not the document's command: OnUpdateCommand returns false, so a router would ask the next
    // target.
    EXPECT_FALSE(document->OnUpdateCommand(ID_ADD_REJECTION, unhandled)); // the processing view's
    // GPS: three at most.
    while (Parameters()->CanAddSensorGps()) {
        EXPECT_TRUE(enabled(ID_ADD_SENSOR_GPS));
        const std::size_t before = Parameters()->m_sensors.size();
        document->OnCommand(ID_ADD_SENSOR_GPS);
        ASSERT_EQ(Parameters()->m_sensors.size(), before + 1);
    }
    EXPECT_FALSE(enabled(ID_ADD_SENSOR_GPS));
    // Depth: one.
    EXPECT_TRUE(enabled(ID_ADD_SENSOR_DEPTH));
    document->OnCommand(ID_ADD_SENSOR_DEPTH);
    EXPECT_FALSE(enabled(ID_ADD_SENSOR_DEPTH));
    // Codes 13, 14 and 15 give modes 2, 1 and 2 in ModeOf, whose menus carry no altitude-mode
    // command; code 2, giving mode 3, offers it.
    for (int code : {13, 14, 15}) {
        Parameters()->m_insConfiguration->m_insType->m_equipment = code;
        EXPECT_FALSE(enabled(ID_ADD_ALTITUDE_MODE)) << code;
    }
    Parameters()->m_insConfiguration->m_insType->m_equipment = 2;
    EXPECT_TRUE(enabled(ID_ADD_ALTITUDE_MODE));
}
