// The document's watchers: analyzers per file started, resumed and forgotten, the first
// results of an input file, a result file replaced on disk, and the end of the watchers.
#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfFile.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "gui/viewing/DataFileWatchers.h"
#include "gui/viewing/DataQuery.h"
#include "model/files/DataFile.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/ManualDispatcher.h"
#include "testsupport/kvf/PacketFileBuilder.h"
#include "testsupport/kvf/TestReaderSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace Application_Velmar;
using namespace Persistance_Kvf_Velin;
using Outils_Application::AnalyzerKind;
using testsupport::CPacketFileBuilder;
using testsupport::CTestReaderSource;
using namespace std::chrono_literals;

namespace {

// The sink records channel notices with their generation, and monitor events in arrival order; it
// ignores analyzer-ended notices. The tests pump the dispatcher before reading these lists.
class CSink final : public Outils_Application::IDataFileNoticeSink {
public:
    void OnChannelFound(DocumentGeneration generation, CVlmDataFile* file, std::uint16_t channelId) override {
        channels.push_back({generation, channelId});
    }
    void OnDataFileChanged(DocumentGeneration generation, CVlmDataFile* file, DataFileMonitorEvent event) override {
        events.push_back(event);
    }
    void OnAnalyzerEnded(DocumentGeneration, CVlmDataFile*) override {}
    std::vector<std::pair<DocumentGeneration, std::uint16_t>> channels;
    std::vector<DataFileMonitorEvent> events;
};

// Reads the first and last IMU positions through the cache, as a data query does.
class CPositionsQuery final : public CVlmDataQuery {
public:
    using CVlmDataQuery::CVlmDataQuery;
    // Execute opens the file through the query's cache helpers and rewinds the channel to read the
    // first packet's position. It then seeks the last packet and reads its position. If any step
    // fails, it returns false.
    bool Execute(bool&) override {
        auto file = OpenPacketFile();
        if (!file)
            return false;
        auto& channel = *file->GetChannelById(m_channelId);
        if (!RewindChannel(channel))
            return false;
        first = channel.GetCursor();
        if (!SeekLastPacket(channel))
            return false;
        last = channel.GetCursor();
        return true;
    }
    std::int64_t first = 0, last = 0;
};

// This busy-waits on the analyzer flag with no timeout.
void WaitWhileRunning(CVlmDataFileWatchers& watchers, CVlmDataFile* file) {
    while (watchers.IsAnalyzerRunning(file))
        std::this_thread::sleep_for(1ms);
}

// The builder writes packets IMU packets dated 0 to packets-1, then one depth packet dated
// packets, so every file has two channels. For example, Imu(3) has IMU dates 0, 1, 2 and a depth
// packet dated 3.
CPacketFileBuilder Imu(int packets, std::uint32_t size = 40) {
    CPacketFileBuilder builder = CPacketFileBuilder::Velin();
    for (int i = 0; i < packets; ++i)
        builder.AddDatedPacket(E_velinImu, i, size);
    builder.AddDatedPacket(E_velinDepth, packets, 21);
    return builder;
}

} // namespace

TEST(DataFileWatchers, AnalyzersAreResumedOrForgotten) {
    testsupport::ManualDispatcher ui;
    CSink sink;
    CTestReaderSource source;
    source.SetBytes("in.velin", Imu(100).Bytes());
    Metier_Velmar::CVlmDataFile file("in.velin", nullptr);
    CVlmDataFileWatchers watchers(ui, &source);
    watchers.SetNoticeSink(&sink);

    watchers.StartAnalyzer(1, &file, AnalyzerKind::InputFile);
    WaitWhileRunning(watchers, &file);
    ui.Pump();
    // The first scan reports each channel once, in file order, each with generation 1.
    EXPECT_EQ(sink.channels, (std::vector<std::pair<DocumentGeneration, std::uint16_t>>{{1, E_velinImu}, {1, E_velinDepth}}));
    // Started again: it goes on after its last packet and reports nothing twice.
    source.ResetCounts();
    // Starting again with generation 2 resumes after the last packet, so no channel is reported
    // again and the count stays at 2.
    watchers.StartAnalyzer(2, &file, AnalyzerKind::InputFile);
    WaitWhileRunning(watchers, &file);
    ui.Pump();
    EXPECT_EQ(sink.channels.size(), 2u);
    // Forgotten: the next one scans from the first packet, with the generation it is given.
    watchers.StopAnalyzer(&file, true);
    watchers.StartAnalyzer(3, &file, AnalyzerKind::InputFile);
    WaitWhileRunning(watchers, &file);
    ui.Pump();
    ASSERT_EQ(sink.channels.size(), 4u);
    EXPECT_EQ(sink.channels[2].first, 3u);

    // A slowed scan stops when asked and has ended when StopAnalyzer returns.
    source.SetBytes("in.velin", Imu(5000).Bytes());
    source.SetDelay(20ms);
    watchers.StopAnalyzer(&file, true);
    watchers.StartAnalyzer(4, &file, AnalyzerKind::InputFile);
    watchers.StartAnalyzer(4, &file, AnalyzerKind::InputFile); // running: left alone
    // StopAnalyzer with false keeps the progress but still waits for the scan to end, so no
    // analyzer is running right after it returns.
    watchers.StopAnalyzer(&file, false);
    EXPECT_FALSE(watchers.IsAnalyzerRunning(&file));
    source.SetDelay(0ms);
}

TEST(DataFileWatchers, StartResultsComeFromAnInputFileAnalyzerOnly) {
    testsupport::ManualDispatcher ui;
    CTestReaderSource source;
    CPacketFileBuilder builder = CPacketFileBuilder::Velin();
    std::vector<std::uint8_t> gps(55, 0);
    builder.AddPacket(E_velinGps1, gps);
    source.SetBytes("in.velin", builder.Bytes());
    // The three file objects share one path. The watchers tell them apart by pointer, so only the
    // one started as an input file gives start results.
    Metier_Velmar::CVlmDataFile input("in.velin", nullptr);
    Metier_Velmar::CVlmDataFile output("in.velin", nullptr);
    Metier_Velmar::CVlmDataFile unknown("in.velin", nullptr);
    CVlmDataFileWatchers watchers(ui, &source);
    watchers.StartAnalyzer(1, &input, AnalyzerKind::InputFile);
    watchers.StartAnalyzer(1, &output, AnalyzerKind::OutputFile);
    const auto results = watchers.GetStartTimeAndPosition(&input);
    EXPECT_TRUE(results.positionFound);
    EXPECT_FALSE(results.timeFound); // after waiting up to a second
    // An output-file analyzer gives no start position, and neither does a file whose analyzer was
    // never started.
    EXPECT_FALSE(watchers.GetStartTimeAndPosition(&output).positionFound);
    EXPECT_FALSE(watchers.GetStartTimeAndPosition(&unknown).positionFound);
}

TEST(DataFileWatchers, AFileReplacedOnDiskIsReadAgainWhole) {
    testsupport::TempDir dir;
    const auto path = dir / "result.velin";
    const CPacketFileBuilder before = Imu(200);
    ASSERT_TRUE(before.Write(path));
    testsupport::ManualDispatcher ui;
    CSink sink;
    Metier_Velmar::CVlmDataFile file(path.string(), nullptr);
    // The reader source is null, so this test reads the real file in the temporary directory.
    CVlmDataFileWatchers watchers(ui, nullptr, 5ms, 1ms);
    watchers.SetNoticeSink(&sink);
    watchers.WatchFile(1, &file);
    // The first monitor event arrives once WatchFile has been called on the existing file.
    ASSERT_TRUE(ui.PumpUntil([&] { return sink.events.size() == 1; }));

    CPositionsQuery old(&watchers.GetCache(), &file, E_velinImu);
    bool aborted = false;
    ASSERT_TRUE(old.Execute(aborted));
    // Reading the positions fills the cache with values taken from the old file.
    EXPECT_EQ(old.last, before.ChannelOffsets(E_velinImu).back());

    // Replaced at once by a larger file with other packet sizes (written aside, renamed over).
    const CPacketFileBuilder after = Imu(900, 60);
    // The new file is written aside and renamed over the old one, so the path never holds a
    // half-written file.
    ASSERT_TRUE(after.Write(dir / "result.tmp"));
    std::filesystem::rename(dir / "result.tmp", path);
    ASSERT_TRUE(ui.PumpUntil([&] { return sink.events.size() >= 2; }));
    // The test expects Shrank for this replacement, even though the new file is larger.
    EXPECT_EQ(sink.events[1], DataFileMonitorEvent::Shrank);
    // What the document does on that notice.
    watchers.InvalidateFirstPositions(file.m_path);
    watchers.InvalidateLastPositions(file.m_path);
    watchers.InvalidateTimeIndexes(file.m_path);

    CPositionsQuery fresh(&watchers.GetCache(), &file, E_velinImu);
    ASSERT_TRUE(fresh.Execute(aborted));
    // With 60-byte packets and 900 of them, the expected offsets come from the new builder, not
    // the old one.
    EXPECT_EQ(fresh.first, after.ChannelOffsets(E_velinImu).front());
    EXPECT_EQ(fresh.last, after.ChannelOffsets(E_velinImu).back());
}

TEST(DataFileWatchers, NothingIsDeliveredOnceTheWatchersAreGone) {
    testsupport::ManualDispatcher ui;
    CSink sink;
    CTestReaderSource source;
    source.SetBytes("a", Imu(3000).Bytes());
    std::vector<std::unique_ptr<Metier_Velmar::CVlmDataFile>> files;
    {
        CVlmDataFileWatchers watchers(ui, &source, 1ms, 1ms);
        watchers.SetNoticeSink(&sink);
        for (int i = 0; i < 8; ++i) {
            files.push_back(std::make_unique<Metier_Velmar::CVlmDataFile>("a", nullptr));
            // Eight file objects on the same 3000-packet bytes each get an output-file analyzer
            // and a file watch.
            watchers.StartAnalyzer(1, files.back().get(), AnalyzerKind::OutputFile);
            watchers.WatchFile(1, files.back().get());
        }
        // The test waits until at least one notice is posted but not yet delivered, so the
        // watchers are destroyed with work pending.
        while (ui.Pending() == 0)
            std::this_thread::sleep_for(1ms);
    }
    // The files are freed before the pump, and the sink must receive nothing from the notices
    // already posted.
    files.clear();
    ui.Pump();
    EXPECT_TRUE(sink.channels.empty());
    EXPECT_TRUE(sink.events.empty());
}
