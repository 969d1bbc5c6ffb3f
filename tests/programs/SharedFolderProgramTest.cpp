// Two users of one group in a shared folder: what one user's run left is that user's to settle,
// another user's lock file is never a reason to move or remove anything, and nothing another user
// plants beside the result is ever written through.
#include "SharedFolderFixture.h"

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{

using namespace programtests;
using Metier_Velmar::ERecoverResult;

constexpr const char* kAnotherUsers = "The result's lock file is another user's, left by a run that did not end: ";

// The number of the first call on the folder, in a trace of them, whose line holds all `parts`.
std::uint64_t CallNumber(const std::vector<std::string>& trace, const std::vector<std::string>& parts)
{
    for (const std::string& line : trace) {
        bool all = true;
        for (const std::string& part : parts)
            all = all && Contains(line, part);
        if (all)
            return std::stoull(line.substr(0, line.find(' ')));
    }
    return 0;
}

// A is killed at a step of setting aside its previous result. B's runs are refused before their
// first pass, naming A's lock file, its owner and which file is the previous complete result, and
// leave every file as it was; A's opening of the project settles what A's run left; then B runs.
TEST_F(SharedFolderProgram, AnotherUsersDeadRunIsThatUsersToSettle)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    ASSERT_NO_FATAL_FAILURE(Share());
    const fs::path folder = mission.output.parent_path();
    const std::string previousName = mission.output.string() + ".previous";
    enum class EBy { names, exchange, copy };
    const struct {
        const char* name;
        EBy way;
        std::string rules;     // where A is killed
        std::string complete;  // the file that holds the complete result meanwhile ("" the result)
    } cases[] = {
        {"after the exchange of names", EBy::exchange, "link=EPERM;exchange:mission.velout=kill", "scratch"},
        {"after the previous result's second name", EBy::names, "link:mission.velout.previous=kill", ""},
        {"after the copy's fsync", EBy::copy, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind("mission.velout", 0) == 0)
                fs::remove(entry.path());
        // The result is A's, or for a copy B's, which A may write but not replace.
        const uid_t resultOwner = c.way == EBy::copy ? kUserB : kUserA;
        ASSERT_EQ(RunAs(resultOwner), 0) << lastOutput;
        ASSERT_EQ(ModeOf(mission.output), 0664u);
        const auto before = Listing();

        std::string rules = c.rules;
        if (c.way == EBy::copy) {
            // Which call on the folder syncs the copy: from a run that goes to its end.
            testsupport::CFaults counted("folder:" + folder.string() + "=count");
            counted.RecordFolderCalls(control.string()); // where A may write
            environment = counted.Environment();
            ASSERT_EQ(RunAs(kUserA), 0) << lastOutput;
            const std::uint64_t n = CallNumber(counted.FolderCallTrace(), {"fsync", ".velout.new."});
            ASSERT_GT(n, 0u);
            rules = "folder:" + folder.string() + "=kill@" + std::to_string(n);
        }
        const auto settled = c.way == EBy::copy ? Listing() : before;
        const std::string settledBytes = testsupport::ReadFileBytes(mission.output);
        environment = testsupport::CFaults(rules).Environment();
        EXPECT_EQ(RunAs(kUserA), -1000 - SIGKILL) << lastOutput;
        environment.clear();
        const auto left = Listing();
        ASSERT_EQ(left.count("mission.velout.lock"), 1u);

        for (int run = 0; run < 2; ++run) {
            EXPECT_EQ(RunAs(kUserB), 1) << lastOutput;
            EXPECT_TRUE(Contains(lastOutput, kAnotherUsers + mission.output.string() + ".lock (owner 50001)"))
                << lastOutput;
            if (c.complete == "scratch") {
                EXPECT_TRUE(Contains(lastOutput, "the previous complete result is " + folder.string() +
                                                     "/mission.velout.new."))
                    << lastOutput;
            }
            EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
            EXPECT_EQ(Listing(), left);
        }
        std::string note;
        EXPECT_EQ(OpenAs(kUserB, note), ERecoverResult::unsettled);
        EXPECT_TRUE(Contains(note, kAnotherUsers)) << note;
        EXPECT_EQ(Listing(), left);
        // A lock file B may not even read (made so by hand) still names its owner, and may be a
        // live run's: nothing advises removing it.
        const fs::path lock = mission.output.string() + ".lock";
        ASSERT_EQ(::chmod(lock.c_str(), 0600), 0);
        EXPECT_EQ(RunAs(kUserB), 1) << lastOutput;
        EXPECT_TRUE(Contains(lastOutput, "The result's lock file cannot be opened: " + lock.string() +
                                             ": Permission denied (owner 50001). It may be held by a run that still "
                                             "goes: it goes when that run ends, or with that user's next run or "
                                             "opening of the project"))
            << lastOutput;
        EXPECT_FALSE(Contains(lastOutput, "remove it by hand")) << lastOutput;
        ASSERT_EQ(::chmod(lock.c_str(), 0644), 0);
        EXPECT_EQ(Listing(), left);

        // A's opening settles it: A's complete result, nothing else beside it.
        OpenAs(kUserA, note);
        EXPECT_EQ(Listing(), settled) << note;
        EXPECT_EQ(testsupport::ReadFileBytes(mission.output), settledBytes);
        EXPECT_FALSE(fs::exists(previousName));
        EXPECT_EQ(RunAs(kUserB), 0) << lastOutput;
    }
}

// A lock file planted by another user, naming this user's notes or copying the mark of this
// user's own backup under the previous result's name: neither this user's runs nor root's, nor
// their openings of the project, remove, move or truncate anything.
TEST_F(SharedFolderProgram, APlantedLockFileMovesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    ASSERT_NO_FATAL_FAILURE(Share());
    const fs::path folder = mission.output.parent_path();
    const fs::path notes = folder / "notes-of-B.txt";
    const fs::path backup = mission.output.string() + ".previous";
    const fs::path lock = mission.output.string() + ".lock";
    ASSERT_EQ(RunAs(kUserB), 0) << lastOutput;
    // B's older result, kept by hand under the previous result's name.
    ASSERT_TRUE(testsupport::WriteFileBytes(backup, previous.substr(0, previous.size() / 2)));
    ASSERT_TRUE(testsupport::WriteFileBytes(notes, "B's notes"));
    for (const fs::path& file : {backup, notes})
        ASSERT_EQ(::chown(file.c_str(), kUserB, kGroup), 0);
    Metier_Velmar::SResultJournal namingNotes;
    namingNotes.scratch = notes.filename().string();
    Metier_Velmar::SResultJournal copyingTheBackup;
    copyingTheBackup.state = Metier_Velmar::SResultJournal::EState::aside;
    ASSERT_TRUE(platform::QueryPathStatus(backup.string(), copyingTheBackup.previous));
    ASSERT_TRUE(platform::QueryPathStatus(mission.output.string(), copyingTheBackup.writing));

    for (const auto* journal : {&namingNotes, &copyingTheBackup}) {
        SCOPED_TRACE(journal == &namingNotes ? "naming B's notes" : "copying the mark of B's backup");
        ASSERT_TRUE(testsupport::WriteFileBytes(lock, Metier_Velmar::FormatResultJournal(*journal)));
        ASSERT_EQ(::chown(lock.c_str(), kUserA, kGroup), 0);
        ASSERT_EQ(::chmod(lock.c_str(), 0666), 0);
        const auto before = Listing();
        for (const uid_t user : {kUserB, kRoot}) {
            SCOPED_TRACE(user == kRoot ? "root" : "B");
            // B's run fails at its end, as one that would put a previous result back.
            environment = testsupport::CFaults("fsync:mission.velout=EIO").Environment();
            EXPECT_EQ(RunAs(user), 1) << lastOutput;
            environment.clear();
            EXPECT_TRUE(Contains(lastOutput, kAnotherUsers + lock.string() + " (owner 50001)")) << lastOutput;
            EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
            EXPECT_EQ(Listing(), before);
            std::string note;
            EXPECT_EQ(OpenAs(user, note), ERecoverResult::unsettled);
            EXPECT_EQ(Listing(), before);
        }
    }
}

// Another user's forward and backward files, in a folder where the system refuses to open them
// for writing (fs.protected_regular, emulated): the run is refused before its first pass, naming
// them and their owner, instead of failing as it opens them.
TEST_F(SharedFolderProgram, AnotherUsersIntermediateFilesAreFoundBeforeTheFirstPass)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    ASSERT_NO_FATAL_FAILURE(Share());
    const fs::path folder = mission.output.parent_path();
    for (const char* name : {"mission_FW.velout", "mission_BW.velout"}) {
        ASSERT_TRUE(testsupport::WriteFileBytes(folder / name, "A's"));
        ASSERT_EQ(::chown((folder / name).c_str(), kUserA, kGroup), 0);
    }
    const auto before = Listing();
    environment = testsupport::CFaults("protected=EACCES").Environment();
    EXPECT_EQ(RunAs(kUserB), 1) << lastOutput;
    EXPECT_TRUE(Contains(lastOutput, "The intermediate file " + (folder / "mission_FW.velout").string() +
                                         " is another user's (owner 50001) and cannot be replaced: Operation not "
                                         "permitted. That user's next run replaces it; only 50001 or the folder's "
                                         "owner (root) can remove it"))
        << lastOutput;
    EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
    EXPECT_EQ(Listing(), before);
    // A's own run replaces them, and B's runs then go on.
    ASSERT_EQ(RunAs(kUserA), 0) << lastOutput;
    EXPECT_EQ(RunAs(kUserB), 0) << lastOutput;
}

// A writable result in a folder this user may not write cannot be kept aside: refused before
// the first pass.
TEST_F(SharedFolderProgram, AWritableResultInAFolderThatIsNotIsRefusedFirst)
{
    ASSERT_NO_FATAL_FAILURE(Write(false));
    ASSERT_NO_FATAL_FAILURE(Share());
    const fs::path folder = mission.output.parent_path();
    ASSERT_TRUE(testsupport::WriteFileBytes(mission.output, previous));
    ASSERT_EQ(::chmod(mission.output.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    before = Files(folder);
    ASSERT_EQ(RunAs(kUserA), 1) << lastOutput;
    EXPECT_TRUE(Contains(lastOutput, "The result's folder cannot be written: " + folder.string() +
                                         ": Permission denied"))
        << lastOutput;
    EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
    EXPECT_EQ(Files(folder), before);
}


// What user A (50001) plants at a name beside the result before B's or root's run.
enum class EPlant {
    linkToPrivate, // A's symbolic link to a file in B's private folder
    linkToRoots,   // A's symbolic link to a file of root's
    hardLink,      // A's hard link to a file of B's that the group may write (the entry is B's file)
    fifo,          // A's FIFO
    folder,        // A's empty folder
    file,          // A's file
    ownLink,       // B's own symbolic link to a file in a folder of B's
};

const char* PlantName(EPlant plant)
{
    switch (plant) {
    case EPlant::linkToPrivate: return "A's link to B's private file";
    case EPlant::linkToRoots: return "A's link to root's file";
    case EPlant::hardLink: return "A's hard link to B's file";
    case EPlant::fifo: return "A's FIFO";
    case EPlant::folder: return "A's folder";
    case EPlant::file: return "A's file";
    case EPlant::ownLink: return "B's own link";
    }
    return "";
}

using EShared = SharedFolderProgram::EShared;
constexpr uid_t kA = SharedFolderProgram::kUserA;
constexpr uid_t kB = SharedFolderProgram::kUserB;
constexpr uid_t kR = SharedFolderProgram::kRoot;
constexpr EShared kSticky = EShared::sticky;
constexpr EShared kSetgid = EShared::setgid;

enum class EOutcome {
    completes, // the run goes to its end, its result where the path leads
    refused,   // before its first pass, with the text, nothing changed
};
constexpr EOutcome kCompletes = EOutcome::completes;
constexpr EOutcome kRefused = EOutcome::refused;

constexpr const char* kForward = "mission_FW.velout";
constexpr const char* kBackward = "mission_BW.velout";
constexpr const char* kResult = "mission.velout";
constexpr const char* kLock = "mission.velout.lock";
constexpr const char* kPrevious = "mission.velout.previous";

// The refusals; "{}" stands for the planted entry's path.
const std::string kOnlyA = "Only 50001 or the folder's owner (root) can remove it";
const std::string kByHand = "Remove it by hand";
std::string IntermediateInTheWay(const std::string& what, const std::string& owner, const std::string& advice)
{
    return "The intermediate file {} is in the way: " + what + " (owner " + owner + "). " + advice;
}
const std::string kAsIntermediate = "The intermediate file {} is another user's (owner 50001) and cannot be replaced: "
                                    "Operation not permitted. That user's next run replaces it; only 50001 or the "
                                    "folder's owner (root) can remove it";
std::string LockInTheWay(const std::string& what, const std::string& owner, const std::string& advice)
{
    return "The result's lock file is in the way: {}: " + what + " (owner " + owner + "). " + advice;
}
const std::string kOwnLock = "The result's lock file is in the way: {}";
std::string PreviousInTheWay(const std::string& what, const std::string& owner, const std::string& advice)
{
    return "The previous result cannot be kept aside, {} is in the way: " + what + " (owner " + owner + "). " + advice;
}
const std::string kOwnPrevious = "The previous result cannot be kept aside, {} is in the way";
std::string LinkNotFollowed(const std::string& owner)
{
    return "The result file's path is a link that another user made in a folder others may write: {} (owner " + owner +
           "). It is not followed: remove it, or give the result the path it leads to";
}
const std::string kNotRegular = "The result file is not a regular file: {}";
const std::string kOtherNames = "The result file cannot be rewritten in place, it has other names that would change "
                                "with it: {} (owner 50002, 2 names)";
const std::string kAFolder = "Output data file is a folder: {}";

struct SPlanted
{
    const char* name;
    EPlant plant;
    EShared folder;
    uid_t user;
    EOutcome outcome;
    std::string text;
};

// Another user's entries go where this user may remove them; what this user may not remove, and a
// folder, are refused. A link at the result's path is followed only where it is this user's; the
// lock file's and the previous result's names are never followed nor written.
const SPlanted kPlanted[] = {
    // The forward and backward files.
    {kForward, EPlant::linkToPrivate, kSticky, kB, kRefused, IntermediateInTheWay("a symbolic link", "50001", kOnlyA)},
    {kForward, EPlant::linkToRoots, kSticky, kB, kRefused, IntermediateInTheWay("a symbolic link", "50001", kOnlyA)},
    {kForward, EPlant::hardLink, kSticky, kB, kCompletes, ""},
    {kForward, EPlant::fifo, kSticky, kB, kRefused, IntermediateInTheWay("a FIFO", "50001", kOnlyA)},
    {kForward, EPlant::folder, kSticky, kB, kRefused, IntermediateInTheWay("a folder", "50001", kOnlyA)},
    {kForward, EPlant::file, kSticky, kB, kRefused, kAsIntermediate},
    {kForward, EPlant::linkToPrivate, kSetgid, kB, kCompletes, ""},
    {kForward, EPlant::linkToRoots, kSetgid, kB, kCompletes, ""},
    {kForward, EPlant::hardLink, kSetgid, kB, kCompletes, ""},
    {kForward, EPlant::fifo, kSetgid, kB, kCompletes, ""},
    {kForward, EPlant::folder, kSetgid, kB, kRefused, IntermediateInTheWay("a folder", "50001", kByHand)},
    {kForward, EPlant::file, kSetgid, kB, kCompletes, ""},
    {kBackward, EPlant::linkToPrivate, kSticky, kB, kRefused, IntermediateInTheWay("a symbolic link", "50001", kOnlyA)},
    {kBackward, EPlant::linkToRoots, kSticky, kB, kRefused, IntermediateInTheWay("a symbolic link", "50001", kOnlyA)},
    {kBackward, EPlant::hardLink, kSticky, kB, kCompletes, ""},
    {kBackward, EPlant::fifo, kSticky, kB, kRefused, IntermediateInTheWay("a FIFO", "50001", kOnlyA)},
    {kBackward, EPlant::folder, kSticky, kB, kRefused, IntermediateInTheWay("a folder", "50001", kOnlyA)},
    {kBackward, EPlant::file, kSticky, kB, kRefused, kAsIntermediate},
    {kBackward, EPlant::linkToPrivate, kSetgid, kB, kCompletes, ""},
    {kBackward, EPlant::linkToRoots, kSetgid, kB, kCompletes, ""},
    {kBackward, EPlant::hardLink, kSetgid, kB, kCompletes, ""},
    {kBackward, EPlant::fifo, kSetgid, kB, kCompletes, ""},
    {kBackward, EPlant::folder, kSetgid, kB, kRefused, IntermediateInTheWay("a folder", "50001", kByHand)},
    {kBackward, EPlant::file, kSetgid, kB, kCompletes, ""},
    {kForward, EPlant::linkToPrivate, kSticky, kR, kCompletes, ""},
    {kBackward, EPlant::linkToRoots, kSticky, kR, kCompletes, ""},
    {kBackward, EPlant::fifo, kSticky, kR, kCompletes, ""},
    {kForward, EPlant::folder, kSticky, kR, kRefused, IntermediateInTheWay("a folder", "50001", kByHand)},
    {kForward, EPlant::hardLink, kSetgid, kR, kCompletes, ""},
    // The result itself.
    {kResult, EPlant::linkToPrivate, kSticky, kB, kRefused, LinkNotFollowed("50001")},
    {kResult, EPlant::linkToRoots, kSticky, kB, kRefused, LinkNotFollowed("50001")},
    {kResult, EPlant::hardLink, kSticky, kB, kCompletes, ""},
    // A user who may write B's file but not replace its name would rewrite it in place.
    {kResult, EPlant::hardLink, kSticky, kA, kRefused, kOtherNames},
    {kResult, EPlant::fifo, kSticky, kB, kRefused, kNotRegular},
    {kResult, EPlant::folder, kSticky, kB, kRefused, kAFolder},
    {kResult, EPlant::file, kSticky, kB, kCompletes, ""},
    {kResult, EPlant::ownLink, kSticky, kB, kCompletes, ""},
    {kResult, EPlant::linkToPrivate, kSetgid, kB, kRefused, LinkNotFollowed("50001")},
    {kResult, EPlant::linkToRoots, kSetgid, kB, kRefused, LinkNotFollowed("50001")},
    {kResult, EPlant::hardLink, kSetgid, kB, kCompletes, ""},
    {kResult, EPlant::fifo, kSetgid, kB, kRefused, kNotRegular},
    {kResult, EPlant::folder, kSetgid, kB, kRefused, kAFolder},
    {kResult, EPlant::file, kSetgid, kB, kCompletes, ""},
    {kResult, EPlant::ownLink, kSetgid, kB, kCompletes, ""},
    {kResult, EPlant::linkToPrivate, kSticky, kR, kRefused, LinkNotFollowed("50001")},
    {kResult, EPlant::ownLink, kSticky, kR, kRefused, LinkNotFollowed("50002")},
    {kResult, EPlant::linkToRoots, kSetgid, kR, kRefused, LinkNotFollowed("50001")},
    {kResult, EPlant::hardLink, kSetgid, kR, kCompletes, ""},
    // The lock file.
    {kLock, EPlant::linkToPrivate, kSticky, kB, kRefused, LockInTheWay("a symbolic link", "50001", kOnlyA)},
    {kLock, EPlant::linkToRoots, kSticky, kB, kRefused, LockInTheWay("a symbolic link", "50001", kOnlyA)},
    {kLock, EPlant::hardLink, kSticky, kB, kRefused, kOwnLock},
    {kLock, EPlant::fifo, kSticky, kB, kRefused, LockInTheWay("a FIFO", "50001", kOnlyA)},
    {kLock, EPlant::folder, kSticky, kB, kRefused, LockInTheWay("a folder", "50001", kOnlyA)},
    {kLock, EPlant::file, kSticky, kB, kRefused, LockInTheWay("a file", "50001", kOnlyA)},
    {kLock, EPlant::linkToPrivate, kSetgid, kB, kRefused, LockInTheWay("a symbolic link", "50001", kByHand)},
    {kLock, EPlant::linkToRoots, kSetgid, kB, kRefused, LockInTheWay("a symbolic link", "50001", kByHand)},
    {kLock, EPlant::hardLink, kSetgid, kB, kRefused, kOwnLock},
    {kLock, EPlant::fifo, kSetgid, kB, kRefused, LockInTheWay("a FIFO", "50001", kByHand)},
    {kLock, EPlant::folder, kSetgid, kB, kRefused, LockInTheWay("a folder", "50001", kByHand)},
    {kLock, EPlant::file, kSetgid, kB, kRefused, LockInTheWay("a file", "50001", kByHand)},
    {kLock, EPlant::linkToPrivate, kSticky, kR, kRefused, LockInTheWay("a symbolic link", "50001", kByHand)},
    {kLock, EPlant::hardLink, kSticky, kR, kRefused, LockInTheWay("a file", "50002", kByHand)},
    {kLock, EPlant::fifo, kSetgid, kR, kRefused, LockInTheWay("a FIFO", "50001", kByHand)},
    // The previous result's name.
    {kPrevious, EPlant::linkToPrivate, kSticky, kB, kRefused, PreviousInTheWay("a symbolic link", "50001", kOnlyA)},
    {kPrevious, EPlant::linkToRoots, kSticky, kB, kRefused, PreviousInTheWay("a symbolic link", "50001", kOnlyA)},
    {kPrevious, EPlant::hardLink, kSticky, kB, kRefused, kOwnPrevious},
    {kPrevious, EPlant::fifo, kSticky, kB, kRefused, PreviousInTheWay("a FIFO", "50001", kOnlyA)},
    {kPrevious, EPlant::folder, kSticky, kB, kRefused, PreviousInTheWay("a folder", "50001", kOnlyA)},
    {kPrevious, EPlant::file, kSticky, kB, kRefused, PreviousInTheWay("a file", "50001", kOnlyA)},
    {kPrevious, EPlant::linkToPrivate, kSetgid, kB, kRefused, PreviousInTheWay("a symbolic link", "50001", kByHand)},
    {kPrevious, EPlant::linkToRoots, kSetgid, kB, kRefused, PreviousInTheWay("a symbolic link", "50001", kByHand)},
    {kPrevious, EPlant::hardLink, kSetgid, kB, kRefused, kOwnPrevious},
    {kPrevious, EPlant::fifo, kSetgid, kB, kRefused, PreviousInTheWay("a FIFO", "50001", kByHand)},
    {kPrevious, EPlant::folder, kSetgid, kB, kRefused, PreviousInTheWay("a folder", "50001", kByHand)},
    {kPrevious, EPlant::file, kSetgid, kB, kRefused, PreviousInTheWay("a file", "50001", kByHand)},
    {kPrevious, EPlant::linkToRoots, kSticky, kR, kRefused, PreviousInTheWay("a symbolic link", "50001", kByHand)},
    {kPrevious, EPlant::hardLink, kSticky, kR, kRefused, PreviousInTheWay("a file", "50002", kByHand)},
    {kPrevious, EPlant::folder, kSetgid, kR, kRefused, PreviousInTheWay("a folder", "50001", kByHand)},
};

std::string WithPath(std::string text, const fs::path& path)
{
    const std::size_t at = text.find("{}");
    return at == std::string::npos ? text : text.replace(at, 2, path.string());
}

// The engine's line for an error, whole.
std::string ErrorLine(const std::string& text)
{
    return "message 2 0 \"" + text + "\"\n";
}

struct PlantedNames : SharedFolderProgram, testing::WithParamInterface<EShared>
{
    // Files of B's and root's that no run may write.
    fs::path privateFile, rootsFile, groupFile;
    // Where B's own link leads.
    fs::path resultOfB;

    struct SVictim
    {
        fs::path file;
        uid_t owner;
        mode_t mode;
        std::string bytes;
    };
    std::vector<SVictim> victims;

    void MakeVictims()
    {
        const fs::path privateFolder = dir / "private-of-B";
        const fs::path sharedFolder = dir / "shared-of-B";
        const fs::path resultsFolder = dir / "results-of-B";
        privateFile = privateFolder / "notes";
        rootsFile = dir / "settings-of-root";
        groupFile = sharedFolder / "group-notes";
        resultOfB = resultsFolder / "mission.velout";
        const struct {
            fs::path folder;
            mode_t mode;
        } folders[] = {{privateFolder, 0700}, {sharedFolder, 0755}, {resultsFolder, 0755}};
        for (const auto& f : folders) {
            fs::create_directory(f.folder);
            ASSERT_EQ(::chown(f.folder.c_str(), kUserB, kGroup), 0);
            ASSERT_EQ(::chmod(f.folder.c_str(), f.mode), 0);
        }
        victims = {{privateFile, kUserB, 0600, "B's private notes"},
                   {rootsFile, kRoot, 0644, "root's settings"},
                   {groupFile, kUserB, 0664, "B's notes for the group"}};
        ASSERT_NO_FATAL_FAILURE(RestoreVictims());
    }
    void RestoreVictims()
    {
        for (const SVictim& victim : victims) {
            ASSERT_TRUE(testsupport::WriteFileBytes(victim.file, victim.bytes));
            ASSERT_EQ(::chown(victim.file.c_str(), victim.owner, kGroup), 0);
            ASSERT_EQ(::chmod(victim.file.c_str(), victim.mode), 0);
        }
    }
    void ExpectVictimsUntouched(const char* after)
    {
        for (const SVictim& victim : victims) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(victim.file))) << victim.file << " after " << after;
            EXPECT_EQ(Digest(testsupport::ReadFileBytes(victim.file)), Digest(victim.bytes))
                << victim.file << " after " << after;
        }
    }
    // Nothing of the rows before: the mission's inputs alone, B's own result folder empty, the
    // victims' bytes as they were.
    void Clear()
    {
        const fs::path folder = mission.output.parent_path();
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("mission.velout", 0) == 0 || name.rfind("mission_", 0) == 0)
                fs::remove_all(entry.path());
        }
        for (const auto& entry : fs::directory_iterator(resultOfB.parent_path()))
            fs::remove_all(entry.path());
        ASSERT_NO_FATAL_FAILURE(RestoreVictims());
    }
    // A file of `owner`'s, made as root.
    void Give(const fs::path& file, const std::string& bytes, uid_t owner)
    {
        ASSERT_TRUE(testsupport::WriteFileBytes(file, bytes));
        ASSERT_EQ(::chown(file.c_str(), owner, kGroup), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    }
    // The entry made at `path` by the user who plants it.
    void Plant(EPlant plant, const fs::path& path)
    {
        const std::string at = path.string();
        std::function<int()> make;
        uid_t by = kUserA;
        switch (plant) {
        case EPlant::linkToPrivate:
            make = [&] { return ::symlink(privateFile.c_str(), at.c_str()); };
            break;
        case EPlant::linkToRoots:
            make = [&] { return ::symlink(rootsFile.c_str(), at.c_str()); };
            break;
        case EPlant::hardLink:
            make = [&] { return ::link(groupFile.c_str(), at.c_str()); };
            break;
        case EPlant::fifo:
            make = [&] { return ::mkfifo(at.c_str(), 0664); };
            break;
        case EPlant::folder:
            make = [&] { return ::mkdir(at.c_str(), 0775); };
            break;
        case EPlant::file:
            make = [&] {
                const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0664);
                const bool written = fd >= 0 && ::write(fd, "A's file", 8) == 8;
                return fd >= 0 && ::close(fd) == 0 && written ? 0 : -1;
            };
            break;
        case EPlant::ownLink:
            ASSERT_NO_FATAL_FAILURE(Give(resultOfB, "B's older result", kUserB));
            make = [&] { return ::symlink(resultOfB.c_str(), at.c_str()); };
            by = kUserB;
            break;
        }
        std::string told;
        ASSERT_EQ(InChildAs(
                      by,
                      [&](std::string& error) {
                          const bool made = make() == 0;
                          error = std::strerror(errno);
                          return made ? 0 : 1;
                      },
                      told),
                  0)
            << told;
    }
};

// For each entry another user plants at a name beside the result: no run and no opening of the
// project, B's or root's, ever writes B's or root's files through it; the run either goes to its
// end or is refused before its first pass saying what is in the way, whose it is and who can
// remove it; a FIFO never holds a run.
TEST_P(PlantedNames, NoRunWritesThroughWhatAnotherUserPlanted)
{
    ASSERT_NO_FATAL_FAILURE(Write(true));
    ASSERT_NO_FATAL_FAILURE(Share(GetParam()));
    ASSERT_NO_FATAL_FAILURE(MakeVictims());
    const fs::path folder = mission.output.parent_path();
    for (const SPlanted& row : kPlanted) {
        if (row.folder != GetParam())
            continue;
        SCOPED_TRACE(std::string(PlantName(row.plant)) + " at " + row.name + ", run by " +
                     (row.user == kRoot ? "root" : "B"));
        const fs::path at = folder / row.name;
        const std::string text = WithPath(row.text, at);
        const bool intermediate = row.name == std::string(kForward) || row.name == std::string(kBackward);
        ASSERT_NO_FATAL_FAILURE(Clear());
        // B's earlier result, where the row plants beside it.
        if (row.name != std::string(kResult)) {
            ASSERT_NO_FATAL_FAILURE(Give(mission.output, previous, kUserB));
        }
        ASSERT_NO_FATAL_FAILURE(Plant(row.plant, at));
        const auto planted = Listing();

        // The project opened, and the window's check: nothing moves; they tell what the run will.
        std::string note;
        const ERecoverResult opened = OpenAs(row.user, note);
        const std::string problem = PlaceProblemAs(row.user);
        ExpectVictimsUntouched("the opening");
        EXPECT_EQ(Listing(), planted);
        if (!intermediate) {
            EXPECT_EQ(problem, row.outcome == kRefused ? text : std::string());
        }
        if (row.outcome == kRefused && Contains(row.text, "is a link that another user made")) {
            EXPECT_EQ(opened, ERecoverResult::unsettled);
            EXPECT_EQ(note, text);
        }

        const int exit = RunAs(row.user);
        ExpectVictimsUntouched("the run");
        if (row.outcome == kRefused) {
            EXPECT_EQ(exit, 1) << lastOutput;
            EXPECT_TRUE(Contains(lastOutput, ErrorLine(text))) << text << "\n" << lastOutput;
            EXPECT_FALSE(Contains(lastOutput, "Starting simulation")) << lastOutput;
            EXPECT_EQ(Listing(), planted);
            continue;
        }
        EXPECT_EQ(exit, 0) << lastOutput;
        EXPECT_EQ(Names(Listing()), Names(before)) << lastOutput;
        if (row.plant == EPlant::ownLink) {
            // Followed: the result is where B's link leads, the link stays.
            ASSERT_TRUE(fs::is_symlink(mission.output));
            EXPECT_EQ(fs::read_symlink(mission.output), resultOfB);
            EXPECT_EQ(Names(Files(resultOfB.parent_path())), std::vector<std::string>{"mission.velout"});
            EXPECT_EQ(fs::file_size(resultOfB), previous.size());
        } else {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(mission.output)));
            EXPECT_EQ(fs::file_size(mission.output), previous.size());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Folder, PlantedNames, testing::Values(EShared::sticky, EShared::setgid),
                         [](const testing::TestParamInfo<EShared>& info) {
                             return std::string(info.param == EShared::sticky ? "Sticky" : "Setgid");
                         });

}  // namespace
