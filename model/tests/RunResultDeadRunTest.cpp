// What a run that died leaves goes with its user's next run or opening of the project: only the
// files its lock file names under a name of its own form, holding a file of that user's with no
// other name. Whatever else is at a name it lists stays, and is told.
#include "model/run/ResultLockFile.h"
#include "model/run/RunResult.h"

#include "RunResultFixtures.h"

#include "platform/FileLock.h"
#include "testsupport/TempDir.h"
#include "testsupport/process/DeadRun.h"
#include "testsupport/process/FileHolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace Metier_Velmar;
using namespace runresulttests;

void Append(const fs::path& file, const std::string& bytes)
{
    const std::string text = testsupport::ReadFileBytes(file);
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    ASSERT_TRUE(testsupport::WriteFileBytes(file, text + bytes));
    ASSERT_EQ(::chmod(file.c_str(), status.st_mode & 07777), 0);
}

// The dead run settled by a run that begins (and is abandoned), or by the opening of the project,
// as `user`; then what the window's look finds.
SOutcome SettleAs(const std::string& path, bool byBegin, uid_t user)
{
    const auto settle = [&path, byBegin] {
        SOutcome outcome;
        if (byBegin) {
            CRunResult run;
            outcome.begun = run.Begin(path, EIntermediateFiles::none, outcome.error, outcome.warnings);
        } else {
            outcome.settled = SettleDeadRun(path, outcome.note, nullptr, &outcome.warnings);
        }
        outcome.look = ResultPlaceProblem(path);
        return outcome;
    };
    if (user == 0)
        return settle();
    return SOutcome::FromText(AsUser(user, [&settle] { return settle().Text(); }));
}

// What a run that completed does before it dies: its lock file tells it puts its files in place
// (the new result and `kept`), then its result takes the path.
std::function<void(const fs::path&, const SRunRecord&)> PutInPlace(std::vector<std::string> kept)
{
    return [kept](const fs::path& dir, const SRunRecord& record) {
        const fs::path own = dir / RecordedName(record, "result");
        struct stat status {};
        ASSERT_EQ(::stat(own.c_str(), &status), 0);
        Append(dir / "r.velout.lock",
               FormatCommit({true, static_cast<std::uint64_t>(status.st_size), static_cast<std::uint64_t>(status.st_ino),
                             kept}));
        fs::rename(own, dir / "r.velout");
    };
}

TEST(RunResultDeadRun, OnlyWhatTheRunMadeGoes)
{
    struct Case {
        const char* name;
        Files before;
        // How the run died (none: the lock file is made by `meddle`).
        std::optional<testsupport::SDeadRunSteps> steps;
        // Done after: the folder, the dead run's record.
        std::function<void(const fs::path&, const SRunRecord&)> meddle;
        // Beside the files of the user's that resemble the run's; "{result}", "{_FW}", "{_BW}": the
        // names the record gives.
        Files after;
        std::vector<std::string> left; // "{}": the folder
        uid_t user = 0;                // the run's, and the settler's
        std::vector<std::string> told = {}; // what cannot be finished, or was kept under a new name
        // The same, told to a run that settles it before it writes its own, when it differs.
        std::vector<std::string> toldToARun = {};
    };
    // A lock of this process's on the dead run's lock file, for a case.
    std::unique_ptr<platform::CFileLock> held;
    // Another process, for a case.
    std::unique_ptr<testsupport::CFileHolder> process;
    testsupport::SDeadRunSteps resultOnly;
    testsupport::SDeadRunSteps beganOnly;
    beganOnly.openResult = false;
    testsupport::SDeadRunSteps allFiles;
    allFiles.intermediateFiles = true;
    const auto nothing = [](const fs::path&, const SRunRecord&) {};
    const auto named = [](const SRunRecord& record, const char* role) { return RecordedName(record, role); };
    // As a run makes its lock file until its record is whole.
    const auto unfinished = [](const std::string& text, uid_t user) {
        return [text, user](const fs::path& dir, const SRunRecord&) {
            const fs::path lock = dir / "r.velout.lock";
            ASSERT_TRUE(testsupport::WriteFileBytes(lock, text));
            ASSERT_EQ(::chown(lock.c_str(), user, user == 0 ? 0 : kGroup), 0);
            ASSERT_EQ(::chmod(lock.c_str(), 0200), 0);
        };
    };
    const Case cases[] = {
        {"no previous result", {}, resultOnly, nothing, {}, {}},
        {"a previous result, forward and backward files", {{"r.velout", "old"}}, allFiles, nothing,
         {{"r.velout", "old"}}, {}},
        {"died before it made a file", {{"r.velout", "old"}}, beganOnly, nothing, {{"r.velout", "old"}}, {}},
        {"its result's file another user's since", {{"r.velout", "old"}}, resultOnly,
         [&](const fs::path& dir, const SRunRecord& record) {
             ASSERT_EQ(::chown((dir / named(record, "result")).c_str(), kUserA, kGroup), 0);
         },
         {{"r.velout", "old"}, {"{result}", "part"}}, {"{}/{result}: a file (owner 50001)"}},
        {"its result's file with a second name", {{"r.velout", "old"}}, resultOnly,
         [&](const fs::path& dir, const SRunRecord& record) {
             fs::create_hard_link(dir / named(record, "result"), dir / "kept");
         },
         {{"r.velout", "old"}, {"{result}", "part"}, {"kept", "part"}},
         {"{}/{result}: a file (owner root)"}},
        {"a folder and a FIFO at its forward and backward files' names", {{"r.velout", "old"}}, allFiles,
         [&](const fs::path& dir, const SRunRecord& record) {
             fs::remove(dir / named(record, "_FW"));
             fs::create_directory(dir / named(record, "_FW"));
             fs::remove(dir / named(record, "_BW"));
             ASSERT_EQ(::mkfifo((dir / named(record, "_BW")).c_str(), 0644), 0);
         },
         {{"r.velout", "old"}, {"{_FW}", "(folder)"}, {"{_BW}", "(special)"}},
         {"{}/{_FW}: a folder (owner root)", "{}/{_BW}: a FIFO (owner root)"}},
        {"its record naming the result and a file of the user's", {{"r.velout", "old"}}, resultOnly,
         [](const fs::path& dir, const SRunRecord&) {
             Append(dir / "r.velout.lock",
                    FormatRecordedFile({"result", "r.velout"}) + FormatRecordedFile({"_FW", ".r.velout.backup"}));
         },
         {{"r.velout", "old"}},
         {"{}/.r.velout.backup: a file (owner root)", "{}/r.velout: a file (owner root)"}},
        // A power cut leaves lines cut short, or zeroes, at the end of what was written.
        {"its record's last line cut short", {{"r.velout", "old"}, {".r.velout.Ab12Cd", "mine"}}, resultOnly,
         [](const fs::path& dir, const SRunRecord&) {
             std::string line = FormatRecordedFile({"result", ".r.velout.Ab12Cd"});
             line.pop_back(); // its end not written
             Append(dir / "r.velout.lock", line);
         },
         {{"r.velout", "old"}, {".r.velout.Ab12Cd", "mine"}}, {}},
        {"zeroes after its record", {{"r.velout", "old"}}, allFiles,
         [](const fs::path& dir, const SRunRecord&) { Append(dir / "r.velout.lock", std::string(16, '\0')); },
         {{"r.velout", "old"}}, {}},
        {"killed before its record was whole", {{"r.velout", "old"}}, std::nullopt, unfinished("", 0),
         {{"r.velout", "old"}}, {}},
        {"killed while its record was written", {{"r.velout", "old"}}, std::nullopt, unfinished("kalfus run 1\now", 0),
         {{"r.velout", "old"}}, {}},
        // Its lock tells it is dead, wherever it ran.
        {"it ran on another machine", {{"r.velout", "old"}}, allFiles,
         [](const fs::path& dir, const SRunRecord& record) {
             SRunRecord remote = record;
             remote.owner = {"other-boot", 4242, 1, "ffff/survey-pc", 0, "survey-pc"};
             const fs::path lock = dir / "r.velout.lock";
             ASSERT_TRUE(testsupport::WriteFileBytes(lock, FormatRunRecord(remote)));
         },
         {{"r.velout", "old"}}, {}},
        // It completed: its result took the path, its kept files take their names.
        {"died once its result was in place", {{"r.velout", "old"}, {"r_FW.velout", "old fw"}, {"r_BW.velout", "old bw"}},
         allFiles, PutInPlace({"_FW", "_BW"}), {{"r.velout", "part"}, {"r_FW.velout", "fw"}, {"r_BW.velout", "bw"}}, {}},
        {"died once its result and forward file were in place", {{"r.velout", "old"}, {"r_BW.velout", "old bw"}},
         allFiles,
         [](const fs::path& dir, const SRunRecord& record) {
             PutInPlace({"_FW", "_BW"})(dir, record);
             fs::rename(dir / RecordedName(record, "_FW"), dir / "r_FW.velout");
         },
         {{"r.velout", "part"}, {"r_FW.velout", "fw"}, {"r_BW.velout", "bw"}}, {}},
        {"died once its result was in place, its files not kept", {{"r.velout", "old"}}, allFiles, PutInPlace({}),
         {{"r.velout", "part"}}, {}},
        {"died as it put its result in place", {{"r.velout", "old"}, {"r_FW.velout", "old fw"}}, allFiles,
         [](const fs::path& dir, const SRunRecord& record) {
             struct stat status {};
             ASSERT_EQ(::stat((dir / RecordedName(record, "result")).c_str(), &status), 0);
             Append(dir / "r.velout.lock", FormatCommit({true, static_cast<std::uint64_t>(status.st_size),
                                                         static_cast<std::uint64_t>(status.st_ino), {"_FW", "_BW"}}));
         },
         {{"r.velout", "old"}, {"r_FW.velout", "old fw"}}, {}},
        // Nothing at the path: a rename cut short (where it is not atomic), or no previous result.
        {"died as it put its result in place, nothing at the path", {{"r_FW.velout", "old fw"}}, allFiles,
         [](const fs::path& dir, const SRunRecord& record) {
             PutInPlace({"_FW", "_BW"})(dir, record);
             fs::rename(dir / "r.velout", dir / RecordedName(record, "result"));
         },
         {{"r.velout", "part"}, {"r_FW.velout", "fw"}, {"r_BW.velout", "bw"}}, {}},
        // Its result kept under another name: what is at the path is not the run's.
        {"its result not put in place after all", {{"r.velout", "old"}, {"r_FW.velout", "old fw"}}, allFiles,
         [](const fs::path& dir, const SRunRecord& record) {
             PutInPlace({"_FW", "_BW"})(dir, record);
             fs::rename(dir / "r.velout", dir / "r.new-Ab12Cd.velout");
             ASSERT_TRUE(testsupport::WriteFileBytes(dir / "r.velout", "old"));
         },
         {{"r.velout", "old"}, {"r_FW.velout", "old fw"}, {"r.new-Ab12Cd.velout", "part"}}, {}},
        // Its record names a process of the user's that runs, but has no file of the lock file's name
        // open, as a run has: no run.
        {"its record naming a live process of the user's that is no run", {{"r.velout", "old"}}, resultOnly,
         [&process](const fs::path& dir, const SRunRecord& record) {
             process = std::make_unique<testsupport::CFileHolder>((dir / "r.velout").string(), testsupport::EHold::open);
             SRunRecord live = record;
             live.owner = LiveMark(process->Pid());
             ASSERT_TRUE(testsupport::RewriteFileInPlace(dir / "r.velout.lock", FormatRunRecord(live)));
         },
         {{"r.velout", "old"}}, {}},
        // In a folder where anyone may remove any entry, following it gives nobody a power they lack.
        {"its lock file others may write, in a folder all may write", {{"r.velout", "old"}}, allFiles,
         [](const fs::path& dir, const SRunRecord&) { ASSERT_EQ(::chmod((dir / "r.velout.lock").c_str(), 0666), 0); },
         {{"r.velout", "old"}}, {}},
        {"another user's, killed before its record was whole", {{"r.velout", "old"}}, std::nullopt,
         unfinished("", kUserA), {{"r.velout", "old"}}, {}, kUserA},
        {"another user's, settled by that user", {{"r.velout", "old"}}, allFiles, nothing, {{"r.velout", "old"}}, {},
         kUserA},
        // Any user who may read a lock file may lock it: its own user's next run or opening still
        // settles it.
        {"another user's, its lock held by this one", {{"r.velout", "old"}}, allFiles,
         [&held](const fs::path& dir, const SRunRecord&) {
             held = std::make_unique<platform::CFileLock>();
             ASSERT_EQ(held->Lock(AT_FDCWD, (dir / "r.velout.lock").string(), platform::CFileLock::EAccess::read),
                       platform::CFileLock::Result::Locked);
         },
         {{"r.velout", "old"}}, {}, kUserA},
        // The system names the process that took it, which ended, as the holder.
        {"another user's, its lock held by a child of a process that ended", {{"r.velout", "old"}}, allFiles,
         [&process](const fs::path& dir, const SRunRecord&) {
             process = std::make_unique<testsupport::CFileHolder>((dir / "r.velout.lock").string(),
                                                                  testsupport::EHold::inherited);
             ASSERT_GT(process->Pid(), 0);
         },
         {{"r.velout", "old"}}, {}, kUserA},
        // Its result could not take the path and was being kept aside, with its forward and
        // backward files, under the names its record gives: a previous result of the same size is
        // not its, and the files an earlier run kept stay theirs.
        {"died keeping its files under new names",
         {{"r.velout", "prev"}, {"r_FW.velout", "old fw"}, {"r_BW.velout", "old bw"}},
         allFiles,
         [](const fs::path& dir, const SRunRecord& record) {
             struct stat status {};
             ASSERT_EQ(::stat((dir / RecordedName(record, "result")).c_str(), &status), 0);
             Append(dir / "r.velout.lock",
                    FormatCommit({true, static_cast<std::uint64_t>(status.st_size),
                                  static_cast<std::uint64_t>(status.st_ino), {"_FW", "_BW"}}) +
                        FormatAside({"result", "r.new-Ab12Cd.velout"}) + FormatAside({"_FW", "r_FW.new-Cd34Ef.velout"}) +
                        FormatAside({"_BW", "r_BW.new-Ef56Gh.velout"}));
             fs::rename(dir / RecordedName(record, "result"), dir / "r.new-Ab12Cd.velout");
         },
         {{"r.velout", "prev"}, {"r_FW.velout", "old fw"}, {"r_BW.velout", "old bw"}, {"r.new-Ab12Cd.velout", "part"},
          {"r_FW.new-Cd34Ef.velout", "fw"}, {"r_BW.new-Ef56Gh.velout", "bw"}},
         {}, 0,
         {"An interrupted run could not put its new result in place: it is kept whole as {}/r.new-Ab12Cd.velout: move "
          "it to {}/r.velout by hand",
          "An interrupted run could not put its intermediate file in place: it is kept whole as "
          "{}/r_FW.new-Cd34Ef.velout: move it to {}/r_FW.velout by hand",
          "An interrupted run could not put its intermediate file in place: it is kept whole as "
          "{}/r_BW.new-Ef56Gh.velout: move it to {}/r_BW.velout by hand"},
         // Never to be put over what the run that settles it puts in place.
         {"An interrupted run could not put its new result in place: it is kept whole as {}/r.new-Ab12Cd.velout, an "
          "older run's: move it to {}/r.velout only if this run does not put its own there",
          "An interrupted run could not put its intermediate file in place: it is kept whole as "
          "{}/r_FW.new-Cd34Ef.velout, an older run's: move it to {}/r_FW.velout only if this run does not put its own "
          "there",
          "An interrupted run could not put its intermediate file in place: it is kept whole as "
          "{}/r_BW.new-Ef56Gh.velout, an older run's: move it to {}/r_BW.velout only if this run does not put its own "
          "there"}},
    };
    // Files of the user's named like the run's; the last has their form, but no record names it.
    const Files resembling{
        {".r.velout.backup", "mine"}, {"r.velout.lock.backup", "mine"}, {".r.velout.Zz99Zz", "mine"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.user != 0 && !CanBeOtherUsers()) {
            std::cout << "[  SKIPPED ] " << c.name << ": running as another user needs root\n";
            continue;
        }
        for (const bool byBegin : {true, false}) {
            SCOPED_TRACE(byBegin ? "settled by a run" : "settled by an opening");
            testsupport::TempDir dir;
            ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
            ASSERT_NO_FATAL_FAILURE(Write(resembling, dir.path()));
            ASSERT_NO_FATAL_FAILURE(Write(c.before, dir.path()));
            for (const auto& [name, bytes] : c.before)
                ASSERT_EQ(::chown((dir / name).c_str(), c.user, c.user == 0 ? 0 : kGroup), 0);
            const std::string path = (dir / "r.velout").string();
            SRunRecord record;
            if (c.steps) {
                const testsupport::SDeadRunSteps steps = *c.steps;
                EXPECT_EQ(AsUser(c.user,
                                 [&path, &steps] {
                                     std::string error;
                                     return testsupport::LeaveADeadRun(path, "part", error, steps) ? std::string()
                                                                                                    : error;
                                 }),
                          "");
                record = RecordOf(path);
            }
            ASSERT_NO_FATAL_FAILURE(c.meddle(dir.path(), record));
            const auto recorded = [&record, &dir](std::string text) {
                for (const char* role : {"result", "_FW", "_BW"}) {
                    const std::string mark = std::string("{") + role + "}";
                    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
                        text.replace(at, mark.size(), RecordedName(record, role));
                }
                return In(dir.path(), text);
            };
            SOutcome expected;
            std::vector<std::string> left;
            for (const std::string& file : c.left)
                left.push_back(recorded(file));
            if (byBegin) {
                expected.begun = CRunResult::EBegin::ready;
                for (const std::string& file : left)
                    expected.warnings.push_back(
                        "A file an interrupted run named beside the result is not its own, it is left: " + file);
            } else {
                expected.settled = ESettleDeadRun::settled;
                for (const std::string& file : left)
                    expected.note += (expected.note.empty() ? "" : "; ") + file;
            }
            for (const std::string& told : byBegin && !c.toldToARun.empty() ? c.toldToARun : c.told)
                expected.warnings.push_back(recorded(told));
            EXPECT_EQ(SettleAs(path, byBegin, c.user), expected);
            held.reset();
            process.reset();
            Files after = resembling;
            for (const auto& [name, bytes] : c.after)
                after[recorded(name)] = bytes;
            EXPECT_EQ(FilesIn(dir.path()), after);
            // Settled once: nothing is left to settle.
            std::string note;
            EXPECT_EQ(SettleDeadRun(path, note), ESettleDeadRun::nothing);
            EXPECT_EQ(note, "");
        }
    }
}

} // namespace

namespace {

// Whether the result is still the one a dead run began over: the run puts its result in place by a
// rename, and may die after it, before its lock file goes.
TEST(RunResultDeadRun, TheSettleTellsWhetherTheResultIsTheOneTheRunBeganOver)
{
    const struct {
        const char* name;
        bool previous;                                         // a result was there when the run began
        std::function<void(const fs::path&, const fs::path&)> then; // the result's path, the run's own result
        EResultSince since;
    } cases[] = {
        {"died writing", true, [](const fs::path&, const fs::path&) {}, EResultSince::unchanged},
        {"died writing the first result", false, [](const fs::path&, const fs::path&) {}, EResultSince::unchanged},
        {"died once its result was in place", true, [](const fs::path& path, const fs::path& own) { fs::rename(own, path); },
         EResultSince::changed},
        {"died once its first result was in place", false,
         [](const fs::path& path, const fs::path& own) { fs::rename(own, path); }, EResultSince::changed},
        // Where times are kept to the second, a new result of the same size may show the previous one's
        // time: the lock file tells that the run put it in place.
        {"died once its result of the previous one's size and time was in place", true,
         [](const fs::path& path, const fs::path& own) {
             ASSERT_TRUE(testsupport::WriteFileBytes(own, "new"));
             const SRunRecord record = RecordOf(path.string());
             const timespec times[2] = {{0, UTIME_OMIT},
                                        {static_cast<time_t>(record.previous.modifiedNanoseconds / 1000000000),
                                         static_cast<long>(record.previous.modifiedNanoseconds % 1000000000)}};
             ASSERT_EQ(::utimensat(AT_FDCWD, own.c_str(), times, 0), 0);
             PutInPlace({})(path.parent_path(), record);
             ASSERT_EQ(testsupport::ReadFileBytes(path), "new");
         },
         EResultSince::changed},
        {"the result rewritten in place meanwhile", true,
         [](const fs::path& path, const fs::path&) { ASSERT_TRUE(testsupport::WriteFileBytes(path, "other")); },
         EResultSince::changed},
        // An earlier version's record does not say.
        {"a record without the result it began over", true,
         [](const fs::path& path, const fs::path&) {
             SRunRecord record = RecordOf(path.string());
             record.previous = {};
             ASSERT_TRUE(testsupport::WriteFileBytes(path.string() + ".lock", FormatRunRecord(record)));
         },
         EResultSince::unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const fs::path path = dir / "r.velout";
        if (c.previous) {
            ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
        }
        std::string error;
        ASSERT_TRUE(testsupport::LeaveADeadRun(path.string(), "part", error)) << error;
        ASSERT_NO_FATAL_FAILURE(c.then(path, OwnResultFile(path.string())));
        std::string note;
        EResultSince since = EResultSince::unknown;
        EXPECT_EQ(SettleDeadRun(path.string(), note, &since), ESettleDeadRun::settled);
        EXPECT_EQ(since, c.since);
        EXPECT_FALSE(fs::exists(path.string() + ".lock"));
    }
}

} // namespace

namespace {

// Root's run that keeps its forward and backward files dies in a folder with the sticky bit once its
// result took the path, before its kept files took their names; another user's file comes to the
// forward file's name. Root's opening or next run finishes the run as root's run would have: the
// other user's file stays, root's forward file is kept beside it under a new name, and told.
TEST(RunResultDeadRun, RootsKeptFileNeverTakesTheNameOfAnotherUsersFileInASharedFolder)
{
    if (!CanBeOtherUsers())
        GTEST_SKIP() << "another user's file needs root";
    for (const bool byBegin : {false, true}) {
        SCOPED_TRACE(byBegin ? "settled by a run" : "settled by an opening");
        testsupport::TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
        ASSERT_NO_FATAL_FAILURE(Write({{"r.velout", "old"}, {"r_BW.velout", "old bw"}}, dir.path()));
        const std::string path = (dir / "r.velout").string();
        std::string error;
        testsupport::SDeadRunSteps steps;
        steps.intermediateFiles = true;
        ASSERT_TRUE(testsupport::LeaveADeadRun(path, "part", error, steps)) << error;
        ASSERT_NO_FATAL_FAILURE(PutInPlace({"_FW", "_BW"})(dir.path(), RecordOf(path)));
        ASSERT_TRUE(testsupport::WriteFileBytes(dir / "r_FW.velout", "A's"));
        ASSERT_EQ(::chown((dir / "r_FW.velout").c_str(), kUserA, kGroup), 0);

        const SOutcome outcome = SettleAs(path, byBegin, 0);
        EXPECT_EQ(WithKeptNamesShown(FilesIn(dir.path())),
                  (Files{{"r.velout", "part"}, {"r_FW.velout", "A's"}, {"r_FW.new-*.velout", "fw"}, {"r_BW.velout", "bw"}}));
        std::string kept;
        for (const auto& [name, bytes] : FilesIn(dir.path()))
            if (name.rfind("r_FW.new-", 0) == 0)
                kept = (dir / name).string();
        const std::string final = (dir / "r_FW.velout").string();
        EXPECT_EQ(outcome.warnings,
                  std::vector<std::string>{"The intermediate file of an interrupted run that completed cannot be put in "
                                           "place (Another user's file is at its name: " +
                                           final + " (owner 50001)). It is kept whole as " + kept +
                                           (byBegin ? ", an older run's: move it to " + final +
                                                          " only if this run does not put its own there"
                                                    : ": move it to " + final + " by hand")});
        EXPECT_EQ(outcome.begun, byBegin ? CRunResult::EBegin::ready : CRunResult::EBegin::failed);
        EXPECT_EQ(outcome.settled, byBegin ? ESettleDeadRun::nothing : ESettleDeadRun::settled);
    }
}

} // namespace
