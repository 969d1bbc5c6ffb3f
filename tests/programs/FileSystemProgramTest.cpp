// Runs on drives whose file system keeps no owner or mode per file (FAT, exFAT, network shares):
// every entry shows the mount's owner and mode, chmod and chown by others fail, there are no hard
// links. Each case runs on the FAT view of a plain folder and, where the machine can mount one, on
// a real exFAT image mounted through FUSE: a mount of root's for everyone ("allow_other", 0777),
// a mount of A's (uid=50001, umask 022: 0755), or a mount of A's whose files all show 0777
// (dmask=022, fmask=000).
#include "SharedFolderFixture.h"

#include "model/run/RunRecord.h"
#include "model/run/RunResult.h"
#include "platform/ProcessMark.h"
#include "testsupport/process/BindfsMount.h"
#include "testsupport/process/ExfatMount.h"
#include "testsupport/process/FatView.h"
#include "testsupport/process/SystemTools.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

using namespace programtests;
using Metier_Velmar::ESettleDeadRun;

constexpr uid_t kA = SharedFolderProgram::kUserA;
constexpr uid_t kB = SharedFolderProgram::kUserB;
constexpr uid_t kRoot = SharedFolderProgram::kRoot;

// The opening of a project in a process of its own, into which a drive's view can be preloaded:
// this test program started again with kOpening naming the result. It settles before any test
// runs, prints the note between kNoteStart and kNoteEnd, and ends with the answer.
constexpr const char* kOpening = "FILESYSTEM_TEST_OPENING";
constexpr const char* kNoteStart = "\n<<note:";
constexpr const char* kNoteEnd = ":note>>\n";
constexpr const char* kSinceStart = "\n<<since:";
constexpr const char* kWarningsStart = "\n<<warnings:";

struct COpeningInAChild : testing::Environment
{
    void SetUp() override
    {
        const char* result = std::getenv(kOpening);
        if (result == nullptr)
            return;
        std::string note;
        Metier_Velmar::EResultSince since = Metier_Velmar::EResultSince::unknown;
        std::vector<std::string> warnings;
        const ESettleDeadRun settled = Metier_Velmar::SettleDeadRun(result, note, &since, &warnings);
        std::string told;
        for (const std::string& warning : warnings)
            told += warning + "\n";
        std::printf("%s%s%s%s%d%s%s%s%s", kNoteStart, note.c_str(), kNoteEnd, kSinceStart, static_cast<int>(since),
                    kNoteEnd, kWarningsStart, told.c_str(), kNoteEnd);
        std::fflush(stdout);
        std::_Exit(static_cast<int>(settled));
    }
};
testing::Environment* const g_opening = testing::AddGlobalTestEnvironment(new COpeningInAChild);

// When the process `pid` started, as its mark tells it.
std::uint64_t ProcessStart(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return 0; // no such process
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index)
        if (index == 22)
            return std::stoull(field);
    return 0;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The engine's line for an error, whole.
std::string ErrorLine(const std::string& text)
{
    return "message 2 0 \"" + text + "\"\n";
}

const std::string kSaveAs = "save the project under another name (Save As), which gives its result another name";

// ", and the files it names: " and the files the record in `lock` names that are there, as a refusal lists them.
std::string NamedBy(const fs::path& lock)
{
    Metier_Velmar::SRunRecord record;
    EXPECT_EQ(Metier_Velmar::ParseRunRecord(testsupport::ReadFileBytes(lock), record),
              Metier_Velmar::ERecordText::ours);
    std::string text;
    for (const auto& file : record.files)
        if (fs::exists(fs::symlink_status(lock.parent_path() / file.name)))
            text += (text.empty() ? ", and the files it names: " : ", ") + (lock.parent_path() / file.name).string();
    return text;
}

// The names in `folder` once `holder` has let go: a FUSE file system keeps a file removed while
// another process has it open under a hidden name (".fuse_hidden...") until that process closes it.
std::vector<std::string> NamesOnceLetGo(testsupport::CFileHolder& holder, const fs::path& folder)
{
    holder.LetGo();
    testsupport::WaitUntil(
        [&folder] {
            const std::vector<std::string> names = Names(Files(folder));
            return std::none_of(names.begin(), names.end(),
                                [](const std::string& name) { return name.rfind(".fuse_hidden", 0) == 0; });
        },
        std::chrono::seconds(5));
    return Names(Files(folder));
}

enum class EDrive
{
    fatView, // a plain folder shown to the engine as a FAT drive shows it
    exfat,   // a real exFAT image through FUSE
};
enum class EMount
{
    everyone,       // root's, 0777: every user may write and remove anything
    userA,          // A's, 0755: A alone may write
    userAOpenFiles, // A's, folders 0755, files 0777: A alone may write
};

struct SDrive
{
    EDrive kind;
    EMount mount;
};

std::string DriveName(const SDrive& drive)
{
    return std::string(drive.kind == EDrive::fatView ? "FatView" : "Exfat") +
           (drive.mount == EMount::everyone ? "RootsMount"
            : drive.mount == EMount::userA  ? "UsersMount"
                                            : "UsersMountOpenFiles");
}

// The sample mission and its result on a drive, the engine and the opening of the project run as
// any of the users there.
struct OnADrive : SharedFolderProgram
{
    std::optional<testsupport::CFatView> view;
    // Declared after the fixture's folder: unmounted before the folder goes.
    testsupport::CExfatMount exfat;
    fs::path folder;
    // What every run on the drive gets: the view's library (none on a real mount).
    std::vector<std::string> driveEnvironment;

    // The two-pass mission on the drive with root's complete result (skipped without a mount
    // where none can be made).
    void Prepare(SDrive drive)
    {
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        folder = dir / "mission";
        if (drive.kind == EDrive::exfat)
        {
            std::string why;
            if (!testsupport::CExfatMount::Available(why))
                GTEST_SKIP() << "no exFAT mount: " << why;
            const std::string options = drive.mount == EMount::everyone ? "allow_other"
                                        : drive.mount == EMount::userA
                                            ? "allow_other,uid=50001,gid=50000,umask=022"
                                            : "allow_other,uid=50001,gid=50000,dmask=022,fmask=000";
            ASSERT_TRUE(exfat.Mount(dir / "image", folder, options, why)) << why;
        }
        ASSERT_NO_FATAL_FAILURE(Write(true));
        ASSERT_EQ(folder, mission.output.parent_path());
        ASSERT_EQ(::chmod(temp.c_str(), 01777), 0);
        control = dir / "control";
        fs::create_directory(control);
        ASSERT_EQ(::chmod(control.c_str(), 0777), 0);
        if (drive.kind == EDrive::fatView)
        {
            if (drive.mount == EMount::everyone)
                view.emplace(folder, kRoot, 0, 0777);
            else if (drive.mount == EMount::userA)
                view.emplace(folder, kA, kGroup, 0755);
            else
                view.emplace(folder, kA, kGroup, 0755, 0777);
            std::string error;
            ASSERT_TRUE(view->PrepareTree(error)) << error;
            driveEnvironment = view->Environment();
        }
        environment = driveEnvironment;
    }
    // A file of the drive's at `file`, holding `bytes`, made anew.
    void PutOnTheDrive(const fs::path& file, const std::string& bytes)
    {
        fs::remove(file);
        ASSERT_TRUE(testsupport::WriteFileBytes(file, bytes)) << file;
        if (view)
        {
            ASSERT_EQ(::chown(file.c_str(), view->Owner(), view->Group()), 0) << file;
            ASSERT_EQ(::chmod(file.c_str(), view->FileMode()), 0) << file;
        }
    }
    // The environment of a run on the drive that also preloads the library of `first`, which
    // sees each call before the view does.
    void AlsoPreload(const std::vector<std::string>& first)
    {
        environment = testsupport::MergeEnvironments(first, driveEnvironment);
    }
    // The project opened by `user` on the drive, as the window opens it: its answer and note, and
    // what it says of the result against the one the dead run began over.
    ESettleDeadRun OpenOnTheDrive(uid_t user, std::string& note, Metier_Velmar::EResultSince* since = nullptr,
                                  std::vector<std::string>* warnings = nullptr)
    {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        CChildProcess child;
        As(child, user);
        // Not one shard of many, as this process may be: its test is then another shard's.
        child.SetEnvironment(testsupport::MergeEnvironments(
            driveEnvironment, {std::string(kOpening) + "=" + mission.output.string(), "GTEST_TOTAL_SHARDS=1",
                               "GTEST_SHARD_INDEX=0"}));
        note.clear();
        // This program even where a new build has replaced it meanwhile.
        const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
        if (!child.Start({"/proc/self/exe", "--gtest_filter=" + filter}))
        {
            ADD_FAILURE() << "the opening as user " << user << " did not start";
            return ESettleDeadRun::unsettled;
        }
        child.CloseInput();
        const int exit = child.Wait(std::chrono::minutes(1));
        const std::string output = child.Output();
        const std::size_t start = output.find(kNoteStart);
        const std::size_t end = output.rfind(kNoteEnd);
        if (exit < 0 || exit > static_cast<int>(ESettleDeadRun::unsettled) || start == std::string::npos ||
            end == std::string::npos || end < start)
        {
            ADD_FAILURE() << "the opening as user " << user << " did not end (" << exit << "): " << output
                          << child.Errors();
            return ESettleDeadRun::unsettled;
        }
        const std::size_t told = output.find(kNoteEnd, start);
        note = output.substr(start + std::string(kNoteStart).size(), told - start - std::string(kNoteStart).size());
        const std::size_t sinceAt = output.find(kSinceStart, told);
        if (since != nullptr && sinceAt != std::string::npos)
            *since = static_cast<Metier_Velmar::EResultSince>(
                std::atoi(output.c_str() + sinceAt + std::string(kSinceStart).size()));
        const std::size_t warningsAt = output.find(kWarningsStart, told);
        if (warnings != nullptr && warningsAt != std::string::npos)
        {
            warnings->clear();
            std::istringstream lines(output.substr(warningsAt + std::string(kWarningsStart).size(),
                                                   output.find(kNoteEnd, warningsAt) - warningsAt -
                                                       std::string(kWarningsStart).size()));
            for (std::string line; std::getline(lines, line);)
                warnings->push_back(line);
        }
        return static_cast<ESettleDeadRun>(exit);
    }
    // B's lock file on the drive (which shows it as the mount's), holding a record in the name of
    // `user` (A unless told) that names the process `pid` and a file of the run's own form, which B
    // put there too. A lock file that is there is written again in place.
    void PlantARecordInAsName(pid_t pid, uid_t user = kA)
    {
        Metier_Velmar::SRunRecord record;
        record.owner = platform::CurrentProcessMark();
        record.owner.pid = pid;
        record.owner.start = ProcessStart(pid);
        record.user = user;
        record.userName = user == kRoot ? "root" : std::to_string(user);
        record.files = {{"result", ".mission.velout.Ab12Cd"}};
        ASSERT_NO_FATAL_FAILURE(PutOnTheDrive(folder / ".mission.velout.Ab12Cd", "B's"));
        const fs::path lock = mission.output.string() + ".lock";
        if (fs::exists(lock))
            ASSERT_TRUE(testsupport::RewriteFileInPlace(lock, Metier_Velmar::FormatRunRecord(record)));
        else
            ASSERT_NO_FATAL_FAILURE(PutOnTheDrive(lock, Metier_Velmar::FormatRunRecord(record)));
    }
    // A run of `user`'s stopped as it makes its new result (in two passes, as the merge begins).
    void StartStoppedAs(CChildProcess& child, testsupport::CStopAt& stopAt, uid_t user)
    {
        As(child, user);
        AlsoPreload(stopAt.Environment());
        child.SetEnvironment(ChildEnvironment());
        environment = driveEnvironment;
        ASSERT_TRUE(stopAt.Arm("/.mission.velout.*"));
        ASSERT_TRUE(child.Start({engine, "/remote", mission.parameters.string()}));
        child.Write("start\n");
        ASSERT_TRUE(testsupport::WaitUntilStopped(child.Pid())) << child.Output() << child.Errors();
        ASSERT_TRUE(stopAt.Reached());
    }
};

void PrintTo(const SDrive& drive, std::ostream* out)
{
    *out << DriveName(drive);
}

const SDrive kRootsDrives[] = {{EDrive::fatView, EMount::everyone}, {EDrive::exfat, EMount::everyone}};
const SDrive kUsersDrives[] = {{EDrive::fatView, EMount::userA}, {EDrive::exfat, EMount::userA}};
const SDrive kUsersOpenDrives[] = {{EDrive::fatView, EMount::userAOpenFiles}, {EDrive::exfat, EMount::userAOpenFiles}};

std::string DriveTestName(const testing::TestParamInfo<SDrive>& info)
{
    return DriveName(info.param);
}

struct OnRootsDrive : OnADrive, testing::WithParamInterface<SDrive>
{
};

// A's first run on a drive root mounted for everyone: the lock file's mode cannot be given, which
// such a drive never keeps anyway. The run completes, its result alone beside the inputs.
TEST_P(OnRootsDrive, AnotherUsersFirstRunCompletes)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(GetParam()));
    if (IsSkipped())
        return;
    fs::remove(mission.output);
    const auto inputs = Names(Files(folder));
    ASSERT_EQ(RunAs(kA), 0) << lastOutput;
    EXPECT_FALSE(Contains(lastOutput, "message 2 ")) << lastOutput;
    EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(mission.output), previous));
    auto names = inputs;
    names.push_back("mission.velout");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Names(Files(folder)), names);
    EXPECT_TRUE(fs::is_empty(temp));
}

// Root's run killed as it makes its new result, on root's drive for everyone: its record is
// root's, which A does not follow. A's run and A's opening of the project are refused naming root
// and the files the record names, and change nothing; root's next run settles it and completes.
TEST_P(OnRootsDrive, RootsDeadRunIsRootsToSettle)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(GetParam()));
    if (IsSkipped())
        return;
    const fs::path lock = mission.output.string() + ".lock";
    const std::string older = "an older result, " + previous.substr(0, previous.size() / 2);
    ASSERT_NO_FATAL_FAILURE(PutOnTheDrive(mission.output, older));
    const auto names = Names(Files(folder));
    {
        testsupport::CStopAt stopAt(control.string());
        CChildProcess killed;
        ASSERT_NO_FATAL_FAILURE(StartStoppedAs(killed, stopAt, kRoot));
        killed.Signal(SIGKILL);
        EXPECT_EQ(killed.Wait(), -1000 - SIGKILL);
    }
    const auto left = Listing();
    ASSERT_EQ(left.count(lock.filename().string()), 1u);
    // The forward and backward files.
    ASSERT_EQ(left.size(), names.size() + 3);

    const std::string named = NamedBy(lock);
    ASSERT_TRUE(Contains(named, ", and the files it names: " + folder.string() + "/.mission_FW.velout.") &&
                Contains(named, ", " + folder.string() + "/.mission_BW.velout."))
        << named;
    const std::string text = "The result's lock file is another user's, left by a run that did not end: " +
                             lock.string() +
                             " (user root). It goes with that user's next run or opening of the project, or remove "
                             "it by hand once no run writes the result" +
                             named + "; or " + kSaveAs;
    EXPECT_EQ(RunAs(kA), 1) << lastOutput;
    EXPECT_TRUE(Contains(lastOutput, ErrorLine(text))) << lastOutput;
    EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
    EXPECT_EQ(Listing(), left);
    std::string note;
    EXPECT_EQ(OpenOnTheDrive(kA, note), ESettleDeadRun::unsettled);
    EXPECT_EQ(note, text);
    EXPECT_EQ(Listing(), left);
    EXPECT_TRUE(testsupport::ReadFileBytes(mission.output) == older);

    EXPECT_EQ(RunAs(kRoot), 0) << lastOutput;
    EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(mission.output), previous));
    EXPECT_EQ(Names(Files(folder)), names);
    EXPECT_TRUE(fs::is_empty(temp));
}

// A's run stopped as it writes its new result: B's run is refused as the output is being written,
// B's opening finds it busy, and neither changes anything. Once A's run has completed, B's runs.
TEST_P(OnRootsDrive, ALiveRunOfAnotherUserHoldsTheResult)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(GetParam()));
    if (IsSkipped())
        return;
    const auto names = Names(Files(folder));
    testsupport::CStopAt stopAt(control.string());
    CChildProcess running;
    ASSERT_NO_FATAL_FAILURE(StartStoppedAs(running, stopAt, kA));
    const auto during = Listing();

    EXPECT_EQ(RunAs(kB), 1) << lastOutput;
    EXPECT_TRUE(Contains(lastOutput, ErrorLine("The output file is being written by another run: " +
                                               mission.output.string() + " (user 50001). Wait for it to end, or " +
                                               kSaveAs)))
        << lastOutput;
    EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
    std::string note;
    EXPECT_EQ(OpenOnTheDrive(kB, note), ESettleDeadRun::busy) << note;
    EXPECT_EQ(Listing(), during);

    running.Signal(SIGCONT);
    ASSERT_EQ(running.Wait(std::chrono::minutes(1)), 0) << running.Output();
    EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(mission.output), previous));
    EXPECT_EQ(Names(Files(folder)), names);
    EXPECT_EQ(RunAs(kB), 0) << lastOutput;
    EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(mission.output), previous));
    EXPECT_EQ(Names(Files(folder)), names);
    EXPECT_TRUE(fs::is_empty(temp));
}

// Root's run killed right after it made its lock file, before its record: on a drive whose
// folder every user may write, the empty lock file is a dead run's whoever made it. A's run
// settles it and completes.
TEST_P(OnRootsDrive, AnEmptyLockFileGoesWithAnotherUsersRun)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(GetParam()));
    if (IsSkipped())
        return;
    const fs::path lock = mission.output.string() + ".lock";
    const auto names = Names(Files(folder));
    AlsoPreload(testsupport::CFaults("folder:" + folder.string() + "=kill@1").Environment());
    ASSERT_EQ(RunAs(kRoot), -1000 - SIGKILL) << lastOutput;
    environment = driveEnvironment;
    ASSERT_TRUE(fs::exists(lock));
    ASSERT_EQ(testsupport::ReadFileBytes(lock), "");

    EXPECT_EQ(RunAs(kA), 0) << lastOutput;
    EXPECT_FALSE(Contains(lastOutput, "message 2 ")) << lastOutput;
    EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(mission.output), previous));
    EXPECT_EQ(Names(Files(folder)), names);
}

// B writes a lock file before A's first run, holding a record in A's name that names a process
// that runs, and a file of the run's own form. On a drive that keeps no owner the record cannot be
// told from A's own. A run's process runs as its record's user and keeps its lock file open until
// it goes: a process of another user (the first one, or one of B's), or one of A's that has no
// file of the lock file's name open (a shell), is no run of A's, and A's opening and run settle
// the record. A process of A's that has it open may be a live run (a lock taken through another
// mount of the drive is not seen here): A's run and opening are refused, and change nothing, until
// it ends; the refusal names the process, its program and the ways out. Root's record naming the
// first process, which runs as root, is no run either.
TEST_P(OnRootsDrive, ALockFileInTheUsersNameIsALiveRunOnlyWhileItsProcessMayBeTheRun)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(GetParam()));
    if (IsSkipped())
        return;
    const fs::path lock = mission.output.string() + ".lock";
    const auto names = Names(Files(folder));
    CChildProcess bs, as;
    As(bs, kB);
    As(as, kA);
    ASSERT_TRUE(bs.Start({"/bin/sleep", "60"}));
    ASSERT_TRUE(as.Start({"/bin/sleep", "60"}));
    for (const auto& [pid, user] : {std::pair{pid_t(1), kA}, {bs.Pid(), kA}, {as.Pid(), kA}, {pid_t(1), kRoot}})
    {
        SCOPED_TRACE("the record of user " + std::to_string(user) + " names process " + std::to_string(pid));
        ASSERT_NO_FATAL_FAILURE(PlantARecordInAsName(pid, user));
        std::string note;
        EXPECT_EQ(OpenOnTheDrive(user, note), ESettleDeadRun::settled) << note;
        EXPECT_EQ(Names(Files(folder)), names);
        ASSERT_NO_FATAL_FAILURE(PlantARecordInAsName(pid, user));
        EXPECT_EQ(RunAs(user), 0) << lastOutput;
        EXPECT_FALSE(Contains(lastOutput, "message 2 ")) << lastOutput;
        EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(mission.output), previous));
        EXPECT_EQ(Names(Files(folder)), names);
    }
    as.Signal(SIGKILL);
    as.Wait();
    ASSERT_NO_FATAL_FAILURE(PlantARecordInAsName(0x7ffffff0));
    testsupport::CFileHolder holder(lock.string(), testsupport::EHold::open, kA, kGroup);
    ASSERT_GT(holder.Pid(), 0);
    ASSERT_NO_FATAL_FAILURE(PlantARecordInAsName(holder.Pid()));
    const auto left = Listing();
    const std::string process = "process " + std::to_string(holder.Pid());
    EXPECT_EQ(RunAs(kA), 1) << lastOutput;
    EXPECT_TRUE(Contains(lastOutput, ErrorLine("The output file is being written by another run: " +
                                               mission.output.string() + " (user 50001), " + process + " (" +
                                               testsupport::ProgramOf(holder.Pid()) + "). Wait for it to end, or " +
                                               kSaveAs + "; anyone may have written its lock file here: once " +
                                               process + " is known to be no run, remove " + lock.string() +
                                               " by hand" + NamedBy(lock))))
        << lastOutput;
    EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
    std::string note;
    EXPECT_EQ(OpenOnTheDrive(kA, note), ESettleDeadRun::busy) << note;
    EXPECT_EQ(Listing(), left);
    holder.LetGo();
    EXPECT_EQ(RunAs(kA), 0) << lastOutput;
    EXPECT_FALSE(Contains(lastOutput, "message 2 ")) << lastOutput;
    EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(mission.output), previous));
    EXPECT_EQ(Names(Files(folder)), names);
    bs.Signal(SIGKILL);
    bs.Wait();
}

// B writes a lock file in A's name of a run that has ended, and holds its lock (any user who may
// read a file may lock it; or B's process that took it forked and ended, its child holding it).
// That keeps nothing of A's back: on a drive that cannot exchange two names, a copy of it takes its
// name by a rename over it, and A's opening and run settle it. Where even that cannot be done, A's
// run is refused saying that the lock file is A's own, to remove by hand, and changes nothing.
TEST_P(OnRootsDrive, AnotherUsersLockOnARecordInTheUsersNameKeepsNothingBack)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(GetParam()));
    if (IsSkipped())
        return;
    const fs::path lock = mission.output.string() + ".lock";
    const auto names = Names(Files(folder));
    for (const testsupport::EHold how : {testsupport::EHold::locked, testsupport::EHold::inherited})
    {
        SCOPED_TRACE(how == testsupport::EHold::locked ? "held" : "held by a child of a process that ended");
        ASSERT_NO_FATAL_FAILURE(PlantARecordInAsName(0x7ffffff0));
        testsupport::CFileHolder holder(lock.string(), how, kB, kGroup);
        ASSERT_GT(holder.Pid(), 0);
        std::string note;
        EXPECT_EQ(OpenOnTheDrive(kA, note), ESettleDeadRun::settled) << note;
        EXPECT_EQ(note, "");
        EXPECT_EQ(NamesOnceLetGo(holder, folder), names);
    }
    ASSERT_NO_FATAL_FAILURE(PlantARecordInAsName(0x7ffffff0));
    testsupport::CFileHolder holder(lock.string(), testsupport::EHold::locked, kB, kGroup);
    ASSERT_GT(holder.Pid(), 0);
    const auto left = Listing();
    AlsoPreload(testsupport::CFaults("rename:mission.velout.lock=EIO").Environment());
    EXPECT_EQ(RunAs(kA), 1) << lastOutput;
    environment = driveEnvironment;
    EXPECT_TRUE(Contains(lastOutput, NotReplacedLine(lock, holder.Pid(), NamedBy(lock)))) << lastOutput;
    EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
    EXPECT_EQ(Listing(), left);
    EXPECT_EQ(RunAs(kA), 0) << lastOutput;
    EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(mission.output), previous));
    EXPECT_EQ(NamesOnceLetGo(holder, folder), names);
}

// A's run that keeps its forward and backward files, whose result cannot take the path (its
// rename fails), killed once its result is kept under a new name, before its kept files are. On a
// drive that keeps no inode, the previous result (of the same size: the mission with other noise)
// is never taken for the run's: A's opening keeps the run's kept files under the names its lock
// file gave them, and names the three; the previous result and kept files stay as they were.
TEST_P(OnRootsDrive, ARunKilledKeepingItsFilesAsideLeavesThePreviousSet)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(GetParam()));
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(UseEngineConfiguration(kKeepIntermediateFiles));
    ASSERT_EQ(RunAs(kA), 0) << lastOutput;
    // The previous set: the same sizes as a complete run's, other bytes.
    std::map<std::string, std::string> complete;
    std::map<std::string, std::string> set;
    for (const char* name : {"mission.velout", "mission_FW.velout", "mission_BW.velout"})
    {
        std::string bytes = complete[name] = testsupport::ReadFileBytes(folder / name);
        ASSERT_GT(bytes.size(), 1000u) << name;
        for (std::size_t i = 300; i < bytes.size(); i += 4096)
            bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
        set[name] = bytes;
    }
    const auto putTheSet = [&] {
        for (const auto& [name, bytes] : set)
            ASSERT_NO_FATAL_FAILURE(PutOnTheDrive(folder / name, bytes));
        for (const std::string& name : Names(Files(folder)))
            if (Contains(name, ".new-"))
                fs::remove(folder / name);
    };
    ASSERT_NO_FATAL_FAILURE(putTheSet());
    const auto names = Names(Files(folder));

    const std::string refused = "rename:mission.velout=EIO";
    const std::string calls = "folder:" + folder.string();
    testsupport::CFaults counted(refused + ";" + calls + "=count");
    counted.RecordFolderCalls(control.string());
    AlsoPreload(counted.Environment());
    ASSERT_EQ(RunAs(kA), 1) << lastOutput;
    environment = driveEnvironment;
    const std::vector<std::string> trace = counted.FolderCallTrace();
    const auto keptAside = std::find_if(trace.begin(), trace.end(), [&](const std::string& line) {
        return Contains(line, " rename") && Contains(line, folder.string() + "/mission.new-");
    });
    ASSERT_NE(keptAside, trace.end());
    ASSERT_NO_FATAL_FAILURE(putTheSet());

    AlsoPreload(testsupport::CFaults(refused + ";" + calls + "=kill@" +
                                     std::to_string(keptAside - trace.begin() + 1))
                    .Environment());
    ASSERT_EQ(RunAs(kA), -1000 - SIGKILL) << lastOutput;
    environment = driveEnvironment;
    std::string note;
    std::vector<std::string> warnings;
    EXPECT_EQ(OpenOnTheDrive(kA, note, nullptr, &warnings), ESettleDeadRun::settled) << note;
    EXPECT_EQ(note, "");
    for (const auto& [name, bytes] : set)
        EXPECT_TRUE(testsupport::ReadFileBytes(folder / name) == bytes) << name;
    // The run's three, each whole under a new name that the opening names.
    std::vector<std::string> kept;
    for (const std::string& name : Names(Files(folder)))
        if (Contains(name, ".new-"))
            kept.push_back(name);
    ASSERT_EQ(kept.size(), 3u);
    ASSERT_EQ(warnings.size(), 3u);
    for (const std::string& name : kept)
    {
        const std::string final = name.substr(0, name.find(".new-")) + ".velout";
        EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(folder / name), complete.at(final))) << name;
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const std::string& warning) {
            return Contains(warning, "it is kept whole as " + (folder / name).string() + ": move it to " +
                                         (folder / final).string() + " by hand");
        })) << name;
    }
    auto expected = names;
    expected.insert(expected.end(), kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(Files(folder)), expected);
    EXPECT_TRUE(fs::is_empty(temp));
}

// A's run that keeps its forward and backward files, killed once its result took the path: B's
// run and opening are refused naming the renames that finish it, never its kept files to remove,
// and so they are while B holds its lock. While B holds it, A's run that cannot replace the lock
// file is refused naming those renames too; A's opening finishes it.
TEST_P(OnRootsDrive, ADeadRunThatCompletedIsToBeFinishedNotRemoved)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(GetParam()));
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(UseEngineConfiguration(kKeepIntermediateFiles));
    const fs::path lock = mission.output.string() + ".lock";
    const std::string calls = "folder:" + folder.string();
    testsupport::CFaults counted(calls + "=count");
    counted.RecordFolderCalls(control.string());
    AlsoPreload(counted.Environment());
    ASSERT_EQ(RunAs(kA), 0) << lastOutput;
    environment = driveEnvironment;
    const std::vector<std::string> trace = counted.FolderCallTrace();
    const auto putInPlace = std::find_if(trace.begin(), trace.end(), [&](const std::string& line) {
        return Contains(line, " rename") && EndsWith(line, " " + mission.output.string());
    });
    ASSERT_NE(putInPlace, trace.end());
    const auto names = Names(Files(folder));

    AlsoPreload(testsupport::CFaults(calls + "=kill@" + std::to_string(putInPlace - trace.begin() + 1)).Environment());
    ASSERT_EQ(RunAs(kA), -1000 - SIGKILL) << lastOutput;
    environment = driveEnvironment;
    Metier_Velmar::SRunRecord record;
    ASSERT_EQ(Metier_Velmar::ParseRunRecord(testsupport::ReadFileBytes(lock), record),
              Metier_Velmar::ERecordText::ours);
    std::string renames;
    for (const auto& file : record.files)
        if (file.role != "result")
            renames += (renames.empty() ? ", after renaming " : ", ") + (folder / file.name).string() + " to " +
                       (folder / ("mission" + file.role + ".velout")).string();
    const std::string text = "The result's lock file is another user's, left by a run that did not end: " +
                             lock.string() +
                             " (user 50001). It goes with that user's next run or opening of the project, or remove "
                             "it by hand once no run writes the result" +
                             renames + "; or " + kSaveAs;
    const auto left = Listing();
    EXPECT_EQ(RunAs(kB), 1) << lastOutput;
    EXPECT_TRUE(Contains(lastOutput, ErrorLine(text))) << lastOutput;
    std::string note;
    EXPECT_EQ(OpenOnTheDrive(kB, note), ESettleDeadRun::unsettled);
    EXPECT_EQ(note, text);
    EXPECT_EQ(Listing(), left);

    testsupport::CFileHolder holder(lock.string(), testsupport::EHold::locked, kB, kGroup);
    ASSERT_GT(holder.Pid(), 0);
    EXPECT_EQ(RunAs(kB), 1) << lastOutput;
    EXPECT_TRUE(Contains(lastOutput, ErrorLine(text))) << lastOutput;
    AlsoPreload(testsupport::CFaults("rename:mission.velout.lock=EIO").Environment());
    EXPECT_EQ(RunAs(kA), 1) << lastOutput;
    environment = driveEnvironment;
    EXPECT_TRUE(Contains(lastOutput, NotReplacedLine(lock, holder.Pid(), renames))) << lastOutput;
    EXPECT_EQ(Listing(), left);

    EXPECT_EQ(OpenOnTheDrive(kA, note), ESettleDeadRun::settled) << note;
    EXPECT_EQ(NamesOnceLetGo(holder, folder), names);
    for (const auto& file : record.files)
        if (file.role != "result")
        {
            EXPECT_FALSE(fs::exists(folder / file.name)) << file.name;
        }
}

// B's run stopped right after it made and locked its lock file, before its record: on a drive that
// shows every file as the mount's, whose run it is is not known yet. A's run is refused, saying so
// and the way out; once B's run has completed, A's runs.
TEST_P(OnRootsDrive, ALiveRunWhoseRecordIsNotWrittenYetIsNamedSo)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(GetParam()));
    if (IsSkipped())
        return;
    const auto names = Names(Files(folder));
    CChildProcess running;
    As(running, kB);
    AlsoPreload(testsupport::CFaults("flock:/mission.velout.lock=stop@1").Environment());
    running.SetEnvironment(ChildEnvironment());
    environment = driveEnvironment;
    ASSERT_TRUE(running.Start({engine, "/remote", mission.parameters.string()}));
    running.Write("start\n");
    ASSERT_TRUE(testsupport::WaitUntilStopped(running.Pid())) << running.Output() << running.Errors();
    ASSERT_EQ(testsupport::ReadFileBytes(mission.output.string() + ".lock"), "");

    EXPECT_EQ(RunAs(kA), 1) << lastOutput;
    EXPECT_TRUE(Contains(lastOutput, ErrorLine("The output file is being written by another run: " +
                                               mission.output.string() +
                                               " (its user is not known yet). Wait for it to end, or " + kSaveAs)))
        << lastOutput;
    EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;

    running.Signal(SIGCONT);
    ASSERT_EQ(running.Wait(std::chrono::minutes(1)), 0) << running.Output();
    EXPECT_EQ(RunAs(kA), 0) << lastOutput;
    EXPECT_EQ(Names(Files(folder)), names);
}

// A dead run of A's on another machine: the drive is mounted on one machine at a time, so its
// lock, free here, is free there. A's run settles it and completes.
TEST_P(OnRootsDrive, ADeadRunOfAnotherMachineGoesWithTheNextRun)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(GetParam()));
    if (IsSkipped())
        return;
    const fs::path lock = mission.output.string() + ".lock";
    const auto names = Names(Files(folder));
    Metier_Velmar::SRunRecord record;
    record.owner = {"b7e1c0de-0000-4000-8000-000000000001", 4242, 1, "0123456789abcdef0123456789abcdef/survey-pc",
                    4026531836, "survey-pc"};
    record.user = kA;
    record.userName = "surveyor";
    record.files = {{"result", ".mission.velout.Ab12Cd"}};
    ASSERT_NO_FATAL_FAILURE(PutOnTheDrive(folder / ".mission.velout.Ab12Cd", "what the run wrote"));
    ASSERT_NO_FATAL_FAILURE(PutOnTheDrive(lock, Metier_Velmar::FormatRunRecord(record)));
    EXPECT_EQ(RunAs(kA), 0) << lastOutput;
    EXPECT_FALSE(Contains(lastOutput, "message 2 ")) << lastOutput;
    EXPECT_EQ(Names(Files(folder)), names);
}

INSTANTIATE_TEST_SUITE_P(Drives, OnRootsDrive, testing::ValuesIn(kRootsDrives), DriveTestName);

struct OnUsersDrive : OnADrive, testing::WithParamInterface<SDrive>
{
};

// A's drive (uid=50001, umask 022): A's run completes, and a killed one goes with A's next run,
// as on a drive that keeps modes. B may not write there: B's runs are refused, and B's opening
// leaves A's dead run to A, changing nothing.
TEST_P(OnUsersDrive, TheOwnersRunsGoAndAnotherUsersAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(GetParam()));
    if (IsSkipped())
        return;
    const fs::path lock = mission.output.string() + ".lock";
    const auto names = Names(Files(folder));
    ASSERT_EQ(RunAs(kA), 0) << lastOutput;
    EXPECT_EQ(Names(Files(folder)), names);
    const std::string refused =
        ErrorLine("The result's folder cannot be written: " + folder.string() + ": Permission denied");
    const auto done = Listing();
    EXPECT_EQ(RunAs(kB), 1) << lastOutput;
    EXPECT_TRUE(Contains(lastOutput, refused)) << lastOutput;
    EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
    EXPECT_EQ(Listing(), done);

    {
        testsupport::CStopAt stopAt(control.string());
        CChildProcess killed;
        ASSERT_NO_FATAL_FAILURE(StartStoppedAs(killed, stopAt, kA));
        killed.Signal(SIGKILL);
        EXPECT_EQ(killed.Wait(), -1000 - SIGKILL);
    }
    const auto left = Listing();
    ASSERT_EQ(left.size(), names.size() + 3);
    EXPECT_EQ(RunAs(kB), 1) << lastOutput;
    EXPECT_TRUE(Contains(lastOutput, refused)) << lastOutput;
    std::string note;
    EXPECT_EQ(OpenOnTheDrive(kB, note), ESettleDeadRun::unsettled);
    EXPECT_EQ(note, "The result's lock file is another user's, left by a run that did not end: " + lock.string() +
                        " (user 50001). It goes with that user's next run or opening of the project; only 50001 can "
                        "remove it; or " +
                        kSaveAs);
    EXPECT_EQ(Listing(), left);

    EXPECT_EQ(RunAs(kA), 0) << lastOutput;
    EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(mission.output), previous));
    EXPECT_EQ(Names(Files(folder)), names);
    EXPECT_TRUE(fs::is_empty(temp));
}

// Root's run killed on A's drive, where root's lock file shows as A's: A's opening leaves it to
// root, naming root, who runs there; root's opening settles it.
TEST_P(OnUsersDrive, RootsDeadRunGoesWithRootsOpening)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(GetParam()));
    if (IsSkipped())
        return;
    const fs::path lock = mission.output.string() + ".lock";
    const auto names = Names(Files(folder));
    {
        testsupport::CStopAt stopAt(control.string());
        CChildProcess killed;
        ASSERT_NO_FATAL_FAILURE(StartStoppedAs(killed, stopAt, kRoot));
        killed.Signal(SIGKILL);
        EXPECT_EQ(killed.Wait(), -1000 - SIGKILL);
    }
    const auto left = Listing();
    ASSERT_EQ(left.size(), names.size() + 3);
    std::string note;
    EXPECT_EQ(OpenOnTheDrive(kA, note), ESettleDeadRun::unsettled);
    EXPECT_EQ(note, "The result's lock file is another user's, left by a run that did not end: " + lock.string() +
                        " (user root). It goes with that user's next run or opening of the project, or remove it by "
                        "hand once no run writes the result" +
                        NamedBy(lock) + "; or " + kSaveAs);
    EXPECT_EQ(Listing(), left);
    EXPECT_EQ(OpenOnTheDrive(kRoot, note), ESettleDeadRun::settled) << note;
    EXPECT_EQ(note, "");
    EXPECT_EQ(Names(Files(folder)), names);
    EXPECT_TRUE(fs::is_empty(temp));
}

INSTANTIATE_TEST_SUITE_P(Drives, OnUsersDrive, testing::ValuesIn(kUsersDrives), DriveTestName);

struct SKillCase
{
    SDrive drive;
    uid_t user;
};

void PrintTo(const SKillCase& c, std::ostream* out)
{
    *out << DriveName(c.drive) << " user " << c.user;
}

struct KillOnADrive : OnADrive, testing::WithParamInterface<SKillCase>
{
};

// A two-pass run killed right after each call on the result's folder (the calls of a run that
// completes, counted first; on a real mount, some of them): until the completing rename the path
// holds the previous result byte for byte, then the new one; whatever is left beside it is named
// in the lock file. The same user's opening of the project, or next run (in turns; both after the
// kills right after the lock file is made and after the forward file is made), leaves the
// folder's names as they were.
TEST_P(KillOnADrive, ThePathHoldsThePreviousResultUntilTheNewOneIsWhole)
{
    const SKillCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Prepare(c.drive));
    if (IsSkipped())
        return;
    const fs::path lock = mission.output.string() + ".lock";
    const std::string older = "an older result, " + previous.substr(0, previous.size() / 2);
    ASSERT_NO_FATAL_FAILURE(PutOnTheDrive(mission.output, older));
    const auto names = Names(Files(folder));

    const std::string calls = "folder:" + folder.string();
    testsupport::CFaults counted(calls + "=count");
    counted.RecordFolderCalls(control.string());
    AlsoPreload(counted.Environment());
    ASSERT_EQ(RunAs(c.user), 0) << lastOutput;
    environment = driveEnvironment;
    const std::vector<std::string> trace = counted.FolderCallTrace();
    const std::string complete = testsupport::ReadFileBytes(mission.output);
    ASSERT_TRUE(IsTheSameResult(complete, previous));
    ASSERT_EQ(Names(Files(folder)), names);
    // The calls that make the lock file, the forward file, and put the result in place: the
    // number of the first `call` whose last path is `path`, or begins with it (`prefix`).
    const auto callOn = [&](const std::string& call, const std::string& path, bool prefix) -> std::size_t {
        for (std::size_t n = 0; n < trace.size(); ++n)
            if (Contains(trace[n], " " + call) &&
                (prefix ? Contains(trace[n], " " + path) : EndsWith(trace[n], " " + path)))
                return n + 1;
        return 0;
    };
    const std::size_t lockMade = callOn("open", lock.string(), false);
    const std::size_t forwardMade = callOn("open", (folder / ".mission_FW.velout.").string(), true);
    const std::size_t putInPlace = callOn("rename", mission.output.string(), false);
    ASSERT_GT(lockMade, 0u);
    ASSERT_GT(forwardMade, lockMade);
    ASSERT_GT(putInPlace, forwardMade);
    // From now on a previous result of the new one's size: where times are kept to the second, only
    // the lock file tells them apart after a kill.
    std::string sameSize = complete;
    for (std::size_t i = 300; i < sameSize.size(); i += 4096)
        sameSize[i] = static_cast<char>(sameSize[i] ^ 0x5a);

    struct SKill
    {
        std::size_t n;
        bool opening; // then the project opens; else the next run completes
    };
    // On a real mount, fewer: every call until the forward file is made, the completing rename,
    // the call after it and the last.
    const bool everyCall = c.drive.kind == EDrive::fatView;
    std::vector<SKill> kills;
    for (std::size_t n = 1; n <= trace.size(); ++n)
        if (everyCall || n <= forwardMade || n == putInPlace || n == putInPlace + 1 || n == trace.size())
            kills.push_back({n, kills.size() % 2 == 0});
    for (const std::size_t n : {lockMade, forwardMade})
    {
        const auto first = std::find_if(kills.begin(), kills.end(), [n](const SKill& kill) { return kill.n == n; });
        kills.push_back({n, !first->opening});
    }
    std::cout << DriveName(c.drive) << ": " << trace.size() << " calls on the folder, " << kills.size() << " kills"
              << std::endl;
    for (const SKill& kill : kills)
    {
        SCOPED_TRACE("killed after " + trace[kill.n - 1] +
                     (kill.opening ? ", then the project opens" : ", then a run"));
        ASSERT_NO_FATAL_FAILURE(PutOnTheDrive(mission.output, sameSize));
        AlsoPreload(testsupport::CFaults(calls + "=kill@" + std::to_string(kill.n)).Environment());
        ASSERT_EQ(RunAs(c.user), -1000 - SIGKILL) << lastOutput;
        environment = driveEnvironment;
        const std::string bytes = testsupport::ReadFileBytes(mission.output);
        if (kill.n < putInPlace)
            EXPECT_TRUE(bytes == sameSize) << bytes.size() << " bytes";
        else
            EXPECT_TRUE(IsTheSameResult(bytes, complete)) << bytes.size() << " bytes";
        // What the run left beside the result: its lock file and what that names.
        const bool lockLeft = fs::exists(lock);
        Metier_Velmar::SRunRecord record;
        if (lockLeft)
            Metier_Velmar::ParseRunRecord(testsupport::ReadFileBytes(lock), record);
        for (const std::string& name : Names(Files(folder)))
        {
            if (name == lock.filename() || std::find(names.begin(), names.end(), name) != names.end())
                continue;
            EXPECT_TRUE(std::any_of(record.files.begin(), record.files.end(),
                                    [&](const auto& file) { return file.name == name; }))
                << name << " is not named in the lock file";
        }
        if (kill.n == lockMade)
        {
            EXPECT_TRUE(lockLeft);
            EXPECT_EQ(testsupport::ReadFileBytes(lock), "");
        }

        if (kill.opening)
        {
            std::string note;
            Metier_Velmar::EResultSince since = Metier_Velmar::EResultSince::unknown;
            EXPECT_EQ(OpenOnTheDrive(c.user, note, &since),
                      lockLeft ? ESettleDeadRun::settled : ESettleDeadRun::nothing)
                << note;
            EXPECT_EQ(note, "");
            EXPECT_TRUE(testsupport::ReadFileBytes(mission.output) == bytes);
            // Told by the lock file where times cannot tell a new result of the previous size.
            if (lockLeft)
            {
                EXPECT_EQ(since, kill.n < putInPlace ? Metier_Velmar::EResultSince::unchanged
                                                     : Metier_Velmar::EResultSince::changed);
            }
        }
        else
        {
            EXPECT_EQ(RunAs(c.user), 0) << lastOutput;
            EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(mission.output), complete));
        }
        EXPECT_EQ(Names(Files(folder)), names);
        EXPECT_TRUE(fs::is_empty(temp));
    }
}

const SKillCase kKillCases[] = {
    {{EDrive::fatView, EMount::everyone}, kA},
    {{EDrive::fatView, EMount::everyone}, kRoot},
    {{EDrive::fatView, EMount::userA}, kA},
    {{EDrive::exfat, EMount::everyone}, kA},
    {{EDrive::exfat, EMount::everyone}, kRoot},
    {{EDrive::exfat, EMount::userA}, kA},
    // Root's on A's drive: every file shows as A's, root's lock file too.
    {{EDrive::fatView, EMount::userA}, kRoot},
    {{EDrive::exfat, EMount::userA}, kRoot},
    // Every file shows 0777, the lock file too: no sign that others wrote it.
    {{EDrive::fatView, EMount::userAOpenFiles}, kA},
    {{EDrive::exfat, EMount::userAOpenFiles}, kA},
};

INSTANTIATE_TEST_SUITE_P(Drives, KillOnADrive, testing::ValuesIn(kKillCases),
                         [](const testing::TestParamInfo<SKillCase>& info) {
                             return DriveName(info.param.drive) + (info.param.user == kRoot ? "Root" : "UserA");
                         });

// The mission on a FUSE file system that shows each entry's owner and mode as the folder's own
// file system keeps them, and enforces them: a bindfs mount of a folder (skipped where none can
// be made).
struct OnBindfs : SharedFolderProgram
{
    // Declared after the fixture's folder: unmounted before the folder goes.
    testsupport::CBindfsMount mount;
    testsupport::CBindfsMount second;
    fs::path source;
    fs::path folder;

    // The two-pass mission with root's complete result, written through a mount of `source` with
    // the bindfs `options`.
    void Prepare(const std::string& options)
    {
        std::string why;
        if (!testsupport::CBindfsMount::Available(why))
            GTEST_SKIP() << "no bindfs mount: " << why;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        source = dir / "source";
        fs::create_directory(source);
        ASSERT_TRUE(mount.Mount(source, dir / "mission", options, why)) << why;
        folder = mount.Folder();
        ASSERT_NO_FATAL_FAILURE(Write(true));
        ASSERT_EQ(folder, mission.output.parent_path());
        ASSERT_EQ(::chmod(temp.c_str(), 01777), 0);
        control = dir / "control";
        fs::create_directory(control);
        ASSERT_EQ(::chmod(control.c_str(), 0777), 0);
    }
};

// In a folder with the sticky bit, root's or the user's own, B writes a lock file in that user's
// name whose record names B's own file as the user's kept forward file and tells that the run
// completed (the result at the path has the size its commit line gives). Where the file system
// shows who owns what, the record is followed only as far as its lock file's owner, B, could act:
// the user's opening and run are refused naming B, and change nothing; the user's forward file
// stays, and so does B's.
TEST_F(OnBindfs, ARecordIsFollowedOnlyAsFarAsItsLockFilesOwnerCouldAct)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(""));
    if (IsSkipped())
        return;
    const fs::path lock = mission.output.string() + ".lock";
    for (const uid_t user : {kRoot, kA})
    {
        SCOPED_TRACE(user == kRoot ? "root's folder" : "A's own folder");
        ClearResults();
        ASSERT_EQ(::chown(source.c_str(), user, kGroup), 0);
        ASSERT_EQ(::chmod(source.c_str(), 01777), 0);
        ASSERT_NO_FATAL_FAILURE(Give(mission.output, "the user's result", user, 0644));
        ASSERT_NO_FATAL_FAILURE(Give(folder / "mission_FW.velout", "the user's forward file", user, 0644));
        const std::string bs = (folder / ".mission_FW.velout.Ab12Cd").string();
        ASSERT_TRUE(CallAs(kB, [&] {
            const int fd = ::open(bs.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            const bool written = fd >= 0 && ::write(fd, "B's", 3) == 3;
            return fd >= 0 && ::close(fd) == 0 && written ? 0 : -1;
        }));
        Metier_Velmar::SRunRecord record;
        record.owner = platform::CurrentProcessMark();
        record.owner.pid = 0x7ffffff0;
        record.user = user;
        record.files = {{"result", ".mission.velout.Zz99Zz"}, {"_FW", ".mission_FW.velout.Ab12Cd"}};
        record.commit = {true, fs::file_size(mission.output), 0, {"_FW"}};
        const std::string text = Metier_Velmar::FormatRunRecord(record);
        const std::string at = lock.string();
        ASSERT_TRUE(CallAs(kB, [&] {
            const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            return fd >= 0 && ::close(fd) == 0 && written ? 0 : -1;
        }));
        const auto left = Listing();
        const std::string refused = "The result's lock file is another user's, its record of a run of yours is not "
                                    "followed: " +
                                    lock.string() + " (owner 50002). Remove it by hand once no run writes the result; or " +
                                    kSaveAs;
        std::string note;
        EXPECT_EQ(OpenAs(user, note), ESettleDeadRun::unsettled);
        EXPECT_EQ(note, refused);
        EXPECT_EQ(Listing(), left);
        EXPECT_EQ(RunAs(user), 1) << lastOutput;
        EXPECT_TRUE(Contains(lastOutput, ErrorLine(refused))) << lastOutput;
        EXPECT_EQ(Listing(), left);
        EXPECT_EQ(testsupport::ReadFileBytes(folder / "mission_FW.velout"), "the user's forward file");
        EXPECT_EQ(testsupport::ReadFileBytes(bs), "B's");
    }
}

// A's run killed in a folder with the sticky bit on a FUSE file system that shows owners but cannot
// exchange two names; B holds a lock on its lock file (or B's process that took it forked and
// ended, its child holding it). That keeps nothing of A's back: a copy of A's lock file takes its
// name by a rename over it, and A's next run settles the dead run and completes.
TEST_F(OnBindfs, AnotherUsersLockOnTheUsersDeadRunKeepsNothingBack)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(""));
    if (IsSkipped())
        return;
    ASSERT_EQ(::chmod(source.c_str(), 01777), 0);
    fs::remove(mission.output);
    const fs::path lock = mission.output.string() + ".lock";
    auto names = Names(Files(folder));
    names.push_back(mission.output.filename().string());
    std::sort(names.begin(), names.end());
    for (const testsupport::EHold how : {testsupport::EHold::locked, testsupport::EHold::inherited})
    {
        SCOPED_TRACE(how == testsupport::EHold::locked ? "held" : "held by a child of a process that ended");
        ASSERT_NO_FATAL_FAILURE(KillARunAs(kA));
        ASSERT_TRUE(fs::exists(lock));
        testsupport::CFileHolder holder(lock.string(), how, kB, kGroup);
        ASSERT_GT(holder.Pid(), 0);
        EXPECT_EQ(RunAs(kA), 0) << lastOutput;
        EXPECT_FALSE(Contains(lastOutput, "message 2 ")) << lastOutput;
        EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(mission.output), previous));
        EXPECT_EQ(NamesOnceLetGo(holder, folder), names);
        fs::remove(mission.output);
    }
}

// The last of the first children down from process `pid`: the program a chain of launchers runs.
pid_t LastDescendant(pid_t pid)
{
    for (;;) {
        std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
        pid_t child = 0;
        if (!(children >> child) || child <= 0)
            return pid;
        pid = child;
    }
}

// Root's run through the mount in a process space of its own (a container's), or with clocks of its
// own, stopped as it makes its new result: root's run on the folder itself sees neither that run
// nor its lock. It is refused as a run whose end cannot be told, naming the run and its lock file,
// and changes nothing; the first run then completes.
TEST_F(OnBindfs, ARunThatCannotBeSeenThroughAnotherMountIsNotTakenForDead)
{
    ASSERT_NO_FATAL_FAILURE(Prepare(""));
    if (IsSkipped())
        return;
    const std::string unshare = testsupport::LocateSystemTool("unshare");
    const std::string setsid = testsupport::LocateSystemTool("setsid");
    if (unshare.empty() || setsid.empty())
        GTEST_SKIP() << "no unshare or setsid";
    const fs::path direct = source / mission.output.filename();
    const fs::path parameters = ParametersWith(mission, dir / "direct.dat", [&](auto& p) {
        p.m_outputDataFile->m_path = direct.string();
    });
    ASSERT_FALSE(parameters.empty());
    const std::string refused = "message 2 0 \"The result's lock file names a run of user root in another process "
                                "space on " +
                                platform::CurrentProcessMark().host +
                                " that cannot be seen from here, through another mount of the folder, whose locks are "
                                "not seen here: " +
                                direct.string() +
                                ".lock. Whether it still goes cannot be told: once it has ended, remove the lock file "
                                "by hand, and the files it names: ";
    const struct {
        const char* name;
        std::vector<std::string> command;
    } cases[] = {
        // The first process of a space ignores the stop it gives itself: the run is its child.
        {"in a process space of its own", {unshare, "--pid", "--fork", "--mount-proc", setsid, "--fork", "--wait"}},
        {"with clocks of its own", {unshare, "--time", "--boottime", "100000", "--fork"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::CStopAt stopAt(control.string());
        ASSERT_TRUE(stopAt.Arm("/.mission.velout.*"));
        CChildProcess running;
        running.SetEnvironment(ChildEnvironment(stopAt.Environment()));
        std::vector<std::string> command = c.command;
        command.insert(command.end(), {engine, "/remote", mission.parameters.string()});
        ASSERT_TRUE(running.Start(command));
        running.Write("start\n");
        running.CloseInput();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return stopAt.Reached(); }, std::chrono::minutes(1)))
            << running.Output() << running.Errors();
        const pid_t run = LastDescendant(running.Pid());
        ASSERT_TRUE(testsupport::WaitUntilStopped(run)) << running.Output() << running.Errors();
        const auto during = Listing(source);

        EXPECT_EQ(RunAs(kRoot, parameters), 1) << lastOutput;
        EXPECT_TRUE(Contains(lastOutput, refused)) << lastOutput;
        EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
        EXPECT_EQ(Listing(source), during);
        // Another user in the folder is told the same, never that the run did not end.
        ASSERT_EQ(::chmod(source.c_str(), 0777), 0);
        ASSERT_EQ(::chmod(direct.c_str(), 0666), 0);
        EXPECT_EQ(RunAs(kA, parameters), 1) << lastOutput;
        EXPECT_TRUE(Contains(lastOutput, "that cannot be seen from here, through another mount of the folder"))
            << lastOutput;
        EXPECT_FALSE(Contains(lastOutput, "did not end")) << lastOutput;
        ASSERT_EQ(::chmod(direct.c_str(), 0644), 0);
        ASSERT_EQ(::chmod(source.c_str(), 0755), 0);
        EXPECT_EQ(Listing(source), during);

        ::kill(run, SIGCONT);
        ASSERT_EQ(running.Wait(std::chrono::minutes(1)), 0) << running.Output() << running.Errors();
        EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(mission.output), previous));
    }
}

// One folder through two mounts that show every entry as A's, as two users' own mounts of one
// share: a lock taken through one is not seen through the other. A's run through the first,
// stopped as it makes its new result, is a live run through the second too: A's run there is
// refused as the output being written, A's opening there finds it busy, and neither changes
// anything; the first run then completes.
TEST_F(OnBindfs, ALiveRunThroughAnotherMountIsNotTakenForDead)
{
    const std::string options = "force-user=50001,force-group=50000";
    ASSERT_NO_FATAL_FAILURE(Prepare(options));
    if (IsSkipped())
        return;
    std::string why;
    ASSERT_TRUE(second.Mount(source, dir / "second", options, why)) << why;
    const fs::path other = second.Folder() / mission.output.filename();
    const fs::path parameters = ParametersWith(mission, dir / "second.dat", [&](auto& p) {
        p.m_outputDataFile->m_path = other.string();
    });
    ASSERT_FALSE(parameters.empty());
    const auto names = Names(Files(folder));

    testsupport::CStopAt stopAt(control.string());
    CChildProcess running;
    ASSERT_TRUE(stopAt.Arm("/.mission.velout.*"));
    ASSERT_NO_FATAL_FAILURE(StartAs(running, kA, stopAt.Environment()));
    ASSERT_TRUE(testsupport::WaitUntilStopped(running.Pid())) << running.Output() << running.Errors();
    ASSERT_TRUE(stopAt.Reached());
    const auto during = Listing();

    EXPECT_EQ(RunAs(kA, parameters), 1) << lastOutput;
    const std::string process = "process " + std::to_string(running.Pid());
    EXPECT_TRUE(Contains(lastOutput, ErrorLine("The output file is being written by another run: " + other.string() +
                                               " (user 50001), " + process + " (" +
                                               testsupport::ProgramOf(running.Pid()) + "). Wait for it to end, or " +
                                               kSaveAs + "; anyone may have written its lock file here: once " +
                                               process + " is known to be no run, remove " + other.string() +
                                               ".lock by hand" + NamedBy(other.string() + ".lock"))))
        << lastOutput;
    EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
    std::string told;
    EXPECT_EQ(InChildAs(
                  kA,
                  [&](std::string& note) { return static_cast<int>(Metier_Velmar::SettleDeadRun(other.string(), note)); },
                  told),
              static_cast<int>(ESettleDeadRun::busy))
        << told;
    EXPECT_EQ(Listing(), during);

    running.Signal(SIGCONT);
    ASSERT_EQ(running.Wait(std::chrono::minutes(1)), 0) << running.Output() << running.Errors();
    EXPECT_TRUE(IsTheSameResult(testsupport::ReadFileBytes(mission.output), previous));
    EXPECT_EQ(Names(Files(folder)), names);
    EXPECT_TRUE(fs::is_empty(temp));
}

}  // namespace
