// What a run is refused before it writes anything, and what the window and the opening of the
// project say of the same place: each leaves the folder as it found it.
#include "model/run/ResultLockFile.h"
#include "model/run/RunResult.h"

#include "RunResultFixtures.h"

#include "platform/FileLock.h"
#include "platform/ProcessMark.h"
#include "platform/UserName.h"
#include "testsupport/TempDir.h"
#include "testsupport/process/DeadRun.h"
#include "testsupport/process/FileHolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace Metier_Velmar;
using namespace runresulttests;

// A record of a run that no longer runs, naming `files`.
std::string DeadRecord(const std::vector<SRunRecord::SFile>& files)
{
    // Takes this process's mark so boot and machine are this system's, which leaves the pid alone
    // to show that the run is gone.
    SRunRecord record;
    record.owner = platform::CurrentProcessMark();
    record.owner.pid = 0x7ffffff0; // no such process
    record.files = files;
    return FormatRunRecord(record);
}

// A record of `user`'s run naming the first process, which runs as long as the machine does.
std::string LiveRecordOf(uid_t user)
{
    // Only owner and user are set; the cases pair it with Own so that the record's claimed user
    // can differ from the lock file's owner.
    SRunRecord record;
    record.owner = LiveMark(1);
    record.user = user;
    return FormatRunRecord(record);
}

// Writes the lock file and then sets its mode with chmod, which the umask does not touch, so modes
// such as 0 and 0666 come out exactly as given.
void WriteLockFile(const fs::path& dir, const std::string& text, mode_t mode = 0644)
{
    const fs::path lock = dir / "r.velout.lock";
    ASSERT_TRUE(testsupport::WriteFileBytes(lock, text));
    ASSERT_EQ(::chmod(lock.c_str(), mode), 0);
}

void Own(const fs::path& path, uid_t user)
{
    // lchown changes a link itself rather than what it leads to, so a link's owner can be set too;
    // every path given here gets group kGroup.
    ASSERT_EQ(::lchown(path.c_str(), user, kGroup), 0) << path;
}

// Every case builds a folder, records its files and the lock file's mode, makes one attempt, and
// expects the given outcome with the folder and the mode unchanged.
TEST(RunResultBegin, WhatIsRefusedTouchesNothing)
{
    using EBegin = CRunResult::EBegin;
    // A run of this process holds the result in one case, a lock of this process its lock file in others.
    std::unique_ptr<CRunResult> holder;
    // These live outside the cases so the make lambdas can fill them by reference and keep a run,
    // a lock or a process alive through the attempt.
    std::unique_ptr<platform::CFileLock> held;
    // A process that has the lock file open, in others; "{process}" in a text names it.
    std::unique_ptr<testsupport::CFileHolder> process;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string error; // "{}": the folder
        EBegin begun = EBegin::failed;
        ESettleDeadRun settled = ESettleDeadRun::nothing; // the note is the error when unsettled
        // 0 means the attempt runs as this process's user; a case with any other user is skipped
        // unless CanBeOtherUsers().
        uid_t user = 0;
        // The errors for an intermediate file in the way are expected only when the attempt asks
        // for kept intermediate files.
        EIntermediateFiles intermediate = EIntermediateFiles::none;
        std::string result = "r.velout";
        bool lookSees = true; // the window's look finds the same (it asks of no forward file)
        std::string note = "=";  // the settle's note when unsettled: "=" for the error
    };
    // Fits as a name, but not as its lock file's: with NAME_MAX 255 the result name has 251
    // characters, and adding .lock makes 256, one over.
    const std::string tooLong(NAME_MAX - 4, 'n');
    // wayOut carries its own leading separator so it can be appended; saveAs follows an "or " that
    // the texts already hold.
    const std::string wayOut =
        "; or save the project under another name (Save As), which gives its result another name";
    const std::string saveAs = "save the project under another name (Save As), which gives its result another name";
    const std::string deadRunOfA = "The result's lock file is another user's, left by a run that did not end: "
                                   "{}/r.velout.lock (user 50001). It goes with that user's next run or opening of "
                                   "the project";
    const std::string namedByA = ", and the files it names: {}/{_FW}, {}/{_BW}, {}/{result}";
    // The run found busy here is one of this process, so the user name is this process's.
    const std::string busy = "The output file is being written by another run: {}/r.velout (user " +
                             platform::UserName(::geteuid()) + ")";
    // Opens the folder to everyone with the sticky bit, then, as kUserA, leaves a dead run with
    // intermediate files; the lambda yields the error text, so an empty string is success.
    const auto deadRunAsA = [](const fs::path& dir) {
        ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
        const std::string path = (dir / "r.velout").string();
        EXPECT_EQ(AsUser(kUserA, [&path] {
                      std::string error;
                      testsupport::SDeadRunSteps steps;
                      steps.intermediateFiles = true;
                      return testsupport::LeaveADeadRun(path, "part", error, steps) ? std::string() : error;
                  }),
                  "");
    };
    // The same run, killed once its result had taken the path: its kept files are to take their names.
    const auto completedRunAsA = [&deadRunAsA](const fs::path& dir) {
        // The dead run comes first, since its lock file's record names the files the commit keeps.
        ASSERT_NO_FATAL_FAILURE(deadRunAsA(dir));
        const std::string path = (dir / "r.velout").string();
        const SRunRecord record = RecordOf(path);
        // The file recorded under the result role is the one about to take the result's path.
        const fs::path own = dir / RecordedName(record, "result");
        struct stat status {};
        // Its size and inode go into the commit; stat runs before the rename, which keeps the
        // inode, so the commit matches the file then at r.velout.
        ASSERT_EQ(::stat(own.c_str(), &status), 0);
        // The commit is appended to the existing record, as the add-only lines in RunRecordTest
        // require.
        const std::string text = testsupport::ReadFileBytes(path + ".lock") +
                                 FormatCommit({true, static_cast<std::uint64_t>(status.st_size),
                                               static_cast<std::uint64_t>(status.st_ino), {"_FW", "_BW"}});
        ASSERT_TRUE(testsupport::WriteFileBytes(path + ".lock", text));
        // The rename comes after the commit is written, so the record already says what the folder
        // then holds.
        fs::rename(own, path);
    };
    const std::string unreadable = "The result's lock file cannot be read: {}/r.velout.lock: it holds no complete "
                                   "record of a run. Remove it by hand once no run writes the result";
    const std::string inTheWay = "The result's lock file is in the way: {}/r.velout.lock";
    // Extends inTheWay for a lock file of this user's that holds no record.
    const std::string yoursInTheWay = inTheWay + " is a file of yours that holds no run's record. Rename or remove it";
    // The cases run from the path and its folder, through the result and the intermediate files,
    // to what sits at the lock file's name: files of the user's, earlier versions' journals, dead
    // and live runs, records that are not followed, and links.
    const Case cases[] = {
        {"a missing folder", [](const fs::path&) {},
         "The result's folder cannot be opened: {}/missing: No such file or directory", EBegin::failed,
         ESettleDeadRun::nothing, 0, EIntermediateFiles::none, "missing/r.velout"},
        {"a link into a missing folder",
         [](const fs::path& dir) { fs::create_symlink("missing/t.velout", dir / "r.velout"); },
         "The result's folder cannot be opened: {}/missing: No such file or directory"},
        {"a folder this user may not write", [](const fs::path& dir) { ASSERT_EQ(::chmod(dir.c_str(), 0755), 0); },
         "The result's folder cannot be written: {}: Permission denied", EBegin::failed, ESettleDeadRun::nothing,
         kUserA},
        {"the result a folder", [](const fs::path& dir) { fs::create_directory(dir / "r.velout"); },
         "Output data file is a folder: {}/r.velout"},
        {"the result a link to a folder",
         [](const fs::path& dir) {
             // The link leads to a folder, and the error names the link's path, so the check looks
             // through the link.
             fs::create_directory(dir / "sub");
             fs::create_symlink("sub", dir / "r.velout");
         },
         "Output data file is a folder: {}/r.velout"},
        {"the result a FIFO", [](const fs::path& dir) { ASSERT_EQ(::mkfifo((dir / "r.velout").c_str(), 0644), 0); },
         "The result file is not a regular file: {}/r.velout: a FIFO (owner root). Remove it by hand"},
        {"a write-protected result",
         [](const fs::path& dir) {
             ASSERT_TRUE(testsupport::WriteFileBytes(dir / "r.velout", "old"));
             // Mode 0444 in a writable folder: the refusal comes from the file's own protection.
             ASSERT_EQ(::chmod((dir / "r.velout").c_str(), 0444), 0);
         },
         "The result file is write-protected: {}/r.velout (owner root). Make it writable" + wayOut},
        {"another user's result in a shared folder",
         [](const fs::path& dir) {
             // In a sticky folder only the file's owner or the folder's owner may replace it, the
             // two that the error names.
             ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
             ASSERT_TRUE(testsupport::WriteFileBytes(dir / "r.velout", "old"));
             ASSERT_EQ(::chmod((dir / "r.velout").c_str(), 0666), 0);
             Own(dir / "r.velout", kUserB);
         },
         "The result file is another user's and cannot be replaced here: {}/r.velout (owner 50002). Only 50002 or the "
         "folder's owner (root) can replace it" +
             wayOut,
         EBegin::failed, ESettleDeadRun::nothing, kUserA},
        {"a name too long for the lock file", [](const fs::path&) {},
         "The result file's name is too long for the files written beside it: {}/" + tooLong +
             ".lock: File name too long",
         EBegin::failed, ESettleDeadRun::nothing, 0, EIntermediateFiles::none, tooLong, true},
        {"a folder at the name the forward file keeps",
         [](const fs::path& dir) { fs::create_directory(dir / "r_FW.velout"); },
         "The intermediate file {}/r_FW.velout is in the way: a folder (owner root). Remove it by hand", EBegin::failed,
         ESettleDeadRun::nothing, 0, EIntermediateFiles::kept, "r.velout", false},
        {"another user's file at the name the backward file keeps, in a shared folder",
         [](const fs::path& dir) {
             // Like the result case, but at the backward file's kept name; found only because this
             // case asks for kept intermediate files.
             ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
             ASSERT_TRUE(testsupport::WriteFileBytes(dir / "r_BW.velout", "theirs"));
             Own(dir / "r_BW.velout", kUserB);
         },
         "The intermediate file {}/r_BW.velout is in the way: a file (owner 50002). Only 50002 or the folder's owner "
         "(root) can remove it; or " + saveAs,
         EBegin::failed, ESettleDeadRun::nothing, kUserA, EIntermediateFiles::kept, "r.velout", false},
        {"an empty file of the user's at the lock file's name", [](const fs::path& dir) { WriteLockFile(dir, ""); },
         yoursInTheWay},
        {"a text of the user's at the lock file's name", [](const fs::path& dir) { WriteLockFile(dir, "my notes\n"); },
         yoursInTheWay},
        {"an empty file of the user's at the lock file's name, without permissions",
         [](const fs::path& dir) { WriteLockFile(dir, "", 0); }, yoursInTheWay},
        {"another user's folder at the lock file's name, in a shared folder",
         [](const fs::path& dir) {
             ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
             fs::create_directory(dir / "r.velout.lock");
             // Owned by kUserB in a sticky folder, so kUserA cannot remove it and the settle stays
             // unsettled.
             Own(dir / "r.velout.lock", kUserB);
         },
         inTheWay + ": a folder (owner 50002). Only 50002 or the folder's owner (root) can remove it; or " + saveAs,
         EBegin::failed, ESettleDeadRun::unsettled, kUserA},
        {"a folder at the lock file's name", [](const fs::path& dir) { fs::create_directory(dir / "r.velout.lock"); },
         inTheWay + ": a folder (owner root). Remove it by hand", EBegin::failed, ESettleDeadRun::unsettled},
        {"an earlier version's journal, its previous result aside",
         [](const fs::path& dir) {
             // A previous result waits beside a partial one, and the journal's state says it was
             // set aside; the message tells how to put it back.
             ASSERT_NO_FATAL_FAILURE(Write({{"r.velout", "part"}, {"r.velout.previous", "old"}}, dir));
             WriteLockFile(dir, "result journal 1\nowner 0f 2147483632 1\nstate aside moved\nprevious 3 4 5 6\n"
                                "scratch 2e6e6577\nend\n");
         },
         "The result's lock file was left by an earlier version of the engine, whose run did not end: "
         "{}/r.velout.lock. The last complete result may wait as {}/r.velout.previous: if so, rename it to {}/r.velout "
         "to put it back. Then remove the lock file",
         EBegin::failed, ESettleDeadRun::unsettled},
        {"an earlier version's journal, its result complete",
         [](const fs::path& dir) {
             ASSERT_NO_FATAL_FAILURE(Write({{"r.velout", "new"}, {"r.velout.previous", "old"}}, dir));
             // A stale state with a new result in place: the message says the result is complete
             // instead.
             WriteLockFile(dir, "result journal 1\nstate stale\nend\n");
         },
         "The result's lock file was left by an earlier version of the engine, whose run did not end: "
         "{}/r.velout.lock. The result {}/r.velout is complete; {}/r.velout.previous, if there, is an older one. Then "
         "remove the lock file",
         EBegin::failed, ESettleDeadRun::unsettled},
        {"an earlier version's run that still runs",
         [](const fs::path& dir) {
             // The journal names this running process, so an earlier version's live run is
             // reported busy, like a current one.
             const platform::SProcessMark live = platform::CurrentProcessMark();
             WriteLockFile(dir, "result journal 1\nowner " + live.boot + " " + std::to_string(live.pid) + " " +
                                    std::to_string(live.start) + "\nstate aside moved\nend\n");
         },
         busy, EBegin::busy, ESettleDeadRun::busy},
        {"another user's dead run", deadRunAsA,
         deadRunOfA + ", or remove it by hand once no run writes the result" + namedByA + "; or " + saveAs,
         EBegin::failed, ESettleDeadRun::unsettled},
        // What removing it by hand asks for never removes what is to take a name.
        {"another user's dead run that had put its result in place", completedRunAsA,
         deadRunOfA + ", or remove it by hand once no run writes the result, after renaming {}/{_FW} to "
                      "{}/r_FW.velout, {}/{_BW} to {}/r_BW.velout; or " + saveAs,
         EBegin::failed, ESettleDeadRun::unsettled},
        {"another user's dead run, seen by a third user", deadRunAsA,
         deadRunOfA + "; only 50001 or the folder's owner (root) can remove it; or " + saveAs, EBegin::failed,
         ESettleDeadRun::unsettled, kUserB},
        // Its record names a live process, but no run holds its lock: not taken for a run's.
        {"another user's record naming a live process, unlocked, in a shared folder",
         [](const fs::path& dir) {
             // pid 1 exists, but nothing holds a lock on the file, so the record is treated as a
             // dead run of kUserB's.
             ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
             SRunRecord record;
             record.owner = platform::CurrentProcessMark();
             record.owner.pid = 1;
             record.user = kUserB;
             WriteLockFile(dir, FormatRunRecord(record));
             Own(dir / "r.velout.lock", kUserB);
         },
         "The result's lock file is another user's, left by a run that did not end: {}/r.velout.lock (user 50002). It "
         "goes with that user's next run or opening of the project; only 50002 or the folder's owner (root) can remove "
         "it; or " + saveAs,
         EBegin::failed, ESettleDeadRun::unsettled, kUserA},
        // Another user wrote it in this user's name.
        {"another user's lock file naming a run of the user's, in a shared folder",
         [](const fs::path& dir) {
             // kUserA's own file, named in a record that claims kUserA but is owned by kUserB;
             // following it would remove kUserA's file.
             ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
             ASSERT_TRUE(testsupport::WriteFileBytes(dir / ".r.velout.Ab12Cd", "the user's"));
             Own(dir / ".r.velout.Ab12Cd", kUserA);
             SRunRecord record;
             record.owner = platform::CurrentProcessMark();
             record.owner.pid = 0x7ffffff0;
             record.user = kUserA;
             record.files = {{"result", ".r.velout.Ab12Cd"}};
             WriteLockFile(dir, FormatRunRecord(record));
             Own(dir / "r.velout.lock", kUserB);
         },
         "The result's lock file is another user's, its record of a run of yours is not followed: {}/r.velout.lock "
         "(owner 50002). Only 50002 or the folder's owner (root) can remove it; or " + saveAs,
         EBegin::failed, ESettleDeadRun::unsettled, kUserA},
        // The same naming a process that runs, whose lock that user holds: never the user's run.
        {"another user's lock file naming a live run of the user's, held, in a shared folder",
         [&held](const fs::path& dir) {
             // This process holds a read lock, so the run looks live and locked, yet the file's
             // owner still decides.
             ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
             WriteLockFile(dir, LiveRecordOf(kUserA));
             Own(dir / "r.velout.lock", kUserB);
             held = std::make_unique<platform::CFileLock>();
             ASSERT_EQ(held->Lock(AT_FDCWD, (dir / "r.velout.lock").string(), platform::CFileLock::EAccess::read),
                       platform::CFileLock::Result::Locked);
         },
         "The result's lock file is another user's, its record of a run of yours is not followed: {}/r.velout.lock "
         "(owner 50002). Only 50002 or the folder's owner (root) can remove it; or " + saveAs,
         EBegin::failed, ESettleDeadRun::unsettled, kUserA},
        {"another user's lock file naming a live run of the user's, in a group's folder",
         [](const fs::path& dir) {
             // Group-owned, setgid and without the sticky bit, with a group-writable lock file:
             // the advice is to remove it by hand rather than a list of who may.
             ASSERT_EQ(::chown(dir.c_str(), 0, kGroup), 0);
             ASSERT_EQ(::chmod(dir.c_str(), 02775), 0);
             WriteLockFile(dir, LiveRecordOf(kUserA), 0664);
             Own(dir / "r.velout.lock", kUserB);
         },
         "The result's lock file is another user's, its record of a run of yours is not followed: {}/r.velout.lock "
         "(owner 50002). Remove it by hand once no run writes the result; or " + saveAs,
         EBegin::failed, ESettleDeadRun::unsettled, kUserA},
        {"another user's live run that holds its lock",
         [&held](const fs::path& dir) {
             // kUserB's own lock file, locked: reported busy, with the user that the named process
             // runs as.
             ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
             WriteLockFile(dir, LiveRecordOf(kUserB));
             Own(dir / "r.velout.lock", kUserB);
             held = std::make_unique<platform::CFileLock>();
             ASSERT_EQ(held->Lock(AT_FDCWD, (dir / "r.velout.lock").string(), platform::CFileLock::EAccess::read),
                       platform::CFileLock::Result::Locked);
         },
         // Its record names the first process, which runs as root: told.
         "The output file is being written by another run: {}/r.velout (user 50002; the process it names runs as "
         "user root). Wait for it to end, or " + saveAs,
         EBegin::busy, ESettleDeadRun::busy, kUserA},
        // Followed, it would have the user's own file removed, which others may not.
        {"a lock file others may write, in a shared folder",
         [](const fs::path& dir) {
             // Mode 0666 lets others write it, so it is not followed, but the file it names is
             // still listed for removal.
             ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
             ASSERT_TRUE(testsupport::WriteFileBytes(dir / ".r.velout.Ab12Cd", "the user's"));
             WriteLockFile(dir, DeadRecord({{"result", ".r.velout.Ab12Cd"}}), 0666);
         },
         "The result's lock file may be written by other users, its record is not followed: {}/r.velout.lock (mode "
         "0666). Remove it by hand once no run writes the result, and the files it names: {}/.r.velout.Ab12Cd",
         EBegin::failed, ESettleDeadRun::unsettled},
        {"a record with a line that is not hex",
         [](const fs::path& dir) {
             ASSERT_TRUE(testsupport::WriteFileBytes(dir / ".r.velout.Ab12Cd", "the user's"));
             // A valid dead record plus a line with a non-hex digit: damaged, yet the name read
             // before that line is still listed.
             WriteLockFile(dir, DeadRecord({{"result", ".r.velout.Ab12Cd"}}) + "file _FW 2e7g\n");
         },
         unreadable + ", and the files it names: {}/.r.velout.Ab12Cd", EBegin::failed, ESettleDeadRun::unsettled},
        // Another process of the user's settles it, for longer than a run waits.
        {"a dead run's lock file held meanwhile",
         [&held](const fs::path& dir) {
             // This process locks a dead run's lock file, as a concurrent settle would, so the
             // attempt is told it is held and by which process.
             WriteLockFile(dir, DeadRecord({}));
             held = std::make_unique<platform::CFileLock>();
             ASSERT_EQ(held->Lock(AT_FDCWD, (dir / "r.velout.lock").string(), platform::CFileLock::EAccess::read),
                       platform::CFileLock::Result::Locked);
         },
         "The result's lock file is held by another run or opening of the project, which removes what an interrupted "
         "run left: {}/r.velout.lock (held by process " + std::to_string(::getpid()) + " of user " +
             platform::UserName(::geteuid()) + "). Try again in a moment; or " + saveAs,
         EBegin::busy, ESettleDeadRun::busy, 0, EIntermediateFiles::none, "r.velout", false},
        {"a record naming a file outside the folder",
         [](const fs::path& dir) { WriteLockFile(dir, DeadRecord({}) + "file result 2e2e2f78\n"); }, unreadable,
         EBegin::failed, ESettleDeadRun::unsettled},
        {"a run of this process holds it",
         [&holder](const fs::path& dir) {
             // A real Begin by this process, kept in holder until the case ends, makes the case's
             // attempt find the result busy.
             holder = std::make_unique<CRunResult>();
             std::string error;
             std::vector<std::string> warnings;
             ASSERT_EQ(holder->Begin((dir / "r.velout").string(), EIntermediateFiles::none, error, warnings),
                       EBegin::ready)
                 << error;
         },
         busy, EBegin::busy, ESettleDeadRun::busy},
        // As a file system without locks leaves it: where files keep their owner, the record is the
        // user's own, whose process tells while it has the lock file open, as a run does. Named, with
        // the way out.
        {"a live run's record, not locked",
         [&process](const fs::path& dir) {
             // Created empty first so the holder process has the lock file open before the record
             // naming its pid is written.
             WriteLockFile(dir, "");
             process = std::make_unique<testsupport::CFileHolder>((dir / "r.velout.lock").string(),
                                                                  testsupport::EHold::open);
             SRunRecord live;
             live.owner = LiveMark(process->Pid());
             live.user = ::geteuid();
             live.userName = platform::UserName(::geteuid());
             WriteLockFile(dir, FormatRunRecord(live));
         },
         busy + ", {process}. Wait for it to end, or " + saveAs, EBegin::busy, ESettleDeadRun::busy},
        {"a run of the user's on another machine that holds its lock",
         [&held](const fs::path& dir) {
             // A mark from another boot and machine: the message uses the record's user name and
             // host, not the uid.
             SRunRecord remote;
             remote.owner = {"other-boot", 4242, 1, "ffff/survey-pc", 0, "survey-pc"};
             remote.user = ::geteuid();
             remote.userName = "crew";
             WriteLockFile(dir, FormatRunRecord(remote));
             held = std::make_unique<platform::CFileLock>();
             ASSERT_EQ(held->Lock(AT_FDCWD, (dir / "r.velout.lock").string(), platform::CFileLock::EAccess::read),
                       platform::CFileLock::Result::Locked);
         },
         "The output file is being written by another run: {}/r.velout (user crew on survey-pc)", EBegin::busy,
         ESettleDeadRun::busy},
        {"a link another user made in a shared folder",
         [](const fs::path& dir) {
             // A link owned by kUserA and attempted as this process's user: the message offers to
             // remove it.
             ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
             ASSERT_TRUE(testsupport::WriteFileBytes(dir / "thesis", "the user's thesis"));
             fs::create_symlink("thesis", dir / "r.velout");
             Own(dir / "r.velout", kUserA);
         },
         "The result file's path is a link that another user made in a folder others may write: {}/r.velout (owner "
         "50001). It is not followed: remove it, or give the result the path it leads to",
         EBegin::failed, ESettleDeadRun::unsettled},
        {"a link another user made in a shared folder, seen by a third user",
         [](const fs::path& dir) {
             // The same link seen by kUserB, who cannot remove it in a sticky folder; the message
             // adds Save As.
             ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
             fs::create_symlink("thesis", dir / "r.velout");
             Own(dir / "r.velout", kUserA);
         },
         "The result file's path is a link that another user made in a folder others may write: {}/r.velout (owner "
         "50001). It is not followed: only 50001 or the folder's owner (root) can remove it; give the result the path "
         "it leads to; or " + saveAs,
         EBegin::failed, ESettleDeadRun::unsettled, kUserB},
    };
    // Each case gets a fresh temporary folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        // Other users reach it.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
        ASSERT_NO_FATAL_FAILURE(c.make(dir.path()));
        // make has already run when a case is skipped, so its effects exist even then.
        if (c.user != 0 && !CanBeOtherUsers()) {
            std::cout << "[  SKIPPED ] " << c.name << ": running as another user needs root\n";
            continue;
        }
        // The snapshot is taken after make and before the attempt, so only the attempt could
        // change it.
        const Files before = FilesIn(dir.path());
        std::error_code ignored;
        // The lock file sits beside the case's result path, which may be in a subfolder or have a
        // long name.
        const fs::path lock = dir / (c.result + ".lock");
        // symlink_status keeps a link at the lock name from being followed; 0 marks that there is
        // no lock file and skips the mode check.
        const mode_t lockMode = fs::exists(fs::symlink_status(lock, ignored)) ? ModeOf(lock) : 0;
        // The names a dead run's record gives its files.
        std::string named = c.error;
        // Only a regular lock file that parses as ours supplies the names for {result}, {_FW} and
        // {_BW}; otherwise the marks stay as written.
        if (SRunRecord record; fs::is_regular_file(fs::symlink_status(lock, ignored)) &&
                               ParseRunRecord(testsupport::ReadFileBytes(lock), record) == ERecordText::ours)
            for (const char* role : {"result", "_FW", "_BW"}) {
                const std::string mark = std::string("{") + role + "}";
                for (std::size_t at = named.find(mark); at != std::string::npos; at = named.find(mark))
                    named.replace(at, mark.size(), RecordedName(record, role));
            }
        if (process)
            for (std::size_t at = named.find("{process}"); at != std::string::npos; at = named.find("{process}"))
                named.replace(at, 9, "process " + std::to_string(process->Pid()) + " (" +
                                         testsupport::ProgramOf(process->Pid()) + ")");
        // In puts the folder into the text's {} marks, as the error field's note describes.
        const std::string error = In(dir.path(), named);
        SOutcome expected;
        expected.begun = c.begun;
        expected.error = error;
        // The window's look must report the same error, or nothing when lookSees is false.
        expected.look = c.lookSees ? error : "";
        expected.settled = c.settled;
        // A note is expected only when unsettled; "=" stands for the error itself, and any other
        // note gets the folder filled in.
        expected.note = c.settled != ESettleDeadRun::unsettled ? "" : c.note == "=" ? error : In(dir.path(), c.note);
        EXPECT_EQ(Attempt((dir / c.result).string(), c.intermediate, c.user), expected);
        // The folder must hold the same files after the attempt: a refused run leaves it as it
        // found it.
        EXPECT_EQ(FilesIn(dir.path()), before);
        if (lockMode != 0) {
            EXPECT_EQ(ModeOf(lock), lockMode);
        }
        // Released so the next case meets no run, lock or open file of this process.
        holder.reset();
        held.reset();
        process.reset();
    }
}

} // namespace
