// Where a result is read from while a run writes its next version: the file the run's lock file
// names while the run lives, the path otherwise, and the path again once that file has gone
// (renamed into place, or abandoned); then what the monitor reports of the result through a run.
#include "gui/viewing/FollowedResults.h"

#include "model/files/DataFile.h"
#include "model/parameters/SimulationParameters.h"
#include "model/run/RunRecord.h"
#include "model/run/RunResult.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/HandPolledMonitor.h"
#include "testsupport/gui/ManualDispatcher.h"
#include "testsupport/process/DeadRun.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

using namespace Application_Velmar;

namespace {

platform::SFileIdentity IdentityOf(const std::string& path) {
    platform::SPathStatus status;
    platform::QueryPathStatus(path, status);
    return status.identity;
}

platform::SFileIdentity IdentityOf(int fd) {
    platform::SPathStatus status;
    platform::QueryOpenStatus(fd, status);
    return status.identity;
}

// A run of this process over the result (so a live one), its new result holding `bytes`.
struct SLiveRun {
    Metier_Velmar::CRunResult run;
    explicit SLiveRun(const std::string& result, const std::string& bytes = "new") {
        std::string error;
        std::vector<std::string> warnings;
        EXPECT_EQ(run.Begin(result, Metier_Velmar::EIntermediateFiles::none, error, warnings),
                  Metier_Velmar::CRunResult::EBegin::ready)
            << error;
        EXPECT_TRUE(run.OpenResult(error)) << error;
        // The file the lock file names.
        Metier_Velmar::SRunRecord record;
        EXPECT_EQ(Metier_Velmar::ParseRunRecord(testsupport::ReadFileBytes(result + ".lock"), record),
                  Metier_Velmar::ERecordText::ours);
        for (const auto& file : record.files)
            if (file.role == "result")
                own = (std::filesystem::path(result).parent_path() / file.name).string();
        Write(bytes);
    }
    std::string own;
    bool Commit(std::string& error) {
        std::vector<std::string> warnings;
        return run.Commit(error, warnings) && warnings.empty();
    }
    // Appends to the new result.
    void Write(const std::string& bytes) {
        const off_t end = ::lseek(run.ResultFile(), 0, SEEK_END);
        EXPECT_EQ(::pwrite(run.ResultFile(), bytes.data(), bytes.size(), end), static_cast<ssize_t>(bytes.size()));
    }
};

struct FollowedResults : testing::Test {
    testsupport::TempDir dir;
    std::string result = (dir / "r.velout").string();
    std::shared_ptr<CFollowedResults> results = std::make_shared<CFollowedResults>();
    CFollowedResultSource source{results, nullptr};

    void SetUp() override { ASSERT_TRUE(testsupport::WriteFileBytes(result, "previous")); }
    // The identity of what the readers open for the result.
    platform::SFileIdentity Opened() {
        const auto reader = source.Open(result);
        return reader ? reader->Identity() : platform::SFileIdentity();
    }
};

} // namespace

TEST_F(FollowedResults, ALiveRunsFileIsReadUntilItHasGone) {
    platform::SPathStatus status;
    const platform::SFileIdentity previous = IdentityOf(result);

    // No run: the path.
    EXPECT_FALSE(results->Look(result, status));
    EXPECT_EQ(status.identity, previous);
    EXPECT_EQ(results->FileToRead(result), result);
    EXPECT_EQ(Opened(), previous);

    // A live run writes its next version: its file, until the next look says otherwise.
    {
        SLiveRun live(result, "next version");
        const platform::SFileIdentity written = IdentityOf(live.run.ResultFile());
        EXPECT_EQ(Opened(), previous);
        EXPECT_TRUE(results->Look(result, status));
        EXPECT_EQ(status.identity, written);
        EXPECT_EQ(status.size, 12u);
        EXPECT_EQ(results->FileToRead(result), live.own);
        EXPECT_EQ(results->FileToRead(dir.path().string() + "/other.velout"), dir.path().string() + "/other.velout");
        EXPECT_EQ(Opened(), written);

        // Renamed into place: the same file at the path, before the next look and after it.
        std::string error;
        ASSERT_TRUE(live.Commit(error)) << error;
        EXPECT_EQ(Opened(), written);
        EXPECT_FALSE(results->Look(result, status));
        EXPECT_EQ(status.identity, written);
        EXPECT_EQ(results->FileToRead(result), result);
        EXPECT_EQ(Opened(), written);
    }
    const platform::SFileIdentity completed = IdentityOf(result);
    EXPECT_EQ(testsupport::ReadFileBytes(result), "next version");

    // A run abandoned: its file goes, the previous result is read again.
    {
        SLiveRun live(result);
        EXPECT_TRUE(results->Look(result, status));
        EXPECT_EQ(Opened(), IdentityOf(live.run.ResultFile()));
        live.run.Abandon();
        EXPECT_EQ(Opened(), completed);
        EXPECT_FALSE(results->Look(result, status));
        EXPECT_EQ(status.identity, completed);
    }

    // Forgotten: the path, whatever a run writes.
    {
        SLiveRun live(result);
        EXPECT_TRUE(results->Look(result, status));
        results->Forget(result);
        EXPECT_EQ(results->FileToRead(result), result);
    }
}

// What a run that died left is nobody's next version: the result at its path is read. So is
// it when nothing is at the path yet.
TEST_F(FollowedResults, ADeadRunsFileIsNotFollowed) {
    std::string error;
    ASSERT_TRUE(testsupport::LeaveADeadRun(result, "partial", error)) << error;
    platform::SPathStatus status;
    EXPECT_FALSE(results->Look(result, status));
    EXPECT_EQ(status.identity, IdentityOf(result));
    EXPECT_EQ(results->FileToRead(result), result);

    const std::string none = (dir / "none.velout").string();
    EXPECT_FALSE(results->Look(none, status));
    EXPECT_FALSE(status.exists);
    SLiveRun first(none, "first");
    EXPECT_TRUE(results->Look(none, status));
    EXPECT_TRUE(status.exists);
    EXPECT_EQ(status.size, 5u);
}

namespace {

using Events = std::vector<DataFileMonitorEvent>;

class CRecorder final : public IDataFileNoticeSink {
public:
    void OnChannelFound(std::uint64_t, CVlmDataFile*, std::uint16_t) override {}
    void OnDataFileChanged(std::uint64_t, CVlmDataFile*, DataFileMonitorEvent event) override {
        events.push_back(event);
    }
    void OnAnalyzerEnded(std::uint64_t, CVlmDataFile*) override {}
    Events events;
};

struct SMonitored {
    testsupport::ManualDispatcher ui;
    CRecorder recorder;
    std::shared_ptr<CDataFileNoticePoster> notices = std::make_shared<CDataFileNoticePoster>(ui, &recorder);
    std::shared_ptr<CFollowedResults> results = std::make_shared<CFollowedResults>();
    testsupport::HandPolledMonitor monitor{notices, results};

    Events Poll() {
        recorder.events.clear();
        monitor.PollNow();
        ui.Pump();
        return recorder.events;
    }
};

} // namespace

// The monitor looks at the result where the readers read it: a run's next version is another
// file than the one at the path (read again whole), it grows, and renamed into place it is the
// same file (nothing to read again); an abandoned run's file goes and the previous result at the
// path is read again whole. Other files are looked at by path.
TEST_F(FollowedResults, TheMonitorFollowsTheResultThroughARun) {
    Metier_Velmar::CVlmSimulationParameters parameters;
    CVlmDataFile* output = parameters.m_outputDataFile.get();
    CVlmDataFile* input = parameters.m_inputDataFile.get();
    output->m_path = result;
    input->m_path = (dir / "in.velin").string();
    ASSERT_TRUE(output != nullptr && input != nullptr && output->IsOutputDataFile());
    ASSERT_TRUE(testsupport::WriteFileBytes(input->m_path, "input"));
    SMonitored m;
    m.monitor.AddFile(output);
    EXPECT_EQ(m.Poll(), Events{DataFileMonitorEvent::Appeared});

    auto live = std::make_unique<SLiveRun>(result, "begun");
    EXPECT_EQ(m.Poll(), Events{DataFileMonitorEvent::Shrank});
    EXPECT_EQ(m.Poll(), Events{});
    live->Write(" and more");
    EXPECT_EQ(m.Poll(), Events{DataFileMonitorEvent::Grew});
    std::string error;
    ASSERT_TRUE(live->Commit(error)) << error;
    EXPECT_EQ(m.Poll(), Events{});
    live.reset();

    live = std::make_unique<SLiveRun>(result, "next, longer than the last");
    EXPECT_EQ(m.Poll(), Events{DataFileMonitorEvent::Shrank});
    live->run.Abandon();
    EXPECT_EQ(m.Poll(), Events{DataFileMonitorEvent::Shrank});
    EXPECT_EQ(m.Poll(), Events{});
    live.reset();
    EXPECT_EQ(testsupport::ReadFileBytes(result), "begun and more");

    // Watched first while a run writes: what was read at the path before is not the run's file.
    live = std::make_unique<SLiveRun>(result);
    SMonitored late;
    late.monitor.AddFile(output);
    EXPECT_EQ(late.Poll(), Events{DataFileMonitorEvent::Shrank});
    EXPECT_EQ(late.results->FileToRead(result), live->own);
    // Unwatched, the result is no longer followed.
    late.monitor.RemoveFile(output);
    late.Poll();
    EXPECT_EQ(late.results->FileToRead(result), result);

    // A file that is not the project's result is looked at by path, even under a live run's lock.
    Metier_Velmar::CRunResult other;
    std::vector<std::string> warnings;
    ASSERT_EQ(other.Begin(input->m_path, Metier_Velmar::EIntermediateFiles::none, error, warnings),
              Metier_Velmar::CRunResult::EBegin::ready)
        << error;
    ASSERT_TRUE(other.OpenResult(error)) << error;
    late.monitor.AddFile(input);
    EXPECT_EQ(late.Poll(), Events{DataFileMonitorEvent::Appeared});
    EXPECT_EQ(late.results->FileToRead(input->m_path), input->m_path);
}
