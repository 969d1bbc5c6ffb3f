// The analyzer threads: channels reported once, resumption after the last complete packet,
// damaged and torn files, the span of the packets' dates, and the input file's time origin
// and first position.
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velin/VelinPackets.h"
#include "gui/viewing/VelinDataFileAnalyzerThread.h"
#include "model/files/DataFile.h"
#include "testsupport/gui/ManualDispatcher.h"
#include "testsupport/kvf/PacketFileBuilder.h"
#include "testsupport/kvf/TestReaderSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <limits>
#include <map>
#include <thread>

using namespace Application_Velmar;
using namespace Persistance_Kvf;
using namespace Persistance_Kvf_Velin;
using testsupport::CPacketFileBuilder;
using testsupport::CTestReaderSource;

namespace {

// Notices as the document would receive them.
class CRecorder final : public IDataFileNoticeSink {
public:
    // Keeps channel ids in the order they are reported, plus the generation and file of the latest
    // report, so tests can check that each analyzer reports a channel once and passes its
    // generation through.
    void OnChannelFound(std::uint64_t generation, CVlmDataFile* dataFile, std::uint16_t channelId) override {
        channels.push_back(channelId);
        lastGeneration = generation;
        lastFile = dataFile;
    }
    void OnDataFileChanged(std::uint64_t generation, CVlmDataFile* dataFile, DataFileMonitorEvent event) override {
        events.push_back(event);
    }
    void OnAnalyzerEnded(std::uint64_t, CVlmDataFile* dataFile) override { ended.push_back(dataFile); }
    std::vector<std::uint16_t> channels;
    std::vector<CVlmDataFile*> ended;
    std::vector<DataFileMonitorEvent> events;
    std::uint64_t lastGeneration = 0;
    CVlmDataFile* lastFile = nullptr;
};

// Notices go through a CDataFileNoticePoster onto a manual dispatcher, so the recorder sees them
// only when ui.Pump() runs; CTestReaderSource serves the file's bytes from memory under
// "data.velin".
struct SFixture {
    testsupport::ManualDispatcher ui;
    CRecorder recorder;
    std::shared_ptr<CDataFileNoticePoster> notices = std::make_shared<CDataFileNoticePoster>(ui, &recorder);
    CTestReaderSource source;
    Metier_Velmar::CVlmDataFile dataFile{"data.velin", nullptr};

    // Runs one scan to its end and delivers its notices.
    void Scan(CVlmDataFileAnalyzerThread& analyzer) {
        // Notices are posted from the analyzer's thread and held by the dispatcher, so the
        // recorder must be read after Pump, and Terminate comes first so no notice arrives after
        // it.
        ASSERT_TRUE(analyzer.Start());
        while (analyzer.IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        analyzer.Terminate();
        ui.Pump();
    }
};

// Builds a UTC packet payload with the date in ticks at field 0 and the calendar time beside it;
// the tests use 10 000 000 ticks a second.
std::vector<std::uint8_t> UtcPayload(std::int64_t ticks, int year, int month, int day, int hour, int minute,
                                     float second) {
    CKvfVelinUtcPacketV2 packet;
    packet.Clear();
    packet.SetDateValue(0, Outils_Temps::CDateTimeSpan(ticks));
    packet.SetUShortValue(CKvfVelinUtcPacketV2::E_utcYear, static_cast<std::uint16_t>(year));
    packet.SetUCharValue(CKvfVelinUtcPacketV2::E_utcMonth, static_cast<std::uint8_t>(month));
    packet.SetUCharValue(CKvfVelinUtcPacketV2::E_utcDay, static_cast<std::uint8_t>(day));
    packet.SetUCharValue(CKvfVelinUtcPacketV2::E_utcHour, static_cast<std::uint8_t>(hour));
    packet.SetUCharValue(CKvfVelinUtcPacketV2::E_utcMinute, static_cast<std::uint8_t>(minute));
    packet.SetFloatValue(CKvfVelinUtcPacketV2::E_utcSecond, second);
    return {packet.GetData(), packet.GetData() + packet.GetSize()};
}

// Builds a GPS packet payload holding only latitude, longitude and altitude; every other field is
// cleared.
std::vector<std::uint8_t> GpsPayload(double latitude, double longitude, float altitude) {
    CKvfVelinGpsPacketV2 packet;
    packet.Clear();
    packet.SetDoubleValue(CKvfVelinGpsPacketV2::E_latitude, latitude);
    packet.SetDoubleValue(CKvfVelinGpsPacketV2::E_longitude, longitude);
    packet.SetFloatValue(CKvfVelinGpsPacketV2::E_altitude, altitude);
    return {packet.GetData(), packet.GetData() + packet.GetSize()};
}

} // namespace

TEST(AnalyzerThread, ReportsEachChannelOnceAndResumesAfterTheLastCompletePacket) {
    SFixture f;
    CPacketFileBuilder builder = CPacketFileBuilder::Velin();
    for (int i = 0; i < 50; ++i)
        builder.AddDatedPacket(E_velinImu, i, 40);
    builder.AddDatedPacket(E_velinDepth, 50, 21);
    const std::int64_t torn = builder.AddDatedPacket(E_velinGps2, 51, 55);
    const auto bytes = builder.Bytes();
    f.source.SetBytes("data.velin", bytes);
    // A packet is a 20-byte head, its payload and a trail, so this size shows the GPS payload but
    // not its trail.
    f.source.SetVisibleSize(torn + 20 + 55); // the GPS packet cut after its payload

    CVlmDataFileAnalyzerThread analyzer(&f.dataFile, f.notices, 7, &f.source);
    f.Scan(analyzer);
    EXPECT_EQ(f.recorder.channels, (std::vector<std::uint16_t>{E_velinImu, E_velinDepth, E_velinGps2}));
    EXPECT_EQ(f.recorder.lastGeneration, 7u);
    EXPECT_EQ(f.recorder.lastFile, &f.dataFile);
    // The resume position is the start of the torn packet, so the next scan rereads it whole.
    EXPECT_EQ(analyzer.GetResumePosition(), torn);

    // The file grows: the cut packet is read again, without a second report.
    builder.AddDatedPacket(E_velinUtc, 52, 31);
    f.source.SetBytes("data.velin", builder.Bytes(), false);
    f.source.SetVisibleSize(-1);
    // Resets the counters so BytesRead covers only the resumed scan.
    f.source.ResetCounts();
    f.Scan(analyzer);
    EXPECT_EQ(f.recorder.channels,
              (std::vector<std::uint16_t>{E_velinImu, E_velinDepth, E_velinGps2, E_velinUtc}));
    EXPECT_EQ(analyzer.GetResumePosition(), static_cast<std::int64_t>(builder.Bytes().size()));
    EXPECT_LT(f.source.BytesRead(), 70000); // no reread from the start

    // A new analyzer of the same file reports every channel again.
    CVlmDataFileAnalyzerThread second(&f.dataFile, f.notices, 8, &f.source);
    f.Scan(second);
    // An analyzer with generation 8 keeps no record of earlier reports, so it reports the four
    // channels again, for eight in all.
    EXPECT_EQ(f.recorder.channels.size(), 8u);
}

TEST(AnalyzerThread, DamageEndsTheScanBeforeThePacket) {
    struct SCase {
        const char* name;
        void (*damage)(CPacketFileBuilder& builder, std::int64_t at);
    };
    // Each case damages the UTC packet at `at`: its total-length field at offset 4 of the head, or
    // its trail, which starts after the 20-byte head and 31-byte payload and holds a mark, the
    // channel at +2 and the length at +4.
    const SCase cases[] = {
        {"total length 27", [](CPacketFileBuilder& b, std::int64_t at) { b.PatchU32(at + 4, 27); }},
        {"total length 0", [](CPacketFileBuilder& b, std::int64_t at) { b.PatchU32(at + 4, 0); }},
        {"huge total length", [](CPacketFileBuilder& b, std::int64_t at) { b.PatchU32(at + 4, 0xFFFFFFF0); }},
        {"trail length differs", [](CPacketFileBuilder& b, std::int64_t at) { b.PatchU32(at + 20 + 31 + 4, 60); }},
        {"trail channel differs", [](CPacketFileBuilder& b, std::int64_t at) { b.PatchU16(at + 20 + 31 + 2, 3); }},
        {"no trail mark", [](CPacketFileBuilder& b, std::int64_t at) { b.PatchByte(at + 20 + 31, '?'); }},
        {"no head mark", [](CPacketFileBuilder& b, std::int64_t at) { b.PatchByte(at + 1, 0); }},
    };
    for (const SCase& c : cases) {
        SFixture f;
        CPacketFileBuilder builder = CPacketFileBuilder::Velin();
        builder.AddDatedPacket(E_velinImu, 0, 40);
        const std::int64_t damaged = builder.AddDatedPacket(E_velinUtc, 1, 31);
        builder.AddDatedPacket(E_velinDepth, 2, 21);
        c.damage(builder, damaged);
        f.source.SetBytes("data.velin", builder.Bytes());
        CVlmDataFileAnalyzerThread analyzer(&f.dataFile, f.notices, 1, &f.source);
        f.Scan(analyzer);
        // The scan stops at the start of the damaged packet, so the intact depth packet after it
        // is never reported.
        EXPECT_EQ(analyzer.GetResumePosition(), damaged) << c.name;
        EXPECT_EQ(f.recorder.channels.front(), E_velinImu) << c.name;
        EXPECT_EQ(std::count(f.recorder.channels.begin(), f.recorder.channels.end(), E_velinDepth), 0) << c.name;
    }
}

TEST(AnalyzerThread, UnreadableFilesGiveAnEmptyScan) {
    SFixture f;
    const auto velin = CPacketFileBuilder::Velin().Bytes();
    // Cuts of 0, 60 and 2500 bytes of a file without packets; none of them reports a channel or
    // moves the resume position.
    for (std::size_t cut : {std::size_t{0}, std::size_t{60}, std::size_t{2500}}) {
        f.source.SetBytes("data.velin", std::vector<std::uint8_t>(velin.begin(), velin.begin() + cut));
        CVlmDataFileAnalyzerThread plain(&f.dataFile, f.notices, 1, &f.source);
        CVlmVelinDataFileAnalyzerThread input(&f.dataFile, f.notices, 1, &f.source);
        f.Scan(plain);
        f.Scan(input);
        EXPECT_TRUE(f.recorder.channels.empty()) << cut;
        EXPECT_EQ(plain.GetResumePosition(), 0) << cut;
    }
    // An outdated input file is not scanned by the input analyzer.
    CPacketFileBuilder outdated;
    outdated.AddChannel(0, "IMU", "", 0);
    outdated.AddDefinition(0, 1, {{"Date", 8}});
    outdated.AddDatedPacket(0, 1, 40);
    f.source.SetBytes("data.velin", outdated.Bytes());
    CVlmVelinDataFileAnalyzerThread input(&f.dataFile, f.notices, 1, &f.source);
    f.Scan(input);
    EXPECT_TRUE(f.recorder.channels.empty());
    Metier_Velmar::CVlmDataFile missing("no/such/file.velin", nullptr);
    // No reader source is given, so the analyzer opens the path itself, and that path does not
    // exist.
    CVlmDataFileAnalyzerThread plain(&missing, f.notices, 1);
    f.Scan(plain);
    EXPECT_TRUE(f.recorder.channels.empty());
}

TEST(AnalyzerThread, AStopThatCameLateDoesNotCancelTheNextScan) {
    SFixture f;
    CPacketFileBuilder builder = CPacketFileBuilder::Velin();
    for (int i = 0; i < 2000; ++i)
        builder.AddDatedPacket(E_velinImu, i, 40);
    builder.AddDatedPacket(E_velinDepth, 1, 21);
    f.source.SetBytes("data.velin", builder.Bytes());
    CVlmDataFileAnalyzerThread analyzer(&f.dataFile, f.notices, 1, &f.source);
    // A stop with no scan running returns true and must not cancel the scan that starts next.
    EXPECT_TRUE(analyzer.Stop()); // nothing runs: the stop stays behind
    f.Scan(analyzer);
    // Both IMU and depth are reported, so the scan ran to the end of the file.
    EXPECT_EQ(f.recorder.channels.size(), 2u);

    // A slowed scan stops on request, and the next run goes on from there.
    CVlmDataFileAnalyzerThread slow(&f.dataFile, f.notices, 1, &f.source);
    // Slows every cache block so that the stop lands in the middle of the scan.
    f.source.SetDelay(std::chrono::milliseconds(50)); // per block of the file cache
    ASSERT_TRUE(slow.Start());
    // Waits until the scan has moved past its first packet before stopping.
    while (slow.GetResumePosition() == 0)
        std::this_thread::yield();
    // Stop returns false until the thread has actually stopped, so it is retried.
    while (!slow.Stop())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::int64_t stoppedAt = slow.GetResumePosition();
    EXPECT_LT(stoppedAt, static_cast<std::int64_t>(builder.Bytes().size()));
    f.source.SetDelay(std::chrono::microseconds(0));
    // The next scan continues from where the stop left off to the end of the file.
    f.Scan(slow);
    EXPECT_EQ(slow.GetResumePosition(), static_cast<std::int64_t>(builder.Bytes().size()));
}

TEST(AnalyzerThread, InputFileGivesItsTimeOriginAndFirstPosition) {
    SFixture f;
    CPacketFileBuilder builder = CPacketFileBuilder::Velin();
    builder.AddDatedPacket(E_velinImu, 0, 40);
    // Worked origin: UTC 12:00:03.5 taken 2.5 s after the time origin gives an origin of 12:00:01,
    // which the test expects below.
    builder.AddPacket(E_velinUtc, UtcPayload(25'000'000, 2021, 6, 30, 12, 0, 3.5F)); // at 2.5 s
    builder.AddPacket(E_velinUtc, UtcPayload(35'000'000, 2021, 6, 30, 12, 0, 4.5F));
    builder.AddPacket(E_velinGps3, GpsPayload(48.25, -4.5, 12.5F));
    builder.AddPacket(E_velinGps1, GpsPayload(1.0, 2.0, 3.0F));
    f.source.SetBytes("data.velin", builder.Bytes());
    CVlmVelinDataFileAnalyzerThread analyzer(&f.dataFile, f.notices, 1, &f.source);
    // GetStartTimeAndPosition is called while the thread still runs and waits for the values.
    ASSERT_TRUE(analyzer.Start());
    bool timeFound = false, positionFound = false;
    Outils_Temps::CDateTime origin;
    Metier_Positioning::CPosition position;
    analyzer.GetStartTimeAndPosition(timeFound, origin, positionFound, position);
    ASSERT_TRUE(timeFound);
    ASSERT_TRUE(positionFound);
    Outils_Temps::CDateTime expected;
    expected.SetDateTime(2021, 6, 30, 12, 0, 1);
    EXPECT_EQ(origin.GetTicks(), expected.GetTicks());
    EXPECT_TRUE(origin.IsValid());
    // The Gps3 packet comes first, so its position is used and the later Gps1 packet is not.
    EXPECT_DOUBLE_EQ(position.m_latitude, 48.25);
    EXPECT_DOUBLE_EQ(position.m_longitude, -4.5);
    EXPECT_DOUBLE_EQ(position.m_altitude, 12.5);
    analyzer.Terminate();
}

TEST(AnalyzerThread, ShortGpsOrUtcPacketsEndTheScanAndAFileWithoutGpsWaitsOneSecond) {
    SFixture f;
    CPacketFileBuilder builder = CPacketFileBuilder::Velin();
    builder.AddPacket(E_velinUtc, UtcPayload(0, 2021, 6, 30, 12, 0, 0.0F));
    builder.AddDatedPacket(E_velinImu, 0, 40);
    // A 54-byte payload with its 20-byte head and trail makes 82 bytes, too short for a GPS
    // packet; the scan ends at its start, so the depth packet is never reported.
    const std::int64_t shortGps = builder.AddDatedPacket(E_velinGps1, 1, 54); // 82 bytes
    builder.AddDatedPacket(E_velinDepth, 2, 21);
    f.source.SetBytes("data.velin", builder.Bytes());
    CVlmVelinDataFileAnalyzerThread analyzer(&f.dataFile, f.notices, 1, &f.source);
    f.Scan(analyzer);
    EXPECT_EQ(f.recorder.channels, (std::vector<std::uint16_t>{E_velinUtc, E_velinImu}));
    EXPECT_EQ(analyzer.GetResumePosition(), shortGps);

    // positionFound starts true to show that the call sets it to false.
    bool timeFound = false, positionFound = true;
    Outils_Temps::CDateTime origin;
    Metier_Positioning::CPosition position;
    const auto start = std::chrono::steady_clock::now();
    analyzer.GetStartTimeAndPosition(timeFound, origin, positionFound, position);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(timeFound);
    EXPECT_FALSE(positionFound);
    // With no GPS packet the call waits for its default time of about one second before giving up
    // on the position.
    EXPECT_GE(waited, std::chrono::milliseconds(990));
    EXPECT_LT(waited, std::chrono::milliseconds(3000));

    // An impossible UTC time gives no origin, and never a crash.
    CPacketFileBuilder odd = CPacketFileBuilder::Velin();
    // Month 13, day 40 and a NaN second cannot make a date.
    odd.AddPacket(E_velinUtc, UtcPayload(0, 2021, 13, 40, 12, 0, std::numeric_limits<float>::quiet_NaN()));
    f.source.SetBytes("data.velin", odd.Bytes());
    CVlmVelinDataFileAnalyzerThread oddAnalyzer(&f.dataFile, f.notices, 1, &f.source);
    f.Scan(oddAnalyzer);
    // A 1 ms limit keeps the wait for a position short.
    oddAnalyzer.GetStartTimeAndPosition(timeFound, origin, positionFound, position, std::chrono::milliseconds(1));
    // The UTC packet still counts as found, but the origin it yields is invalid.
    EXPECT_TRUE(timeFound);
    EXPECT_FALSE(origin.IsValid());
}

// The dates of the first and last packets are known from a scan that read every packet up to
// the end of the data (a packet cut there is one being written); damage before the end may
// hide later packets, so the span stays unknown. Either way the scan tells that it ended, and
// a long damaged stretch is not read.
TEST(AnalyzerThread, ThePacketSpanIsKnownOnlyFromAScanThatReachedTheEnd) {
    using State = Outils_Application::PacketSpan::State;
    // Three dated packets at dates 50, 60 and 70; `middle` and `last` are their offsets.
    CPacketFileBuilder sound = CPacketFileBuilder::Velin();
    sound.AddDatedPacket(E_velinImu, 50, 40);
    const std::int64_t middle = sound.AddDatedPacket(E_velinDepth, 60, 21);
    const std::int64_t last = sound.AddDatedPacket(E_velinImu, 70, 40);
    const std::vector<std::uint8_t> whole = sound.Bytes();
    auto cut = [&](std::int64_t size) { return std::vector<std::uint8_t>(whole.begin(), whole.begin() + size); };
    std::vector<std::uint8_t> garbage = cut(last);
    // 16 MiB of filler after the first two packets; the BytesRead limit below shows the scan gives
    // up on it instead of reading it all.
    garbage.resize(garbage.size() + (16 << 20), 0xA5);
    CPacketFileBuilder damaged = sound;
    // Clearing a head mark byte damages the middle packet, hiding the intact last packet behind
    // it.
    damaged.PatchByte(middle + 1, 0);
    struct SCase {
        const char* name;
        std::vector<std::uint8_t> bytes;
        State state;
        std::int64_t first, last;
    };
    const SCase cases[] = {
        {"whole", whole, State::Known, 50, 70},
        {"last packet cut in its payload", cut(last + 30), State::Known, 50, 60},
        {"last packet cut in its trail", cut(static_cast<std::int64_t>(whole.size()) - 3), State::Known, 50, 60},
        {"garbage after the first packets", garbage, State::Unknown, 0, 0},
        {"damage before the last packet", damaged.Bytes(), State::Unknown, 0, 0},
        {"no packet", CPacketFileBuilder::Velin().Bytes(), State::Unknown, 0, 0},
        {"header cut", cut(60), State::Unknown, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SFixture f;
        f.source.SetBytes("data.velin", c.bytes);
        CVlmDataFileAnalyzerThread analyzer(&f.dataFile, f.notices, 1, &f.source);
        EXPECT_EQ(analyzer.GetPacketSpan().state, State::Unknown); // nothing scanned yet
        f.Scan(analyzer);
        const auto span = analyzer.GetPacketSpan();
        EXPECT_EQ(span.state, c.state);
        EXPECT_EQ(span.first.GetTicks(), c.first);
        EXPECT_EQ(span.last.GetTicks(), c.last);
        // Every case, including a failed scan, sends exactly one end notice.
        EXPECT_EQ(f.recorder.ended, std::vector<CVlmDataFile*>{&f.dataFile});
        EXPECT_LT(f.source.BytesRead(), 1 << 20);
    }
}

// A resumed scan keeps the first date and moves the last; while a scan runs the span is not
// known, and a scan stopped on request leaves it unknown without an end notice.
TEST(AnalyzerThread, ThePacketSpanFollowsAGrowingFile) {
    using State = Outils_Application::PacketSpan::State;
    SFixture f;
    CPacketFileBuilder builder = CPacketFileBuilder::Velin();
    for (int i = 0; i < 1000; ++i)
        builder.AddDatedPacket(E_velinImu, 100 + i, 40);
    const std::int64_t torn = builder.AddDatedPacket(E_velinGps2, 2000, 55);
    f.source.SetBytes("data.velin", builder.Bytes());
    // Cuts the GPS packet inside its payload, so the span ends at the last IMU packet, date 1099.
    f.source.SetVisibleSize(torn + 40);
    CVlmDataFileAnalyzerThread analyzer(&f.dataFile, f.notices, 1, &f.source);
    f.Scan(analyzer);
    EXPECT_EQ(analyzer.GetPacketSpan().state, State::Known);
    EXPECT_EQ(analyzer.GetPacketSpan().last.GetTicks(), 1099);

    f.source.SetVisibleSize(-1);
    f.source.ResetCounts();
    f.Scan(analyzer);
    auto span = analyzer.GetPacketSpan();
    EXPECT_EQ(span.state, State::Known);
    EXPECT_EQ(span.first.GetTicks(), 100);
    EXPECT_EQ(span.last.GetTicks(), 2000);
    EXPECT_LT(f.source.BytesRead(), 70000); // no reread from the start
    EXPECT_EQ(f.recorder.ended.size(), 2u);

    // The file grows again; the next scan is held in its first read by the test.
    for (int i = 0; i < 10; ++i)
        builder.AddDatedPacket(E_velinImu, 3000 + i, 40);
    f.source.SetBytes("data.velin", builder.Bytes(), false);
    // The read hook holds the first read until `release` is set; `entered` tells the test that the
    // scan is inside that read.
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> held{false};
    f.source.SetReadHook([&](const std::string&, std::int64_t, std::size_t) {
        // exchange lets only the first read block; later reads pass straight through.
        if (!held.exchange(true)) {
            entered.set_value();
            released.wait();
        }
    });
    ASSERT_TRUE(analyzer.Start());
    entered.get_future().wait();
    // While a scan runs the span is Scanning.
    EXPECT_EQ(analyzer.GetPacketSpan().state, State::Scanning);
    // Stop is asked before the held read is released, so the scan ends on request as soon as it
    // resumes.
    analyzer.Stop();
    release.set_value();
    analyzer.Terminate();
    // Clears the hook so that the next scan reads freely.
    f.source.SetReadHook({});
    f.ui.Pump();
    // The stopped scan leaves the span Unknown and sends no end notice, so the count stays at 2.
    EXPECT_EQ(analyzer.GetPacketSpan().state, State::Unknown);
    EXPECT_EQ(f.recorder.ended.size(), 2u);

    // The next scan resumes and completes: the first date stays 100 and the last moves to 3009.
    f.Scan(analyzer);
    span = analyzer.GetPacketSpan();
    EXPECT_EQ(span.state, State::Known);
    EXPECT_EQ(span.first.GetTicks(), 100);
    EXPECT_EQ(span.last.GetTicks(), 3009);
}
