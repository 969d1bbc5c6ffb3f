// The monitor: appeared, grew, shrank and disappeared between polls, a file replaced under its
// path, and the queued additions and removals, in rounds the test makes; then on its thread.
#include "gui/viewing/DataFileMonitorThread.h"
#include "model/files/DataFile.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/HandPolledMonitor.h"
#include "testsupport/gui/ManualDispatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace Application_Velmar;
using namespace std::chrono_literals;

namespace {

using Events = std::vector<std::pair<CVlmDataFile*, DataFileMonitorEvent>>;

// Records only data-file change notices, as (file, event) pairs in arrival order, plus the
// generation of the latest one; channel and analyzer notices are ignored.
class CRecorder final : public IDataFileNoticeSink {
public:
    void OnChannelFound(std::uint64_t, CVlmDataFile*, std::uint16_t) override {}
    void OnDataFileChanged(std::uint64_t generation, CVlmDataFile* dataFile, DataFileMonitorEvent event) override {
        events.push_back({dataFile, event});
        lastGeneration = generation;
    }
    void OnAnalyzerEnded(std::uint64_t, CVlmDataFile*) override {}
    Events events;
    std::uint64_t lastGeneration = 0;
};

// Truncates and refills the file with `size` bytes of 'x', so each call sets both size and
// content; the stream is a temporary, so the file is closed before the function returns.
void WriteSize(const std::filesystem::path& path, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(size, 'x');
}

struct SFixture {
    testsupport::TempDir dir;
    testsupport::ManualDispatcher ui;
    CRecorder recorder;
    // Notices are posted through ui, so recorder sees them only once ui is pumped, as Poll and
    // PumpUntil do.
    std::shared_ptr<CDataFileNoticePoster> notices = std::make_shared<CDataFileNoticePoster>(ui, &recorder);
    // Only the paths are set here; the files on disk exist only once a test writes them.
    Metier_Velmar::CVlmDataFile a{(dir / "a.velin").string(), nullptr};
    Metier_Velmar::CVlmDataFile b{(dir / "b.velout").string(), nullptr};

    // Events are cleared first so the result holds this round only: PollNow runs one round on the
    // calling thread, and Pump then delivers what it posted.
    Events Poll(testsupport::HandPolledMonitor& monitor) {
        recorder.events.clear();
        monitor.PollNow();
        ui.Pump();
        return recorder.events;
    }
};

} // namespace

TEST(MonitorThread, ReportsWhatChangedBetweenTwoPolls) {
    SFixture f;
    testsupport::HandPolledMonitor monitor(f.notices);
    const auto pathA = f.dir / "a.velin";
    const auto pathB = f.dir / "b.velout";
    WriteSize(pathA, 100);
    // b is added before its file exists, so the first round reports nothing for it; the 5 passed
    // with each file comes back as the generation checked at the end.
    monitor.AddFile(&f.a, 5);
    monitor.AddFile(&f.b, 5);
    monitor.AddFile(&f.a, 5); // once
    struct SStep {
        const char* name;
        std::function<void()> change;
        Events expected;
    };
    // The steps run in order, each on the disk state the previous one left. Where one round
    // reports both files, a comes before b, matching the order they were added.
    const SStep steps[] = {
        {"a present, b absent", [] {}, {{&f.a, DataFileMonitorEvent::Appeared}}},
        {"nothing changed", [] {}, {}},
        {"a grew, b appeared", [&] {
             WriteSize(pathA, 200);
             WriteSize(pathB, 10);
         },
         {{&f.a, DataFileMonitorEvent::Grew}, {&f.b, DataFileMonitorEvent::Appeared}}},
        {"a truncated in place", [&] { std::filesystem::resize_file(pathA, 50); }, {{&f.a, DataFileMonitorEvent::Shrank}}},
        {"a rewritten in place, larger", [&] { std::filesystem::resize_file(pathA, 400); }, {{&f.a, DataFileMonitorEvent::Grew}}},
        {"a overwritten in place, same size", [&] {
             // The size stays 400, so only the content and the forced time tell the rounds apart.
             // The expected events show that any change that is not a pure growth is reported as
             // Shrank: this rewrite, the re-creation at 1000 bytes after 400, and the rename over
             // b.
             std::fstream(pathA, std::ios::in | std::ios::out | std::ios::binary) << std::string(400, 'y');
             // A time of its own: the clock's granularity could give it the one seen last.
             std::filesystem::last_write_time(pathA, std::filesystem::file_time_type::clock::now() - 1h);
         },
         {{&f.a, DataFileMonitorEvent::Shrank}}},
        {"a unchanged since", [] {}, {}},
        {"a deleted and re-created larger", [&] {
             // The monitor compares only what it sees at each round, so a delete and re-create
             // between two polls is never seen as Disappeared then Appeared.
             std::filesystem::remove(pathA);
             std::this_thread::sleep_for(20ms); // a new creation time even where the inode comes back
             WriteSize(pathA, 1000);
         },
         {{&f.a, DataFileMonitorEvent::Shrank}}},
        {"b replaced by a rename, same size", [&] {
             // Writing under another name and renaming gives pathB a new file of the same size, 10
             // bytes.
             WriteSize(f.dir / "b.tmp", 10);
             std::filesystem::rename(f.dir / "b.tmp", pathB);
         },
         {{&f.b, DataFileMonitorEvent::Shrank}}},
        {"a deleted", [&] { std::filesystem::remove(pathA); }, {{&f.a, DataFileMonitorEvent::Disappeared}}},
        {"a still absent", [] {}, {}},
        {"a back", [&] { WriteSize(pathA, 1); }, {{&f.a, DataFileMonitorEvent::Appeared}}},
    };
    // Each step's name goes into the failure message, so a failing round can be identified.
    for (const SStep& step : steps) {
        step.change();
        EXPECT_EQ(f.Poll(monitor), step.expected) << step.name;
    }
    EXPECT_EQ(f.recorder.lastGeneration, 5u);
}

TEST(MonitorThread, AdditionsAndRemovalsAreQueuedUntilTheNextRound) {
    SFixture f;
    testsupport::HandPolledMonitor monitor(f.notices);
    WriteSize(f.dir / "a.velin", 100);
    WriteSize(f.dir / "b.velout", 100);
    monitor.AddFile(&f.a);
    monitor.RemoveFile(&f.a); // added and removed before the monitor wakes: unwatched
    // Only b's Appeared is expected: a's file exists on disk, yet it yields no notice.
    monitor.AddFile(&f.b);
    EXPECT_EQ(f.Poll(monitor), (Events{{&f.b, DataFileMonitorEvent::Appeared}}));
    // b is unwatched before its file is deleted, so the next round reports no Disappeared.
    monitor.RemoveFile(&f.b);
    std::filesystem::remove(f.dir / "b.velout");
    EXPECT_EQ(f.Poll(monitor), Events{});
    // a is reported as Appeared again: nothing of its earlier watch is kept.
    monitor.AddFile(&f.a);
    EXPECT_EQ(f.Poll(monitor), (Events{{&f.a, DataFileMonitorEvent::Appeared}}));

    // Removed and added again under another path before the monitor wakes: watched there, as
    // a file not seen yet; the old path is no longer followed.
    const std::string oldPath = f.a.m_path;
    monitor.RemoveFile(&f.a);
    f.a.m_path = (f.dir / "renamed.velin").string();
    monitor.AddFile(&f.a, 7);
    // The new path has no file yet, so nothing is reported.
    EXPECT_EQ(f.Poll(monitor), Events{});
    // Writing at the old path must stay silent, which shows the old path is no longer polled.
    WriteSize(oldPath, 300);
    WriteSize(f.a.m_path, 100);
    EXPECT_EQ(f.Poll(monitor), (Events{{&f.a, DataFileMonitorEvent::Appeared}}));
    EXPECT_EQ(f.recorder.lastGeneration, 7u);
}

TEST(MonitorThread, RunsOnItsThreadAndForgetsEverythingWhenStopped) {
    SFixture f;
    const auto pathA = f.dir / "a.velin";
    WriteSize(pathA, 100);
    {
        CVlmDataFileMonitorThread monitor(f.notices, 20ms, 5ms);
        monitor.AddFile(&f.a);
        EXPECT_TRUE(monitor.IsRunning());
        // ASSERT ends the test if the events never arrive, so the indexing below stays in range.
        ASSERT_TRUE(f.ui.PumpUntil([&] { return f.recorder.events.size() == 1; }));
        WriteSize(pathA, 300);
        ASSERT_TRUE(f.ui.PumpUntil([&] { return f.recorder.events.size() == 2; }));
        EXPECT_EQ(f.recorder.events[1], std::make_pair(static_cast<CVlmDataFile*>(&f.a), DataFileMonitorEvent::Grew));
        // Stop can return false; it is retried every millisecond until it succeeds.
        while (!monitor.Stop())
            std::this_thread::sleep_for(1ms);
        // Started again, it knows no file: the next addition is reported as appeared.
        monitor.AddFile(&f.a);
        ASSERT_TRUE(f.ui.PumpUntil([&] { return f.recorder.events.size() == 3; }));
        EXPECT_EQ(f.recorder.events[2].second, DataFileMonitorEvent::Appeared);
        std::filesystem::remove(pathA);
        ASSERT_TRUE(f.ui.PumpUntil([&] { return f.recorder.events.size() == 4; }));
        EXPECT_EQ(f.recorder.events[3].second, DataFileMonitorEvent::Disappeared);
    } // destroyed while running: stopped and joined
    // Notices still queued for a receiver that is gone are dropped.
    WriteSize(pathA, 10);
    {
        CVlmDataFileMonitorThread monitor(f.notices, 1ms, 1ms);
        monitor.AddFile(&f.a);
        // ui is not pumped in this loop, so a's notice stays queued until after Close.
        while (f.ui.Pending() == 0)
            std::this_thread::sleep_for(1ms);
        f.notices->Close();
    }
    // The count is taken after the monitor is destroyed; the pump must then add nothing.
    const std::size_t before = f.recorder.events.size();
    f.ui.Pump();
    EXPECT_EQ(f.recorder.events.size(), before);
}
